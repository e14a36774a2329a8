// The library file's write-ahead log is copied back by a checkpointer of its
// own, on real encrypted files: the writes never wait for it, the log stays
// bounded, and closing leaves neither the log nor the shared-memory file.
#include "app/db/wal_checkpointer.h"
#include "app/db/open_time_work.h"
#include "app/db/sqlite_connection.h"
#include "tests/db/db_test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

class WalCheckpointerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("velmora.sqlite")); }
    qint64 sizeOf(const QString& suffix) const { return QFileInfo(path() + suffix).size(); }

    std::unique_ptr<SqliteConnection> open() {
        auto opened = openLibraryFile(path(), test::testKeyHex(), {});
        EXPECT_TRUE(opened.has_value()) << opened.error().message.toStdString();
        if (!opened) return nullptr;
        test::exec(**opened, "CREATE TABLE IF NOT EXISTS filler (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        return std::move(*opened);
    }

    // About `kib` KiB of new rows in one transaction, about as many KiB of
    // log frames.
    static void write(SqliteConnection& connection, int kib) {
        test::exec(connection, "BEGIN IMMEDIATE");
        const QString body(900, QLatin1Char('x'));
        for (int i = 0; i < kib; ++i) test::exec(connection, "INSERT INTO filler (body) VALUES (?)", {body});
        test::exec(connection, "COMMIT");
    }

    // Whether `done` comes true within `limit`, looking every 20 ms.
    template <class F>
    static bool within(std::chrono::milliseconds limit, F done) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    static constexpr int kCopyKib = static_cast<int>(WalCheckpointer::kLogBytesPerCopy / 1024);
    static constexpr int kInLineKib = static_cast<int>(WalCheckpointer::kLogBytesBeforeCopyInLine / 1024);

    QTemporaryDir dir;
};

TEST_F(WalCheckpointerTest, TheLogReachesTheFileWhileTheConnectionGoesOnWriting) {
    auto connection = open();
    ASSERT_TRUE(connection);
    const qint64 before = sizeOf({});
    // Well past one copy's worth, far below the length at which the
    // connection would copy in line: only the checkpointer can move it.
    write(*connection, 2 * kCopyKib);
    EXPECT_TRUE(within(20s, [&] { return sizeOf({}) - before >= WalCheckpointer::kLogBytesPerCopy; }))
        << "file grew by " << sizeOf({}) - before << " bytes";
    // The copied rows read back through the checkpointer's work as written.
    auto count = connection->queryValue("SELECT count(*) FROM filler");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(std::get<qint64>(**count), 2 * kCopyKib);
}

TEST_F(WalCheckpointerTest, TheLogStaysBoundedWhileWritesFollowEachOther) {
    auto connection = open();
    ASSERT_TRUE(connection);
    const int perWrite = kCopyKib;
    const int writes = kInLineKib / perWrite + 8;
    qint64 longest = 0;
    for (int i = 0; i < writes; ++i) {
        write(*connection, perWrite);
        longest = std::max(longest, sizeOf(QStringLiteral("-wal")));
    }
    // A frame is a page and its 24-byte header. The log restarts after the
    // in-line copy, which a copy of the checkpointer under way can put off
    // by a write or two; without it the log would hold every write.
    const qint64 page = static_cast<int>(CipherPageSize::standard);
    EXPECT_LE(longest, (qint64{kInLineKib} + 4 * perWrite) * 1024 / page * (page + 24));
    auto count = connection->queryValue("SELECT count(*) FROM filler");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(std::get<qint64>(**count), qint64{writes} * perWrite);
}

TEST_F(WalCheckpointerTest, ClosingLeavesNeitherTheLogNorTheSharedMemoryFile) {
    auto connection = open();
    ASSERT_TRUE(connection);
    const qint64 before = sizeOf({});
    write(*connection, 2 * kCopyKib);
    // The checkpointer has its connection open once it has copied.
    ASSERT_TRUE(within(20s, [&] { return sizeOf({}) > before; }));
    connection.reset();
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-shm")));

    auto reopened = test::openKeyed(path(), test::testKeyHex());
    ASSERT_TRUE(reopened);
    auto count = reopened->queryValue("SELECT count(*) FROM filler");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(std::get<qint64>(**count), 2 * kCopyKib);
}

}  // namespace
