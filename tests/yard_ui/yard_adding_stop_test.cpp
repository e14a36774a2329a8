/*
 * Stops the intake of a dropped folder after its first file and checks that this file is kept and
 * reported. A held entry callback pauses the walk, so the click on Stop is sure to land while it
 * is under way, and release() lets it go on and end.
 */
#include "app/yard/ui/actions/yard_adding_panel.h"
#include "tests/yard/yard_intake_hold.h"
#include "tests/yard_ui/yard_actions_fixture.h"

#include <QPushButton>

namespace vlx::test {
namespace {

using YardAddingStopTest = YardActionsTest;

TEST_F(YardAddingStopTest, StopEndsTheDropKeepsWhatCameInAndSaysSo) {
    for (int episode = 1; episode <= 5; ++episode)
        makeFile(QStringLiteral("Drop/Show.S01E%1.mkv").arg(episode, 2, 10, QLatin1Char('0')));
    HeldIntakeEntry held;
    IntakeWalkOptions options;
    options.entry = held.callback();
    // Has to be set before the drop, or the walk would run through unheld.
    intake->setWalkOptions(options);
    auto* panel = new YardAddingPanel(*services, nullptr);
    show(panel);

    actions->addDroppedPaths({path(QStringLiteral("Drop"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.firstTaken() && !state.addingFolders().isEmpty(); }, 5000));
    auto* stop = find<QPushButton>(QStringLiteral("yard-adding-stop"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(stop->isEnabled());
    stop->click();
    EXPECT_EQ(stop->text(), QStringLiteral("Stopping…"));
    EXPECT_FALSE(stop->isEnabled());
    held.release();

    ASSERT_TRUE(waitForNotice(QStringLiteral("Stopped: added 1.")));
    EXPECT_TRUE(state.addingFolders().isEmpty());
    // One of the five files was taken, matching the notice and the single row.
    EXPECT_EQ(held.taken(), 1);
    auto rows = database()->run([](DbSession& session) { return selectWhere<MediaItems>(session, {}, {}); });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    // The order of the walk is left open, so only the folder is checked.
    EXPECT_TRUE(rows->front().originalPath.startsWith(path(QStringLiteral("Drop/"))));
    // The next adding can be stopped again.
    EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(stop->isEnabled());
}

}  // namespace
}  // namespace vlx::test
