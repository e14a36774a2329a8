#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

class Clock;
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
// of finished jobs gives one rescan, `delay` after the last of them by
// `clock`. The timer only wakes it: the rescan starts once the clock says the
// wait is over, so a timer that fires early waits out the rest. The rescan
// runs on a worker. Lives on the thread that made it.
class ServerRescanDebounce : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kDelay{30};
    ServerRescanDebounce(std::function<void()> rescan, const Clock& clock, std::chrono::milliseconds delay = kDelay,
                         QObject* parent = nullptr);
    // Starts (or starts again) the wait for the rescan.
    void schedule();
    bool isPending() const { return due_.has_value(); }
    // Starts the rescan when one is pending and its wait is over (the timer
    // asks when it fires); says whether it did.
    bool rescanIfDue();

private:
    std::function<void()> rescan_;
    const Clock& clock_;
    std::chrono::milliseconds delay_;
    std::optional<std::chrono::steady_clock::time_point> due_;
    QTimer timer_;
};

}  // namespace vlx
