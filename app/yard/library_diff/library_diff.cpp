#include "app/yard/library_diff/library_diff.h"

#include "app/db/db_session.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/stats_library_snapshots.h"

#include <map>

namespace vlx {
namespace {

// A snapshot's rows in the order read, and each path's row (the later row
// of a path read twice wins).
struct SnapshotRows {
    std::vector<LibrarySnapshotEntry> rows;
    std::map<QString, std::size_t> byPath;
};

DbResult<SnapshotRows> snapshotRowsOf(DbSession& session, qint64 batchId) {
    auto entries = snapshotBatchEntries(session, batchId);
    if (!entries) return tl::make_unexpected(entries.error());
    SnapshotRows snapshot{std::move(*entries), {}};
    for (std::size_t row = 0; row < snapshot.rows.size(); ++row) snapshot.byPath[snapshot.rows[row].filePath] = row;
    return snapshot;
}

bool metadataDiffers(const LibrarySnapshotEntry& before, const LibrarySnapshotEntry& now) {
    return before.fileSize != now.fileSize || before.mtime != now.mtime || before.hasSubtitle != now.hasSubtitle ||
           before.matchStatus != now.matchStatus;
}

}  // namespace

DbResult<LibraryDiff> computeLibraryDiff(DbSession& session) {
    auto batches = newestSnapshotBatches(session);
    if (!batches) return tl::make_unexpected(batches.error());
    LibraryDiff diff;
    if (batches->size() < 2) return diff;
    const SnapshotBatch& latest = (*batches)[0];
    const SnapshotBatch& previous = (*batches)[1];
    diff.latestAt = latest.capturedAt;
    diff.previousAt = previous.capturedAt;
    auto now = snapshotRowsOf(session, latest.batchId);
    if (!now) return tl::make_unexpected(now.error());
    auto before = snapshotRowsOf(session, previous.batchId);
    if (!before) return tl::make_unexpected(before.error());

    auto entryFor = [](const LibrarySnapshotEntry& shown, LibraryDiffChange change) {
        LibraryDiffEntry entry;
        entry.path = shown.filePath;
        entry.kind = shown.itemKind;
        entry.change = change;
        return entry;
    };
    for (const LibrarySnapshotEntry& current : now->rows) {
        const auto found = before->byPath.find(current.filePath);
        if (found == before->byPath.end()) {
            LibraryDiffEntry entry = entryFor(current, LibraryDiffChange::added);
            entry.sizeNow = current.fileSize;
            entry.matchNow = current.matchStatus;
            diff.added.push_back(std::move(entry));
            continue;
        }
        const LibrarySnapshotEntry& old = before->rows[found->second];
        const bool reclassified = old.itemKind != current.itemKind;
        if (!reclassified && !metadataDiffers(old, current)) continue;
        LibraryDiffEntry entry =
            entryFor(current, reclassified ? LibraryDiffChange::reclassified : LibraryDiffChange::metadataChanged);
        if (reclassified) entry.kindBefore = old.itemKind;
        entry.sizeBefore = old.fileSize;
        entry.sizeNow = current.fileSize;
        entry.matchBefore = old.matchStatus;
        entry.matchNow = current.matchStatus;
        (reclassified ? diff.reclassified : diff.metadataChanged).push_back(std::move(entry));
    }
    for (const LibrarySnapshotEntry& old : before->rows) {
        if (now->byPath.contains(old.filePath)) continue;
        LibraryDiffEntry entry = entryFor(old, LibraryDiffChange::removed);
        entry.sizeBefore = old.fileSize;
        entry.matchBefore = old.matchStatus;
        diff.removed.push_back(std::move(entry));
    }

    // Only the files the library still holds are named; a removed one never is.
    QStringList paths;
    for (const auto* list : {&diff.added, &diff.reclassified, &diff.metadataChanged}) {
        for (const LibraryDiffEntry& entry : *list) paths << entry.path;
    }
    auto names = findRowsByPaths(session, paths);
    if (!names) return tl::make_unexpected(names.error());
    for (auto* list : {&diff.added, &diff.reclassified, &diff.metadataChanged}) {
        for (LibraryDiffEntry& entry : *list) {
            if (const auto name = names->constFind(entry.path); name != names->cend()) entry.storedName = *name;
        }
    }
    return diff;
}

QString captureTimeText(const QDateTime& capturedAt, const QDateTime& now) {
    const qint64 micros = capturedAt.msecsTo(now) * 1000;
    if (micros / 60'000'000 < 1) return QStringLiteral("just now");
    if (micros / 3'600'000'000 < 1) return QStringLiteral("%1 min ago").arg(micros / 60'000'000);
    const qint64 days = micros / 86'400'000'000;
    if (days < 1) return QStringLiteral("%1 h ago").arg(micros / 3'600'000'000);
    if (days < 7) return QStringLiteral("%1 d ago").arg(days);
    return capturedAt.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace vlx
