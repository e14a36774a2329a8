#include "app/core/storage_check_coordinator.h"

namespace vlx {

StorageCheckCoordinator::StorageCheckCoordinator(StartCheck startCheck, const Clock& clock, QObject* parent)
    : QObject(parent), startCheck_(std::move(startCheck)), clock_(clock) {}

bool StorageCheckCoordinator::isChecking() const {
    return running_ && !running_->isFinished();
}

QFuture<void> StorageCheckCoordinator::runStorageCheck() {
    if (isChecking()) return *running_;
    running_ = startCheck_().then(this, [this](QFuture<void> check) {
        lastFinished_ = clock_.steadyNow();
        check.waitForFinished();  // passes the check's error on to the waiters
    });
    return *running_;
}

QFuture<void> StorageCheckCoordinator::checkStorageIfStale(std::chrono::milliseconds minimumAge) {
    if (isChecking()) return *running_;
    if (lastFinished_ && clock_.steadyNow() - *lastFinished_ <= minimumAge) return QtFuture::makeReadyFuture();
    return runStorageCheck();
}

}  // namespace vlx
