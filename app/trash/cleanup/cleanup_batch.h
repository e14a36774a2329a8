#pragma once

#include "app/core/reason_summary.h"  // summarizeReasons

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <stop_token>

namespace vlx {

class ProcessingCenter;

struct CleanupBatchResult {
    // Items whose action completed without a reason.
    int done = 0;
    // One short reason per failed item, in item order.
    QStringList failureReasons;
    // Restores that stand but whose Track Record entry was not written; the
    // runner leaves it at 0, callers that restore fill it.
    int notSavedCount = 0;
};

// One action per item, strictly in order, as a Processing Center job titled
// `label` whose step reads "<i> of <n>" and ends as "<done> of <n> <verb>".
// The action returns an empty text on success or the reason the item failed;
// an exception it throws becomes that item's `failureReasonText` and the batch
// goes on. A count of 0 registers no job. A stop request (the application
// closing) ends the batch between items; the job then ends with the counts
// reached. Blocking: run it on a worker.
CleanupBatchResult runCleanupBatch(ProcessingCenter& center, const QString& label, const QString& verb, int count,
                                   const std::function<QString(int index)>& action, std::stop_token stop);
// The same with the verb "processed".
CleanupBatchResult runCleanupBatch(ProcessingCenter& center, const QString& label, int count,
                                   const std::function<QString(int index)>& action, std::stop_token stop);

// `prefix` and the time in microseconds; two batches started within the same
// microsecond still get their own job.
QString nextBatchJobId(const QString& prefix);
// The running job's step becomes "<index + 1> of <count>", its progress index of count.
void showBatchProgress(ProcessingCenter& center, const QString& jobId, int index, int count);

// A short reason for one failed item from an error text: the text trimmed, or
// "an unexpected error" when it is empty or names an absolute path (a summary
// shows reasons, never where files live). A "/" inside a word, as in
// "Input/output error", is not a path.
QString failureReasonText(const QString& error);
// The same from an exception: a system error gives its operating-system
// message, or its own text, or "a file error" when both are empty.
QString failureReasonText(const std::exception_ptr& error);

// "1 file", "0 files", "3 files".
QString fileCountText(qsizetype count);

}  // namespace vlx
