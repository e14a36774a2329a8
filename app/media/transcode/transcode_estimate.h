#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>

namespace vlx {

// One analysed file and what converting it would give.
struct TranscodeEstimate {
    QString filePath;
    QString fileName;
    qint64 currentSizeBytes = 0;
    std::optional<QString> currentCodec;
    std::optional<QString> currentResolution;
    bool isHdr = false;
    std::optional<QString> hdrFormat;
    qint64 estimatedTargetSizeBytes = 0;
    qint64 estimatedSavingsBytes = 0;
    double estimatedSavingsPercent = 0;
    QString recommendedProfileName;
    qint64 recommendedProfileId = 0;
    std::optional<QString> recommendedTargetCodec;
    QString recommendation;
    std::optional<QString> hardwareNote;
    double priority = 0;  // saved GiB; 0 when the file would not shrink
    bool notWorthwhile = false;
    std::optional<qint64> measuredTargetSizeBytes;
    std::optional<qint64> measuredSavingsBytes;
    std::optional<double> measuredSavingsPercent;
    std::optional<qint64> measuredSampleSeconds;
    std::optional<qint64> estimatedTargetMinBytes;
    std::optional<qint64> estimatedTargetMaxBytes;
    bool isCalibrated = false;
    std::optional<QString> estimateBasis;
    QString kind = QStringLiteral("movie");  // "tv", "movie", "home" or "photo"

    friend bool operator==(const TranscodeEstimate&, const TranscodeEstimate&) = default;
};

// Optional keys are written only when present, `isCalibrated` only when true.
nlohmann::ordered_json transcodeEstimateJson(const TranscodeEstimate& estimate);
// None when a required key is missing or of another type. Missing flags read
// as false, a missing priority as 0, an unknown kind as "movie".
std::optional<TranscodeEstimate> transcodeEstimateFromJson(const nlohmann::ordered_json& object);

// Many observed ratios under one key, condensed.
struct LearnedFactor {
    double median = 0;
    double low = 0;
    double high = 0;
    int count = 0;

    friend bool operator==(const LearnedFactor&, const LearnedFactor&) = default;
};
using LearnedFactors = std::map<QString, LearnedFactor>;

// One measurement of one file with one built-in profile and encoder, made by
// short test encodes.
struct TranscodeSample {
    qint64 size = 0;  // the file's size when it was measured
    qint64 profile = 0;
    QString encoder;  // the encoder that produced the clips, after any fallback
    double videoKbps = 0;
    double sourceVideoKbps = 0;
    QString tier;
    double seconds = 0;  // of video counted
    int clips = 0;
    QDateTime at;

    friend bool operator==(const TranscodeSample&, const TranscodeSample&) = default;
};
// Keyed by the file's path key.
using TranscodeSamples = std::map<QString, TranscodeSample>;

}  // namespace vlx
