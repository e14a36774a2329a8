#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QStringList>

#include <concepts>
#include <optional>
#include <vector>

namespace vlx {

// The two tables of video files that most work lists run on, each with the
// same filter on its same-named columns.
template <class T>
concept LibraryFileTable = std::same_as<T, LibraryEpisodes> || std::same_as<T, LibraryMovies>;

template <class Table>
using RowsOf = DbResult<std::vector<typename Table::Row>>;

// Present files still lacking a codec, track list or frame rate; at most `limit`.
template <LibraryFileTable Table>
RowsOf<Table> filesNeedingCodecData(DbSession& session, int limit);

// One page (200 rows, ascending id after `afterId`) of present files under
// `folders` (no list: everywhere; an empty list: nowhere). With
// `onlyUnchecked`, only files whose data was never checked and that lack one
// of codec, bitrate, frame rate, tracks or HDR format. Fails with a sentence
// for more folders than one statement can take.
template <LibraryFileTable Table>
RowsOf<Table> filesNeedingEnrichmentPage(DbSession& session, qint64 afterId, const std::optional<QStringList>& folders,
                                         bool onlyUnchecked);

// Present files never checked for readability, or changed since; at most `limit`.
template <LibraryFileTable Table>
RowsOf<Table> integrityBacklog(DbSession& session, int limit);

// Files whose readability check found a problem (status other than "OK" and
// "Unknown"); at most 500.
template <LibraryFileTable Table>
RowsOf<Table> unreadableFiles(DbSession& session);

// Present files with a subtitle path.
template <LibraryFileTable Table>
RowsOf<Table> filesWithSubtitles(DbSession& session);

// One page (500 rows after `afterId`) of files without a file identity.
template <LibraryFileTable Table>
RowsOf<Table> filesWithoutIdentityPage(DbSession& session, qint64 afterId);

// Files marked missing.
template <LibraryFileTable Table>
RowsOf<Table> missingFiles(DbSession& session);

// One row by id, or nothing; deleting one by id yields the rows deleted.
template <LibraryFileTable Table>
DbResult<std::optional<typename Table::Row>> libraryFileById(DbSession& session, qint64 id);
template <LibraryFileTable Table>
DbResult<int> deleteLibraryFile(DbSession& session, qint64 id);

// Present films without a poster: one page of 250 after `afterId`.
DbResult<std::vector<LibraryMovie>> moviesWithoutPosterPage(DbSession& session, qint64 afterId);
// Present films with a TVDB id lacking overview, runtime or genres: one page
// of 150 after `afterId`.
DbResult<std::vector<LibraryMovie>> moviesNeedingOverviewPage(DbSession& session, qint64 afterId);

// Home media of `kind` without a taken date: one page of 200 after `afterId`.
DbResult<std::vector<LibraryMediaItem>> photosWithoutTakenDatePage(DbSession& session, qint64 afterId,
                                                                   const QString& kind = QStringLiteral("Image"));
DbResult<std::optional<LibraryMediaItem>> libraryMediaItemAtPath(DbSession& session, const QString& path);
DbResult<int> deleteLibraryMediaItem(DbSession& session, qint64 id);

// Library roots and series.
DbResult<std::optional<LibraryRoot>> libraryRootById(DbSession& session, qint64 id);
DbResult<int> setLibraryRootType(DbSession& session, qint64 id, const QString& kind);
DbResult<int> deleteLibraryRoot(DbSession& session, qint64 id);
DbResult<std::optional<IndexedSeriesTableData>> indexedSeriesByTmdbId(DbSession& session, qint64 tmdbId);

}  // namespace vlx
