// A painted item's parts answering the pointer: which part takes a click,
// which speaks on a rest, and that the view itself never selects.
#include "app/ui_kit/hit_region_delegate.h"

#include <QHelpEvent>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// One row in quarters: a tick box (no tooltip of its own) and a dimmed button
// on the left half, which a tooltip-only band covers; a badge over a chip on
// the right quarter; nothing on the third quarter.
class QuarteredDelegate : public HitRegionDelegate {
public:
    using HitRegionDelegate::HitRegionDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {400, 40}; }

    ItemHits hitsOf(const QStyleOptionViewItem& option, const QModelIndex&) override {
        const QRectF row(option.rect);
        const double quarter = row.width() / 4;
        const auto logs = [this](QString what) { return [this, what](const RegionClick&) { log.push_back(what); }; };
        ItemHits hits;
        hits.regions = {
            {QRectF(row.left(), row.top(), quarter, row.height()), logs(QStringLiteral("tick")), {}},
            {QRectF(row.left() + quarter, row.top(), quarter, row.height()), logs(QStringLiteral("dimmed")),
             QStringLiteral("Dimmed — why"), false},
            {QRectF(row.left(), row.top(), quarter * 2, row.height()), {}, QStringLiteral("Band")},
            {QRectF(row.right() - quarter, row.top(), quarter, row.height() / 2), logs(QStringLiteral("badge")),
             QStringLiteral("Badge")},
            {QRectF(row.right() - quarter, row.top(), quarter, row.height()), {}, QStringLiteral("Chip")},
        };
        hits.click = logs(QStringLiteral("open"));
        hits.contextMenu = [this](const RegionClick& click) { menuAt.push_back(click.globalPosition); };
        hits.tooltip = QStringLiteral("Item");
        return hits;
    }

    std::vector<QString> log;
    std::vector<QPoint> menuAt;
};

class HitRegionDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.setStringList({QStringLiteral("only")});
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(400, 120);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        row = view.visualRect(model.index(0, 0));
    }

    // The point at `fraction` of the row's width, a quarter of its height down.
    QPoint at(double fraction) const {
        return QPoint(row.left() + int(row.width() * fraction), row.top() + row.height() / 4);
    }
    QString tooltipAt(QPoint point) {
        QStyleOptionViewItem option;
        option.rect = row;
        option.widget = &view;
        return delegate->tooltipAt(option, model.index(0, 0), point);
    }

    QStringListModel model;
    QListView view;
    QuarteredDelegate* delegate = new QuarteredDelegate(&view);
    QRect row;
};

TEST_F(HitRegionDelegateTest, AClickGoesToTheFirstPartThatActsAndTheViewSelectsNothing) {
    struct Case {
        double fraction;
        std::vector<QString> log;
    };
    const Case cases[] = {
        {0.10, {QStringLiteral("tick")}},   // under the band, which does not act
        {0.40, {}},                         // dimmed: taken, nothing asked for
        {0.90, {QStringLiteral("badge")}},  // over the chip, listed first
        {0.60, {QStringLiteral("open")}},   // no part
    };
    for (const Case& c : cases) {
        delegate->log.clear();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(c.fraction));
        EXPECT_EQ(delegate->log, c.log) << c.fraction;
    }
    delegate->log.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(at(0.90).x(), row.bottom() - 2));  // the chip, below the badge
    EXPECT_EQ(delegate->log, (std::vector<QString>{QStringLiteral("open")}));
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());

    delegate->log.clear();
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, at(0.10));
    EXPECT_TRUE(delegate->log.empty()) << "a right click runs no part's action";
    EXPECT_EQ(delegate->menuAt, (std::vector<QPoint>{view.viewport()->mapToGlobal(at(0.10))}));
}

TEST_F(HitRegionDelegateTest, TheFirstPartWithATooltipUnderThePointerSpeaks) {
    EXPECT_EQ(tooltipAt(at(0.10)), QStringLiteral("Band")) << "the tick box has none, the band beneath has";
    EXPECT_EQ(tooltipAt(at(0.40)), QStringLiteral("Dimmed — why"));
    EXPECT_EQ(tooltipAt(at(0.90)), QStringLiteral("Badge"));
    EXPECT_EQ(tooltipAt(QPoint(at(0.90).x(), row.bottom() - 2)), QStringLiteral("Chip"));
    EXPECT_EQ(tooltipAt(at(0.60)), QStringLiteral("Item"));

    QHelpEvent help(QEvent::ToolTip, at(0.90), view.viewport()->mapToGlobal(at(0.90)));
    QStyleOptionViewItem option;
    option.rect = row;
    option.widget = &view;
    EXPECT_TRUE(delegate->helpEvent(&help, &view, option, model.index(0, 0)));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Badge"));
}

}  // namespace
