// Files of earlier builds, written in legacy pages, move to standard pages at
// start-up: rows and schema version kept, a kill at any point of the move
// (SIGKILL of a real child process) leaves a file that opens with all its
// rows, a failed move leaves the file in use as it was, and a wrong key still
// fails as before.
#include "app/db/page_size_migration.h"
#include "app/db/database_preflight.h"
#include "app/db/keyed_file_open.h"
#include "app/db/library_database.h"
#include "app/db/schema.h"
#include "tests/db/db_test_support.h"
#include "tests/db/preflight_context.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

constexpr int kRows = 300;

class PageSizeMigration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<test::FakeKeyStore>();
        test::storeKey(*store, test::testKey());
    }

    QString database() const { return dir.filePath(QStringLiteral("velmora.sqlite")); }
    PreflightContext context() const { return test::lockedPreflightContext(dir.path(), store, clock); }

    // A library file as earlier builds wrote it, in legacy pages, with its
    // last rows still in its log (copies taken while the writer is open).
    void createLegacyFile() {
        const QString scratch = database() + QStringLiteral(".scratch");
        {
            auto opened = SqliteConnection::open(scratch);
            ASSERT_TRUE(opened.has_value());
            SqliteConnection& writer = **opened;
            ASSERT_TRUE(writer.applyKey(test::testKeyHex(), CipherPageSize::legacy).has_value());
            test::exec(writer, "PRAGMA journal_mode=WAL");
            test::exec(writer, "PRAGMA wal_autocheckpoint=0");
            DbSession session(writer);
            ASSERT_TRUE(onDatabaseCreate(session).has_value());
            test::exec(writer, "PRAGMA user_version = " + QByteArray::number(kSchemaVersion));
            test::exec(writer, "BEGIN");
            for (int i = 0; i < kRows; ++i) {
                test::exec(writer,
                           "INSERT INTO media_items (original_path, file_name, extension) VALUES (?, ?, '.mkv')",
                           {QStringLiteral("/in/%1.mkv").arg(i), QStringLiteral("%1.mkv").arg(i)});
            }
            test::exec(writer, "COMMIT");
            ASSERT_TRUE(QFile::copy(scratch, database()));
            ASSERT_TRUE(QFile::copy(scratch + QStringLiteral("-wal"), database() + QStringLiteral("-wal")));
        }
        ASSERT_GT(QFileInfo(database() + QStringLiteral("-wal")).size(), 0);
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(scratch + suffix);
        }
    }

    // The rows of the file read in `pages` only; -1 when it does not open so.
    qint64 itemsReadIn(CipherPageSize pages) const {
        auto opened =
            openKeyedFileWithPages(database(), test::testKeyHex(), SqliteConnection::FileCreation::existingOnly, pages);
        if (!opened) return -1;
        return test::queryInt(**opened, "SELECT count(*) FROM media_items");
    }

    QStringList filesBesideTheDatabase() const {
        return QDir(dir.path())
            .entryList({QStringLiteral("velmora.sqlite*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    std::shared_ptr<test::FakeKeyStore> store;
    test::ManualClock clock;
};

TEST_F(PageSizeMigration, ALegacyFileMovesToStandardPagesWithItsRowsAndVersion) {
    createLegacyFile();
    ASSERT_EQ(itemsReadIn(CipherPageSize::standard), -1);

    ASSERT_TRUE(preflightDatabase(context()).has_value());

    EXPECT_EQ(itemsReadIn(CipherPageSize::standard), kRows);
    EXPECT_EQ(itemsReadIn(CipherPageSize::legacy), -1);
    EXPECT_EQ(filesBesideTheDatabase(), QStringList{QStringLiteral("velmora.sqlite")});
    auto opened = openLibraryFile(database(), test::testKeyHex(), {});
    ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
    EXPECT_EQ((*opened)->cipherPageSize(), CipherPageSize::standard);
    EXPECT_EQ(readUserVersion(**opened), kSchemaVersion);
    EXPECT_EQ(test::queryInt(**opened, "SELECT count(*) FROM media_items"), kRows);
}

TEST_F(PageSizeMigration, AFailedMoveLeavesTheLegacyFileInUse) {
    createLegacyFile();
    // A folder in the copy's place that cannot be removed stops the move.
    test::writeFile(dir.filePath(QStringLiteral("velmora.sqlite.repaging.tmp")), QStringLiteral("blocker"), "x");
    test::LogCapture log;

    ASSERT_TRUE(preflightDatabase(context()).has_value());

    EXPECT_TRUE(log.contains(QStringLiteral("stays in its pages of 1024 bytes")));
    EXPECT_EQ(itemsReadIn(CipherPageSize::legacy), kRows);
    auto opened = openLibraryFile(database(), test::testKeyHex(), {});
    ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
    EXPECT_EQ((*opened)->cipherPageSize(), CipherPageSize::legacy);
    EXPECT_EQ(test::queryInt(**opened, "SELECT count(*) FROM media_items"), kRows);
}

TEST_F(PageSizeMigration, AWrongKeyFailsAsBeforeAndLosesNothing) {
    for (const bool legacy : {true, false}) {
        SCOPED_TRACE(legacy ? "legacy pages" : "standard pages");
        QFile::remove(database());
        if (legacy) {
            createLegacyFile();
        } else {
            test::createLibraryFile(database(), test::testKeyHex());
        }
        test::storeKey(*store, test::testKey('w'));

        auto refused = preflightDatabase(context());

        ASSERT_FALSE(refused.has_value());
        ASSERT_TRUE(std::holds_alternative<DbPreflightFailure>(refused.error()));
        EXPECT_EQ(std::get<DbPreflightFailure>(refused.error()).kind, DbPreflightFailure::kOpenFailed);
        // The right key still reads every row, in the pages the file had.
        EXPECT_EQ(itemsReadIn(legacy ? CipherPageSize::legacy : CipherPageSize::standard), legacy ? kRows : 0);
        EXPECT_FALSE(QFileInfo::exists(repagingTempPath(database())));
        test::storeKey(*store, test::testKey());
    }
}

class PageSizeMigrationKill : public PageSizeMigration, public ::testing::WithParamInterface<const char*> {};

TEST_P(PageSizeMigrationKill, AKilledMoveLeavesAFileThatOpensWithAllItsRows) {
    createLegacyFile();
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VLX_TEST_CRASHPOINT"), QString::fromLatin1(GetParam()) + QStringLiteral(":1"));
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(VLX_PAGE_MOVE_DRIVER), {database(), QString::fromLatin1(test::testKeyHex())});
    ASSERT_TRUE(driver.waitForFinished(60000));
    ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().toStdString();

    // Whichever file has the name is whole, in the pages it was written in.
    const bool swapped = std::string_view(GetParam()) == "repage-after-swap";
    EXPECT_EQ(itemsReadIn(swapped ? CipherPageSize::standard : CipherPageSize::legacy), kRows);

    ASSERT_TRUE(preflightDatabase(context()).has_value());
    EXPECT_EQ(itemsReadIn(CipherPageSize::standard), kRows);
    EXPECT_EQ(filesBesideTheDatabase(), QStringList{QStringLiteral("velmora.sqlite")});
}

INSTANTIATE_TEST_SUITE_P(Points, PageSizeMigrationKill,
                         ::testing::Values("repage-after-export", "repage-before-swap", "repage-after-swap"));

}  // namespace
