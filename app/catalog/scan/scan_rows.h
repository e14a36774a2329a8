#pragma once

#include "app/db/db_error.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class QRegularExpression;

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;
class TableDef;

// The three kinds of library row and their tables: episode (library_episodes),
// movie (library_movies) and home (library_media_items).
enum class LibraryRowKind { episode, movie, home };
const TableDef& libraryTableOf(LibraryRowKind kind);
QString libraryRowKindName(LibraryRowKind kind);

// What the scan knows of a stored episode or film row before it walks.
struct ExistingRowSnapshot {
    bool isEpisode = false;
    // The stored file name is the path's last part (a renamed file's row
    // keeps its old name).
    bool storedNameIsPathName = false;
    std::optional<qint64> fileSize;
    std::optional<QDateTime> fileModifiedAt;
    // Then the name flag and isEpisode are false and size and date absent.
    bool inBothTables = false;
    bool episodeIsManual = false;  // the episode row's match_source is "user"
    bool movieIsManual = false;    // the film row's match_source is "user"
    bool hasEpisodeRow = false;
    bool hasMovieRow = false;
};
// By canonical path. A QHash compares a probed path with the stored ones
// without hashing them again, and keeps its entries in a few blocks.
using ExistingRowSnapshots = QHash<QString, ExistingRowSnapshot>;

// A size and a date the scan writes into a row that lacked them.
struct SizeAndDate {
    bool isEpisode = false;
    QDateTime modified;
    qint64 size = 0;
};

// One row that the missing-file check looks at.
struct MissingCheckRow {
    qint64 id = 0;
    bool markedMissing = false;
    QString filePath;
    LibraryRowKind kind = LibraryRowKind::episode;
};

DbResult<std::optional<LibraryRoot>> readLibraryRootById(DbSession& session, qint64 id);
DbResult<std::vector<LibraryRoot>> loadLibraryRoots(DbSession& session);

// The Home video rows "In a Home media folder." under the root whose title,
// album, tags, artist and genre still hold only what the scanner derived.
DbResult<QSet<QString>> homeFiledDerivedPaths(DbSession& session, const QString& rootPath);

// Sets is_missing on rows of one kind, 500 ids to a statement; clearing it on
// an episode or film also cancels its pending removal. Yields the rows changed.
DbResult<int> setRowsMissing(DbSession& session, LibraryRowKind kind, const std::vector<qint64>& ids, bool missing);

DbResult<int> deleteLibraryEpisodesByIds(DbSession& session, const std::vector<qint64>& ids);
DbResult<int> deleteLibraryMoviesByIds(DbSession& session, const std::vector<qint64>& ids);

// Deletes the rows under the root whose path passes through a folder named
// "_originals", ".vlx-trash" or ".vlx_trash" (any case); yields the count.
DbResult<int> pruneRowsInVlxFolders(DbSession& session, const QString& rootPath);
// Those folder names with a separator on both sides, any case.
const QRegularExpression& keptFolderPattern();
// The ids, in the order read, of the rows of `table` whose `pathColumn` lies
// inside the root and passes through one of those folders below it (a root
// that itself lies in such a folder keeps its rows).
DbResult<std::vector<qint64>> rowIdsInKeptFolders(DbSession& session, const QByteArray& table,
                                                  const QByteArray& idColumn, const QByteArray& pathColumn,
                                                  const QString& rootPath);
// Whether a path holds one of those names anywhere (any case): true for
// every path whose row pruneRowsInVlxFolders may delete.
bool mayLieInKeptFolder(const QString& path);

// Writes file_size and file_modified_at of the rows in the map.
DbResult<void> stampSizesAndDates(DbSession& session, const std::map<QString, SizeAndDate>& entries);

// The rows of all three tables strictly below the root, in table order.
DbResult<std::vector<MissingCheckRow>> missingCheckRowsUnder(DbSession& session, const QString& rootPath);

// Ids grouped by kind, kinds in the order their first id was added.
using IdsByKind = std::vector<std::pair<LibraryRowKind, std::vector<qint64>>>;
void addIdOfKind(IdsByKind& lists, LibraryRowKind kind, qint64 id);

// Marks the missing ids missing and the back ids present, in one transaction;
// yields (missing, back) counts.
DbResult<std::pair<int, int>> applyMissingAndBack(DbSession& session, const IdsByKind& missing, const IdsByKind& back);

// The conditions "id IN (...)" on `library_episodes` for these ids, the ids bound as
// parameters and cut into as many conditions as SQLite's parameter limit needs; none for no
// ids. Callers run their statement once per condition.
std::vector<SqlCondition> episodesWithIdsCondition(const std::vector<qint64>& ids);

}  // namespace vlx
