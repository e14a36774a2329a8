/*
 * Builds the texts and choices of the queue screen from job values, without changing a job or
 * reading the queue. The status view picks the chip and leaves the detail to small helpers, which
 * leave out each part whose figures are missing. The load verdict needs a profile, which is looked
 * up separately by the job's id. The remaining functions work on the whole list, for its counts
 * and selection, or word the questions about unfinished files.
 */
#include "app/media/transcode/queue/transcode_queue_view.h"

#include "app/core/formatters.h"
#include "app/db/tables/transcode_profiles.h"

#include <QStringList>

#include <cmath>

namespace vlx {

namespace {

std::optional<QString> queueTimeLeft(const TranscodeJob& job) {
    // Without a positive speed the division below has no usable result, so no time is shown.
    if (!job.speed || *job.speed <= 0 || !job.probedDurationSec) return std::nullopt;
    // Speed is media seconds per second of work: 7200 s of video at progress 0.25 and speed 2
    // leaves 7200 * 0.75 / 2 = 2700 s, shown as "45m".
    const double seconds = std::round(*job.probedDurationSec * (1.0 - job.progress) / *job.speed);
    return formatQueueDuration(std::chrono::seconds(static_cast<qint64>(seconds)));
}

std::optional<QString> queueFinishedSummary(const TranscodeJob& job) {
    QStringList parts;
    // If the clock was set back during the run, the end can lie before the start; the time is then
    // left out.
    if (job.startedAt && job.completedAt && *job.completedAt >= *job.startedAt) {
        const qint64 ms = job.startedAt->msecsTo(*job.completedAt);
        parts << QStringLiteral("took %1").arg(formatQueueDuration(std::chrono::milliseconds(ms)));
    }
    // The input size is the divisor of the percentage, so it must be above zero.
    if (job.inputSizeBytes > 0 && job.outputSizeBytes && *job.outputSizeBytes > 0) {
        const double change = static_cast<double>(*job.outputSizeBytes - job.inputSizeBytes) * 100.0 /
                              static_cast<double>(job.inputSizeBytes);
        const auto percent = static_cast<qint64>(std::round(change));
        // The minus sign comes with the number and the plus is added from 1 up: 1000 to 500 bytes
        // gives "-50%", 1000 to 1200 gives "+20%", and a growth of 0.4% rounds to a plain "0%".
        parts << QStringLiteral("%1 \u2192 %2 (%3%4%)")
                     .arg(formatByteSize(job.inputSizeBytes), formatByteSize(*job.outputSizeBytes),
                          percent >= 1 ? QStringLiteral("+") : QString())
                     .arg(percent);
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

bool isFinishedTranscodeStatus(TranscodeStatus status) {
    return status == TranscodeStatus::completed || status == TranscodeStatus::failed ||
           status == TranscodeStatus::cancelled;
}

// Taking microseconds lets callers pass seconds or milliseconds, which convert without loss.
QString formatQueueDuration(std::chrono::microseconds duration) {
    const qint64 us = duration.count();
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL;
    if (hours == 0) {
        if (minutes == 0) return QStringLiteral("%1s").arg(us / 1'000'000LL);
        return QStringLiteral("%1m").arg(minutes);
    }
    // The minutes counted above are the total, so the full hours are taken off: 3725 s is 1 hour
    // and 62 minutes in all, shown as "1h 2m".
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes - hours * 60);
}

TranscodeJobStatusView transcodeJobStatusView(const TranscodeJob& job) {
    switch (job.status) {
    case TranscodeStatus::running: {
        QString label = QString::number(job.progress * 100.0, 'f', 1) + QStringLiteral("%");
        if (job.speed) label += QStringLiteral(" (%1x)").arg(QString::number(*job.speed, 'f', 1));
        QStringList detail;
        if (const auto left = queueTimeLeft(job)) detail << *left;
        if (job.projectedOutputBytes)
            detail << QStringLiteral("heading for about %1").arg(formatByteSize(*job.projectedOutputBytes));
        // With neither figure known the detail is none, not an empty text.
        return {label, TranscodeChipTone::accent,
                detail.isEmpty() ? std::nullopt : std::optional<QString>(detail.join(QStringLiteral(" · ")))};
    }
    case TranscodeStatus::completed:
        // A note on the job replaces the word "Done".
        return {job.note.value_or(QStringLiteral("Done")), TranscodeChipTone::success, queueFinishedSummary(job)};
    case TranscodeStatus::failed:
        return {QStringLiteral("Failed"), TranscodeChipTone::failure, std::nullopt};
    case TranscodeStatus::cancelled:
        return {QStringLiteral("Cancelled"), TranscodeChipTone::muted, std::nullopt};
    case TranscodeStatus::queued:
    case TranscodeStatus::pending:
    case TranscodeStatus::analyzing:
    case TranscodeStatus::paused:
        // The waiting statuses share the chip below. A paused job reads "Queued" here, unlike in
        // transcodeJobStateLabel, which says "Paused".
        break;
    }
    std::optional<QString> estimate;
    if (job.estimatedEncodeTime) estimate = QStringLiteral("~") + formatQueueDuration(*job.estimatedEncodeTime);
    return {QStringLiteral("Queued"), TranscodeChipTone::secondary, estimate};
}

std::optional<EncoderLoadVerdict> transcodeJobLoadVerdict(const TranscodeJob& job,
                                                          const std::optional<TranscodeProfile>& profile) {
    if (job.status != TranscodeStatus::running || !profile) return std::nullopt;
    EncoderLoadFacts facts;
    facts.encoderLoadPercent = job.encoderLoadPercent;
    facts.decoderLoadPercent = job.decoderLoadPercent;
    // What the job itself records about encoding on the GPU wins; the profile's flag counts only
    // while that is unset.
    facts.profileUsesGpu = job.encodesOnGpu.value_or(profile->useGpuAcceleration);
    facts.durationSeconds = job.probedDurationSec;
    facts.inputSizeBytes = job.inputSizeBytes;
    facts.inputOnNetworkShare = job.inputOnNetworkShare;
    facts.speed = job.speed;
    return encoderLoadVerdict(facts);
}

std::optional<TranscodeProfile> transcodeJobProfile(const TranscodeJob& job,
                                                    std::span<const TranscodeProfileRow> customRows) {
    // Built-in profiles are searched first, so a custom row with the same id can't take the place
    // of one.
    for (const TranscodeProfile& builtIn : builtInTranscodeProfiles())
        if (builtIn.id == job.profileId) return builtIn;
    for (const TranscodeProfileRow& row : customRows)
        if (row.id == job.profileId) return profileFromRow(row);
    return std::nullopt;
}

QString transcodeJobShownName(const TranscodeJob& job) {
    if (!job.displayName.isEmpty()) return job.displayName;
    // Cuts at the last slash, then at the last backslash, so "C:\media\a.mkv" gives "a.mkv". When
    // a separator is absent, lastIndexOf returns -1, the cut starts at 0 and the text stays whole.
    const QString afterSlash = job.inputPath.mid(job.inputPath.lastIndexOf(QLatin1Char('/')) + 1);
    return afterSlash.mid(afterSlash.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString transcodeQueueCountLine(std::span<const TranscodeJob> jobs) {
    int toDo = 0;
    int finished = 0;
    int failed = 0;
    for (const TranscodeJob& job : jobs) {
        if (!isFinishedTranscodeStatus(job.status)) ++toDo;
        else ++finished;
        // A failed job counts as finished too: three completed and two failed jobs read "5
        // finished" and "2 failed".
        if (job.status == TranscodeStatus::failed) ++failed;
    }
    QString line = QStringLiteral("%1 to do").arg(toDo);
    if (finished > 0) line += QStringLiteral("  ·  %1 finished").arg(finished);
    if (failed > 0) line += QStringLiteral("  ·  %1 failed").arg(failed);
    return line;
}

bool finishedSectionOpenByDefault(std::span<const TranscodeJob> jobs) {
    for (const TranscodeJob& job : jobs) {
        if (job.status == TranscodeStatus::failed) return true;
        if (isFinishedTranscodeStatus(job.status) && job.partialOutputPath) return true;
    }
    return false;
}

QSet<int> selectableJobNumbers(std::span<const TranscodeJob> jobs) {
    QSet<int> numbers;
    for (const TranscodeJob& job : jobs)
        if (job.status != TranscodeStatus::running) numbers.insert(job.jobNumber);
    return numbers;
}

std::optional<bool> transcodeSelectAllState(const QSet<int>& selected, const QSet<int>& selectable) {
    // Must come before the next test, which would answer true for two empty sets.
    if (selected.isEmpty()) return false;
    // Numbers selected but no longer selectable do no harm: {1, 2, 9} against {1, 2} is true,
    // while {1} against {1, 2} falls through to the partial state.
    if (selectable.isEmpty() || selected.contains(selectable)) return true;
    return std::nullopt;
}

QString waitingBannerTitle(int queued) {
    if (queued == 1) return QStringLiteral("1 job is waiting to run");
    return QStringLiteral("%1 jobs are waiting to run").arg(queued);
}

QString partialFilesQuestion(int files, qint64 totalBytes) {
    // The first arg call fills %1 and the second fills %2 and %3, so two files read "2 jobs have a
    // partial output file on disk".
    return QStringLiteral("%1 %2 a partial output file on disk (%3 total). Delete the files too, or leave them where "
                          "they are?")
        .arg(files)
        .arg(files == 1 ? QStringLiteral("job has") : QStringLiteral("jobs have"), formatByteSize(totalBytes));
}

PartialOutputStripView partialOutputStripView(const TranscodeJob& job, bool inTrash) {
    // An unknown size is shown as zero bytes.
    const qint64 bytes = job.partialOutputBytes.value_or(0);
    const auto fileName = [](const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); };
    // The trash wording names the job's output file, the other wording its partial file.
    if (inTrash)
        return {QStringLiteral("The unfinished file went to the trash: %1 · %2")
                    .arg(fileName(job.outputPath), formatByteSize(bytes)),
                QStringLiteral("Delete now"), QStringLiteral("Leave it"),
                QStringLiteral("Stop asking. The file stays in the trash until the trash clears it out, and Track "
                               "Record can put it back.")};
    // Both values go in through one arg call, so a "%2" inside a file name is left as it is. A job
    // without a partial path gets an empty name here.
    return {QStringLiteral("Partial output: %1 · %2").arg(fileName(job.partialOutputPath.value_or(QString())),
                                                          formatByteSize(bytes)),
            QStringLiteral("Delete"), QStringLiteral("Keep"), QStringLiteral("Stop asking. The file stays where it is.")};
}

}  // namespace vlx
