#include "app/automation/notifications/in_app_notice_center.h"

#include "app/core/guarded_continuation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace vlx {

InAppNoticeCenter::InAppNoticeCenter(DelayedCall delayedCall, QObject* parent)
    : QObject(parent),
      timers_(delayedCall ? std::move(delayedCall)
                          : DelayedCall([this](std::chrono::milliseconds delay, std::function<void()> call) {
                                QTimer::singleShot(delay, this, std::move(call));
                            }),
              kAutoDismissDelay) {}

InAppNoticeCenter& InAppNoticeCenter::instance() {
    // Never deleted: cards and the notify path may still reach it while the
    // program exits. It belongs to the application's thread even when a
    // worker raises the first event.
    static auto* const centre = [] {
        auto* made = new InAppNoticeCenter();
        if (QCoreApplication::instance()) made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *centre;
}

QString InAppNoticeCenter::nextNoticeId() {
    return u'n' + QString::number(++noticeCounter_);
}

void InAppNoticeCenter::addNotice(const InAppNotice& notice) {
    callOnThreadOf(this, [this, notice] { addOnOwnThread(notice); });
}

void InAppNoticeCenter::addOnOwnThread(const InAppNotice& notice) {
    qInfo().noquote() << QStringLiteral("InAppNoticeCenter: notice \"%1\"").arg(notice.title);
    if (visible_.size() < kMaxVisible) {
        show(notice);
    } else {
        waiting_.push_back(notice);
    }
    logCounts();
    Q_EMIT noticesChanged();
}

void InAppNoticeCenter::dismissNotice(const QString& id) {
    timers_.cancel(id);
    const auto removed = std::erase_if(visible_, [&](const InAppNotice& notice) { return notice.id == id; });
    if (removed == 0) return;
    if (!waiting_.empty()) {
        const InAppNotice next = waiting_.front();
        waiting_.erase(waiting_.begin());
        show(next);
    }
    logCounts();
    Q_EMIT noticesChanged();
}

void InAppNoticeCenter::removeNoticesWhere(const std::function<bool(const InAppNotice&)>& test) {
    std::erase_if(waiting_, test);
    const auto leaving = std::stable_partition(visible_.begin(), visible_.end(),
                                               [&](const InAppNotice& notice) { return !test(notice); });
    if (leaving != visible_.end()) {
        for (auto it = leaving; it != visible_.end(); ++it) timers_.cancel(it->id);
        visible_.erase(leaving, visible_.end());
        showWaitingWhileRoom();
    }
    logCounts();
    Q_EMIT noticesChanged();
}

void InAppNoticeCenter::pauseAutoDismiss(const QString& id) {
    timers_.cancel(id);
}

void InAppNoticeCenter::resumeAutoDismiss(const QString& id) {
    const auto found =
        std::find_if(visible_.begin(), visible_.end(), [&](const InAppNotice& notice) { return notice.id == id; });
    if (found != visible_.end() && !found->isError) timers_.debounceKey(id, [this, id] { dismissNotice(id); });
}

void InAppNoticeCenter::logCounts() const {
    // Pictures of a page are taken once no card covers it.
    qInfo().noquote()
        << QStringLiteral("InAppNoticeCenter: %1 shown, %2 waiting").arg(visible_.size()).arg(waiting_.size());
}

void InAppNoticeCenter::show(const InAppNotice& notice) {
    visible_.insert(visible_.begin(), notice);
    if (!notice.isError) timers_.debounceKey(notice.id, [this, id = notice.id] { dismissNotice(id); });
}

void InAppNoticeCenter::showWaitingWhileRoom() {
    while (visible_.size() < kMaxVisible && !waiting_.empty()) {
        const InAppNotice next = waiting_.front();
        waiting_.erase(waiting_.begin());
        show(next);
    }
}

bool isUnreachableFolderNotice(const InAppNotice& notice) {
    return notice.event == NotificationEvent::storageUnreachable && notice.isError;
}

}  // namespace vlx
