/*
 * Decides whether a measured offset is worth applying and works out where a cue then lands. A
 * timing correction takes precedence over a single offset: correctedCueTime hands the cue to it,
 * and the cue is stretched first and shifted second. The methods are const and keep no state of
 * their own, so results can be read from several threads while nobody changes them.
 */
#include "app/subtitles/sync/audio_sync_result.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace vlx {

bool DriftSegment::needsCorrection() const { return std::abs(localOffsetSec) >= kMinSyncOffsetSeconds; }

QString DriftSegment::textForm() const {
    return QStringLiteral("DriftSegment(%1s-%2s, offset=%3s, confidence=%4%, needsCorrection=%5)")
        .arg(QString::number(startSec, 'f', 0), QString::number(endSec, 'f', 0),
             QString::number(localOffsetSec, 'f', 2), QString::number(confidence * 100, 'f', 0),
             needsCorrection() ? QStringLiteral("true") : QStringLiteral("false"));
}

bool AudioSyncResult::needsOffsetShift() const {
    // Both limits are inclusive: 0.5 s at confidence 0.6 passes, while 3 s at 0.59 does not.
    return suggestedOffset != 0 && std::abs(suggestedOffset) >= kMinSyncOffsetSeconds &&
           confidence >= kMinSyncConfidence;
}

bool AudioSyncResult::needsSync() const {
    return timingCorrection || needsOffsetShift();
}

QString AudioSyncResult::textForm() const {
    return QStringLiteral("AudioSyncResult(offset=%1s, confidence=%2%, pairs=%3/%4)")
        .arg(shortestDecimal(suggestedOffset), QString::number(confidence * 100, 'f', 0))
        .arg(matchedPairs)
        .arg(totalCues);
}

double TimingCorrection::offsetFor(double cueStart) const {
    const double stretched = cueStart * speedFactor;
    double offset = pieces.empty() ? 0.0 : pieces.front().offsetSec;
    // The last piece that starts at or before the stretched time wins, so the pieces must be in
    // time order. With speed 0.95904 and pieces 0:+0 and 312:-30, a cue at 320 stretches to 306.89
    // and keeps +0, while one at 330 stretches to 316.48 and ends at 286.48.
    for (const TimingPiece& piece : pieces) {
        if (stretched >= piece.fromCue) offset = piece.offsetSec;
    }
    return offset;
}

double TimingCorrection::correctedTime(double cueStart) const { return cueStart * speedFactor + offsetFor(cueStart); }

QString TimingCorrection::textForm() const {
    QStringList parts;
    for (const TimingPiece& piece : pieces) {
        // QString::number writes a minus but no plus, so the plus is added by hand.
        parts << QStringLiteral("%1s:%2%3s")
                     .arg(QString::number(piece.fromCue, 'f', 0), piece.offsetSec >= 0 ? QStringLiteral("+") : QString(),
                          QString::number(piece.offsetSec, 'f', 2));
    }
    return QStringLiteral("TimingCorrection(speed=%1, pieces=[%2], aligned=%3/%4)")
        .arg(QString::number(speedFactor, 'f', 5), parts.join(QStringLiteral(", ")))
        .arg(alignedCues)
        .arg(alignedBySingleOffset);
}

double AudioSyncResult::correctedCueTime(double cueStart) const {
    if (timingCorrection) return timingCorrection->correctedTime(cueStart);
    // No timing correction is set here, so needsSync comes down to the offset and confidence
    // limits.
    return needsSync() ? cueStart + suggestedOffset : cueStart;
}

QString shortestDecimal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!std::isfinite(value)) return text;
    // Exponent notation is rewritten in plain digits, so 1e-05 becomes 0.00001; a whole number
    // such as 2 then gains its ".0". Infinity and NaN have left before this.
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace vlx
