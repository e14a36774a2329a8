// Custom transcode profiles: defaults, saves, the custom list, export and restore.
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

// Takes custom transcode profiles through a real database: insert, save, list, delete, JSON export
// and restore. Saving writes the assigned id back into the row it is given, and the later steps of
// a test rely on that id. A restore also fills a map from the ids in the file to the ids in the
// database, which differ when an id was already taken.
class TranscodeProfilesTable : public vlx::test::FeatureDb {};

TEST_F(TranscodeProfilesTable, AnInsertOfTheNameAloneTakesTheColumnDefaults) {
    // A companion holds just the columns that were set. The others are left out of the insert, so
    // the values checked below come from the table's own defaults.
    TranscodeProfilesCompanion companion;
    companion.name = QStringLiteral("Small");
    const qint64 id = valueOf(insertCompanion<TranscodeProfiles>(*session, companion));
    const auto row = valueOf(transcodeProfileById(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->isBuiltIn);
    EXPECT_EQ(row->engineId, QStringLiteral("ffmpeg_bundled"));
    EXPECT_EQ(row->aspectRatioMode, QStringLiteral("keep"));
    EXPECT_TRUE(row->useGpuAcceleration);
    EXPECT_EQ(row->audioHandling, QStringLiteral("copy"));
    EXPECT_EQ(row->subtitleHandling, QStringLiteral("copy"));
    EXPECT_FALSE(row->toneMap);
    EXPECT_TRUE(row->preserveHdrMetadata);
    EXPECT_EQ(row->outputContainer, QStringLiteral("mkv"));
    EXPECT_EQ(row->outputMode, QStringLiteral("replaceOriginal"));
    EXPECT_FALSE(row->description.has_value());
    EXPECT_FALSE(row->createdAt.has_value());

    // With no name set the insert comes back as an error that names the column, and no row is
    // written.
    auto refused = insertCompanion<TranscodeProfiles>(*session, TranscodeProfilesCompanion{});
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("• name: This value was required, but isn't present")));
}

TEST_F(TranscodeProfilesTable, SavesInsertThenRewriteEveryColumnAndReportAGoneRow) {
    TranscodeProfileRow profile;
    profile.id = -4;  // a negative id is never stored: the database assigns one
    profile.name = QStringLiteral("Archive");
    profile.description = QStringLiteral("keeps quality");
    profile.qualityValue = 20;
    EXPECT_EQ(valueOf(saveTranscodeProfile(*session, profile)).kind, SaveOutcome::Kind::Inserted);
    // The save replaced -4 with the id the database chose. Without that the next save would insert
    // a second row instead of updating this one.
    ASSERT_GT(profile.id, 0);

    // An emptied optional has to overwrite the stored text with NULL. An update that skipped empty
    // members would leave "keeps quality" in place.
    profile.description.reset();
    profile.toneMap = true;
    EXPECT_EQ(valueOf(saveTranscodeProfile(*session, profile)).kind, SaveOutcome::Kind::Updated);
    const auto row = valueOf(transcodeProfileById(*session, profile.id));
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->description.has_value());
    EXPECT_TRUE(row->toneMap);
    EXPECT_EQ(row->qualityValue, 20);

    ASSERT_EQ(valueOf(deleteTranscodeProfile(*session, profile.id)), 1);
    profile.name = QStringLiteral("Edited after the delete");
    // The positive id marks the profile as stored before, so the save tries an update, finds no
    // row and says so. It must not insert the profile again, which the count of 0 confirms.
    EXPECT_EQ(valueOf(saveTranscodeProfile(*session, profile)).kind, SaveOutcome::Kind::Missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcode_profiles"), 0);
}

TEST_F(TranscodeProfilesTable, RowsMarkedBuiltInAreNeitherListedNorExported) {
    // Written with plain SQL, which sets the built-in mark directly.
    test::exec(*connection, "INSERT INTO transcode_profiles (name, is_built_in) VALUES ('Old built-in', 1)");
    TranscodeProfileRow custom;
    custom.name = QStringLiteral("Mine");
    ASSERT_TRUE(saveTranscodeProfile(*session, custom).has_value());
    // The export in the next test walks this same list, so a row left out here is left out there
    // as well.
    const auto listed = valueOf(allTranscodeProfiles(*session));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, QStringLiteral("Mine"));
}

TEST_F(TranscodeProfilesTable, ExportThenRestoreIntoAFreshDatabaseKeepsIdsAndEveryColumn) {
    TranscodeProfileRow first;
    first.name = QStringLiteral("Phone");
    first.targetVideoCodec = QStringLiteral("h264");
    first.videoBitrateKbps = 2500;
    first.useGpuAcceleration = false;
    first.outputMode = QStringLiteral("spawnVersion");
    first.versionTag = QStringLiteral("phone");
    first.createdAt = QDateTime(QDate(2025, 6, 1), QTime(8, 30, 0));
    TranscodeProfileRow second;
    second.name = QStringLiteral("HDR keep");
    second.extraArgs = QStringLiteral("-ac 2");
    ASSERT_TRUE(saveTranscodeProfile(*session, first).has_value());
    ASSERT_TRUE(saveTranscodeProfile(*session, second).has_value());
    ASSERT_TRUE(deleteTranscodeProfile(*session, first.id).has_value());
    // An id of 0 asks for a new one. In the fresh table `first` goes from 1 to 3 while `second`
    // keeps 2, so the ids no longer follow the order in which the two were first saved.
    first.id = 0;
    ASSERT_TRUE(saveTranscodeProfile(*session, first).has_value());  // now with a higher id than `second`

    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& row : valueOf(allTranscodeProfiles(*session))) list.push_back(transcodeProfileExportJson(row));
    list.push_back({{"name", "   "}});  // nameless: skipped
    // The ordered JSON type keeps members in the order they were added, which makes the position
    // of "id" something a test can check.
    EXPECT_EQ(list[0].begin().key(), "id");
    EXPECT_FALSE(list[0].contains("isBuiltIn"));

    // A second, empty library has none of the ids in use, so the restore can keep 2 and 3 as they
    // are.
    auto target = openFreshLibrary(QStringLiteral("target.sqlite"));
    ASSERT_NE(target, nullptr);
    DbSession restoreSession(*target);
    RestoredIds restored;
    // Three entries go in and two are counted, because a name made only of spaces is treated as
    // missing.
    EXPECT_EQ(valueOf(restoreTranscodeProfiles(restoreSession, list, 5, restored)), 2);
    const auto back = valueOf(allTranscodeProfiles(restoreSession));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].id, second.id);
    EXPECT_EQ(back[1].id, first.id);
    EXPECT_EQ(back[1].targetVideoCodec, first.targetVideoCodec);
    EXPECT_EQ(back[1].videoBitrateKbps, 2500);
    EXPECT_FALSE(back[1].useGpuAcceleration);
    EXPECT_EQ(back[1].outputMode, QStringLiteral("spawnVersion"));
    EXPECT_EQ(back[1].createdAt, first.createdAt);
    EXPECT_EQ(back[0].extraArgs, QStringLiteral("-ac 2"));
    // The map is filled even when an id did not change, so a lookup by the old id works in both
    // cases.
    EXPECT_EQ(restored.transcodeProfiles.at(first.id), first.id);
}

TEST_F(TranscodeProfilesTable, ARestoreGivesATakenIdANewOneAndRecordsIt) {
    // A row marked built-in survives a version-4 restore and holds id 1.
    test::exec(*connection, "INSERT INTO transcode_profiles (id, name, is_built_in) VALUES (1, 'Kept built-in', 1)");
    const auto list = nlohmann::ordered_json::parse(
        R"([{"id": 1, "name": "Takes 1?", "toneMap": "yes", "useGpuAcceleration": false},
            {"id": 1, "name": "Second with 1"}, {"name": "No id"}])");
    RestoredIds restored;
    // All three entries are stored: the one whose id is taken, the one that repeats it and the one
    // without an id.
    EXPECT_EQ(valueOf(restoreTranscodeProfiles(*session, list, 4, restored)), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM transcode_profiles WHERE id = 1 AND is_built_in = 1"), 1);
    // Two entries claim id 1, and the map keeps the first of them, as the name "Takes 1?" below
    // shows. The later duplicate does not replace it.
    const qint64 newId = restored.transcodeProfiles.at(1);
    EXPECT_NE(newId, 1);
    const auto moved = valueOf(transcodeProfileById(*session, newId));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->name, QStringLiteral("Takes 1?"));
    EXPECT_FALSE(moved->toneMap);  // only JSON true switches it on
    // This column defaults to true, so the false can only have come from the file.
    EXPECT_FALSE(moved->useGpuAcceleration);
}

}  // namespace
