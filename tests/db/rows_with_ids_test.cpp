// Reads of rows by a list of ids, across the chunks of 500 ids a statement takes.
#include "app/db/queries/rows_with_ids.h"
#include "app/db/tables/library_movies.h"
#include "tests/db/feature_db_fixture.h"

#include <algorithm>
#include <numeric>

namespace {

using namespace vlx;
using namespace vlx::test;

// At 500 ids a statement, asking for all of these rows takes three statements: 500, 500 and 100
// ids.
constexpr qint64 kStoredRows = 1100;

std::vector<qint64> upTo(qint64 last) {
    // The values run from 1 to `last`: 3 gives 1, 2, 3 and 0 gives an empty list. A negative
    // `last` would become a huge size in the cast.
    std::vector<qint64> ids(static_cast<std::size_t>(last));
    std::iota(ids.begin(), ids.end(), qint64{1});
    return ids;
}

class RowsWithIds : public FeatureDb {
protected:
    void SetUp() override {
        FeatureDb::SetUp();
        // One transaction holds all the inserts, so SQLite commits once instead of after each row.
        ASSERT_TRUE(session->transaction([&]() -> DbResult<void> {
            for (qint64 id = 1; id <= kStoredRows; ++id) {
                const QString name = QStringLiteral("f%1.mkv").arg(id);
                // The name follows from the id, so a test can tell whether a row really belongs to
                // its id. Ids 7, 14, ... 1099 get 'Review', 157 rows in all.
                exec(*connection,
                     "INSERT INTO library_movies (id, file_path, file_name, extension, match_status) "
                     "VALUES (?, ?, ?, '.mkv', ?)",
                     {id, QStringLiteral("/films/") + name, name,
                      id % 7 == 0 ? QStringLiteral("Review") : QStringLiteral("Matched")});
            }
            return {};
        }));
    }
};

TEST_F(RowsWithIds, ReadEachListedRowOnceInIdOrder) {
    std::vector<qint64> shuffled = upTo(501);
    std::reverse(shuffled.begin(), shuffled.end());
    // That makes 508 entries. Cut as they stand, the first 500 would be 501 down to 2 and the rest
    // 1, 500, 1, 5000, -1, 0, 501, 9999, so rows 500 and 501 would be read by both statements.
    shuffled.insert(shuffled.end(), {500, 1, 5000, -1, 0, 501, 9999});
    std::vector<qint64> withRepeat = upTo(500);
    // This is entry 501, alone in a second chunk, so dropping repeats within one statement would
    // not be enough.
    withRepeat.push_back(500);
    std::vector<qint64> everySeventh;
    for (qint64 id = 7; id <= kStoredRows; id += 7) everySeventh.push_back(id);

    struct Case {
        const char* name;
        std::vector<qint64> ids;
        QByteArray condition;
        SqlParams params;
        std::vector<qint64> expected;
    };
    const std::vector<Case> cases{
        {"empty list", {}, {}, {}, {}},
        {"499 ids", upTo(499), {}, {}, upTo(499)},
        {"500 ids", upTo(500), {}, {}, upTo(500)},
        {"501 ids", upTo(501), {}, {}, upTo(501)},
        {"reversed, repeated and missing ids", shuffled, {}, {}, upTo(501)},
        {"an id repeated across the chunk boundary", withRepeat, {}, {}, upTo(500)},
        {"only missing ids", {5000, 5001}, {}, {}, {}},
        {"a condition with a parameter over more ids than one statement binds",
         upTo(kStoredRows),
         "match_status = ?",
         {QStringLiteral("Review")},
         everySeventh},
    };
    for (const Case& each : cases) {
        // The condition has to hold in every chunk of the last case: if its parameter were lost
        // after the first one, the matches above id 500 would come out wrong.
        const auto rows = valueOf(rowsWithIds<LibraryMovies>(*session, each.ids, each.condition, each.params));
        std::vector<qint64> ids;
        for (const LibraryMovie& row : rows) {
            EXPECT_EQ(row.fileName, QStringLiteral("f%1.mkv").arg(row.id)) << each.name;
            ids.push_back(row.id);
        }
        // Comparing whole lists catches a missing row, a repeated row and a wrong order at once.
        EXPECT_EQ(ids, each.expected) << each.name;
    }
}

TEST_F(RowsWithIds, ChosenColumnsComeInIdOrderAndTheReadStopsWhenAsked) {
    std::vector<std::pair<qint64, QString>> read;
    std::vector<qint64> ids = upTo(501);
    // The ids go in from 501 down to 1, so ascending rows cannot come from the order of the list.
    std::reverse(ids.begin(), ids.end());
    ASSERT_TRUE(queryRowsWithIds(*session, QStringLiteral("library_movies"), ids,
                                 [&](const ResultRow& row) {
                                     read.emplace_back(row.integer(0), row.text(1));
                                     return true;
                                 },
                                 {"id, file_name", {}, {}}));
    std::vector<std::pair<qint64, QString>> expected;
    for (const qint64 id : upTo(501)) expected.emplace_back(id, QStringLiteral("f%1.mkv").arg(id));
    EXPECT_EQ(read, expected);

    int seen = 0;
    ASSERT_TRUE(queryRowsWithIds(*session, QStringLiteral("library_movies"), ids, [&](const ResultRow&) {
        ++seen;
        // The 501 ids need two statements, so a count of 1 shows that the stop also holds back the
        // second one, and the call still reports success.
        return false;
    }));
    EXPECT_EQ(seen, 1);
}

}  // namespace
