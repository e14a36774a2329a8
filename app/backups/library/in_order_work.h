#pragma once

// Pieces of work run on threads of their own while the caller goes on, their
// results taken back on the caller's thread in the order the pieces were
// handed over. At most two pieces a thread are in work and not yet taken, so
// a caller faster than the work waits for it instead of piling it up.

#include <QFuture>
#include <QThread>
#include <QUnhandledException>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <utility>

namespace vlx {

// The threads of one pool of a backup's work beside its caller. The export's
// text writing and its deflating each have such a pool and work at once, so
// a backup may take twice this many.
inline int backupWorkThreads() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

template <class Result>
class InOrderWork {
public:
    InOrderWork(int threads, std::function<void(Result&&)> take)
        : take_(std::move(take)), limit_(static_cast<std::size_t>(2 * threads)) {
        pool_.setMaxThreadCount(threads);
    }
    InOrderWork(const InOrderWork&) = delete;
    InOrderWork& operator=(const InOrderWork&) = delete;
    // Work not yet started is dropped; work still running is waited for (by
    // the pool) and its results are dropped too.
    ~InOrderWork() { pool_.clear(); }

    template <class Job>
    void add(Job job) {
        while (inWork_.size() >= limit_) takeOldest();
        inWork_.push_back(QtConcurrent::run(&pool_, std::move(job)));
    }
    // Takes every result still in work. A piece that threw throws its own
    // exception here, on the caller's thread.
    void finish() {
        while (!inWork_.empty()) takeOldest();
    }

private:
    void takeOldest() {
        QFuture<Result> oldest = std::move(inWork_.front());
        inWork_.pop_front();
        Result result = takeRethrowingOriginal(oldest);
        take_(std::move(result));
    }
    static Result takeRethrowingOriginal(QFuture<Result>& future) {
        try {
            return future.takeResult();
        } catch (const QUnhandledException& unhandled) {
            if (unhandled.exception()) std::rethrow_exception(unhandled.exception());
            throw;
        }
    }

    // Declared first, so it is destroyed last, once every piece has ended.
    QThreadPool pool_;
    std::function<void(Result&&)> take_;
    std::size_t limit_;
    std::deque<QFuture<Result>> inWork_;
};

}  // namespace vlx
