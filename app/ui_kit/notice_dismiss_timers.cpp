#include "app/ui_kit/notice_dismiss_timers.h"

#include <QTimer>

namespace vlx {

NoticeDismissTimers::NoticeDismissTimers(std::chrono::milliseconds interval) : interval_(interval) {}

NoticeDismissTimers::~NoticeDismissTimers() = default;

void NoticeDismissTimers::debounceKey(const QString& noticeId, std::function<void()> dismiss) {
    cancel(noticeId);
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setInterval(interval_);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, noticeId, dismiss = std::move(dismiss)] {
        // The timer is done: release it before the dismissal, which may show
        // the notice again and start a new timer under the same id.
        if (auto it = timers_.find(noticeId); it != timers_.end()) {
            it->second.release()->deleteLater();
            timers_.erase(it);
        }
        dismiss();
    });
    timer->start();
    timers_[noticeId] = std::move(timer);
}

void NoticeDismissTimers::cancel(const QString& noticeId) {
    timers_.erase(noticeId);
}

bool NoticeDismissTimers::hasPendingTimer(const QString& noticeId) const {
    return timers_.count(noticeId) > 0;
}

}  // namespace vlx
