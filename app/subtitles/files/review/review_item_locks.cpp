/*
 * Keeps one process-wide set of busy item ids behind a mutex; a ReviewItemLock stands for one id
 * in it and takes it out when destroyed.
 */
#include "app/subtitles/files/review/review_item_locks.h"

#include <QSet>

#include <mutex>

namespace vlx {
namespace {

std::mutex& locksMutex() {
    static std::mutex mutex;
    return mutex;
}

QSet<qint64>& heldItems() {
    static QSet<qint64> held;
    return held;
}

}  // namespace

std::optional<ReviewItemLock> ReviewItemLock::tryTake(qint64 itemId) {
    const std::lock_guard guard(locksMutex());
    if (heldItems().contains(itemId)) return std::nullopt;
    heldItems().insert(itemId);
    return ReviewItemLock(itemId);
}

ReviewItemLock::~ReviewItemLock() {
    if (!itemId_) return;
    const std::lock_guard guard(locksMutex());
    heldItems().remove(*itemId_);
}

// The source is emptied so that its destructor does not release the id early.
ReviewItemLock::ReviewItemLock(ReviewItemLock&& other) noexcept : itemId_(other.itemId_) { other.itemId_.reset(); }

}  // namespace vlx
