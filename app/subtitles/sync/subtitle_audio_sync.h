#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/subtitles/sync/audio_sync_result.h"
#include "app/subtitles/sync/speech_onsets.h"
#include "app/subtitles/sync/subtitle_offset_search.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The failure texts of a run that could not analyse; the result store and
// the batch recognise the first two by these texts.
inline constexpr auto kSyncNoFfmpeg = "FFmpeg not available";
inline constexpr auto kSyncNoSubtitle = "Subtitle file not found";
inline constexpr auto kSyncNoCues = "No subtitle cues parsed";
inline constexpr auto kSyncNoSpeech = "No speech segments detected";

// Checks one subtitle file against its video's audio: cue starts from the
// subtitle, onsets from the cache beside the video or measured with FFmpeg,
// the offset search, and the verdict for the user. Blocks until done: call it
// off the UI thread. Without `onProgress` the measurement and the search run
// on worker threads of their own; with it, on the calling thread so the
// callback hears every pass. An existing subtitle that cannot be read is the
// error; every other problem is a failure result with its text as the note.
Result<AudioSyncResult> syncSubtitleToAudio(const QString& subtitlePath, const QString& videoPath,
                                            const SyncProgress& onProgress = {},
                                            const FfmpegLocator& tools = FfmpegLocator());

AudioSyncResult failedSyncResult(const QString& log, const QString& failure, const QString& subtitlePath,
                                 const QString& videoPath);

// The one-line verdict of a search outcome. `overhang` is how far the last
// cue ends after the video does (0 when it does not, or is unknown).
QString syncVerdictNote(const SyncSearchOutcome& outcome, std::size_t onsetCount, std::size_t cueCount,
                        double overhang);
QString undecidedSyncNote(std::size_t onsetCount, std::size_t cueCount);

}  // namespace vlx
