#pragma once

#include "app/servers/server_failure.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vlx {
class Clock;
class LibraryDatabase;
}  // namespace vlx

namespace vlx::servers {

class SavedServerConnections;

// Which saved servers answered when they were last tried, keyed by server
// name. A name without an entry has not been tried.
struct MediaServerHealthState {
    std::map<QString, bool> reachable;
    std::map<QString, ServerFailure> failures;  // no entry after a success
    bool refreshing = false;                    // a full refresh is running
    std::optional<QDateTime> lastCheckedAt;     // end of the last refresh or the last single result
};

// The one shared health state the screens watch (the unreachable-server
// banner, the server cards, the dashboard's servers card) and the audits
// write into. Each change replaces the state and emits `changed`, from the
// thread that made it (watchers on the UI thread get it queued). Lives for
// the whole program; starts empty.
class MediaServerHealth : public QObject {
    Q_OBJECT
public:
    MediaServerHealth(std::shared_ptr<LibraryDatabase> database,
                      std::shared_ptr<const SavedServerConnections> connections, const Clock& clock,
                      QObject* parent = nullptr);

    MediaServerHealthState state() const;

    // Tries every saved Plex, Jellyfin and Emby server that is not marked
    // local, one after another, with its row's certificate options, and
    // writes each result. Blocking: call it on a worker. Returns at once,
    // publishing nothing, while another refresh runs. Results recorded while
    // it runs are kept for the servers it did not try.
    void refresh();
    // One result (the audits', or an edited server's).
    void recordReachability(const QString& serverName, bool reachable);

Q_SIGNALS:
    void changed();

private:
    void publish(const std::function<void(MediaServerHealthState&)>& change);

    std::shared_ptr<LibraryDatabase> database_;
    std::shared_ptr<const SavedServerConnections> connections_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    MediaServerHealthState state_;
};

}  // namespace vlx::servers
