#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace vlx {

// The dismiss timers of the in-app notices, one per notice id: showing a
// notice (again) restarts its timer, so it stays the full interval from the
// latest showing. Sticky notices never get one. Lives on the UI thread.
class NoticeDismissTimers {
public:
    explicit NoticeDismissTimers(std::chrono::milliseconds interval = std::chrono::seconds(5));
    ~NoticeDismissTimers();
    NoticeDismissTimers(const NoticeDismissTimers&) = delete;
    NoticeDismissTimers& operator=(const NoticeDismissTimers&) = delete;

    // Cancels the notice's pending timer, if any, and starts a new one that
    // calls `dismiss` once when it fires.
    void debounceKey(const QString& noticeId, std::function<void()> dismiss);

    // Cancels the notice's pending timer, if any (the notice was dismissed or
    // the pointer rests on it).
    void cancel(const QString& noticeId);

    bool hasPendingTimer(const QString& noticeId) const;

private:
    std::chrono::milliseconds interval_;
    std::map<QString, std::unique_ptr<QTimer>> timers_;
};

}  // namespace vlx
