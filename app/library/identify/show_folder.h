#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The folder directly above a file's season folder ("TV\Breaking Bad\Season 2\e.mkv" gives
// "Breaking Bad"), for grouping episodes that have no show name. Generic library folders
// ("TV Shows", "TV", "Series", "Shows") and the root of the path are never the show.
std::optional<QString> showFolderNameOf(const QString& filePath);
std::optional<QString> showFolderPathOf(const QString& filePath);

}  // namespace vlx
