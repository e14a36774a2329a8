#pragma once

#include "app/automation/notifications/notification_events.h"
#include "app/core/notice_dismiss_timers.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// One card in the corner of the window.
struct InAppNotice {
    QString id;  // "n" and the centre's counter
    NotificationEvent event = NotificationEvent::renameBatchComplete;
    QString title;
    std::optional<QString> summary;
    bool isError = false;

    bool operator==(const InAppNotice&) const = default;
};

// The notices the window shows: at most three at once, newest first, the rest
// waiting in arrival order. An ordinary notice dismisses itself 5 s after it
// became visible or after the pointer last left it; an error notice stays
// until it is closed or taken away. Nothing is stored: the centre starts
// empty with every start of the program.
//
// The lists belong to the thread the centre lives on (the UI thread); every
// operation but nextNoticeId and addNotice must be called there. addNotice
// may be called from any thread: off its thread, the notice is handed over
// and added in a later turn of the centre's event loop.
class InAppNoticeCenter : public QObject {
    Q_OBJECT

public:
    // Calls `call` once after `delay`, on the centre's thread. Tests pass one
    // that they fire by hand.
    using DelayedCall = NoticeDismissTimers::DelayedCall;

    static constexpr std::chrono::milliseconds kAutoDismissDelay{5000};
    static constexpr std::size_t kMaxVisible = 3;

    // Without `delayedCall`, Qt's single-shot timers on this object.
    explicit InAppNoticeCenter(DelayedCall delayedCall = {}, QObject* parent = nullptr);

    // The process-wide centre, made at its first use (on the UI thread) and
    // kept until the process ends.
    static InAppNoticeCenter& instance();

    // "n1", "n2", …: the next id, counted from 1. Safe from any thread.
    QString nextNoticeId();

    // Shows the notice when fewer than three are visible, else queues it.
    void addNotice(const InAppNotice& notice);
    // The close button and the auto-dismiss timer: the notice goes and the
    // oldest waiting one takes its place. An id that is not visible changes
    // nothing (a waiting notice stays waiting) and tells nobody.
    void dismissNotice(const QString& id);
    // Takes away every visible or waiting notice that passes the test, then
    // fills the free places from the waiting ones. Always tells the listeners.
    void removeNoticesWhere(const std::function<bool(const InAppNotice&)>& test);
    // The pointer rests on a card: its timer stops; leaving it starts a full
    // new interval (error notices have none).
    void pauseAutoDismiss(const QString& id);
    void resumeAutoDismiss(const QString& id);

    std::vector<InAppNotice> visibleNotices() const { return visible_; }
    std::vector<InAppNotice> waitingNotices() const { return waiting_; }
    bool hasAutoDismissTimer(const QString& id) const { return timers_.hasPendingTimer(id); }

Q_SIGNALS:
    // The visible or waiting list changed.
    void noticesChanged();

private:
    void addOnOwnThread(const InAppNotice& notice);
    void show(const InAppNotice& notice);
    // "InAppNoticeCenter: <n> shown, <m> waiting", after each change.
    void logCounts() const;
    void showWaitingWhileRoom();

    std::vector<InAppNotice> visible_;
    std::vector<InAppNotice> waiting_;
    NoticeDismissTimers timers_;
    std::atomic<quint64> noticeCounter_{0};
};

// The notices the storage-health service takes away when folders are back:
// the error notices of folders that cannot be reached.
bool isUnreachableFolderNotice(const InAppNotice& notice);

}  // namespace vlx
