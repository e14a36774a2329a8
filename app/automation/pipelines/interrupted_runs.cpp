#include "app/automation/pipelines/interrupted_runs.h"

#include "app/db/library_database.h"
#include "app/db/tables/pipeline_runs_pending_items.h"

namespace vlx {

DbResult<std::vector<InterruptedRun>> repairInterruptedPipelineRuns(LibraryDatabase& database,
                                                                    const QDateTime& now) {
    return database.run([&](DbSession& session) -> DbResult<std::vector<InterruptedRun>> {
        return session.transaction([&]() -> DbResult<std::vector<InterruptedRun>> {
            auto open = session.select<PipelineRuns>("SELECT * FROM pipeline_runs WHERE status = 'running' ORDER BY id");
            if (!open) return tl::make_unexpected(open.error());
            std::vector<InterruptedRun> repaired;
            for (const PipelineRun& run : *open) {
                PipelineRunEnd end;
                end.currentPath = run.currentPath;
                end.status = QStringLiteral("failed");
                end.stepStatusesJson = run.stepStatusesJson;
                end.failedStepIndex = run.failedStepIndex;
                end.errorMessage = QString::fromLatin1(kInterruptedRunMessage);
                end.finishedAt = now;
                if (auto ended = finishPipelineRun(session, run.id, end); !ended)
                    return tl::make_unexpected(ended.error());
                repaired.push_back({run.id, run.sourcePath, run.currentPath});
            }
            return repaired;
        });
    });
}

}  // namespace vlx
