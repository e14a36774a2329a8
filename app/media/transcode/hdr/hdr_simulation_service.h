#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/media_probe.h"
#include "app/core/process_runner.h"
#include "app/media/transcode/hdr/hdr_explanation.h"
#include "app/media/transcode/hdr/sdr_preview.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// What one video file's high dynamic range means for playback.
struct HdrAnalysis {
    QString path;
    HdrFormat kind = HdrFormat::none;
    std::optional<int> dolbyVisionProfile;
    bool hasHdr10Fallback = false;
    std::optional<QString> colorPrimaries;  // as ffprobe prints them, e.g. "bt2020"
    std::optional<QString> colorTransfer;   // e.g. "smpte2084"
    std::optional<qint64> maxCll;           // maximum content light level
    std::optional<qint64> maxFall;          // maximum frame-average light level
    std::vector<DeviceCompatibilityRow> compatibility;
    QString explanation;  // the kind's meaning, or why nothing could be analysed

    QString kindName() const { return hdrFormatName(kind); }
};

// Reads what a file says about its HDR: the kind from its quality report, the
// colour tags of its first video stream and the content light levels of its
// first frame, each from its own ffprobe run (tracked, with a time limit). It
// never changes the file and never fails: what could not be read stays absent.
// It also makes the SDR preview of a file.
class HdrSimulationService {
public:
    static constexpr std::chrono::seconds kProbeTimeLimit{30};
    static constexpr std::chrono::minutes kPreviewTimeLimit{5};
    // Seconds of the clip rendered so far, and the clip's length.
    using PreviewProgress = std::function<void(double seconds, int clipSeconds)>;

    // The probe must outlive the service.
    explicit HdrSimulationService(MediaProbe& probe, FfmpegLocator locator = FfmpegLocator(),
                                  ProcessRunner runner = ProcessRunner(),
                                  std::chrono::milliseconds probeTimeLimit = kProbeTimeLimit);

    // Blocking: call it on a worker thread.
    HdrAnalysis analyzeNow(const QString& path, std::stop_token stop = {}) const;
    // The same on the probe pool. The service must outlive the future.
    QFuture<HdrAnalysis> analyze(const QString& path) const;

    // Tone-maps at most ten seconds from the middle of the file into
    // "preview_sdr.mkv" of a new "vlx_hdr_preview_" folder in the temporary
    // folder. Blocking: call it on a worker thread. Never fails: a failure is
    // the outcome's message, and its folder is gone. A stop ends FFmpeg.
    SdrPreviewOutcome generateToneMapPreview(const QString& path, const PreviewProgress& progress = {},
                                             std::stop_token stop = {}) const;

private:
    bool readColourTags(const QString& ffprobe, HdrAnalysis& analysis, std::stop_token stop) const;
    void readLightLevels(const QString& ffprobe, HdrAnalysis& analysis, std::stop_token stop) const;
    ProcessResult runFfprobe(const QString& ffprobe, QStringList arguments, std::stop_token stop) const;

    MediaProbe& probe_;
    FfmpegLocator locator_;
    ProcessRunner runner_;
    std::chrono::milliseconds probeTimeLimit_;
};

}  // namespace vlx
