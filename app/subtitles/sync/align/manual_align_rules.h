#pragma once

#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// How one write of the manual alignment ended: the apply's outcome, or
// `failed` when the apply ended in an error.
enum class SubtitleManualAlignApplyOutcome { applied, belowThreshold, unsupportedFormat, nothingToShift, failed };

SubtitleManualAlignApplyOutcome manualAlignOutcomeOf(SubtitleOffsetOutcome outcome);

// The manual controls work within ±30 s in steps of 0.05 s.
inline constexpr double kManualAlignOffsetLimit = 30.0;
inline constexpr double kManualAlignOffsetStep = 0.05;
// Offsets closer to 0 than this preview the subtitle file itself.
inline constexpr double kManualAlignNoPreviewOffset = 0.001;

// A slider value taken to the nearest 0.05 s (halves away from zero).
double snappedAlignmentOffset(double value);
// Whether the offset is large enough to be written (0.5 s either way).
bool isAboveApplyThreshold(double offset);
// "+1.25 s", "-0.40 s", "+0.00 s".
QString alignmentOffsetText(double offset);
// "m:ss.ss" (75.5 s → "1:15.50"); a negative or not finite time is "0:00.00".
QString cueClockText(double seconds);

// What a whole-file or window write of the manual alignment asks the apply
// step for: the typed offset at confidence 1, no counts, labelled "manual",
// or "segment" with only the cues starting in [from, to) moving.
SubtitleOffsetRequest manualAlignRequest(const QString& videoPath, const QString& subtitlePath, double offset);
SubtitleOffsetRequest segmentAlignRequest(const QString& videoPath, const QString& subtitlePath, double offset,
                                          double from, double to);
// "[Manual align] offset=1.5 s" and "[Segment align] offset=-1.2 s range=60.0–120.0s".
QString manualAlignLogLine(double offset);
QString segmentAlignLogLine(double offset, double from, double to);

// Seeking from `position` (seconds) by `delta` seconds: within 0 and the
// duration when it is known (above 0), else within 0 and position + 5.
double seekTargetBy(double position, double delta, double durationSeconds);
// The next or previous cue start, shifted by the offset (starts below 0
// left out), more than 0.05 s after or before the position; none when there
// is no such cue.
std::optional<double> nextCueTarget(const std::vector<double>& cueStarts, double offset, double position);
std::optional<double> previousCueTarget(const std::vector<double>& cueStarts, double offset, double position);
// The first cue in file order that holds position − offset (end exclusive).
std::optional<std::size_t> cueIndexAt(const std::vector<SubtitleCue>& cues, double offset, double position);

// The subtitle the player previews at an offset that is not written yet:
// the text moved by `seconds` (no threshold) and the extension its copy
// takes. ASS/SSA and WebVTT keep their format; any other text is read as SRT.
struct AlignPreviewText {
    QString text;
    QString extension;  // lower case, without the point
};
AlignPreviewText alignPreviewText(const QString& text, const QString& extension, double seconds);

// The severity and words of a notice the alignment shows.
enum class AlignNoticeLevel { info, success, warning, error };
struct AlignNotice {
    AlignNoticeLevel level = AlignNoticeLevel::info;
    QString title;
    QString text;
};
// After a whole-file apply; `error` is the failure's text (failed only).
AlignNotice wholeFileApplyNotice(SubtitleManualAlignApplyOutcome outcome, const std::optional<QString>& error);
// After a segment correction of [from, to).
AlignNotice segmentCorrectionNotice(SubtitleManualAlignApplyOutcome outcome, double from, double to);
// The question before a segment correction of [from, to) by `offset`.
QString segmentCorrectionQuestion(double from, double to, double offset);

// The audio analysis panel's suggestion: "Suggested offset: -1.23 s · 88%
// confident · 41 of 180 pairs" (pairs of the smaller of onsets and cues).
QString analysisSuggestionLine(const AudioSyncResult& result);
// "Analyzing audio…", or with progress "Analyzing audio… 42%".
QString analysisProgressText(const std::optional<double>& progress);

}  // namespace vlx
