#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/subtitles/verify/episode_keyword_check.h"

#include <chrono>
#include <functional>

namespace vlx {

class LibraryDatabase;
class MetadataSource;

// The season's episode list as the user's media servers give it (maps with
// "episode_number", "name" and "overview"), or nothing.
using EpisodeListSource =
    std::function<std::optional<std::vector<Json>>(const QString& showName, std::optional<int> season)>;

// The episode lists of the user's media servers as the verifier reads them.
// The source must outlive the function.
EpisodeListSource episodeListsFrom(const MetadataSource& servers);

// What the verifier runs to read an embedded subtitle stream.
struct VerifierTools {
    FfmpegLocator ffmpeg;
    // FFmpeg is killed when it runs longer: a file it cannot finish must not
    // leave a process behind for each episode checked.
    std::chrono::milliseconds extractionTimeLimit{std::chrono::seconds(60)};
};

// The subtitle files beside a video the verifier reads, in the order tried:
// the video's name without its last extension with ".srt", ".en.srt", ".ass",
// ".en.ass", ".ssa", ".en.ssa".
QStringList verifierSidecarCandidates(const QString& videoPath);

// The lower-case dialogue of the video's subtitle: its first embedded text
// stream when FFmpeg gives one, else the first sidecar candidate that exists
// (read in its detected encoding; of an ASS or SSA file only its events'
// text); nothing when neither is there. Each source used, and a failed
// extraction, is logged; a sidecar that cannot be read is an error.
// Blocking: worker thread.
Result<std::optional<QString>> readVerifierSubtitleText(const QString& videoPath, const VerifierTools& tools,
                                                        QStringList& log);

// Checks that the video is the claimed episode by comparing its subtitle
// dialogue with the season's episode list. Never reads a subtitle when the
// list is empty. A failure to read a sidecar is an error for the caller.
// Blocking: worker thread.
Result<EpisodeVerificationResult> verifyEpisodeFile(int claimedEpisode, int claimedSeason,
                                                    const std::vector<Json>& episodes, const QString& videoPath,
                                                    const VerifierTools& tools);

// `verifyEpisodeFile` for the library episode with this id: its season and
// episode (1 when missing), the list the source gives for its show and season
// (empty without a show name). Nothing when there is no such row; database
// and sidecar errors go to the caller. Blocking: worker thread.
Result<std::optional<EpisodeVerificationResult>> verifyLibraryEpisode(LibraryDatabase& database, qint64 episodeId,
                                                                      const EpisodeListSource& episodeLists,
                                                                      const VerifierTools& tools);

}  // namespace vlx
