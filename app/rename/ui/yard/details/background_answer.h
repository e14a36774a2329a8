#pragma once

#include <QFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

// Runs blocking work off the UI thread; the application's runner stops and
// waits for its work when the services it uses go.
using BackgroundRunner = std::function<void(std::function<void(std::stop_token)>)>;

// The answer of `work`, run on `run` (on the global pool when there is no
// runner). A runner that drops the work ends the future with no answer, so
// whenFinished delivers nothing.
template <class T>
QFuture<T> answerInBackground(const BackgroundRunner& run, std::function<T()> work) {
    if (!run) return QtConcurrent::run(std::move(work));
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> answer = promise->future();
    run([promise, work = std::move(work)](std::stop_token) {
        promise->addResult(work());
        promise->finish();
    });
    return answer;
}

}  // namespace vlx
