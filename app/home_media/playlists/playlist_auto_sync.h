#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/playlists.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace vlx {

class Clock;
class LibraryDatabase;
class PlaylistPusher;
class SettingsStore;

// What the Playlist Auto-Sync card stores, and when the last run ended.
struct PlaylistAutoSyncSchedule {
    bool enabled = false;
    int intervalHours = 24;
    std::optional<QDateTime> lastRun;
};
PlaylistAutoSyncSchedule readPlaylistAutoSyncSchedule(const SettingsStore& settings);
// A run is due while on: at once when none ran yet, else an interval after the last.
bool playlistAutoSyncDue(const PlaylistAutoSyncSchedule& schedule, const QDateTime& now);

// One push of a run: a playlist to one server; connection 0 stands for the
// first saved server of the type.
struct PlaylistAutoSyncPush {
    qint64 playlistId = 0;
    QString serverType;
    qint64 connectionId = 0;

    bool operator==(const PlaylistAutoSyncPush&) const = default;
};
// The pushes of one run, in the playlists' order: a playlist goes again to
// every server its links name, and a playlist with a server but no link yet
// (never pushed) goes to that server type. Playlists with neither stay out.
std::vector<PlaylistAutoSyncPush> playlistAutoSyncPushes(const std::vector<Playlist>& playlists);

// How one run ended.
struct PlaylistAutoSyncOutcome {
    int pushed = 0;
    int failed = 0;
};
// Pushes every playlist as `playlistAutoSyncPushes` says, one after another,
// and logs each refusal. Stops before the next push once `stop` is asked.
// Blocking: on a worker.
Result<PlaylistAutoSyncOutcome> runPlaylistAutoSync(LibraryDatabase& database, const PlaylistPusher& pusher,
                                                    std::stop_token stop);

// Runs the Auto-Sync while the program is open: a minute after it starts and
// then every 15 minutes it reads the card's settings and, when a run is due,
// runs one on a worker (never two at once). A run that ended becomes the
// last run; one that failed as a whole is tried again at the next check.
class PlaylistAutoSync : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::minutes kFirstCheck{1};
    static constexpr std::chrono::minutes kCheckInterval{15};

    PlaylistAutoSync(SettingsStore& settings, const Clock& clock,
                     std::function<Result<PlaylistAutoSyncOutcome>(std::stop_token)> run, BackgroundRunner runner,
                     QObject* parent = nullptr);

    void startChecking();
    // Starts a run when one is due and none is under way; says whether it did.
    bool checkNow();
    bool running() const { return running_; }

Q_SIGNALS:
    // A run ended (it failed as a whole when `outcome` is none).
    void runEnded(std::optional<PlaylistAutoSyncOutcome> outcome);

private:
    SettingsStore& settings_;
    const Clock& clock_;
    std::function<Result<PlaylistAutoSyncOutcome>(std::stop_token)> run_;
    BackgroundCalls calls_;
    QTimer* timer_;
    bool running_ = false;
};

}  // namespace vlx
