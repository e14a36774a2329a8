#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"

#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;
class ScanFileSystem;

// (file_path, id) pairs of the table in its stored order, at most `limit`.
DbResult<std::vector<std::pair<QString, qint64>>> movieFilePathsAndIds(DbSession& session,
                                                                       std::optional<int> limit = std::nullopt);
DbResult<std::vector<std::pair<QString, qint64>>> episodeFilePathsAndIds(DbSession& session,
                                                                         std::optional<int> limit = std::nullopt);

// Present rows whose subtitle_path is set and not empty.
DbResult<std::vector<LibraryMovie>> moviesWithSubtitles(DbSession& session);
DbResult<std::vector<LibraryEpisode>> episodesWithSubtitles(DbSession& session);

// "library_episodes" for "episode", "library_movies" for "movie",
// "library_media_items" for "home"; nothing for any other text (exact case).
std::optional<QString> libraryTableForKind(const QString& kind);

// Whether the file's folder and up to two folders above it are all gone.
bool folderChainMissing(const ScanFileSystem& fileSystem, const QString& filePath);
// Whether the folder exists and holds at least one entry (a listing error counts as yes).
bool folderHasEntries(const ScanFileSystem& fileSystem, const QString& folder);

// The audio_path of every unsuppressed audio-balance report of severity
// "mild", "strong" or "severe": the files with buried dialogue.
DbResult<QSet<QString>> buriedDialoguePaths(DbSession& session);

}  // namespace vlx
