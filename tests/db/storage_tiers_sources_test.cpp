// Storage tiers, tier assignments and storage sources: the dialogs' adds,
// replacing assignments, and a restore that keeps every file in its tier.
#include "app/db/tables/storage_tiers_sources.h"
#include "app/core/json.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class StorageTables : public vlx::test::FeatureDb {
protected:
    FileTierAssignment assigned(const QString& path, std::optional<qint64> tierId) {
        FileTierAssignment assignment;
        assignment.filePath = path;
        assignment.tierId = tierId;
        assignment.assignedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0));
        EXPECT_TRUE(saveFileTierAssignment(*session, assignment).has_value());
        return assignment;
    }
};

TEST_F(StorageTables, TheDialogsAddTiersAndSourcesWithTheirFixedValues) {
    ASSERT_TRUE(addStorageTier(*session, QStringLiteral("Fast"), QStringLiteral("/mnt/ssd"), QStringLiteral("ssd"))
                    .has_value());
    const StorageTier tier =
        valueOf(addStorageTier(*session, QStringLiteral("Archive"), QStringLiteral("/mnt/hdd"), QStringLiteral("hdd")));
    const auto stored = valueOf(storageTierById(*session, tier.id));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->sortOrder, 0);
    EXPECT_FALSE(stored->isDefault);
    EXPECT_FALSE(stored->capacityBytes || stored->colorHex);

    const StorageSourceConfig source = valueOf(addStorageSource(*session, QStringLiteral("NAS"), QStringLiteral("smb"),
                                                                QStringLiteral("/mnt/nas"), QString()));
    const auto back = valueOf(storageSourceConfigById(*session, source.id));
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->connectionString.has_value());
    EXPECT_FALSE(back->autoDownloadEnabled || back->isConnected);
    EXPECT_FALSE(back->credentialKey || back->autoDownloadPolicy || back->lastSyncAt);
    const StorageSourceConfig withAddress =
        valueOf(addStorageSource(*session, QStringLiteral("Cloud"), QStringLiteral("webdav"),
                                 QStringLiteral("/mnt/dav"), QStringLiteral("https://dav")));
    EXPECT_EQ(valueOf(storageSourceConfigById(*session, withAddress.id))->connectionString,
              QStringLiteral("https://dav"));
    EXPECT_EQ(valueOf(allStorageSourceConfigs(*session)).size(), 2u);
}

TEST_F(StorageTables, ANewAssignmentOfAFileReplacesItsOldOne) {
    const FileTierAssignment first = assigned(QStringLiteral("/tv/a.mkv"), 1);
    const FileTierAssignment second = assigned(QStringLiteral("/tv/a.mkv"), 2);
    const auto rows = valueOf(selectWhere<FileTierAssignments>(*session, "ORDER BY id"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, second.id);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(rows[0].tierId, 2);
    FileTierAssignment gone = first;
    EXPECT_EQ(valueOf(saveFileTierAssignment(*session, gone)).kind, SaveOutcome::Kind::Missing);
}

TEST_F(StorageTables, ARestoreKeepsEveryFileInTheTierItWasIn) {
    const StorageTier fast =
        valueOf(addStorageTier(*session, QStringLiteral("Fast"), QStringLiteral("/ssd"), QStringLiteral("ssd")));
    StorageTier archive =
        valueOf(addStorageTier(*session, QStringLiteral("Archive"), QStringLiteral("/hdd"), QStringLiteral("hdd")));
    archive.capacityBytes = 4000000000000;
    archive.colorHex = QStringLiteral("#336699");
    archive.isDefault = true;
    ASSERT_TRUE(saveStorageTier(*session, archive).has_value());
    assigned(QStringLiteral("/tv/a.mkv"), archive.id);
    assigned(QStringLiteral("/tv/b.mkv"), fast.id);
    assigned(QStringLiteral("/tv/c.mkv"), 77);  // a tier that no longer exists

    Json tiers = Json::array();
    for (const auto& tier : valueOf(allStorageTiers(*session))) tiers.push_back(storageTierExportJson(tier));
    Json assignments = Json::array();
    for (const auto& row : valueOf(selectWhere<FileTierAssignments>(*session, "ORDER BY id")))
        assignments.push_back(fileTierAssignmentExportJson(row));
    EXPECT_FALSE(assignments[0].contains("id"));

    // In the target, the exported tier ids belong to other tiers.
    auto target = openFreshLibrary(QStringLiteral("target.sqlite"));
    ASSERT_NE(target, nullptr);
    test::exec(*target,
               "INSERT INTO storage_tiers (name, mount_path, tier_type) VALUES ('x', '/x', 'hdd'), "
               "('y', '/y', 'hdd'), ('z', '/z', 'hdd')");
    DbSession restoreSession(*target);
    RestoredIds restored;
    ASSERT_EQ(valueOf(restoreStorageTiers(restoreSession, tiers, 5, restored)), 2);
    ASSERT_EQ(valueOf(restoreFileTierAssignments(restoreSession, assignments, 5, restored)), 3);

    const auto restoredTiers = valueOf(allStorageTiers(restoreSession));
    ASSERT_EQ(restoredTiers.size(), 2u);
    EXPECT_EQ(restoredTiers[1].name, QStringLiteral("Archive"));
    EXPECT_EQ(restoredTiers[1].capacityBytes, archive.capacityBytes);
    EXPECT_TRUE(restoredTiers[1].isDefault);
    QHash<QString, QString> tierOfFile;
    for (const auto& row : valueOf(selectWhere<FileTierAssignments>(restoreSession, "ORDER BY id"))) {
        const auto tier = row.tierId ? valueOf(storageTierById(restoreSession, *row.tierId)) : std::nullopt;
        tierOfFile.insert(row.filePath, tier ? tier->name : QStringLiteral("none"));
    }
    EXPECT_EQ(tierOfFile.value(QStringLiteral("/tv/a.mkv")), QStringLiteral("Archive"));
    EXPECT_EQ(tierOfFile.value(QStringLiteral("/tv/b.mkv")), QStringLiteral("Fast"));
    EXPECT_EQ(tierOfFile.value(QStringLiteral("/tv/c.mkv")), QStringLiteral("none"));
}

TEST_F(StorageTables, RestoreDefaultsAndTheLaterOfTwoAssignmentsOfAFile) {
    RestoredIds restored;
    ASSERT_EQ(valueOf(restoreStorageTiers(*session, Json::parse(R"([{}])"), 5, restored)), 1);
    const auto tier = valueOf(allStorageTiers(*session)).at(0);
    EXPECT_EQ(tier.name, QString());
    EXPECT_EQ(tier.tierType, QStringLiteral("hdd"));
    EXPECT_EQ(tier.sortOrder, 0);
    const Json list = Json::parse(R"([{"filePath": "/a", "movePending": true, "assignedAt": "not a date"},
                                      {"filePath": "/a", "pendingTargetPath": "/b"}])");
    ASSERT_EQ(valueOf(restoreFileTierAssignments(*session, list, 5, restored)), 2);
    const auto rows = valueOf(selectWhere<FileTierAssignments>(*session, "ORDER BY id"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].movePending);
    EXPECT_EQ(rows[0].pendingTargetPath, QStringLiteral("/b"));
    EXPECT_FALSE(restoreStorageTiers(*session, Json::parse(R"([{"sortOrder": 1.5}])"), 5, restored).has_value());
    EXPECT_EQ(valueOf(allStorageTiers(*session)).size(), 1u);
}

}  // namespace
