/*
 * Exercises the dashboard's small building blocks one at a time, as bare widgets without a
 * dashboard around them. Simulated clicks and keys go in, and the results are read from labels,
 * colours and counters raised by callbacks. Blocks that need a section context get one from
 * BlockHarness, whose callbacks change or record plain lists: a header press goes through
 * toggleSectionCollapsed to the list of collapsed ids, and a chip press goes through its
 * drill-down action to the list of opened requests.
 */
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/block_style.h"
#include "app/views/ui/dashboard/blocks/breakdown_chip.h"
#include "app/views/ui/dashboard/blocks/breakdown_drill_down.h"
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace vlx {
namespace {

using dashboard::StatTile;

// A QLabel paints its text in the WindowText role, so that role gives the colour seen.
QColor textColourOf(QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

TEST(StatTile, TrendTakesThePlaceOfTheChevronAndReadsGreenOnlyWhenRising) {
    struct Case {
        // No trend and an empty one differ: nullopt makes no trend label, while an empty string
        // still makes one, coloured amber because it isn't a rise.
        std::optional<QString> trend;
        bool tappable;
        bool chevron;
        bool green;
    };
    // The chevron needs a tile that can be tapped and has no trend: "+3" on a tappable tile shows
    // none, nullopt on one does.
    const std::vector<Case> cases = {
        {QStringLiteral("+3"), true, false, true}, {QStringLiteral("-1.0 GB"), true, false, false},
        {QString(), false, false, false},          {std::nullopt, true, true, false},
        {std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        // Declared before the tile, whose callback holds a reference to it.
        int taps = 0;
        StatTile tile({QStringLiteral("Movies"), QStringLiteral("4"), QStringLiteral("2 GB"),
                       c.tappable ? std::function<void()>([&taps] { ++taps; }) : std::function<void()>{}, std::nullopt,
                       std::nullopt, c.trend});
        tile.resize(300, 120);
        tile.show();
        const QString what = c.trend.value_or(QStringLiteral("<none>"));
        EXPECT_EQ(tile.chevronLabel() != nullptr, c.chevron) << what.toStdString();
        // Must stop the test on a mismatch, since the label is dereferenced next.
        ASSERT_EQ(tile.trendLabel() != nullptr, c.trend.has_value()) << what.toStdString();
        if (c.trend) {
            EXPECT_EQ(tile.trendLabel()->text(), *c.trend);
            const AppPalette palette = paletteOf(&tile);
            EXPECT_EQ(textColourOf(tile.trendLabel()),
                      c.green ? dashboardSuccessGreen(palette) : dashboardWarningAmber(palette))
                << what.toStdString();
        }
        QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
        EXPECT_EQ(taps, c.tappable ? 1 : 0) << what.toStdString();
    }
}

TEST(StatTile, WithoutAccentTheValueUsesThePrimaryTextColour) {
    StatTile plain({QStringLiteral("TV episodes"), QStringLiteral("12"), QStringLiteral("3 GB")});
    // Fields are given by position: the empty fourth is the tap callback and the sixth is the
    // accent colour.
    StatTile accented({QStringLiteral("TV episodes"),
                       QStringLiteral("12"),
                       QStringLiteral("3 GB"),
                       {},
                       std::nullopt,
                       QColor(10, 120, 200)});
    plain.show();
    accented.show();
    EXPECT_EQ(textColourOf(plain.valueLabel()), paletteOf(&plain).textPrimaryColor());
    EXPECT_EQ(textColourOf(accented.valueLabel()), QColor(10, 120, 200));
}

struct BlockHarness {
    DashboardServices services;
    DashboardFigures figures;
    DashboardSectionStates states;
    QStringList collapsed;
    std::vector<DrillDownRequest> opened;
    // Built from the members above, so it must stay declared after them.
    DashboardSectionContext context{services, figures, states, nullptr, {}, {}, {}, {}, nullptr};

    // The callbacks capture this, so the harness must not be copied or moved while its context is
    // in use.
    BlockHarness() {
        context.isSectionCollapsed = [this](const QString& id) { return collapsed.contains(id); };
        context.toggleSectionCollapsed = [this](const QString& id) {
            // removeOne returns false when the id isn't there, so one call both tests and removes.
            // A newly collapsed id goes to the end of the list.
            if (!collapsed.removeOne(id)) collapsed.append(id);
        };
        context.openDrillDown = [this](const DrillDownRequest& request) { opened.push_back(request); };
    }
};

TEST(CollapsibleSectionHeader, PressingTogglesOnlyItsOwnSection) {
    BlockHarness harness;
    harness.collapsed = {QStringLiteral("media_quality")};
    CollapsibleSectionHeader collapsed(harness.context, QStringLiteral("media_quality"), QIcon(),
                                       QStringLiteral("Media quality"), QStringLiteral("sub"));
    CollapsibleSectionHeader open(harness.context, QStringLiteral("library_stats"), QIcon(),
                                  QStringLiteral("Library stats"), QStringLiteral("sub"));
    collapsed.show();
    open.show();
    EXPECT_TRUE(collapsed.collapsed());
    EXPECT_EQ(collapsed.toggleButton()->toolTip(), QStringLiteral("Expand this section"));
    EXPECT_FALSE(open.collapsed());
    EXPECT_EQ(open.toggleButton()->toolTip(), QStringLiteral("Collapse this section"));

    QTest::mouseClick(collapsed.toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(harness.collapsed.isEmpty());
    // A press on the header itself, near its corner, toggles just as the button does. This section
    // was open, so its id is added.
    QTest::mouseClick(&open, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(harness.collapsed, QStringList{QStringLiteral("library_stats")});
    QTest::mouseClick(collapsed.toggleButton(), Qt::LeftButton);
    // The order shows the history: media_quality was taken out and put back, so it now stands
    // behind library_stats.
    EXPECT_EQ(harness.collapsed, (QStringList{QStringLiteral("library_stats"), QStringLiteral("media_quality")}));
}

TEST(StatTile, OnlyATileThatOpensSomethingTakesTheKeyboardAndOpensWithSpaceOrReturn) {
    int opened = 0;
    StatTile tapped({QStringLiteral("Films"), QStringLiteral("12"), QString(), [&opened] { ++opened; }});
    StatTile plain({QStringLiteral("Size"), QStringLiteral("3 GB"), QString()});
    EXPECT_EQ(tapped.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(tapped.accessibleName(), QStringLiteral("Films: 12"));
    // Only the tile that opens something lifts under the pointer.
    EXPECT_NE(tapped.findChild<vlx::HoverLift*>(), nullptr);
    EXPECT_EQ(plain.findChild<vlx::HoverLift*>(), nullptr);
    EXPECT_EQ(plain.graphicsEffect(), nullptr);
    QTest::keyClick(&tapped, Qt::Key_Space);
    QTest::keyClick(&tapped, Qt::Key_Return);
    QTest::keyClick(&tapped, Qt::Key_A);
    // Space and Return count one each, the letter A none.
    EXPECT_EQ(opened, 2);

    bool chipOpened = false;
    BreakdownChip chip(QStringLiteral("HDR"), 3, [&chipOpened] { chipOpened = true; });
    EXPECT_EQ(chip.focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(&chip, Qt::Key_Enter);
    EXPECT_TRUE(chipOpened);
}

TEST(BreakdownChip, OpensTheRowsBehindItsEntry) {
    BlockHarness harness;
    DashboardEpisode unknown;
    DashboardEpisode hd;
    hd.resolution = QStringLiteral("1080p");
    DashboardFilm empty;
    // An empty string rather than no value; both have to fall under Unknown.
    empty.resolution = QString();
    harness.figures.episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::vector{unknown, hd});
    harness.figures.films = std::make_shared<const std::vector<DashboardFilm>>(std::vector{empty});

    BreakdownChip chip(QStringLiteral("Unknown"), 2,
                       breakdownDrillDownAction(harness.context, QStringLiteral("Resolution Unknown"),
                                                QStringLiteral("resolution"), QStringLiteral("Unknown")));
    chip.show();
    EXPECT_EQ(chip.textLabel()->text(), QStringLiteral("Unknown: 2"));
    QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.rect().center());

    ASSERT_EQ(harness.opened.size(), 1u);
    // Refers into the opened list, which the second request below may reallocate, so it is read
    // only before that.
    const DrillDownRequest& request = harness.opened.front();
    EXPECT_EQ(request.label, QStringLiteral("Resolution Unknown"));
    EXPECT_TRUE(request.keepEpisode(unknown));
    EXPECT_FALSE(request.keepEpisode(hd));
    EXPECT_TRUE(request.keepFilm(empty));

    // The action is run directly, without a chip. For this field a request still opens, but its
    // filters keep neither row.
    breakdownDrillDownAction(harness.context, QStringLiteral("Odd"), QStringLiteral("showName"), QStringLiteral("x"))();
    ASSERT_EQ(harness.opened.size(), 2u);
    EXPECT_FALSE(harness.opened.back().keepEpisode(hd));
    EXPECT_FALSE(harness.opened.back().keepFilm(empty));
}

}  // namespace
}  // namespace vlx
