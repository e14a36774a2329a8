/*
 * Holds the row changes that the purges combine: marking, deleting, re-pointing and retitling one
 * entry, plus two lookups that support a re-point. The changes go through writeEntry, which
 * reports the table and kind of change to the session and turns the affected row count into a
 * bool. Their WHERE clauses name both the id and the path the caller read. Order matters after a
 * move: repointEntry stores the new path first, and the retitle functions then find the row by
 * that new path. relinkSubtitleSidecar looks at the disk and writes nothing.
 */
#include "app/catalog/maintenance/library_entry_updates.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/tree_walk.h"
#include "app/db/db_session.h"

#include <QFileInfo>

namespace vlx {

namespace {

// Yields one of two fixed literals, which is why the result can be joined into SQL text.
QByteArray tableName(LibraryEntryTable table) {
    return table == LibraryEntryTable::episodes ? QByteArrayLiteral("library_episodes")
                                                : QByteArrayLiteral("library_movies");
}

// False means that no row matched the conditions; a database failure comes back as an error
// instead. Callers rely on the difference to tell a row that changed meanwhile from a failed
// write.
DbResult<bool> writeEntry(DbSession& session, LibraryEntryTable table, const QByteArray& statement,
                          const SqlParams& params, TableChangeKind kind) {
    auto changed = session.write(statement, params, {{QString::fromLatin1(tableName(table)), kind}});
    if (!changed) return tl::make_unexpected(changed.error());
    return *changed > 0;
}

}  // namespace

DbResult<bool> clearMissingMarks(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath) {
    return writeEntry(
        session, table,
        "UPDATE " + tableName(table) + " SET is_missing = 0, removal_due_at = NULL WHERE id = ? AND file_path = ?",
        {id, readPath}, TableChangeKind::Update);
}

// Because the due time stays, an entry already scheduled for removal keeps its countdown when a
// later purge marks it again.
DbResult<bool> markEntryMissing(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath) {
    return writeEntry(session, table,
                      "UPDATE " + tableName(table) + " SET is_missing = 1 WHERE id = ? AND file_path = ?",
                      {id, readPath}, TableChangeKind::Update);
}

DbResult<bool> deleteEntryDueBy(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath,
                                const QDateTime& moment) {
    // The mark and the due time are tested again inside the statement, so an entry whose file came
    // back after it was judged, and whose marks were cleared, matches nothing and survives.
    return writeEntry(session, table,
                      "DELETE FROM " + tableName(table) +
                          " WHERE id = ? AND file_path = ? AND is_missing = 1 AND removal_due_at IS NOT NULL"
                          " AND removal_due_at <= ?",
                      {id, readPath, toSqlValue(moment)}, TableChangeKind::Delete);
}

// Asks for no missing mark, so the caller must have settled beforehand that the entry should go.
DbResult<bool> deleteEntryAt(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath) {
    return writeEntry(session, table, "DELETE FROM " + tableName(table) + " WHERE id = ? AND file_path = ?",
                      {id, readPath}, TableChangeKind::Delete);
}

DbResult<bool> repointEntry(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath,
                            const EntryRepoint& repoint) {
    // The parameters follow the order of the placeholders: six new values, then id and the old
    // path. WHERE sees the row as it was before the update, so `readPath` is the old place and
    // `repoint.filePath` the new one.
    return writeEntry(
        session, table,
        "UPDATE " + tableName(table) +
            " SET file_path = ?, display_path = ?, file_name = ?, is_missing = 0,"
            " removal_due_at = NULL, has_subtitle = ?, subtitle_language = ?, subtitle_path = ?"
            " WHERE id = ? AND file_path = ?",
        {repoint.filePath, toSqlValue(repoint.displayPath), repoint.fileName, toSqlValue(repoint.hasSubtitle),
         toSqlValue(repoint.subtitleLanguage), toSqlValue(repoint.subtitlePath), id, readPath},
        TableChangeKind::Update);
}

DbResult<bool> retitleFilmFromItsName(DbSession& session, qint64 id, const QString& filePath) {
    const ParsedContext parsed = parseMediaName(lastSegmentOfPath(filePath), filePath, MediaKind::Movie);
    const QString title = parsed.showName.trimmed();
    // A name that yields no title leaves the row as it is rather than blanking its title.
    if (title.isEmpty()) return false;
    std::optional<QString> year = parsed.year;
    // An empty year becomes NULL, so a new name without a year also clears the year read from the
    // old one.
    if (year && year->isEmpty()) year.reset();
    // The IS NULL test is needed because NULL != 'user' is not true in SQL: without it, films that
    // have no match source would be skipped.
    return writeEntry(session, LibraryEntryTable::movies,
                      "UPDATE library_movies SET title = ?, year = ? WHERE id = ? AND file_path = ?"
                      " AND tmdb_id IS NULL AND (match_source IS NULL OR match_source != 'user')",
                      {title, toSqlValue(year), id, filePath}, TableChangeKind::Update);
}

DbResult<bool> retitleEpisodeFromItsName(DbSession& session, qint64 id, const QString& filePath) {
    const ParsedContext parsed = parseMediaName(lastSegmentOfPath(filePath), filePath, MediaKind::TV);
    // A name that reads as no episode says nothing better than the numbers the row has.
    if (!parsed.tv.season || !parsed.tv.episode) return false;
    std::optional<QString> title = parsed.candidateTitle.trimmed();
    // An empty title is stored as NULL, which also removes the title that belonged to the old
    // name.
    if (title->isEmpty()) title.reset();
    // Unlike the film statement, this one does not look at a TMDB id; a match source of 'user' is
    // what protects an episode here.
    return writeEntry(session, LibraryEntryTable::episodes,
                      "UPDATE library_episodes SET season = ?, episode = ?, episode_title = ? WHERE id = ?"
                      " AND file_path = ? AND (match_source IS NULL OR match_source != 'user')",
                      {*parsed.tv.season, *parsed.tv.episode, toSqlValue(title), id, filePath},
                      TableChangeKind::Update);
}

DbResult<bool> retitleEntryFromItsName(DbSession& session, LibraryEntryTable table, qint64 id,
                                       const QString& filePath) {
    return table == LibraryEntryTable::episodes ? retitleEpisodeFromItsName(session, id, filePath)
                                                : retitleFilmFromItsName(session, id, filePath);
}

// Counts the path in both tables and adds the results. For episode 7 the call passes 7 and no film
// id: episode row 7 is left out, while a film row with the same path still counts. Rows marked
// missing do not count, so a stale duplicate does not block a re-point.
DbResult<bool> isPathIndexedElsewhere(DbSession& session, const QString& path, std::optional<qint64> episodeId,
                                      std::optional<qint64> movieId) {
    // -1 is never a row id, so an absent id excludes nothing.
    auto found = session.queryValue(
        "SELECT (SELECT COUNT(*) FROM library_episodes WHERE file_path = ? AND id <> ? AND is_missing = 0)"
        " + (SELECT COUNT(*) FROM library_movies WHERE file_path = ? AND id <> ? AND is_missing = 0)",
        {path, episodeId.value_or(-1), path, movieId.value_or(-1)});
    if (!found) return tl::make_unexpected(found.error());
    // `found` wraps an optional value, hence the double dereference. An absent value or one that
    // is not an integer reads as not indexed.
    const auto* count = *found ? std::get_if<qint64>(&**found) : nullptr;
    return count != nullptr && *count > 0;
}

SubtitleFacts relinkSubtitleSidecar(const ScanFileSystem& fileSystem, const QString& newVideoPath,
                                    const SubtitleFacts& current) {
    const QString folder = QFileInfo(newVideoPath).path();
    if (auto entries = fileSystem.listFolder(folder)) {
        const ListedFolder listed{folder, std::move(*entries)};
        const std::vector<SubtitleSidecar> found = subtitleSidecarsIn(listed, lastSegmentOfPath(newVideoPath));
        // With several subtitle files, the first in the order of subtitleSidecarsIn wins.
        if (!found.empty()) return {true, found.front().language, found.front().path};
    }
    // Reached when the folder cannot be listed as well as when it holds no matching subtitle.
    // Facts without a path are kept, since there is no file to look for.
    if (current.path && !current.path->isEmpty() && !fileSystem.exists(*current.path)) return {};
    return current;
}

}  // namespace vlx
