/*
 * Derives episode spans from library rows and sums them, so a multi-episode file can add more than
 * one.
 */
#include "app/browse/tvshows/episode_span.h"

namespace vlx {

EpisodeSpan episodeSpanOf(const LibraryEpisode& episode) {
    return episodeSpanOf(episode.fileName, episode.season, episode.episode);
}

int episodeCountOf(const std::vector<const LibraryEpisode*>& episodes) {
    int count = 0;
    for (const LibraryEpisode* episode : episodes) count += episodeSpanOf(*episode).count();
    return count;
}

}  // namespace vlx
