/*
 * Runs a list of items through one action each and reports the run as a single job. The batch
 * takes a job id, starts the job, then for each item updates the progress, runs the action and
 * sorts the outcome into a done count or a reason. An empty reason means success everywhere here,
 * so exceptions are turned into texts that are never empty.
 */
#include "app/trash/cleanup/cleanup_batch.h"

#include "app/core/processing_center.h"

#include <QDateTime>
#include <QRegularExpression>

#include <atomic>
#include <system_error>
#include <vector>

namespace vlx {

// The last number handed out is shared by all prefixes and threads. With 5000 stored and a clock
// reading of 5000, the next id ends in 5001; a clock set back also continues from the stored
// number. A failed exchange reloads `previous`, so the loop picks again from the newer value.
QString nextBatchJobId(const QString& prefix) {
    static std::atomic<qint64> last{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    qint64 previous = last.load();
    qint64 chosen = 0;
    do {
        chosen = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, chosen));
    return prefix + QString::number(chosen);
}

void showBatchProgress(ProcessingCenter& center, const QString& jobId, int index, int count) {
    const std::optional<ProcessingJob> job = center.findProcessingJob(jobId);
    // A job that is gone or no longer running is left alone, so late progress cannot overwrite its
    // final state.
    if (!job || job->state != ProcessingState::Running) return;
    ProcessingJobChanges progress;
    progress.step = QStringLiteral("%1 of %2").arg(index + 1).arg(count);
    // Counts the items before this one: index 0 of 3 reads "1 of 3" with 0 done.
    progress.done = index;
    progress.total = qint64{count};
    center.putProcessingJob(copyProcessingJob(*job, progress));
}

namespace {

QString reasonOf(const std::function<QString(int)>& action, int index) {
    try {
        return action(index);
    } catch (...) {
        return failureReasonText(std::current_exception());
    }
}

}  // namespace

CleanupBatchResult runCleanupBatch(ProcessingCenter& center, const QString& label, const QString& verb, int count,
                                   const std::function<QString(int index)>& action, std::stop_token stop) {
    CleanupBatchResult result;
    if (count <= 0) return result;
    const QString jobId = nextBatchJobId(QStringLiteral("cleanup-"));
    center.startProcessingJob(jobId, label);
    // Stop is checked before each item, so an action that has begun runs to its end.
    for (int index = 0; index < count && !stop.stop_requested(); ++index) {
        showBatchProgress(center, jobId, index, count);
        const QString reason = reasonOf(action, index);
        if (reason.isEmpty())
            ++result.done;
        else
            result.failureReasons.append(reason);
    }
    const auto failed = result.failureReasons.size();
    // After a stop, `count` is still the full number: 5 items stopped after 3 with one failure end
    // as "1 of 5 could not be deleted" and "2 of 5 deleted".
    const std::optional<QString> error =
        failed == 0
            ? std::nullopt
            : std::optional<QString>(QStringLiteral("%1 of %2 could not be %3").arg(failed).arg(count).arg(verb));
    center.finishProcessingJob(jobId, error, false,
                               QStringLiteral("%1 of %2 %3").arg(result.done).arg(count).arg(verb));
    return result;
}

CleanupBatchResult runCleanupBatch(ProcessingCenter& center, const QString& label, int count,
                                   const std::function<QString(int index)>& action, std::stop_token stop) {
    return runCleanupBatch(center, label, QStringLiteral("processed"), count, action, std::move(stop));
}

QString failureReasonText(const QString& error) {
    // Matches a slash at the start or after a space, quote, opening bracket, "<", ":" or "=".
    // "cannot open '/media/a.mkv'" is therefore replaced, while a relative "a/b" passes.
    static const QRegularExpression absolutePath(QStringLiteral(R"((^|[\s'"(\[<:=])/)"));
    const QString reason = error.trimmed();
    if (reason.isEmpty() || absolutePath.match(reason).hasMatch()) return QStringLiteral("an unexpected error");
    return reason;
}

// `error` must hold an exception, since rethrowing a null pointer is undefined. The system error
// is caught before its base class, or its code would be lost.
QString failureReasonText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& systemError) {
        // The code's message comes first because `what()` of a file system error commonly includes
        // the paths; `what()` goes through the path check.
        const QString osMessage = QString::fromStdString(systemError.code().message()).trimmed();
        if (!osMessage.isEmpty()) return osMessage;
        const QString own = QString::fromUtf8(systemError.what()).trimmed();
        return own.isEmpty() ? QStringLiteral("a file error") : failureReasonText(own);
    } catch (const std::exception& other) {
        return failureReasonText(QString::fromUtf8(other.what()));
    } catch (...) {
        return QStringLiteral("an unexpected error");
    }
}

QString fileCountText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

}  // namespace vlx
