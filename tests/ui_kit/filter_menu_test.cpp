#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/filter_menu.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/search_filter_bar.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vlx::FilterField;

// Builds a field with no change handler, enough for code that compares value with default. The
// value need not be among the options: "hevc" is used although the list holds just the default and
// "x".
FilterField field(const QString& label, const QString& value, const QString& defaultValue = QStringLiteral("All")) {
    return FilterField{label, value, {defaultValue, QStringLiteral("x")}, {}, defaultValue};
}

struct LabelCase {
    const char* label;
    const char* shown;
};

class FilterLabel : public ::testing::TestWithParam<LabelCase> {};

// Only the first letter changes and the rest is kept, so "hDR" becomes "HDR" and "match status"
// keeps its small s. The texts go through UTF-8 because "é" takes two bytes and must be raised as
// one character; an empty label stays empty.
TEST_P(FilterLabel, FirstLetterUpperUnlessAllUpper) {
    EXPECT_EQ(vlx::filterDisplayLabel(QString::fromUtf8(GetParam().label)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Table, FilterLabel,
                         ::testing::Values(LabelCase{"match status", "Match status"}, LabelCase{"HDR", "HDR"},
                                           LabelCase{"codec", "Codec"}, LabelCase{"Genre", "Genre"},
                                           LabelCase{"hDR", "HDR"}, LabelCase{"éclair", "Éclair"},
                                           LabelCase{"", ""}));

struct ButtonCase {
    QList<FilterField> fields;
    const char* text;
    const char* tooltip;
};

class FilterButtonTexts : public ::testing::TestWithParam<ButtonCase> {};

// A filter is active when its value differs from its own default. With codec at "hevc", match
// status at "All" and HDR at "HDR10", two of three count, and the tooltip names those two in field
// order with their labels unchanged.
TEST_P(FilterButtonTexts, CountAndNameTheActiveFilters) {
    EXPECT_EQ(vlx::filterButtonText(GetParam().fields), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(vlx::filterButtonTooltip(GetParam().fields), QString::fromUtf8(GetParam().tooltip));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterButtonTexts,
    ::testing::Values(
        ButtonCase{{}, "Filters", "Narrow what the list shows"},
        ButtonCase{{field(QStringLiteral("codec"), QStringLiteral("All")), field(QStringLiteral("HDR"), QStringLiteral("All"))}, "Filters", "Narrow what the list shows"},
        ButtonCase{{field(QStringLiteral("codec"), QStringLiteral("hevc")), field(QStringLiteral("match status"), QStringLiteral("All")), field(QStringLiteral("HDR"), QStringLiteral("HDR10"))},
                   "Filters (2)",
                   "Filtering by codec, HDR"},
        // The default is the field's own, not always "All".
        ButtonCase{{field(QStringLiteral("year"), QStringLiteral("All"), QStringLiteral("Any"))}, "Filters (1)", "Filtering by year"}));

// A screen that keeps its filter values and, as screens here do, applies a
// chosen value only after the events already queued.
struct FilterScreen {
    QMap<QString, QString> values{{QStringLiteral("match status"), QStringLiteral("All")},
                                  {QStringLiteral("HDR"), QStringLiteral("All")}};
    QStringList changes;
    // Owns the pending timers: a delayed change is dropped once this object is gone. As the last
    // member it is destroyed first, so no timer can write into a destroyed map.
    QObject context;

    QList<FilterField> fields() {
        QList<FilterField> list;
        // The order is spelled out here because the map sorts its keys and would put "HDR" before
        // "match status".
        for (const QString& label : {QStringLiteral("match status"), QStringLiteral("HDR")}) {
            const QStringList options = label == u"HDR"
                                            ? QStringList{QStringLiteral("All"), QStringLiteral("HDR10")}
                                            : QStringList{QStringLiteral("All"), QStringLiteral("Matched"),
                                                          QStringLiteral("Needs review")};
            // The field's default is left to the struct, and the tests below rely on it being
            // "All".
            list.append(FilterField{label, values.value(label), options, [this, label](const QString& value) {
                                        // The change is noted at once and the value follows later,
                                        // which lets a test tell the request from its effect.
                                        changes.append(label + u'=' + value);
                                        QTimer::singleShot(0, &context, [this, label, value] { values[label] = value; });
                                    }});
        }
        return list;
    }
};

class FilterMenu : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1280, 720);
        button = new vlx::FilterMenuButton([this] { return screen.fields(); }, QStringLiteral("movies-filters"),
                                           &window);
        button->move(40, 40);
        window.show();
    }

    // The button's callback reads this member. It is declared before the window and so outlives
    // the window and the button in it.
    FilterScreen screen;
    QWidget window;
    vlx::FilterMenuButton* button = nullptr;
};

TEST_F(FilterMenu, ChoosingShowsTheValueTheScreenSetsAMomentLater) {
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("Filters"));
    EXPECT_EQ(button->textLabel()->font().weight(), QFont::Normal);
    QTest::mouseClick(button, Qt::LeftButton);
    vlx::FilterFlyout* flyout = button->flyout();
    ASSERT_NE(flyout, nullptr);
    EXPECT_EQ(flyout->geometry(), window.rect());
    EXPECT_EQ(flyout->panel()->width(),
              std::lround(vlx::responsiveScaleOf(&window).scaleByWidth(vlx::FilterFlyout::kWidth)));
    // QRect's bottom() is the last row inside the rectangle, so 1 is added to reach the edge; the
    // panel then stands 4 below the button.
    EXPECT_EQ(flyout->panel()->y(), button->geometry().bottom() + 1 + 4);
    ASSERT_EQ(flyout->labels().size(), 2);
    EXPECT_EQ(flyout->labels()[0]->text(), QStringLiteral("Match status"));
    EXPECT_EQ(flyout->labels()[1]->text(), QStringLiteral("HDR"));
    EXPECT_FALSE(flyout->clearButton()->isEnabled());

    vlx::AppComboBox* status = flyout->dropDowns()[0];
    EXPECT_EQ(status->currentText(), QStringLiteral("All"));
    // The Down key moves the closed box from "All" to the next option, "Matched", and counts as a
    // choice by the user.
    QTest::keyClick(status, Qt::Key_Down);
    EXPECT_EQ(screen.changes, QStringList{QStringLiteral("match status=Matched")});
    // The screen has not stored the value yet, so the button's text changes only after the event
    // loop has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->textLabel()->text() == u"Filters (1)"; }, 2000));
    // The drop-down is fetched again instead of using the earlier pointer, so the check holds even
    // if the refresh rebuilt the boxes.
    EXPECT_EQ(flyout->dropDowns()[0]->currentText(), QStringLiteral("Matched"));
    EXPECT_TRUE(flyout->clearButton()->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Filtering by match status"));
    EXPECT_EQ(button->textLabel()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(button->textLabel()->palette().color(QPalette::WindowText),
              vlx::paletteOf(button).accentColor());
}

TEST_F(FilterMenu, ClearFiltersPutsEveryActiveFilterBackInOrder) {
    screen.values[QStringLiteral("match status")] = QStringLiteral("Needs review");
    screen.values[QStringLiteral("HDR")] = QStringLiteral("HDR10");
    // The values were set behind the button's back, so it has to be told to read them again.
    button->refresh();
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("Filters (2)"));
    button->openFlyout();
    vlx::FilterFlyout* flyout = button->flyout();
    ASSERT_TRUE(flyout->clearButton()->isEnabled());
    QTest::mouseClick(flyout->clearButton(), Qt::LeftButton);
    // One click asks for both defaults in field order, before either value has been stored.
    EXPECT_EQ(screen.changes, (QStringList{QStringLiteral("match status=All"), QStringLiteral("HDR=All")}));
    // A disabled clear button shows that both values are back at their default and that the flyout
    // has read them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flyout->clearButton()->isEnabled(); }, 2000));
    EXPECT_EQ(flyout->dropDowns()[1]->currentText(), QStringLiteral("All"));
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("Filters"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Narrow what the list shows"));
}

TEST_F(FilterMenu, TheBarrierDimsTheWindowAndAPressOnItClosesTheMenu) {
    button->openFlyout();
    // A QPointer turns null when its object is destroyed, so the closing can be observed without
    // touching a dead flyout.
    QPointer<vlx::FilterFlyout> flyout = button->flyout();
    // Outside the panel the window shows through black at 5 %.
    const QColor under = flyout->palette().color(QPalette::Window);
    const QColor barrier = flyout->grab().toImage().pixelColor(1200, 700);
    EXPECT_NEAR(barrier.red(), under.red() * 0.95, 1.5);
    EXPECT_NEAR(barrier.green(), under.green() * 0.95, 1.5);
    EXPECT_NEAR(barrier.blue(), under.blue() * 0.95, 1.5);
    // A press inside the panel must leave the menu open; the later one at (1200, 700) falls on the
    // barrier.
    QTest::mouseClick(flyout, Qt::LeftButton, Qt::NoModifier, flyout->panel()->geometry().center());
    EXPECT_NE(flyout, nullptr);
    QTest::mouseClick(flyout, Qt::LeftButton, Qt::NoModifier, QPoint(1200, 700));
    // The flyout may be deleted after the click has returned, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyout.isNull(); }, 2000));
    EXPECT_EQ(button->flyout(), nullptr);
}

TEST_F(FilterMenu, TheMenuGoesWithItsButton) {
    button->openFlyout();
    QPointer<vlx::FilterFlyout> flyout = button->flyout();
    // Deleting the button by hand is fine, as a QObject takes itself out of its parent's children.
    // The flyout must be gone at once, with no event loop turn in between.
    delete button;
    EXPECT_TRUE(flyout.isNull());
}

TEST(SearchFilterBar, ShowsTheFilterButtonOnlyWhileTheScreenOffersFilters) {
    QList<FilterField> offered;
    QStringList searches;
    auto* action = new QLabel(QStringLiteral("Scan"));
    // The callbacks hold references to the two lists, so changing the list of offered fields and
    // refreshing is all it takes to alter the bar.
    vlx::SearchFilterBar bar({QStringLiteral("Search shows…"), [&](const QString& text) { searches.append(text); },
                              [&] { return offered; }, QStringLiteral("tv-filters"), {action}});
    bar.resize(900, 60);
    bar.show();
    EXPECT_EQ(bar.searchBox()->placeholderText(), QStringLiteral("Search shows…"));
    EXPECT_EQ(bar.searchBox()->width(), std::lround(vlx::responsiveScaleOf(&bar).scaleByWidth(180)));
    EXPECT_EQ(bar.filterButton(), nullptr);
    // The bar becomes the action's parent and with that its owner, so the test does not delete the
    // label.
    EXPECT_EQ(action->parentWidget(), &bar);

    offered = {field(QStringLiteral("codec"), QStringLiteral("hevc"))};
    bar.refreshFilters();
    ASSERT_NE(bar.filterButton(), nullptr);
    EXPECT_EQ(bar.filterButton()->objectName(), QStringLiteral("tv-filters"));
    EXPECT_EQ(bar.filterButton()->textLabel()->text(), QStringLiteral("Filters (1)"));
    // Positions are settled here; otherwise the new button could still have its old geometry when
    // the order is compared.
    bar.layout()->activate();
    // Search box, then filters, then the screen's actions.
    EXPECT_LT(bar.searchBox()->x(), bar.filterButton()->x());
    EXPECT_LT(bar.filterButton()->x(), action->x());

    QTest::keyClicks(bar.searchBox(), QStringLiteral("ab"));
    // The whole text is reported after each key, without a delay.
    EXPECT_EQ(searches, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));

    offered.clear();
    bar.refreshFilters();
    EXPECT_EQ(bar.filterButton(), nullptr);
}

// Its controls stand 6 apart and the screen's own line sits 4 under them.
TEST(SearchFilterBar, KeepsItsGapsAndTheScreensLineUnderIt) {
    const QList<FilterField> offered{field(QStringLiteral("codec"), QStringLiteral("hevc"))};
    auto* action = new QLabel(QStringLiteral("Scan"));
    auto* under = new QLabel(QStringLiteral("Matching 3 files…"));
    vlx::SearchFilterBar::Config config{QStringLiteral("Search movies…"), {}, [&] { return offered; },
                                        QStringLiteral("movie-filters"), {action}};
    config.lineUnder = under;
    vlx::SearchFilterBar bar(std::move(config));
    // The bar gets exactly the height its layout asks for at this width, so no spare height can
    // widen the gap above the line.
    bar.resize(900, bar.layout()->totalHeightForWidth(900));
    bar.show();
    bar.layout()->activate();
    ASSERT_NE(bar.filterButton(), nullptr);
    EXPECT_EQ(bar.filterButton()->x() - (bar.searchBox()->geometry().right() + 1), 6);
    EXPECT_EQ(action->x() - (bar.filterButton()->geometry().right() + 1), 6);
    EXPECT_EQ(under->parentWidget(), &bar);
    // The controls may differ in height, so the gap is measured from the lowest edge among the
    // three.
    const int rowBottom = std::max({bar.searchBox()->geometry().bottom(), bar.filterButton()->geometry().bottom(),
                                    action->geometry().bottom()}) + 1;
    EXPECT_EQ(under->y() - rowBottom, 4);
}

}  // namespace
