#include "app/media/audio/audio_balance_report.h"

#include "app/core/json.h"
#include "app/core/untrusted_json.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vlx {
namespace {

const char* const kSeverityNames[] = {"none", "mild", "strong", "severe"};
const char* const kSensitivityNames[] = {"lenient", "standard", "strict"};
constexpr auto kSchema = "vlx-audio-balance-report";
constexpr qint64 kVersion = kAudioBalanceReportVersion;
// Two short-term windows of the loudness meter.
constexpr double kShortestLoudnessRangeSeconds = 6.0;
// The meter's short-term loudness is its 3 s window: readings before that
// cover less than a window.
constexpr double kShortTermWindowSeconds = 3.0;
// Short-term readings this far under the power mean of the others are left
// out of the swing as the pauses between sounds. The loudness range of the
// standard leaves out everything 20 LU under, which drops a voice that sits
// that far under a loud passage: the very swing a viewer reaches for the
// volume over.
constexpr double kSwingGateLu = 30.0;
// Above this ratio of the voice band's quiet end to its mean power the band
// holds a steady sound (a tone), taken whole; anything that comes and goes
// (speech, with its pauses) is what rises above that quiet end.
constexpr double kSteadyBandRatio = 0.98;
// A voice part too small to measure reads this far under the band.
constexpr double kLeastVoiceShare = 1e-6;

std::optional<double> lastNumber(const QString& text, const QRegularExpression& pattern) {
    std::optional<double> found;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        bool ok = false;
        const double value = matches.next().captured(1).toDouble(&ok);
        if (ok) found = value;
    }
    return found;
}

std::optional<double> branchVolume(const QString& text, const QString& branch) {
    const QRegularExpression pattern(QStringLiteral("\\[volumedetect@") + branch +
                                     QStringLiteral(" @ [^\\]]*\\]\\s*mean_volume:\\s*(-?\\d+(?:\\.\\d+)?)\\s*dB"));
    return lastNumber(text, pattern);
}

double nearestRank(const std::vector<double>& sorted, double fraction) {
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// How far the loud end of the short-term loudness (95th percentile) lies
// above its quiet end (10th percentile), over the readings above -70 LUFS
// and within kSwingGateLu of their power mean; none without readings.
std::optional<double> loudnessSwing(const QString& text) {
    static const QRegularExpression reading(
        QStringLiteral("\\bt:\\s*(\\d+(?:\\.\\d+)?)\\s+TARGET:[^\\n]*?\\bS:\\s*(-?\\d+(?:\\.\\d+)?)"));
    std::vector<double> levels;
    auto matches = reading.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const double level = match.captured(2).toDouble();
        if (match.captured(1).toDouble() + 0.05 >= kShortTermWindowSeconds && level > -70.0) levels.push_back(level);
    }
    if (levels.empty()) return std::nullopt;
    double power = 0;
    for (const double level : levels) power += std::pow(10.0, level / 10.0);
    const double gate = 10.0 * std::log10(power / static_cast<double>(levels.size())) - kSwingGateLu;
    std::vector<double> kept;
    for (const double level : levels) {
        if (level >= gate) kept.push_back(level);
    }
    std::sort(kept.begin(), kept.end());
    return nearestRank(kept, 0.95) - nearestRank(kept, 0.10);
}

// The share of the voice band's power that comes and goes over its 100 ms
// frames: the mean less the quiet end (10th percentile), as a part of the
// mean. Steady noise under a voice stays in the quiet end, so speech buried
// under it reads as the small part it is; a steady tone is taken whole.
std::optional<double> voiceShareOfBand(const QString& text) {
    static const QRegularExpression frame(
        QStringLiteral("\\[ametadata@voiceframes @ [^\\]]*\\]\\s*lavfi\\.astats\\.Overall\\.RMS_level="
                       "(-inf|-?\\d+(?:\\.\\d+)?)"));
    std::vector<double> powers;
    auto matches = frame.globalMatch(text);
    while (matches.hasNext()) {
        const QString level = matches.next().captured(1);
        powers.push_back(level == u"-inf" ? 0.0 : std::pow(10.0, level.toDouble() / 10.0));
    }
    if (powers.empty()) return std::nullopt;
    std::sort(powers.begin(), powers.end());
    double mean = 0;
    for (const double power : powers) mean += power;
    mean /= static_cast<double>(powers.size());
    if (!(mean > 0)) return std::nullopt;
    const double quietEnd = nearestRank(powers, 0.10);
    if (quietEnd / mean > kSteadyBandRatio) return 1.0;
    return std::max((mean - quietEnd) / mean, kLeastVoiceShare);
}

QString isoUtc(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

std::optional<double> numberAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<qint64> wholeNumberAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double value = it->get<double>();
        if (std::isfinite(value) && std::floor(value) == value && std::abs(value) < 9e15)
            return static_cast<qint64>(value);
    }
    return std::nullopt;
}

std::optional<AudioBalanceReportDocument> readDocument(const Json& object) {
    const auto schema = object.find("schema");
    if (schema == object.end() || !schema->is_string() || schema->get<std::string>() != kSchema) return std::nullopt;
    const auto version = object.find("version");
    if (version == object.end() || !version->is_number_integer()) return std::nullopt;
    const qint64 versionNumber = version->get<qint64>();
    if (versionNumber < 1 || versionNumber > kVersion) return std::nullopt;

    const auto integrated = numberAt(object, "integrated_lufs");
    const auto range = numberAt(object, "loudness_range");
    const auto peak = numberAt(object, "true_peak_db");
    const auto overall = numberAt(object, "overall_volume_db");
    const auto speech = numberAt(object, "speech_band_volume_db");
    if (!integrated || !range || !peak || !overall || !speech) return std::nullopt;
    const auto severityField = object.find("severity");
    if (severityField == object.end() || !severityField->is_string()) return std::nullopt;
    const auto severity = audioBalanceSeverityFromName(QString::fromStdString(severityField->get<std::string>()));
    if (!severity) return std::nullopt;
    const auto measured = object.find("measured_at");
    if (measured == object.end() || !measured->is_string()) return std::nullopt;
    const QDateTime measuredAt =
        QDateTime::fromString(QString::fromStdString(measured->get<std::string>()), Qt::ISODateWithMs);
    if (!measuredAt.isValid()) return std::nullopt;

    AudioBalanceReportDocument document;
    document.version = versionNumber;
    document.integratedLufs = *integrated;
    document.loudnessRange = *range;
    document.truePeakDb = *peak;
    document.overallVolumeDb = *overall;
    document.speechBandVolumeDb = *speech;
    document.severity = *severity;
    document.measuredAt = measuredAt.toUTC();
    document.sourceSize = wholeNumberAt(object, "source_size");
    document.sourceMtimeMs = wholeNumberAt(object, "source_mtime_ms");
    document.sampleOffsetSeconds = wholeNumberAt(object, "sample_offset_seconds");
    document.sampleSeconds = wholeNumberAt(object, "sample_seconds");
    return document;
}

}  // namespace

QString audioBalanceSeverityName(AudioBalanceSeverity severity) {
    return QLatin1String(kSeverityNames[static_cast<int>(severity)]);
}

std::optional<AudioBalanceSeverity> audioBalanceSeverityFromName(const QString& name) {
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(kSeverityNames[i])) return static_cast<AudioBalanceSeverity>(i);
    }
    return std::nullopt;
}

QString audioBalanceSensitivityName(AudioBalanceSensitivity sensitivity) {
    return QLatin1String(kSensitivityNames[static_cast<int>(sensitivity)]);
}

const AudioBalanceThresholds& audioBalanceThresholdsFor(AudioBalanceSensitivity sensitivity) {
    static const AudioBalanceThresholds lenient{26, 16, 22, 10, 16, 6};
    static const AudioBalanceThresholds standard{22, 12, 18, 7, 12, 4};
    static const AudioBalanceThresholds strict{18, 10, 14, 5, 9, 3};
    switch (sensitivity) {
        case AudioBalanceSensitivity::strict:
            return strict;
        case AudioBalanceSensitivity::standard:
            return standard;
        case AudioBalanceSensitivity::lenient:
            return lenient;
    }
    return lenient;
}

double AudioBalanceReportDocument::dialogueGapDb() const {
    // The rest of the mix is what the voice band leaves of the whole: a file
    // that is all voice (a tone, speech alone) has next to nothing beside it.
    const double rest = std::pow(10.0, overallVolumeDb / 10.0) - std::pow(10.0, speechBandVolumeDb / 10.0);
    if (!(rest > 0)) return 0.0;
    const double restDb = 10.0 * std::log10(rest);
    return restDb > speechBandVolumeDb ? restDb - speechBandVolumeDb : 0.0;
}

AudioBalanceSeverity classifyAudioBalance(const AudioBalanceThresholds& t, double range, double speechMinusOverall) {
    // NaN fails every comparison, so an unreadable value grades nothing.
    const double gap = speechMinusOverall < 0 ? -speechMinusOverall : 0.0;
    if (range > t.severeRange && gap > t.severeGap) return AudioBalanceSeverity::severe;
    if (range > t.strongRange || gap > t.strongGap) return AudioBalanceSeverity::strong;
    if (range > t.mildRange || gap > t.mildGap) return AudioBalanceSeverity::mild;
    return AudioBalanceSeverity::none;
}

std::optional<AudioBalanceReportDocument> parseLoudnessOutput(const QString& errorOutput, const QDateTime& measuredAt,
                                                              qint64 windowOffsetSeconds,
                                                              std::optional<qint64> sourceMtimeMs,
                                                              std::optional<qint64> sourceSize,
                                                              const AudioBalanceThresholds& thresholds) {
    static const QRegularExpression integratedPattern(QStringLiteral("I:\\s*(-?\\d+(?:\\.\\d+)?)\\s*LUFS"));
    static const QRegularExpression rangePattern(QStringLiteral("LRA:\\s*(-?\\d+(?:\\.\\d+)?)\\s*LU"));
    static const QRegularExpression peakPattern(
        QStringLiteral("(?:Peak|True\\s+peak):\\s*(-?\\d+(?:\\.\\d+)?)\\s*dBFS"));
    const auto integrated = lastNumber(errorOutput, integratedPattern);
    const auto range = lastNumber(errorOutput, rangePattern);
    const auto peak = lastNumber(errorOutput, peakPattern);
    const auto overall = branchVolume(errorOutput, QStringLiteral("mix"));
    const auto band = branchVolume(errorOutput, QStringLiteral("speech"));
    const auto voiceShare = voiceShareOfBand(errorOutput);
    if (!integrated || !range || !peak || !overall || !band || !voiceShare) return std::nullopt;
    if (*integrated <= -70.0) return std::nullopt;
    // The swing spreads the 3 s short-term readings; with barely one of them
    // a clip that short has no swing to tell.
    static const QRegularExpression meterTimePattern(QStringLiteral("\\bt:\\s*(\\d+(?:\\.\\d+)?)"));
    const auto measuredSeconds = lastNumber(errorOutput, meterTimePattern);
    const auto swing = loudnessSwing(errorOutput);
    const double loudnessRange =
        (measuredSeconds && *measuredSeconds < kShortestLoudnessRangeSeconds) || !swing ? 0.0 : *swing;

    AudioBalanceReportDocument document;
    document.integratedLufs = *integrated;
    document.loudnessRange = loudnessRange;
    document.truePeakDb = *peak;
    document.overallVolumeDb = *overall;
    document.speechBandVolumeDb = *band + 10.0 * std::log10(*voiceShare);
    document.severity = classifyAudioBalance(thresholds, loudnessRange, -document.dialogueGapDb());
    document.measuredAt = measuredAt.toUTC();
    document.sourceSize = sourceSize;
    document.sourceMtimeMs = sourceMtimeMs;
    document.sampleOffsetSeconds = windowOffsetSeconds;
    document.sampleSeconds = 180;
    return document;
}

QString classifyAudioBalanceError(const QString& error) {
    const QString text = error.toLower();
    const auto has = [&text](const char* part) { return text.contains(QLatin1String(part)); };
    if (has("timeout") || has("timed out")) return QStringLiteral("analyzer timed out");
    if (has("no such file") || has("cannot find")) return QStringLiteral("file missing");
    if (has("permission denied") || has("access is denied")) return QStringLiteral("permission denied");
    if (has("no audio")) return QStringLiteral("no audio stream");
    if (has("ffprobe") || has("ffmpeg")) return QStringLiteral("ffmpeg/ffprobe error");
    if (has("invalid data") || has("corrupt")) return QStringLiteral("corrupt container");
    if (error.size() <= 80) return error;
    return error.left(77) + QChar(0x2026);
}

QString encodeAudioBalanceReport(const AudioBalanceReportDocument& document) {
    Json object = Json::object();
    object["schema"] = kSchema;
    object["version"] = kVersion;
    object["integrated_lufs"] = document.integratedLufs;
    object["loudness_range"] = document.loudnessRange;
    object["true_peak_db"] = document.truePeakDb;
    object["overall_volume_db"] = document.overallVolumeDb;
    object["speech_band_volume_db"] = document.speechBandVolumeDb;
    object["severity"] = audioBalanceSeverityName(document.severity).toStdString();
    object["measured_at"] = isoUtc(document.measuredAt).toStdString();
    if (document.sourceSize) object["source_size"] = *document.sourceSize;
    if (document.sourceMtimeMs) object["source_mtime_ms"] = *document.sourceMtimeMs;
    if (document.sampleOffsetSeconds) object["sample_offset_seconds"] = *document.sampleOffsetSeconds;
    if (document.sampleSeconds) object["sample_seconds"] = *document.sampleSeconds;
    return QString::fromStdString(object.dump());
}

std::optional<AudioBalanceReportDocument> decodeAudioBalanceReport(const QString& text) {
    const Json parsed = parseUntrustedJson<Json>(text.toUtf8());
    if (!parsed.is_object()) return std::nullopt;
    return readDocument(parsed);
}

}  // namespace vlx
