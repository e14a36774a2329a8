#pragma once

#include "app/media/transcode/load/encoder_load_verdict.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/transcode_profile.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <optional>
#include <span>

namespace vlx {

// The words and decisions of the queue screen, from the jobs alone.

// completed, failed and cancelled.
bool isFinishedTranscodeStatus(TranscodeStatus status);

// "<s>s" under a minute, "<m>m" under an hour, else "<h>h <m>m"; whole units,
// cut toward zero.
QString formatQueueDuration(std::chrono::microseconds duration);

// The colour a status chip is drawn in.
enum class TranscodeChipTone { accent, success, failure, muted, secondary };

struct TranscodeJobStatusView {
    QString label;
    TranscodeChipTone tone = TranscodeChipTone::secondary;
    std::optional<QString> detail;  // beside the chip
};
// The chip and the detail text: progress, speed and time left of a running
// job, the finished summary ("took 2m · 1.0 MB → 500 KB (-50%)") of a
// completed one, the estimate of a waiting one.
TranscodeJobStatusView transcodeJobStatusView(const TranscodeJob& job);

// What limits a running job's speed, judged with its profile's GPU flag:
// none for a job that is not running or whose profile is gone.
std::optional<EncoderLoadVerdict> transcodeJobLoadVerdict(const TranscodeJob& job,
                                                          const std::optional<TranscodeProfile>& profile);
// The job's profile: a built-in by id, else one of the custom profiles.
std::optional<TranscodeProfile> transcodeJobProfile(const TranscodeJob& job,
                                                    std::span<const TranscodeProfileRow> customRows);

// The job's name: its display name, else the last part of its input path.
QString transcodeJobShownName(const TranscodeJob& job);

// "<n> to do", then "  ·  <n> finished" and "  ·  <n> failed" when there are any.
QString transcodeQueueCountLine(std::span<const TranscodeJob> jobs);
// Open when a job failed or a finished job left a partial output.
bool finishedSectionOpenByDefault(std::span<const TranscodeJob> jobs);

// Only jobs that are listed and not running can be selected.
QSet<int> selectableJobNumbers(std::span<const TranscodeJob> jobs);
// The "Select all" box: every selectable job selected (true), none (false),
// some (none).
std::optional<bool> transcodeSelectAllState(const QSet<int>& selected, const QSet<int>& selectable);

// "1 job is waiting to run" / "<n> jobs are waiting to run".
QString waitingBannerTitle(int queued);

// "<n> job has|jobs have a partial output file on disk (<total> total). ..."
QString partialFilesQuestion(int files, qint64 totalBytes);

// The strip under a job that left an unfinished file.
struct PartialOutputStripView {
    QString text;
    QString deleteLabel;
    QString keepLabel;
    QString keepTooltip;
};
PartialOutputStripView partialOutputStripView(const TranscodeJob& job, bool inTrash);

}  // namespace vlx
