#include "app/file_changes/follow/follow_rename.h"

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

// One transaction: the library rows and subtitle links follow the file and
// the moved sidecars, the file's entry and the sidecars' entries are written
// with one time, the caller's records with them, and the steps close. When it
// fails the steps go back when the caller asks, else they stay open for the
// next start and the rows and links follow on their own.
void writeTrackRecord(LibraryDatabase& database, JournalledFileOp& change, const QString& changeType,
                      const QString& oldPath, const QString& newPath, const QList<SidecarMove>& moved,
                      const QDateTime& changedAt, const TakenRenameRecords& records, FollowRenameResult& result) {
    // Undo moves every file of the operation back, found by their one time;
    // the caller's operation names the change, whatever the folders say. The
    // entries' source is the feature `change` was opened for.
    const FileChangeRecord record{changedAt, changeType, records.also};
    const auto written = change.record(record);
    result.trackRecordWritten = written.has_value();
    if (written) return;
    result.recordError = written.error().message;
    qWarning().noquote()
        << QStringLiteral("followRename: Track Record write failed for %1: %2").arg(oldPath, written.error().message);
    if (records.putBackWhenUnrecorded && change.putBack().outcome == RenameOutcome::Done) {
        result.putBack = true;
        return;
    }
    // What is still where it went (a put back can stop part way) has its rows follow it.
    QList<SidecarMove> stayed;
    for (const TakenFileStep& step : change.unrecorded()) {
        if (step.from == oldPath) followRenameInLibrary(database, oldPath, newPath);
        for (const SidecarMove& move : moved) {
            if (move.from == step.from && move.to == step.to) stayed << move;
        }
    }
    followSubtitleLinks(database, oldPath, stayed);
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

FollowRenameResult followRename(JournalledFileOp& change, LibraryDatabase& database, const QString& changeType,
                                const QString& oldPath, const QString& source, const QString& newPath,
                                const nlohmann::ordered_json& extraAuditDetails, const TakenRenameRecords& records,
                                const Clock& clock) {
    const QList<SidecarMove> moved = moveSidecars(change, oldPath, newPath);
    FollowRenameResult result;
    writeTrackRecord(database, change, changeType, oldPath, newPath, moved, clock.now(), records, result);
    if (!result.putBack)
        writeAuditLine(database, clock, changeType, oldPath, source, newPath, moved.size(), extraAuditDetails);
    return result;
}

}  // namespace vlx
