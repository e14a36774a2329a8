/*
 * Closes pipeline runs still marked as running and reports where each file is now. For each open
 * run it follows the recorded moves from the saved path, then ends the row with the path found.
 * All of this happens in one transaction, and the returned list gives the caller what it needs to
 * continue with the files.
 */
#include "app/automation/pipelines/interrupted_runs.h"

#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QFileInfo>
#include <QSet>

namespace vlx {
namespace {

// Follows the file from `path` through the newest pipeline change of each
// name it had, while the name it is known by no longer exists.
DbResult<QString> reachedPath(DbSession& session, const QString& path) {
    QString reached = path;
    QSet<QString> seen;
    // Stops at the first name that exists on disk. The set ends a circle of records, such as A to
    // B and back to A, when neither file exists.
    while (!QFileInfo::exists(reached) && !seen.contains(reached)) {
        seen.insert(reached);
        // Reverted changes are left out, since an undone move no longer leads to its target.
        auto moved = session.select<TrackRecordEntries>(
            "SELECT * FROM track_record_entries WHERE source_path = ? AND source = ? AND reverted_at IS NULL "
            "ORDER BY id DESC LIMIT 1",
            {reached, QString::fromLatin1(kPipelineChangeSource)});
        if (!moved) return tl::make_unexpected(moved.error());
        if (moved->empty()) break;
        reached = moved->front().targetPath;
    }
    // If the trail ends at a missing file, the saved path is kept rather than a guess halfway
    // along.
    return QFileInfo::exists(reached) ? reached : path;
}

}  // namespace

DbResult<std::vector<InterruptedRun>> repairInterruptedPipelineRuns(LibraryDatabase& database,
                                                                    const QDateTime& now) {
    return database.run([&](DbSession& session) -> DbResult<std::vector<InterruptedRun>> {
        return session.transaction([&]() -> DbResult<std::vector<InterruptedRun>> {
            auto open = session.select<PipelineRuns>("SELECT * FROM pipeline_runs WHERE status = 'running' ORDER BY id");
            if (!open) return tl::make_unexpected(open.error());
            std::vector<InterruptedRun> repaired;
            for (const PipelineRun& run : *open) {
                auto reached = reachedPath(session, run.currentPath);
                // An error ends the whole call, so the caller gets no partial list.
                if (!reached) return tl::make_unexpected(reached.error());
                PipelineRunEnd end;
                end.currentPath = *reached;
                end.status = QStringLiteral("failed");
                // The step results so far are carried over, so the closed row still shows how far
                // the run came.
                end.stepStatusesJson = run.stepStatusesJson;
                end.failedStepIndex = run.failedStepIndex;
                end.errorMessage = QString::fromLatin1(kInterruptedRunMessage);
                end.finishedAt = now;
                if (auto ended = finishPipelineRun(session, run.id, end); !ended)
                    return tl::make_unexpected(ended.error());
                repaired.push_back({run.id, run.sourcePath, *reached, run.templateId, run.templateNameSnapshot,
                                    run.startedBy.value_or(QString())});
            }
            return repaired;
        });
    });
}

}  // namespace vlx
