// The start-up pre-flight, the test open, setting a file aside, and finding
// (or carrying forward) the database file.
#include "app/db/database_preflight.h"
#include "app/db/library_database.h"
#include "app/db/plaintext_encryption.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

class Preflight : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString appData() const { return dir.filePath(QStringLiteral("home/.local/share/Velmora")); }
    QString database() const { return appData() + QStringLiteral("/velmora.sqlite"); }
    PreflightContext context() { return {{appData()}, &store, &clock, test::instantKeyReading()}; }

    QTemporaryDir dir;
    test::FakeKeyStore store;
    test::ManualClock clock;
};

TEST_F(Preflight, AFirstStartMakesAKeyAndLeavesTheFileToTheFirstOpen) {
    auto done = preflightDatabase(context());
    ASSERT_TRUE(done.has_value()) << failureText(done.error()).toStdString();
    EXPECT_TRUE(store.entry(QString::fromLatin1(kDatabaseKeyEntry)).has_value());
    EXPECT_FALSE(QFileInfo::exists(database()));
}

TEST_F(Preflight, TheRightKeyOpensTheFile) {
    test::storeKey(store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createLibraryFile(database(), test::testKeyHex());
    EXPECT_TRUE(preflightDatabase(context()).has_value());
}

TEST_F(Preflight, AWrongKeyIsAnOpenFailureWhoseTextHoldsNoKey) {
    test::storeKey(store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createLibraryFile(database(), test::testKeyHex('o'));
    auto failed = preflightDatabase(context());
    ASSERT_FALSE(failed.has_value());
    const auto* failure = std::get_if<DbPreflightFailure>(&failed.error());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failureText(failed.error()),
              QStringLiteral("DbPreflightFailure(open-failed): The database could not be unlocked with the stored "
                             "encryption key. — file is encrypted or is not a database"));
    EXPECT_TRUE(wordingFor(failed.error()).keyProblem);
    EXPECT_EQ(wordingFor(failed.error()).title, QStringLiteral("Your database couldn't be unlocked"));
}

TEST_F(Preflight, AFileShorterThanAHeaderIsNotConvertedAndDoesNotOpen) {
    test::storeKey(store, test::testKey());
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "SQLite fo");
    auto failed = preflightDatabase(context());
    ASSERT_FALSE(failed.has_value());
    ASSERT_TRUE(std::holds_alternative<DbPreflightFailure>(failed.error()));
    EXPECT_EQ(std::get<DbPreflightFailure>(failed.error()).kind, DbPreflightFailure::kOpenFailed);
    EXPECT_EQ(test::readFile(database()), QByteArray("SQLite fo"));
    EXPECT_FALSE(QFileInfo::exists(preEncryptionBackupPath(database())));
}

TEST_F(Preflight, ANewerSchemaIsRefusedThroughTheRecoveryWording) {
    test::storeKey(store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createLibraryFile(database(), test::testKeyHex());
    {
        auto direct = test::openKeyed(database(), test::testKeyHex());
        test::exec(*direct, "PRAGMA user_version = 60");
    }
    auto failed = preflightDatabase(context());
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(std::get<DbPreflightFailure>(failed.error()).kind, DbPreflightFailure::kNewerSchema);
    EXPECT_TRUE(failureText(failed.error()).contains(QStringLiteral("schema version is 60")));
    EXPECT_FALSE(wordingFor(failed.error()).keyProblem);
    EXPECT_EQ(wordingFor(failed.error()).title, QStringLiteral("Your database couldn't be opened"));
    auto direct = test::openKeyed(database(), test::testKeyHex());
    EXPECT_EQ(test::queryInt(*direct, "PRAGMA user_version"), 60);
}

TEST_F(Preflight, AMissingKeyBesideAFileIsAKeyProblemAndWritesNothing) {
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), QByteArray(4096, '\x42'));
    auto failed = preflightDatabase(context());
    ASSERT_FALSE(failed.has_value());
    ASSERT_TRUE(std::holds_alternative<DbKeyUnavailable>(failed.error()));
    EXPECT_TRUE(wordingFor(failed.error()).keyProblem);
    EXPECT_TRUE(store.entryNames().isEmpty());
}

TEST_F(Preflight, APlaintextFileIsConvertedWithTheRowsOfItsLog) {
    test::storeKey(store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createPlaintextDatabaseWithWal(database(), 40);
    auto done = preflightDatabase(context());
    ASSERT_TRUE(done.has_value()) << failureText(done.error()).toStdString();
    auto encrypted = test::openKeyed(database(), test::testKeyHex());
    EXPECT_EQ(test::queryInt(*encrypted, "SELECT count(*) FROM media_items"), 40);
    // Kept, because it was made just now.
    EXPECT_TRUE(QFileInfo::exists(preEncryptionBackupPath(database())));
}

TEST_F(Preflight, SettingAsideUsesBakThenATimeStampedName) {
    const DatabaseFolders folders{appData()};
    auto nothing = sidelineDatabase(folders, clock);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_FALSE(nothing->has_value());

    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "first");
    test::writeFile(appData(), QStringLiteral("velmora.sqlite-wal"), "first log");
    auto first = sidelineDatabase(folders, clock);
    ASSERT_TRUE(first.has_value() && first->has_value());
    EXPECT_EQ(**first, database() + QStringLiteral(".bak"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral(".bak-wal")), QByteArray("first log"));

    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "second");
    auto second = sidelineDatabase(folders, clock);
    ASSERT_TRUE(second.has_value() && second->has_value());
    EXPECT_EQ(**second, database() + QStringLiteral(".bak-") + QString::number(clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(test::readFile(database() + QStringLiteral(".bak")), QByteArray("first"));
    EXPECT_FALSE(QFileInfo::exists(database()));
}

TEST_F(Preflight, AFailedSetAsideLeavesTheDatabaseWithItsLog) {
    const DatabaseFolders folders{appData()};
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "db");
    test::writeFile(appData(), QStringLiteral("velmora.sqlite-shm"), "shared");
    test::writeFile(appData(), QStringLiteral("velmora.sqlite-wal"), "log");
    // A folder where the set-aside log would go makes that one move fail.
    test::writeFile(appData(), QStringLiteral("velmora.sqlite.bak-wal/blocker"), "x");
    auto failed = sidelineDatabase(folders, clock);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(test::readFile(database()), QByteArray("db"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral("-wal")), QByteArray("log"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral("-shm")), QByteArray("shared"));
    EXPECT_FALSE(QFileInfo::exists(database() + QStringLiteral(".bak")));
}

class Location : public Preflight {
protected:
    DatabaseFolders folders() const { return {appData(), documents()}; }
    QString documents() const { return dir.filePath(QStringLiteral("home/Documents")); }
    QString legacy() const { return dir.filePath(QStringLiteral("home/.local/com.example/brenvale/velmora.sqlite")); }
};

TEST_F(Location, AnExistingFileIsUsedAndNothingIsCopied) {
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "current");
    test::writeFile(documents(), QStringLiteral("velmora.sqlite"), "old");
    auto located = locateDatabaseFile(folders());
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(test::readFile(*located), QByteArray("current"));
    EXPECT_FALSE(readLegacyMigrationMarker(appData()).has_value());
}

TEST_F(Location, TheDocumentsCopyIsCarriedForwardFirstWithItsCompanions) {
    test::writeFile(documents(), QStringLiteral("velmora.sqlite"), "from documents");
    test::writeFile(documents(), QStringLiteral("velmora.sqlite-shm"), "shm");
    test::writeFile(QFileInfo(legacy()).absolutePath(), QStringLiteral("velmora.sqlite"), "from com.example");
    test::LogCapture log;
    auto located = locateDatabaseFile(folders());
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(test::readFile(database()), QByteArray("from documents"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral("-shm")), QByteArray("shm"));
    EXPECT_FALSE(QFileInfo::exists(database() + QStringLiteral("-wal")));
    const QString candidate = documents() + QStringLiteral("/velmora.sqlite");
    EXPECT_TRUE(log.contains(QStringLiteral("VLX: migrated database from %1 to %2").arg(candidate, database())));
    EXPECT_TRUE(QFileInfo::exists(candidate));
    EXPECT_EQ(readLegacyMigrationMarker(appData()), candidate);
    EXPECT_FALSE(readLegacyMigrationMarker(appData()).has_value());
}

TEST_F(Location, WithoutDocumentsTheSecondPlaceIsTried) {
    test::writeFile(QFileInfo(legacy()).absolutePath(), QStringLiteral("velmora.sqlite"), "from com.example");
    DatabaseFolders noDocuments{appData()};
    noDocuments.documentsFolder = tl::make_unexpected(QStringLiteral("no such folder"));
    test::LogCapture log;
    ASSERT_TRUE(locateDatabaseFile(noDocuments).has_value());
    EXPECT_EQ(test::readFile(database()), QByteArray("from com.example"));
    EXPECT_TRUE(log.contains(QStringLiteral("DB: no Documents folder to look for an old database in: no such folder")));
}

TEST_F(Location, AMarkerWithoutAPathLineStillCounts) {
    test::writeFile(appData(), QStringLiteral(".vlx-bundle-migration"), "something else\n");
    EXPECT_EQ(readLegacyMigrationMarker(appData()), QString());
    EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/.vlx-bundle-migration")));
}

}  // namespace
