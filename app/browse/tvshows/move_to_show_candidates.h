#pragma once

#include "app/db/tables/library_episodes.h"

#include <QString>

#include <map>
#include <vector>

namespace vlx {

// The folder of a show's files from one of its episode files: the file's
// folder, or the folder above it when the folder's name holds "season" and a
// number ("Season 2", "Show season2").
QString showFolderForMove(const QString& filePath);

// The shows an episode can be moved to, by trimmed show name, each with the
// first of its episodes met in `episodes`: only episodes whose show folder
// differs from the episode's own count, so a show sharing the episode's folder
// is never offered, whatever its name. Episodes without a show name are left
// out.
std::map<QString, LibraryEpisode> moveToShowCandidates(const std::vector<LibraryEpisode>& episodes,
                                                       const LibraryEpisode& episode);

// The path whose show folder receives an episode moved to the show of
// `sample`: its display path, else its file path.
QString moveTargetPathOf(const LibraryEpisode& sample);

}  // namespace vlx
