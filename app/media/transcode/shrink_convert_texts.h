#pragma once

#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/transcode/transcode_analysis_summary.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/transcode/transcode_profile.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <optional>
#include <span>
#include <vector>

namespace vlx {

// What the Shrink & Convert screen and its queue dialog say. Pure: the screens
// only place these texts.

// One codec the library can be normalised to.
struct TargetCodecInfo {
    QString key;
    QString label;
    QString tagline;
    QString description;
};

// HEVC, AV1, H.264: the order of the target picker.
std::span<const TargetCodecInfo> targetCodecTable();
// By lower-cased codec ("avc" and "h265" included); none for another codec.
std::optional<TargetCodecInfo> targetCodecInfo(const std::optional<QString>& codec);

enum class GpuBannerTone { success, warning };
struct GpuBanner {
    QString title;
    QString text;
    GpuBannerTone tone = GpuBannerTone::success;
};
// Without an adapter name or a working encoder the listed vendor does not
// count: the banner then says no graphics card was found.
GpuBanner gpuBannerFor(const GpuCapabilityReport& report);
// The report's adapter name, or its vendor's name in capitals.
QString gpuDisplayName(const GpuCapabilityReport& report);

// The sentence that follows a codec's description in the picker; empty
// without a report.
QString gpuSupportSentence(const std::optional<GpuCapabilityReport>& report, const QString& codec);
// The picker item's label suffix for a codec (empty without a report).
QString targetPickerSuffix(const std::optional<GpuCapabilityReport>& report, const QString& codec);
// The line under the picker.
QString targetDescription(const std::optional<QString>& targetCodec, const std::optional<GpuCapabilityReport>& report);
// The warning that queued jobs for the target will fail here; none when they can run.
std::optional<QString> targetCodecWarning(const std::optional<QString>& targetCodec,
                                          const std::optional<GpuCapabilityReport>& report);

// "1080p stays 1080p", "4K stays 4K", "SD stays SD".
QString tierBadge(const QString& tier);
// "3 files (mostly H.264) → HEVC: save ~1.20 GB".
QString tierLine(const ResolutionTierSummary& tier);
// The note over the list on files already in the chosen codec; none when no
// candidate is.
std::optional<QString> alreadyInTargetNote(const std::vector<TranscodeEstimate>& candidates,
                                           const std::optional<QString>& targetCodec);
// The warning on files that AV1 would shrink further; none when there are none.
std::optional<QString> hardwareNoteLine(const std::vector<TranscodeEstimate>& candidates);
// "Checking again… 3 files so far. The list updates when it finishes."
QString checkingAgainLine(int scanned);
// "Potential savings": "1.20 GB (35.0%)".
QString potentialSavingsText(const TranscodeAnalysisSummary& summary);
// The videos of the analysis worth converting: the library views mark them
// "could be smaller".
QSet<QString> worthConvertingPaths(const std::vector<TranscodeEstimate>& candidates);
// Whether "Measure savings" has a file to measure.
bool anyCandidateToMeasure(const std::vector<TranscodeEstimate>& candidates);

// The queue dialog's codec words for a profile: "Remux (no re-encode)" for a
// copy, else the codec's label.
QString profileCodecLabel(const TranscodeProfile& profile);
QString codecBlurb(const std::optional<QString>& codec);
// "2 profiles hidden — this computer has no encoder for their codec."
QString hiddenProfilesLine(int hidden);

// The notice after the one-file "Shrink & Convert" dialog queued its choice
// (no refusal) or was refused.
enum class QueueNoticeTone { success, warning, error };
struct QueueOutcomeNotice {
    QString title;
    QString text;
    QueueNoticeTone tone = QueueNoticeTone::success;
    std::optional<QString> errorDetail;  // the store's own error, for the details row
};
QueueOutcomeNotice quickQueueNotice(const QString& fileName, const QString& profileName,
                                    const std::optional<EnqueueError>& refusal);

// "~45m", "~30s", "~2h 5m".
QString formatEncodeTime(std::chrono::seconds duration);

}  // namespace vlx
