/*
 * Stores two episodes, one of them without a modification time, and captures a library snapshot
 * with a callback in place of the look at the disk. The callback notes whether it was called
 * inside a database job, runs a job of its own to show the worker is free, and records the path.
 * The batch is then read back to check that the time it gave was stored.
 */
#include "app/browse/missing/post_scan_snapshot.h"
#include "app/db/library_database.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

// A share that blocks a look at a file must hold up the capture, never the
// database: the times are read between two jobs, on the capturing thread.
TEST(PostScanSnapshot, ReadsFileTimesOffTheDatabaseWorker) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    auto added = database->run([](DbSession& session) {
        return session.execute(
            "INSERT INTO library_episodes (file_path, file_name, extension, file_modified_at) VALUES "
            "('/media/TV/a.mkv', 'a.mkv', '.mkv', NULL), ('/media/TV/b.mkv', 'b.mkv', '.mkv', 1700000000000)");
    });
    ASSERT_TRUE(added) << added.error().message.toStdString();

    const QDateTime onDisk(QDate(2026, 1, 2), QTime(3, 4, 5));
    // Atomic because the callback would run on the worker's thread in the very case this flag is
    // meant to catch.
    std::atomic<bool> askedOnWorker = false;
    QStringList asked;
    auto captured = captureLibrarySnapshot(
        *database, QDateTime(QDate(2026, 3, 14), QTime(9, 0)), [&](const QString& path) -> std::optional<QDateTime> {
            if (DbSession::current() != nullptr) askedOnWorker = true;
            // The worker is free meanwhile.
            auto other = database->run([](DbSession& session) { return session.queryValue("SELECT 1"); },
                                       std::chrono::seconds(2));
            EXPECT_TRUE(other);
            asked << path;
            return onDisk;
        });
    ASSERT_TRUE(captured) << captured.error().message.toStdString();
    EXPECT_FALSE(askedOnWorker);
    // Only "a.mkv" has no stored time, so it is the only file looked up.
    EXPECT_EQ(asked, QStringList{QStringLiteral("/media/TV/a.mkv")});
    auto entries = database->run([&](DbSession& session) { return snapshotBatchEntries(session, *captured); });
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].mtime, onDisk);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
