#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/queue/ffmpeg_engine.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <functional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class TranscodeFollowUps;

// What one run of a queued job works with.
struct TranscodeRunEnvironment {
    LibraryDatabase* database = nullptr;
    const FfmpegEngine* engine = nullptr;
    FfmpegLocator locator;  // ffprobe for the stream checks
    GpuCapabilityReport capabilities = GpuCapabilityReport::empty();
    // The stored HDR format of the input, for tone mapping; none when unknown,
    // and the probe of the input then tells it. Blocking.
    std::function<std::optional<QString>(const QString& path)> hdrFormatOf;
    // Hears a hardware encoder that has just converted a file successfully.
    std::function<void(const QString& encoder)> hardwareEncoderProven;
    // The settings the originals handling of a replace reads (retention,
    // trash); required.
    const SettingsStore* settings = nullptr;
    // The follow-ups of a finished job (rows, audit, rescan); none: skipped.
    TranscodeFollowUps* followUps = nullptr;
    // The queue's jobs ahead of this one, in queue order, as they stood when
    // the run began: an earlier replace may have moved this job's input.
    std::vector<TranscodeJob> earlierJobs;
    // Hears the job after each change (status, re-pointed input, progress),
    // on the running thread.
    std::function<void(const TranscodeJob&)> changed;
};

// Carries one job from queued to completed, failed or cancelled, and gives it
// back as it ended. The output is written under a work name beside its target
// (created new, so nothing of anyone's is overwritten), checked (there, not
// empty, structurally sound, every track the profile keeps), and only then
// moved into place through the journalled file operation: a new version under
// its own free name, a replace through `replaceOriginalWithConverted` (the
// originals handling of the job's choice), then the follow-ups. A failed or
// cancelled run leaves nothing under a real name: its unfinished work file
// goes to the trash (an empty one is deleted). Blocking: run it on a worker.
TranscodeJob runQueueJob(TranscodeJob job, const TranscodeRunEnvironment& environment, std::stop_token stop);

}  // namespace vlx
