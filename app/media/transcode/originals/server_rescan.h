#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace vlx {

class LibraryDatabase;
class VlxSecureStorage;

// Asks each saved Plex, Jellyfin and Emby server to rescan its libraries, one
// after another, with the connections' default certificate trust (no pin,
// self-signed refused); a row without a stored token and every other type are
// passed over. An error ends the pass. Blocking (network): call it on a
// worker.
void rescanMediaServersAfterTranscode(LibraryDatabase& database, VlxSecureStorage& secrets);

// The rescan after finished conversions, while "auto_rescan_servers_after_rename"
// is on: each `schedule` (from any thread) starts the wait again, so a burst
// of finished jobs gives one rescan, `delay` after the last of them. The
// rescan runs on a worker. Lives on the thread that made it.
class ServerRescanDebounce : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kDelay{30};
    ServerRescanDebounce(std::function<void()> rescan, std::chrono::milliseconds delay = kDelay,
                         QObject* parent = nullptr);
    // Starts (or starts again) the wait for the rescan.
    void schedule();

private:
    std::function<void()> rescan_;
    QTimer timer_;
};

}  // namespace vlx
