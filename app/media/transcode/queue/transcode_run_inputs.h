#pragma once

#include "app/catalog/integrity/structure_probe.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/stream_facts.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/platform/file_ops/file_identity.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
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
// audio fix plan for an audio-only job; none when a stored profile was deleted,
// and the library's error when its row could not be read.
// A conversion whose job carries a Speech Boost preset re-encodes its sound
// to AAC through the boost's chain (unless the profile drops the sound).
// Blocking (reads the profile row).
Result<std::optional<TranscodeProfile>> profileForJob(LibraryDatabase& database, const TranscodeJob& job);

// The fallback recipe of a built-in id that no built-in has.
TranscodeProfile fallbackTranscodeProfile(const QString& name);

// ffprobe's JSON of the file's format and streams within `timeLimit`; none
// when ffprobe is missing, fails, overruns or answers with something else
// than a JSON object. Blocking.
std::optional<nlohmann::ordered_json> probeSourceJson(const FfmpegLocator& locator, const QString& path,
                                                      std::chrono::milliseconds timeLimit);
// The tracks of that JSON; none (logged) when it cannot be read.
std::optional<StreamSummary> trackProbeOfJson(const nlohmann::ordered_json& probe, const QString& path);

// What one ffprobe run over a converted file says, read three ways: its
// structure (as the integrity check's structure probe judges it), its tracks
// and what a library row takes from it, so the checks of a finished run and
// the row of a remuxed file start ffprobe once. No ffprobe: a sound
// structure, no tracks and no report, as each check has it alone; `tracks`
// and `report` are also none when the probe failed or overran.
struct ConvertedOutputProbe {
    StructureVerdict structure;
    std::optional<StreamSummary> tracks;
    std::optional<MediaQualityReport> report;
};
// Blocking (30 s limit).
ConvertedOutputProbe probeConvertedOutput(const FfmpegLocator& locator, const QString& path);

// The HDR format the first video stream of that JSON states, named as the
// library stores it ("none" when it states none); none when the document
// lists no audio or video stream.
std::optional<QString> hdrFormatOfProbe(const nlohmann::ordered_json& probe);

// What one probe of a job's input says: its tracks and the HDR format of its
// picture (none when the probe could not tell), so that a file outside the
// library is measured by the probe the queue runs anyway.
struct SourceTracks {
    StreamSummary probe;
    std::optional<QString> hdrFormat;
};

// A job's input as its add read it, and the file then.
struct AddedSourceTracks {
    SourceTracks read;
    FileIdentity identity;
    qint64 size = 0;
    QDateTime modified;
};
// What `probe` says of the file at `path`, with the facts of the file taken
// before that probe ran; none when either is missing.
std::shared_ptr<const AddedSourceTracks> addedSourceTracks(const std::optional<nlohmann::ordered_json>& probe,
                                                           const QString& path,
                                                           const std::optional<FileRecordFacts>& before,
                                                           const QDateTime& modifiedBefore);
// The add's read while the file at `path` is still the one it was read from
// (same identity, size and modification time); else a fresh probe. Blocking.
std::optional<SourceTracks> sourceTracksOf(const FfmpegLocator& locator, const QString& path,
                                           const std::shared_ptr<const AddedSourceTracks>& added);

}  // namespace vlx
