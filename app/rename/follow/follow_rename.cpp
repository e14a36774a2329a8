#include "app/rename/follow/follow_rename.h"

#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/rename/sidecars/sidecar_moves.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

QList<SidecarMove> moveSidecars(const QString& oldPath, const QString& newPath) {
    const SidecarResult result = moveSidecarsWithVideo(oldPath, newPath, true);
    for (const SidecarLeft& left : result.left) {
        qWarning().noquote() << QStringLiteral("followRename: sidecars of %1: %2").arg(oldPath, left.message);
    }
    return result.moved;
}

void followSubtitleLinks(LibraryDatabase& database, const QString& oldPath, const QList<SidecarMove>& moves) {
    if (moves.isEmpty()) return;
    const auto linked = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const SidecarMove& move : moves) {
                for (const char* table : {"library_episodes", "library_movies"}) {
                    const QByteArray sql =
                        QByteArray("UPDATE ") + table + " SET subtitle_path = ? WHERE subtitle_path = ?";
                    auto updated = session.write(sql, {move.to, move.from},
                                                 {{QString::fromLatin1(table), TableChangeKind::Update}});
                    if (!updated) return tl::make_unexpected(updated.error());
                }
            }
            return {};
        });
    });
    if (!linked) {
        qWarning().noquote()
            << QStringLiteral("followRename: subtitle link of %1: %2").arg(oldPath, linked.error().message);
    }
}

TrackRecordEntry entryFor(const QString& from, const QString& to, const QDateTime& changedAt, const QString& source,
                          const QString& changeType, const std::optional<QString>& details) {
    TrackRecordEntry entry;
    entry.sourcePath = from;
    entry.targetPath = to;
    entry.originalFileName = QFileInfo(from).fileName();
    entry.newFileName = QFileInfo(to).fileName();
    entry.sourceDirectory = QFileInfo(from).path();
    entry.changedAt = changedAt;
    entry.source = source;
    entry.changeType = changeType;
    entry.details = details;
    return entry;
}

bool writeTrackRecord(LibraryDatabase& database, const QString& changeType, const QString& oldPath,
                      const QString& source, const QString& newPath, const QList<SidecarMove>& moves,
                      const QDateTime& changedAt) {
    // Undo moves every file of the operation back, found by their one time.
    std::vector<TrackRecordEntry> entries{entryFor(oldPath, newPath, changedAt, source, changeType, std::nullopt)};
    const QString sidecarOf =
        QString::fromStdString(nlohmann::ordered_json{{"sidecarOf", newPath.toStdString()}}.dump());
    for (const SidecarMove& move : moves) {
        entries.push_back(entryFor(move.from, move.to, changedAt, source, changeType, sidecarOf));
    }
    const auto written = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (TrackRecordEntry& entry : entries) {
                if (auto saved = saveTrackRecordEntry(session, entry); !saved) {
                    return tl::make_unexpected(saved.error());
                }
            }
            return {};
        });
    });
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
