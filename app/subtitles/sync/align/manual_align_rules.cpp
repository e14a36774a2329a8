/*
 * Turns offsets, playhead positions and apply outcomes into the requests, seek targets, preview
 * text and wording that manual alignment uses. The functions keep no state, so each result depends
 * on the arguments alone. Times are seconds, and a positive offset moves cues later. Cue jumps add
 * the offset to the cue starts, while the lookup of the current cue subtracts it from the
 * position; the two must agree on that sign. Whole-file and window writes build on one request and
 * share the notices for files that can't be shifted.
 */
#include "app/subtitles/sync/align/manual_align_rules.h"

#include "app/subtitles/files/subtitle_shift.h"
#include "app/subtitles/sync/audio_sync_result.h"

#include <algorithm>
#include <cmath>

namespace vlx {

using namespace Qt::StringLiterals;

// Has no case that gives `failed`: an apply that ended in an error carries no outcome, and the
// controller reports that one itself. The switch has no default, so a compiler that checks enum
// switches can point out a newly added outcome.
SubtitleManualAlignApplyOutcome manualAlignOutcomeOf(SubtitleOffsetOutcome outcome) {
    switch (outcome) {
        case SubtitleOffsetOutcome::applied:
            return SubtitleManualAlignApplyOutcome::applied;
        case SubtitleOffsetOutcome::belowThreshold:
            return SubtitleManualAlignApplyOutcome::belowThreshold;
        case SubtitleOffsetOutcome::unsupportedFormat:
            return SubtitleManualAlignApplyOutcome::unsupportedFormat;
        case SubtitleOffsetOutcome::nothingToShift:
            break;
    }
    return SubtitleManualAlignApplyOutcome::nothingToShift;
}

// Counts in twentieths of a second: 1.23 becomes 24.6, rounds to 25 and gives 1.25. Dividing by 20
// lands on the double closest to the decimal, where multiplying by 0.05 can leave a stray last
// digit. The 20 has to follow kManualAlignOffsetStep, and the ±30 s limit is not applied here.
double snappedAlignmentOffset(double value) { return std::round(value * 20) / 20; }

// An offset exactly at the threshold counts as large enough, in either direction.
bool isAboveApplyThreshold(double offset) { return std::abs(offset) >= kMinSyncOffsetSeconds; }

QString alignmentOffsetText(double offset) {
    // -0.001 rounds to "-0.00"; a value that shows as zero reads as "+0.00".
    const double shown = std::round(offset * 100) / 100;
    // Negative zero passes the >= 0 test and gets the plus, so the number itself is swapped for a
    // plain 0.0. Other negative values bring their own minus from QString::number.
    return (shown >= 0 ? u"+"_s : QString()) + QString::number(shown == 0 ? 0.0 : shown, 'f', 2) + u" s"_s;
}

QString cueClockText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Rounded to hundredths first, so 59.999 reads "1:00.00", not "0:60.00".
    const qint64 hundredths = std::llround(seconds * 100);
    // Minutes are not folded into hours: 3725.5 s is 372550 hundredths, which gives 62 minutes and
    // a rest of 5.5, shown as "62:05.50".
    const qint64 minutes = hundredths / 6000;
    const double rest = static_cast<double>(hundredths % 6000) / 100.0;
    // The width of 5 covers two digits, the point and two decimals, so seconds under 10 get a
    // leading zero.
    return u"%1:%2"_s.arg(minutes).arg(rest, 5, 'f', 2, QChar(u'0'));
}

// Sets no window; segmentAlignRequest starts from this request and adds one.
SubtitleOffsetRequest manualAlignRequest(const QString& videoPath, const QString& subtitlePath, double offset) {
    SubtitleOffsetRequest request;
    request.videoPath = videoPath;
    request.subtitlePath = subtitlePath;
    request.offsetSeconds = offset;
    request.confidence = 1.0;
    request.source = SubtitleOffsetSource::manual;
    return request;
}

// Overrides only the source and the window, so the paths, offset and confidence stay the same as
// for a whole-file write.
SubtitleOffsetRequest segmentAlignRequest(const QString& videoPath, const QString& subtitlePath, double offset,
                                          double from, double to) {
    SubtitleOffsetRequest request = manualAlignRequest(videoPath, subtitlePath, offset);
    request.source = SubtitleOffsetSource::segment;
    request.windowStart = from;
    request.windowEnd = to;
    return request;
}

QString manualAlignLogLine(double offset) { return u"[Manual align] offset=%1 s"_s.arg(shortestDecimal(offset)); }

// The range is rounded to one decimal for the log, so a window from 60.04 reads 60.0 although the
// request carries the exact value.
QString segmentAlignLogLine(double offset, double from, double to) {
    return u"[Segment align] offset=%1 s range=%2–%3s"_s.arg(shortestDecimal(offset), QString::number(from, 'f', 1),
                                                             QString::number(to, 'f', 1));
}

double seekTargetBy(double position, double delta, double durationSeconds) {
    // With an unknown duration, a jump of +10 from 20 stops at 25.
    const double upper = durationSeconds > 0 ? durationSeconds : position + 5;
    // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined
    // when its bounds are reversed.
    return std::clamp(position + delta, 0.0, std::max(0.0, upper));
}

namespace {

// Cue starts on the playback clock. They are sorted because the cues may not be in time order in
// the file, and both callers take their first match as the nearest cue. With an offset of -2,
// starts 5 and 1 give just 3, since -1 can't be sought to.
std::vector<double> shiftedCueStarts(const std::vector<double>& cueStarts, double offset) {
    std::vector<double> shifted;
    for (const double start : cueStarts) {
        if (start + offset >= 0) shifted.push_back(start + offset);
    }
    std::sort(shifted.begin(), shifted.end());
    return shifted;
}

// Keeps a second press from landing on the cue the playhead already sits on.
constexpr double kCueSeekMargin = 0.05;

}  // namespace

// At position 10, a start at 10.03 is passed over as the current cue and one at 10.2 is taken.
std::optional<double> nextCueTarget(const std::vector<double>& cueStarts, double offset, double position) {
    for (const double start : shiftedCueStarts(cueStarts, offset)) {
        if (start > position + kCueSeekMargin) return start;
    }
    return std::nullopt;
}

// Walks from the latest start down. With a cue starting at 10, position 10.2 goes back to that
// start, while 10.04 is within the margin and goes to the cue before it.
std::optional<double> previousCueTarget(const std::vector<double>& cueStarts, double offset, double position) {
    const std::vector<double> shifted = shiftedCueStarts(cueStarts, offset);
    for (auto it = shifted.rbegin(); it != shifted.rend(); ++it) {
        if (*it < position - kCueSeekMargin) return *it;
    }
    return std::nullopt;
}

// Moves the position into file time instead of shifting every cue: at offset 2, position 12 looks
// for a cue holding 10. The index is valid for `cues` as passed. Overlapping cues give the earlier
// entry, and a cue whose end is not after its start can't match.
std::optional<std::size_t> cueIndexAt(const std::vector<SubtitleCue>& cues, double offset, double position) {
    const double t = position - offset;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (cues[i].start <= t && t < cues[i].end) return i;
    }
    return std::nullopt;
}

// The returned extension names the format the text was shifted as, so the preview copy has to use
// it instead of the source's own. "SSA" comes back as "ssa", and an extension not listed here
// comes back as "srt".
AlignPreviewText alignPreviewText(const QString& text, const QString& extension, double seconds) {
    const QString lower = extension.toLower();
    if (lower == u"ass"_s || lower == u"ssa"_s) return {shiftAssText(text, std::nullopt, seconds).text, lower};
    if (lower == u"vtt"_s) return {shiftVttText(text, std::nullopt, seconds).text, lower};
    return {shiftSrtText(text, std::nullopt, seconds).text, u"srt"_s};
}

namespace {

// Treats every outcome other than unsupportedFormat as nothing to shift, so callers must have
// dealt with the remaining ones first.
AlignNotice unshiftableNotice(SubtitleManualAlignApplyOutcome outcome) {
    if (outcome == SubtitleManualAlignApplyOutcome::unsupportedFormat) {
        return {AlignNoticeLevel::warning, u"This subtitle format can't be time-shifted"_s,
                u"The file was left untouched. Convert it to .srt, .ass, or .vtt to apply an offset."_s};
    }
    return {AlignNoticeLevel::warning, u"Nothing to shift"_s,
            u"No timed lines were found in this subtitle, so the file was left untouched and no sync was used."_s};
}

}  // namespace

AlignNotice wholeFileApplyNotice(SubtitleManualAlignApplyOutcome outcome, const std::optional<QString>& error) {
    switch (outcome) {
        case SubtitleManualAlignApplyOutcome::belowThreshold:
            // The 0.5 s in this text, and in the segment notice below, is typed out and not read
            // from kMinSyncOffsetSeconds, so the words must change along with the constant.
            return {AlignNoticeLevel::info, u"Below the 0.5 s threshold"_s,
                    u"Move the slider further from zero to apply a perceptible offset. Use the player to scrub to a "
                    "known dialogue cue and judge the drift."_s};
        case SubtitleManualAlignApplyOutcome::applied:
            return {AlignNoticeLevel::success, u"Offset applied"_s,
                    u"The .srt was rewritten. Original is saved as a .bak; find it in the Track Record under "
                    "Subtitle Manager."_s};
        case SubtitleManualAlignApplyOutcome::failed:
            // A missing error and an empty one both fall back to the fixed words, so the notice is
            // not left without text.
            return {AlignNoticeLevel::error, u"Apply failed"_s,
                    error && !error->isEmpty() ? *error : u"Unknown error"_s};
        case SubtitleManualAlignApplyOutcome::unsupportedFormat:
        case SubtitleManualAlignApplyOutcome::nothingToShift:
            break;
    }
    return unshiftableNotice(outcome);
}

// Takes no error text, so a failure shows one fixed sentence; the details have to reach the user
// or the log another way.
AlignNotice segmentCorrectionNotice(SubtitleManualAlignApplyOutcome outcome, double from, double to) {
    switch (outcome) {
        case SubtitleManualAlignApplyOutcome::belowThreshold:
            return {AlignNoticeLevel::info, u"Segment offset under 0.5 s"_s,
                    u"This band's drift is too small to apply — it's already within the perceptible-sync "
                    "threshold."_s};
        case SubtitleManualAlignApplyOutcome::applied:
            // Starts no analysis itself: the second sentence relies on the caller doing so.
            return {AlignNoticeLevel::success, u"Segment corrected"_s,
                    u"Shifted the cues in %1–%2. Re-analyzing to refresh the bands."_s.arg(cueClockText(from),
                                                                                           cueClockText(to))};
        case SubtitleManualAlignApplyOutcome::failed:
            return {AlignNoticeLevel::error, u"Segment correction failed"_s, u"Could not rewrite the subtitle file."_s};
        case SubtitleManualAlignApplyOutcome::unsupportedFormat:
        case SubtitleManualAlignApplyOutcome::nothingToShift:
            break;
    }
    return unshiftableNotice(outcome);
}

// The offset is shown with its sign, so 60, 120 and -1.2 read "between 1:00.00 and 2:00.00 by
// -1.20 s".
QString segmentCorrectionQuestion(double from, double to, double offset) {
    return u"Shift the cues between %1 and %2 by %3. Cues outside this window stay exactly where they are. The "
           "original is saved as a .bak."_s.arg(cueClockText(from), cueClockText(to), alignmentOffsetText(offset));
}

QString analysisSuggestionLine(const AudioSyncResult& result) {
    const QString offset = alignmentOffsetText(result.suggestedOffset);
    // In "%2%" the second percent sign is literal: a confidence of 0.876 shows as "88%".
    return u"Suggested offset: %1 · %2% confident · %3 of %4 pairs"_s.arg(offset)
        .arg(std::llround(result.confidence * 100))
        .arg(result.matchedPairs)
        .arg(std::min(result.totalSpeechOnsets, result.totalCues));
}

QString analysisProgressText(const std::optional<double>& progress) {
    if (!progress) return u"Analyzing audio…"_s;
    // Clamped before rounding, so progress of 1.02 still reads 100%.
    return u"Analyzing audio… %1%"_s.arg(std::llround(std::clamp(*progress, 0.0, 1.0) * 100));
}

}  // namespace vlx
