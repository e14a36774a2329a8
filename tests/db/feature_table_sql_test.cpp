// The SQL of the feature tables: each CREATE TABLE and CREATE INDEX text is
// written out here from the tables' documented declarations and compared
// with what the declarations in code generate.
#include "app/db/schema.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;

const TableDef* tableNamed(const char* name) {
    for (const TableDef* table : schemaTables()) {
        if (table->sqlName() == QLatin1String(name)) return table;
    }
    return nullptr;
}

struct CreateCase {
    const char* table;
    const char* expected;
};

class FeatureCreateTable : public ::testing::TestWithParam<CreateCase> {};

TEST_P(FeatureCreateTable, MatchesTheDeclaration) {
    const TableDef* table = tableNamed(GetParam().table);
    ASSERT_NE(table, nullptr) << GetParam().table;
    EXPECT_EQ(table->createTableSql().toStdString(), std::string(GetParam().expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tables, FeatureCreateTable,
    ::testing::Values(
        CreateCase{"subtitle_review_items",
                   R"(CREATE TABLE IF NOT EXISTS "subtitle_review_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("video_path" TEXT NOT NULL, "video_file_name" TEXT NOT NULL, "subtitle_content" TEXT NOT NULL, )"
                   R"("format" TEXT NOT NULL, "language" TEXT NOT NULL, "provider_file_id" TEXT NULL, )"
                   R"("status" TEXT NOT NULL DEFAULT 'Pending', "downloaded_at" INTEGER NULL, "reviewed_at" INTEGER NULL, )"
                   R"("timeshift_offset" REAL NULL, "segment_confidence_json" TEXT NULL);)"},
        CreateCase{"offline_reports",
                   R"(CREATE TABLE IF NOT EXISTS "offline_reports" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("report_type" TEXT NOT NULL, "title" TEXT NOT NULL, "body" TEXT NOT NULL DEFAULT '', )"
                   R"("app_version" TEXT NOT NULL DEFAULT '', "os_info" TEXT NOT NULL DEFAULT '', )"
                   R"("status" TEXT NOT NULL DEFAULT 'pending', "error_type" TEXT NULL, "stack_snippet" TEXT NULL, )"
                   R"("created_at" INTEGER NOT NULL, "synced_at" INTEGER NULL, "sync_attempts" INTEGER NOT NULL DEFAULT 0, )"
                   R"("last_sync_error" TEXT NULL);)"},
        CreateCase{"duplicate_scan_snapshots",
                   R"(CREATE TABLE IF NOT EXISTS "duplicate_scan_snapshots" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("payload_json" TEXT NOT NULL, "group_count" INTEGER NOT NULL DEFAULT 0, "scanned_at" INTEGER NOT NULL);)"},
        CreateCase{"home_move_snapshots",
                   R"(CREATE TABLE IF NOT EXISTS "home_move_snapshots" ("file_path" TEXT NOT NULL, "source" TEXT NOT NULL, )"
                   R"("row_json" TEXT NOT NULL, "moved_at" INTEGER NOT NULL, PRIMARY KEY ("file_path"));)"},
        CreateCase{"subtitle_gen_jobs",
                   R"(CREATE TABLE IF NOT EXISTS "subtitle_gen_jobs" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("media_item_id" INTEGER NOT NULL, "status" TEXT NOT NULL DEFAULT 'pending', )"
                   R"("model_profile_id" TEXT NOT NULL, "audio_path" TEXT NOT NULL, "settings_json" TEXT NOT NULL DEFAULT '{}', )"
                   R"("total_duration_ms" INTEGER NOT NULL DEFAULT 0, "total_super_chunks" INTEGER NOT NULL DEFAULT 0, )"
                   R"("last_error" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL);)"},
        CreateCase{"subtitle_gen_chunks",
                   R"(CREATE TABLE IF NOT EXISTS "subtitle_gen_chunks" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("job_id" INTEGER NOT NULL, "super_chunk_index" INTEGER NOT NULL, "start_ms" INTEGER NOT NULL, )"
                   R"("end_ms" INTEGER NOT NULL, "status" TEXT NOT NULL DEFAULT 'pending', "srt_json" TEXT NULL, )"
                   R"("confidence" REAL NULL, "retry_count" INTEGER NOT NULL DEFAULT 0, "last_error" TEXT NULL, )"
                   R"("updated_at" INTEGER NOT NULL);)"},
        CreateCase{"server_connections",
                   R"(CREATE TABLE IF NOT EXISTS "server_connections" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("server_type" TEXT NOT NULL, "name" TEXT NOT NULL, "url" TEXT NOT NULL, "token_key" TEXT NULL, )"
                   R"("use_server_metadata" INTEGER NOT NULL DEFAULT 1 CHECK ("use_server_metadata" IN (0, 1)), )"
                   R"("is_local" INTEGER NOT NULL DEFAULT 0 CHECK ("is_local" IN (0, 1)), "media_path_prefix" TEXT NULL, )"
                   R"("allow_self_signed_cert" INTEGER NOT NULL DEFAULT 0 CHECK ("allow_self_signed_cert" IN (0, 1)), )"
                   R"("pinned_cert_sha256" TEXT NULL, "pending_cert_sha256" TEXT NULL);)"},
        CreateCase{"storage_tiers",
                   R"(CREATE TABLE IF NOT EXISTS "storage_tiers" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("name" TEXT NOT NULL, "mount_path" TEXT NOT NULL, "tier_type" TEXT NOT NULL, )"
                   R"("capacity_bytes" INTEGER NULL, "sort_order" INTEGER NOT NULL DEFAULT 0, )"
                   R"("is_default" INTEGER NOT NULL DEFAULT 0 CHECK ("is_default" IN (0, 1)), "color_hex" TEXT NULL);)"},
        CreateCase{"file_tier_assignments",
                   R"(CREATE TABLE IF NOT EXISTS "file_tier_assignments" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("file_path" TEXT NOT NULL, "tier_id" INTEGER NULL, "assigned_at" INTEGER NULL, )"
                   R"("move_pending" INTEGER NOT NULL DEFAULT 0 CHECK ("move_pending" IN (0, 1)), )"
                   R"("pending_target_path" TEXT NULL, UNIQUE ("file_path"));)"},
        CreateCase{"storage_source_configs",
                   R"(CREATE TABLE IF NOT EXISTS "storage_source_configs" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("name" TEXT NOT NULL, "source_type" TEXT NOT NULL, "mount_path" TEXT NOT NULL, )"
                   R"("credential_key" TEXT NULL, )"
                   R"("auto_download_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("auto_download_enabled" IN (0, 1)), )"
                   R"("auto_download_policy" TEXT NULL, "connection_string" TEXT NULL, )"
                   R"("is_connected" INTEGER NOT NULL DEFAULT 0 CHECK ("is_connected" IN (0, 1)), "last_sync_at" INTEGER NULL);)"},
        CreateCase{"watchfolder_configs",
                   R"(CREATE TABLE IF NOT EXISTS "watchfolder_configs" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("source_path" TEXT NOT NULL, "destination_root_path" TEXT NULL, "naming_preset_id" TEXT NULL, )"
                   R"("auto_rename_on_match" INTEGER NOT NULL DEFAULT 0 CHECK ("auto_rename_on_match" IN (0, 1)), )"
                   R"("quiet_period_seconds" INTEGER NULL, "enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("enabled" IN (0, 1)), )"
                   R"("last_triggered_at" INTEGER NULL, "processed_count" INTEGER NULL, "pipeline_template_id" INTEGER NULL, )"
                   R"(UNIQUE ("source_path"));)"},
        CreateCase{"server_match_issues",
                   R"(CREATE TABLE IF NOT EXISTS "server_match_issues" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("file_path" TEXT NOT NULL, "server_type" TEXT NOT NULL, "server_name" TEXT NOT NULL, )"
                   R"("server_title" TEXT NULL, "server_season" INTEGER NULL, "server_episode" INTEGER NULL, )"
                   R"("server_tmdb_id" INTEGER NULL, "server_tvdb_id" INTEGER NULL, "server_guid" TEXT NULL, )"
                   R"("local_title" TEXT NULL, "local_season" INTEGER NULL, "local_episode" INTEGER NULL, )"
                   R"("local_tmdb_id" INTEGER NULL, "local_tvdb_id" INTEGER NULL, "local_file_path" TEXT NULL, )"
                   R"("issue_type" TEXT NOT NULL, "suggested_name" TEXT NULL, "notes" TEXT NULL, )"
                   R"("status" TEXT NOT NULL DEFAULT 'open', "detected_at" INTEGER NULL);)"},
        CreateCase{"server_audit_caches",
                   R"(CREATE TABLE IF NOT EXISTS "server_audit_caches" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("server_key" TEXT NOT NULL, "server_name" TEXT NOT NULL, "server_type" TEXT NOT NULL, )"
                   R"("results_json" TEXT NOT NULL, "scanned" INTEGER NOT NULL DEFAULT 0, )"
                   R"("skipped" INTEGER NOT NULL DEFAULT 0, "scanned_at" INTEGER NOT NULL, UNIQUE ("server_key"));)"},
        CreateCase{"transcode_profiles",
                   R"(CREATE TABLE IF NOT EXISTS "transcode_profiles" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("name" TEXT NOT NULL, "description" TEXT NULL, )"
                   R"("is_built_in" INTEGER NOT NULL DEFAULT 0 CHECK ("is_built_in" IN (0, 1)), )"
                   R"("engine_id" TEXT NOT NULL DEFAULT 'ffmpeg_bundled', "target_video_codec" TEXT NULL, )"
                   R"("video_codec_key" TEXT NULL, "quality_value" INTEGER NULL, "video_bitrate_kbps" INTEGER NULL, )"
                   R"("preset_key" TEXT NULL, "target_resolution" TEXT NULL, "aspect_ratio_mode" TEXT NOT NULL DEFAULT 'keep', )"
                   R"("use_gpu_acceleration" INTEGER NOT NULL DEFAULT 1 CHECK ("use_gpu_acceleration" IN (0, 1)), )"
                   R"("audio_handling" TEXT NOT NULL DEFAULT 'copy', "audio_bitrate_kbps" INTEGER NULL, )"
                   R"("subtitle_handling" TEXT NOT NULL DEFAULT 'copy', )"
                   R"("tone_map" INTEGER NOT NULL DEFAULT 0 CHECK ("tone_map" IN (0, 1)), )"
                   R"("preserve_hdr_metadata" INTEGER NOT NULL DEFAULT 1 CHECK ("preserve_hdr_metadata" IN (0, 1)), )"
                   R"("output_container" TEXT NOT NULL DEFAULT 'mkv', "extra_args" TEXT NULL, )"
                   R"("output_mode" TEXT NOT NULL DEFAULT 'replaceOriginal', "version_tag" TEXT NULL, )"
                   R"("created_at" INTEGER NULL);)"},
        CreateCase{"transcode_queue_items",
                   R"(CREATE TABLE IF NOT EXISTS "transcode_queue_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("input_path" TEXT NOT NULL, "output_path" TEXT NOT NULL, "profile_id" INTEGER NOT NULL, )"
                   R"("profile_name" TEXT NOT NULL, "status" TEXT NOT NULL DEFAULT 'queued', )"
                   R"("output_mode" TEXT NOT NULL DEFAULT 'replaceOriginal', "version_tag" TEXT NULL, )"
                   R"("progress" REAL NOT NULL DEFAULT 0.0, "speed" REAL NULL, "error_message" TEXT NULL, )"
                   R"("input_size_bytes" INTEGER NULL, "output_size_bytes" INTEGER NULL, "estimated_size_bytes" INTEGER NULL, )"
                   R"("started_at" INTEGER NULL, "completed_at" INTEGER NULL, "queued_at" INTEGER NOT NULL, )"
                   R"("audio_preset" TEXT NULL, "source_bitrate_kbps" INTEGER NULL, "source_duration_sec" REAL NULL, )"
                   R"("source_codec" TEXT NULL, "source_fps" REAL NULL, "source_height" INTEGER NULL, )"
                   R"("kind" TEXT NOT NULL DEFAULT 'transcode', "surgery_json" TEXT NULL, )"
                   R"("hdr_lost" INTEGER NOT NULL DEFAULT 0 CHECK ("hdr_lost" IN (0, 1)));)"},
        CreateCase{"audio_balance_reports",
                   R"(CREATE TABLE IF NOT EXISTS "audio_balance_reports" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("media_item_id" INTEGER NULL, "audio_path" TEXT NOT NULL UNIQUE, "report_json" TEXT NOT NULL, )"
                   R"("severity" TEXT NOT NULL DEFAULT 'none', )"
                   R"("suppressed" INTEGER NOT NULL DEFAULT 0 CHECK ("suppressed" IN (0, 1)), )"
                   R"("measured_at" INTEGER NOT NULL);)"},
        CreateCase{"preserved_originals",
                   R"(CREATE TABLE IF NOT EXISTS "preserved_originals" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("source_feature" TEXT NOT NULL, "track_record_entry_id" INTEGER NULL, "original_path" TEXT NOT NULL, )"
                   R"("preserved_path" TEXT NOT NULL UNIQUE, "size_bytes" INTEGER NOT NULL DEFAULT 0, )"
                   R"("created_at" INTEGER NOT NULL, "retention_until" INTEGER NULL, )"
                   R"("user_marked_keep" INTEGER NOT NULL DEFAULT 0 CHECK ("user_marked_keep" IN (0, 1)), )"
                   R"("notes" TEXT NULL);)"},
        CreateCase{"rename_profiles",
                   R"(CREATE TABLE IF NOT EXISTS "rename_profiles" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("name" TEXT NOT NULL, "description" TEXT NOT NULL DEFAULT '', )"
                   R"("extension_filters" TEXT NOT NULL DEFAULT '["*"]', "rules_json" TEXT NOT NULL DEFAULT '[]', )"
                   R"("auto_apply" INTEGER NOT NULL DEFAULT 0 CHECK ("auto_apply" IN (0, 1)), )"
                   R"("is_built_in" INTEGER NOT NULL DEFAULT 0 CHECK ("is_built_in" IN (0, 1)), )"
                   R"("created_at" INTEGER NULL, "updated_at" INTEGER NULL);)"},
        CreateCase{"workflow_rules",
                   R"(CREATE TABLE IF NOT EXISTS "workflow_rules" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("name" TEXT NOT NULL, "trigger" TEXT NOT NULL, "conditions_json" TEXT NOT NULL, )"
                   R"("actions_json" TEXT NOT NULL, "scope_json" TEXT NOT NULL, )"
                   R"("enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("enabled" IN (0, 1)), )"
                   R"("is_built_in" INTEGER NOT NULL DEFAULT 0 CHECK ("is_built_in" IN (0, 1)), )"
                   R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL);)"},
        CreateCase{"pipeline_templates",
                   R"(CREATE TABLE IF NOT EXISTS "pipeline_templates" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("name" TEXT NOT NULL, "description" TEXT NOT NULL DEFAULT '', "steps_json" TEXT NOT NULL DEFAULT '[]', )"
                   R"("is_built_in" INTEGER NOT NULL DEFAULT 0 CHECK ("is_built_in" IN (0, 1)), )"
                   R"("created_at" INTEGER NULL, "updated_at" INTEGER NULL);)"},
        CreateCase{"pipeline_triggers",
                   R"(CREATE TABLE IF NOT EXISTS "pipeline_triggers" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("template_id" INTEGER NOT NULL, "kind" TEXT NOT NULL, )"
                   R"("enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("enabled" IN (0, 1)), )"
                   R"("config_json" TEXT NOT NULL DEFAULT '{}', "created_at" INTEGER NOT NULL, )"
                   R"("last_fired_at" INTEGER NULL, "last_result" TEXT NULL);)"},
        CreateCase{"pipeline_runs",
                   R"(CREATE TABLE IF NOT EXISTS "pipeline_runs" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("template_id" INTEGER NULL, "template_name_snapshot" TEXT NOT NULL, "source_path" TEXT NOT NULL, )"
                   R"("current_path" TEXT NOT NULL, "status" TEXT NOT NULL DEFAULT 'pending', )"
                   R"("step_statuses_json" TEXT NOT NULL DEFAULT '[]', "failed_step_index" INTEGER NULL, )"
                   R"("error_message" TEXT NULL, "started_at" INTEGER NOT NULL, "finished_at" INTEGER NULL, )"
                   R"("cancel_reason" TEXT NULL, "partial_success_pending_count" INTEGER NULL, "started_by" TEXT NULL);)"},
        CreateCase{"pipeline_pending_items",
                   R"(CREATE TABLE IF NOT EXISTS "pipeline_pending_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("pipeline_run_id" INTEGER NOT NULL REFERENCES pipeline_runs(id) ON DELETE CASCADE, )"
                   R"("item_path" TEXT NOT NULL, "step_index" INTEGER NOT NULL, "reason" TEXT NOT NULL, )"
                   R"("confidence" REAL NULL, "proposed_name" TEXT NULL, "candidates_json" TEXT NULL, )"
                   R"("status" TEXT NOT NULL DEFAULT 'waiting', )"
                   R"("created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), )"
                   R"("last_activity_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), )"
                   R"("resolved_at" INTEGER NULL, "resolution_json" TEXT NULL);)"},
        CreateCase{"smart_rename_queue_items",
                   R"(CREATE TABLE IF NOT EXISTS "smart_rename_queue_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("item_path" TEXT NOT NULL, "state" TEXT NOT NULL, "source" TEXT NOT NULL, )"
                   R"("pipeline_run_id" INTEGER REFERENCES pipeline_runs(id) ON DELETE SET NULL, )"
                   R"("pending_item_id" INTEGER REFERENCES pipeline_pending_items(id) ON DELETE SET NULL, )"
                   R"("proposed_name" TEXT NULL, "confidence" REAL NULL, "error_message" TEXT NULL, "cancel_reason" TEXT NULL, )"
                   R"("created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), )"
                   R"("last_activity_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));)"}),
    [](const auto& info) { return std::string(info.param.table); });
// clang-format on

struct IndexCase {
    const char* table;
    const char* name;
    const char* expected;
    int order;  // the place in the standard list, or kUpgradeOnlyIndex
};

class FeatureIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(FeatureIndexes, MatchTheDeclarationAndTheirPlace) {
    const TableDef* table = tableNamed(GetParam().table);
    ASSERT_NE(table, nullptr) << GetParam().table;
    const IndexDef* found = nullptr;
    for (const IndexDef& index : table->indexes()) {
        if (QLatin1String(index.name) == QLatin1String(GetParam().name)) found = &index;
    }
    ASSERT_NE(found, nullptr) << GetParam().name;
    EXPECT_EQ(TableDef::createIndexSql(table->sqlName(), *found).toStdString(), std::string(GetParam().expected));
    EXPECT_EQ(found->order, GetParam().order);
    bool standard = false;
    for (const TableIndex& entry : standardIndexes()) {
        if (QLatin1String(entry.index.name) == QLatin1String(GetParam().name)) standard = true;
    }
    EXPECT_EQ(standard, GetParam().order != kUpgradeOnlyIndex);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Indexes, FeatureIndexes,
    ::testing::Values(
        IndexCase{"subtitle_review_items", "idx_subtitle_review_items_status",
                  "CREATE INDEX IF NOT EXISTS idx_subtitle_review_items_status ON subtitle_review_items (status)", 18},
        IndexCase{"subtitle_gen_jobs", "idx_subtitle_jobs_status",
                  "CREATE INDEX IF NOT EXISTS idx_subtitle_jobs_status ON subtitle_gen_jobs (status)", kUpgradeOnlyIndex},
        IndexCase{"subtitle_gen_jobs", "idx_subtitle_jobs_media_item",
                  "CREATE INDEX IF NOT EXISTS idx_subtitle_jobs_media_item ON subtitle_gen_jobs (media_item_id)",
                  kUpgradeOnlyIndex},
        IndexCase{"subtitle_gen_chunks", "idx_subtitle_chunks_job",
                  "CREATE INDEX IF NOT EXISTS idx_subtitle_chunks_job ON subtitle_gen_chunks (job_id, super_chunk_index)",
                  kUpgradeOnlyIndex},
        IndexCase{"server_match_issues", "idx_server_match_issues_status",
                  "CREATE INDEX IF NOT EXISTS idx_server_match_issues_status ON server_match_issues (status)", 23},
        IndexCase{"server_match_issues", "idx_server_match_issues_file_path",
                  "CREATE INDEX IF NOT EXISTS idx_server_match_issues_file_path ON server_match_issues (file_path)", 24},
        IndexCase{"server_match_issues", "idx_match_issues_type",
                  "CREATE INDEX IF NOT EXISTS idx_match_issues_type ON server_match_issues (issue_type)", 51},
        IndexCase{"server_match_issues", "idx_server_match_issues_path_type_status",
                  "CREATE INDEX IF NOT EXISTS idx_server_match_issues_path_type_status ON server_match_issues "
                  "(file_path, server_type, status)", 60},
        IndexCase{"offline_reports", "idx_offline_reports_status",
                  "CREATE INDEX IF NOT EXISTS idx_offline_reports_status ON offline_reports (status)", 56},
        IndexCase{"offline_reports", "idx_offline_reports_created_at",
                  "CREATE INDEX IF NOT EXISTS idx_offline_reports_created_at ON offline_reports (created_at)", 57},
        IndexCase{"transcode_profiles", "idx_transcode_profiles_is_built_in",
                  "CREATE INDEX IF NOT EXISTS idx_transcode_profiles_is_built_in ON transcode_profiles (is_built_in)", 35},
        IndexCase{"transcode_queue_items", "idx_transcode_queue_items_status",
                  "CREATE INDEX IF NOT EXISTS idx_transcode_queue_items_status ON transcode_queue_items (status)", 36},
        IndexCase{"transcode_queue_items", "idx_transcode_queue_status_time",
                  "CREATE INDEX IF NOT EXISTS idx_transcode_queue_status_time ON transcode_queue_items (status, queued_at)", 50},
        IndexCase{"audio_balance_reports", "idx_audio_balance_severity",
                  "CREATE INDEX IF NOT EXISTS idx_audio_balance_severity ON audio_balance_reports (severity) WHERE suppressed = 0",
                  kUpgradeOnlyIndex},
        IndexCase{"audio_balance_reports", "idx_audio_balance_media_item",
                  "CREATE INDEX IF NOT EXISTS idx_audio_balance_media_item ON audio_balance_reports (media_item_id)",
                  kUpgradeOnlyIndex},
        IndexCase{"preserved_originals", "idx_preserved_source_feature",
                  "CREATE INDEX IF NOT EXISTS idx_preserved_source_feature ON preserved_originals (source_feature)", 63},
        IndexCase{"preserved_originals", "idx_preserved_retention",
                  "CREATE INDEX IF NOT EXISTS idx_preserved_retention ON preserved_originals (retention_until) "
                  "WHERE user_marked_keep = 0", 64},
        IndexCase{"workflow_rules", "idx_workflow_rules_trigger",
                  "CREATE INDEX IF NOT EXISTS idx_workflow_rules_trigger ON workflow_rules (trigger)", kUpgradeOnlyIndex},
        IndexCase{"workflow_rules", "idx_workflow_rules_enabled",
                  "CREATE INDEX IF NOT EXISTS idx_workflow_rules_enabled ON workflow_rules (enabled)", kUpgradeOnlyIndex},
        IndexCase{"pipeline_runs", "idx_pipeline_runs_status",
                  "CREATE INDEX IF NOT EXISTS idx_pipeline_runs_status ON pipeline_runs (status)", kUpgradeOnlyIndex},
        IndexCase{"pipeline_runs", "idx_pipeline_runs_started_at",
                  "CREATE INDEX IF NOT EXISTS idx_pipeline_runs_started_at ON pipeline_runs (started_at)", kUpgradeOnlyIndex},
        IndexCase{"pipeline_runs", "idx_pipeline_runs_template",
                  "CREATE INDEX IF NOT EXISTS idx_pipeline_runs_template ON pipeline_runs (template_id)", kUpgradeOnlyIndex},
        IndexCase{"pipeline_pending_items", "idx_pending_items_status",
                  "CREATE INDEX IF NOT EXISTS idx_pending_items_status ON pipeline_pending_items (status, last_activity_at)",
                  kUpgradeOnlyIndex},
        IndexCase{"pipeline_pending_items", "idx_pending_items_run",
                  "CREATE INDEX IF NOT EXISTS idx_pending_items_run ON pipeline_pending_items (pipeline_run_id)",
                  kUpgradeOnlyIndex},
        IndexCase{"smart_rename_queue_items", "idx_queue_state",
                  "CREATE INDEX IF NOT EXISTS idx_queue_state ON smart_rename_queue_items (state, last_activity_at)",
                  kUpgradeOnlyIndex},
        IndexCase{"smart_rename_queue_items", "idx_queue_source",
                  "CREATE INDEX IF NOT EXISTS idx_queue_source ON smart_rename_queue_items (source)", kUpgradeOnlyIndex},
        IndexCase{"smart_rename_queue_items", "idx_queue_run",
                  "CREATE INDEX IF NOT EXISTS idx_queue_run ON smart_rename_queue_items (pipeline_run_id)",
                  kUpgradeOnlyIndex}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class FeatureSchemaFile : public vlx::test::FeatureDb {};

TEST_F(FeatureSchemaFile, ANewFileHasTheStandardIndexesAndNotTheUpgradeOnlyOnes) {
    for (const TableDef* table : schemaTables()) {
        for (const IndexDef& index : table->indexes()) {
            const qint64 present = count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                                         {QString::fromUtf8(index.name)});
            EXPECT_EQ(present, index.order == kUpgradeOnlyIndex ? 0 : 1) << index.name;
            // Every declared index, the upgrade-only ones included, is valid SQL for this file.
            test::exec(*connection, TableDef::createIndexSql(table->sqlName(), index).toUtf8());
        }
    }
}

}  // namespace
