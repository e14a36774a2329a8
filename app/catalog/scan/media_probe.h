#pragma once

#include <QString>

#include "app/base/result.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

class ProcessRunner;

enum class QualityVerdict { good, overCompressed, largerThanNeeded, unknown };
enum class HdrFormat { none, hdr10, hdr10Plus, hlg, dolbyVision };

QString qualityVerdictName(QualityVerdict verdict);
QString hdrFormatName(HdrFormat format);

// What probing one media file tells.
struct MediaQualityReport {
    QString videoCodec;
    QString audioCodec;
    std::optional<int> audioChannels;
    QString resolution;  // "4K", "1080p", "720p", "480p" or the height followed by "p"; empty without video
    int width = 0;
    int height = 0;
    std::optional<qint64> bitrateKbps;
    QualityVerdict verdict = QualityVerdict::unknown;
    HdrFormat hdr = HdrFormat::none;
    std::optional<int> dolbyVisionProfile;
    std::optional<QString> tracksJson;  // the track inventory document
    std::optional<double> frameRate;
    std::optional<double> durationSeconds;        // the container's
    std::optional<double> streamDurationSeconds;  // the first video stream's own
    std::optional<qint64> sizeBytes;              // as the container states it
    QString formatName;                           // the container's "format_name", e.g. "matroska,webm"
    std::optional<int> probeExitCode;             // none when no probe ran
    QString probeStderr;                          // what the probe wrote as errors
};

// The quality score kept with a library row.
double qualityScore(const MediaQualityReport& report);

// The resolution label of a picture height.
QString resolutionLabelForHeight(int height);
// The resolution label of a picture: a wide film cropped to 1920×800 is still
// 1080p, so the height a 16:9 picture of that width would have counts too.
QString resolutionLabelForPicture(int width, int height);

// Probes media files. Implementations are safe to call from several worker
// threads at once; a call blocks its thread.
class MediaProbe {
public:
    virtual ~MediaProbe() = default;
    // The report of the file, or a plain sentence why it could not be probed.
    virtual Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token stop = {}) = 0;
};

// The probe that runs the `ffprobe` program (JSON output, one child process
// per file, with a time limit). Files with a blocked extension are refused
// without starting anything. An empty `program` means the located ffprobe,
// looked up again for every file.
class FfprobeMediaProbe final : public MediaProbe {
public:
    static constexpr std::chrono::seconds kTimeLimit{30};

    explicit FfprobeMediaProbe(const ProcessRunner& runner, QString program = {},
                               std::chrono::milliseconds timeLimit = kTimeLimit);

    Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token stop = {}) override;

private:
    const ProcessRunner& runner_;
    QString program_;
    std::chrono::milliseconds timeLimit_;
};

// Reads the JSON that `ffprobe -show_format -show_streams` prints. When the
// video stream states no frame rate, `measureFrameRate` (if given) is asked
// for one, so that the verdict can still be judged.
Result<MediaQualityReport> parseFfprobeReport(
    const QByteArray& json, const std::function<std::optional<double>()>& measureFrameRate = {});

// What a probe error means, as a sentence for the user: a download or copy
// that stopped early, content that is not video, or damage in general. The
// probe's own words are for the log, never the screen.
QString readErrorExplanation(const QString& error, const QString& path = QString());

// Whether a failed probe's sentence (from `FfprobeMediaProbe`) says only that
// the file could not be judged: ffprobe missing or unable to start, a type
// that is never probed, a run cut off at its limit. Such a failure says
// nothing about the file, so it must never be stored as damage.
bool probeCouldNotJudge(const QString& error);

}  // namespace vlx
