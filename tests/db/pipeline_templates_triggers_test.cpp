// Pipeline templates and triggers: saves, the joint delete, trigger writes and
// settings, and the restore that points steps at restored profiles.
#include "app/core/json.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/transcode_profiles.h"
#include "tests/db/feature_db_fixture.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

// The tests save templates, hang triggers on them and read both back, then carry templates and the
// profiles their steps use from one library to another. Saving a template writes the new id into
// the object passed in, and the triggers and later calls depend on that id, so a template is saved
// first. A restore has an order as well: profiles go first and record their new ids in a shared
// map, which the template restore uses to rewrite the steps. Trigger settings are checked without
// a database, by reading JSON into a trigger and writing it out again.
class PipelineTables : public vlx::test::FeatureDb {
protected:
    // Returns the object after the save, so the caller has the id the database gave it. The check
    // is an EXPECT because an ASSERT can't be used in a function that returns a value.
    PipelineTemplate saved(const QString& name, const QString& steps = QStringLiteral("[]")) {
        PipelineTemplate pipeline;
        pipeline.name = name;
        pipeline.stepsJson = steps;
        EXPECT_TRUE(savePipelineTemplate(*session, pipeline, now).has_value());
        return pipeline;
    }
    // Builds a trigger without storing it, so one test can insert it and another can give it an id
    // and use it for an update.
    PipelineTrigger trigger(qint64 templateId) const {
        PipelineTrigger trigger;
        trigger.templateId = templateId;
        trigger.kind = PipelineTriggerKind::NewFiles;
        trigger.folder = QStringLiteral("/downloads");
        trigger.createdAt = now;
        return trigger;
    }
    const QDateTime now{QDate(2025, 3, 3), QTime(3, 3, 3)};
};

TEST_F(PipelineTables, ATemplateOfItsNameAloneReadsBackWithDefaultsAndNoTriggers) {
    PipelineTemplatesCompanion companion;
    // Inserting the companion directly goes round savePipelineTemplate, which is why no creation
    // time is set and the other columns show their defaults.
    companion.name = QStringLiteral("Tidy");
    const qint64 id = valueOf(insertCompanion<PipelineTemplates>(*session, companion));
    const auto row = valueOf(pipelineTemplateById(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->description, QString());
    EXPECT_EQ(row->stepsJson, QStringLiteral("[]"));
    EXPECT_FALSE(row->isBuiltIn);
    EXPECT_FALSE(row->createdAt.has_value());
    EXPECT_TRUE(row->triggers.empty());
}

TEST_F(PipelineTables, SavingNeverStoresABuiltInAndReportsAGoneRow) {
    PipelineTemplate pipeline;
    pipeline.id = -2;
    pipeline.name = QStringLiteral("Default TV");
    pipeline.isBuiltIn = true;
    // The negative id makes the save fail with an error, before any row is written.
    auto refused = savePipelineTemplate(*session, pipeline, now);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, QStringLiteral("Cannot persist a built-in pipeline template (id < 0)"));

    // An id of 0 asks for a new row. The built-in flag is still set from above, and the save
    // clears it both in the object and in the stored row.
    pipeline.id = 0;
    EXPECT_EQ(valueOf(savePipelineTemplate(*session, pipeline, now)).kind, SaveOutcome::Kind::Inserted);
    EXPECT_FALSE(pipeline.isBuiltIn);
    EXPECT_EQ(count("SELECT is_built_in FROM pipeline_templates"), 0);
    EXPECT_EQ(pipeline.createdAt, now);

    // The flag is set again to show that an update drops it as well. The update also keeps the
    // first creation time and moves only updatedAt, here by one day.
    pipeline.isBuiltIn = true;
    EXPECT_EQ(valueOf(savePipelineTemplate(*session, pipeline, now.addDays(1))).kind, SaveOutcome::Kind::Updated);
    const auto row = valueOf(pipelineTemplateById(*session, pipeline.id));
    EXPECT_FALSE(row->isBuiltIn);
    EXPECT_EQ(row->createdAt, now);
    EXPECT_EQ(row->updatedAt, now.addDays(1));

    ASSERT_TRUE(valueOf(deletePipelineTemplate(*session, pipeline.id)));
    // The object still carries the id of the deleted row, so the save tries an update and finds
    // nothing. It reports Missing and does not insert the template again, as the count of 0
    // confirms.
    EXPECT_EQ(valueOf(savePipelineTemplate(*session, pipeline, now)).kind, SaveOutcome::Kind::Missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_templates"), 0);
}

TEST_F(PipelineTables, ATemplateGoesWithItsTriggersOrNotAtAll) {
    const PipelineTemplate kept = saved(QStringLiteral("Kept"));
    const PipelineTemplate doomed = saved(QStringLiteral("Doomed"));
    // One trigger belongs to the template that stays and two to the one that goes, so the final
    // count of 1 shows that the delete is limited to its own template.
    valueOf(insertPipelineTrigger(*session, trigger(kept.id)));
    valueOf(insertPipelineTrigger(*session, trigger(doomed.id)));
    valueOf(insertPipelineTrigger(*session, trigger(doomed.id)));

    // When the triggers cannot go, the template stays too.
    test::exec(
        *connection,
        "CREATE TEMP TRIGGER refuse BEFORE DELETE ON pipeline_triggers BEGIN SELECT RAISE(ABORT, 'locked'); END");
    // The temporary trigger aborts the delete of the pipeline triggers, so the whole call fails.
    // Both templates are still there, which holds only if the two deletes succeed or fail
    // together.
    EXPECT_FALSE(deletePipelineTemplate(*session, doomed.id).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_templates"), 2);
    test::exec(*connection, "DROP TRIGGER refuse");

    EXPECT_TRUE(valueOf(deletePipelineTemplate(*session, doomed.id)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_templates"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_triggers"), 1);
    // An id that no stored template has gives false, not an error.
    EXPECT_FALSE(valueOf(deletePipelineTemplate(*session, -1)));
}

TEST_F(PipelineTables, DisablingATriggerKeepsItsLastFiredTimeAndEnablingRestartsIt) {
    const PipelineTemplate pipeline = saved(QStringLiteral("Nightly"));
    const qint64 id = valueOf(insertPipelineTrigger(*session, trigger(pipeline.id)));
    ASSERT_TRUE(recordTriggerResult(*session, id, now.addDays(1), QStringLiteral("Ran 2 files")).has_value());

    // The time passed in is day 2, but disabling does not use it: the last fired time stays at day
    // 1.
    ASSERT_TRUE(setPipelineTriggerEnabled(*session, id, false, now.addDays(2)).has_value());
    auto row = valueOf(selectById<PipelineTriggers>(*session, id));
    EXPECT_FALSE(row->enabled);
    EXPECT_EQ(row->lastFiredAt, now.addDays(1));
    EXPECT_EQ(row->lastResult, QStringLiteral("Ran 2 files"));

    // Enabling does write the time it is given, so day 3 replaces day 1. The text of the last
    // result is left alone in both directions.
    ASSERT_TRUE(setPipelineTriggerEnabled(*session, id, true, now.addDays(3)).has_value());
    row = valueOf(selectById<PipelineTriggers>(*session, id));
    EXPECT_TRUE(row->enabled);
    EXPECT_EQ(row->lastFiredAt, now.addDays(3));
    EXPECT_EQ(row->lastResult, QStringLiteral("Ran 2 files"));

    // The delete returns the number of rows removed, so a repeated call gives 0 and still
    // succeeds.
    EXPECT_EQ(valueOf(deletePipelineTrigger(*session, id)), 1);
    EXPECT_FALSE(valueOf(selectById<PipelineTriggers>(*session, id)).has_value());
    EXPECT_EQ(valueOf(deletePipelineTrigger(*session, id)), 0);
}

TEST_F(PipelineTables, TriggerWritesTouchOnlyTheirColumns) {
    const PipelineTemplate pipeline = saved(QStringLiteral("Watch"));
    // Only the template, kind and creation time are set, so enabled and the empty settings object
    // come from the column defaults.
    PipelineTriggersCompanion minimal;
    minimal.templateId = pipeline.id;
    minimal.kind = QStringLiteral("schedule");
    minimal.createdAt = now;
    const qint64 id = valueOf(insertCompanion<PipelineTriggers>(*session, minimal));
    auto row = valueOf(selectById<PipelineTriggers>(*session, id));
    EXPECT_TRUE(row->enabled);
    EXPECT_EQ(row->configJson, QStringLiteral("{}"));

    ASSERT_EQ(valueOf(setPipelineTriggerEnabled(*session, id, false, now.addDays(1))).kind, SaveOutcome::Kind::Updated);
    // Disabling a trigger that has not fired leaves its last fired time empty and does not fill in
    // the time passed.
    EXPECT_FALSE(valueOf(selectById<PipelineTriggers>(*session, id))->lastFiredAt.has_value());
    ASSERT_TRUE(setPipelineTriggerEnabled(*session, id, true, now.addDays(2)).has_value());
    // Recording a result overwrites the day 2 set by enabling with day 3 and leaves the enabled
    // flag as it was.
    ASSERT_TRUE(recordTriggerResult(*session, id, now.addDays(3), QStringLiteral("Running 4 files…")).has_value());
    row = valueOf(selectById<PipelineTriggers>(*session, id));
    EXPECT_TRUE(row->enabled);
    EXPECT_EQ(row->lastFiredAt, now.addDays(3));
    EXPECT_EQ(row->lastResult, QStringLiteral("Running 4 files…"));
    EXPECT_EQ(valueOf(recordTriggerResult(*session, id + 9, now, QStringLiteral("x"))).kind,
              SaveOutcome::Kind::Missing);

    // This trigger is of kind NewFiles while the stored row is a schedule. The settings text is
    // made from the object passed in, so the folder is written, but the stored kind does not
    // follow it.
    PipelineTrigger changed = trigger(pipeline.id);
    changed.id = id;
    changed.enabled = false;
    ASSERT_TRUE(updatePipelineTrigger(*session, changed).has_value());
    row = valueOf(selectById<PipelineTriggers>(*session, id));
    EXPECT_EQ(row->kind, QStringLiteral("schedule"));  // only enabled and the settings change
    EXPECT_EQ(row->configJson, QStringLiteral(R"({"folder":"/downloads"})"));
    EXPECT_EQ(row->lastResult, QStringLiteral("Running 4 files…"));
}

TEST_F(PipelineTables, ATemplateTakesAtMostEightTriggers) {
    const PipelineTemplate pipeline = saved(QStringLiteral("Busy"));
    for (int i = 0; i < kMaxTriggersPerTemplate; ++i) valueOf(insertPipelineTrigger(*session, trigger(pipeline.id)));
    auto ninth = insertPipelineTrigger(*session, trigger(pipeline.id));
    ASSERT_FALSE(ninth.has_value());
    // The text names the number 8, and so does the count below. Changing kMaxTriggersPerTemplate
    // means changing both here.
    EXPECT_EQ(ninth.error().message, QStringLiteral("A pipeline can have at most 8 triggers."));
    // The refused ninth trigger left no row behind.
    EXPECT_EQ(valueOf(listPipelineTriggers(*session)).size(), 8u);
}

// One row of the settings table: a kind and its stored settings, with the text expected after
// reading and writing back. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct ConfigCase {
    const char* name;
    const char* kind;
    const char* config;
    const char* rewritten;  // nullptr: the trigger is refused
};

class TriggerSettings : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(TriggerSettings, ReadAndWriteBack) {
    // The id 3 and template id 7 differ from each other, so the checks below would notice if the
    // two were swapped.
    const auto trigger = pipelineTriggerFromConfig(QString::fromUtf8(GetParam().config), QLatin1String(GetParam().kind),
                                                   3, 7, true, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    if (!GetParam().rewritten) {
        EXPECT_FALSE(trigger.has_value());
        return;
    }
    ASSERT_TRUE(trigger.has_value());
    EXPECT_EQ(trigger->id, 3);
    EXPECT_EQ(trigger->templateId, 7);
    // Exact text is compared, not parsed JSON, so key order and keys left out are part of the
    // check.
    EXPECT_EQ(pipelineTriggerConfigJson(*trigger).toStdString(), std::string(GetParam().rewritten));
}

// 1439 is 23 * 60 + 59, the last minute of a day. A schedule writes only the value its cadence
// uses, so the dailyAtMinutes of 5 disappears from the interval case. Text that is not JSON counts
// as empty settings, which new_files accepts, while a folder of the wrong type is refused. For a
// drive, partition 0 and an empty label are dropped, but an empty folder is still written. In the
// last folder case the JSON escapes stand for single backslashes, so the '..' between them is
// found as a path part.
INSTANTIATE_TEST_SUITE_P(
    Configs, TriggerSettings,
    ::testing::Values(
        ConfigCase{"DailyAtLastMinute", "schedule", R"({"cadence":"dailyAt","dailyAtMinutes":1439,"folder":"/in"})",
                   R"({"cadence":"dailyAt","dailyAtMinutes":1439,"folder":"/in"})"},
        ConfigCase{"IntervalHours", "schedule", R"({"cadence":"intervalHours","intervalHours":168,"dailyAtMinutes":5})",
                   R"({"cadence":"intervalHours","intervalHours":168,"folder":""})"},
        ConfigCase{"ScheduleWithoutCadence", "schedule", R"({"intervalHours":3})", nullptr},
        ConfigCase{"IntervalOfZero", "schedule", R"({"cadence":"intervalHours","intervalHours":0})", nullptr},
        ConfigCase{"FractionalMinutes", "schedule", R"({"cadence":"dailyAt","dailyAtMinutes":30.5})", nullptr},
        ConfigCase{"NewFilesCleansTheFolder", "new_files", "{\"folder\":\"  /in\\u200b \",\"serial\":\"x\"}",
                   R"({"folder":"/in"})"},
        ConfigCase{"SettingsThatAreNoObject", "new_files", "not json", R"({"folder":""})"},
        ConfigCase{"FolderOfTheWrongType", "new_files", R"({"folder":5})", nullptr},
        ConfigCase{"DriveMinimal", "drive_attached", R"({"serial":" ABC123 ","partition":0,"label":"","folder":""})",
                   R"({"serial":"ABC123","folder":""})"},
        ConfigCase{"DriveFull", "drive_attached", R"({"serial":"S:1","label":"Cam","partition":2,"folder":"DCIM/100"})",
                   R"({"serial":"S:1","label":"Cam","partition":2,"folder":"DCIM/100"})"},
        ConfigCase{
            "SerialTooLong", "drive_attached",
            "{\"serial\":"
            "\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
            "AAAAAAAAAAAAAAAAAAAAAAAAAAAA\"}",
            nullptr},
        ConfigCase{"SerialWithSlash", "drive_attached", R"({"serial":"AB/12"})", nullptr},
        ConfigCase{"PartitionTooHigh", "drive_attached", R"({"serial":"AB","partition":129})", nullptr},
        ConfigCase{"FolderWithDriveLetter", "drive_attached", R"({"serial":"AB","folder":"C:stuff"})", nullptr},
        ConfigCase{"FolderClimbingOut", "drive_attached", R"({"serial":"AB","folder":"a\\..\\b"})", nullptr},
        ConfigCase{"UnknownKind", "hourly", R"({"folder":"/in"})", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerSettingsSerial, OneHundredTwentyEightCharactersAreTheLimit) {
    const QString serial128(128, QLatin1Char('A'));
    EXPECT_TRUE(pipelineTriggerFromConfig(QStringLiteral(R"({"serial":"%1"})").arg(serial128),
                                          QStringLiteral("drive_attached"), 0, 1, true, QDateTime::currentDateTime()));
    // The extra A after the placeholder makes the serial 129 characters long, one more than the
    // longest that is accepted.
    EXPECT_FALSE(pipelineTriggerFromConfig(QStringLiteral(R"({"serial":"%1A"})").arg(serial128),
                                           QStringLiteral("drive_attached"), 0, 1, true, QDateTime::currentDateTime()));
}

// The test's stand-in for the pipeline engine's document reader.
std::optional<PipelineTemplate> readDocument(const Json& document) {
    // Another schema or a missing name gives no template, and the restore has to cope with that.
    // Missing steps are no reason to refuse: they become an empty array.
    if (document.value("schema", "") != "vlx-pipeline-template" || !document.contains("name")) return std::nullopt;
    PipelineTemplate pipeline;
    pipeline.name = QString::fromStdString(document["name"].get<std::string>());
    pipeline.stepsJson = QString::fromStdString(document.value("steps", Json::array()).dump());
    return pipeline;
}

// The steps are parsed so that they sit in the document as JSON and not as a quoted string. Text
// that is not valid JSON would throw here. The version is written but not looked at by
// readDocument.
Json documentOf(const PipelineTemplate& pipeline) {
    return {{"schema", "vlx-pipeline-template"},
            {"version", 7},
            {"name", pipeline.name.toStdString()},
            {"steps", Json::parse(pipeline.stepsJson.toStdString())}};
}

TEST_F(PipelineTables, ARestorePointsEveryStepAtTheProfileItRanBefore) {
    // The source library: two rename profiles and a transcode profile, used by steps.
    RenameProfile scene;
    scene.name = QStringLiteral("Scene clean");
    RenameProfile dots;
    dots.name = QStringLiteral("Dots");
    TranscodeProfileRow small;
    small.name = QStringLiteral("Small");
    // Each save fills in the object's id, so all three must come before the steps text, which is
    // built from those ids.
    ASSERT_TRUE(saveRenameProfile(*session, scene).has_value());
    ASSERT_TRUE(saveRenameProfile(*session, dots).has_value());
    ASSERT_TRUE(saveTranscodeProfile(*session, small).has_value());
    // The five steps cover the ways an id can look: a plain number, the same written as a decimal
    // such as 2.0, a rename profile that does not exist (404), a transcode profile, and the
    // negative id -1, which names no stored row.
    const QString steps = QStringLiteral(R"([{"kind":"regex_rename","settings":{"renameProfileId":%1}},)"
                                         R"({"kind":"regex_rename","settings":{"renameProfileId":%2.0}},)"
                                         R"({"kind":"regex_rename","settings":{"renameProfileId":404}},)"
                                         R"({"kind":"transcode","settings":{"profileId":%3}},)"
                                         R"({"kind":"transcode","settings":{"profileId":-1}}])")
                              .arg(scene.id)
                              .arg(dots.id)
                              .arg(small.id);
    const PipelineTemplate pipeline = saved(QStringLiteral("Clean and shrink"), steps);

    Json document = Json::object();
    for (const char* key : {"renameProfiles", "transcodeProfiles", "pipelineTemplates"}) document[key] = Json::array();
    for (const auto& row : valueOf(allRenameProfiles(*session)))
        document["renameProfiles"].push_back(renameProfileExportJson(row));
    for (const auto& row : valueOf(allTranscodeProfiles(*session))) {
        document["transcodeProfiles"].push_back(transcodeProfileExportJson(row));
    }
    for (const auto& row : valueOf(allPipelineTemplates(*session))) {
        // The exported entry joins the row's own data, such as its id, with the document that
        // describes the pipeline.
        document["pipelineTemplates"].push_back(pipelineTemplateExportJson(row, documentOf(row)));
    }
    // readDocument refuses this entry because of its schema. The restore must log it, skip it and
    // carry on, which is why it reports 1 template although the list has 2.
    document["pipelineTemplates"].push_back({{"id", 50}, {"template", {{"schema", "other"}}}});

    // The target library already holds rows under the numbers the source used.
    auto target = openFreshLibrary(QStringLiteral("target.sqlite"));
    ASSERT_NE(target, nullptr);
    // These rows take the first ids in the target, the same ones the source profiles have. The
    // restored profiles therefore need new ids, and a step left unchanged would silently point at
    // 'Other 1' or 'Other 2'.
    test::exec(*target, "INSERT INTO rename_profiles (name) VALUES ('Other 1'), ('Other 2')");
    test::exec(*target, "INSERT INTO transcode_profiles (name) VALUES ('Other transcode')");
    // A trigger left over for template 1, which does not exist in the target. The restored
    // template takes the id it had in the source, so a leftover trigger with that id would attach
    // itself to it.
    test::exec(*target, "INSERT INTO pipeline_triggers (template_id, kind, created_at) VALUES (1, 'new_files', 0)");
    DbSession restoreSession(*target);
    RestoredIds restored;
    test::LogCapture log;
    // The two profile restores must run before the template restore. They fill the map from old
    // ids to new ones, and without it the steps could not be rewritten.
    ASSERT_EQ(valueOf(restoreRenameProfiles(restoreSession, document["renameProfiles"], 5, restored)), 2);
    ASSERT_EQ(valueOf(restoreTranscodeProfiles(restoreSession, document["transcodeProfiles"], 5, restored)), 1);
    ASSERT_EQ(valueOf(restorePipelineTemplates(restoreSession, document["pipelineTemplates"], 5, readDocument, now,
                                               restored)),
              1);
    EXPECT_TRUE(log.contains(QStringLiteral("Restore: a pipeline in the backup could not be read")));

    const auto templates = valueOf(allPipelineTemplates(restoreSession));
    ASSERT_EQ(templates.size(), 1u);
    // No template in the target uses this id, so it is kept. Profiles and templates differ here,
    // because the profile ids were taken.
    EXPECT_EQ(templates[0].id, pipeline.id);
    EXPECT_EQ(templates[0].createdAt, now);
    const Json restoredSteps = Json::parse(templates[0].stepsJson.toStdString());
    const qint64 sceneNow = restored.renameProfiles.at(scene.id);
    const qint64 dotsNow = restored.renameProfiles.at(dots.id);
    EXPECT_NE(sceneNow, scene.id);
    EXPECT_EQ(valueOf(renameProfileById(restoreSession, sceneNow))->name, QStringLiteral("Scene clean"));
    EXPECT_EQ(restoredSteps[0]["settings"]["renameProfileId"], sceneNow);
    // The id written as a decimal is matched to its profile just like the whole number in the
    // first step.
    EXPECT_EQ(restoredSteps[1]["settings"]["renameProfileId"], dotsNow);
    EXPECT_FALSE(restoredSteps[2]["settings"].contains("renameProfileId"));  // its profile was not restored
    const qint64 smallNow = restored.transcodeProfiles.at(small.id);
    EXPECT_EQ(valueOf(transcodeProfileById(restoreSession, smallNow))->name, QStringLiteral("Small"));
    EXPECT_EQ(restoredSteps[3]["settings"]["profileId"], smallNow);
    // A negative id is left as it is, unlike the unknown 404 above, which is removed from its
    // step.
    EXPECT_EQ(restoredSteps[4]["settings"]["profileId"], -1);
    // The trigger of the target's gone template did not stay to start the restored one.
    EXPECT_TRUE(valueOf(pipelineTriggerRows(restoreSession)).empty());
}

TEST_F(PipelineTables, RestoredTemplatesKeepFreeIdsAndTheFirstOfTwoEqualIdsWins) {
    const Json list = Json::parse(R"([
        {"template": {"schema": "vlx-pipeline-template", "name": "No id"}},
        {"id": 7, "createdAt": "2024-01-02T03:04:05.000", "template": {"schema": "vlx-pipeline-template", "name": "First 7"}},
        {"id": 7, "template": {"schema": "vlx-pipeline-template", "name": "Second 7"}}])");
    RestoredIds restored;
    // All three entries are restored and counted, also the one without an id and the second one
    // that claims 7.
    ASSERT_EQ(valueOf(restorePipelineTemplates(*session, list, 5, readDocument, now, restored)), 3);
    const auto first = valueOf(pipelineTemplateById(*session, 7));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, QStringLiteral("First 7"));
    EXPECT_EQ(first->createdAt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    // The creation time comes from the backup, but updatedAt is the time of the restore.
    EXPECT_EQ(first->updatedAt, now);
    // The map holds one target for the old id 7, and it belongs to the first entry, not to the
    // later one that had to move.
    EXPECT_EQ(restored.pipelineTemplates.at(7), 7);
    // The entry without an id comes first in the list and still ends up above 7. Taking the next
    // free id at its turn would have given it a lower one in this empty table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_templates WHERE id > 7"), 2);
}

TEST(PipelineTriggerRecord, HasItsJsonForm) {
    PipelineTriggerRow row;
    row.id = 2;
    row.templateId = 9;
    row.kind = QStringLiteral("new_files");
    // The time is set to 1000 milliseconds and appears as 1000 in the JSON, so times are written
    // in milliseconds there.
    row.createdAt = QDateTime::fromMSecsSinceEpoch(1000);
    // Enabled and the settings are not set above, so their values come from the record's own
    // defaults. The settings stay a quoted string and are not nested as an object, and times
    // without a value are written as null.
    EXPECT_EQ(toJsonMap(row).dump(),
              R"({"id":2,"templateId":9,"kind":"new_files","enabled":true,"configJson":"{}","createdAt":1000,)"
              R"("lastFiredAt":null,"lastResult":null})");
    EXPECT_TRUE(recordText(row).startsWith(QStringLiteral("PipelineTriggerRow(id: 2, templateId: 9, kind: new_files")));
}

}  // namespace
