/*
 * Keeps a fixed record of the schema version at which tables, columns and indexes first appeared,
 * and answers from it for a table or a column. Only what came after version 1 is listed, so a
 * lookup that finds nothing falls back: a column to its table, and a table to version 1. An entry
 * without a name stands for the whole table, which lets tables and columns share one list. An
 * unknown or misspelled name is not reported; it simply gets the fallback.
 */
#include "tests/db/schema_history_reference.h"

#include <algorithm>

namespace vlx::test {

// Despite its name the list holds tables as well: a null name marks the version that brought the
// table. A column that came with its table needs no entry, and each one listed for such a table is
// later than it: transcode_queue_items is from 3, its audio_preset from 12. A column added to the
// schema later needs an entry here, or it would count as being as old as its table.
const std::vector<SchemaAppearance>& schemaHistoryColumns() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<SchemaAppearance> history{
        {"transcode_profiles", nullptr, 3},
        {"transcode_queue_items", nullptr, 3},
        {"offline_reports", nullptr, 4},
        {"library_episodes", "quality_verdict", 5},
        {"library_episodes", "quality_score", 5},
        {"library_movies", "quality_verdict", 5},
        {"library_movies", "quality_score", 5},
        {"proxy_season_caches", nullptr, 6},
        {"library_episodes", "file_created_at", 7},
        {"library_episodes", "file_modified_at", 7},
        {"library_movies", "file_created_at", 7},
        {"library_movies", "file_modified_at", 7},
        {"preserved_originals", nullptr, 9},
        {"subtitle_gen_jobs", nullptr, 10},
        {"subtitle_gen_chunks", nullptr, 10},
        {"audio_balance_reports", nullptr, 11},
        {"transcode_queue_items", "audio_preset", 12},
        {"media_items", "version_tag", 13},
        {"track_record_entries", "details", 14},
        {"library_snapshot_entries", nullptr, 15},
        {"media_item_segments", nullptr, 16},
        {"workflow_rules", nullptr, 17},
        {"pipeline_templates", nullptr, 18},
        {"pipeline_runs", nullptr, 18},
        {"watchfolder_configs", "pipeline_template_id", 18},
        {"pipeline_pending_items", nullptr, 19},
        {"media_relations", nullptr, 19},
        {"smart_rename_queue_items", nullptr, 19},
        {"pipeline_runs", "cancel_reason", 19},
        {"pipeline_runs", "partial_success_pending_count", 19},
        {"server_connections", "allow_self_signed_cert", 20},
        {"server_connections", "pinned_cert_sha256", 21},
        {"server_connections", "pending_cert_sha256", 21},
        {"subtitle_review_items", "segment_confidence_json", 22},
        {"library_episodes", "is_missing", 23},
        {"library_movies", "is_missing", 23},
        {"library_episodes", "removal_due_at", 24},
        {"library_movies", "removal_due_at", 24},
        {"identify_attempts", nullptr, 25},
        {"server_audit_caches", nullptr, 25},
        {"library_episodes", "file_identity", 27},
        {"library_episodes", "link_count", 27},
        {"library_movies", "file_identity", 27},
        {"library_movies", "link_count", 27},
        {"library_episodes", "tracks_json", 28},
        {"library_movies", "tracks_json", 28},
        {"transcode_queue_items", "kind", 28},
        {"transcode_queue_items", "surgery_json", 28},
        {"duplicate_scan_snapshots", nullptr, 29},
        {"transcode_queue_items", "source_bitrate_kbps", 30},
        {"transcode_queue_items", "source_duration_sec", 30},
        {"transcode_queue_items", "source_codec", 30},
        {"transcode_queue_items", "source_fps", 30},
        {"transcode_queue_items", "source_height", 30},
        {"library_episodes", "frame_rate", 31},
        {"library_movies", "frame_rate", 31},
        {"library_episodes", "integrity_detail", 34},
        {"library_movies", "integrity_detail", 34},
        {"server_match_issues", "local_file_path", 35},
        {"library_episodes", "file_data_checked_at", 36},
        {"library_movies", "file_data_checked_at", 36},
        {"library_movies", "overview", 38},
        {"library_movies", "runtime_minutes", 38},
        {"playlists", "server_links_json", 39},
        {"library_episodes", "match_confidence", 40},
        {"library_episodes", "match_source", 40},
        {"library_movies", "match_confidence", 40},
        {"library_movies", "match_source", 40},
        {"library_movies", "genres_json", 41},
        {"home_move_snapshots", nullptr, 42},
        {"track_record_entries", "batch_id", 45},
        {"media_items", "name_parts_json", 47},
        {"transcode_queue_items", "hdr_lost", 49},
        {"library_media_items", "is_missing", 50},
        {"library_episodes", "display_path", 51},
        {"library_movies", "display_path", 51},
        {"library_media_items", "display_path", 51},
        {"identify_attempts", "attempt_count", 52},
        {"identify_attempts", "next_due_at", 52},
        {"identify_attempts", "file_name", 52},
        {"pipeline_triggers", nullptr, 53},
        {"pipeline_runs", "started_by", 53},
        {"cached_series", "imdb_id", 54},
        {"cached_series", "remote_ids_checked_at", 54},
        {"transcode_queue_items", "work_file_device", 56},
        {"transcode_queue_items", "work_file_inode", 56},
        {"transcode_queue_items", "original_handling", 57},
    };
    return history;
}

// Here the name is that of the index and is never null. Unlike a column, an index can be listed
// with the same version as its table: idx_workflow_rules_trigger and workflow_rules are both from
// 17. Others came to a table that already existed, such as idx_library_movies_subtitle_path at 55.
// Neither lookup below reads this list.
const std::vector<SchemaAppearance>& schemaHistoryIndexes() {
    static const std::vector<SchemaAppearance> history{
        {"subtitle_gen_jobs", "idx_subtitle_jobs_status", 10},
        {"subtitle_gen_jobs", "idx_subtitle_jobs_media_item", 10},
        {"subtitle_gen_chunks", "idx_subtitle_chunks_job", 10},
        {"audio_balance_reports", "idx_audio_balance_severity", 11},
        {"audio_balance_reports", "idx_audio_balance_media_item", 11},
        {"library_snapshot_entries", "idx_library_snapshot_entries_batch", 15},
        {"library_snapshot_entries", "idx_library_snapshot_entries_path", 15},
        {"media_item_segments", "idx_media_item_segments_file", 16},
        {"media_item_segments", "idx_media_item_segments_kind", 16},
        {"workflow_rules", "idx_workflow_rules_trigger", 17},
        {"workflow_rules", "idx_workflow_rules_enabled", 17},
        {"pipeline_runs", "idx_pipeline_runs_status", 18},
        {"pipeline_runs", "idx_pipeline_runs_started_at", 18},
        {"pipeline_runs", "idx_pipeline_runs_template", 18},
        {"pipeline_pending_items", "idx_pending_items_status", 19},
        {"pipeline_pending_items", "idx_pending_items_run", 19},
        {"media_relations", "idx_media_relations_parent", 19},
        {"media_relations", "idx_media_relations_child", 19},
        {"media_relations", "idx_media_relations_run", 19},
        {"smart_rename_queue_items", "idx_queue_state", 19},
        {"smart_rename_queue_items", "idx_queue_source", 19},
        {"smart_rename_queue_items", "idx_queue_run", 19},
        {"library_episodes", "idx_library_episodes_file_path_unique", 26},
        {"library_movies", "idx_library_movies_file_path_unique", 26},
        {"library_media_items", "idx_library_media_items_file_path_unique", 26},
        {"library_episodes", "idx_library_episodes_subtitle_path", 55},
        {"library_movies", "idx_library_movies_subtitle_path", 55},
    };
    return history;
}

// For "transcode_profiles" the result is 3. "library_movies" has entries for its columns but none
// for the table itself, so it gets 1.
int tableAppearedAt(const QString& table) {
    const auto& history = schemaHistoryColumns();
    // The first match wins. The entries are in rising version order, but the search does not
    // depend on that, only on a table having a single entry without a name.
    const auto found = std::find_if(history.begin(), history.end(), [&](const SchemaAppearance& entry) {
        // Without the test for a null name, "library_episodes" would match its quality_verdict
        // entry and seem to date from 5 instead of 1.
        return !entry.name && table == QLatin1String(entry.table);
    });
    return found == history.end() ? 1 : found->version;
}

// For pipeline_runs, "started_by" has its own entry and gives 53, while a column without one gives
// 18, the version of the table. In library_movies, which has no entry as a table, an unlisted
// column gives 1.
int columnAppearedAt(const QString& table, const QString& column) {
    const auto& history = schemaHistoryColumns();
    const auto found = std::find_if(history.begin(), history.end(), [&](const SchemaAppearance& entry) {
        // The null test comes first so that entries for whole tables are passed over and never
        // compared as column names. Both table and column must match, as names such as is_missing
        // occur in several tables with different versions: 23 in library_movies, 50 in
        // library_media_items.
        return entry.name && table == QLatin1String(entry.table) && column == QLatin1String(entry.name);
    });
    // The table is looked up only when the column has no entry of its own, so a listed column's
    // version always takes precedence over its table's.
    return found == history.end() ? tableAppearedAt(table) : found->version;
}

}  // namespace vlx::test
