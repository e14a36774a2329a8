#pragma once

#include "app/core/area_hook.h"

#include "app/base/result.h"
#include "app/catalog/media/transcode_planner_inputs.h"
#include "app/catalog/scan/media_probe.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_estimate.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;

inline constexpr int kAnalysisPageSize = 500;

// What a library row says of its file; a row without a video codec or a size
// (and every home video) is probed instead.
struct AnalysisFileFacts {
    QString path;
    qint64 sizeBytes = 0;
    std::optional<QString> resolution;
    std::optional<QString> videoCodec;
    std::optional<qint64> bitrateKbps;
    bool isHdr = false;
    std::optional<QString> hdrFormat;
    std::optional<QString> qualityVerdict;
    std::optional<double> frameRate;
    std::optional<QString> tracksJson;
};

// What one walk works with, gathered once before it.
struct AnalysisInputs {
    GpuCapabilityReport capabilities = GpuCapabilityReport::empty();
    std::optional<QString> targetCodec;  // none: the best per file
    TranscodeSamples samples;
    LearnedFactors learned;
};

MediaQualityReport reportFromStoredColumns(const AnalysisFileFacts& facts);

// The estimate of one video, or none when it is skipped (a probed file that is
// gone) or fails (logged).
std::optional<TranscodeEstimate> analyzeLibraryFile(MediaProbe& probe, const AnalysisFileFacts& facts,
                                                    const AnalysisInputs& inputs, std::stop_token stop = {});

// The estimate of one picture (its path, extension, file name and stored
// size), from the photos area, which sits above this one and fills the hook
// at start-up; while it is empty pictures are not estimated. Any thread.
using PictureEstimate = std::optional<TranscodeEstimate>(const QString& path, const QString& extension,
                                                         const std::optional<QString>& fileName,
                                                         std::optional<qint64> sizeBytes);
AreaHook<PictureEstimate>& pictureEstimateHook();

// Walks every episode, film, home video and picture of the library in pages
// of 500 by id, leaving out originals, trash and preserved originals, and
// hands each estimate to `found` the moment it is ready (false from `found`
// ends the walk). Blocks its thread, never the UI's; fails only when the
// database cannot be read.
class TranscodeAnalysisService {
public:
    using EstimateSink = std::function<bool(TranscodeEstimate)>;

    TranscodeAnalysisService(LibraryDatabase& database, MediaProbe& probe);

    // The learned factors of this computer's finished transcodes and samples.
    LearnedFactors loadFactors(const TranscodeSamples& samples);
    Result<OriginalOrTrashTest> loadSkipTest();
    Result<void> analyzeLibrary(const AnalysisInputs& inputs, const EstimateSink& found, std::stop_token stop = {});

private:
    LibraryDatabase& database_;
    MediaProbe& probe_;
};

}  // namespace vlx
