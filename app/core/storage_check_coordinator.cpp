#include "app/core/storage_check_coordinator.h"

#include <QFutureWatcher>
#include <QPromise>

#include <memory>

namespace vlx {

StorageCheckCoordinator::StorageCheckCoordinator(StartCheck startCheck, const Clock& clock, QObject* parent)
    : QObject(parent), startCheck_(std::move(startCheck)), clock_(clock) {}

// A check whose work has ended no longer runs, even while its watcher's
// finish has still to be delivered: a request then starts a new check
// instead of joining one whose results are already out.
bool StorageCheckCoordinator::isChecking() const {
    return check_ && !check_->isFinished();
}

QFuture<void> StorageCheckCoordinator::runStorageCheck() {
    if (isChecking()) return *running_;
    // A watcher, not `QFuture::then(this, …)`: on Qt 6.4 the continuation can
    // be posted to a coordinator that is being destroyed.
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    running_ = finished->future();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, finished] {
        watcher->deleteLater();
        lastFinished_ = clock_.steadyNow();
        try {
            watcher->future().waitForFinished();  // passes the check's error on to the waiters
        } catch (...) {
            finished->setException(std::current_exception());
        }
        finished->finish();
    });
    check_ = startCheck_();
    watcher->setFuture(*check_);
    return *running_;
}

QFuture<void> StorageCheckCoordinator::checkStorageIfStale(std::chrono::milliseconds minimumAge) {
    if (isChecking()) return *running_;
    if (lastFinished_ && clock_.steadyNow() - *lastFinished_ <= minimumAge) return QtFuture::makeReadyFuture();
    return runStorageCheck();
}

}  // namespace vlx
