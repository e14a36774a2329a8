// Which pushes a scheduled Auto-Sync run makes, when a run is due, and the
// scheduler starting one run at a time only while the card's switch is on.
#include "app/core/settings_store.h"
#include "app/home_media/playlists/playlist_auto_sync.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// The links go through playlistServerLinksJson, so the test plans pushes from the stored JSON
// column. The sync target is a separate column, which lets a row have a target without links, or
// neither.
Playlist linkedPlaylist(qint64 id, std::optional<QString> syncTarget, const std::vector<PlaylistServerLink>& links) {
    Playlist playlist;
    playlist.id = id;
    playlist.name = QStringLiteral("p%1").arg(id);
    playlist.syncTarget = std::move(syncTarget);
    playlist.serverLinksJson = playlistServerLinksJson(links);
    return playlist;
}

// Playlist 1 lists connection 3 twice and still gets one push to it, followed by connection 5, in
// the order of its links. Its own target, plex, adds no third push. Playlist 2 has a target but no
// link, and playlist 4 has a link without a connection: both come out with connection 0. Playlist
// 3 has neither target nor link and gives no push.
TEST(PlaylistAutoSyncPushes, EveryServerAPlaylistIsOnAndTheServerOfOneNeverPushed) {
    const std::vector<Playlist> playlists{
        linkedPlaylist(1, QStringLiteral("plex"),
                       {{3, QStringLiteral("jellyfin"), QStringLiteral("j1")},
                        {5, QStringLiteral("plex"), QStringLiteral("77")},
                        {3, QStringLiteral("jellyfin"), QStringLiteral("j1")}}),
        linkedPlaylist(2, QStringLiteral("emby"), {}),
        linkedPlaylist(3, std::nullopt, {}),
        linkedPlaylist(4, QStringLiteral("plex"), {{std::nullopt, QStringLiteral("plex"), QStringLiteral("12")}}),
    };
    EXPECT_EQ(playlistAutoSyncPushes(playlists),
              (std::vector<PlaylistAutoSyncPush>{{1, QStringLiteral("jellyfin"), 3},
                                                 {1, QStringLiteral("plex"), 5},
                                                 {2, QStringLiteral("emby"), 0},
                                                 {4, QStringLiteral("plex"), 0}}));
}

// The limit is inclusive: at 6 hours a run 21600 seconds ago is due, and one 21599 seconds ago is
// not. Without a last run the answer is yes at once, whatever the interval. 168 hours are seven
// days, so six days are too few, and a schedule that is off stays not due even after 30 days.
TEST(PlaylistAutoSyncSchedule, DueWhileOnAtOnceAndThenAnIntervalAfterTheLastRun) {
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    struct Case {
        bool enabled;
        int hours;
        std::optional<QDateTime> lastRun;
        bool due;
    } cases[] = {
        {false, 1, std::nullopt, false},
        {true, 24, std::nullopt, true},
        {true, 6, now.addSecs(-6 * 3600), true},
        {true, 6, now.addSecs(-6 * 3600 + 1), false},
        {true, 168, now.addDays(-6), false},
        {false, 1, now.addDays(-30), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playlistAutoSyncDue({c.enabled, c.hours, c.lastRun}, now), c.due)
            << c.enabled << " every " << c.hours << " h";
}

class PlaylistAutoSyncSchedulerTest : public ::testing::Test {
protected:
    // Pumps the event queue in slices of up to 20 ms instead of blocking, so work posted to this
    // thread can still be delivered while a run ends. A run that hangs gives false after 10
    // seconds rather than stalling the test program.
    bool waitForAutoSyncRun(const PlaylistAutoSync& sync) {
        const QDeadlineTimer deadline(10s);
        while (sync.running()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    // Takes a path from dir and the address of clock. Members are initialised in the order they
    // are declared, so both have to stay above this one.
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    test::BackgroundThreads threads;
    // Atomic because the job counts on the background runner while the test thread reads the
    // number.
    std::atomic<int> runs = 0;
};

TEST_F(PlaylistAutoSyncSchedulerTest, RunsOnlyWhileOnAndNotAgainBeforeItsInterval) {
    PlaylistAutoSync sync(
        settings, clock,
        [this](std::stop_token) -> Result<PlaylistAutoSyncOutcome> {
            ++runs;
            return PlaylistAutoSyncOutcome{2, 0};
        },
        threads.runner());
    EXPECT_FALSE(sync.checkNow());  // the switch is off unless stored

    settings.setBool(QStringLiteral("playlist_auto_sync_enabled"), true);
    settings.setInt(QStringLiteral("playlist_auto_sync_interval_hours"), 6);
    // No last run is stored yet, so the check is due without moving the clock.
    ASSERT_TRUE(sync.checkNow());
    EXPECT_FALSE(sync.checkNow());  // one at a time
    ASSERT_TRUE(waitForAutoSyncRun(sync));
    EXPECT_EQ(runs, 1);

    // Five hours are short of the stored six, and one more makes exactly six. The clock moves by
    // hand, so the time the test itself takes does not count.
    clock.advance(5h);
    EXPECT_FALSE(sync.checkNow());
    clock.advance(1h);
    ASSERT_TRUE(sync.checkNow());
    ASSERT_TRUE(waitForAutoSyncRun(sync));
    EXPECT_EQ(runs, 2);
}

TEST_F(PlaylistAutoSyncSchedulerTest, ARunThatFailedIsTriedAgainAtTheNextCheck) {
    PlaylistAutoSync sync(
        settings, clock,
        [this](std::stop_token) -> Result<PlaylistAutoSyncOutcome> {
            ++runs;
            return tl::make_unexpected(QStringLiteral("the library is closed"));
        },
        threads.runner());
    settings.setBool(QStringLiteral("playlist_auto_sync_enabled"), true);
    ASSERT_TRUE(sync.checkNow());
    ASSERT_TRUE(waitForAutoSyncRun(sync));
    // A failed run stores no last run, so no interval starts to count. That is why the next check
    // starts a run although the clock has not moved.
    EXPECT_FALSE(readPlaylistAutoSyncSchedule(settings).lastRun);
    EXPECT_TRUE(sync.checkNow());
    ASSERT_TRUE(waitForAutoSyncRun(sync));
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace vlx
