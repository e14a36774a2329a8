/*
 * Turns a subtitle file and a video into a sync verdict: a suggested shift, a confidence, a
 * sentence for the user and a debug log. syncSubtitleToAudio runs the stages in order: check tools
 * and files, read cue starts, load or measure speech onsets, search for the offset, fill the
 * result. A stage with nothing to work on ends the run through failedSyncResult, which carries the
 * log gathered so far. The wording lives in syncVerdictNote and undecidedSyncNote, which depend
 * only on their arguments. Positive offsets move the subtitles later, negative ones earlier.
 */
#include "app/subtitles/sync/subtitle_audio_sync.h"

#include "app/core/file_name_split.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "app/subtitles/sync/sync_log_text.h"
#include "app/subtitles/video_duration_probe.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

constexpr std::chrono::seconds kOnsetPassLimit{180};
constexpr std::chrono::seconds kProbeLimit{20};
// Shorter overhangs are ignored; from 3 s on one can back up a negative offset, or be the verdict
// itself when the audio gives none.
constexpr double kOverhangEvidence = 3.0;
constexpr double kOverhangAgreement = 2.0;
constexpr int kListedTimes = 25;

// Shortens a long list for the log: 30 times print as the first 25 followed by …(30), the full
// count and not the remainder.
QString listedTimes(const std::vector<double>& times) {
    QStringList parts;
    const std::size_t shown = std::min<std::size_t>(times.size(), kListedTimes);
    for (std::size_t i = 0; i < shown; ++i) parts << syncFixed(times[i], 1);
    QString text = parts.join(QStringLiteral(", "));
    if (times.size() > static_cast<std::size_t>(kListedTimes)) text += QStringLiteral(" …(%1)").arg(times.size());
    return text;
}

// Only a negative offset can agree, since subtitles that run past the video have to move earlier.
// An overhang of 12.0 s agrees with an offset of -11.0 s (1.0 s apart) but not with -9.5 s (2.5 s
// apart).
bool overhangAgreesWithOffset(double overhang, double offset) {
    return overhang >= kOverhangEvidence && offset < 0 && std::abs(overhang - std::abs(offset)) <= kOverhangAgreement;
}

std::vector<double> measuredOnsets(const QString& videoPath, const QString& ffmpeg, QString& log,
                                   const SyncProgress& onProgress) {
    if (onProgress) return detectSpeechOnsets(videoPath, ffmpeg, kOnsetPassLimit, log, onProgress);
    // result() blocks until the worker is done, so both paths return finished onsets. The worker
    // writes to a log of its own, which has to be appended here or its lines would be lost.
    MeasuredOnsets measured = detectSpeechOnsetsInWorker(videoPath, ffmpeg, kOnsetPassLimit).result();
    log += measured.log;
    return std::move(measured.onsets);
}

}  // namespace

// Fills only the paths, note and log; the other fields keep their defaults. Callers return it as a
// normal value, so a failure shows in its note and not on the error side of Result.
AudioSyncResult failedSyncResult(const QString& log, const QString& failure, const QString& subtitlePath,
                                 const QString& videoPath) {
    AudioSyncResult result;
    result.videoPath = videoPath;
    result.subtitlePath = subtitlePath;
    result.note = failure;
    result.debugLog = log;
    return result;
}

// Missing onsets are reported before missing cues. After that the cue count picks the text: 10
// cues or more blame dense dialogue, 9 are called too few to judge.
QString undecidedSyncNote(std::size_t onsetCount, std::size_t cueCount) {
    if (onsetCount == 0) {
        return QStringLiteral(
            "No speech was detected in this file's audio, so there is nothing to line the subtitles "
            "up against.");
    }
    if (cueCount == 0) return QStringLiteral("The subtitle file has no cues to check.");
    if (cueCount >= 10) {
        return QStringLiteral(
            "Couldn't tell whether this is in sync. The dialogue is close enough together that a "
            "shift and no shift explain it equally well — check it by eye with manual alignment.");
    }
    return QStringLiteral("There are only %1 subtitle lines here — too few to tell a real shift from coincidence.")
        .arg(cueCount);
}

// Picks the first verdict that applies: timing correction, shift, in sync, overhang, guess,
// undecided. The correction has to come first because searchSubtitleOffset sets the offset to 0
// along with it, so the later tests would report the file as in sync.
QString syncVerdictNote(const SyncSearchOutcome& outcome, std::size_t onsetCount, std::size_t cueCount,
                        double overhang) {
    const double offset = outcome.offset;
    const auto pairs = static_cast<int>(std::min(onsetCount, cueCount));
    if (const auto& correction = outcome.timingCorrection) {
        const auto signedOffset = [](double value) -> QString {
            return (value >= 0 ? QStringLiteral("+") : QString()) + syncFixed(value, 2);
        };
        // A speed factor other than exactly 1.0 selects the frame-rate text, which shows just the
        // first piece's offset; otherwise the first and last pieces are shown as two parts. Both
        // texts read pieces.front(), so a correction needs at least one piece.
        if (correction->speedFactor != 1.0) {
            return QStringLiteral("Timed for another frame rate: speed \u00d7%1, then %2 s (%3 of %4 cues aligned)")
                .arg(QString::number(correction->speedFactor, 'f', 5),
                     signedOffset(correction->pieces.front().offsetSec))
                .arg(correction->alignedCues)
                .arg(cueCount);
        }
        return QStringLiteral("Two parts: %1 s, then %2 s from %3 s on (%4 of %5 cues aligned)")
            .arg(signedOffset(correction->pieces.front().offsetSec), signedOffset(correction->pieces.back().offsetSec),
                 syncFixed(correction->pieces.back().fromCue, 1))
            .arg(correction->alignedCues)
            .arg(cueCount);
    }
    // A confident shift under kMinSyncOffsetSeconds falls through to the in-sync text.
    if (outcome.confidence > 0 && offset != 0 && std::abs(offset) >= kMinSyncOffsetSeconds) {
        // The whole-file search counts matched onsets, and several onsets can match one cue, so
        // the count is capped: with 400 onsets and 300 cues, 320 matches are shown as 300 of 300.
        QString note = QStringLiteral("Offset %1%2 s (%3 of %4 aligned)")
                           .arg(offset >= 0 ? QStringLiteral("+") : QString(), syncFixed(offset, 2))
                           .arg(std::min(outcome.matchedPairs, pairs))
                           .arg(pairs);
        if (overhangAgreesWithOffset(overhang, offset)) {
            note += QStringLiteral(" — the subtitles also run %1 s past the end of the video, which agrees")
                        .arg(syncFixed(overhang, 1));
        }
        return note;
    }
    if (outcome.confidence > 0) {
        return QStringLiteral("In sync (%1 of %2 cues start on speech)")
            .arg(std::min(outcome.matchedPairs, static_cast<int>(cueCount)))
            .arg(cueCount);
    }
    // From here on there is no confident result. The overhang outranks the guess, as it rests on
    // the two lengths and not on thin audio evidence.
    if (overhang >= kOverhangEvidence) {
        return QStringLiteral(
                   "The subtitles run %1 s past the end of the video, so they are probably about that much "
                   "late. The audio check could not confirm it — shift by -%1 s and see.")
            .arg(syncFixed(overhang, 1));
    }
    if (outcome.guessOffset) {
        return QStringLiteral(
                   "The evidence here is thin, so this is a guess rather than a verdict: shifting by %1%2 s "
                   "starts %3 cues on speech against %4 where they are now. Open manual alignment to try "
                   "it — it starts there.")
            .arg(*outcome.guessOffset >= 0 ? QStringLiteral("+") : QString(), syncFixed(*outcome.guessOffset, 1))
            .arg(outcome.guessAligned)
            .arg(outcome.guessAlignedAtZero);
    }
    return undecidedSyncNote(onsetCount, cueCount);
}

Result<AudioSyncResult> syncSubtitleToAudio(const QString& subtitlePath, const QString& videoPath,
                                            const SyncProgress& onProgress, const FfmpegLocator& tools) {
    QString log;
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Video : %1").arg(videoPath));
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Sub   : %1").arg(subtitlePath));
    // Tested before the cache is looked at, so a run without FFmpeg fails even when the onsets are
    // already stored.
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    if (!ffmpeg) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] FFmpeg not found — aborting."));
        return failedSyncResult(log, QString::fromLatin1(kSyncNoFfmpeg), subtitlePath, videoPath);
    }
    if (!QFileInfo::exists(subtitlePath)) {
        return failedSyncResult(log, QString::fromLatin1(kSyncNoSubtitle), subtitlePath, videoPath);
    }
    const auto decoded = readSubtitleFile(subtitlePath);
    if (!decoded) return tl::make_unexpected(decoded.error());
    const QString extension = pathExtensionOf(subtitlePath).toLower();
    const std::vector<double> cues = cueStartTimes(decoded->text, extension);
    if (cues.empty()) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] No subtitle cue times found."));
        return failedSyncResult(log, QString::fromLatin1(kSyncNoCues), subtitlePath, videoPath);
    }
    appendSyncLogLine(log, QStringLiteral("[AudioSync] %1 subtitle cues extracted.").arg(cues.size()));

    // A subtitle that ends well after the video is late, whatever the audio says.
    const std::vector<SubtitleCue> parsed = readCuesForExtension(decoded->text, extension);
    const double lastEnd = parsed.empty() ? 0.0 : parsed.back().end;
    const double runtime = probeDurationSeconds(tools, videoPath, kProbeLimit).value_or(0.0);
    // An unknown runtime arrives as 0 and must not pass for a very short video, so both times have
    // to be positive. A last cue ending at 5412.0 s in a video of 5400.0 s gives 12.0 s.
    const double overhang = lastEnd > 0 && runtime > 0 && lastEnd - runtime > 0 ? lastEnd - runtime : 0.0;
    if (overhang >= kOverhangEvidence) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] The subtitle ends %1s after the video does (last cue %2s, "
                                              "runtime %3s) — evidence of a late shift of about that size.")
                                   .arg(syncFixed(overhang, 1), syncFixed(lastEnd, 1), syncFixed(runtime, 1)));
    }

    std::vector<double> onsets;
    const auto cached = SubtitleSpeechCache::load(videoPath);
    // An empty cached list counts as no cache, and an empty measurement is not saved, so a video
    // without detected speech is measured again on the next run. On a cache hit onProgress is not
    // called at all.
    if (cached && !cached->empty()) {
        onsets = *cached;
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Reusing %1 cached speech onsets (no FFmpeg decode needed).")
                                   .arg(onsets.size()));
    } else {
        onsets = measuredOnsets(videoPath, *ffmpeg, log, onProgress);
        if (!onsets.empty()) SubtitleSpeechCache::save(videoPath, onsets);
    }
    if (onsets.empty()) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] No speech segments detected — check audio track."));
        return failedSyncResult(log, QString::fromLatin1(kSyncNoSpeech), subtitlePath, videoPath);
    }
    appendSyncLogLine(log, QStringLiteral("[AudioSync] %1 speech onsets detected.").arg(onsets.size()));

    // Comes after the save above, so the implied onset stays out of the cache. addColdOpenOnset
    // adds at most one value, so comparing sizes is enough to tell whether it did.
    const std::size_t measuredCount = onsets.size();
    onsets = addColdOpenOnset(onsets, cues);
    if (onsets.size() != measuredCount) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Cold-open: subtitles start at %1 s with no early onset — "
                                              "added an implied speech onset at 0.0.")
                                   .arg(syncFixed(*std::min_element(cues.begin(), cues.end()), 1)));
    }
    appendSyncLogLine(log, QStringLiteral("[AudioSync] First onsets: %1").arg(listedTimes(onsets)));
    appendSyncLogLine(log, QStringLiteral("[AudioSync] First cues  : %1").arg(listedTimes(cues)));

    const SyncSearchOutcome outcome = searchSubtitleOffset(onsets, cues);
    log += outcome.log;

    // The latest time is searched for in both lists, so neither has to be sorted. It ends the
    // segment that wholeFileDriftSegment may build.
    double fileEnd = 0;
    for (double t : onsets) fileEnd = std::max(fileEnd, t);
    for (double t : cues) fileEnd = std::max(fileEnd, t);

    AudioSyncResult result;
    result.videoPath = videoPath;
    result.subtitlePath = subtitlePath;
    result.suggestedOffset = outcome.offset;
    result.confidence = outcome.confidence;
    result.matchedPairs = outcome.matchedPairs;
    result.totalSpeechOnsets = static_cast<int>(onsets.size());
    result.totalCues = static_cast<int>(cues.size());
    result.note = syncVerdictNote(outcome, onsets.size(), cues.size(), overhang);
    result.debugLog = log;
    // The offset is 0 when a timing correction was found, so no whole-file segment is added in
    // that case.
    result.driftSegments = wholeFileDriftSegment(outcome.driftSegments, outcome.confidence, outcome.offset, fileEnd);
    result.speechOnsets = onsets;
    result.cueStarts = cues;
    // Votes exist only when the whole-file search was not confident; otherwise the window fields
    // keep their defaults.
    if (outcome.windowVotes) {
        result.windowOffsets = outcome.windowVotes->windowOffsets;
        result.windowVerdict = valueName(outcome.windowVotes->verdict);
    }
    // The first whole-file answer, before refinement, rescue or correction, so it can differ from
    // the suggested values above.
    result.globalOffset = outcome.candidate.offset;
    result.globalConfidence = outcome.candidate.confidence;
    result.globalMatchedPairs = outcome.candidate.matchedPairs;
    result.guessOffset = outcome.guessOffset;
    result.timingCorrection = outcome.timingCorrection;
    return result;
}

}  // namespace vlx
