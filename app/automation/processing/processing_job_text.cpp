/*
 * Computes what a job row shows from the job and a passed-in time, with no stored state and no
 * clock of its own. The status line builds on the other functions: it joins the progress text with
 * the time left, then gives way to a fixed wording when the job isn't running.
 */
#include "app/automation/processing/processing_job_text.h"

#include "app/core/formatters.h"

#include <algorithm>
#include <cmath>

namespace vlx {

QString jobProgressText(const ProcessingJob& job) {
    if (job.total && *job.total > 0) {
        // In percent mode done is printed as it stands, so 42 reads "42%" whatever the positive
        // total is.
        if (job.percent) return QString::number(job.done) + u'%';
        return QString::number(job.done) + QStringLiteral(" of ") + QString::number(*job.total);
    }
    return job.done > 0 ? QString::number(job.done) : QString();
}

std::optional<double> jobProgressFraction(const ProcessingJob& job) {
    if (!job.total || *job.total <= 0) return std::nullopt;
    return std::clamp(static_cast<double>(job.done) / static_cast<double>(*job.total), 0.0, 1.0);
}

std::optional<std::chrono::milliseconds> estimateJobRemaining(const ProcessingJob& job, const QDateTime& now) {
    if (job.state != ProcessingState::Running || !job.total || !job.startedAt) return std::nullopt;
    if (job.done < 3 || job.done >= *job.total) return std::nullopt;
    const qint64 elapsedMs = job.startedAt->msecsTo(now);
    // Whole seconds count: 9,999 ms still gives no estimate, and neither does a start later than
    // now.
    if (elapsedMs / 1000 < 10) return std::nullopt;
    const double perItem = static_cast<double>(elapsedMs) / static_cast<double>(job.done);
    // 5 of 20 done after 30,000 ms is 6,000 ms per item, so the 15 items left give 90,000 ms.
    return std::chrono::milliseconds(std::llround(perItem * static_cast<double>(*job.total - job.done)));
}

JobStatusLine jobStatusLine(const ProcessingJob& job, const QDateTime& now) {
    QString text = jobProgressText(job);
    if (const auto remaining = estimateJobRemaining(job, now)) {
        const QString left = formatTimeLeft(*remaining);
        text = text.isEmpty() ? left : text + QStringLiteral(" · ") + left;
    }
    const QString ended = formatAgoCompact(job.finishedAt, now);
    switch (job.state) {
        case ProcessingState::Failed:
            return {QStringLiteral("failed · ") + ended, JobStatusTone::Failed};
        case ProcessingState::Cancelled:
            return {QStringLiteral("stopped · ") + ended, JobStatusTone::Muted};
        case ProcessingState::Done:
            return {QStringLiteral("done · ") + ended, JobStatusTone::Muted};
        case ProcessingState::Queued:
            return {QStringLiteral("waiting"), JobStatusTone::Muted};
        case ProcessingState::Running:
            break;
    }
    return {text, JobStatusTone::Running};
}

}  // namespace vlx
