#include "app/yard/follow/follow_rename.h"

#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/rename_records.h"

#include <QDebug>

namespace vlx {
namespace {

QString sidecarDetails(const QString& newPath) {
    return QString::fromStdString(nlohmann::ordered_json{{"sidecarOf", newPath.toStdString()}}.dump());
}

// Each sidecar is written down before its disk step, so that a crash before
// its Track Record entry is settled at the next start; a step that did not
// happen is closed at once.
QList<SidecarMove> moveSidecars(JournalledFileOp& change, const QString& oldPath, const QString& newPath) {
    const SidecarResult result = change.moveSidecars(oldPath, newPath, sidecarDetails(newPath));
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

// One transaction: the library rows and subtitle links follow the moved
// sidecars (and the file, when its step is in `change`), the file's entry and
// the sidecars' entries are written with one time, and the steps close. When
// it fails the steps stay open for the next start, and the links follow on
// their own.
bool writeTrackRecord(LibraryDatabase& database, JournalledFileOp& change, const QString& changeType,
                      const QString& oldPath, const QString& source, const QString& newPath,
                      const QList<SidecarMove>& moved, const QDateTime& changedAt, bool fileStepTaken) {
    // Undo moves every file of the operation back, found by their one time;
    // the caller's operation names the change, whatever the folders say.
    const auto fileEntryFirst = [&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        TrackRecordEntry file = renameTrackRecordEntry(oldPath, newPath, source, changedAt, std::nullopt, std::nullopt);
        file.changeType = changeType;
        entries.insert(entries.begin(), std::move(file));
        return {};
    };
    FileChangeRecord record{changedAt, changeType, {}};
    if (!fileStepTaken) record.also = fileEntryFirst;
    const auto written = change.record(record);
    if (written) return true;
    qWarning().noquote()
        << QStringLiteral("followRename: Track Record write failed for %1: %2").arg(oldPath, written.error().message);
    if (fileStepTaken) followRenameInLibrary(database, oldPath, newPath);
    followSubtitleLinks(database, oldPath, moved);
    return false;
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

FollowRenameResult followIn(JournalledFileOp& change, LibraryDatabase& database, const QString& changeType,
                            const QString& oldPath, const QString& source, const QString& newPath,
                            const nlohmann::ordered_json& extraAuditDetails, const Clock& clock, bool fileStepTaken) {
    const QList<SidecarMove> moved = moveSidecars(change, oldPath, newPath);
    FollowRenameResult result;
    result.trackRecordWritten =
        writeTrackRecord(database, change, changeType, oldPath, source, newPath, moved, clock.now(), fileStepTaken);
    writeAuditLine(database, clock, changeType, oldPath, source, newPath, moved.size(), extraAuditDetails);
    return result;
}

}  // namespace

FollowRenameResult followRename(LibraryDatabase& database, const QString& changeType, const QString& oldPath,
                                const QString& source, const QString& newPath,
                                const nlohmann::ordered_json& extraAuditDetails, const Clock& clock) {
    JournalledFileOp change(database, FileChangeOrigin{source, std::nullopt, std::nullopt});
    return followIn(change, database, changeType, oldPath, source, newPath, extraAuditDetails, clock, false);
}

FollowRenameResult followTakenRename(JournalledFileOp& change, LibraryDatabase& database, const QString& changeType,
                                     const QString& oldPath, const QString& source, const QString& newPath,
                                     const nlohmann::ordered_json& extraAuditDetails, const Clock& clock) {
    return followIn(change, database, changeType, oldPath, source, newPath, extraAuditDetails,
                    clock, true);
}

}  // namespace vlx
