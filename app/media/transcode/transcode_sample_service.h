#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class ProcessRunner;

// What measuring one file with short test encodes found.
struct SampleMeasurement {
    double videoKbps = 0;  // of the encoded video alone
    double seconds = 0;    // of video counted
    int clips = 0;
    QString encoder;  // the one that produced the counted clips

    friend bool operator==(const SampleMeasurement&, const SampleMeasurement&) = default;
};

struct SampleClipRun {
    int exitCode = -1;  // -1 when the clip was stopped or could not start
    QString errorOutput;
};

inline constexpr double kSampleClipSeconds = 15.0;
inline constexpr std::chrono::seconds kSampleClipTimeLimit{300};

// The starts, in seconds, of the clips measured in a file of that duration: the
// middles of up to six equal slices between 5 % of the file and 95 % less one
// clip; a short file gets one clip from its start, a file under 2 s none.
std::vector<double> sampleClipStarts(double durationSeconds);
// The last "time=" progress of FFmpeg's error output, in seconds.
std::optional<double> lastProgressSeconds(const QString& errorOutput);
// The video bytes of FFmpeg's closing size line (its last "video:" figure).
std::optional<qint64> encodedVideoBytes(const QString& errorOutput);
// The job's own arguments, sought to the start and cut to the length.
QStringList clipEncodeArgs(const TranscodeProfile& profile, const QString& inputPath, const QString& outputPath,
                           const GpuCapabilityReport& report, const std::optional<TrackInventory>& inventory,
                           const std::optional<QString>& hdrKind, double startSeconds, double lengthSeconds);

// Measures the video bitrate this computer's encoder really produces for one
// file: up to six clips, one FFmpeg run each, in a private temporary folder
// that is removed afterwards. A graphics-card encode that fails falls back to
// the processor once, for the rest of the file. Blocks its thread.
class TranscodeSampleService {
public:
    using FfmpegLookup = std::function<std::optional<QString>()>;

    TranscodeSampleService(const ProcessRunner& runner, FfmpegLookup findFfmpeg,
                           std::chrono::milliseconds clipTimeLimit = kSampleClipTimeLimit);

    // None when FFmpeg or the file is missing, the file is too short for a
    // clip, no clip could be counted, or `stop` was requested.
    std::optional<SampleMeasurement> measureFileSamples(const QString& path, TranscodeProfile profile,
                                                        const GpuCapabilityReport& report,
                                                        const std::optional<TrackInventory>& inventory,
                                                        std::stop_token stop, const std::optional<QString>& hdrKind,
                                                        double durationSeconds) const;

    SampleClipRun runSampleClip(const QString& ffmpeg, const QStringList& args, std::stop_token stop = {}) const;

private:
    const ProcessRunner& runner_;
    FfmpegLookup findFfmpeg_;
    std::chrono::milliseconds clipTimeLimit_;
};

}  // namespace vlx
