#include "app/db/schema.h"

#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
// Feature tables.
#include "app/db/tables/audio_balance_reports.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/offline_reports.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/preserved_originals.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/smart_rename_queue.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/db/tables/watchfolder_configs.h"
#include "app/db/tables/workflow_rules.h"

#include <algorithm>

namespace vlx {

const std::vector<const TableDef*>& schemaTables() {
    static const std::vector<const TableDef*> tables{
        &MediaItems::definition(),
        &LibraryRoots::definition(),
        &IgnoredFiles::definition(),
        &TrackRecordEntries::definition(),
        &AuditLogEntries::definition(),
        // Feature tables, in the order of the table registry.
        &SubtitleReviewItems::definition(),
        &ServerConnections::definition(),
        &StorageTiers::definition(),
        &FileTierAssignments::definition(),
        &ServerMatchIssues::definition(),
        &StorageSourceConfigs::definition(),
        &WatchfolderConfigs::definition(),
        &PreservedOriginalsTable::definition(),
        &RenameProfiles::definition(),
        &TranscodeProfiles::definition(),
        &TranscodeQueueItems::definition(),
        &OfflineReports::definition(),
        &SubtitleGenJobs::definition(),
        &SubtitleGenChunks::definition(),
        &AudioBalanceReports::definition(),
        &WorkflowRules::definition(),
        &PipelineTemplates::definition(),
        &PipelineRuns::definition(),
        &PipelineTriggers::definition(),
        &PipelinePendingItems::definition(),
        &SmartRenameQueueItems::definition(),
        &ServerAuditCaches::definition(),
        &DuplicateScanSnapshots::definition(),
        &HomeMoveSnapshots::definition(),
    };
    return tables;
}

std::vector<TableIndex> standardIndexes() {
    std::vector<TableIndex> indexes;
    for (const TableDef* table : schemaTables()) {
        for (const IndexDef& index : table->indexes()) {
            if (index.order != kUpgradeOnlyIndex) indexes.push_back({table, index});
        }
    }
    std::stable_sort(indexes.begin(), indexes.end(),
                     [](const TableIndex& a, const TableIndex& b) { return a.index.order < b.index.order; });
    return indexes;
}

}  // namespace vlx
