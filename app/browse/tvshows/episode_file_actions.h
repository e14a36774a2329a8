#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/db/tables/library_episodes.h"

namespace vlx {

// The file an episode's actions act on: its path, id, title, file name,
// whether it is missing, its subtitle and its track list.
FileActionTarget episodeFileActionTarget(const LibraryEpisode& episode, const QString& title);

}  // namespace vlx
