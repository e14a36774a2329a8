/*
 * Reads and changes the rows of the three library tables for the scan, and reads the library
 * roots. A LibraryRowKind picks the table, so one statement text serves episodes, films and home
 * items. Reads are limited to a root by a SQL condition, and some results are checked again in
 * code where SQL is too coarse. Long id lists are cut into chunks, with the ids bound as
 * parameters. Work that spans several statements or tables runs in one transaction where the
 * function opens it; setRowsMissing leaves that to its caller. Errors from the session are passed
 * up unchanged.
 */
#include "app/catalog/scan/scan_rows.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {
namespace {

// A table name cannot be a bound parameter, so it is joined into the statement text as bytes.
QByteArray tableName(LibraryRowKind kind) {
    return libraryTableOf(kind).sqlName().toUtf8();
}

// Tells the session which table a write touches and how; it must name the same kind as the
// statement it goes with.
std::vector<TableChange> changeOf(LibraryRowKind kind, TableChangeKind change) {
    return {{libraryTableOf(kind).sqlName(), change}};
}

// Rows stored under a root: library paths are canonical POSIX paths.
SqlCondition underRoot(const QString& rootPath) {
    return underFolder("file_path", canonicalLibraryPath(rootPath), PathStyle::Posix);
}

}  // namespace

// The home case leaves the switch so that the function ends in a return for every value. A new
// kind without its own case would get the media items table.
const TableDef& libraryTableOf(LibraryRowKind kind) {
    switch (kind) {
        case LibraryRowKind::episode:
            return LibraryEpisodes::definition();
        case LibraryRowKind::movie:
            return LibraryMovies::definition();
        case LibraryRowKind::home:
            break;
    }
    return LibraryMediaItems::definition();
}

QString libraryRowKindName(LibraryRowKind kind) {
    switch (kind) {
        case LibraryRowKind::episode:
            return QStringLiteral("episode");
        case LibraryRowKind::movie:
            return QStringLiteral("movie");
        case LibraryRowKind::home:
            break;
    }
    return QStringLiteral("home");
}

// An unknown id is not an error: it yields a result that holds an empty optional, so callers have
// two things to test.
DbResult<std::optional<LibraryRoot>> readLibraryRootById(DbSession& session, qint64 id) {
    auto rows = session.select<LibraryRoots>("SELECT * FROM library_roots WHERE id = ?", {id});
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<LibraryRoot>{};
    return std::optional<LibraryRoot>{rows->front()};
}

DbResult<std::vector<LibraryRoot>> loadLibraryRoots(DbSession& session) {
    return session.select<LibraryRoots>("SELECT * FROM library_roots ORDER BY id");
}

// A cheap first test that may say yes too often: "/tv/show_originals.mkv" passes although no
// folder has that name. keptFolderPattern gives the exact answer. A name added there must be added
// here too, along with its first two letters below, or its rows would be missed.
bool mayLieInKeptFolder(const QString& path) {
    static const QLatin1String names[] = {QLatin1String("_originals"), QLatin1String(".vlx-trash"),
                                          QLatin1String(".vlx_trash")};
    // Each name starts with "_o" or ".v" (any case), which few places of a
    // path do: a scan asks this of every stored row. No other letter folds
    // to "o" or "v".
    const QStringView text(path);
    // Stops one short of the end because the loop reads the next character; an empty path never
    // enters it.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        const char16_t next = text[at + 1].unicode();
        if (text[at] == QLatin1Char('_')) {
            if (next != u'o' && next != u'O') continue;
        } else if (text[at] == QLatin1Char('.')) {
            if (next != u'v' && next != u'V') continue;
        } else {
            continue;
        }
        for (const QLatin1String& name : names) {
            // The length test must come before sliced, which may not reach past the end: in
            // "/a/_orig" the "_" is at 3, and 3 + 10 is more than 8.
            if (name.front() == text[at] && at + name.size() <= text.size() &&
                text.sliced(at, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

DbResult<QSet<QString>> homeFiledDerivedPaths(DbSession& session, const QString& rootPath) {
    QSet<QString> kept;
    const SqlCondition under = underRoot(rootPath);
    auto done = session.query(
        "SELECT file_path, file_name, title, album, tags_json, artist, genre FROM library_media_items"
        " WHERE media_type = 'HomeVideo' AND description = 'In a Home media folder.' AND " +
            under.sql,
        under.params, [&](const ResultRow& row) {
            // A NULL title, album or tags value is read as empty, while artist and genre must
            // really be NULL: an empty string there counts as a value of its own and keeps the row
            // out.
            const QString path = row.text(0);
            const QString fileName = row.text(1);
            const QString title = row.isNull(2) ? QString() : row.text(2);
            const QString album = row.isNull(3) ? QString() : row.text(3);
            const QString tags = row.isNull(4) ? QString() : row.text(4).trimmed();
            // The folder that holds the file: for "/home/Trips/a.mp4" the part left of the last
            // "/" is "/home/Trips". Without a "/" the index is -1, and left(-1) would return the
            // whole path, hence the lower bound of 0.
            const QString folder =
                lastSegmentOfPath(path.left(std::max<qsizetype>(0, path.lastIndexOf(QLatin1Char('/')))));
            // The title must match exactly, the album in any case. One differing field is enough
            // to leave the path out of the set.
            if (title == prettyFileStem(fileName) && album.toLower() == folder.toLower() &&
                (tags.isEmpty() || tags == QLatin1String("[]")) && row.isNull(5) && row.isNull(6)) {
                kept.insert(path);
            }
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return kept;
}

// Opens no transaction itself: when a later chunk fails, the earlier ones stay written unless the
// caller holds a transaction, as applyMissingAndBack does. The old value is not tested, so rows
// already in the wanted state are written again.
DbResult<int> setRowsMissing(DbSession& session, LibraryRowKind kind, const std::vector<qint64>& ids, bool missing) {
    QByteArray assignment = missing ? "is_missing = 1" : "is_missing = 0";
    // Home rows are left out of this, so for them only is_missing is written.
    if (!missing && kind != LibraryRowKind::home) assignment += ", removal_due_at = NULL";
    int changed = 0;
    auto done = forEachChunk<qint64>(ids, chunkSizeFor(1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        auto count = session.write("UPDATE " + tableName(kind) + " SET " + assignment + " WHERE id IN (" +
                                       placeholders(static_cast<int>(chunk.size())) + ')',
                                   SqlParams(chunk.begin(), chunk.end()), changeOf(kind, TableChangeKind::Update));
        if (!count) return tl::make_unexpected(count.error());
        changed += *count;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return changed;
}

DbResult<int> deleteLibraryEpisodesByIds(DbSession& session, const std::vector<qint64>& ids) {
    return deleteRowsByIds(session, LibraryEpisodes::definition(), ids);
}

DbResult<int> deleteLibraryMoviesByIds(DbSession& session, const std::vector<qint64>& ids) {
    return deleteRowsByIds(session, LibraryMovies::definition(), ids);
}

// The separators make it match whole folder names: "/tv/_originals/a.mkv" matches, but
// "/tv/my_originals/a.mkv" and a path that ends in "/_originals" do not. The pattern is built
// once, at the first call.
const QRegularExpression& keptFolderPattern() {
    static const QRegularExpression pattern(QStringLiteral("[\\\\/](_originals|\\.vlx-trash|\\.vlx_trash)[\\\\/]"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Works in two steps: SQL keeps the paths that contain one of the names anywhere, then the
// callback checks for a whole folder name below the root. The table and column names go into the
// statement as they are, so they must be plain SQL identifiers and never come from user input.
DbResult<std::vector<qint64>> rowIdsInKeptFolders(DbSession& session, const QByteArray& table,
                                                  const QByteArray& idColumn, const QByteArray& pathColumn,
                                                  const QString& rootPath) {
    const QString root = canonicalLibraryPath(rootPath);
    const SqlCondition under = underFolder(pathColumn, root, PathStyle::Posix);
    std::vector<qint64> ids;
    // instr, not LIKE: "_" in a LIKE pattern would match any character.
    auto done = session.query("SELECT " + idColumn + ", " + pathColumn + " FROM " + table + " WHERE (instr(lower(" +
                                  pathColumn + "), '_originals') > 0 OR instr(lower(" + pathColumn +
                                  "), '.vlx-trash') > 0 OR instr(lower(" + pathColumn + "), '.vlx_trash') > 0) AND " +
                                  under.sql,
                              under.params, [&](const ResultRow& row) {
                                  const QString path = row.text(1);
                                  // Only folders below the root count: a root that
                                  // itself lies in such a folder keeps its rows.
                                  if (isInsideFolder(path, root) &&
                                      keptFolderPattern().match(QLatin1Char('/') + path.mid(root.size())).hasMatch()) {
                                      // Only the part after the root was matched: for the root
                                      // "/data/_originals/tv" a file "show/a.mkv" below it is not
                                      // listed. The "/" put in front keeps a leading separator
                                      // when the root itself ends in one, as "/" does.
                                      ids.push_back(row.integer(0));
                                  }
                                  return true;
                              });
    if (!done) return tl::make_unexpected(done.error());
    return ids;
}

DbResult<int> pruneRowsInVlxFolders(DbSession& session, const QString& rootPath) {
    // Each table's ids are read in full before its rows are deleted, and the transaction covers
    // both steps for all three tables.
    return session.transaction([&]() -> DbResult<int> {
        int total = 0;
        for (const LibraryRowKind kind : {LibraryRowKind::episode, LibraryRowKind::movie, LibraryRowKind::home}) {
            auto ids = rowIdsInKeptFolders(session, tableName(kind), "id", "file_path", rootPath);
            if (!ids) return tl::make_unexpected(ids.error());
            auto deleted = deleteRowsByIds(session, libraryTableOf(kind), *ids);
            if (!deleted) return tl::make_unexpected(deleted.error());
            total += *deleted;
        }
        return total;
    });
}

// Rows are found by path, so the keys must be spelled as file_path is stored. A path without a row
// changes nothing and is no error. Existing values are overwritten without a test, so the caller
// decides which rows belong in the map.
DbResult<void> stampSizesAndDates(DbSession& session, const std::map<QString, SizeAndDate>& entries) {
    // Spares an empty transaction.
    if (entries.empty()) return {};
    return session.transaction([&]() -> DbResult<void> {
        for (const auto& [path, entry] : entries) {
            const LibraryRowKind kind = entry.isEpisode ? LibraryRowKind::episode : LibraryRowKind::movie;
            auto done = session.write(
                "UPDATE " + tableName(kind) + " SET file_size = ?, file_modified_at = ? WHERE file_path = ?",
                {entry.size, toSqlValue(entry.modified), path}, changeOf(kind, TableChangeKind::Update));
            if (!done) return tl::make_unexpected(done.error());
        }
        return {};
    });
}

DbResult<std::vector<MissingCheckRow>> missingCheckRowsUnder(DbSession& session, const QString& rootPath) {
    const QString root = canonicalLibraryPath(rootPath);
    std::vector<MissingCheckRow> rows;
    for (const LibraryRowKind kind : {LibraryRowKind::episode, LibraryRowKind::movie, LibraryRowKind::home}) {
        const SqlCondition under = underRoot(root);
        auto done =
            session.query("SELECT id, file_path, is_missing FROM " + tableName(kind) + " WHERE " + under.sql,
                          under.params, [&](const ResultRow& row) {
                              // Without an id or a path there is nothing to check on disk or to
                              // mark later.
                              if (row.isNull(0) || row.isNull(1)) return true;
                              const QString path = row.text(1);
                              // The root itself and whatever else is not strictly inside it are
                              // dropped here, whatever the SQL condition lets through.
                              if (!isInsideFolder(path, root)) return true;
                              // A NULL is_missing counts as present.
                              rows.push_back({row.integer(0), !row.isNull(2) && row.integer(2) != 0, path, kind});
                              return true;
                          });
        if (!done) return tl::make_unexpected(done.error());
    }
    return rows;
}

// Adding film 7, episode 3 and film 9 gives film [7, 9], then episode [3]. A linear search is
// enough, since lists filled here hold at most one entry per kind. An id added twice is kept
// twice.
void addIdOfKind(IdsByKind& lists, LibraryRowKind kind, qint64 id) {
    for (auto& [listKind, ids] : lists) {
        if (listKind == kind) {
            ids.push_back(id);
            return;
        }
    }
    lists.push_back({kind, {id}});
}

DbResult<std::pair<int, int>> applyMissingAndBack(DbSession& session, const IdsByKind& missing, const IdsByKind& back) {
    return session.transaction([&]() -> DbResult<std::pair<int, int>> {
        std::pair<int, int> counts{0, 0};
        for (const auto& [kind, ids] : missing) {
            auto changed = setRowsMissing(session, kind, ids, true);
            if (!changed) return tl::make_unexpected(changed.error());
            counts.first += *changed;
        }
        // Runs after the missing ids, so an id in both lists ends as present and is counted on
        // both sides.
        for (const auto& [kind, ids] : back) {
            auto changed = setRowsMissing(session, kind, ids, false);
            if (!changed) return tl::make_unexpected(changed.error());
            counts.second += *changed;
        }
        return counts;
    });
}

// Keeps the order of the ids. With chunks of 500, 1200 ids give three conditions of 500, 500 and
// 200 parameters.
std::vector<SqlCondition> episodesWithIdsCondition(const std::vector<qint64>& ids) {
    std::vector<SqlCondition> conditions;
    const size_t chunk = static_cast<size_t>(chunkSizeFor(1));
    for (size_t start = 0; start < ids.size(); start += chunk) {
        // The last chunk may be shorter, and the number of placeholders must equal the number of
        // ids bound below.
        const size_t end = std::min(ids.size(), start + chunk);
        SqlCondition condition;
        condition.sql = "id IN (" + placeholders(static_cast<int>(end - start)) + ")";
        for (size_t i = start; i < end; ++i) condition.params.push_back(ids[i]);
        conditions.push_back(std::move(condition));
    }
    return conditions;
}

}  // namespace vlx
