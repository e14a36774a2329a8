#pragma once

#include <QtGlobal>

#include <optional>

namespace vlx {

// Held while one approve, reject or editor save works on a review item: a
// second action on the same item (a double click, a reject during an
// approval) is refused instead of racing it for the same file. Process-wide;
// any thread.
class ReviewItemLock {
public:
    // None while another action holds the item.
    static std::optional<ReviewItemLock> tryTake(qint64 itemId);
    ~ReviewItemLock();
    ReviewItemLock(ReviewItemLock&& other) noexcept;
    ReviewItemLock& operator=(ReviewItemLock&&) = delete;
    ReviewItemLock(const ReviewItemLock&) = delete;
    ReviewItemLock& operator=(const ReviewItemLock&) = delete;

private:
    explicit ReviewItemLock(qint64 itemId) : itemId_(itemId) {}
    std::optional<qint64> itemId_;
};

}  // namespace vlx
