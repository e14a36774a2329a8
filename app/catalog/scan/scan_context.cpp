/*
 * Runs the scan's lookup read on its own thread and passes its outcome to waiting threads, and
 * answers path and kind questions for a scan. An exception in the read becomes an ordinary failed
 * result, so waiters are released either way.
 */
#include "app/catalog/scan/scan_context.h"

#include "app/catalog/library_paths.h"
#include "app/catalog/scan/episode_or_film.h"
#include "app/core/error_handlers.h"

namespace vlx {

void BackgroundRead::start(std::function<DbResult<void>()> read) {
    thread_ = std::jthread([this, read = std::move(read)] {
        DbResult<void> outcome;
        const std::exception_ptr failure = runBehindBarrier(QStringLiteral("scan lookups"), [&] { outcome = read(); });
        if (failure) outcome = tl::make_unexpected(DbError::of(DbError::Kind::Failed, exceptionText(failure)));
        std::lock_guard lock(mutex_);
        succeeded_ = outcome.has_value();
        result_ = std::move(outcome);
        finished_.store(true, std::memory_order_release);
        ended_.notify_all();
    });
}

bool BackgroundRead::await(std::stop_token stop) {
    // Once the read has succeeded, callers return without the mutex, and even after a stop.
    if (succeeded_.load(std::memory_order_acquire)) return true;
    std::unique_lock lock(mutex_);
    ended_.wait(lock, stop, [&] { return result_.has_value(); });
    // False means a failed read or a stop that came first; result tells the failure.
    return result_ && result_->has_value();
}

QString ScanContext::belowRoot(const QString& path) const {
    return pathBelowRoot(path, rootPath);
}

std::optional<MediaKind> ScanContext::declaredKind() const {
    return videoKindDeclaredBy(rootKind);
}

DbResult<void> BackgroundRead::result() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return result_.has_value(); });
    return *result_;
}

}  // namespace vlx
