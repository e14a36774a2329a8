#include "app/rename/follow/follow_rename.h"

#include "app/db/audit_log.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/rename/batch/rename_records.h"
#include "app/rename/sidecars/sidecar_moves.h"

#include <QDebug>
#include <QHash>

namespace vlx {
namespace {

QString sidecarDetails(const QString& newPath) {
    return QString::fromStdString(nlohmann::ordered_json{{"sidecarOf", newPath.toStdString()}}.dump());
}

// The sidecars a follow-up moved, with the journal steps to close when their
// Track Record entries are written.
struct JournalledMoves {
    QList<SidecarMove> moved;
    QList<qint64> journalIds;
};

// Each sidecar is written down before its disk step, so that a crash before
// its Track Record entry is settled at the next start; a step that did not
// happen is closed at once.
JournalledMoves moveSidecars(LibraryDatabase& database, const QString& oldPath, const QString& source,
                             const QString& newPath) {
    QHash<QString, qint64> openSteps;  // journal id by sidecar path; the hook runs on this thread
    const auto beforeMove = [&](const QString& from, const QString& to) {
        const FileOpIntent intent{QString(kFileOpSidecar), from, to, source, std::nullopt, std::nullopt,
                                  sidecarDetails(newPath)};
        const auto id = journalFileOpIntent(database, intent);
        if (!id) {
            qWarning().noquote() << QStringLiteral("followRename: sidecars of %1: %2").arg(oldPath, id.error().message);
            return false;
        }
        openSteps.insert(from, *id);
        return true;
    };
    const SidecarResult result = moveSidecarsWithVideo(oldPath, newPath, true, beforeMove);
    for (const SidecarLeft& left : result.left) {
        qWarning().noquote() << QStringLiteral("followRename: sidecars of %1: %2").arg(oldPath, left.message);
    }
    JournalledMoves moves{result.moved, {}};
    for (const SidecarMove& move : result.moved) moves.journalIds << openSteps.take(move.from);
    if (!openSteps.isEmpty()) {
        if (auto aborted = markFileOpsAborted(database, openSteps.values()); !aborted) {
            qWarning().noquote()
                << QStringLiteral("followRename: sidecars of %1: %2").arg(oldPath, aborted.error().message);
        }
    }
    return moves;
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
                      const QString& source, const QString& newPath, const JournalledMoves& moves,
                      const QDateTime& changedAt) {
    // Undo moves every file of the operation back, found by their one time.
    std::vector<TrackRecordEntry> entries{
        renameTrackRecordEntry(oldPath, newPath, source, changedAt, std::nullopt, std::nullopt)};
    const QString sidecarOf = sidecarDetails(newPath);
    for (const SidecarMove& move : moves.moved) {
        entries.push_back(renameTrackRecordEntry(move.from, move.to, source, changedAt, std::nullopt, sidecarOf));
    }
    // The caller's operation names the change, whatever the folders say.
    for (TrackRecordEntry& entry : entries) entry.changeType = changeType;
    // The sidecars' journal steps close with their entries, or stay open for
    // the next start to record.
    const auto written = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto saved = writeTrackRecordBatchIn(session, entries); !saved) return saved;
            return markFileOpsDone(session, moves.journalIds);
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
    const JournalledMoves moves = moveSidecars(database, oldPath, source, newPath);
    followSubtitleLinks(database, oldPath, moves.moved);
    FollowRenameResult result;
    result.trackRecordWritten = writeTrackRecord(database, changeType, oldPath, source, newPath, moves, clock.now());
    writeAuditLine(database, clock, changeType, oldPath, source, newPath, moves.moved.size(), extraAuditDetails);
    return result;
}

}  // namespace vlx
