// The open-time repairs of title overrides kept in the old layout, including a
// move that an earlier start left half done.
#include "app/db/ladder/schema_repairs.h"
#include "app/db/open_time_work.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

constexpr char kLegacyColumns[] =
    "(id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, key_type TEXT, key_value TEXT, name TEXT, origin TEXT, "
    "original_name TEXT, updated_at INTEGER)";

struct RepairCase {
    const char* name;
    bool oldLayout;     // title_overrides itself has the old layout
    bool leftover;      // title_overrides_legacy is left from an interrupted move
    QStringList names;  // the converted overrides afterwards
};

class TitleOverrideRepair : public FeatureDb, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(TitleOverrideRepair, ConvertsWhatIsLeftAndRemovesTheOldTable) {
    const RepairCase& c = GetParam();
    if (c.leftover) {
        exec(*connection, QByteArray("CREATE TABLE title_overrides_legacy ") + kLegacyColumns);
        exec(*connection,
             "INSERT INTO title_overrides_legacy (kind, key_type, key_value, name, origin, updated_at) "
             "VALUES ('show', 'tvdb', '73739', 'From the interrupted move', 'typed', 1)");
    }
    if (c.oldLayout) {
        exec(*connection, "DROP TABLE title_overrides");
        exec(*connection, QByteArray("CREATE TABLE title_overrides ") + kLegacyColumns);
        exec(*connection,
             "INSERT INTO title_overrides (kind, key_type, key_value, name, origin, updated_at) "
             "VALUES ('movie', 'tmdb', '603', 'From the old layout', 'english', 2)");
    }
    ASSERT_TRUE(repairTitleOverrides(*session).has_value());
    QStringList names;
    ASSERT_TRUE(session
                    ->query("SELECT name FROM title_overrides ORDER BY id", {},
                            [&](const ResultRow& row) {
                                names << row.text(0);
                                return true;
                            })
                    .has_value());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'title_overrides_legacy'"), 0);
    EXPECT_FALSE(valueOf(columnExists(*session, QStringLiteral("title_overrides"), QStringLiteral("key_type"))));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TitleOverrideRepair,
    ::testing::Values(RepairCase{"old_layout", true, false, {QStringLiteral("From the old layout")}},
                      RepairCase{"interrupted_move", false, true, {QStringLiteral("From the interrupted move")}},
                      // The old layout is moved again; what the interrupted move left is replaced.
                      RepairCase{"both", true, true, {QStringLiteral("From the old layout")}},
                      RepairCase{"current", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file made by a build whose new files lacked the unique path index gets
// it at its next open, with the repeated rows removed and the row the user
// matched kept.
using UniquePathRepair = FeatureDb;

TEST_F(UniquePathRepair, AFileWithoutTheIndexesGainsThemAtOpenKeepingTheRowTheUserMatched) {
    for (const char* table : {"library_episodes", "library_movies"}) {
        const QByteArray name(table);
        exec(*connection, "DROP INDEX IF EXISTS idx_" + name + "_file_path_unique");
        exec(*connection, "INSERT INTO " + name +
                              " (id, file_path, file_name, extension, added_at, match_status, match_source) VALUES "
                              "(1, '/m/a.mkv', 'a.mkv', '.mkv', 100, 'Matched', 'user'), "
                              "(2, '/m/a.mkv', 'a.mkv', '.mkv', 200, 'Unknown', NULL), "
                              "(3, '/m/b.mkv', 'b.mkv', '.mkv', 100, 'Unknown', NULL), "
                              "(4, '/m/b.mkv', 'b.mkv', '.mkv', 300, 'Unknown', NULL)");
    }
    connection.reset();
    auto reopened = openLibraryFile(path, testKeyHex(), {});
    ASSERT_TRUE(reopened.has_value()) << reopened.error().message.toStdString();
    for (const char* table : {"library_episodes", "library_movies"}) {
        SCOPED_TRACE(table);
        const QByteArray name(table);
        EXPECT_EQ(queryInt(**reopened, "SELECT COUNT(*) FROM " + name + " WHERE id IN (1, 4)"), 2);
        EXPECT_EQ(queryInt(**reopened, "SELECT COUNT(*) FROM " + name), 2);
        EXPECT_EQ(queryInt(**reopened, "SELECT COUNT(*) FROM sqlite_master WHERE name = ?",
                           {QStringLiteral("idx_%1_file_path_unique").arg(QLatin1String(table))}),
                  1);
    }
}

}  // namespace
