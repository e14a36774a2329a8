#pragma once

#include "app/library/scan/ffmpeg_tools.h"
#include "app/library/scan/track_inventory.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>
#include <span>

namespace vlx {

class LibraryDatabase;

// Where the input of a job is now: when no file is at its `inputPath`, an
// earlier replace job of the queue (in queue order, up to this job) may have
// moved it to its own output; the candidate follows each such move. None when
// no earlier job moved it.
std::optional<QString> followReplacedInput(std::span<const TranscodeJob> earlierJobs, const TranscodeJob& job);

// The profile a transcode job runs with: a built-in by its negative id (an
// unknown negative id gives the fallback HEVC recipe under the job's profile
// name), a stored profile by its id, the copy plan for track surgery, the
// audio fix plan for an audio-only job; none when a stored profile was deleted.
// Blocking (reads the profile row).
std::optional<TranscodeProfile> profileForJob(LibraryDatabase& database, const TranscodeJob& job);

// The fallback recipe of a built-in id that no built-in has.
TranscodeProfile fallbackTranscodeProfile(const QString& name);

// A fresh probe of the file's streams through ffprobe (30 s limit); none when
// ffprobe is missing, fails or answers with something else than a JSON object.
// Blocking.
std::optional<TrackProbe> readTrackProbe(const FfmpegLocator& locator, const QString& path);

}  // namespace vlx
