#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// How badly a file's dialogue is buried or its loudness swings.
enum class AudioBalanceSeverity { none, mild, strong, severe };
// How readily the grade is given; the user picks one in Settings.
enum class AudioBalanceSensitivity { lenient, standard, strict };

QString audioBalanceSeverityName(AudioBalanceSeverity severity);
std::optional<AudioBalanceSeverity> audioBalanceSeverityFromName(const QString& name);
QString audioBalanceSensitivityName(AudioBalanceSensitivity sensitivity);

// The limits of one sensitivity: loudness ranges in LU, dialogue gaps in dB.
struct AudioBalanceThresholds {
    double severeRange;
    double severeGap;
    double strongRange;
    double strongGap;
    double mildRange;
    double mildGap;
};

const AudioBalanceThresholds& audioBalanceThresholdsFor(AudioBalanceSensitivity sensitivity);

// The stored form's version; reports of older versions measured the voice
// and the swing differently, so the batch measures their files again.
inline constexpr qint64 kAudioBalanceReportVersion = 5;

// One file's measurement over a sample window.
struct AudioBalanceReportDocument {
    qint64 version = kAudioBalanceReportVersion;  // of the stored form it was read from
    double integratedLufs = 0;
    double loudnessRange = 0;
    double truePeakDb = 0;
    double overallVolumeDb = 0;
    double speechBandVolumeDb = 0;
    AudioBalanceSeverity severity = AudioBalanceSeverity::none;
    QDateTime measuredAt;
    std::optional<qint64> sourceSize;
    std::optional<qint64> sourceMtimeMs;
    std::optional<qint64> sampleOffsetSeconds;
    std::optional<qint64> sampleSeconds;

    // `loudnessRange` is the swing of the short-term loudness (see
    // parseLoudnessOutput); `speechBandVolumeDb` the voice's part of the
    // voice band: what comes and goes in it above its quiet end.
    // How far that voice sits under the rest of the mix (the whole less the
    // voice); 0 when it does not.
    double dialogueGapDb() const;

    friend bool operator==(const AudioBalanceReportDocument&, const AudioBalanceReportDocument&) = default;
};

// `speechMinusOverall` is the speech band's mean volume minus the mix's.
AudioBalanceSeverity classifyAudioBalance(const AudioBalanceThresholds& thresholds, double loudnessRange,
                                          double speechMinusOverall);

// Reads one measurement pass's error output. The two volume results are read
// by the names their branches carry ("mix" and "speech"), since FFmpeg prints
// the branches' summaries in no fixed order; the voice band's 100 ms frames
// ("voiceframes") give the part of the band that comes and goes, which is
// the voice, so steady noise in the band never passes for dialogue. The swing
// spreads the meter's short-term readings from the 10th to the 95th
// percentile, leaving out only those more than 30 LU under their power mean
// (the standard's loudness range leaves out 20 LU, and so drops a quiet voice
// before a loud passage). Nothing when a value is missing or the window is
// silent (integrated loudness of -70 LUFS or less).
std::optional<AudioBalanceReportDocument> parseLoudnessOutput(const QString& errorOutput, const QDateTime& measuredAt,
                                                              qint64 windowOffsetSeconds,
                                                              std::optional<qint64> sourceMtimeMs,
                                                              std::optional<qint64> sourceSize,
                                                              const AudioBalanceThresholds& thresholds);

// A short reason for the failure list of a run.
QString classifyAudioBalanceError(const QString& error);

// The stored form: "vlx-audio-balance-report", version 4, compact JSON.
QString encodeAudioBalanceReport(const AudioBalanceReportDocument& document);
// Nothing for any text that is not a readable report of versions 1 to 4.
std::optional<AudioBalanceReportDocument> decodeAudioBalanceReport(const QString& text);

}  // namespace vlx
