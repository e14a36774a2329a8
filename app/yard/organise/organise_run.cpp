#include "app/yard/organise/organise_run.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/core/processing_center.h"
#include "app/core/small_helpers.h"
#include "app/db/db_session.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/crash_points.h"
#include "app/track_record/file_reversal.h"
#include "app/trash/cleanup_paths.h"
#include "app/trash/originals/library_cleanup_service.h"
#include "app/yard/organise/organise_dialog_texts.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QtConcurrent>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vlx {

namespace {

// A film that loses its own folder takes that folder's artwork and NFO along.
bool movesFolderCompanions(const OrganiseItem& item, OrganiseLayout layout) {
    return item.kind == OrganiseKind::Movie &&
           (layout == OrganiseLayout::NoFolders || layout == OrganiseLayout::GenreFiles ||
            layout == OrganiseLayout::YearFiles);
}

QString entryDetails(const QString& layoutName, const std::optional<QString>& sidecarOf) {
    Json details = Json::object();
    details["schemaVersion"] = 1;
    details["layout"] = layoutName.toStdString();
    if (sidecarOf) details["sidecarOf"] = sidecarOf->toStdString();
    return QString::fromStdString(details.dump());
}

// One run's shared facts: the Track Record batch and the details of its entries.
struct RunRecord {
    QString batchId;
    QString layoutName;
};

// The audit line of a move.
AuditLogEntry moveAudit(const FileMoveResult& moved, const RunRecord& run) {
    AuditLogEntry audit;
    audit.timestamp = QDateTime::currentDateTime();
    audit.operation = QStringLiteral("move");
    audit.targetPath = moved.target;
    audit.details = QString::fromStdString(Json{
        {"from", moved.source.toStdString()},
        {"source", "organise"},
        {"layout", run.layoutName.toStdString()},
        {"sidecars", moved.companions.size()},
        {"crossVolume", moved.crossVolume}}.dump());
    return audit;
}

// A move is never undone for want of its audit line: a line that cannot be
// written is logged and the rest goes on.
template <class Target>
void saveMoveAudit(Target& target, AuditLogEntry& audit, const FileMoveResult& moved) {
    if (auto saved = saveAuditLogEntry(target, audit); !saved) {
        qWarning().noquote() << "Organise: audit line for" << moved.source << ':' << saved.error().message;
    }
}

// The folders a move made for its file go into the file's own entry, so
// that its undo takes away again those it leaves empty.
void noteMadeFolders(std::vector<TrackRecordEntry>& entries, const FileMoveResult& moved) {
    if (moved.madeFolders.isEmpty()) return;
    for (TrackRecordEntry& entry : entries) {
        if (entry.sourcePath != moved.source) continue;
        Json details = Json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
        if (!details.is_object()) details = Json::object();
        Json folders = Json::array();
        for (const QString& folder : moved.madeFolders) folders.push_back(folder.toStdString());
        details[kMadeFoldersDetailsKey] = std::move(folders);
        entry.details = QString::fromStdString(details.dump());
    }
}

enum class RowMove { moved, failed, stopped };

// Moves one row's file and notes the outcome in `result`.
// The library rows and subtitle links follow the moved files, the entries are
// written and the journal steps closed, all or nothing; the audit line goes
// in the same transaction.
RowMove moveRow(LibraryDatabase& database, const OrganisePlanRow& row, const RunRecord& run, OrganiseLayout layout,
                OrganiseRunResult& result) {
    const QString name = organiseDisplayFileName(row.item);
    JournalledFileOp change(database, FileChangeOrigin{QString(kOrganiseRecordSource), run.batchId, std::nullopt});
    const MoveStepFacts facts{kFileOpMove, entryDetails(run.layoutName, std::nullopt),
                              entryDetails(run.layoutName, row.targetPath)};
    const auto moved = change.move(row.item.path, row.targetPath, facts, true, movesFolderCompanions(row.item, layout));
    if (!moved) {
        // A step the journal could not take is no fault of this file: every
        // file after it would meet the same, so the run ends here.
        if (change.journalError()) {
            result.stoppedBy = QStringLiteral("%1: %2").arg(name, moved.error().message);
            return RowMove::stopped;
        }
        result.failures << QStringLiteral("%1: %2").arg(name, moved.error().message);
        return RowMove::failed;
    }
    ++result.moved;
    for (const SidecarLeft& left : moved->left) {
        const QString line = QStringLiteral("%1: %2").arg(QFileInfo(left.path).fileName(), left.message);
        qWarning().noquote() << "Organise: beside" << moved->target << "a file stayed:" << line;
        result.sidecarsLeft << line;
    }
    crashPoint("organise-after-move");
    AuditLogEntry audit = moveAudit(*moved, run);
    const FileChangeRecord record{QDateTime::currentDateTime(), QStringLiteral("move"),
                                  [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                      noteMadeFolders(entries, *moved);
                                      saveMoveAudit(session, audit, *moved);
                                      return {};
                                  }};
    if (auto recorded = change.record(record); !recorded) {
        // The file has moved: its row still follows it, and the open journal
        // steps let the next start record what this run could not.
        followRenameInLibrary(database, moved->source, moved->target);
        for (const SidecarMove& companion : moved->companions)
            followRenameInLibrary(database, companion.from, companion.to);
        result.notRecorded << QStringLiteral("%1: moved, not recorded (%2)").arg(name, recorded.error().message);
        // The transaction that held the audit line was rolled back, and with
        // it the id the line was given.
        audit.id = 0;
        saveMoveAudit(database, audit, *moved);
    }
    return RowMove::moved;
}

// Deletes the folders the moves left empty: each moved-from folder and up to
// three of its ancestors, deepest first, the climb stopping at the plan's
// destination, its root, a base folder or a folder a planned file sits in.
// A library root, a folder holding one, the destination and the base folders
// are never deleted (`deleteEmptyFolders` of the library clean-up).
int removeEmptiedFolders(LibraryDatabase& database, const QSet<QString>& movedFrom, const OrganisePlan& plan) {
    if (movedFrom.isEmpty()) return 0;
    QSet<QString> kept{organisePathKey(plan.destination), organisePathKey(plan.root)};
    for (const OrganisePlanRow& row : plan.rows) {
        if (!row.baseFolder.isEmpty()) kept.insert(organisePathKey(row.baseFolder));
    }
    QSet<QString> stops = kept;
    for (const OrganisePlanRow& row : plan.rows) stops.insert(organisePathKey(folderOf(row.item.path)));
    kept.remove(QString());
    stops.remove(QString());

    QSet<QString> candidates;
    for (const QString& from : movedFrom) {
        QString folder = organisePathKey(from);
        if (kept.contains(folder)) continue;
        candidates.insert(folder);
        for (int climbed = 1; climbed < 4; ++climbed) {
            const QString parent = folderOf(folder);
            if (parent == folder || stops.contains(parent)) break;
            candidates.insert(parent);
            folder = parent;
        }
    }
    return deleteEmptyFolders(database, QStringList(candidates.cbegin(), candidates.cend()));
}

// What the Processing Center keeps of a finished run: a file that did not
// move, or moved without its record, makes the job a failed one.
void finishOrganiseJob(ProcessingCenter& processing, const QString& jobId, const OrganiseRunResult& result) {
    const QString moved = organiseFileCountText(result.moved);
    QStringList problems;
    if (!result.failures.isEmpty()) problems << QStringLiteral("%1 could not be moved").arg(result.failures.size());
    if (!result.notRecorded.isEmpty())
        problems << QStringLiteral("%1 moved, not recorded").arg(result.notRecorded.size());
    if (result.stoppedBy) problems = QStringList{*result.stoppedBy};
    const std::optional<QString> error =
        problems.isEmpty() ? std::nullopt : std::optional<QString>(problems.join(QStringLiteral("; ")));
    processing.finishProcessingJob(jobId, error, false, QStringLiteral("Moved ") + moved);
}

}  // namespace

OrganiseRunResult runOrganisePlan(LibraryDatabase& database, const OrganisePlan& plan, qsizetype count,
                                  const OrganiseRunProgress& progress) {
    QList<OrganisePlanRow> rows = plan.rowsToMove();
    if (count >= 0 && count < rows.size()) rows.resize(count);
    const int total = static_cast<int>(rows.size());
    const RunRecord run{newOperationId(), organiseLayoutName(plan.layout)};
    OrganiseRunResult result;
    QSet<QString> movedFrom;
    for (int index = 0; index < total; ++index) {
        const OrganisePlanRow& row = rows.at(index);
        if (progress) progress(index, total, organiseDisplayFileName(row.item));
        const RowMove moved = moveRow(database, row, run, plan.layout, result);
        if (moved == RowMove::stopped) return result;
        if (moved == RowMove::moved) movedFrom.insert(folderOf(row.item.path));
    }
    if (progress) progress(total, total, QString());
    result.removedFolders = removeEmptiedFolders(database, movedFrom, plan);
    return result;
}

QFuture<OrganiseRunResult> runOrganise(std::shared_ptr<LibraryDatabase> database, OrganisePlan plan,
                                       std::function<void()> afterMoves, ProcessingCenter* processing) {
    return QtConcurrent::run([database = std::move(database), plan = std::move(plan),
                              afterMoves = std::move(afterMoves),
                              processing](QPromise<OrganiseRunResult>& promise) {
        const QString jobId = QStringLiteral("organize-%1").arg(QDateTime::currentMSecsSinceEpoch());
        if (processing != nullptr) {
            processing->startProcessingJob(
                jobId, QStringLiteral("Organize ") + organiseFileCountText(plan.moveCount()), QStringLiteral("Starting"));
        }
        const OrganiseRunProgress progress = [&promise, processing, &jobId](int index, int total,
                                                                            const QString& fileName) {
            if (index == 0) promise.setProgressRange(0, total);
            promise.setProgressValueAndText(index, fileName);
            if (processing != nullptr) {
                processing->updateProcessingJob(
                    jobId, fileName.isEmpty() ? QStringLiteral("Tidying folders") : QStringLiteral("Moving ") + fileName,
                    index, total);
            }
        };
        OrganiseRunResult result = runOrganisePlan(*database, plan, -1, progress);
        if (result.moved > 0 && !result.stoppedBy && afterMoves) afterMoves();
        if (processing != nullptr) finishOrganiseJob(*processing, jobId, result);
        promise.addResult(std::move(result));
    });
}

}  // namespace vlx
