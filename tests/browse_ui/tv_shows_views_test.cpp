/*
 * Checks how the TV show card and row delegates lay out, paint and react to clicks, using a real
 * view over a hand-filled model. A test first adds shows, then puts the model in a card grid or a
 * list, and only then asks the delegate for the regions of a row. Those regions drive the rest:
 * they are tested for emptiness, clicked at their centres, or used as the position of a tooltip
 * event. Signals are caught by spies and painted text by a recording paint device. The helpers
 * that measure, paint or click use the view, so it must be shown before they are called.
 */
#include "app/browse/movies/attention_flags.h"
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/card_grid.h"
#include "app/browse/ui/tvshows/show_card_delegate.h"
#include "app/browse/ui/tvshows/show_row_delegate.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QHelpEvent>
#include <QListView>
#include <QToolTip>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>

namespace vlx::test {
namespace {

// The show card and the detailed row over a model filled by hand through
// the roles, the way the TV Shows page's model fills them.
class TvShowsViewsTest : public ScreenPiecesTest {
protected:
    // The defaults describe a show with nothing to flag, so a test sets just the values it is
    // about.
    struct Show {
        QString name;
        QString label;
        std::optional<MatchAttention> status;  // what the label flags
        int missing = 0;
        int duplicates = 0;
        int mismatched = 0;
        QString folder;
        AttentionFlags attention;
    };
    // The status is stored only together with a label. An unlabelled show ignores the status
    // argument and keeps an empty optional, while a label given without a status gets checkMatch.
    static Show named(const QString& name, const QString& label = {}, int missing = 0, int duplicates = 0,
                      int mismatched = 0, MatchAttention status = MatchAttention::checkMatch) {
        Show show;
        show.name = name;
        show.label = label;
        if (!label.isEmpty()) show.status = status;
        show.missing = missing;
        show.duplicates = duplicates;
        show.mismatched = mismatched;
        return show;
    }
    // Copies a show into the roles the delegates read. The name also serves as the key, so two
    // shows in one test need different names. The episode count is fixed at 3, which the tooltip
    // text "1 of 3 episodes" depends on.
    void add(const Show& show) {
        auto* item = new QStandardItem(show.name);
        item->setData(show.name, tv_show_roles::ShowKey);
        item->setData(show.name, tv_show_roles::DisplayName);
        item->setData(3, tv_show_roles::EpisodeCount);
        item->setData(QStringLiteral("3 ep · 1 season"), tv_show_roles::CardFacts);
        item->setData(QStringLiteral("3 episodes  |  0 with subs  "), tv_show_roles::RowSummary);
        item->setData(show.label, tv_show_roles::StatusLabel);
        // Without a status the role stays unset and yields an invalid QVariant, which a reader can
        // tell apart from a real enum value.
        if (show.status) item->setData(QVariant::fromValue(*show.status), tv_show_roles::Status);
        item->setData(show.missing, tv_show_roles::MissingCount);
        item->setData(show.duplicates, tv_show_roles::DuplicateCount);
        item->setData(show.mismatched, tv_show_roles::MismatchedCount);
        item->setData(show.folder, tv_show_roles::FolderName);
        item->setData(QVariant::fromValue(show.attention), tv_show_roles::Attention);
        item->setData(false, tv_show_roles::Selected);
        // The model takes ownership of the item.
        model.appendRow(item);
    }

    QListView* showCards() {
        cardDelegate = new ShowCardDelegate();
        view = new CardGrid(cardDelegate);
        view->setModel(&model);
        show(view);
        return view;
    }
    // Like showCards(), this sets the view that optionFor(), paintedTexts() and clickAt()
    // dereference.
    QListView* showRows() {
        rowDelegate = new ShowRowDelegate();
        view = new QListView();
        // setItemDelegate() does not take ownership, so the view is made the parent and deletes
        // the delegate with itself.
        rowDelegate->setParent(view);
        view->setItemDelegate(rowDelegate);
        view->setModel(&model);
        show(view);
        return view;
    }
    // Builds by hand the option a view would pass to its delegate. visualRect() is in viewport
    // coordinates, so regions computed from it can be clicked without conversion.
    QStyleOptionViewItem optionFor(int row) const {
        QStyleOptionViewItem option;
        option.rect = view->visualRect(model.index(row, 0));
        option.widget = view;
        option.font = view->font();
        return option;
    }
    QStringList paintedTexts(QStyledItemDelegate* delegate, int row) const {
        // The device is declared before the painter so that the painter is destroyed first; a
        // paint device must outlive its active painter.
        PaintedTexts device;
        QPainter painter(&device);
        delegate->paint(&painter, optionFor(row), model.index(row, 0));
        return device.texts();
    }
    void clickAt(QPointF point) {
        // Item views receive mouse input on their viewport, so the click goes there and not to the
        // view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point.toPoint());
    }

    QStandardItemModel model;
    // Null until showCards() or showRows() runs; each of them also sets just its own delegate
    // pointer.
    QListView* view = nullptr;
    ShowCardDelegate* cardDelegate = nullptr;
    ShowRowDelegate* rowDelegate = nullptr;
};

TEST_F(TvShowsViewsTest, CardsAreAsHighAsTheCardFormulaAndAtMostTheMaximumWidth) {
    add(named(QStringLiteral("Harbour Lights")));
    showCards();
    const ResponsiveScale scale = responsiveScaleOf(view);
    // Repeats the height formula independently of showCardMetrics(), so a change to either shows
    // up here. The max picks the tallest of three candidates: at factor 1 the last two give 13 and
    // 13.7, so 13.7 counts unless the blended 14 is larger. Two text lines of size 12 then add
    // 31.2.
    const double expected = scale.scaledSpacing(10) * 2 + scale.scaleByWidth(150) + scale.scaledSpacing(8) +
                            std::max({scale.scaleByBlend(14), scale.factor * 10 * 1.3, scale.factor * 9 * 1.3 + 2}) +
                            scale.scaledSpacing(6) + 2 * 1.3 * scale.factor * 12 + scale.scaledSpacing(4) +
                            1.3 * scale.factor * 9 + 4;
    EXPECT_NEAR(showCardMetrics(scale).cardHeight, expected, 1e-9);
    const QRect card = view->visualRect(model.index(0, 0));
    // Item rectangles are whole pixels, so the fractional height is rounded up; rounding down
    // could cut off the last part of a pixel.
    EXPECT_EQ(card.height(), static_cast<int>(std::ceil(expected)));
    EXPECT_LE(card.width(), static_cast<int>(std::ceil(scale.scaleByWidth(220))));
}

// Compares a bare show in row 0 with a flagged one in row 1. A part the show lacks must have an
// empty region, so it takes no clicks or tooltips.
TEST_F(TvShowsViewsTest, ACardShowsItsPartsOnlyWhenTheShowHasThem) {
    add(named(QStringLiteral("Plain")));
    Show flaggedShow = named(QStringLiteral("Flagged"), QStringLiteral("Not a show?"), 4, 2, 0, MatchAttention::notAShow);
    flaggedShow.folder = QStringLiteral("Flagged.Folder");
    flaggedShow.attention.noSubtitles = 1;
    add(flaggedShow);
    showCards();
    const ShowCardRegions plain = cardDelegate->regions(optionFor(0), model.index(0, 0));
    EXPECT_TRUE(plain.badge.isEmpty());
    EXPECT_TRUE(plain.missing.isEmpty());
    EXPECT_TRUE(plain.duplicates.isEmpty());
    EXPECT_TRUE(plain.attention.isEmpty());
    EXPECT_TRUE(plain.folder.isEmpty());
    const ShowCardRegions flagged = cardDelegate->regions(optionFor(1), model.index(1, 0));
    EXPECT_FALSE(flagged.badge.isEmpty());
    EXPECT_FALSE(flagged.missing.isEmpty());
    EXPECT_FALSE(flagged.duplicates.isEmpty());
    EXPECT_FALSE(flagged.attention.isEmpty());
    EXPECT_FALSE(flagged.folder.isEmpty());
    // The badge sits over the poster's top right, the check box over its bottom right.
    EXPECT_TRUE(flagged.poster.contains(flagged.badge.topRight() - QPointF(1, -1)));
    // The y axis grows downwards, so a top edge greater than the poster's centre lies in its lower
    // half.
    EXPECT_GT(flagged.checkBox.top(), flagged.poster.center().y());
    const QStringList texts = paintedTexts(cardDelegate, 1);
    // The missing count is painted with the real minus sign U+2212, not an ASCII hyphen. On
    // failure the message lists every text that was painted.
    EXPECT_TRUE(texts.contains(QString(QChar(0x2212)) + QStringLiteral("4"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Flagged.Folder")));
    QHelpEvent help(QEvent::ToolTip, flagged.attention.center().toPoint(),
                    view->viewport()->mapToGlobal(flagged.attention.center().toPoint()));
    // Calling the delegate directly avoids waiting for a hover delay. The tip is then read back
    // through the static QToolTip::text().
    cardDelegate->helpEvent(&help, view, optionFor(1), model.index(1, 0));
    // The 1 is the noSubtitles count set above and the 3 is the episode count from add(). Only the
    // start is compared, so further text may follow.
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("1 of 3 episodes have no subtitles")))
        << QToolTip::text().toStdString();
    // The facts give way to the pieces after them; a plain card has room for all of them.
    EXPECT_TRUE(paintedTexts(cardDelegate, 0).contains(QStringLiteral("3 ep · 1 season")));
}

TEST_F(TvShowsViewsTest, CardClicksLeaveAsTheirSignals) {
    add(named(QStringLiteral("Unsure"), QStringLiteral("Not a show?"), 0, 0, 0, MatchAttention::notAShow));
    // No status is passed, so this show gets checkMatch, and its single duplicate gives the
    // duplicates region something to click.
    add(named(QStringLiteral("Doubtful"), QStringLiteral("Needs review"), 0, 1));
    showCards();
    QSignalSpy toggled(cardDelegate, &ShowCardDelegate::selectionToggled);
    QSignalSpy fix(cardDelegate, &ShowCardDelegate::fixMatchRequested);
    QSignalSpy opened(cardDelegate, &ShowCardDelegate::openRequested);
    QSignalSpy duplicates(cardDelegate, &ShowCardDelegate::duplicatesRequested);
    const ShowCardRegions unsure = cardDelegate->regions(optionFor(0), model.index(0, 0));
    const ShowCardRegions doubtful = cardDelegate->regions(optionFor(1), model.index(1, 0));

    // Five clicks on five regions: one check box, two badges, one duplicates mark and one title.
    // The exact spy counts below also prove that clicking a smaller region does not open the show
    // as well.
    clickAt(unsure.checkBox.center());
    clickAt(unsure.badge.center());
    clickAt(doubtful.badge.center());
    clickAt(doubtful.duplicates.center());
    clickAt(doubtful.title.center());

    // The size is asserted before indexing, since reading a missing entry would crash the test
    // instead of failing it.
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled[0][0].value<QModelIndex>().row(), 0);
    ASSERT_EQ(fix.size(), 2);
    EXPECT_TRUE(fix[0][1].toBool());   // not a show
    EXPECT_FALSE(fix[1][1].toBool());  // any other status
    ASSERT_EQ(duplicates.size(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].value<QModelIndex>().row(), 1);
}

// The badge reads the show's status, whatever its text says: a wording of
// the label changes neither its tooltip nor what its click asks for.
TEST_F(TvShowsViewsTest, ABadgeActsOnTheShowsStatusNotItsText) {
    // Labels and statuses are crossed on purpose: the first text says "Check match" over notAShow,
    // the second says "Not a show?" over checkMatch. A delegate that read the text would fail on
    // both rows.
    add(named(QStringLiteral("Folder label"), QStringLiteral("Check match"), 0, 0, 0, MatchAttention::notAShow));
    add(named(QStringLiteral("Disputed"), QStringLiteral("Not a show?"), 0, 0, 0, MatchAttention::checkMatch));
    showRows();
    QSignalSpy fix(rowDelegate, &ShowRowDelegate::fixMatchRequested);
    for (int row = 0; row < 2; ++row) {
        const ShowRowRegions regions = rowDelegate->regions(optionFor(row), model.index(row, 0));
        // An empty region would still have a centre, and clicking it would hit some other part of
        // the row.
        ASSERT_FALSE(regions.badge.isEmpty());
        clickAt(regions.badge.center());
        QHelpEvent help(QEvent::ToolTip, regions.badge.center().toPoint(),
                        view->viewport()->mapToGlobal(regions.badge.center().toPoint()));
        rowDelegate->helpEvent(&help, view, optionFor(row), model.index(row, 0));
        EXPECT_EQ(QToolTip::text(), matchBadgeTooltip(row == 0 ? MatchAttention::notAShow : MatchAttention::checkMatch,
                                                      std::nullopt));
    }
    ASSERT_EQ(fix.size(), 2);
    EXPECT_TRUE(fix[0][1].toBool());
    EXPECT_FALSE(fix[1][1].toBool());
}

TEST_F(TvShowsViewsTest, ARowShowsTheBadgeElseAWarningForMismatchedEpisodes) {
    // Has both a label and two mismatched episodes, so it shows that the badge takes precedence
    // over the warning.
    add(named(QStringLiteral("Labelled"), QStringLiteral("Needs review"), 0, 0, 2));
    // Has the same two mismatches without a label, so the warning appears. Its three missing
    // episodes are reported separately as "3 missing".
    add(named(QStringLiteral("Mismatched"), QString(), 3, 0, 2));
    add(named(QStringLiteral("Fine")));
    showRows();
    const ShowRowRegions labelled = rowDelegate->regions(optionFor(0), model.index(0, 0));
    const ShowRowRegions mismatched = rowDelegate->regions(optionFor(1), model.index(1, 0));
    const ShowRowRegions fine = rowDelegate->regions(optionFor(2), model.index(2, 0));
    EXPECT_FALSE(labelled.badge.isEmpty());
    EXPECT_TRUE(labelled.warning.isEmpty());
    EXPECT_TRUE(mismatched.badge.isEmpty());
    EXPECT_FALSE(mismatched.warning.isEmpty());
    EXPECT_FALSE(mismatched.missing.isEmpty());
    EXPECT_TRUE(fine.warning.isEmpty());
    EXPECT_TRUE(fine.missing.isEmpty());
    EXPECT_TRUE(paintedTexts(rowDelegate, 1).contains(QStringLiteral("3 missing")));

    QSignalSpy opened(rowDelegate, &ShowRowDelegate::openRequested);
    QSignalSpy toggled(rowDelegate, &ShowRowDelegate::selectionToggled);
    clickAt(fine.title.center());
    clickAt(fine.checkBox.center());
    // Still one after the check box click, so toggling the selection does not open the show too.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].value<QModelIndex>().row(), 2);
    ASSERT_EQ(toggled.size(), 1);
}

}  // namespace
}  // namespace vlx::test
