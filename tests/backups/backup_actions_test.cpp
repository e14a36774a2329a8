#include "app/backups/library/backup_actions.h"
#include "app/backups/library/backup_folder_names.h"
#include "app/backups/library/backup_payload.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "tests/backups/generated_library.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

class BackupActions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        auto filled = database->run([](DbSession& session) { return test::fillGeneratedLibrary(session, 3); });
        ASSERT_TRUE(filled) << filled.error().message.toStdString();
        audit = std::make_unique<AuditLog>(*database, clock);
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    std::vector<AuditLogEntry> exportEntries() {
        AuditLogFilter filter;
        filter.operation = QStringLiteral("backup_export");
        auto entries = audit->queryAuditLog(10, filter).result();
        EXPECT_TRUE(entries);
        return entries.value_or(std::vector<AuditLogEntry>{});
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    SecureStoreDatabaseKeys keys{test::plainSecureStoreIn(dir.filePath(QStringLiteral("store")))};
    test::ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 5, 33))};
    std::unique_ptr<AuditLog> audit;
};

TEST_F(BackupActions, ABackupByHandIsAuditedAndWaitsForNoOtherWriteOut) {
    const QString parent = dir.filePath(QStringLiteral("backups"));
    const BackupServices services{*database, settings, keys, clock};
    {
        auto exporting = claimBackupActivity(BackupActivity::Export);
        ASSERT_TRUE(exporting);
        auto refused = runManualBackup(services, *audit, parent);
        ASSERT_FALSE(refused);
        ASSERT_TRUE(refused.error().busy);
        EXPECT_EQ(refused.error().error,
                  QStringLiteral("The library is being exported right now. Try again when it has finished."));
        EXPECT_FALSE(QFileInfo::exists(parent));
    }
    auto made = runManualBackup(services, *audit, parent);
    ASSERT_TRUE(made) << made.error().error.toStdString();
    const auto entries = exportEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].targetPath, *made);
    EXPECT_EQ(entries[0].details, QStringLiteral("{\"backupFolder\":\"%1\"}").arg(parent));
    EXPECT_TRUE(claimBackupActivity(BackupActivity::Backup).has_value()) << "the slot was given back";
}

TEST_F(BackupActions, AnAuditThatCannotBeWrittenNeverFailsTheBackupOrTheExport) {
    auto refusing = database->run([](DbSession& session) {
        return session.execute(
            "CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_log_entries BEGIN SELECT RAISE(ABORT, 'full'); END");
    });
    ASSERT_TRUE(refusing) << refusing.error().message.toStdString();
    const test::LogCapture log;
    const BackupServices services{*database, settings, keys, clock};

    auto made = runManualBackup(services, *audit, dir.filePath(QStringLiteral("backups")));
    auto written = writeLibraryExportFile(*database, *audit, clock, dir.filePath(QStringLiteral("library.json.gz")));

    EXPECT_TRUE(made) << made.error().error.toStdString();
    EXPECT_TRUE(written) << written.error().error.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("CvnController: audit of the backup failed: ")))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("backup_actions: audit of the export failed: ")));
}

TEST_F(BackupActions, AnExportIsPlainGzipWithTheUsersUmaskAndLeavesNothingWhenItFails) {
    const mode_t previous = ::umask(027);
    const QString path = dir.filePath(suggestedExportFileName(clock.now()));
    auto written = writeLibraryExportFile(*database, *audit, clock, path);
    const QString missingFolder = dir.filePath(QStringLiteral("gone/vlx-library.json.gz"));
    auto failed = writeLibraryExportFile(*database, *audit, clock, missingFolder);
    ::umask(previous);

    ASSERT_TRUE(written) << written.error().error.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("vlx-library-2026-03-14.json.gz"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\x1f\x8b"));
    EXPECT_FALSE(looksLikeEncryptedBackup(path));
    auto document = decodeBackupBytes(bytes, std::nullopt);
    ASSERT_TRUE(document) << document.error().message.toStdString();
    EXPECT_EQ(document->listLength("libraryEpisodes"), 3);

    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().busy);
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QStringList{QStringLiteral(".vlx-partial-*"), QStringLiteral("*.partial")},
                             QDir::Files | QDir::Hidden),
              QStringList{});
    const auto entries = exportEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].targetPath, path);
    EXPECT_EQ(entries[0].details, QStringLiteral("{\"encrypted\":false}"));
}

}  // namespace
}  // namespace vlx
