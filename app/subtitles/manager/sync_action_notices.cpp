/*
 * Chooses the wording and severity of everything said about subtitle timing: verdicts on one
 * analysis, questions before a file is rewritten, and notices on what an action came to. The
 * functions take results and tallies that others have produced, and touch no file or state
 * themselves. Numbers pass through a few shared helpers, so that counts and offsets read alike
 * throughout. Two small functions also read and check the offset typed for a group:
 * typedGroupOffset parses it, and groupOffsetLargeEnough then decides whether it is big enough.
 */
#include "app/subtitles/manager/sync_action_notices.h"

#include "app/core/error_wording.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// The suffix is dropped for exactly 1, so 1 gives "1 fix", while 0 and 3 give "0 fixes" and "3
// fixes". It is simply appended, so it suits only words with a regular plural.
QString plural(int count, const QString& one, const QString& suffix) {
    return QStringLiteral("%1 %2%3").arg(count).arg(one, count == 1 ? QString() : suffix);
}

// Takes a fraction and rounds to a whole percent, without the sign: 0.456 becomes "46".
QString percentText(double confidence) {
    return QString::number(confidence * 100, 'f', 0);
}

}  // namespace

QString signedOffsetText(double seconds) {
    const QString text = QString::number(seconds, 'f', 1);
    return seconds >= 0 ? QStringLiteral("+") + text : text;
}

// The order of the tests matters. No confidence at all comes first, because the other figures then
// mean nothing; a timing correction comes next, because its note describes it better than a single
// offset; only then is the confidence weighed against the threshold. What is left has some
// confidence, but too little to call the file in sync or out of it.
SyncVerdictLine syncVerdictLine(const AudioSyncResult& result) {
    if (result.confidence <= 0) {
        QString text = result.note.value_or(QStringLiteral("No data"));
        // This matches the wording of the note itself, so a change to that phrase where notes are
        // written must be made here too, or the raw note is shown instead of the longer
        // explanation.
        if (result.note && result.note->contains(QStringLiteral("No speech segments"))) {
            text = QStringLiteral(
                "Could not detect speech in this video's audio — the file may be quiet, use a non-standard codec, or "
                "contain only music. Subtitle file is fine; algorithm just has no reference points to align "
                "against.");
        }
        return {SyncVerdictMark::noData, text, true};
    }
    // The confidence threshold is not applied to a correction; any value above zero will do. A
    // correction without a note has nothing to show here and falls through to the offset rules
    // below.
    if (result.timingCorrection && result.note) return {SyncVerdictMark::needsSync, *result.note, true};
    // A result with offset 1.3, confidence 0.82 and 14 pairs that passes both tests reads "Offset
    // +1.3 s (82% confident, 14 speech/cue pairs)".
    if (result.confidence >= kMinSyncConfidence && result.needsSync()) {
        return {SyncVerdictMark::needsSync,
                QStringLiteral("Offset %1 s (%2% confident, %3 speech/cue pairs)")
                    .arg(signedOffsetText(result.suggestedOffset), percentText(result.confidence))
                    .arg(result.matchedPairs),
                true};
    }
    // Confident results that reach this point have needsSync() false, so the offset is shown for
    // information only. This is the one verdict that does not offer the debug report.
    if (result.confidence >= kMinSyncConfidence) {
        return {SyncVerdictMark::inSync,
                QStringLiteral("In sync (offset %1 s)").arg(QString::number(result.suggestedOffset, 'f', 1)), false};
    }
    return {SyncVerdictMark::lowConfidence,
            QStringLiteral("Low-confidence result (%1%, %2/%3 speech onsets matched). Manual verification recommended "
                           "— open the video to confirm alignment.")
                .arg(percentText(result.confidence))
                .arg(result.matchedPairs)
                .arg(result.totalSpeechOnsets),
            true};
}

// The file is rewritten in place, but never without a way back: the question
// says so rather than suggest the original is lost.
QString applyOffsetQuestion(const QString& subtitleFileName, const AudioSyncResult& result) {
    const QString kept = QStringLiteral(
        "The subtitle file is rewritten. Its current version is kept as a .bak copy beside it, and Undo in Track "
        "Record puts it back.");
    if (result.timingCorrection) {
        // File name, note and closing text go in through one arg call, which replaces the places
        // in a single pass. With chained calls, a file name containing "%2" would have the note
        // put inside it.
        return QStringLiteral("Correct the timing of \"%1\"?\n\n%2\n\n%3")
            .arg(subtitleFileName, result.note.value_or(QString()), kept);
    }
    const double offset = result.suggestedOffset;
    return QStringLiteral("Shift \"%1\" by %2 s?\n\n%3").arg(subtitleFileName, signedOffsetText(offset), kept);
}

SyncActionNotice staleResultNotice(const QString& title) {
    return {SyncNoticeLevel::warning, QStringLiteral("Analyze this subtitle again"),
            QStringLiteral("The timing result on \"%1\" was measured against a different subtitle file than the one "
                           "it has now, so nothing was changed. Click Analyze on the row for a fresh result.")
                .arg(title),
            SyncNoticeLink::none};
}

// A failed call and a call that ran but changed nothing are kept apart: only the former is an
// error and carries the error's detail. Each outcome that leaves the file alone says so in its
// text.
SyncActionNotice applyFixNotice(const Result<SubtitleOffsetOutcome>& outcome) {
    if (!outcome) {
        return {SyncNoticeLevel::error, QStringLiteral("Failed to apply offset"),
                withErrorDetail(QStringLiteral("Could not apply the offset"), outcome.error()), SyncNoticeLink::none};
    }
    switch (*outcome) {
        case SubtitleOffsetOutcome::applied:
            return {SyncNoticeLevel::success, QStringLiteral("Subtitle offset applied"),
                    QStringLiteral("Original saved as a .bak file. The change is tracked in the Track Record — click "
                                   "\"Open Track Record\" to review or restore."),
                    SyncNoticeLink::openTrackRecord};
        case SubtitleOffsetOutcome::belowThreshold:
            return {SyncNoticeLevel::information, QStringLiteral("No change — offset under 0.5 s"),
                    QStringLiteral("The detected drift is below the perceptible threshold; the file was left "
                                   "untouched. If playback still looks off, adjust manually with the in-app player."),
                    SyncNoticeLink::adjustManually};
        case SubtitleOffsetOutcome::nothingToShift:
            return {SyncNoticeLevel::warning, QStringLiteral("Nothing to shift"),
                    QStringLiteral("No timed lines were found in this subtitle, so the file was left untouched and no "
                                   "sync was used."),
                    SyncNoticeLink::none};
        // Leaves the switch for the return at the end, which also gives the function a value on
        // every path. With no default case, a compiler can still warn when an outcome is added and
        // not handled.
        case SubtitleOffsetOutcome::unsupportedFormat:
            break;
    }
    return {SyncNoticeLevel::warning, QStringLiteral("This subtitle format can't be time-shifted"),
            QStringLiteral("The file was left untouched. Convert it to .srt, .ass, or .vtt to apply an offset."),
            SyncNoticeLink::none};
}

SyncActionNotice analyzedAllNotice(int total, const QHash<QString, SharedAudioSyncResult>& results) {
    int needSync = 0;
    // An entry may hold a null result; it is passed over rather than dereferenced. The total comes
    // from the caller and not from the size of the hash, so the two may differ.
    for (const SharedAudioSyncResult& result : results) needSync += result && result->needsOffsetShift() ? 1 : 0;
    return {needSync == 0 ? SyncNoticeLevel::success : SyncNoticeLevel::warning,
            QStringLiteral("Analyzed %1 items — %2 need sync adjustment").arg(total).arg(needSync), std::nullopt,
            SyncNoticeLink::none};
}

// The file count is shown even when it is 0, the other two only above zero: 12, 3 and 0 give "12
// files · 3 need sync".
QString syncGroupCountLine(int files, int needSync, int notAnalyzed) {
    QStringList parts{plural(files, QStringLiteral("file"), QStringLiteral("s"))};
    if (needSync > 0) parts << QStringLiteral("%1 need sync").arg(needSync);
    if (notAnalyzed > 0) parts << QStringLiteral("%1 not analyzed").arg(notAnalyzed);
    return parts.join(QStringLiteral(" · "));
}

QString applyFixesLabel(int count) {
    return QStringLiteral("Apply ") + plural(count, QStringLiteral("fix"), QStringLiteral("es"));
}

QString groupShiftExplanation(int files) {
    return QStringLiteral(
               "Every subtitle in this group — %1 — is shifted by the same amount. Positive delays "
               "subtitles; negative brings them earlier.")
        .arg(plural(files, QStringLiteral("file"), QStringLiteral("s")));
}

std::optional<double> typedGroupOffset(const QString& text) {
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The limit itself passes, and the sign does not matter. The separate zero test keeps a shift by
// nothing out whatever the threshold is set to.
bool groupOffsetLargeEnough(double seconds) {
    return seconds != 0 && std::abs(seconds) >= kMinSyncOffsetSeconds;
}

SyncActionNotice groupOffsetTooSmallNotice() {
    return {SyncNoticeLevel::information, QStringLiteral("Offset under 0.5 s"),
            QStringLiteral("Nothing was changed. Enter at least 0.5 seconds either way."), SyncNoticeLink::none};
}

SyncActionNotice ffmpegOfflineNotice() {
    return {SyncNoticeLevel::information, QStringLiteral("Offline mode is on"),
            QStringLiteral("Downloading FFmpeg needs an internet connection. Turn on online mode in Settings, or "
                           "install FFmpeg manually, then return here."),
            SyncNoticeLink::none};
}

SyncActionNotice ffmpegInstallFailedNotice(const std::optional<QString>& installerError) {
    return {SyncNoticeLevel::error, QStringLiteral("FFmpeg download failed"),
            withErrorDetail(QStringLiteral("Could not install FFmpeg"), installerError), SyncNoticeLink::none};
}

SyncActionNotice ffmpegInstalledNotice() {
    return {SyncNoticeLevel::success, QStringLiteral("FFmpeg installed"),
            QStringLiteral("You can now analyze subtitle timing."), SyncNoticeLink::none};
}

SyncActionNotice groupShiftSummary(const OffsetRunTally& tally, int files, double offset) {
    // With 3 of 5 files shifted by 1.5, the first sentence is "Shifted 3 of 5 by +1.5 s." A
    // negative offset brings its own minus sign, and zero is shown without a sign.
    QStringList parts{QStringLiteral("Shifted %1 of %2 by %3 s.")
                          .arg(tally.applied)
                          .arg(files)
                          .arg(offset > 0 ? signedOffsetText(offset) : QString::number(offset, 'f', 1))};
    if (tally.unsupportedFormat > 0)
        parts << QStringLiteral("%1 could not be shifted (format).").arg(tally.unsupportedFormat);
    if (tally.nothingToShift > 0) {
        parts << QStringLiteral("%1 had no timed lines to shift, so they were left as they were.")
                     .arg(tally.nothingToShift);
    }
    if (tally.belowThreshold > 0) parts << QStringLiteral("%1 unchanged.").arg(tally.belowThreshold);
    // A file another apply shifted first was left as it is, like an unchanged one.
    if (tally.stale > 0) parts << QStringLiteral("%1 skipped (shifted meanwhile).").arg(tally.stale);
    if (tally.failed > 0) parts << QStringLiteral("%1 failed.").arg(tally.failed);
    // Level and title depend on the applied count alone. One shifted file makes the notice a
    // success, and the files that were skipped or failed are told of only in the text.
    const bool none = tally.applied == 0;
    return {none ? SyncNoticeLevel::warning : SyncNoticeLevel::success,
            none ? QStringLiteral("Nothing shifted") : QStringLiteral("Group shifted"), parts.join(QLatin1Char(' ')),
            SyncNoticeLink::none};
}

QString applyAllQuestion(int candidates) {
    return QStringLiteral(
               "This will adjust timing for %1.\n\nEach file is rewritten. Its current version is kept as a .bak copy "
               "beside it, and Undo in Track Record puts any of them back.")
        .arg(plural(candidates, QStringLiteral("subtitle file"), QStringLiteral("s")));
}

SyncActionNotice applyAllSummary(const OffsetRunTally& tally) {
    // The first part is always there, even as "Applied 0 fixes", so the joined title is never
    // empty. Each later part appears only when its count is above zero.
    QStringList parts{QStringLiteral("Applied ") + plural(tally.applied, QStringLiteral("fix"), QStringLiteral("es"))};
    if (tally.belowThreshold > 0)
        parts << QStringLiteral("%1 skipped (below 0.5 s threshold)").arg(tally.belowThreshold);
    if (tally.unsupportedFormat > 0) {
        parts << QStringLiteral("%1 can't be time-shifted (unsupported format)").arg(tally.unsupportedFormat);
    }
    if (tally.nothingToShift > 0) {
        parts << QStringLiteral("%1 had no timed lines to shift and were left unchanged").arg(tally.nothingToShift);
    }
    if (tally.stale > 0) {
        parts << QStringLiteral("%1 skipped because the subtitle changed since it was analyzed (analyze %2 again)")
                     .arg(tally.stale)
                     .arg(tally.stale == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    if (tally.failed > 0) parts << QStringLiteral("%1 failed").arg(tally.failed);
    // The worst outcome sets the level: any failure makes it a warning, otherwise any skipped file
    // makes it information, and success is left for a run with neither. With 3 applied and 1 stale
    // the level is information; with 1 failed as well it is a warning.
    SyncNoticeLevel level = SyncNoticeLevel::success;
    if (tally.failed > 0) {
        level = SyncNoticeLevel::warning;
    } else if (tally.belowThreshold + tally.unsupportedFormat + tally.nothingToShift + tally.stale > 0) {
        level = SyncNoticeLevel::information;
    }
    return {level, parts.join(QStringLiteral(" · ")), std::nullopt, SyncNoticeLink::none};
}

SyncActionNotice spanCheckStartedNotice() {
    return {SyncNoticeLevel::information, QStringLiteral("Running batch sync check..."), std::nullopt,
            SyncNoticeLink::none};
}

SyncActionNotice spanCheckNotice(const Result<std::vector<SubtitleSpanCheck>>& checks) {
    // A library that cannot be read was not checked: never "0 checked" as if it had been.
    if (!checks) {
        return {SyncNoticeLevel::error, QStringLiteral("Sync check failed"), checks.error(), SyncNoticeLink::none};
    }
    // The estimate's sign is ignored and the limit itself is not flagged: with the limit at 2.0,
    // an offset of -2.1 counts and one of 2.0 does not. An empty list of checks flags nothing and
    // reports success with 0 checked.
    const auto flagged = std::count_if(checks->begin(), checks->end(), [](const SubtitleSpanCheck& check) {
        return std::abs(check.estimate.suggestedOffset) > kSpanCheckFlagSeconds;
    });
    return {flagged == 0 ? SyncNoticeLevel::success : SyncNoticeLevel::warning,
            QStringLiteral("Sync check complete: %1 checked, %2 may need adjustment").arg(checks->size()).arg(flagged),
            std::nullopt, SyncNoticeLink::none};
}

}  // namespace vlx
