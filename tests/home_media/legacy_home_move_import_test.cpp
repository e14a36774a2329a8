/*
 * Checks the import of home_move_snapshots.json into the HomeMoveSnapshots table. The file is
 * looked for in the folder passed in, and the import ends in one of three ways: no file gives 0
 * and no log line, a readable file is stored and removed, and an unreadable one is logged and set
 * aside under another name.
 */
#include "app/db/db_session.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/table_helpers.h"
#include "app/home_media/legacy_home_move_import.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

class LegacyHomeMoveImportTest : public testing::Test {
protected:
    void SetUp() override {
        database = test::openTestDatabase(dir.path());
    }
    // The database lies in the temporary folder, so it is closed here, before the folder is
    // deleted with the fixture's members.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString file() const { return QDir(dir.path()).filePath(QStringLiteral("home_move_snapshots.json")); }
    void write(const std::string& document) { test::writeFile(dir.path(), QStringLiteral("home_move_snapshots.json"), QByteArray::fromStdString(document)); }
    std::vector<HomeMoveSnapshotRow> stored() {
        // Sorting by path lets the tests address rows by index. A failed query is recorded as a
        // test failure and yields an empty list.
        auto rows = database->run([](DbSession& s) { return selectWhere<HomeMoveSnapshots>(s, "ORDER BY file_path"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<HomeMoveSnapshotRow>{});
    }
    QStringList setAside() const {
        return QDir(dir.path()).entryList({QStringLiteral("home_move_snapshots.json.unreadable-*")}, QDir::Files);
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(LegacyHomeMoveImportTest, NoFileImportsNothingSilently) {
    test::LogCapture log;
    EXPECT_EQ(importLegacyHomeMoveSnapshots(*database, dir.path(), clock), 0);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("HomeMoveSnapshots")).isEmpty());
}

TEST_F(LegacyHomeMoveImportTest, ImportsWellFormedEntriesKeepsTheFirstOfAPathAndRemovesTheFile) {
    write(R"({"schema":"vlx-home-move-snapshots","version":1,"entries":[
        {"table":"episode","filePath":"/tv/a.mkv","row":{"file_path":"/tv/a.mkv","season":1},"movedAt":"2024-03-01T10:00:00"},
        {"table":"movie","filePath":"/tv/a.mkv","row":{"file_path":"/tv/a.mkv"}},
        {"table":"show","filePath":"/tv/b.mkv","row":{"file_path":"/tv/b.mkv"}},
        {"table":"movie","filePath":"/f/C.mkv","row":{"file_path":"/f/c.mkv"}},
        {"table":"movie","filePath":"/f/d.mkv","row":{"file_path":"/f/d.mkv","tags":[1]}},
        {"table":"movie","filePath":"/f/e.mkv","row":{"file_path":"/f/e.mkv","title":"E"}},
        {"table":"movie","filePath":"/f/./g//h.mkv","row":{"file_path":"/f/./g//h.mkv"}}]})");
    // Four of the seven entries are accepted: "show" is refused as a table, "/f/C.mkv" differs in
    // case from its row's path, and "tags" holds an array. The second "/tv/a.mkv" is counted but
    // not stored, hence 4 here and 3 rows below.
    EXPECT_EQ(importLegacyHomeMoveSnapshots(*database, dir.path(), clock), 4);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].filePath, QStringLiteral("/f/e.mkv"));
    // The path is stored cleaned, without the "." and the doubled slash.
    EXPECT_EQ(rows[1].filePath, QStringLiteral("/f/g/h.mkv"));
    EXPECT_EQ(rows[2].filePath, QStringLiteral("/tv/a.mkv"));
    // The episode came first, so the movie entry for the same path did not replace it.
    EXPECT_EQ(rows[2].source, QStringLiteral("episode"));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(LegacyHomeMoveImportTest, AFileThisBuildCannotReadIsSetAside) {
    for (const char* document : {R"({"schema":"vlx-home-move-snapshots","version":2,"entries":[]})",
                                 R"({"schema":"vlx-home-move-snapshots","version":1.0,"entries":[]})",
                                 R"({"schema":"other","version":1,"entries":[]})", "{broken"}) {
        write(document);
        test::LogCapture log;
        EXPECT_EQ(importLegacyHomeMoveSnapshots(*database, dir.path(), clock), 0) << document;
        EXPECT_TRUE(log.contains(QStringLiteral("HomeMoveSnapshots: home_move_snapshots.json set aside, not imported — ")));
        EXPECT_FALSE(QFile::exists(file()));
        EXPECT_EQ(setAside().size(), 1) << document;
        // Removing the file set aside lets the next document expect exactly one again.
        for (const QString& name : setAside()) QFile::remove(QDir(dir.path()).filePath(name));
    }
    EXPECT_TRUE(stored().empty());
}

}  // namespace
