/*
 * Reads the work lists of the library tables and finds, updates or deletes single rows by id.
 * Episodes and films share one template body per query, since the filters use columns both tables
 * have. Long lists come in keyset pages: the caller passes the last id it received as `afterId`
 * and gets matching rows with higher ids, so rows that drop out of a filter between pages do not
 * shift the rest. The other lists are read in one go, some of them with a limit.
 */
#include "app/db/queries/library_file_queries.h"

#include "app/db/queries/folder_scope.h"
#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

namespace {

constexpr int kEnrichmentPage = 200;
constexpr int kIdentityPage = 500;
constexpr int kPosterPage = 250;
constexpr int kOverviewPage = 150;
constexpr int kPhotoPage = 200;
constexpr int kUnreadableLimit = 500;

// Text and parameters come from a matching pair of helpers, so any `?` in `condition` needs its
// value in `params`, in the same order.
template <class Table>
RowsOf<Table> keysetPage(DbSession& session, qint64 afterId, int pageSize, const QByteArray& condition,
                         const SqlParams& params = {}) {
    return session.template select<Table>(keysetPageSql(Table::definition(), condition),
                                          keysetPageParams(afterId, pageSize, params));
}

// Turns a list into at most one row: an error is passed on, an empty list becomes an empty
// optional, and otherwise the first row is moved out. Callers add LIMIT 1 so that no further rows
// are read for nothing.
template <class Table>
DbResult<std::optional<typename Table::Row>> single(DbResult<std::vector<typename Table::Row>> rows) {
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<typename Table::Row>{};
    return std::optional<typename Table::Row>(std::move(rows->front()));
}

template <class Table>
DbResult<int> deleteById(DbSession& session, qint64 id) {
    // One name serves both the statement and the reported change, so they cannot drift apart.
    const QString& name = Table::definition().sqlName();
    return session.write("DELETE FROM " + name.toUtf8() + " WHERE id = ?", {id}, {{name, TableChangeKind::Delete}});
}

}  // namespace

template <LibraryFileTable Table>
RowsOf<Table> filesNeedingCodecData(DbSession& session, int limit) {
    // A file stays on this list until codec, tracks and frame rate are all filled in or it is
    // marked missing, so one whose frame rate stays NULL can come back on later calls. There is no
    // ORDER BY, so which rows fit under the limit is left open.
    return selectWhere<Table>(session,
                              "WHERE (video_codec IS NULL OR video_codec = '' OR tracks_json IS NULL OR frame_rate IS "
                              "NULL) AND is_missing = 0 LIMIT ?",
                              {qint64{limit}});
}

template <LibraryFileTable Table>
RowsOf<Table> filesNeedingEnrichmentPage(DbSession& session, qint64 afterId, const std::optional<QStringList>& folders,
                                         bool onlyUnchecked) {
    // Checked before any SQL is built: 400 folders pass and may need 800 parameters, while 401 are
    // refused. Without a list there is nothing to count.
    if (folders && folders->size() > kMaxFoldersPerCondition) {
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("At most %1 folders can be searched at once; %2 were given.")
                             .arg(kMaxFoldersPerCondition)
                             .arg(folders->size()));
    }
    // Without a list this is `1` and for an empty list `0`, so the AND below gets a valid operand
    // in either case.
    const SqlCondition scope = underFolders(folders);
    QByteArray condition = "is_missing = 0 AND " + scope.sql;
    if (onlyUnchecked) {
        // The check date comes first in effect: once it is set, the file is not offered again
        // here, even if a field stayed empty after the check.
        condition +=
            " AND file_data_checked_at IS NULL AND (video_codec IS NULL OR video_codec = '' OR bitrate_kbps IS NULL OR "
            "frame_rate IS NULL OR tracks_json IS NULL OR hdr_format IS NULL OR hdr_format = '')";
    }
    return keysetPage<Table>(session, afterId, kEnrichmentPage, condition, scope.params);
}

template <LibraryFileTable Table>
RowsOf<Table> integrityBacklog(DbSession& session, int limit) {
    // A comparison with NULL is not true, so a file that was checked once and has no modified date
    // is left out.
    return selectWhere<Table>(session,
                              "WHERE (integrity_checked_at IS NULL OR file_modified_at > integrity_checked_at) AND "
                              "is_missing = 0 LIMIT ?",
                              {qint64{limit}});
}

template <LibraryFileTable Table>
RowsOf<Table> unreadableFiles(DbSession& session) {
    // A NULL status fails NOT IN as well and is left out. Missing files are not filtered away, so
    // they can appear here.
    return selectWhere<Table>(session, "WHERE integrity_status NOT IN ('OK', 'Unknown') LIMIT ?",
                              {qint64{kUnreadableLimit}});
}

template <LibraryFileTable Table>
RowsOf<Table> filesWithSubtitles(DbSession& session) {
    // No limit applies, so every matching row is held in memory at once.
    return selectWhere<Table>(session, "WHERE is_missing = 0 AND subtitle_path IS NOT NULL AND subtitle_path != ''");
}

template <LibraryFileTable Table>
RowsOf<Table> filesWithoutIdentityPage(DbSession& session, qint64 afterId) {
    // Files marked missing are included, unlike in the enrichment pages.
    return keysetPage<Table>(session, afterId, kIdentityPage, "file_identity IS NULL");
}

template <LibraryFileTable Table>
RowsOf<Table> missingFiles(DbSession& session) {
    return selectWhere<Table>(session, "WHERE is_missing = 1");
}

template <LibraryFileTable Table>
DbResult<std::optional<typename Table::Row>> libraryFileById(DbSession& session, qint64 id) {
    return selectById<Table>(session, id);
}

template <LibraryFileTable Table>
DbResult<int> deleteLibraryFile(DbSession& session, qint64 id) {
    return deleteById<Table>(session, id);
}

// The template bodies are in this source file, so other sources can link only against the
// instantiations listed here. A new query template needs a line in this macro, and a new table
// needs both a use of the macro and a place in the `LibraryFileTable` concept.
#define VLX_LIBRARY_FILE_QUERIES(Table)                                                                             \
    template RowsOf<Table> filesNeedingCodecData<Table>(DbSession&, int);                                           \
    template RowsOf<Table> filesNeedingEnrichmentPage<Table>(DbSession&, qint64, const std::optional<QStringList>&, \
                                                             bool);                                                 \
    template RowsOf<Table> integrityBacklog<Table>(DbSession&, int);                                                \
    template RowsOf<Table> unreadableFiles<Table>(DbSession&);                                                      \
    template RowsOf<Table> filesWithSubtitles<Table>(DbSession&);                                                   \
    template RowsOf<Table> filesWithoutIdentityPage<Table>(DbSession&, qint64);                                     \
    template RowsOf<Table> missingFiles<Table>(DbSession&);                                                         \
    template DbResult<std::optional<Table::Row>> libraryFileById<Table>(DbSession&, qint64);                        \
    template DbResult<int> deleteLibraryFile<Table>(DbSession&, qint64);
VLX_LIBRARY_FILE_QUERIES(LibraryEpisodes)
VLX_LIBRARY_FILE_QUERIES(LibraryMovies)
#undef VLX_LIBRARY_FILE_QUERIES

DbResult<std::vector<LibraryMovie>> moviesWithoutPosterPage(DbSession& session, qint64 afterId) {
    // The parentheses matter because AND binds tighter than OR: without them a missing film with a
    // NULL poster would match too.
    return keysetPage<LibraryMovies>(session, afterId, kPosterPage,
                                     "(poster_url IS NULL OR poster_url = '') AND is_missing = 0");
}

DbResult<std::vector<LibraryMovie>> moviesNeedingOverviewPage(DbSession& session, qint64 afterId) {
    // A film matches while any one of the three details is absent. If a lookup leaves a gap, the
    // film returns on a new walk from the start, but not later in the same walk, as `afterId` has
    // passed it.
    return keysetPage<LibraryMovies>(session, afterId, kOverviewPage,
                                     "(overview IS NULL OR overview = '' OR runtime_minutes IS NULL OR genres_json IS "
                                     "NULL) AND tvdb_id IS NOT NULL AND tvdb_id > 0 AND is_missing = 0");
}

DbResult<std::vector<LibraryMediaItem>> photosWithoutTakenDatePage(DbSession& session, qint64 afterId,
                                                                   const QString& kind) {
    // `kind` is bound as a parameter, so its text never becomes part of the SQL.
    return keysetPage<LibraryMediaItems>(session, afterId, kPhotoPage, "media_type = ? AND date_taken IS NULL", {kind});
}

DbResult<std::optional<LibraryMediaItem>> libraryMediaItemAtPath(DbSession& session, const QString& path) {
    return single<LibraryMediaItems>(selectWhere<LibraryMediaItems>(session, "WHERE file_path = ? LIMIT 1", {path}));
}

DbResult<int> deleteLibraryMediaItem(DbSession& session, qint64 id) {
    return deleteById<LibraryMediaItems>(session, id);
}

DbResult<std::optional<LibraryRoot>> libraryRootById(DbSession& session, qint64 id) {
    return selectById<LibraryRoots>(session, id);
}

DbResult<int> setLibraryRootType(DbSession& session, qint64 id, const QString& kind) {
    // The values follow the order of the `?` marks: the new type first, then the id.
    return session.write("UPDATE library_roots SET type = ? WHERE id = ?", {kind, id},
                         {{QStringLiteral("library_roots"), TableChangeKind::Update}});
}

DbResult<int> deleteLibraryRoot(DbSession& session, qint64 id) {
    return deleteById<LibraryRoots>(session, id);
}

DbResult<std::optional<IndexedSeriesTableData>> indexedSeriesByTmdbId(DbSession& session, qint64 tmdbId) {
    // Without an ORDER BY, which row is returned is left open if several series hold the same TMDB
    // id.
    return single<IndexedSeriesTable>(selectWhere<IndexedSeriesTable>(session, "WHERE tmdb_id = ? LIMIT 1", {tmdbId}));
}

}  // namespace vlx
