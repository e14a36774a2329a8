/*
 * Upgrades an older database by walking a fixed list of steps that is built once as data and then
 * interpreted. Small builder functions turn table, column and index names into actions, and
 * buildSteps arranges these into versions. For each upgrade, upgradeSchema opens one transaction,
 * picks the steps by version number and hands their actions one by one to a LadderRun. That object
 * also collects the indexes that cannot be created yet, so its createWaitingIndexes has to come
 * after the last action.
 */
#include "app/db/ladder/schema_ladder.h"

#include "app/core/clock.h"
#include "app/db/ladder/schema_repairs.h"
#include "app/db/schema.h"
#include "app/db/schema_lookup.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vlx {

namespace {

// Finds the table in the current schema declaration, so a step creates it as it is declared today
// and not as it looked at that step's version. Later column steps may therefore find their column
// present already. The name must be one the schema declares; the assertion checks that in debug
// builds.
const TableDef& declared(const char* name) {
    const TableDef* table = schemaTableNamed(QString::fromLatin1(name));
    Q_ASSERT_X(table, "ladder", name);
    return *table;
}

LadderAction createTable(const char* table) {
    LadderAction action;
    action.kind = LadderAction::Kind::CreateTable;
    action.table = &declared(table);
    return action;
}

// The action copies the index but only points to the table, so the TableDef has to live as long as
// the step list, which ladderSteps keeps until the program ends.
LadderAction indexAction(const TableDef& table, const IndexDef& index) {
    LadderAction action;
    action.kind = LadderAction::Kind::CreateIndex;
    action.table = &table;
    action.index = index;
    return action;
}

// Numbers `first` to `last` of the standard index list, in that order.
std::vector<LadderAction> standardIndexRange(int first, int last) {
    std::vector<LadderAction> actions;
    for (const TableIndex& entry : standardIndexes()) {
        // Both ends count, so the range 10 to 10 picks number 10 alone. The loop filters without
        // sorting: the actions come in the order of the standard list itself.
        if (entry.index.order >= first && entry.index.order <= last)
            actions.push_back(indexAction(*entry.table, entry.index));
    }
    return actions;
}

// An index its table declares, by name.
LadderAction declaredIndex(const char* table, const char* name) {
    const TableDef& owner = declared(table);
    const auto& indexes = owner.indexes();
    // The names are C strings, for which == would compare addresses; qstrcmp compares the text.
    const auto found = std::find_if(indexes.begin(), indexes.end(),
                                    [&](const IndexDef& index) { return qstrcmp(index.name, name) == 0; });
    Q_ASSERT_X(found != indexes.end(), "ladder", name);
    return indexAction(owner, *found);
}

// Stores the column's name only. The definition is looked up in the table's declaration when the
// action runs, so a change to that declaration also changes what an old step adds.
LadderAction declaredColumn(const char* table, const char* column) {
    LadderAction action;
    action.kind = LadderAction::Kind::AddDeclaredColumn;
    action.table = &declared(table);
    action.column = QString::fromLatin1(column);
    return action;
}

// `definition` is the whole column clause and repeats the name, as in "quality_score REAL". As the
// text is fixed here, a later change to the table's declaration does not alter what the step adds.
LadderAction sqlColumn(const char* table, const char* column, const char* definition) {
    LadderAction action;
    action.kind = LadderAction::Kind::AddSqlColumn;
    action.table = &declared(table);
    action.column = QString::fromLatin1(column);
    action.definition = QString::fromLatin1(definition);
    return action;
}

LadderAction dataFix(LadderAction::Fix fix) {
    LadderAction action;
    action.kind = LadderAction::Kind::DataFix;
    action.fix = std::move(fix);
    return action;
}

// Lets one step mix single actions with index ranges. The order of the parts is the order in which
// they run, so tables and columns go before the indexes that need them.
std::vector<LadderAction> concat(std::initializer_list<std::vector<LadderAction>> parts) {
    std::vector<LadderAction> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every rename profile becomes a one-step pipeline template that runs it. A
// profile that a template runs already gets no second one, so the fix can run
// again over its own result.
DbResult<void> renameProfilesToTemplates(DbSession& session, qint64 now) {
    struct Profile {
        qint64 id;
        QString name;
        QString description;
    };
    // The profiles are collected first and the templates inserted afterwards, so no write happens
    // while the query is still delivering rows.
    std::vector<Profile> profiles;
    auto read = session.query("SELECT id, name, description FROM rename_profiles", {}, [&](const ResultRow& row) {
        profiles.push_back({row.integer(0), row.text(1), row.text(2)});
        return true;
    });
    if (!read) return read;
    for (const Profile& profile : profiles) {
        // The JSON text doubles as the key for spotting an existing template, so it must come out
        // the same on each run. Profile 7 gives
        // [{"kind":"regex_rename","settings":{"renameProfileId":7}}].
        nlohmann::ordered_json step;
        step["kind"] = "regex_rename";
        step["settings"] = {{"renameProfileId", profile.id}};
        const QString steps = QString::fromStdString(nlohmann::ordered_json::array({step}).dump());
        const QString description = profile.description.isEmpty()
                                        ? QStringLiteral("Auto-converted from an existing rename profile.")
                                        : profile.description;
        // The steps text is bound twice, once as the value to store and once for the NOT EXISTS
        // check. That check compares the exact text, so a template with a further step in it does
        // not count as a match.
        auto inserted = session.write(
            "INSERT INTO pipeline_templates (name, description, steps_json, is_built_in, created_at,  updated_at) "
            "SELECT ?, ?, ?, 0, ?, ? WHERE NOT EXISTS (SELECT 1 FROM pipeline_templates WHERE steps_json = ?)",
            {QStringLiteral("Regex Rename — ") + profile.name, description, steps, now, now, steps},
            {{QStringLiteral("pipeline_templates"), TableChangeKind::Insert}});
        if (!inserted) return tl::make_unexpected(inserted.error());
    }
    return {};
}

// Keeps, for each path, the row with the smallest id. Rows without a path are
// all kept: they are not copies of one another.
LadderAction dedupeByPath(const char* table) {
    // The fix is stored in the step list and runs long after this function has returned, so it
    // captures its own copy of the name. A table name cannot be a bound parameter, which is why it
    // is joined into the SQL.
    const QByteArray name(table);
    return dataFix([name](DbSession& session, qint64) -> DbResult<void> {
        // With ids 3 and 8 on one path and id 5 without a path, the inner query yields 3. Row 8 is
        // deleted, and row 5 is spared by the outer NULL test.
        auto deleted =
            session.write("DELETE FROM " + name + " WHERE file_path IS NOT NULL AND id NOT IN (SELECT MIN(id) FROM " +
                              name + " WHERE file_path IS NOT NULL GROUP BY file_path)",
                          {}, {{QString::fromLatin1(name), TableChangeKind::Delete}});
        if (!deleted) return tl::make_unexpected(deleted.error());
        return {};
    });
}

// One service id of either kind is enough to turn 'Unknown' into 'Matched'; rows with another
// status keep it. A second run finds no such rows left and changes nothing.
DbResult<void> markIdentifiedRowsMatched(DbSession& session, qint64) {
    auto episodes = session.write(
        "UPDATE library_episodes SET match_status = 'Matched' WHERE match_status = 'Unknown' AND "
        "(series_tvdb_id IS NOT NULL OR series_tmdb_id IS NOT NULL)",
        {}, {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
    if (!episodes) return tl::make_unexpected(episodes.error());
    auto movies = session.write(
        "UPDATE library_movies SET match_status = 'Matched' WHERE match_status = 'Unknown' AND "
        "(tmdb_id IS NOT NULL OR tvdb_id IS NOT NULL)",
        {}, {{QStringLiteral("library_movies"), TableChangeKind::Update}});
    if (!movies) return tl::make_unexpected(movies.error());
    return {};
}

// Only drops the table, with all its rows. The createTable action that follows in the same step
// makes it again in the declared layout.
DbResult<void> rebuildSeasonCache(DbSession& session, qint64) {
    return session.execute("DROP TABLE IF EXISTS proxy_season_caches", {},
                           {{QStringLiteral("proxy_season_caches"), TableChangeKind::Delete}});
}

// Steps 46 and 47 both call this, so each repair has to cope with a file that it has mended
// before. An error in the first repair keeps the second from running.
DbResult<void> runRepairs(DbSession& session, qint64) {
    if (auto repaired = repairTitleOverrides(session); !repaired) return repaired;
    return repairSeasonCache(session);
}

// Film attempts were keyed by the film's row id; they are keyed by its path
// now. Films without a path cannot give one, and a path list holding NULL
// would make NOT IN match nothing, so NULL paths take no part.
DbResult<void> rekeyFilmAttempts(DbSession& session, qint64) {
    const std::vector<TableChange> changed{{QStringLiteral("identify_attempts"), TableChangeKind::Update}};
    // The ids are cast because item_key holds text. Film 12 at "/m/a.mkv" turns the key "12" into
    // "/m/a.mkv". The WHERE clause admits only ids of films that have a path, so the subquery does
    // not set a key to NULL.
    auto rekeyed = session.write(
        "UPDATE identify_attempts SET item_key = (SELECT file_path FROM library_movies WHERE "
        "CAST(library_movies.id AS TEXT) = identify_attempts.item_key) WHERE kind = 'movie' AND item_key IN "
        "(SELECT CAST(id AS TEXT) FROM library_movies WHERE file_path IS NOT NULL)",
        {}, changed);
    if (!rekeyed) return tl::make_unexpected(rekeyed.error());
    // Has to come after the update: before it, keys such as "12" are not paths either and would be
    // deleted too. What goes now are keys that match no film path, such as "99" when no film has
    // that id.
    auto dropped = session.write(
        "DELETE FROM identify_attempts WHERE kind = 'movie' AND item_key NOT IN "
        "(SELECT file_path FROM library_movies WHERE file_path IS NOT NULL)",
        {}, {{QStringLiteral("identify_attempts"), TableChangeKind::Delete}});
    if (!dropped) return tl::make_unexpected(dropped.error());
    return {};
}

// The order of the pushes is the order of execution, since nothing sorts the list later. Within a
// step the actions also run from left to right, and several steps depend on it.
std::vector<LadderStep> buildSteps() {
    std::vector<LadderStep> steps;
    // The numbers refer to today's index list, so some of these indexes may name columns that only
    // a later step adds. Such an index is put off and does not fail the step.
    steps.push_back({2, standardIndexRange(2, 34)});
    steps.push_back({3, concat({{createTable("transcode_profiles"), createTable("transcode_queue_items")},
                                standardIndexRange(35, 36)})});
    steps.push_back({4, concat({{createTable("offline_reports")}, standardIndexRange(37, 53)})});
    // SQLite adds a NOT NULL column to an existing table only with a default that is not NULL,
    // hence 'unknown' for the verdict. The score has no such rule and stays NULL in old rows.
    steps.push_back(
        {5,
         concat({{sqlColumn("library_episodes", "quality_verdict", "quality_verdict TEXT NOT NULL DEFAULT 'unknown'"),
                  sqlColumn("library_episodes", "quality_score", "quality_score REAL"),
                  sqlColumn("library_movies", "quality_verdict", "quality_verdict TEXT NOT NULL DEFAULT 'unknown'"),
                  sqlColumn("library_movies", "quality_score", "quality_score REAL")},
                 standardIndexRange(58, 59)})});
    steps.push_back({6, {createTable("proxy_season_caches")}});
    steps.push_back({7,
                     {sqlColumn("library_episodes", "file_created_at", "file_created_at INTEGER"),
                      sqlColumn("library_episodes", "file_modified_at", "file_modified_at INTEGER"),
                      sqlColumn("library_movies", "file_created_at", "file_created_at INTEGER"),
                      sqlColumn("library_movies", "file_modified_at", "file_modified_at INTEGER")}});
    // A step without actions changes nothing in the file; its version number is simply passed.
    // Step 48 is another.
    steps.push_back({8, {}});
    steps.push_back({9, {createTable("preserved_originals")}});
    steps.push_back({10,
                     {createTable("subtitle_gen_jobs"), createTable("subtitle_gen_chunks"),
                      declaredIndex("subtitle_gen_jobs", "idx_subtitle_jobs_status"),
                      declaredIndex("subtitle_gen_jobs", "idx_subtitle_jobs_media_item"),
                      declaredIndex("subtitle_gen_chunks", "idx_subtitle_chunks_job")}});
    steps.push_back(
        {11,
         {createTable("audio_balance_reports"), declaredIndex("audio_balance_reports", "idx_audio_balance_severity"),
          declaredIndex("audio_balance_reports", "idx_audio_balance_media_item")}});
    steps.push_back({12, {declaredColumn("transcode_queue_items", "audio_preset")}});
    steps.push_back({13, {declaredColumn("media_items", "version_tag")}});
    steps.push_back({14, {declaredColumn("track_record_entries", "details")}});
    steps.push_back({15,
                     {createTable("library_snapshot_entries"),
                      declaredIndex("library_snapshot_entries", "idx_library_snapshot_entries_batch"),
                      declaredIndex("library_snapshot_entries", "idx_library_snapshot_entries_path")}});
    steps.push_back(
        {16,
         {createTable("media_item_segments"), declaredIndex("media_item_segments", "idx_media_item_segments_file"),
          declaredIndex("media_item_segments", "idx_media_item_segments_kind")}});
    steps.push_back({17,
                     {createTable("workflow_rules"), declaredIndex("workflow_rules", "idx_workflow_rules_trigger"),
                      declaredIndex("workflow_rules", "idx_workflow_rules_enabled")}});
    // The fix goes last because it inserts into pipeline_templates, which an older file has only
    // after the first action of this step.
    steps.push_back(
        {18,
         {createTable("pipeline_templates"), createTable("pipeline_runs"),
          sqlColumn("watchfolder_configs", "pipeline_template_id", "pipeline_template_id INTEGER"),
          declaredIndex("pipeline_runs", "idx_pipeline_runs_status"),
          declaredIndex("pipeline_runs", "idx_pipeline_runs_started_at"),
          declaredIndex("pipeline_runs", "idx_pipeline_runs_template"), dataFix(renameProfilesToTemplates)}});
    // A file from below version 18 got pipeline_runs in the step before, as declared today, and
    // may have both columns already; the guard then skips them. A file that stopped at 18 gets
    // them here.
    steps.push_back(
        {19,
         {createTable("pipeline_pending_items"), createTable("media_relations"),
          createTable("smart_rename_queue_items"), sqlColumn("pipeline_runs", "cancel_reason", "cancel_reason TEXT"),
          sqlColumn("pipeline_runs", "partial_success_pending_count", "partial_success_pending_count INTEGER"),
          declaredIndex("pipeline_pending_items", "idx_pending_items_status"),
          declaredIndex("pipeline_pending_items", "idx_pending_items_run"),
          declaredIndex("media_relations", "idx_media_relations_parent"),
          declaredIndex("media_relations", "idx_media_relations_child"),
          declaredIndex("media_relations", "idx_media_relations_run"),
          declaredIndex("smart_rename_queue_items", "idx_queue_state"),
          declaredIndex("smart_rename_queue_items", "idx_queue_source"),
          declaredIndex("smart_rename_queue_items", "idx_queue_run")}});
    steps.push_back({20, {declaredColumn("server_connections", "allow_self_signed_cert")}});
    steps.push_back({21,
                     {declaredColumn("server_connections", "pinned_cert_sha256"),
                      declaredColumn("server_connections", "pending_cert_sha256")}});
    steps.push_back({22, {declaredColumn("subtitle_review_items", "segment_confidence_json")}});
    steps.push_back(
        {23, {declaredColumn("library_episodes", "is_missing"), declaredColumn("library_movies", "is_missing")}});
    steps.push_back(
        {24,
         {declaredColumn("library_episodes", "removal_due_at"), declaredColumn("library_movies", "removal_due_at")}});
    steps.push_back({25, {createTable("identify_attempts"), createTable("server_audit_caches")}});
    // Each table loses its repeated paths just before its unique index is created. SQLite refuses
    // a unique index over repeated values, and that error would undo the whole upgrade.
    steps.push_back(
        {26,
         {dedupeByPath("library_episodes"), declaredIndex("library_episodes", "idx_library_episodes_file_path_unique"),
          dedupeByPath("library_movies"), declaredIndex("library_movies", "idx_library_movies_file_path_unique"),
          dedupeByPath("library_media_items"),
          declaredIndex("library_media_items", "idx_library_media_items_file_path_unique")}});
    steps.push_back(
        {27,
         {declaredColumn("library_episodes", "file_identity"), declaredColumn("library_episodes", "link_count"),
          declaredColumn("library_movies", "file_identity"), declaredColumn("library_movies", "link_count")}});
    steps.push_back(
        {28,
         {declaredColumn("library_episodes", "tracks_json"), declaredColumn("library_movies", "tracks_json"),
          declaredColumn("transcode_queue_items", "kind"), declaredColumn("transcode_queue_items", "surgery_json")}});
    steps.push_back({29, {createTable("duplicate_scan_snapshots")}});
    steps.push_back({30,
                     {declaredColumn("transcode_queue_items", "source_bitrate_kbps"),
                      declaredColumn("transcode_queue_items", "source_duration_sec"),
                      declaredColumn("transcode_queue_items", "source_codec"),
                      declaredColumn("transcode_queue_items", "source_fps"),
                      declaredColumn("transcode_queue_items", "source_height")}});
    steps.push_back(
        {31, {declaredColumn("library_episodes", "frame_rate"), declaredColumn("library_movies", "frame_rate")}});
    // Numbers 10 and 15, and 16 and 17 in the next step, also lie in the range of step 2. A file
    // from below version 2 has had them created or put off by then; a file already past it gets
    // them here.
    steps.push_back({32, concat({standardIndexRange(10, 10), standardIndexRange(15, 15)})});
    steps.push_back({33, standardIndexRange(16, 17)});
    steps.push_back({34,
                     {declaredColumn("library_episodes", "integrity_detail"),
                      declaredColumn("library_movies", "integrity_detail")}});
    steps.push_back({35, {declaredColumn("server_match_issues", "local_file_path")}});
    steps.push_back({36,
                     {declaredColumn("library_episodes", "file_data_checked_at"),
                      declaredColumn("library_movies", "file_data_checked_at")}});
    steps.push_back({37, standardIndexRange(54, 55)});
    steps.push_back(
        {38, {declaredColumn("library_movies", "overview"), declaredColumn("library_movies", "runtime_minutes")}});
    steps.push_back({39, {declaredColumn("playlists", "server_links_json")}});
    // Step 40 runs after steps 41 to 43.
    steps.push_back({41, {declaredColumn("library_movies", "genres_json")}});
    steps.push_back({42, {createTable("home_move_snapshots")}});
    steps.push_back({43, {dataFix(markIdentifiedRowsMatched)}});
    // Steps are chosen by number, whatever their place in the list: an upgrade from 39 to 41 runs
    // 41 and then 40, while one from 40 to 43 runs 41, 42 and 43 only.
    steps.push_back(
        {40,
         {declaredColumn("library_episodes", "match_confidence"), declaredColumn("library_episodes", "match_source"),
          declaredColumn("library_movies", "match_confidence"), declaredColumn("library_movies", "match_source")}});
    // The drop must come first. Creation skips a table that exists, so the reverse order would end
    // with no table at all.
    steps.push_back({44, {dataFix(rebuildSeasonCache), createTable("proxy_season_caches")}});
    steps.push_back({45, {declaredColumn("track_record_entries", "batch_id")}});
    steps.push_back({46, {dataFix(runRepairs)}});
    // Runs the repairs of step 46 once more, which reaches files that are at version 46 already.
    // For a file from further back the second pass finds the work done.
    steps.push_back({47, {dataFix(runRepairs), declaredColumn("media_items", "name_parts_json")}});
    steps.push_back({48, {}});
    steps.push_back({49, {declaredColumn("transcode_queue_items", "hdr_lost")}});
    steps.push_back({50, {declaredColumn("library_media_items", "is_missing")}});
    steps.push_back(
        {51,
         {declaredColumn("library_episodes", "display_path"), declaredColumn("library_movies", "display_path"),
          declaredColumn("library_media_items", "display_path")}});
    steps.push_back(
        {52,
         {declaredColumn("identify_attempts", "attempt_count"), declaredColumn("identify_attempts", "next_due_at"),
          declaredColumn("identify_attempts", "file_name"), dataFix(rekeyFilmAttempts)}});
    steps.push_back({53, {createTable("pipeline_triggers"), declaredColumn("pipeline_runs", "started_by")}});
    steps.push_back(
        {54, {declaredColumn("cached_series", "imdb_id"), declaredColumn("cached_series", "remote_ids_checked_at")}});
    steps.push_back({55, standardIndexRange(67, 68)});
    steps.push_back({56,
                     {declaredColumn("transcode_queue_items", "work_file_device"),
                      declaredColumn("transcode_queue_items", "work_file_inode")}});
    steps.push_back({57, {declaredColumn("transcode_queue_items", "original_handling")}});
    return steps;
}

DbResult<QSet<QString>> presentColumns(DbSession& session, const QString& table) {
    QSet<QString> names;
    // The name is placed inside double quotes in the SQL text, where a quote that belongs to the
    // name has to be doubled.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    auto done = session.query("PRAGMA table_info(\"" + quoted.toUtf8() + "\")", {}, [&](const ResultRow& row) {
        names.insert(row.text(row.columnIndex(QStringLiteral("name"))));
        return true;
    });
    if (!done) return tl::make_unexpected(done.error());
    return names;
}

// Whether every declared column that the index names (in its keys or its
// condition) exists in the file already.
DbResult<bool> indexColumnsPresent(DbSession& session, const TableDef& table, const IndexDef& index) {
    auto present = presentColumns(session, table.sqlName());
    if (!present) return tl::make_unexpected(present.error());
    // No columns means that the table is not there yet, so the index has to wait for it as well.
    if (present->isEmpty()) return false;
    static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QString text = QString::fromUtf8(index.columns);
    if (index.where) text += QLatin1Char(' ') + QString::fromUtf8(index.where);
    // Takes each word of the index text and tests only those that are declared columns. In
    // "file_path IS NOT NULL" the words IS, NOT and NULL are no columns and pass; file_path must
    // be in the file. A column name inside a string literal would be tested too, which can at
    // worst delay the index.
    for (auto match = identifier.globalMatch(text); match.hasNext();) {
        const QString word = match.next().captured();
        if (table.columnIndex(word) >= 0 && !present->contains(word)) return false;
    }
    return true;
}

QByteArray indexSql(const LadderAction& action) {
    return TableDef::createIndexSql(action.table->sqlName(), action.index).toUtf8();
}

// Holds the state of a single upgrade: the session, the shared time and the indexes put off so
// far. upgradeSchema makes a new one inside each transaction, so nothing waiting carries over into
// another upgrade.
class LadderRun {
public:
    LadderRun(DbSession& session, qint64 now) : session_(session), now_(now) {}

    DbResult<void> run(const LadderAction& action) {
        switch (action.kind) {
            case LadderAction::Kind::CreateTable:
                return createTableIfMissing(session_, *action.table);
            case LadderAction::Kind::CreateIndex:
                return createIndex(action);
            case LadderAction::Kind::AddDeclaredColumn:
                return addDeclaredColumnIfMissing(session_, *action.table, action.column);
            case LadderAction::Kind::AddSqlColumn:
                return addColumnIfMissing(session_, action.table->sqlName(), action.column, action.definition);
            case LadderAction::Kind::DataFix:
                return action.fix(session_, now_);
        }
        return {};
    }

    // Indexes that waited for their columns, now that every step has run.
    DbResult<void> createWaitingIndexes() {
        // The columns are not checked again here. If one is still absent, SQLite rejects the
        // statement and the error ends the upgrade.
        for (const LadderAction& action : waiting_) {
            if (auto created = session_.execute(indexSql(action)); !created) return created;
        }
        return {};
    }

private:
    // Missing columns count as success for the step: the index is remembered and the next action
    // runs. Only a failed look at the file is an error.
    DbResult<void> createIndex(const LadderAction& action) {
        auto ready = indexColumnsPresent(session_, *action.table, action.index);
        if (!ready) return tl::make_unexpected(ready.error());
        if (!*ready) {
            qInfo().noquote() << QStringLiteral("[db-migrate] %1 waits for columns a later step adds")
                                     .arg(QString::fromUtf8(action.index.name));
            waiting_.push_back(action);
            return {};
        }
        return session_.execute(indexSql(action));
    }

    DbSession& session_;
    qint64 now_;
    std::vector<LadderAction> waiting_;
};

}  // namespace

// The list is built on the first call, when the schema declarations it looks up are needed, and
// the reference stays valid until the program ends.
const std::vector<LadderStep>& ladderSteps() {
    static const std::vector<LadderStep> steps = buildSteps();
    return steps;
}

DbResult<void> upgradeSchema(DbSession& session, int fromVersion, int toVersion, const Clock& clock) {
    qInfo().noquote()
        << QStringLiteral("[db-migrate] upgrading the schema from version %1 to %2").arg(fromVersion).arg(toVersion);
    // The clock is read once, so all rows that the data fixes stamp in one upgrade carry the same
    // time, in whole seconds.
    const qint64 now = clock.now().toSecsSinceEpoch();
    return session.transaction([&]() -> DbResult<void> {
        LadderRun ladder(session, now);
        for (const LadderStep& step : ladderSteps()) {
            // The lower bound is excluded and the upper one included: from 5 to 7 runs steps 6 and
            // 7. With equal versions no step runs.
            if (step.version <= fromVersion || step.version > toVersion) continue;
            for (const LadderAction& action : step.actions) {
                if (auto done = ladder.run(action); !done) {
                    // Replaces the error's own kind with SchemaUpgrade and keeps its message
                    // behind the step's version. Returning the error from the lambda is what makes
                    // the transaction roll back.
                    return dbFailure(DbError::Kind::SchemaUpgrade,
                                     QStringLiteral("The upgrade step to schema version %1 failed: %2")
                                         .arg(step.version)
                                         .arg(done.error().message));
                }
            }
        }
        // An error from here keeps its own kind and names no step, since a waiting index no longer
        // knows which step it came from.
        return ladder.createWaitingIndexes();
    });
}

// The hook keeps a reference to the clock, so the clock has to outlive every copy of the returned
// function.
SchemaUpgrade schemaLadder(const Clock& clock) {
    return [&clock](DbSession& session, int fromVersion, int toVersion) {
        return upgradeSchema(session, fromVersion, toVersion, clock);
    };
}

}  // namespace vlx
