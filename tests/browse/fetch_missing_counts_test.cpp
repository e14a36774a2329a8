// What "Fetch missing" counts, on a real encrypted library: each count reads
// only its own rows, earlier look-ups are told apart by kind, and a failing
// query reaches the caller.
#include "app/browse/fetch_missing/fetch_missing.h"
#include "app/db/library_database.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

class FetchMissingCountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    void exec(const QByteArray& sql) {
        const auto done = database->run([&](DbSession& session) { return session.execute(sql); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
    DbResult<FetchMissingCounts> count() {
        return database->run([](DbSession& session) { return countMissingLibraryData(session); });
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(FetchMissingCountsTest, EachCountReadsOnlyItsOwnRows) {
    // file_data_checked_at 1 marks a file whose details were read.
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, tvdb_id, tmdb_id, title, overview, "
        "runtime_minutes, is_missing, file_data_checked_at) VALUES "
        "('/m/a.mkv', 'a.mkv', 'mkv', 5, NULL, 'A', NULL, 100, 0, 1),"          // lacks a description
        "('/m/b.mkv', 'b.mkv', 'mkv', 6, NULL, 'B', 'x', NULL, 1, NULL),"       // lacks a running time, file missing
        "('/m/c.mkv', 'c.mkv', 'mkv', NULL, 7, 'C', NULL, NULL, 0, NULL),"      // known only by TMDB: to look up
        "('/m/d.mkv', 'd.mkv', 'mkv', NULL, NULL, '  ', NULL, NULL, 0, NULL),"  // no title
        "('/m/e.mkv', 'e.mkv', 'mkv', NULL, NULL, 'E', NULL, NULL, 0, NULL),"   // looked up before
        "('/m/f.mkv', 'f.mkv', 'mkv', 8, NULL, 'F', '', 90, 0, NULL),"          // empty description
        "('/m/g.mkv', 'g.mkv', 'mkv', 9, NULL, 'G', 'told', 90, 0, 1),"         // complete
        "('/m/h.mkv', 'h.mkv', 'mkv', 0, NULL, 'H', NULL, NULL, 0, 1)");        // no service id
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, series_tvdb_id, is_missing, "
        "file_data_checked_at) VALUES "
        "('/tv/a1.mkv', 'a1.mkv', 'mkv', 'Alpha', NULL, 0, NULL),"
        "('/tv/a2.mkv', 'a2.mkv', 'mkv', 'Alpha', NULL, 0, 1),"
        "('/tv/b1.mkv', 'b1.mkv', 'mkv', 'Beta', NULL, 0, NULL),"
        "('/tv/g1.mkv', 'g1.mkv', 'mkv', 'Gamma', 10, 1, NULL),"
        "('/tv/x1.mkv', 'x1.mkv', 'mkv', ' ', NULL, 0, NULL)");
    // A show attempt under a film's path leaves the film waiting.
    exec(
        "INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES "
        "('movie', '/m/e.mkv', 1), ('show', 'Beta', 1), ('show', '/m/c.mkv', 1), ('movie', 'Alpha', 1)");
    exec(
        "INSERT INTO cached_series (tvdb_id, name, poster_url) VALUES "
        "(10, 'Gamma', NULL), (11, 'Delta', '  '), (12, 'Epsilon', 'https://img/e.jpg'), (0, 'Zero', NULL)");

    auto counts = count();
    ASSERT_TRUE(counts.has_value()) << counts.error().message.toStdString();
    FetchMissingCounts expected;
    expected.missingDescriptions = 2;  // a, f
    expected.moviesToIdentify = 1;     // c
    expected.showsToIdentify = 1;      // Alpha, counted once
    expected.seriesWithoutPoster = 2;  // 10, 11
    expected.unreadFiles = 7;          // films c d e f, episodes a1 b1 x1
    expected.earlierMisses = 2;        // e, Beta
    EXPECT_EQ(*counts, expected);
}

TEST_F(FetchMissingCountsTest, AnEmptyLibraryLacksNothing) {
    auto counts = count();
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(*counts, FetchMissingCounts{});
    EXPECT_TRUE(nothingIsMissing(*counts));
}

TEST_F(FetchMissingCountsTest, AFailingQueryReachesTheCaller) {
    exec("DROP TABLE identify_attempts");
    EXPECT_FALSE(count().has_value());
}

}  // namespace
}  // namespace vlx
