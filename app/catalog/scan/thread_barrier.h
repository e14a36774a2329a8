#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace vlx {

// The exception barrier of a worker thread of the scan or of file enrichment:
// runs `body` and hands back what escaped it (nothing when it ended normally),
// after logging it and recording it in the error journal with `where` (the
// thread's role). A thread body behind it never takes the process down; its
// owner decides how the work ends.
std::exception_ptr runBehindBarrier(const QString& where, const std::function<void()>& body) noexcept;

}  // namespace vlx
