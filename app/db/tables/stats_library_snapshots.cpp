/*
 * Keeps two kinds of history: single rows with the library's totals, and batches with one row per
 * file. Totals are computed by one query, saved as ordinary rows and converted to and from the
 * export JSON. A file batch goes through three steps in a fixed order: read the episode and film
 * rows, fill in missing file times, then store the batch and prune old ones. The steps are
 * separate functions so that the slow disk access can run outside any database job.
 */
#include "app/db/tables/stats_library_snapshots.h"

#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/record_json.h"

#include <QFileInfo>

namespace vlx {

using namespace vlx::col;

namespace {

using Snapshot = StatsSnapshot;
// Export and restore share this list, so a key added here is both written and read. The id is
// absent, which is why a restored snapshot counts as new.
constexpr ExportMember<Snapshot> kStatsExportMembers[] = {
    {"date", &Snapshot::date},
    {"tvFileCount", &Snapshot::tvFileCount},
    {"movieFileCount", &Snapshot::movieFileCount},
    {"tvTotalSizeBytes", &Snapshot::tvTotalSizeBytes},
    {"movieTotalSizeBytes", &Snapshot::movieTotalSizeBytes},
};

// In batches(), `captured_at` is the alias of MAX(captured_at), so whole batches are ordered, not
// single rows. The batch id settles equal times and keeps the order stable.
constexpr QByteArrayView kBatchOrder = "ORDER BY captured_at DESC, batch_id DESC";

// MAX() over an empty table yields NULL, which holds no integer and so becomes 0 here.
qint64 integerOf(const SqlValue& value) {
    const auto* integer = std::get_if<qint64>(&value);
    return integer ? *integer : 0;
}

// `limit` is joined directly to the ORDER BY text, so a non-empty value must start with a space.
// Empty means no limit.
DbResult<std::vector<SnapshotBatch>> batches(DbSession& session, const QByteArray& limit) {
    std::vector<SnapshotBatch> found;
    auto done = session.query(
        "SELECT batch_id, MAX(captured_at) AS captured_at FROM library_snapshot_entries "
        "GROUP BY batch_id " +
            kBatchOrder.toByteArray() + limit,
        {}, [&](const ResultRow& row) {
            found.push_back({row.integer(0), dateTimeFromStored(row.integer(1))});
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return found;
}

// Appends one source row per row of an episode or film table.
DbResult<void> collectRows(DbSession& session, const char* table, const char* kind,
                           std::vector<SnapshotSourceRow>& rows) {
    // A table name cannot be a bound parameter, so it is joined into the SQL; the callers pass
    // fixed literals. The indexes 0 to 4 below follow this column list and must change with it.
    return session.query(QByteArray("SELECT file_path, file_size, file_modified_at, has_subtitle, match_status FROM ") +
                             table + " ORDER BY id",
                         {}, [&](const ResultRow& row) {
                             SnapshotSourceRow source;
                             source.filePath = row.text(0);
                             source.itemKind = QString::fromLatin1(kind);
                             // The snapshot column is NOT NULL, so an unknown size is recorded as
                             // 0.
                             source.fileSize = row.isNull(1) ? 0 : row.integer(1);
                             // Remembers whether the library row had a time of its own, because
                             // readMissingFileTimes() asks the disk just for rows without one.
                             source.timeStored = !row.isNull(2);
                             if (source.timeStored) source.mtime = dateTimeFromStored(row.integer(2));
                             source.hasSubtitle = !row.isNull(3) && row.integer(3) != 0;
                             source.matchStatus = row.isNull(4) ? std::nullopt : std::optional(row.text(4));
                             rows.push_back(std::move(source));
                             return true;
                         });
}

}  // namespace

const TableDef& StatsSnapshots::definition() {
    static const TableDef table("stats_snapshots", "StatsSnapshotsCompanion",
                                {VLX_COLUMN_DEFS(VLX_STATS_SNAPSHOTS_COLUMNS)}, InsertMode::Plain, {},
                                {{19, "idx_stats_snapshots_date", "date"}});
    return table;
}
VLX_TABLE_AS_COMPANION(StatsSnapshots, VLX_STATS_SNAPSHOTS_COLUMNS)
VLX_TABLE_CODEC(StatsSnapshots, VLX_STATS_SNAPSHOTS_COLUMNS)

const TableDef& LibrarySnapshotEntries::definition() {
    static const TableDef table("library_snapshot_entries", "LibrarySnapshotEntriesCompanion",
                                {VLX_COLUMN_DEFS(VLX_LIBRARY_SNAPSHOT_ENTRIES_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_library_snapshot_entries_batch", "batch_id"},
                                    {kUpgradeOnlyIndex, "idx_library_snapshot_entries_path", "file_path"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(LibrarySnapshotEntries, LibrarySnapshotEntry, VLX_LIBRARY_SNAPSHOT_ENTRIES_COLUMNS)

DbResult<SaveOutcome> saveStatsSnapshot(DbSession& session, StatsSnapshot& snapshot) {
    return saveRow(session, StatsSnapshots::definition(), StatsSnapshots::cells(StatsSnapshots::asCompanion(snapshot)),
                   snapshot.id);
}

DbResult<SaveOutcome> saveStatsSnapshot(LibraryDatabase& database, StatsSnapshot& snapshot) {
    return saveOnWorker(database, snapshot,
                        [](DbSession& session, StatsSnapshot& copy) { return saveStatsSnapshot(session, copy); });
}

// The query has no ORDER BY, so a caller that depends on an order has to sort the result.
DbResult<std::vector<StatsSnapshot>> allStatsSnapshots(DbSession& session) {
    return session.select<StatsSnapshots>("SELECT * FROM stats_snapshots");
}

DbResult<StatsSnapshot> currentLibraryStats(DbSession& session, const QDateTime& now) {
    StatsSnapshot snapshot;
    snapshot.date = now;
    // Scalar subqueries without an outer FROM give exactly one row, even for an empty library, and
    // a single statement sees both tables in the same state. SUM skips NULL sizes and is itself
    // NULL without any values, hence COALESCE. Three episodes sized 10, NULL and 20 give a count
    // of 3 and a total of 30.
    auto done = session.query(
        "SELECT (SELECT COUNT(*) FROM library_episodes) AS tc, "
        "(SELECT COALESCE(SUM(file_size), 0) FROM library_episodes) AS ts, "
        "(SELECT COUNT(*) FROM library_movies) AS mc, "
        "(SELECT COALESCE(SUM(file_size), 0) FROM library_movies) AS ms",
        {}, [&](const ResultRow& row) {
            snapshot.tvFileCount = row.integer(0);
            snapshot.tvTotalSizeBytes = row.integer(1);
            snapshot.movieFileCount = row.integer(2);
            snapshot.movieTotalSizeBytes = row.integer(3);
            // There is just the one row, so reading stops here.
            return false;
        });
    if (!done) return tl::make_unexpected(done.error());
    return snapshot;
}

nlohmann::ordered_json statsSnapshotExportJson(const StatsSnapshot& snapshot) {
    return exportObject(snapshot, kStatsExportMembers);
}

Result<StatsSnapshot> statsSnapshotFromExportJson(const nlohmann::ordered_json& json,
                                                                 const QDateTime& restoredAt) {
    ExportReader reader(json, QStringLiteral("statistics snapshot"), UnreadableDateTime::LeftAsIs);
    StatsSnapshot snapshot;
    // Set before the members are read: LeftAsIs keeps this value when the exported date is
    // unreadable, so moving the line below the read would overwrite good dates.
    snapshot.date = restoredAt;
    readExportObject(reader, snapshot, kStatsExportMembers);
    return restoredRecord(reader, std::move(snapshot));
}

std::optional<QDateTime> fileModifiedTimeOnDisk(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link whose target is gone counts as missing.
    if (!info.exists()) return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) return std::nullopt;
    return modified;
}

DbResult<std::vector<SnapshotSourceRow>> readSnapshotSources(DbSession& session) {
    std::vector<SnapshotSourceRow> rows;
    // One transaction around both reads, so that a write between them cannot leave a file in both
    // lists or in neither. If the second read fails, the episode rows are dropped too.
    auto read = session.transaction([&]() -> DbResult<void> {
        if (auto done = collectRows(session, "library_episodes", "episode", rows); !done) return done;
        return collectRows(session, "library_movies", "movie", rows);
    });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

void readMissingFileTimes(std::vector<SnapshotSourceRow>& rows, const FileTimeReader& fileTime) {
    for (SnapshotSourceRow& row : rows) {
        // An empty answer leaves `mtime` unset and the row stays in the batch; the column is
        // nullable for this. Stored times are never replaced.
        if (!row.timeStored) row.mtime = fileTime(row.filePath);
    }
}

DbResult<qint64> storeLibrarySnapshot(DbSession& session, const QDateTime& capturedAt,
                                      const std::vector<SnapshotSourceRow>& sources) {
    // Insert and pruning share one transaction, so a failed delete does not leave a new batch
    // behind.
    return session.transaction([&]() -> DbResult<qint64> {
        auto newest = session.queryValue("SELECT MAX(batch_id) FROM library_snapshot_entries");
        if (!newest) return tl::make_unexpected(newest.error());
        const qint64 stored = *newest ? integerOf(**newest) : 0;
        // Ids keep growing even if the clock was set back or two captures fall in the same
        // millisecond. A capture at 1700000000000 ms gets 1700000000000000; if that id is already
        // the newest, the next one is 1700000000000001.
        const qint64 batchId = std::max(capturedAt.toMSecsSinceEpoch() * 1000, stored + 1);

        std::vector<ColumnCells> rows;
        rows.reserve(sources.size());
        for (const SnapshotSourceRow& source : sources) {
            LibrarySnapshotEntriesCompanion entry;
            entry.batchId = batchId;
            entry.capturedAt = capturedAt;
            entry.filePath = source.filePath;
            entry.itemKind = source.itemKind;
            entry.fileSize = source.fileSize;
            entry.mtime = source.mtime;
            entry.hasSubtitle = source.hasSubtitle;
            entry.matchStatus = source.matchStatus;
            rows.push_back(LibrarySnapshotEntries::cells(entry));
        }
        if (auto saved = saveRowsBatch(session, LibrarySnapshotEntries::definition(), rows, InsertMode::Plain);
            !saved) {
            return tl::make_unexpected(saved.error());
        }
        // Listed after the insert, so the new batch counts towards the number kept.
        auto listed = snapshotBatches(session);
        if (!listed) return tl::make_unexpected(listed.error());
        std::vector<qint64> older;
        // The list is newest first, so indexes 0 to 4 stay. With seven batches, those at indexes 5
        // and 6 are deleted; with five or fewer, the loop adds nothing.
        for (std::size_t i = kKeptSnapshotBatches; i < listed->size(); ++i) older.push_back((*listed)[i].batchId);
        // Split into chunks because a statement can bind a limited number of parameters; each id
        // takes one.
        auto pruned =
            forEachChunk<qint64>(older, chunkSizeFor(1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
                SqlParams params(chunk.begin(), chunk.end());
                auto deleted =
                    session.write("DELETE FROM library_snapshot_entries WHERE batch_id IN (" +
                                      placeholders(static_cast<int>(chunk.size())) + ')',
                                  params, {{QStringLiteral("library_snapshot_entries"), TableChangeKind::Delete}});
                if (!deleted) return tl::make_unexpected(deleted.error());
                return {};
            });
        if (!pruned) return tl::make_unexpected(pruned.error());
        return batchId;
    });
}

DbResult<qint64> captureLibrarySnapshot(DbSession& session, const QDateTime& capturedAt,
                                        const FileTimeReader& fileTime) {
    auto sources = readSnapshotSources(session);
    if (!sources) return tl::make_unexpected(sources.error());
    readMissingFileTimes(*sources, fileTime);
    return storeLibrarySnapshot(session, capturedAt, *sources);
}

DbResult<qint64> captureLibrarySnapshot(LibraryDatabase& database, const QDateTime& capturedAt,
                                        const FileTimeReader& fileTime) {
    // The rows leave the first job as a value, so no session is held while the disk is read.
    // Library changes made between the two jobs do not reach this batch: it shows the state at the
    // first read.
    auto sources = database.run([](DbSession& session) { return readSnapshotSources(session); });
    if (!sources) return tl::make_unexpected(sources.error());
    readMissingFileTimes(*sources, fileTime);
    return database.run(
        [&](DbSession& session) { return storeLibrarySnapshot(session, capturedAt, *sources); });
}

DbResult<std::vector<SnapshotBatch>> snapshotBatches(DbSession& session) {
    return batches(session, {});
}

DbResult<std::vector<SnapshotBatch>> newestSnapshotBatches(DbSession& session) {
    // Two batches are all a comparison needs. The leading space separates LIMIT from the DESC
    // before it.
    return batches(session, " LIMIT 2");
}

DbResult<std::vector<LibrarySnapshotEntry>> snapshotBatchEntries(DbSession& session, qint64 batchId) {
    return session.select<LibrarySnapshotEntries>(
        "SELECT * FROM library_snapshot_entries WHERE batch_id = ? ORDER BY id", {batchId});
}

}  // namespace vlx
