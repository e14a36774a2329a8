#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// One row per statistics snapshot of the library.
// clang-format off
#define VLX_STATS_SNAPSHOTS_COLUMNS(COL) \
    COL(id,                  "id",                     Integer,  NotNull, AutoId,        0,                             NoExtra) \
    COL(date,                "date",                   DateTime, NotNull, NoDefault,     QDateTime::currentDateTime(),  NoExtra) \
    COL(tvFileCount,         "tv_file_count",          Integer,  NotNull, DefaultInt(0), 0,                             NoExtra) \
    COL(movieFileCount,      "movie_file_count",       Integer,  NotNull, DefaultInt(0), 0,                             NoExtra) \
    COL(tvTotalSizeBytes,    "tv_total_size_bytes",    Integer,  NotNull, DefaultInt(0), 0,                             NoExtra) \
    COL(movieTotalSizeBytes, "movie_total_size_bytes", Integer,  NotNull, DefaultInt(0), 0,                             NoExtra)

// The state of every library file at one capture; one batch of rows per capture.
#define VLX_LIBRARY_SNAPSHOT_ENTRIES_COLUMNS(COL) \
    COL(id,          "id",           Integer,  NotNull,  AutoId,             0,     NoExtra) \
    COL(batchId,     "batch_id",     Integer,  NotNull,  NoDefault,          0,     NoExtra) \
    COL(capturedAt,  "captured_at",  DateTime, NotNull,  NoDefault,          {},    NoExtra) \
    COL(filePath,    "file_path",    Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(itemKind,    "item_kind",    Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(fileSize,    "file_size",    Integer,  NotNull,  DefaultInt(0),      0,     NoExtra) \
    COL(mtime,       "mtime",        DateTime, Nullable, NoDefault,          {},    NoExtra) \
    COL(hasSubtitle, "has_subtitle", Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(matchStatus, "match_status", Text,     Nullable, NoDefault,          {},    NoExtra)
// clang-format on

// A new snapshot has id 0, zero counts and the time it was made.
struct StatsSnapshot {
    VLX_ROW_FIELDS(VLX_STATS_SNAPSHOTS_COLUMNS)
};
struct StatsSnapshotsCompanion {
    VLX_COMPANION_FIELDS(VLX_STATS_SNAPSHOTS_COLUMNS)
};
VLX_TABLE_CLASS(StatsSnapshots, StatsSnapshot, StatsSnapshotsCompanion)

struct LibrarySnapshotEntry {
    VLX_ROW_FIELDS(VLX_LIBRARY_SNAPSHOT_ENTRIES_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(LibrarySnapshotEntry)
};
struct LibrarySnapshotEntriesCompanion {
    VLX_COMPANION_FIELDS(VLX_LIBRARY_SNAPSHOT_ENTRIES_COLUMNS)
};
VLX_TABLE_CLASS(LibrarySnapshotEntries, LibrarySnapshotEntry, LibrarySnapshotEntriesCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(LibrarySnapshotEntry)

// Update by id, otherwise a plain insert; the new id is written back.
DbResult<SaveOutcome> saveStatsSnapshot(DbSession& session, StatsSnapshot& snapshot);
DbResult<SaveOutcome> saveStatsSnapshot(LibraryDatabase& database, StatsSnapshot& snapshot);
DbResult<std::vector<StatsSnapshot>> allStatsSnapshots(DbSession& session);
// A new snapshot (id 0) dated `now` with the file counts and total sizes of
// every episode and film row, missing files included.
DbResult<StatsSnapshot> currentLibraryStats(DbSession& session, const QDateTime& now);

// The object of "statsSnapshots" in the library export (no id).
nlohmann::ordered_json statsSnapshotExportJson(const StatsSnapshot& snapshot);
// A new snapshot (id 0): a missing count reads as 0, a missing or unreadable
// date as `restoredAt`. Fails with a sentence when a count is not a number.
Result<StatsSnapshot> statsSnapshotFromExportJson(const nlohmann::ordered_json& json,
                                                                 const QDateTime& restoredAt);

// The number of captures kept.
inline constexpr int kKeptSnapshotBatches = 5;

// The modification time of a file on disk, or nothing when it cannot be read.
using FileTimeReader = std::function<std::optional<QDateTime>(const QString& path)>;
std::optional<QDateTime> fileModifiedTimeOnDisk(const QString& path);

// What a capture takes from one episode or film row. A row without a stored
// modification time gets the one the file on disk has, read apart from the
// database worker: on a dead network share one look can block for minutes.
struct SnapshotSourceRow {
    QString filePath;
    QString itemKind;  // "episode" or "movie"
    qint64 fileSize = 0;
    bool timeStored = false;
    std::optional<QDateTime> mtime;
    bool hasSubtitle = false;
    std::optional<QString> matchStatus;
};

// Every episode and then every film row, in one read.
DbResult<std::vector<SnapshotSourceRow>> readSnapshotSources(DbSession& session);
// Fills the times the rows do not store from `fileTime`. Blocking on the disk.
void readMissingFileTimes(std::vector<SnapshotSourceRow>& rows, const FileTimeReader& fileTime);
// Stores the rows as one batch (batch id: the capture time in microseconds,
// raised past the newest stored batch when that is not later), then deletes
// the batches older than the newest five. Yields the batch id.
DbResult<qint64> storeLibrarySnapshot(DbSession& session, const QDateTime& capturedAt,
                                      const std::vector<SnapshotSourceRow>& sources);

// The three steps: the read and the store are jobs on the database worker,
// the file times are read on the calling thread in between, which must not
// be the database worker or the UI thread.
DbResult<qint64> captureLibrarySnapshot(LibraryDatabase& database, const QDateTime& capturedAt,
                                        const FileTimeReader& fileTime = fileModifiedTimeOnDisk);
// All three inside one session, for a `fileTime` that does not touch the disk.
DbResult<qint64> captureLibrarySnapshot(DbSession& session, const QDateTime& capturedAt,
                                        const FileTimeReader& fileTime);

struct SnapshotBatch {
    qint64 batchId = 0;
    QDateTime capturedAt;
};
// The stored batches, newest first (by their newest capture time; batches of
// the same second by batch id, the later first).
DbResult<std::vector<SnapshotBatch>> snapshotBatches(DbSession& session);
// The two newest batches, newest first, for the library diff; fewer when fewer exist.
DbResult<std::vector<SnapshotBatch>> newestSnapshotBatches(DbSession& session);
DbResult<std::vector<LibrarySnapshotEntry>> snapshotBatchEntries(DbSession& session, qint64 batchId);

}  // namespace vlx
