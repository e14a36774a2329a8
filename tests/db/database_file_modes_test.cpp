// The library file and the journals SQLite makes beside it are kept to their
// owner, on real encrypted files.
#include "app/db/open_time_work.h"
#include "app/db/sqlite_connection.h"
#include "tests/db/db_test_support.h"
#include "tests/support/environment_override.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace vlx;

mode_t permissionsOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 07777;
    return info.st_mode & 07777;
}

class DatabaseFileModes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("velmora.sqlite")); }
    QStringList files() const { return {path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm")}; }

    std::unique_ptr<SqliteConnection> openAndWrite() {
        auto opened = openLibraryFile(path(), test::testKeyHex(), {});
        EXPECT_TRUE(opened.has_value()) << opened.error().message.toStdString();
        if (!opened) return nullptr;
        test::exec(**opened, "CREATE TABLE IF NOT EXISTS filler (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        test::exec(**opened, "INSERT INTO filler (body) VALUES ('x')");
        return std::move(*opened);
    }

    // The mask most desktops run with: it alone would leave files readable by all.
    test::UmaskOverride mask{022};
    QTemporaryDir dir;
};

TEST_F(DatabaseFileModes, ANewLibraryAndItsJournalsAreTheOwnersOnly) {
    const auto connection = openAndWrite();
    ASSERT_TRUE(connection);

    for (const QString& file : files()) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(permissionsOf(file), 0600u) << file.toStdString();
    }
}

TEST_F(DatabaseFileModes, AnOpenTightensTheFilesAnEarlierBuildLeftOpen) {
    const auto first = openAndWrite();
    ASSERT_TRUE(first);
    for (const QString& file : files()) ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);

    const auto second = test::openKeyed(path(), test::testKeyHex());
    ASSERT_TRUE(second);

    for (const QString& file : files()) EXPECT_EQ(permissionsOf(file), 0600u) << file.toStdString();
}

}  // namespace
