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

}  // namespace
