/*
 * Drives a PlayerLoadTracker by calling its event methods directly and firing fake timers, so
 * nothing waits for real time. The fixture shares one tracker, the timer set it was built on and a
 * spy on its changed signal. A test finds a running timer by its duration constant, fires it, then
 * reads the tracker's state and the signal count. Counts add up over a test, so the spy is cleared
 * after a setup step whose own signals must not be counted.
 */
#include "app/media/player/player_load_tracker.h"

#include "tests/media/fake_timers.h"

#include <QSignalSpy>

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Declaration order matters: tracker takes its factory from timers, and changes connects to
// tracker, so moving a member up would use one that is not built yet.
class PlayerLoadTrackerTest : public ::testing::Test {
protected:
    test::FakeTimers timers;
    PlayerLoadTracker tracker{PlayerSource{QStringLiteral("/films/Clip.mkv")}, timers.factory()};
    QSignalSpy changes{&tracker, &PlayerLoadTracker::changed};

    // Looks the timer up anew on each call, because a later buffering spell may run on another
    // one. Null means that no buffering wait is running.
    test::FakeTimers::Timer* bufferingTimer() const { return timers.running(PlayerLoadTracker::kBufferingDelay); }
};

TEST_F(PlayerLoadTrackerTest, BufferingShowsOnlyOnceItHasLasted400Ms) {
    tracker.onFirstFrame();
    changes.clear();

    tracker.onBuffering(true);
    ASSERT_NE(bufferingTimer(), nullptr);
    tracker.onBuffering(false);  // over after 300 ms: the timer never ran out
    EXPECT_EQ(bufferingTimer(), nullptr);
    EXPECT_FALSE(tracker.showBuffering());
    EXPECT_EQ(changes.count(), 0);

    tracker.onBuffering(true);
    tracker.onBuffering(true);  // the same report again starts nothing new
    // Had the repeated report counted as a change, the signal count below would not be 1.
    bufferingTimer()->fire();
    EXPECT_TRUE(tracker.showBuffering());
    EXPECT_EQ(changes.count(), 1);

    tracker.onBuffering(false);
    EXPECT_FALSE(tracker.showBuffering());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(PlayerLoadTrackerTest, BufferingBeforeTheFirstFrameIsToldOnlyAfterIt) {
    tracker.onBuffering(true);
    bufferingTimer()->fire();
    EXPECT_TRUE(tracker.showBuffering());
    EXPECT_EQ(changes.count(), 0);  // the loading state says enough before a frame

    tracker.onFirstFrame();
    // The frame hides the ring and, as the player still buffers, waits 400 ms again.
    EXPECT_FALSE(tracker.showBuffering());
    // The wait starts over with the frame although no new onBuffering call came: the tracker
    // remembers the last report.
    ASSERT_NE(bufferingTimer(), nullptr);
    // Drops the signals of the setup, so the 1 below belongs to the timer alone.
    changes.clear();
    bufferingTimer()->fire();
    EXPECT_TRUE(tracker.showBuffering());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(PlayerLoadTrackerTest, KeepsTheLastFiveDistinctMessages) {
    // Seven reports leave five entries: the second x and the empty text are dropped, and " y " is
    // stored trimmed.
    for (const char* text : {"x", "x", " y ", "", "z1", "z2", "z3"}) tracker.onPlayerMessage(QString::fromUtf8(text));
    EXPECT_EQ(tracker.messages(), test::texts({"x", "y", "z1", "z2", "z3"}));
    // A sixth distinct message pushes out the oldest, x.
    tracker.onPlayerMessage(QStringLiteral("z4"));
    EXPECT_EQ(tracker.messages(), test::texts({"y", "z1", "z2", "z3", "z4"}));
}

TEST_F(PlayerLoadTrackerTest, ErrorsTurnToErroringOnlyWithoutLengthOrFrameAfterTwoSeconds) {
    tracker.onPlayerMessage(QStringLiteral("demuxer: broken packet"));
    auto* grace = timers.running(PlayerLoadTracker::kErrorGrace);
    ASSERT_NE(grace, nullptr);
    // The length arrives before the grace time ends, so its end must not raise an error.
    tracker.onDuration(3.0);
    grace->fire();
    EXPECT_FALSE(tracker.erroring());

    PlayerLoadTracker other{PlayerSource{QStringLiteral("/films/Other.mkv")}, timers.factory()};
    other.onPlayerMessage(QStringLiteral("demuxer: broken packet"));
    // Both trackers share one timer set and are told apart here by order: the fixture's grace
    // timer has already been fired.
    timers.running(PlayerLoadTracker::kErrorGrace)->fire();
    EXPECT_TRUE(other.erroring());
    other.onDuration(0);  // no length yet
    EXPECT_TRUE(other.erroring());
    other.onDuration(3.0);
    EXPECT_FALSE(other.erroring());
}

TEST_F(PlayerLoadTrackerTest, TimesOutAfterTwentySecondsAndAFrameStillShows) {
    // No event has been reported yet, so the timeout runs from construction.
    auto* timeout = timers.running(PlayerLoadTracker::kTimeout);
    ASSERT_NE(timeout, nullptr);
    timeout->fire();
    EXPECT_TRUE(tracker.timedOut());
    tracker.onFirstFrame();
    EXPECT_TRUE(tracker.firstFrameShown());
}

TEST_F(PlayerLoadTrackerTest, AShownFrameIsNotUndoneByLaterFailures) {
    tracker.onFirstFrame();
    tracker.markFileMissing();
    tracker.onOpenFailed(QStringLiteral("gone"));
    tracker.onPlayerMessage(QStringLiteral("late"));
    EXPECT_FALSE(tracker.fileMissing());
    EXPECT_FALSE(tracker.openError().has_value());
    EXPECT_TRUE(tracker.messages().isEmpty());
}

TEST_F(PlayerLoadTrackerTest, TellsNothingOnceDisposed) {
    // Gives dispose a second timer to stop besides the timeout.
    tracker.onBuffering(true);
    tracker.dispose();
    EXPECT_EQ(bufferingTimer(), nullptr);
    EXPECT_EQ(timers.running(PlayerLoadTracker::kTimeout), nullptr);
    tracker.markFileMissing();
    tracker.onFirstFrame();
    tracker.setAudioOnly(true, false);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(tracker.firstFrameShown());
}

TEST_F(PlayerLoadTrackerTest, KeepsServerTokensOutOfWhatItShows) {
    // The token sits in an address inside a longer sentence, so it must be found within running
    // text.
    tracker.onOpenFailed(QStringLiteral("http://media.local/stream.mkv?api_key=SECRET123 refused"));
    ASSERT_TRUE(tracker.openError().has_value());
    EXPECT_FALSE(tracker.openError()->contains(QStringLiteral("SECRET123"))) << tracker.openError()->toStdString();
}

}  // namespace
}  // namespace vlx
