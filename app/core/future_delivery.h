#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace vlx {

// Calls `deliver` with the future's result on `context`'s thread once the
// future has finished, unless `context` is gone by then; a future that ends
// without a result (cancelled) delivers nothing. Call it on `context`'s
// thread.
//
// Used instead of `QFuture::then(context, ...)`: on Qt 6.4 that checks the
// context from the thread that finishes the future and posts to it there, so
// a context deleted at that moment gets an event after its death, which
// crashes a later turn of the event loop. A watcher's notices are posted
// under the future's own lock, which the watcher's destructor takes too.
template <class T, class Deliver>
void whenFinished(const QFuture<T>& future, QObject* context, Deliver deliver) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         const QFuture<T> done = watcher->future();
                         if (done.resultCount() > 0) deliver(done.result());
                     });
    watcher->setFuture(future);
}

// Runs blocking work somewhere else and gives it a stop token that fires when
// the owner of those threads goes (the provider graph's `runInBackground`).
using BackgroundRunner = std::function<void(std::function<void(std::stop_token stop)> work)>;

// The result of `work` (which must not throw), run on `runner` with its stop
// token, as a future for whenFinished. Work the runner drops ends the future
// without a result, so nothing is delivered.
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

}  // namespace vlx
