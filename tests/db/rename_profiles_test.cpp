// Rename profiles: defaults, saves, deletes, seeding, extension filters, export and restore.
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

// Exercises the rename profile functions against a session whose profile table starts empty, and
// checks the rows that are left and the values each call returns. Most tests put rows in through
// the stored helper, which saves a profile and hands it back with its new id, then read the table
// with allRenameProfiles. The longest path saves profiles, exports each row to JSON and restores
// the list into a second library, where the ids change. The extension filter test works on unsaved
// profiles and needs no rows.
class RenameProfilesTable : public vlx::test::FeatureDb {
protected:
    RenameProfile stored(const QString& name, bool builtIn = false) {
        RenameProfile profile;
        profile.name = name;
        profile.isBuiltIn = builtIn;
        // The export test spells this rule out again inside its expected text, so the two must
        // change together.
        profile.rulesJson = QStringLiteral(R"([{"type":"remove","pattern":"x"}])");
        EXPECT_TRUE(saveRenameProfile(*session, profile).has_value());
        return profile;
    }
    // A fixed time lets stored and exported dates be compared exactly; the clock would give a
    // different value on each run.
    const QDateTime now{QDate(2025, 2, 3), QTime(4, 5, 6)};
};

TEST_F(RenameProfilesTable, AnInsertOfTheNameAloneTakesTheColumnDefaults) {
    RenameProfilesCompanion companion;
    companion.name = QStringLiteral("Mine");
    const qint64 id = valueOf(insertCompanion<RenameProfiles>(*session, companion));
    const auto row = valueOf(renameProfileById(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->description, QString());
    EXPECT_EQ(row->extensionFilters, QStringLiteral(R"(["*"])"));
    EXPECT_EQ(row->rulesJson, QStringLiteral("[]"));
    EXPECT_FALSE(row->autoApply);
    EXPECT_FALSE(row->isBuiltIn);
    // The creation time has no column default, so a row inserted without one stays null.
    EXPECT_FALSE(row->createdAt.has_value());
}

TEST_F(RenameProfilesTable, ABuiltInProfileIsNotDeleted) {
    const RenameProfile builtIn = stored(QStringLiteral("Title Case"), true);
    const RenameProfile custom = stored(QStringLiteral("Mine"));
    // Refusing to delete a built-in is not an error: the call succeeds and reports 0 deleted rows,
    // while the custom profile counts as 1.
    EXPECT_EQ(valueOf(deleteRenameProfile(*session, builtIn.id)), 0);
    EXPECT_EQ(valueOf(deleteRenameProfile(*session, custom.id)), 1);
    const auto rows = valueOf(allRenameProfiles(*session));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Title Case"));
}

TEST_F(RenameProfilesTable, SeedingStoresTheMissingBuiltInsOnce) {
    stored(QStringLiteral("Lowercase All"));  // a user profile of a built-in's name does not count
    std::vector<RenameProfile> builtIns(2);
    builtIns[0].name = QStringLiteral("Remove Spaces");
    builtIns[1].name = QStringLiteral("Lowercase All");
    builtIns[1].autoApply = true;
    // Both built-ins are added although a user profile is already called "Lowercase All". A check
    // by name alone would have added only one.
    EXPECT_EQ(valueOf(seedBuiltInRenameProfiles(*session, builtIns, now)), 2);
    // The second run uses a later time, so the date checks below would also notice if it rewrote
    // the rows it found.
    EXPECT_EQ(valueOf(seedBuiltInRenameProfiles(*session, builtIns, now.addDays(1))), 0);
    const auto rows = valueOf(allRenameProfiles(*session));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, QStringLiteral("Remove Spaces"));
    // Row 0 is the user's profile and the seeded ones follow in list order, so row 2 is the
    // built-in "Lowercase All". Seeding itself marks it as built in; the list above never sets
    // that flag.
    EXPECT_TRUE(rows[2].isBuiltIn);
    // The list asked for auto-apply on this profile, but seeding stores it switched off.
    EXPECT_FALSE(rows[2].autoApply);
    EXPECT_EQ(rows[2].createdAt, now);
    EXPECT_EQ(rows[2].updatedAt, now);
}

TEST_F(RenameProfilesTable, ExtensionFiltersFallBackToEveryFile) {
    // Anything but an array of strings gives the match-all filter. One number among the strings
    // discards the whole list, so ".jpg" does not survive alone. An empty array is a valid list
    // and stays empty.
    const struct {
        const char* stored;
        QStringList expected;
    } cases[] = {{R"([".jpg", ".png"])", {QStringLiteral(".jpg"), QStringLiteral(".png")}},
                 {R"({"a": ".jpg"})", {QStringLiteral("*")}},
                 {"not json", {QStringLiteral("*")}},
                 {R"([".jpg", 1])", {QStringLiteral("*")}},
                 {"[]", {}}};
    for (const auto& c : cases) {
        RenameProfile profile;
        profile.extensionFilters = QString::fromUtf8(c.stored);
        EXPECT_EQ(renameProfileExtensions(profile), c.expected) << c.stored;
    }
}

TEST_F(RenameProfilesTable, ExportThenRestoreBringsBackTheCustomProfilesWithNewIds) {
    stored(QStringLiteral("Built-in"), true);
    RenameProfile custom = stored(QStringLiteral("Scene clean"));
    custom.description = QStringLiteral("strips tags");
    custom.extensionFilters = QStringLiteral(R"([".mkv"])");
    custom.autoApply = true;
    custom.createdAt = now;
    // The profile already has its id, so this save updates the same row and the export below still
    // shows id 2.
    ASSERT_TRUE(saveRenameProfile(*session, custom).has_value());
    // The ordered JSON type keeps members in the order they were added, which the exact text
    // comparison depends on.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& row : valueOf(allRenameProfiles(*session))) list.push_back(renameProfileExportJson(row));
    // Index 1 is the custom profile, after the built-in. Filters and rules are exported as strings
    // that contain JSON, hence the escaped quotes, and a missing date is written as null.
    EXPECT_EQ(list[1].dump(),
              R"({"id":2,"name":"Scene clean","description":"strips tags","extensionFilters":"[\".mkv\"]",)"
              R"("rulesJson":"[{\"type\":\"remove\",\"pattern\":\"x\"}]","autoApply":true,)"
              R"("isBuiltIn":false,"createdAt":")" +
                  isoDateTimeText(now).toStdString() + R"(","updatedAt":null})");

    auto target = openFreshLibrary(QStringLiteral("target.sqlite"));
    ASSERT_NE(target, nullptr);
    DbSession restoreSession(*target);
    // The target already used ids 1 to 3, so the restored profile cannot keep its number.
    test::exec(*target, "INSERT INTO rename_profiles (name) VALUES ('a'), ('b'), ('c')");
    RestoredIds restored;
    // The list holds two profiles, but the built-in one is skipped, so 1 is restored.
    EXPECT_EQ(valueOf(restoreRenameProfiles(restoreSession, list, 5, restored)), 1);
    const auto rows = valueOf(allRenameProfiles(restoreSession));
    // The rows a, b and c are gone: a restore replaces the custom profiles of the target and does
    // not add to them.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Scene clean"));
    EXPECT_EQ(rows[0].extensionFilters, custom.extensionFilters);
    EXPECT_EQ(rows[0].rulesJson, custom.rulesJson);
    EXPECT_TRUE(rows[0].autoApply);
    EXPECT_FALSE(rows[0].isBuiltIn);
    EXPECT_EQ(rows[0].createdAt, now);
    // The map leads from the id in the export to the id in the target, so that references to the
    // old number can be translated.
    EXPECT_EQ(restored.renameProfiles.at(custom.id), rows[0].id);
    EXPECT_NE(rows[0].id, custom.id);
}

TEST_F(RenameProfilesTable, ARestoreWithAMemberOfTheWrongTypeChangesNothing) {
    stored(QStringLiteral("Kept"));
    RestoredIds restored;
    // The first entry is valid and the second is not, so a restore that wrote entries as it read
    // them would leave "Fine" behind or lose "Kept".
    const auto list = nlohmann::ordered_json::parse(R"([{"name": "Fine"}, {"name": "Bad", "autoApply": "yes"}])");
    auto result = restoreRenameProfiles(*session, list, 5, restored);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message,
              QStringLiteral("The rename profile has a member \"autoApply\" that is not true or false."));
    const auto rows = valueOf(allRenameProfiles(*session));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Kept"));
    // The list itself must be an array; an object is refused even when it is empty.
    EXPECT_FALSE(restoreRenameProfiles(*session, nlohmann::ordered_json::object(), 5, restored).has_value());
}

}  // namespace
