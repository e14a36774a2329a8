#pragma once

#include "app/catalog/names/multi_episode_files.h"
#include "app/db/tables/library_episodes.h"

#include <vector>

namespace vlx {

// The episodes a library row stands for (`EpisodeSpan`, the one rule of
// every episode count).
EpisodeSpan episodeSpanOf(const LibraryEpisode& episode);

// The episodes the files stand for together.
int episodeCountOf(const std::vector<const LibraryEpisode*>& episodes);

}  // namespace vlx
