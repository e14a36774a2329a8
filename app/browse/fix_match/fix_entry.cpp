/*
 * Writes what a fix leaves behind, its Track Record entry and its audit line, and clears cached
 * series; the first and the last hand database errors back so the caller can fail its transaction,
 * while the audit step returns nothing because the fix is already committed.
 */
#include "app/browse/fix_match/fix_entry.h"

#include "app/core/json.h"
#include "app/db/db_session.h"
#include "app/db/row_writes.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QStringList>

namespace vlx {

DbResult<qint64> writeFixEntry(DbSession& session, const FixEntry& fix, const QDateTime& now) {
    TrackRecordEntry entry;
    entry.sourcePath = fix.path;
    entry.targetPath = fix.path;
    entry.originalFileName = fix.originalName;
    entry.newFileName = fix.newName;
    const qsizetype slash = fix.path.lastIndexOf(QLatin1Char('/'));
    // A file "/tv/Dark/a.mkv" gives "/tv/Dark" and a show folder "/tv/Dark" gives "/tv"; a path
    // with no slash, or with its one slash at the start, is kept whole instead of becoming empty.
    entry.sourceDirectory = slash > 0 ? fix.path.left(slash) : fix.path;
    entry.changedAt = now;
    entry.source = QStringLiteral("Corvanta");
    entry.changeType = fix.changeType;
    entry.details = fix.details;
    auto saved = saveTrackRecordEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return entry.id;
}

void auditFixAfterCommit(DbSession& session, const QString& operation, const QString& targetPath, const Json& details,
                         const QDateTime& now) {
    AuditLogEntry entry;
    entry.timestamp = now;
    entry.operation = operation;
    if (!targetPath.isEmpty()) entry.targetPath = targetPath;
    entry.details = QString::fromStdString(details.dump());
    if (auto saved = saveAuditLogEntry(session, entry); !saved) {
        qWarning().noquote()
            << QStringLiteral("Fix match: audit line %1 not written: %2").arg(operation, saved.error().message);
    }
}

DbResult<void> pruneUnusedCachedSeries(DbSession& session, const std::set<qint64>& oldTvdbIds,
                                       std::optional<qint64> keepId) {
    for (qint64 id : oldTvdbIds) {
        // An empty `keepId` equals no id, so then no series is passed over.
        if (keepId == id) continue;
        if (auto deleted = deleteCachedSeriesIfUnreferenced(session, id); !deleted)
            return tl::make_unexpected(deleted.error());
    }
    return {};
}

}  // namespace vlx
