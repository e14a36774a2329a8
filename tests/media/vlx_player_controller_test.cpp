/*
 * Checks a controller that passes playback calls on to whichever surface is bound. Before
 * bindSurface hands over a set of actions, the tested operations return an error that names the
 * method called; afterwards a call runs the matching action and returns its result, until
 * unbindSurface brings the refusals back. State is checked apart from the calls: values set on the
 * controller raise the changed signal when they differ from the old ones, and stay readable after
 * the surface has gone.
 */
#include "app/media/player/vlx_player_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

TEST(VlxPlayerController, RefusesEveryOperationUntilASurfaceBindsAndAfterItGoes) {
    VlxPlayerController controller;
    const auto play = controller.play();
    ASSERT_FALSE(play.has_value());
    EXPECT_TRUE(
        play.error().startsWith(QStringLiteral("VlxPlayerController.play called but no surface is currently bound.")));
    EXPECT_TRUE(controller.seek(1s).error().startsWith(QStringLiteral("VlxPlayerController.seek called")));
    EXPECT_TRUE(controller.setSubtitleTrack(std::nullopt)
                    .error()
                    .startsWith(QStringLiteral("VlxPlayerController.setSubtitleTrack called")));
    EXPECT_TRUE(
        controller.nudgeOffsetMs(100).error().startsWith(QStringLiteral("VlxPlayerController.nudgeOffsetMs called")));
    EXPECT_TRUE(controller.resetOffset().error().startsWith(QStringLiteral("VlxPlayerController.resetOffset called")));
    EXPECT_TRUE(controller.setOffsetMs(500).error().startsWith(
        QStringLiteral("VlxPlayerController.setOffsetMs called before the surface bound.")));

    int plays = 0;
    VlxPlayerSurfaceActions actions;
    // Counts how often a call really reaches the surface; it must still be 1 after unbinding, when
    // play is refused without running this action.
    actions.play = [&plays]() -> Result<void> {
        ++plays;
        return {};
    };
    actions.seek = [](std::chrono::microseconds) -> Result<void> { return tl::make_unexpected(QStringLiteral("no")); };
    controller.bindSurface(actions);
    EXPECT_TRUE(controller.isBound());
    EXPECT_TRUE(controller.play().has_value());
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(controller.seek(2s).error(), QStringLiteral("no"));  // the surface's failure, unchanged
    // A one-source surface has no compare actions.
    EXPECT_FALSE(controller.captureSyncPoint().has_value());
    // The actions left unset above come back as errors, even though a surface is bound.
    EXPECT_FALSE(controller.nudgeOffsetMs(100).has_value());

    controller.unbindSurface();
    EXPECT_FALSE(controller.isBound());
    EXPECT_TRUE(controller.play().error().startsWith(QStringLiteral("VlxPlayerController.play called but")));
    EXPECT_EQ(plays, 1);
}

TEST(VlxPlayerController, AnnouncesOnlyRealChangesAndKeepsValuesAfterUnbinding) {
    VlxPlayerController controller;
    QSignalSpy changes(&controller, &VlxPlayerController::changed);
    controller.setPosition(1500000us);
    controller.setPosition(1500000us);
    controller.setPlaying(false);  // already false
    controller.setPlaying(true);
    controller.setPublishedOffsetMs(-500);
    // Five calls but three changes: the first position, playing turned on, and the offset. The
    // repeated position and the second "not playing" raise no signal.
    EXPECT_EQ(changes.count(), 3);
    controller.unbindSurface();
    EXPECT_EQ(controller.position(), 1500000us);
    EXPECT_TRUE(controller.isPlaying());
    EXPECT_EQ(controller.offsetMs(), -500);
}

}  // namespace
}  // namespace vlx
