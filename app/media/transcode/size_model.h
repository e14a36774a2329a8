#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// Predicts how large a file gets when converted, from the facts probing
// learned about it. Pure: no file is read and no program started.

struct TranscodeRecommendation {
    QString targetCodec;
    double sizeRatio = 1.0;  // output size over source size
    QString profileName;
    qint64 profileId = 0;  // a built-in's id, or 0
    QString reason;
};

struct CalibrationRow {
    double mid = 0;
    double low = 0;
    double high = 0;
    int count = 0;
};

struct ProfileCurve {
    double sd = 0;
    double p720 = 0;
    double p1080 = 0;
    double p1440 = 0;
    double p2160 = 0;
    double low = 0;
    double high = 0;
    int files = 0;
};

struct CurveEstimate {
    QString basis;
    qint64 high = 0;
    qint64 low = 0;
    qint64 mid = 0;
    bool learned = false;  // a learned ratio of the profile was blended in
};

QString codecFamily(const QString& codec);
int codecRank(const QString& codec);
// "2160p", "1440p", "1080p", "720p" or "sd", from the height when known.
QString resolutionTierOfReport(const MediaQualityReport& report);

TranscodeRecommendation recommendTargetCodec(const QString& sourceCodec, const MediaQualityReport& report);
TranscodeRecommendation recommendForCodec(const QString& sourceCodec, const MediaQualityReport& report,
                                          const QString& targetCodec);

double guessAudioTrackKbps(const QString& codec, std::optional<int> channels, const std::optional<QString>& title);
// One value per audio track, none for one whose rate is unknown; a single
// unknown value when the inventory cannot be read.
std::vector<std::optional<double>> estimateSourceAudio(const std::optional<QString>& tracksJson);
// The audio tracks of a report's inventory; none when it cannot be read. The
// overloads below that take them save reading the inventory again.
std::optional<TrackInventory> audioTracksOf(const MediaQualityReport& report);
std::vector<std::optional<double>> estimateSourceAudio(const std::optional<TrackInventory>& audioTracks);
// (video, audio) kbps of the source; audio is at most 40 % of the overall rate.
std::pair<double, double> splitSourceBitrate(const std::vector<std::optional<double>>& audio, double overallKbps);
// (source video kbps, target audio kbps).
std::pair<double, double> videoAndAudioKbps(const MediaQualityReport& report, const TranscodeProfile* profile);
std::pair<double, double> videoAndAudioKbps(const MediaQualityReport& report, const TranscodeProfile* profile,
                                            const std::optional<TrackInventory>& audioTracks);

std::optional<CalibrationRow> calibrationRow(const QString& profileName, const QString& tier, bool hdr,
                                             bool graphicsCardTable);
std::optional<CalibrationRow> calibrationFor(const TranscodeProfile& profile, bool hdr, EncodePlace place,
                                             const QString& tier);
std::optional<ProfileCurve> profileCurve(const QString& profileName, bool gpu);
double curveValueAt(const ProfileCurve& curve, const QString& tier);
std::optional<CurveEstimate> curveEstimate(const MediaQualityReport& report, const TranscodeProfile& profile,
                                           EncodePlace place, const LearnedFactors* learned,
                                           const std::optional<LearnedFactor>& learnedRatio);
std::optional<CurveEstimate> curveEstimate(const MediaQualityReport& report, const std::optional<TrackInventory>& audioTracks,
                                           const TranscodeProfile& profile, EncodePlace place,
                                           const LearnedFactors* learned, const std::optional<LearnedFactor>& learnedRatio);

double typicalVideoKbps(const QString& targetCodec, int qualityValue, bool gpu, const QString& preset,
                        const QString& tier, double fps, bool hdrKept);
std::optional<qint64> referenceSizeEstimate(std::optional<qint64> bitrateKbps, double sizeRatio, qint64 size, bool hdr,
                                            const QString& resolutionLabel, const QString& targetCodec);
qint64 sizeFromKbps(double seconds, double audioKbps, double videoKbps);

TranscodeProfile withoutGpu(const TranscodeProfile& profile);
bool hasProcessorFallback(const TranscodeProfile& profile, const GpuCapabilityReport& report);
bool sampleMatches(const TranscodeSample* sample, const QString& encoder, qint64 profileId, qint64 size);

QString ratioFactorKey(qint64 profileId, const QString& tier);
QString curveFactorKey(bool gpu, qint64 profileId);
QString crfFactorKey(const QString& targetCodec, int qualityValue, const QString& tier);
std::vector<QString> neighbourCrfFactorKeys(const QString& targetCodec, int qualityValue, const QString& tier);

// The key a file's sample measurement is kept under: the path as it stands on
// POSIX systems, where case tells files apart; lower-cased for Windows paths.
QString samplePathKey(const QString& path);

TranscodeEstimate estimateTranscode(const QString& path, const MediaQualityReport& report,
                                    const GpuCapabilityReport& capabilities, const LearnedFactors* learned = nullptr,
                                    const TranscodeSamples* samples = nullptr,
                                    const std::optional<QString>& targetCodec = std::nullopt);

}  // namespace vlx
