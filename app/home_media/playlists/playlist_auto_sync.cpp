/*
 * Pushes playlists to their servers on a timer. A tick reads the stored schedule and, when a run
 * is due, hands the run function given to the constructor to a background call; the continuation
 * stores the end time, which the next due check reads back. `running_` covers the gap between
 * start and continuation. A run by `runPlaylistAutoSync` reads the playlists once, turns them into
 * a flat list of pushes and works through it, so one refused push does not hold up the rest.
 */
#include "app/home_media/playlists/playlist_auto_sync.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/home_media/playlists/playlist_push.h"

#include <QTimer>

#include <algorithm>

namespace vlx {
namespace {

const QString kAutoSyncEnabledKey = QStringLiteral("playlist_auto_sync_enabled");
const QString kAutoSyncIntervalKey = QStringLiteral("playlist_auto_sync_interval_hours");
const QString kAutoSyncLastRunKey = QStringLiteral("playlist_auto_sync_last_run");

}  // namespace

PlaylistAutoSyncSchedule readPlaylistAutoSyncSchedule(const SettingsStore& settings) {
    PlaylistAutoSyncSchedule schedule;
    schedule.enabled = settings.getBool(kAutoSyncEnabledKey).value_or(false);
    // A missing interval counts as 24 and the result is held to 1 to 168: a stored 0 reads as 1, a
    // stored 500 as 168. The lower bound keeps a run from being due again the moment it ended.
    schedule.intervalHours = static_cast<int>(std::clamp<qint64>(settings.getInt(kAutoSyncIntervalKey).value_or(24), 1, 168));
    if (const auto last = settings.getString(kAutoSyncLastRunKey)) {
        const QDateTime read = QDateTime::fromString(*last, Qt::ISODateWithMs);
        // A time that cannot be parsed leaves `lastRun` empty, which makes an enabled schedule due
        // at once.
        if (read.isValid()) schedule.lastRun = read;
    }
    return schedule;
}

bool playlistAutoSyncDue(const PlaylistAutoSyncSchedule& schedule, const QDateTime& now) {
    if (!schedule.enabled) return false;
    if (!schedule.lastRun) return true;
    // The bound is included: with an interval of 24, a run is due from exactly 86400 seconds after
    // the last one.
    return schedule.lastRun->addSecs(qint64(schedule.intervalHours) * 3600) <= now;
}

std::vector<PlaylistAutoSyncPush> playlistAutoSyncPushes(const std::vector<Playlist>& playlists) {
    std::vector<PlaylistAutoSyncPush> pushes;
    for (const Playlist& playlist : playlists) {
        const std::vector<PlaylistServerLink> links = readPlaylistServerLinks(playlist);
        const auto before = pushes.size();
        for (const PlaylistServerLink& link : links) {
            const PlaylistAutoSyncPush push{playlist.id, link.type, link.connId.value_or(0)};
            // The search starts at `before`, so only this playlist's own pushes are compared. Two
            // links of one type that name no connection both become connection 0 and would
            // otherwise push the playlist twice.
            if (std::find(pushes.begin() + static_cast<std::ptrdiff_t>(before), pushes.end(), push) == pushes.end())
                pushes.push_back(push);
        }
        if (links.empty() && playlist.syncTarget && !playlist.syncTarget->isEmpty())
            pushes.push_back({playlist.id, *playlist.syncTarget, 0});
    }
    return pushes;
}

Result<PlaylistAutoSyncOutcome> runPlaylistAutoSync(LibraryDatabase& database, const PlaylistPusher& pusher,
                                                    std::stop_token stop) {
    const auto playlists = database.run([](DbSession& session) { return allPlaylists(session); });
    if (!playlists) return tl::make_unexpected(playlists.error().message);
    PlaylistAutoSyncOutcome outcome;
    for (const PlaylistAutoSyncPush& push : playlistAutoSyncPushes(*playlists)) {
        // A stopped run hands back the counts so far as a normal outcome, without the closing log
        // line.
        if (stop.stop_requested()) return outcome;
        const auto pushed = pusher.pushPlaylistToServer(push.playlistId, push.serverType, push.connectionId);
        // A push fails either as an error or as a result with `ok` false; both count as failed and
        // the loop goes on.
        if (pushed && pushed->ok) {
            ++outcome.pushed;
            continue;
        }
        ++outcome.failed;
        // Each push took its id from this same list, so the search finds a playlist and `named`
        // can be used unchecked.
        const auto named = std::find_if(playlists->begin(), playlists->end(),
                                        [&push](const Playlist& playlist) { return playlist.id == push.playlistId; });
        qWarning().noquote() << QStringLiteral("PlaylistAutoSync: \"%1\" not pushed to %2: %3")
                                    .arg(named->name, push.serverType,
                                         pushed ? pushed->message.value_or(QString()) : pushed.error());
    }
    qInfo().noquote() << QStringLiteral("PlaylistAutoSync: %1 pushed, %2 not").arg(outcome.pushed).arg(outcome.failed);
    return outcome;
}

PlaylistAutoSync::PlaylistAutoSync(SettingsStore& settings, const Clock& clock,
                                   std::function<Result<PlaylistAutoSyncOutcome>(std::stop_token)> run,
                                   BackgroundRunner runner, QObject* parent)
    : QObject(parent), settings_(settings), clock_(clock), run_(std::move(run)), calls_(this, std::move(runner)),
      timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, [this] {
        // The timer repeats with the interval it was started with, so the first tick has to switch
        // it from `kFirstCheck` to `kCheckInterval`.
        timer_->setInterval(kCheckInterval);
        checkNow();
    });
}

void PlaylistAutoSync::startChecking() {
    timer_->start(kFirstCheck);
}

bool PlaylistAutoSync::checkNow() {
    if (running_ || !playlistAutoSyncDue(readPlaylistAutoSyncSchedule(settings_), clock_.now())) return false;
    // Set before the call is handed over: a continuation that came back at once would otherwise
    // clear the flag first and leave it stuck at true.
    running_ = true;
    // The work captures its own copy of `run_` and not `this`, so the worker touches no member;
    // the members change in the continuation.
    calls_.run<std::optional<PlaylistAutoSyncOutcome>>(
        [run = run_](std::stop_token stop) -> std::optional<PlaylistAutoSyncOutcome> {
            const auto outcome = run(stop);
            if (!outcome) {
                qWarning().noquote() << u"PlaylistAutoSync: the run failed: " + outcome.error();
                return std::nullopt;
            }
            return *outcome;
        },
        [this](const std::optional<PlaylistAutoSyncOutcome>& outcome) {
            running_ = false;
            // The end of the run is stored, so the interval counts from there. An outcome of 0
            // pushed and 3 failed is stored too, and those three wait a whole interval; only a run
            // without an outcome leaves the old time and stays due.
            if (outcome) settings_.setString(kAutoSyncLastRunKey, clock_.now().toString(Qt::ISODateWithMs));
            // Emitted last, so a slot that calls `checkNow` sees the flag cleared and the new last
            // run.
            Q_EMIT runEnded(outcome);
        });
    return true;
}

}  // namespace vlx
