/*
 * Builds and saves Track Record entries and keeps library rows in step with moved files.
 * `followRenameInLibraryIn` does the row updates, and `LibraryFollows` puts a look-up in front of
 * it so that moves of unknown files are skipped. Functions ending in `In` work in the caller's
 * session, while `writeTrackRecordBatch` and `followRenameInLibrary` go through the database
 * themselves. Errors travel up as results, except in `followRenameInLibrary`, which logs them.
 */
#include "app/rename/batch/rename_records.h"

#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/result_row.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/library/scan/file_kinds.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {

namespace {

QString folderText(const QString& path) {
    return QFileInfo(path).path();
}

// What a library row of a moved file becomes: new key, name and display path;
// the extension only when it changed beyond letter case.
struct FollowedPath {
    QString oldKey;
    QString newKey;
    QString newPath;
    QString fileName;
    QString extension;
    bool extensionChanged = false;
};

template <class Row>
void followRow(Row& row, const FollowedPath& followed, bool withExtension) {
    // Must come first: it needs the row's old `filePath`, which the next line replaces.
    row.displayPath = followFolderMove(followed.newPath, row.displayPath.value_or(QString()), row.filePath);
    row.filePath = followed.newKey;
    row.fileName = followed.fileName;
    if (withExtension && followed.extensionChanged) row.extension = followed.extension;
}

template <class Table, class Save>
DbResult<void> followTable(DbSession& session, const FollowedPath& followed, bool withExtension, Save save) {
    // No matching row is a success with nothing to do.
    auto rows = selectWhere<Table>(session, "WHERE file_path = ?", {followed.oldKey});
    if (!rows) return tl::make_unexpected(rows.error());
    for (auto& row : *rows) {
        followRow(row, followed, withExtension);
        if (auto saved = save(session, row); !saved) return tl::make_unexpected(saved.error());
    }
    return {};
}

}  // namespace

TrackRecordEntry renameTrackRecordEntry(const QString& oldPath, const QString& newPath, const QString& source,
                                        const QDateTime& changedAt, const std::optional<QString>& batchId,
                                        const std::optional<QString>& details) {
    TrackRecordEntry entry;
    entry.sourcePath = oldPath;
    entry.targetPath = newPath;
    entry.originalFileName = lastSegmentOfPath(oldPath);
    entry.newFileName = lastSegmentOfPath(newPath);
    entry.sourceDirectory = folderText(oldPath);
    entry.changedAt = changedAt;
    entry.source = source;
    // "/m/a.mkv" to "/m/b.mkv" is a rename, "/m/a.mkv" to "/n/a.mkv" a move, even though the file
    // name stays the same.
    entry.changeType = folderText(oldPath) == folderText(newPath) ? QStringLiteral("rename") : QStringLiteral("move");
    entry.details = details;
    entry.batchId = batchId;
    return entry;
}

DbResult<void> writeTrackRecordBatchIn(DbSession& session, std::vector<TrackRecordEntry>& entries) {
    for (TrackRecordEntry& entry : entries) {
        if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
    }
    return {};
}

DbResult<void> writeTrackRecordBatch(LibraryDatabase& database, std::vector<TrackRecordEntry>& entries) {
    if (entries.empty()) return {};
    // Saving writes ids into the entries, so it works on a copy: if the transaction fails halfway,
    // the caller's list holds no ids of rows that were not kept.
    std::vector<TrackRecordEntry> written = entries;
    auto done = database.run([&written](DbSession& session) {
        return session.transaction([&]() { return writeTrackRecordBatchIn(session, written); });
    });
    if (!done) return done;
    entries = std::move(written);
    return {};
}

DbResult<void> followRenameInLibraryIn(DbSession& session, const QString& oldPath, const QString& newPath) {
    FollowedPath followed;
    followed.oldKey = canonicalLibraryPath(oldPath);
    followed.newKey = canonicalLibraryPath(newPath);
    followed.newPath = newPath;
    followed.fileName = lastSegmentOfPath(newPath);
    followed.extension = fileExtension(newPath);
    // "a.MKV" to "b.mkv" is no change, so the row keeps its stored extension; "a.mkv" to "a.mp4"
    // is one.
    followed.extensionChanged = fileExtension(oldPath).toLower() != followed.extension.toLower();
    // The three tables and the subtitle links change together or not at all; the first error ends
    // the work and is returned.
    return session.transaction([&]() -> DbResult<void> {
        auto episodes = followTable<LibraryEpisodes>(
            session, followed, true, [](DbSession& s, LibraryEpisode& row) { return saveLibraryEpisode(s, row); });
        if (!episodes) return episodes;
        auto movies = followTable<LibraryMovies>(
            session, followed, true, [](DbSession& s, LibraryMovie& row) { return saveLibraryMovie(s, row); });
        if (!movies) return movies;
        // The false keeps a home media row's extension as it is, even when the file's extension
        // changed.
        auto homeMedia = followTable<LibraryMediaItems>(
            session, followed, false, [](DbSession& s, LibraryMediaItem& row) { return saveLibraryMediaItem(s, row); });
        if (!homeMedia) return homeMedia;
        // Exact comparison: a subtitle whose name differs only in letter case is
        // another file here.
        for (const char* table : {"library_episodes", "library_movies"}) {
            // Only the table name is put into the text, and it comes from the fixed list above;
            // the paths are bound as values. They are the paths as given, not the canonical keys
            // used for `file_path`.
            const QByteArray sql = QByteArray("UPDATE ") + table + " SET subtitle_path = ? WHERE subtitle_path = ?";
            auto updated =
                session.write(sql, {newPath, oldPath}, {{QString::fromLatin1(table), TableChangeKind::Update}});
            if (!updated) return tl::make_unexpected(updated.error());
        }
        return {};
    });
}

namespace {

// Statements take at most this many values: old SQLite builds allow 999.
constexpr std::size_t kValuesPerLookUp = 500;

// The values of `column` in `table` that are among `values`, added to `found`.
DbResult<void> storedAmong(DbSession& session, const QString& table, const char* column, const QStringList& values,
                           QSet<QString>& found) {
    // 1200 values are read in pieces of 500, 500 and 200; an empty list runs no statement.
    for (qsizetype start = 0; start < values.size(); start += kValuesPerLookUp) {
        const QStringList piece = values.mid(start, kValuesPerLookUp);
        QByteArray marks;
        SqlParams params;
        for (const QString& value : piece) {
            // One placeholder per value, so a piece of three gives "?,?,?".
            marks += marks.isEmpty() ? "?" : ",?";
            params.emplace_back(value);
        }
        const QByteArray sql =
            "SELECT " + QByteArray(column) + " FROM " + table.toUtf8() + " WHERE " + column + " IN (" + marks + ")";
        auto read = session.query(sql, params, [&](const ResultRow& row) {
            found.insert(row.text(0));
            return true;
        });
        if (!read) return read;
    }
    return {};
}

}  // namespace

DbResult<LibraryFollows> LibraryFollows::read(DbSession& session, const std::vector<TrackRecordEntry>& moves) {
    // Two forms of each old path are gathered, because rows are matched by canonical key and
    // subtitle links by the path as written.
    QStringList keys;
    QStringList paths;
    for (const TrackRecordEntry& move : moves) {
        keys << canonicalLibraryPath(move.sourcePath);
        paths << move.sourcePath;
    }
    LibraryFollows follows;
    // Keys from all three tables share one set, so a hit says only that some table has the row;
    // `followRenameInLibraryIn` then tries each of them.
    for (const TableDef* table :
         {&LibraryEpisodes::definition(), &LibraryMovies::definition(), &LibraryMediaItems::definition()}) {
        if (auto read = storedAmong(session, table->sqlName(), "file_path", keys, follows.keys_); !read) {
            return tl::make_unexpected(read.error());
        }
    }
    // Home media is left out because following a move updates subtitle links in these two tables
    // only.
    for (const TableDef* table : {&LibraryEpisodes::definition(), &LibraryMovies::definition()}) {
        if (auto read = storedAmong(session, table->sqlName(), "subtitle_path", paths, follows.links_); !read) {
            return tl::make_unexpected(read.error());
        }
    }
    return follows;
}

DbResult<void> LibraryFollows::follow(DbSession& session, const QString& oldPath, const QString& newPath) {
    // Either hit is enough, since a subtitle file may be linked without having a row of its own.
    if (!keys_.contains(canonicalLibraryPath(oldPath)) && !links_.contains(oldPath)) return {};
    // With moves A to B and then B to C, B may not have been stored when the sets were read.
    // Adding it here lets the second move be followed too; without it the row would stay at B. Old
    // paths stay in the sets, which can cost a statement but misses nothing.
    keys_.insert(canonicalLibraryPath(newPath));
    links_.insert(newPath);
    return followRenameInLibraryIn(session, oldPath, newPath);
}

void followRenameInLibrary(LibraryDatabase& database, const QString& oldPath, const QString& newPath) {
    auto done = database.run([&](DbSession& session) { return followRenameInLibraryIn(session, oldPath, newPath); });
    if (!done) qWarning().noquote() << "Library row did not follow" << oldPath + u':' << done.error().message;
}

}  // namespace vlx
