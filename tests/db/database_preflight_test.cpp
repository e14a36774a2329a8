// The start-up pre-flight, the test open, setting a file aside, and finding
// (or carrying forward) the database file.
#include "app/db/database_preflight.h"
#include "app/db/library_database.h"
#include "app/db/plaintext_encryption.h"
#include "tests/db/db_test_support.h"
#include "tests/db/preflight_context.h"
#include "tests/support/fixtures.h"

#include "app/db/database_opener.h"
#include "app/db/library_folder_lock.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

class Preflight : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString appData() const { return dir.filePath(QStringLiteral("home/.local/share/Velmora")); }
    QString database() const { return appData() + QStringLiteral("/velmora.sqlite"); }
    // Built once per test: it holds the folder's lock.
    const PreflightContext& context() {
        if (!context_) context_ = test::lockedPreflightContext(appData(), store, clock);
        return *context_;
    }

    QTemporaryDir dir;
    std::shared_ptr<test::FakeKeyStore> store = std::make_shared<test::FakeKeyStore>();
    test::ManualClock clock;
    std::optional<PreflightContext> context_;
};

TEST_F(Preflight, AFirstStartMakesAKeyAndLeavesTheFileToTheFirstOpen) {
    auto done = preflightDatabase(context());
    ASSERT_TRUE(done.has_value()) << failureText(done.error()).toStdString();
    EXPECT_TRUE(store->entry(QString::fromLatin1(kDatabaseKeyEntry)).has_value());
    EXPECT_FALSE(QFileInfo::exists(database()));
}

TEST_F(Preflight, TheRightKeyOpensTheFile) {
    test::storeKey(*store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createLibraryFile(database(), test::testKeyHex());
    EXPECT_TRUE(preflightDatabase(context()).has_value());
}

TEST_F(Preflight, AWrongKeyIsAnOpenFailureWhoseTextHoldsNoKey) {
    test::storeKey(*store, test::testKey());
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
    test::storeKey(*store, test::testKey());
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "SQLite fo");
    auto failed = preflightDatabase(context());
    ASSERT_FALSE(failed.has_value());
    ASSERT_TRUE(std::holds_alternative<DbPreflightFailure>(failed.error()));
    EXPECT_EQ(std::get<DbPreflightFailure>(failed.error()).kind, DbPreflightFailure::kOpenFailed);
    EXPECT_EQ(test::readFile(database()), QByteArray("SQLite fo"));
    EXPECT_FALSE(QFileInfo::exists(preEncryptionBackupPath(database())));
}

TEST_F(Preflight, ANewerSchemaIsRefusedThroughTheRecoveryWording) {
    test::storeKey(*store, test::testKey());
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
    EXPECT_TRUE(store->entryNames().isEmpty());
}

TEST_F(Preflight, APlaintextFileIsConvertedWithTheRowsOfItsLog) {
    test::storeKey(*store, test::testKey());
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
    auto nothing = sidelineDatabase(context());
    ASSERT_TRUE(nothing.has_value());
    EXPECT_FALSE(nothing->has_value());

    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "first");
    test::writeFile(appData(), QStringLiteral("velmora.sqlite-wal"), "first log");
    auto first = sidelineDatabase(context());
    ASSERT_TRUE(first.has_value() && first->has_value());
    EXPECT_EQ(**first, database() + QStringLiteral(".bak"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral(".bak-wal")), QByteArray("first log"));

    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "second");
    auto second = sidelineDatabase(context());
    ASSERT_TRUE(second.has_value() && second->has_value());
    EXPECT_EQ(**second, database() + QStringLiteral(".bak-") + QString::number(clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(test::readFile(database() + QStringLiteral(".bak")), QByteArray("first"));
    EXPECT_FALSE(QFileInfo::exists(database()));
}

TEST_F(Preflight, AFailedSetAsideLeavesTheDatabaseWithItsLog) {
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "db");
    test::writeFile(appData(), QStringLiteral("velmora.sqlite-shm"), "shared");
    test::writeFile(appData(), QStringLiteral("velmora.sqlite-wal"), "log");
    // A folder where the set-aside log would go makes that one move fail.
    test::writeFile(appData(), QStringLiteral("velmora.sqlite.bak-wal/blocker"), "x");
    auto failed = sidelineDatabase(context());
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(test::readFile(database()), QByteArray("db"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral("-wal")), QByteArray("log"));
    EXPECT_EQ(test::readFile(database() + QStringLiteral("-shm")), QByteArray("shared"));
    EXPECT_FALSE(QFileInfo::exists(database() + QStringLiteral(".bak")));
}

// Another running copy holds the folder: its conversion's temporary file is
// its work in progress, and nothing of the folder may be touched.
TEST_F(Preflight, WhileAnotherCopyHoldsTheFolderNothingIsTouched) {
    test::storeKey(*store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createPlaintextDatabaseWithWal(database(), 5);
    const QString inProgress = test::writeFile(appData(), QStringLiteral("velmora.sqlite.encrypting.tmp"), "half");
    QProcess holder;
    holder.start(QFileInfo(test::helperProgram()).dir().filePath(QStringLiteral("vlx_secure_store_writer")),
                 {QStringLiteral("hold"), LibraryFolderLock::lockFilePath(appData()), QStringLiteral("30000")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArrayLiteral("locked"));

    const auto lock = LibraryFolderLock::acquire(appData());
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().failure, platform::FileLock::Failure::TimedOut);
    auto refused = preflightDatabase(context());
    auto notSetAside = sidelineDatabase(context());
    holder.kill();
    holder.waitForFinished(5000);

    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(failureText(refused.error()).contains(QStringLiteral("is not locked for this copy of Velmora")));
    EXPECT_FALSE(notSetAside.has_value());
    EXPECT_EQ(test::readFile(inProgress), QByteArray("half"));
    EXPECT_TRUE(isPlaintextDatabase(database()));
    EXPECT_FALSE(QFileInfo::exists(preEncryptionBackupPath(database())));
    EXPECT_FALSE(QFileInfo::exists(database() + QStringLiteral(".bak")));
}

struct UnopenableFile {
    const char* name;
    std::optional<QByteArray> content;  // nothing: no file at all
    const char* cause;
};

class TestOpen : public Preflight, public ::testing::WithParamInterface<UnopenableFile> {};

// SQLite takes a missing or empty file for a new, empty database; the test
// open must neither pass it nor leave a file behind.
TEST_P(TestOpen, RefusesAndNeverCreatesTheFile) {
    const QString path = dir.filePath(QStringLiteral("velmora.sqlite"));
    if (GetParam().content) test::writeFile(dir.path(), QStringLiteral("velmora.sqlite"), *GetParam().content);
    const auto opened = testOpenDatabase(path, test::testKeyHex());
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, DbPreflightFailure::kOpenFailed);
    EXPECT_EQ(opened.error().cause, QString::fromUtf8(GetParam().cause));
    EXPECT_EQ(QFileInfo::exists(path), GetParam().content.has_value());
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TestOpen,
                         ::testing::Values(UnopenableFile{"missing", std::nullopt, "the database file is missing"},
                                           UnopenableFile{"empty", QByteArray(), "the database file is empty"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The key store may answer differently a moment later (a keyring that locks
// again); the database opens with the key the pre-flight proved.
TEST_F(Preflight, TheDatabaseOpensWithTheKeyThePreflightProved) {
    test::storeKey(*store, test::testKey());
    ASSERT_TRUE(QDir().mkpath(appData()));
    test::createLibraryFile(database(), test::testKeyHex());
    auto checked = preflightDatabase(context());
    ASSERT_TRUE(checked.has_value()) << failureText(checked.error()).toStdString();
    store->scriptReads(std::vector<SecretRead>(3, SecretRead::failed(QStringLiteral("keyring locked"))));

    DatabaseOpenConfig config;
    config.folders = context().folders;
    config.checkedKey = checked->key;
    config.keyStore = store;
    config.keyReading = test::instantKeyReading();
    auto library = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
    setCurrentDatabase(library);
    const auto version =
        library->run([](DbSession& session) -> DbResult<int> { return readUserVersion(session.connection()); });
    (void)closeLibraryDatabase(library);
    setCurrentDatabase(nullptr);
    ASSERT_TRUE(version.has_value()) << version.error().message.toStdString();
    EXPECT_EQ(*version, kSchemaVersion);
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

// Once a copy was carried forward, a library that goes missing later (set
// aside by a fresh start, say) is not replaced by the old copy again.
TEST_F(Location, ALegacyCopyIsCarriedForwardAtMostOnce) {
    test::writeFile(documents(), QStringLiteral("velmora.sqlite"), "from documents");
    ASSERT_TRUE(locateDatabaseFile(folders()).has_value());
    EXPECT_EQ(test::readFile(database()), QByteArray("from documents"));
    EXPECT_TRUE(readLegacyMigrationMarker(appData()).has_value());

    ASSERT_TRUE(QFile::rename(database(), database() + QStringLiteral(".bak")));
    ASSERT_TRUE(locateDatabaseFile(folders()).has_value());
    EXPECT_FALSE(QFileInfo::exists(database()));
    EXPECT_EQ(test::readFile(documents() + QStringLiteral("/velmora.sqlite")), QByteArray("from documents"));
}

TEST_F(Location, AMarkerWithoutAPathLineStillCounts) {
    test::writeFile(appData(), QStringLiteral(".vlx-bundle-migration"), "something else\n");
    EXPECT_EQ(readLegacyMigrationMarker(appData()), QString());
    EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/.vlx-bundle-migration")));
}

}  // namespace
