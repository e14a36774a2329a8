#include "app/file_changes/rename_records.h"

#include "app/file_changes/path_parts.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/path_helpers.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/result_row.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>

namespace vlx {

namespace {

QString folderText(const QString& path) {
    return QFileInfo(path).path();
}

// What a library row of a moved file becomes: new key, name and display path;
// the extension only when it changed beyond letter case.
struct FollowedPath {
    QString oldPath;
    QString oldKey;
    QString newKey;
    QString newPath;
    QString fileName;
    QString extension;
    bool extensionChanged = false;
};

// The row takes the new key, name and display path (the extension too when
// `withExtension`), by its id. Only those columns are written: a whole-row
// save would write every index of the table again. Gives the row as it is now.
Result<LibraryRowPath, DbError> followRow(DbSession& session, const QString& table, const FollowedPath& followed,
                                          const LibraryRowPath& row, bool withExtension) {
    const bool extension = withExtension && followed.extensionChanged;
    // OR FAIL: the statement changes one row, and a failure undoes the whole
    // transaction anyway; a statement that may undo itself first copies every
    // page it changes into an (encrypted) statement journal, which took two
    // thirds of each follow.
    const QByteArray sql = "UPDATE OR FAIL " + table.toUtf8() + " SET file_path = ?, file_name = ?, display_path = ?" +
                           (extension ? ", extension = ?" : "") + " WHERE id = ?";
    const std::optional<QString> displayPath = followFolderMove(followed.newPath, row.displayPath, row.filePath);
    SqlParams params{followed.newKey, followed.fileName, toSqlValue(displayPath)};
    if (extension) params.emplace_back(followed.extension);
    params.emplace_back(row.id);
    auto updated = session.write(sql, params, {{table, TableChangeKind::Update}});
    if (!updated) return tl::make_unexpected(updated.error());
    return LibraryRowPath{row.id, followed.newKey, displayPath.value_or(QString())};
}

// The rows of `table` keyed by the old path follow it, each read and then
// written by its id.
DbResult<void> followRows(DbSession& session, const QString& table, const FollowedPath& followed, bool withExtension) {
    std::vector<LibraryRowPath> rows;
    auto read =
        session.query("SELECT id, file_path, display_path FROM " + table.toUtf8() + " WHERE file_path = ?",
                      {followed.oldKey}, [&](const ResultRow& row) {
                          rows.push_back({row.integer(0), row.text(1), row.isNull(2) ? QString() : row.text(2)});
                          return true;
                      });
    if (!read) return read;
    for (const LibraryRowPath& row : rows) {
        if (auto updated = followRow(session, table, followed, row, withExtension); !updated) {
            return tl::make_unexpected(updated.error());
        }
    }
    return {};
}

// A row that still holds the new key names a file that is gone (deleted
// outside the program, not rescanned yet): the file now at that path is the
// moved one. The stale row gives way, with an audit entry of its own, so the
// moved file's row can take the key (file paths are unique). Only when a row
// of the table is there to take it: a row already followed to the new key
// (a record written again after a fallback) is the moved file's own.
template <class Table>
DbResult<void> removeStaleRowsAt(DbSession& session, const FollowedPath& followed) {
    if (followed.newKey == followed.oldKey) return {};
    const QByteArray anyMover =
        "SELECT 1 FROM " + Table::definition().sqlName().toUtf8() + " WHERE file_path = ? LIMIT 1";
    auto mover = session.queryValue(anyMover, {followed.oldKey});
    if (!mover) return tl::make_unexpected(mover.error());
    if (!*mover) return {};
    auto rows = selectWhere<Table>(session, "WHERE file_path = ?", {followed.newKey});
    if (!rows || rows->empty()) return rows ? DbResult<void>{} : tl::make_unexpected(rows.error());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& row : *rows) {
        auto deleted = deleteRowsByIds(session, Table::definition(), {row.id});
        if (!deleted) return tl::make_unexpected(deleted.error());
        const nlohmann::ordered_json details{{"table", Table::definition().sqlName().toStdString()},
                                             {"rowId", row.id},
                                             {"fileName", row.fileName.toStdString()},
                                             {"replacedBy", followed.oldPath.toStdString()}};
        if (auto audited =
                recordAuditIn(session, now, QStringLiteral("library_stale_row_removed"), followed.newKey, details);
            !audited) {
            return audited;
        }
    }
    return {};
}

}  // namespace

QString trackRecordChangeType(const QString& oldPath, const QString& newPath) {
    return folderText(oldPath) == folderText(newPath) ? QStringLiteral("rename") : QStringLiteral("move");
}

TrackRecordEntry renameTrackRecordEntry(const QString& oldPath, const QString& newPath, const QString& source,
                                        const QDateTime& changedAt, const std::optional<QString>& batchId,
                                        const std::optional<QString>& details) {
    TrackRecordEntry entry;
    entry.sourcePath = oldPath;
    entry.targetPath = newPath;
    // Only "/" parts a path here: a name may hold a backslash.
    entry.originalFileName = fileNameOf(oldPath);
    entry.newFileName = fileNameOf(newPath);
    entry.sourceDirectory = folderText(oldPath);
    entry.changedAt = changedAt;
    entry.source = source;
    entry.changeType = trackRecordChangeType(oldPath, newPath);
    entry.details = details;
    entry.batchId = batchId;
    return entry;
}

DbResult<void> writeTrackRecordBatchIn(DbSession& session, std::vector<TrackRecordEntry>& entries) {
    // Stored entries are rewritten first, so that none of them can land on a
    // row this call is about to insert.
    std::vector<EncodedNewRow> rows;
    std::vector<TrackRecordEntry*> inserted;
    for (TrackRecordEntry& entry : entries) {
        if (entry.id > 0) {
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            continue;
        }
        auto row = EncodedNewRow::encode(TrackRecordEntries::definition(),
                                         TrackRecordEntries::cells(TrackRecordEntries::asCompanion(entry)));
        if (!row) return tl::make_unexpected(row.error());
        rows.push_back(std::move(*row));
        inserted.push_back(&entry);
    }
    if (rows.empty()) return {};
    // Many entries to a statement, each with an id given here: a batch's
    // callers read the ids back, and undo orders a batch's entries by them.
    auto first = nextAutoId(session, TrackRecordEntries::definition());
    if (!first) return tl::make_unexpected(first.error());
    if (auto written = insertEncodedRowsWithIds(session, TrackRecordEntries::definition(), rows, *first); !written) {
        return written;
    }
    for (std::size_t i = 0; i < inserted.size(); ++i) inserted[i]->id = *first + static_cast<qint64>(i);
    return {};
}

namespace {

FollowedPath followedPathOf(const QString& oldPath, const QString& newPath) {
    FollowedPath followed;
    followed.oldPath = oldPath;
    followed.oldKey = canonicalLibraryPath(oldPath);
    followed.newKey = canonicalLibraryPath(newPath);
    followed.newPath = newPath;
    followed.fileName = lastSegmentOfPath(newPath);
    followed.extension = fileExtension(newPath);
    followed.extensionChanged = fileExtension(oldPath).toLower() != followed.extension.toLower();
    return followed;
}

// A library table whose rows are keyed by their file's path.
struct KeyedLibraryTable {
    const TableDef& (*definition)();
    DbResult<void> (*removeStale)(DbSession&, const FollowedPath&);
    bool followsExtension;  // the extension column follows a changed extension
};

const std::array<KeyedLibraryTable, 3>& keyedLibraryTables() {
    static const std::array<KeyedLibraryTable, 3> tables{{
        {&LibraryEpisodes::definition, &removeStaleRowsAt<LibraryEpisodes>, true},
        {&LibraryMovies::definition, &removeStaleRowsAt<LibraryMovies>, true},
        {&LibraryMediaItems::definition, &removeStaleRowsAt<LibraryMediaItems>, false},
    }};
    return tables;
}

// The tables that link a subtitle file to a row.
constexpr std::array<const char*, 2> kSubtitleLinkTables{"library_episodes", "library_movies"};

// Exact comparison: a subtitle whose name differs only in letter case is
// another file here.
DbResult<void> followSubtitleLinks(DbSession& session, const char* table, const QString& oldPath,
                                   const QString& newPath) {
    const QByteArray sql = QByteArray("UPDATE ") + table + " SET subtitle_path = ? WHERE subtitle_path = ?";
    auto updated = session.write(sql, {newPath, oldPath}, {{QString::fromLatin1(table), TableChangeKind::Update}});
    if (!updated) return tl::make_unexpected(updated.error());
    return {};
}

}  // namespace

DbResult<void> followRenameInLibraryIn(DbSession& session, const QString& oldPath, const QString& newPath) {
    const FollowedPath followed = followedPathOf(oldPath, newPath);
    return session.transaction([&]() -> DbResult<void> {
        for (const KeyedLibraryTable& table : keyedLibraryTables()) {
            if (auto removed = table.removeStale(session, followed); !removed) return removed;
        }
        for (const KeyedLibraryTable& table : keyedLibraryTables()) {
            if (auto rows = followRows(session, table.definition().sqlName(), followed, table.followsExtension); !rows) {
                return rows;
            }
        }
        for (const char* table : kSubtitleLinkTables) {
            if (auto links = followSubtitleLinks(session, table, oldPath, newPath); !links) return links;
        }
        return {};
    });
}

namespace {

// Statements take at most this many values: old SQLite builds allow 999.
constexpr std::size_t kValuesPerLookUp = 500;

// The rows of `table` whose `column` is among `values`, `columns` read of
// each and handed to `take`.
DbResult<void> rowsAmong(DbSession& session, const QString& table, const QByteArray& columns, const char* column,
                         const QStringList& values, const std::function<void(const ResultRow&)>& take) {
    if (values.isEmpty()) return {};
    // A table without rows has none among them: a new library's film or
    // home-video table is not searched for every file a batch moves.
    auto anyRow = session.queryValue("SELECT EXISTS (SELECT 1 FROM " + table.toUtf8() + ")");
    if (!anyRow) return tl::make_unexpected(anyRow.error());
    const qint64* rows = *anyRow ? std::get_if<qint64>(&**anyRow) : nullptr;
    if (rows && *rows == 0) return {};
    for (qsizetype start = 0; start < values.size(); start += kValuesPerLookUp) {
        const QStringList piece = values.mid(start, kValuesPerLookUp);
        QByteArray marks;
        SqlParams params;
        for (const QString& value : piece) {
            marks += marks.isEmpty() ? "?" : ",?";
            params.emplace_back(value);
        }
        const QByteArray sql =
            "SELECT " + columns + " FROM " + table.toUtf8() + " WHERE " + column + " IN (" + marks + ")";
        auto read = session.query(sql, params, [&](const ResultRow& row) {
            take(row);
            return true;
        });
        if (!read) return read;
    }
    return {};
}

DbResult<void> linkSubtitle(DbSession& session, const char* table, qint64 id, const QString& newPath) {
    const QByteArray sql = QByteArray("UPDATE ") + table + " SET subtitle_path = ? WHERE id = ?";
    auto updated = session.write(sql, {newPath, id}, {{QString::fromLatin1(table), TableChangeKind::Update}});
    if (!updated) return tl::make_unexpected(updated.error());
    return {};
}

}  // namespace

namespace {

// The rows of `table` keyed by any of `keys`, added to `rows` by key.
DbResult<void> keyedRowsAmong(DbSession& session, const QString& table, const QStringList& keys,
                              QHash<QString, LibraryRowPath>& rows) {
    return rowsAmong(session, table, "id, file_path, display_path", "file_path", keys, [&](const ResultRow& row) {
        const QString key = row.text(1);
        rows.insert(key, LibraryRowPath{row.integer(0), key, row.isNull(2) ? QString() : row.text(2)});
    });
}

}  // namespace

DbResult<LibraryFollows> LibraryFollows::read(DbSession& session, const std::vector<TrackRecordEntry>& moves) {
    std::vector<std::pair<QString, QString>> keyMoves;
    QStringList sources;
    QStringList paths;
    for (const TrackRecordEntry& move : moves) {
        keyMoves.emplace_back(canonicalLibraryPath(move.sourcePath), canonicalLibraryPath(move.targetPath));
        sources << keyMoves.back().first;
        paths << move.sourcePath;
    }
    sources.removeDuplicates();
    paths.removeDuplicates();
    LibraryFollows follows;
    for (std::size_t i = 0; i < keyedLibraryTables().size(); ++i) {
        const QString& table = keyedLibraryTables()[i].definition().sqlName();
        QHash<QString, LibraryRowPath>& rows = follows.rows_[i];
        if (auto read = keyedRowsAmong(session, table, sources, rows); !read) return tl::make_unexpected(read.error());
        // A row still listed at a target gives way to the moved file's, so the
        // targets a row may reach are read too: those of the moves whose
        // source holds a row of this table, or gets one from a move before.
        QSet<QString> mayHoldRow;
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) mayHoldRow.insert(row.key());
        QStringList targets;
        for (const auto& [from, to] : keyMoves) {
            if (!mayHoldRow.contains(from) || mayHoldRow.contains(to)) continue;
            mayHoldRow.insert(to);
            targets << to;
        }
        if (auto read = keyedRowsAmong(session, table, targets, rows); !read) return tl::make_unexpected(read.error());
    }
    for (std::size_t i = 0; i < kSubtitleLinkTables.size(); ++i) {
        const QString table = QString::fromLatin1(kSubtitleLinkTables[i]);
        QHash<QString, QList<qint64>>& links = follows.links_[i];
        auto read = rowsAmong(session, table, "id, subtitle_path", "subtitle_path", paths,
                              [&](const ResultRow& row) { links[row.text(1)].append(row.integer(0)); });
        if (!read) return tl::make_unexpected(read.error());
    }
    return follows;
}

DbResult<void> LibraryFollows::follow(DbSession& session, const QString& oldPath, const QString& newPath) {
    const FollowedPath followed = followedPathOf(oldPath, newPath);
    const bool keyChanges = followed.newKey != followed.oldKey;
    const auto& tables = keyedLibraryTables();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Only a row there to take the key pushes a stale one out.
        if (!keyChanges || !rows_[i].contains(followed.oldKey) || !rows_[i].remove(followed.newKey)) continue;
        if (auto removed = tables[i].removeStale(session, followed); !removed) return removed;
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto found = rows_[i].constFind(followed.oldKey);
        if (found == rows_[i].cend()) continue;
        auto row =
            followRow(session, tables[i].definition().sqlName(), followed, found.value(), tables[i].followsExtension);
        if (!row) return tl::make_unexpected(row.error());
        rows_[i].erase(found);
        rows_[i].insert(followed.newKey, std::move(*row));
    }
    for (std::size_t i = 0; i < kSubtitleLinkTables.size(); ++i) {
        const QList<qint64> linked = links_[i].take(oldPath);
        for (const qint64 id : linked) {
            if (auto link = linkSubtitle(session, kSubtitleLinkTables[i], id, newPath); !link) return link;
        }
        if (!linked.isEmpty()) links_[i][newPath].append(linked);
    }
    return {};
}

void followRenameInLibrary(LibraryDatabase& database, const QString& oldPath, const QString& newPath) {
    auto done = database.run([&](DbSession& session) { return followRenameInLibraryIn(session, oldPath, newPath); });
    if (!done) qWarning().noquote() << "Library row did not follow" << oldPath + u':' << done.error().message;
}

}  // namespace vlx
