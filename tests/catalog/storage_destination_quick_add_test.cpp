// The quick adds of storage tiers and remote sources over a real encrypted
// library: what is stored, that a new tier opens its folder to file
// operations at once, and that a refused entry stores nothing.
#include "app/catalog/storage/storage_destination_quick_add.h"
#include "app/core/settings_store.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "tests/catalog/library_database_fixture.h"

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Wires the quick add to a library database, a settings file and a path guard, all below the
// fixture's temporary directory. The tests look at the same guard that the quick add was given.
class StorageDestinationQuickAddTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        own.appData = dir.filePath(u"appdata"_s);
        quickAdd = std::make_unique<StorageDestinationQuickAdd>(
            StorageDestinationQuickAdd::Services{*database, *settings, own, guard});
        // Fills the guard with the roots known before any tier is added, so a path that is allowed
        // later owes it to the quick add.
        ASSERT_TRUE(collectAllowedRoots(guard, *database, *settings, own).has_value());
    }
    // A failed read is recorded as a test failure and then gives an empty list, so the caller can
    // go on without dereferencing an error.
    std::vector<StorageTier> tiers() {
        auto rows = database->run([](DbSession& session) { return allStorageTiers(session); });
        EXPECT_TRUE(rows);
        return rows ? *rows : std::vector<StorageTier>{};
    }
    std::vector<StorageSourceConfig> sources() {
        auto rows = database->run([](DbSession& session) { return allStorageSourceConfigs(session); });
        EXPECT_TRUE(rows);
        return rows ? *rows : std::vector<StorageSourceConfig>{};
    }

    std::unique_ptr<SettingsStore> settings;
    OwnFolders own;
    PathAccessGuard guard;
    // Declared last and so destroyed first, before the settings, folders and guard it was built
    // from.
    std::unique_ptr<StorageDestinationQuickAdd> quickAdd;
};

TEST_F(StorageDestinationQuickAddTest, ANewTierIsStoredAndItsFolderTakesFileOperationsAtOnce) {
    const QString mount = dir.filePath(u"fast"_s);
    ASSERT_TRUE(QDir().mkpath(mount));
    const QString file = mount + u"/Film.mkv"_s;
    // The folder exists but belongs to no allowed root yet, so the refusal here gives the
    // acceptance at the end its meaning.
    EXPECT_FALSE(checkFileOperation(guard, file).has_value());

    // Name and path carry stray spaces that must be gone from the stored row.
    const auto added = quickAdd->addStorageTier({u"  Fast SSD "_s, mount + u" "_s, u"ssd"_s});
    ASSERT_TRUE(added) << added.error().toStdString();

    const auto stored = tiers();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, added->id);
    EXPECT_EQ(stored[0].name, u"Fast SSD"_s);
    EXPECT_EQ(stored[0].mountPath, mount);
    EXPECT_EQ(stored[0].tierType, u"ssd"_s);
    EXPECT_EQ(stored[0].sortOrder, 0);
    EXPECT_FALSE(stored[0].isDefault);
    EXPECT_FALSE(stored[0].capacityBytes.has_value());
    EXPECT_FALSE(stored[0].colorHex.has_value());
    // The test does not collect the allowed roots again; adding the tier has to open the folder by
    // itself.
    EXPECT_TRUE(checkFileOperation(guard, file).has_value());
}

TEST_F(StorageDestinationQuickAddTest, ASourceStoresItsConnectionStringOnlyWhenOneWasTyped) {
    // The connection string holds three spaces, which counts as none typed and must be stored as
    // no value.
    ASSERT_TRUE(quickAdd->addRemoteSource({u"NAS Originals"_s, u"smb"_s, u"/mnt/nas"_s, u"   "_s}));
    ASSERT_TRUE(quickAdd->addRemoteSource({u"JFS Archive"_s, u"jfs"_s, u"/mnt/jfs"_s, u"redis://10.0.0.2/1"_s}));
    const auto stored = sources();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, u"NAS Originals"_s);
    EXPECT_EQ(stored[0].sourceType, u"smb"_s);
    EXPECT_EQ(stored[0].mountPath, u"/mnt/nas"_s);
    EXPECT_FALSE(stored[0].connectionString.has_value());
    EXPECT_EQ(stored[1].connectionString, u"redis://10.0.0.2/1"_s);
    for (const StorageSourceConfig& source : stored) {
        EXPECT_FALSE(source.autoDownloadEnabled);
        EXPECT_FALSE(source.isConnected);
        EXPECT_FALSE(source.credentialKey.has_value());
    }
}

TEST_F(StorageDestinationQuickAddTest, ARefusedEntryStoresNothingAndSaysWhy) {
    struct Case {
        QString name;
        QString path;
        QString kind;
        QString says;
    };
    // Spoils one field at a time, so the expected text shows which check refused the entry. The
    // last path climbs out of /mnt/a to the root and ends at /etc, so a check on its first
    // characters alone would let it through. Only the start of that message is compared.
    const Case cases[] = {
        {u"  "_s, u"/mnt/ssd"_s, u"ssd"_s, u"Enter a name."_s},
        {u"Fast"_s, u"/mnt/ssd"_s, u"tape"_s, u"Choose one of the listed types."_s},
        {u"Fast"_s, u" "_s, u"ssd"_s, u"Enter the mount path."_s},
        {u"Fast"_s, u"mnt/ssd"_s, u"ssd"_s, u"The mount path can't be used: The path is not absolute."_s},
        {u"Fast"_s, u"/"_s, u"ssd"_s, u"The mount path can't be used: Protected system path"_s},
        {u"Fast"_s, u"/etc/media"_s, u"ssd"_s, u"The mount path can't be used: Protected system path"_s},
        {u"Fast"_s, u"/mnt/a/../../etc"_s, u"ssd"_s, u"The mount path can't be used:"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.kind.toStdString());
        const auto tier = quickAdd->addStorageTier({c.name, c.path, c.kind});
        ASSERT_FALSE(tier);
        EXPECT_TRUE(tier.error().startsWith(c.says)) << tier.error().toStdString();
        // Sources have their own list of types, so the valid tier type ssd is replaced by nfs. The
        // unlisted tape stays, and both quick adds must refuse it with the same words.
        const QString sourceKind = c.kind == u"ssd"_s ? u"nfs"_s : c.kind;
        const auto source = quickAdd->addRemoteSource({c.name, sourceKind, c.path, {}});
        ASSERT_FALSE(source);
        EXPECT_TRUE(source.error().startsWith(c.says)) << source.error().toStdString();
    }
    // Looked at after all the cases, so a row stored by any refused entry would show.
    EXPECT_TRUE(tiers().empty());
    EXPECT_TRUE(sources().empty());
    // A type that is listed for tiers is still refused for a source.
    EXPECT_FALSE(quickAdd->addRemoteSource({u"NAS"_s, u"ssd"_s, u"/mnt/nas"_s, {}}));
}

}  // namespace
}  // namespace vlx::test
