#include "app/rename/follow/follow_rename.h"

#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/rename/batch/rename_records.h"
#include "app/rename/sidecars/sidecar_moves.h"

#include <QDebug>

namespace vlx {
namespace {

QList<SidecarMove> moveSidecars(const QString& oldPath, const QString& newPath) {
    const SidecarResult result = moveSidecarsWithVideo(oldPath, newPath, true);
    for (const SidecarLeft& left : result.left) {
        qWarning().noquote() << QStringLiteral("followRename: sidecars of %1: %2").arg(oldPath, left.message);
    }
    return result.moved;
}

// The subtitle links of library rows name the moved subtitles' new paths.
void followSubtitleLinks(LibraryDatabase& database, const QString& oldPath, const QList<SidecarMove>& moves) {
    if (moves.isEmpty()) return;
    const auto linked = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const SidecarMove& move : moves) {
                if (auto followed = followRenameInLibraryIn(session, move.from, move.to); !followed) return followed;
            }
            return {};
        });
    });
    if (!linked) {
        qWarning().noquote()
            << QStringLiteral("followRename: subtitle link of %1: %2").arg(oldPath, linked.error().message);
    }
}

bool writeTrackRecord(LibraryDatabase& database, const QString& changeType, const QString& oldPath,
                      const QString& source, const QString& newPath, const QList<SidecarMove>& moves,
                      const QDateTime& changedAt) {
    // Undo moves every file of the operation back, found by their one time.
    std::vector<TrackRecordEntry> entries{
        renameTrackRecordEntry(oldPath, newPath, source, changedAt, std::nullopt, std::nullopt)};
    const QString sidecarOf =
        QString::fromStdString(nlohmann::ordered_json{{"sidecarOf", newPath.toStdString()}}.dump());
    for (const SidecarMove& move : moves) {
        entries.push_back(renameTrackRecordEntry(move.from, move.to, source, changedAt, std::nullopt, sidecarOf));
    }
    // The caller's operation names the change, whatever the folders say.
    for (TrackRecordEntry& entry : entries) entry.changeType = changeType;
    const auto written = writeTrackRecordBatch(database, entries);
    if (!written) {
        qWarning().noquote() << QStringLiteral("followRename: Track Record write failed for %1: %2")
                                    .arg(oldPath, written.error().message);
    }
    return written.has_value();
}

void writeAuditLine(LibraryDatabase& database, const Clock& clock, const QString& changeType, const QString& oldPath,
                    const QString& source, const QString& newPath, qsizetype sidecars,
                    const nlohmann::ordered_json& extra) {
    nlohmann::ordered_json details{
        {"from", oldPath.toStdString()}, {"source", source.toStdString()}, {"sidecars", sidecars}};
    if (extra.is_object()) {
        for (auto entry = extra.begin(); entry != extra.end(); ++entry) details[entry.key()] = entry.value();
    }
    AuditLog audit(database, clock);
    const DbResult<qint64> recorded = audit.recordAudit(changeType, newPath, details).result();
    if (!recorded) {
        qWarning().noquote()
            << QStringLiteral("followRename: audit line for %1: %2").arg(oldPath, recorded.error().message);
    }
}

}  // namespace

FollowRenameResult followRename(LibraryDatabase& database, const QString& changeType, const QString& oldPath,
                                const QString& source, const QString& newPath,
                                const nlohmann::ordered_json& extraAuditDetails, const Clock& clock) {
    const QList<SidecarMove> moves = moveSidecars(oldPath, newPath);
    followSubtitleLinks(database, oldPath, moves);
    FollowRenameResult result;
    result.trackRecordWritten = writeTrackRecord(database, changeType, oldPath, source, newPath, moves, clock.now());
    writeAuditLine(database, clock, changeType, oldPath, source, newPath, moves.size(), extraAuditDetails);
    return result;
}

}  // namespace vlx
