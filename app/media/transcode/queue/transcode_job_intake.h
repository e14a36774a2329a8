#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/transcode_profile.h"

#include <nlohmann/json.hpp>

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// One request to convert one file with one profile.
struct TranscodeEnqueueRequest {
    QString inputPath;
    TranscodeOutputMode outputMode = TranscodeOutputMode::replaceOriginal;
    TranscodeProfile profile;
    std::optional<QString> versionTag;  // a new version's tag; none: the profile's name stands in
    bool acceptHdrLoss = false;         // the user agreed that the result will be SDR
    OriginalHandlingChoice originalHandling;
    std::optional<QString> audioPreset;
};

// Why a file was not added. Nothing of it is left in the queue.
enum class EnqueueRefusal { alreadyQueued, hdrLossRefused, badVersionTag, missingInput, noFreeName, storeFailed };
struct EnqueueError {
    EnqueueRefusal reason = EnqueueRefusal::storeFailed;
    QString message;  // a sentence for the user
};

// What ffprobe tells of a source before it is queued.
struct TranscodeSourceFacts {
    std::optional<double> durationSec;
    std::optional<qint64> bitrateKbps;
    std::optional<QString> codec;
    std::optional<double> fps;
    std::optional<qint64> height;
    std::optional<QString> resolutionLabel;  // "4k", "1080p", "720p" or "<height>p"
};

// Reads the facts from ffprobe's JSON of the format and streams: the
// format's duration and bit_rate, and codec_name, r_frame_rate and height of
// the first video stream.
TranscodeSourceFacts sourceFactsFromProbe(const nlohmann::ordered_json& probe);

// The duplicate key of a request: the file, the profile, the mode and the tag.
QString transcodeAddKey(const TranscodeEnqueueRequest& request);

// Where ffmpeg's result will go: for a new version "<base> [<tag>].<container>"
// (see `versionedFileName`), for a replace the in-progress name
// "<base>_transcoding.<container>"; the first of that name and its
// "<name> (<n>)" variants (n = 2..999) that no file has and no job of
// `jobOutputs` (path keys) uses. None when every one is taken: the add is
// refused rather than a name reused. Blocking (looks at the folder).
std::optional<QString> outputPathFor(const QString& sourcePath, const TranscodeProfile& profile,
                                     TranscodeOutputMode mode, const std::optional<QString>& versionTag,
                                     const QSet<QString>& jobOutputs);

// What making a job looks at besides the request.
struct TranscodeIntakeEnvironment {
    FfmpegLocator locator;
    GpuCapabilityReport capabilities = GpuCapabilityReport::empty();
    // The stored HDR format of a file ("hdr10", "dolbyVision", ... or "none");
    // none when unknown, and the add's probe of the file then tells it.
    std::function<std::optional<QString>(const QString& path)> hdrFormatOf;
};

// The queued job for a request, not yet numbered, stored or given its output
// path: the input's size and on-disk name, the probed facts, whether HDR is
// lost, the estimated encoding time. Refuses a missing file, a tag a file
// name cannot hold, and an HDR source that would silently become SDR.
// Blocking: probes the file.
Result<TranscodeJob, EnqueueError> prepareTranscodeJob(const TranscodeEnqueueRequest& request,
                                                       const TranscodeIntakeEnvironment& environment);

// The HDR format of a library file as its episode or film row stores it;
// none when neither row has one. Blocking.
std::optional<QString> storedHdrFormatOf(LibraryDatabase& database, const QString& path);

}  // namespace vlx
