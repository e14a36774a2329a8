#pragma once

#include "app/core/processing_center.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace vlx {

// How one Processing Center job reads: its progress, the time it has left and
// its status line, all computed from the job and the current time.

// "7 of 20", "42%", "5", or the empty text.
QString jobProgressText(const ProcessingJob& job);

// done / total within 0..1, when the job has a positive total.
std::optional<double> jobProgressFraction(const ProcessingJob& job);

// The average time per finished item times the items left, once a running job
// has finished at least 3 of its items and has run for 10 whole seconds.
std::optional<std::chrono::milliseconds> estimateJobRemaining(const ProcessingJob& job, const QDateTime& now);

// Which colour the status line takes.
enum class JobStatusTone { Failed, Running, Muted };

struct JobStatusLine {
    QString text;
    JobStatusTone tone;
    bool operator==(const JobStatusLine&) const = default;
};

// "7 of 20 · about 3 min left" while running, "waiting" when queued, and
// "done · ", "failed · " or "stopped · " with the age of the end afterwards.
JobStatusLine jobStatusLine(const ProcessingJob& job, const QDateTime& now);

}  // namespace vlx
