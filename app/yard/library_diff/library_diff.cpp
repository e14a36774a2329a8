#include "app/yard/library_diff/library_diff.h"

#include "app/db/db_session.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/stats_library_snapshots.h"

#include <map>

namespace vlx {
namespace {

DbResult<std::map<QString, LibrarySnapshotEntry>> entriesByPath(DbSession& session, qint64 batchId) {
    auto entries = snapshotBatchEntries(session, batchId);
    if (!entries) return tl::make_unexpected(entries.error());
    std::map<QString, LibrarySnapshotEntry> byPath;
    for (LibrarySnapshotEntry& entry : *entries) byPath.emplace(entry.filePath, std::move(entry));
    return byPath;
}

// The stored file name of each path the two batches show.
DbResult<QHash<QString, QString>> storedNames(DbSession& session,
                                              const std::map<QString, LibrarySnapshotEntry>& now,
                                              const std::map<QString, LibrarySnapshotEntry>& before) {
    QStringList paths;
    for (const auto& [path, entry] : now) paths << path;
    for (const auto& [path, entry] : before) {
        if (!now.contains(path)) paths << path;
    }
    return findRowsByPaths(session, paths);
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
    auto now = entriesByPath(session, latest.batchId);
    if (!now) return tl::make_unexpected(now.error());
    auto before = entriesByPath(session, previous.batchId);
    if (!before) return tl::make_unexpected(before.error());
    auto names = storedNames(session, *now, *before);
    if (!names) return tl::make_unexpected(names.error());

    auto entryFor = [&](const LibrarySnapshotEntry& shown, LibraryDiffChange change) {
        LibraryDiffEntry entry;
        entry.path = shown.filePath;
        if (const auto found = names->constFind(shown.filePath); found != names->cend()) entry.storedName = *found;
        entry.kind = shown.itemKind;
        entry.change = change;
        return entry;
    };
    for (const auto& [path, current] : *now) {
        const auto old = before->find(path);
        if (old == before->end()) {
            LibraryDiffEntry entry = entryFor(current, LibraryDiffChange::added);
            entry.sizeNow = current.fileSize;
            entry.matchNow = current.matchStatus;
            diff.added.push_back(std::move(entry));
        } else if (old->second.itemKind != current.itemKind) {
            LibraryDiffEntry entry = entryFor(current, LibraryDiffChange::reclassified);
            entry.kindBefore = old->second.itemKind;
            diff.reclassified.push_back(std::move(entry));
        } else if (metadataDiffers(old->second, current)) {
            LibraryDiffEntry entry = entryFor(current, LibraryDiffChange::metadataChanged);
            entry.sizeBefore = old->second.fileSize;
            entry.sizeNow = current.fileSize;
            entry.matchBefore = old->second.matchStatus;
            entry.matchNow = current.matchStatus;
            diff.metadataChanged.push_back(std::move(entry));
        }
    }
    for (const auto& [path, old] : *before) {
        if (now->contains(path)) continue;
        LibraryDiffEntry entry = entryFor(old, LibraryDiffChange::removed);
        entry.sizeBefore = old.fileSize;
        entry.matchBefore = old.matchStatus;
        diff.removed.push_back(std::move(entry));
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
