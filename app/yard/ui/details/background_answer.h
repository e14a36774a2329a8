#pragma once

#include "app/core/guarded_continuation.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace vlx {

// The answer of `work`, run on `run` (on the global pool when there is no
// runner). A runner that drops the work ends the future with no answer, so
// continueOnThreadOf continues with nothing.
template <class T>
QFuture<T> answerInBackground(const BackgroundRunner& run, std::function<T()> work) {
    if (!run) return QtConcurrent::run(std::move(work));
    return resultOnRunner<T>(run, [work = std::move(work)](std::stop_token) { return work(); });
}

}  // namespace vlx
