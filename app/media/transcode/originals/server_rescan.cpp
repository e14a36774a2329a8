/*
 * Asks the saved media servers to rescan, and folds a burst of requests into one pass. `schedule`
 * sets a deadline on the clock and starts the timer, whose timeout calls `rescanIfDue`; that hands
 * the callback to the global thread pool once the deadline has passed. Deadline and timer belong
 * to the object's own thread.
 */
#include "app/media/transcode/originals/server_rescan.h"

#include "app/core/clock.h"
#include "app/core/secure_storage.h"
#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>
#include <QMetaObject>
#include <QThreadPool>

namespace vlx {
namespace {

void logRescan(const QString& text) {
    qInfo().noquote() << QStringLiteral("TranscodeQueueService: ") + text;
}

bool rescansAfterTranscode(const QString& serverType) {
    return serverType == u"plex" || serverType == u"jellyfin" || serverType == u"emby";
}

}  // namespace

void rescanMediaServersAfterTranscode(LibraryDatabase& database, VlxSecureStorage& secrets) {
    auto rows = database.run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) {
        logRescan(QStringLiteral("post-transcode rescan failed: %1").arg(rows.error().message));
        return;
    }
    for (const ServerConnectionRow& row : *rows) {
        if (!row.tokenKey || !rescansAfterTranscode(row.serverType)) continue;
        auto token = secrets.readSecret(*row.tokenKey);
        if (!token) {
            logRescan(QStringLiteral("post-transcode rescan failed: %1").arg(token.error().message));
            // A secret that cannot be read ends the pass, so later servers are not asked. A
            // refresh that fails is only logged, and the loop goes on.
            return;
        }
        if (!*token) continue;
        const auto connection = servers::connectionOfType(row.serverType, row.url, **token, {});
        if (!connection) continue;
        const bool refreshed = connection->refreshLibrary();
        logRescan(QStringLiteral("post-transcode rescan on %1 (%2): %3")
                      .arg(row.name, row.serverType,
                           refreshed ? QStringLiteral("success") : QStringLiteral("failed")));
    }
}

ServerRescanDebounce::ServerRescanDebounce(std::function<void()> rescan, const Clock& clock,
                                           std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), rescan_(std::move(rescan)), clock_(clock), delay_(delay) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { (void)rescanIfDue(); });
}

void ServerRescanDebounce::schedule() {
    // Runs at once on the object's own thread and is queued from another one, so `due_` and
    // `timer_` are not touched across threads.
    QMetaObject::invokeMethod(
        this,
        [this] {
            due_ = clock_.steadyNow() + delay_;
            timer_.start(delay_);
        },
        Qt::AutoConnection);
}

bool ServerRescanDebounce::rescanIfDue() {
    if (!due_) return false;
    const auto now = clock_.steadyNow();
    if (now < *due_) {
        // Rounded up: with 0.4 ms left the timer waits 1 ms, where rounding down would give 0 and
        // wake it again too early.
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*due_ - now));
        return false;
    }
    // Cleared before the start, so a second call finds nothing pending and one wait gives one
    // rescan.
    due_.reset();
    timer_.stop();
    QThreadPool::globalInstance()->start(rescan_);
    return true;
}

}  // namespace vlx
