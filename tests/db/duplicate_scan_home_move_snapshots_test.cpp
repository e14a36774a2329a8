// The duplicate-scan snapshot (one row, replaced in one transaction) and the
// home-move snapshots (first write wins, path and folder look-ups, restore).
#include "app/core/json.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class SnapshotTables : public vlx::test::FeatureDb {
protected:
    static HomeMoveSnapshot snapshot(const QString& path, const QDateTime& movedAt, const char* source = "episode") {
        return {QString::fromLatin1(source), path,
                QString::fromStdString(Json{{"file_path", path.toStdString()}, {"season", 1}}.dump()), movedAt};
    }
    const QDateTime now{QDate(2025, 5, 5), QTime(5, 5, 5)};
};

TEST_F(SnapshotTables, PersistingTwiceLeavesTheSecondSnapshotAndAFailureKeepsTheFirst) {
    const QString payload = QStringLiteral(R"({"schema":"vlx-duplicate-scan","version":3,"groups":[]})");
    ASSERT_TRUE(replaceDuplicateScanSnapshot(*session, payload, 0, now).has_value());
    ASSERT_TRUE(replaceDuplicateScanSnapshot(*session, payload, 4, now.addSecs(10)).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM duplicate_scan_snapshots"), 1);
    EXPECT_EQ(valueOf(firstDuplicateScanSnapshot(*session))->groupCount, 4);

    test::exec(
        *connection,
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON duplicate_scan_snapshots BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_FALSE(replaceDuplicateScanSnapshot(*session, payload, 9, now).has_value());
    EXPECT_EQ(valueOf(firstDuplicateScanSnapshot(*session))->groupCount, 4);
}

TEST(DuplicateScanPayload, IsUsedOnlyForItsSchemaUpToVersionThree) {
    const struct {
        const char* payload;
        bool usable;
    } cases[] = {{R"({"schema":"vlx-duplicate-scan","version":3})", true},
                 {R"({"schema":"vlx-duplicate-scan"})", true},
                 {R"({"schema":"vlx-duplicate-scan","version":4})", false},
                 {R"({"schema":"other","version":1})", false},
                 {R"(["vlx-duplicate-scan"])", false},
                 {"not json", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isUsableDuplicateScanPayload(QString::fromUtf8(c.payload)), c.usable) << c.payload;
}

TEST_F(SnapshotTables, TheOlderSnapshotOfAPathStaysAndLookUpsFindPathsAndFolders) {
    EXPECT_EQ(valueOf(insertHomeMoveSnapshots(*session, {})), 0);
    EXPECT_EQ(valueOf(insertHomeMoveSnapshots(*session, {snapshot(QStringLiteral("/tv/Show/a.mkv"), now),
                                                         snapshot(QStringLiteral("/tv/Show/b.mkv"), now),
                                                         snapshot(QStringLiteral("/tv/Showcase/c.mkv"), now),
                                                         snapshot(QStringLiteral("/movies/d.mkv"), now, "movie")})),
              4);
    EXPECT_EQ(valueOf(insertHomeMoveSnapshots(*session, {snapshot(QStringLiteral("/tv/Show/a.mkv"), now.addDays(1))})),
              0);
    const auto a =
        valueOf(homeMoveSnapshotsByPaths(*session, {QStringLiteral("/tv/Show/a.mkv"), QStringLiteral("/nowhere")}));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].movedAt, now);

    const auto underShow = valueOf(homeMoveSnapshotsUnderFolder(*session, QStringLiteral("/tv/Show")));
    ASSERT_EQ(underShow.size(), 2u);
    EXPECT_EQ(underShow[1].filePath, QStringLiteral("/tv/Show/b.mkv"));
    EXPECT_EQ(valueOf(deleteHomeMoveSnapshotsUnderFolder(*session, QStringLiteral("/tv/Show/"))), 2);
    EXPECT_EQ(valueOf(deleteHomeMoveSnapshotsByPaths(*session, {QStringLiteral("/movies/d.mkv")})), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots"), 1);
}

TEST(HomeMoveSnapshotRows, ReadBackOnlyWithAKnownKindAndARowThatNamesItsPath) {
    const struct {
        const char* source;
        const char* rowJson;
        bool readable;
    } cases[] = {{"episode", R"({"file_path":"/a","season":1})", true},
                 {"movie", R"({"file_path":"/a","extra":{"x":1}})", true},
                 {"photo", R"({"file_path":"/a"})", false},
                 {"episode", R"(["/a"])", false},
                 {"episode", R"({"file_path":5})", false},
                 {"episode", R"({"title":"x"})", false},
                 {"episode", "{broken", false}};
    for (const auto& c : cases) {
        HomeMoveSnapshotRow row;
        row.filePath = QStringLiteral("/a");
        row.source = QString::fromLatin1(c.source);
        row.rowJson = QString::fromUtf8(c.rowJson);
        EXPECT_EQ(parseHomeMoveSnapshot(row).has_value(), c.readable) << c.rowJson;
    }
    HomeMoveSnapshotRow nested;
    nested.source = QStringLiteral("movie");
    nested.rowJson = QStringLiteral(R"({"file_path":"/a","extra":{"x":1}})");
    EXPECT_FALSE(parseHomeMoveSnapshot(nested, true).has_value());
}

TEST_F(SnapshotTables, ExportThenRestoreKeepsTheGoodEntries) {
    ASSERT_EQ(valueOf(insertHomeMoveSnapshots(*session, {snapshot(QStringLiteral("/tv/a.mkv"), now)})), 1);
    Json list = Json::array();
    for (const auto& row : valueOf(homeMoveSnapshotsByPaths(*session, {QStringLiteral("/tv/a.mkv")}))) {
        list.push_back(homeMoveSnapshotExportJson(row));
    }
    list.push_back({{"filePath", ""},
                    {"source", "episode"},
                    {"rowJson", R"({"file_path":""})"},
                    {"movedAt", "2025-01-01T00:00:00.000"}});
    list.push_back({{"filePath", std::string(4097, 'p')},
                    {"source", "episode"},
                    {"rowJson", R"({"file_path":"x"})"},
                    {"movedAt", "2025-01-01T00:00:00.000"}});
    list.push_back({{"filePath", "/tv/b.mkv"},
                    {"source", "episode"},
                    {"rowJson", R"({"file_path":"/tv/b.mkv"})"},
                    {"movedAt", "soon"}});
    list.push_back({{"filePath", "/tv/c.mkv"},
                    {"source", "movie"},
                    {"rowJson", R"({"file_path":"/tv/c.mkv","n":[1]})"},
                    {"movedAt", "2025-01-01T00:00:00.000"}});
    list.push_back({{"filePath", "/tv/d.mkv"},
                    {"source", "movie"},
                    {"rowJson", R"({"file_path": "/tv/d.mkv", "x": 2.5})"},
                    {"movedAt", "2025-01-01T00:00:00.000"}});

    auto target = openFreshLibrary(QStringLiteral("target.sqlite"));
    ASSERT_NE(target, nullptr);
    DbSession restoreSession(*target);
    EXPECT_EQ(valueOf(restoreHomeMoveSnapshots(restoreSession, list, 5)), 2);
    const auto back = valueOf(homeMoveSnapshotsUnderFolder(restoreSession, QStringLiteral("/tv")));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].movedAt, now);
    EXPECT_EQ(back[0].rowJson, QStringLiteral(R"({"file_path":"/tv/a.mkv","season":1})"));
    EXPECT_EQ(back[1].rowJson, QStringLiteral(R"({"file_path":"/tv/d.mkv","x":2.5})"));
}

}  // namespace
