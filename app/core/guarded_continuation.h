#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace vlx {

// The one way work done elsewhere comes back to an object: a continuation
// that runs on the thread of its guard (a QObject, usually the screen or state
// that asked), in a later turn of that thread's event loop, and never once the
// guard is destroyed. A screen closed while its work runs gets nothing, so a
// continuation may use the guard and its members freely. Continuations must not
// throw; work that can throw converts its failure into its result first.

// Runs blocking work somewhere else and gives it a stop token that fires when
// the owner of those threads goes (the provider graph's `runInBackground`).
using BackgroundRunner = std::function<void(std::function<void(std::stop_token stop)> work)>;

// Calls `then` with the future's result on `guard`'s thread once the future
// has finished; a future that ends without a result (cancelled, dropped by its
// runner, failed) continues with nothing. Call it on `guard`'s thread.
//
// Used instead of `QFuture::then(guard, ...)`: on Qt 6.4 that checks the guard
// from the thread that finishes the future and posts to it there, so a guard
// deleted at that moment gets an event after its death, which crashes a later
// turn of the event loop. A watcher's notices are posted under the future's own
// lock, which the watcher's destructor takes too; and a future may have many
// watchers but only one `then`. A void future continues unless it was
// cancelled or failed.
template <class T, class Then>
void continueOnThreadOf(QObject* guard, const QFuture<T>& future, Then then) {
    auto* watcher = new QFutureWatcher<T>(guard);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        const QFuture<T> done = watcher->future();
        if constexpr (std::is_void_v<T>) {
            if (!done.isCanceled()) then();
        } else {
            if (done.resultCount() > 0) then(done.result());
        }
    });
    watcher->setFuture(future);
}

namespace guarded_detail {
template <class T, class Then>
struct ContinuationResult {
    using type = std::invoke_result_t<Then, const T&>;
};
template <class Then>
struct ContinuationResult<void, Then> {
    using type = std::invoke_result_t<Then>;
};
}  // namespace guarded_detail

// continueOnThreadOf for a continuation someone waits on: the future returned
// has `then`'s result, and ends without one when the guard goes first or the
// future ends without a result.
template <class T, class Then>
auto thenOnThreadOf(QObject* guard, const QFuture<T>& future, Then then) {
    using Out = typename guarded_detail::ContinuationResult<T, Then>::type;
    // Dropped with the watcher when the guard goes, which ends the future.
    auto promise = std::make_shared<QPromise<Out>>();
    promise->start();
    QFuture<Out> out = promise->future();
    continueOnThreadOf(guard, future, [promise, then = std::move(then)](const auto&... value) mutable {
        if constexpr (std::is_void_v<Out>) {
            then(value...);
        } else {
            promise->addResult(then(value...));
        }
        promise->finish();
    });
    return out;
}

// The result of `work` (which must not throw), run on `runner` with its stop
// token, as a future for continueOnThreadOf. Work the runner drops ends the
// future without a result, so nothing continues.
template <class T, class Work>
QFuture<T> resultOnRunner(const BackgroundRunner& runner, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> result = promise->future();
    runner([promise, work = std::move(work)](std::stop_token stop) mutable {
        promise->addResult(work(stop));
        promise->finish();
    });
    return result;
}

// Calls from any thread to `guard`'s thread, each run there in a later turn
// while the guard exists; a call posted after the guard went, or still queued
// when it goes, never runs. Copies share the guard. Make it while the guard
// exists (from any thread); keep copies in the work that reports back.
class GuardedPost {
public:
    explicit GuardedPost(QObject* guard);

    void operator()(std::function<void()> call) const;

    // False once the guard is gone; for work that checks between steps
    // whether anyone still waits for it.
    std::shared_ptr<const std::atomic_bool> aliveFlag() const;

private:
    struct Relay;
    std::shared_ptr<Relay> relay_;
};

// One call posted as GuardedPost does.
void postToThreadOf(QObject* guard, std::function<void()> call);

// Runs `call` at once when the caller is on `guard`'s thread, else posts it
// there as postToThreadOf does: for calls that may come from either side.
void callOnThreadOf(QObject* guard, std::function<void()> call);

// An object's blocking work, run on a runner with its results continued on the
// guard's thread while the guard exists. A member of the guard (or of what the
// guard's life covers); made and used on the guard's thread.
class BackgroundCalls {
public:
    BackgroundCalls(QObject* guard, BackgroundRunner runner) : runner_(std::move(runner)), post_(guard) {}
    BackgroundCalls(const BackgroundCalls&) = delete;
    BackgroundCalls& operator=(const BackgroundCalls&) = delete;

    // `work` runs on the runner with its stop token; `then` gets its result.
    template <class T, class Work, class Then>
    void run(Work work, Then then) const {
        runner_([post = post_, work = std::move(work), then = std::move(then)](std::stop_token stop) mutable {
            T result = work(stop);
            post([then = std::move(then), result = std::move(result)] { then(result); });
        });
    }

    // For work that reports along the way.
    const GuardedPost& poster() const { return post_; }
    std::shared_ptr<const std::atomic_bool> aliveFlag() const { return post_.aliveFlag(); }

private:
    BackgroundRunner runner_;
    GuardedPost post_;
};

}  // namespace vlx
