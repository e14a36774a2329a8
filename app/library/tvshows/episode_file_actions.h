#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/library/movies/file_actions.h"

namespace vlx {

// The file an episode's actions act on: its path, id, title, file name,
// whether it is missing, its subtitle and its track list.
FileActionTarget episodeFileActionTarget(const LibraryEpisode& episode, const QString& title);

}  // namespace vlx
