#pragma once

#include "app/media/audio/audio_balance_report.h"
#include "app/media/audio/speech_boost.h"

#include <QString>

#include <optional>

namespace vlx {

// The 30 s preview window of the Tune audio dialog: its start clamped to the
// file's length when that is known.
qint64 clampPreviewWindowStart(qint64 startSeconds, std::optional<qint64> lengthSeconds);

// "01:35" below an hour, "1:02:05" from an hour on; negative reads as 0.
QString tuneClockText(qint64 seconds);

// "Measured: dialogue sits 9.5 dB under the rest of the mix · overall loudness
// -23.0 LUFS · …", or the sentence for a file without a readable report.
QString tuneMeasurementLine(const std::optional<AudioBalanceReportDocument>& report);

// A slider's value as shown beside it: "+2.5 dB", "0 dB", "−3 dB".
QString tuneGainText(double decibels);
// A moved slider's value, to the nearest half decibel.
double roundToHalfDecibel(double decibels);

// Where "Pick a noisy bit" goes, and the note that says why.
struct NoisyBitChoice {
    qint64 startSeconds = 0;
    QString note;
};
NoisyBitChoice pickNoisyBit(const std::optional<AudioBalanceReportDocument>& report,
                            std::optional<qint64> lengthSeconds);

// The pair that says which recipe and window a tuned preview was made for.
QString tuneRecipeKey(const SpeechBoostSettings& recipe, qint64 windowStartSeconds);

}  // namespace vlx
