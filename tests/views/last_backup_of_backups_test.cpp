/*
 * Makes two backups of a generated library, removing one movie in between, and checks what the
 * dashboard reads back from the folder they share. The clock is set by hand and the key store
 * works in a temporary folder, so dates and encryption do not depend on the machine. The second
 * backup must come after both the removal and the clock step, because the expected changes are the
 * difference between the two.
 */
#include "app/backups/library/backup_creation.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "app/views/dashboard/backup_summary/last_backup.h"
#include "tests/backups/generated_library.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// "View last backup" reads the manifests the backup folders really get, not
// a hand-written stand-in of them.
TEST(LastBackupOfRealBackups, TheNewestBackupIsShownWithItsTotalsAndChanges) {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    auto filled = database->run([](DbSession& session) { return test::fillGeneratedLibrary(session, 4); });
    ASSERT_TRUE(filled) << filled.error().message.toStdString();
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    settings.setBool(QStringLiteral("backup_auto_encrypt"), true);
    // Hands the bytes back as they are, for both directions of the store's transforms, so the key
    // store needs no platform protection.
    const auto same = [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
    SecureStoreTiming timing;
    // Waits return at once, so a retry in the store cannot slow the test.
    timing.wait = [](std::chrono::milliseconds) {};
    SecureStoreDatabaseKeys keys(std::make_shared<VlxSecureStorage>(dir.filePath(QStringLiteral("store")),
                                                                    SecureStoreTransforms{same, same},
                                                                    SecureStoreErrorReporter{}, nullptr, timing));
    test::ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 33)));
    const BackupServices services{*database, settings, keys, clock};
    const QString parent = dir.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(parent));

    ASSERT_TRUE(createBackup(services, parent));
    auto removed = database->run(
        [](DbSession& session) { return session.execute("DELETE FROM library_movies WHERE file_name = 'C.mkv'"); });
    ASSERT_TRUE(removed);
    // 09:05:33 plus five minutes is 09:10:33. The summary shows minutes only, hence 09:10 below.
    clock.advance(std::chrono::minutes(5));
    const auto newest = createBackup(services, parent);
    ASSERT_TRUE(newest) << newest.error().toStdString();

    const auto shown = findLastBackup(parent);
    ASSERT_TRUE(shown.has_value());
    // The manifest has to lie inside the folder of the second backup, not the first.
    EXPECT_TRUE(shown->manifestPath.startsWith(*newest));
    EXPECT_EQ(shown->dateText, QStringLiteral("2026-03-14 09:10"));
    EXPECT_TRUE(shown->encrypted);
    EXPECT_EQ(shown->movies, QStringLiteral("1"));
    ASSERT_TRUE(shown->changes.has_value());
    EXPECT_EQ(shown->changes->movies.removed, 1);
    EXPECT_EQ(shown->changes->movies.added, 0);
    EXPECT_EQ(shown->changes->episodes.added, 0);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
