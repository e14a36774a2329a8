#include "app/db/schema.h"

#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/indexed_files_file_tags.h"
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_item_segments.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/media_relations.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/season_caches_metadata_bundles.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/watch_events.h"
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
#include <iterator>

namespace vlx {

namespace {

// The one order of the schema's tables: a new file gets them created in it.
constexpr const char* kTableOrder[] = {
    "media_items",
    "library_roots",
    "indexed_series",
    "library_episodes",
    "library_movies",
    "subtitle_review_items",
    "ignored_files",
    "stats_snapshots",
    "server_connections",
    "metadata_bundles",
    "watch_events",
    "storage_tiers",
    "file_tier_assignments",
    "library_media_items",
    "playlists",
    "server_match_issues",
    "cached_series",
    "cached_episodes",
    "proxy_season_caches",
    "storage_source_configs",
    "watchfolder_configs",
    "track_record_entries",
    "preserved_originals",
    "rename_profiles",
    "indexed_files",
    "file_tags",
    "audit_log_entries",
    "transcode_profiles",
    "transcode_queue_items",
    "offline_reports",
    "subtitle_gen_jobs",
    "subtitle_gen_chunks",
    "audio_balance_reports",
    "library_snapshot_entries",
    "media_item_segments",
    "workflow_rules",
    "pipeline_templates",
    "pipeline_runs",
    "pipeline_triggers",
    "pipeline_pending_items",
    "media_relations",
    "smart_rename_queue_items",
    "identify_attempts",
    "server_audit_caches",
    "duplicate_scan_snapshots",
    "home_move_snapshots",
    "title_overrides",
};

std::ptrdiff_t tablePosition(const TableDef* table) {
    const auto found = std::find_if(std::begin(kTableOrder), std::end(kTableOrder),
                                    [&](const char* name) { return table->sqlName() == QLatin1String(name); });
    return std::distance(std::begin(kTableOrder), found);
}

std::vector<const TableDef*> inTableOrder(std::vector<const TableDef*> tables) {
    std::stable_sort(tables.begin(), tables.end(),
                     [](const TableDef* a, const TableDef* b) { return tablePosition(a) < tablePosition(b); });
    return tables;
}

}  // namespace

const std::vector<const TableDef*>& schemaTables() {
    static const std::vector<const TableDef*> tables = inTableOrder({
        &MediaItems::definition(),
        &LibraryRoots::definition(),
        &IgnoredFiles::definition(),
        &TrackRecordEntries::definition(),
        &AuditLogEntries::definition(),
        // The library tables.
        &LibraryEpisodes::definition(),
        &LibraryMovies::definition(),
        &LibraryMediaItems::definition(),
        &IndexedSeriesTable::definition(),
        &Playlists::definition(),
        &StatsSnapshots::definition(),
        &LibrarySnapshotEntries::definition(),
        &IdentifyAttempts::definition(),
        &TitleOverrides::definition(),
        &MediaItemSegments::definition(),
        &MediaRelations::definition(),
        &CachedSeriesTable::definition(),
        &CachedEpisodes::definition(),
        &ProxySeasonCaches::definition(),
        &MetadataBundles::definition(),
        &IndexedFiles::definition(),
        &FileTags::definition(),
        &WatchEvents::definition(),
        // The feature tables.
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
    });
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
