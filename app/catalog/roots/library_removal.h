#pragma once

#include "app/db/db_error.h"
#include "app/db/sql_value.h"
#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;
class ScanExclusions;

// The table a removed library row came from.
enum class LibraryRemovalTable { episode, movie, home };
QString libraryRemovalTableName(LibraryRemovalTable table);  // "episode", "movie", "home"
std::optional<LibraryRemovalTable> libraryRemovalTableNamed(const QString& name);

// A row as kept for its undo: column name to value in the table's column
// order (nulls, whole numbers, reals, texts; infinite or NaN reals as null).
using RowSnapshot = std::vector<std::pair<QString, SqlValue>>;

// A snapshot as a JSON object, column name to value.
nlohmann::ordered_json rowSnapshotJson(const RowSnapshot& snapshot);

// The rows with these ids (500 to a statement); rows not found are left out.
DbResult<std::vector<RowSnapshot>> snapshotLibraryRows(DbSession& session, LibraryRemovalTable table,
                                                       const std::vector<qint64>& ids);

// How one removal call records its rows in the Track Record.
struct LibraryRemovalStamp {
    QDateTime changedAt;  // one time for the whole call
    QString batchId;      // one id for the whole call
};
// One "library_remove" entry per snapshot that has a text path; yields the new ids in order.
DbResult<std::vector<qint64>> writeLibraryRemovalEntries(DbSession& session, LibraryRemovalTable table,
                                                         const std::vector<RowSnapshot>& snapshots, bool excludeFiles,
                                                         const std::optional<QString>& excludedFolder,
                                                         const LibraryRemovalStamp& stamp);

// A usable "library_remove" details document.
struct LibraryRemovalDetails {
    std::optional<QString> ignoreKind;
    std::optional<QString> ignorePath;
    std::shared_ptr<const nlohmann::ordered_json> row;  // a JSON object with a text "file_path"
    LibraryRemovalTable table = LibraryRemovalTable::episode;
};
std::optional<LibraryRemovalDetails> parseLibraryRemovalDetails(const QString& details);

// Removes library rows without touching their files, keeps every removed row
// as a Track Record entry so that Undo puts it back exactly, and optionally
// keeps the files (or a folder) out of later scans. Blocks on the database:
// call it on a worker thread.
class LibraryRemoval {
public:
    // The deletion that runs inside the removal's transaction (the row deletes
    // of the library's row operations); yields the rows deleted.
    using Deletion = std::function<DbResult<int>(DbSession& session)>;

    struct RemovalResult {
        std::vector<qint64> entryIds;
        // What the user should know: the scan exclusions asked for could
        // not be saved, so the next scan adds the files again.
        QStringList messages;
    };

    struct UndoResult {
        QStringList messages;
        int restored = 0;
    };

    LibraryRemoval(std::shared_ptr<LibraryDatabase> database, ScanExclusions& exclusions, const Clock& clock);

    // Records the rows, runs the deletion and writes the entries in one
    // transaction, with one "delete" audit entry per row ({"type": "episode"
    // with its "showName", "movie" with its "title", or "home_media";
    // "source": "Corvanta"; "batch": `auditBatch`, "selection" or
    // "series"); then adds the scan exclusions asked for. Yields the entry
    // ids, and a message when the exclusions could not be saved.
    DbResult<RemovalResult> recordLibraryRemoval(LibraryRemovalTable table, const std::vector<qint64>& ids,
                                                 const Deletion& deletion, bool excludeFiles,
                                                 const std::optional<QString>& excludedFolder = std::nullopt,
                                                 const QString& auditBatch = QStringLiteral("selection"));

    // Puts the rows of these entries back and takes their exclusions off;
    // entries that cannot be put back stay unreverted and get a message.
    DbResult<UndoResult> undoLibraryRemoval(const std::vector<TrackRecordEntry>& entries);

    // The time and entry ids of the last removal recorded here.
    std::optional<std::pair<QDateTime, std::vector<qint64>>> lastRemoval() const;
    // The entry ids of the last removal, taken once (a second call gets
    // nothing); nothing either when it is older than `maxAge`.
    std::optional<std::vector<qint64>> takeRecentRemoval(std::chrono::seconds maxAge);

    // The folder that keeps a whole series out of later scans: the show
    // folder its episodes share, unless it is a library root or holds one.
    DbResult<std::optional<QString>> seriesFolderToExclude(const std::vector<qint64>& episodeIds);

private:
    std::shared_ptr<LibraryDatabase> database_;
    ScanExclusions& exclusions_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::optional<std::pair<QDateTime, std::vector<qint64>>> last_;
};

// Puts the rows of a removal back (the Undo of its notice): its
// "library_remove" entries go through the Track Record's one undo queue,
// which lives above the library, so the shell hands it in.
// `UndoResult::restored` counts the entries put back.
using LibraryRemovalUndo =
    std::function<QFuture<LibraryRemoval::UndoResult>(const std::vector<qint64>& entryIds)>;

}  // namespace vlx
