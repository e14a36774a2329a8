/*
 * Places the 30 second preview window and words the numbers shown around it. The start that is
 * picked passes through the clamp, so a suggested position leaves room for a full window whenever
 * the file's length is known. The clock text in the note is made from the clamped start and thus
 * agrees with where the window lands. The functions keep no state between calls.
 */
#include "app/media/audio/tune_audio_texts.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// Pads to at least two digits, so 5 gives "05"; a longer number is not cut.
QString twoDigitsOf(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

}  // namespace

// For a 100 s file a start of 90 becomes 70, the last position with 30 s left. A file of 30 s or
// less yields 0, and an unknown length leaves only the lower bound of 0.
qint64 clampPreviewWindowStart(qint64 startSeconds, std::optional<qint64> lengthSeconds) {
    qint64 start = std::max<qint64>(startSeconds, 0);
    if (!lengthSeconds) return start;
    if (*lengthSeconds <= 30) return 0;
    return std::min(start, *lengthSeconds - 30);
}

QString tuneClockText(qint64 seconds) {
    const qint64 total = std::max<qint64>(seconds, 0);
    // 3725 s splits into 1 hour and a rest of 125 s, which gives "1:02:05".
    const qint64 hours = total / 3600;
    const qint64 rest = total % 3600;
    const QString minutesSeconds = twoDigitsOf(rest / 60) + u':' + twoDigitsOf(rest % 60);
    return hours == 0 ? minutesSeconds : QString::number(hours) + u':' + minutesSeconds;
}

QString tuneMeasurementLine(const std::optional<AudioBalanceReportDocument>& report) {
    if (!report) {
        return QStringLiteral(
            "VLX has no readable measurement stored for this file, so it cannot tell you where it "
            "stands. The controls below still work, and the preview is the honest way to judge them "
            "here.");
    }
    const double gap = report->dialogueGapDb();
    // A gap of zero or below reads as level, so the text never shows a negative distance.
    const QString dialogue = gap <= 0
                                 ? QStringLiteral("dialogue sits level with the rest of the mix")
                                 : QStringLiteral("dialogue sits %1 dB under the rest of the mix").arg(oneDecimal(gap));
    return QStringLiteral("Measured: ") +
           QStringList{dialogue, QStringLiteral("overall loudness %1 LUFS").arg(oneDecimal(report->integratedLufs)),
                       QStringLiteral("it swings %1 dB across the part that was measured")
                           .arg(oneDecimal(report->loudnessRange)),
                       QStringLiteral("peaks at %1 dB").arg(oneDecimal(report->truePeakDb))}
               .join(QStringLiteral(" · ")) +
           u'.';
}

double roundToHalfDecibel(double decibels) {
    // Doubling turns half steps into whole ones: 2.3 becomes 4.6, rounds to 5 and ends as 2.5.
    // Ties go away from zero, so -0.25 becomes -0.5.
    return std::round(decibels * 2.0) / 2.0;
}

QString tuneGainText(double decibels) {
    // Rounding comes before the sign is chosen, so -0.1 reads "0 dB" without a minus.
    const double value = roundToHalfDecibel(decibels);
    const double magnitude = std::abs(value);
    const QString number = magnitude == std::floor(magnitude) ? QString::number(static_cast<qint64>(magnitude))
                                                              : QString::number(magnitude, 'f', 1);
    const QString sign = value > 0 ? QStringLiteral("+") : (value < 0 ? QStringLiteral("−") : QString());
    return sign + number + QStringLiteral(" dB");
}

NoisyBitChoice pickNoisyBit(const std::optional<AudioBalanceReportDocument>& report,
                            std::optional<qint64> lengthSeconds) {
    // A negative offset is treated like a missing one and falls through to the guesses below.
    if (report && report->sampleOffsetSeconds && *report->sampleOffsetSeconds >= 0) {
        const qint64 start = clampPreviewWindowStart(*report->sampleOffsetSeconds, lengthSeconds);
        return {start,
                QStringLiteral("Jumped to %1, the stretch the measurement came from. VLX does not record where the "
                               "single loudest moment is, so this is the part of the file those numbers describe "
                               "— not necessarily the loudest.")
                    .arg(tuneClockText(start))};
    }
    if (lengthSeconds && *lengthSeconds > 30) {
        // Rounds half up, so 101 s gives 51. In a 40 s file the middle is 20, which the clamp then
        // pulls back to 10.
        const qint64 middle = static_cast<qint64>(std::floor(static_cast<double>(*lengthSeconds) / 2.0 + 0.5));
        return {
            clampPreviewWindowStart(middle, lengthSeconds),
            QStringLiteral("This file's report does not say which part of it was measured, so VLX cannot point at a "
                           "loud stretch. Jumped to the middle of the file instead — move the window yourself if you "
                           "know a better spot.")};
    }
    if (!lengthSeconds) {
        return {0,
                QStringLiteral("VLX cannot tell where the loud parts of this file are, and does not know how long it "
                               "is either. Starting at the beginning.")};
    }
    // The length is known and at most 30 s here, so the window starts at 0 and the note stays
    // empty.
    return {0, QString()};
}

// Changing either the job kind or the start changes the key; a start of 70 ends it in "@70".
QString tuneRecipeKey(const SpeechBoostSettings& recipe, qint64 windowStartSeconds) {
    return speechBoostJobKind(recipe) + u'@' + QString::number(windowStartSeconds);
}

}  // namespace vlx
