#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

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

}  // namespace vlx
