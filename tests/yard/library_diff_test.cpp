// The library diff between the two newest snapshots over a real encrypted
// library: each kind of change after real captures, the first scan with no
// earlier capture, and the capture times as the card shows them.
#include "app/yard/library_diff/library_diff.h"
#include "app/db/db_session.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class LibraryDiffTest : public LibraryDatabaseFixture {
protected:
    void capture(const QDateTime& at) {
        const auto captured = database->run([&](DbSession& session) {
            return captureLibrarySnapshot(session, at, [](const QString&) { return std::optional<QDateTime>(); });
        });
        ASSERT_TRUE(captured.has_value()) << captured.error().message.toStdString();
    }
    LibraryDiff diff() {
        auto computed = database->run([](DbSession& session) { return computeLibraryDiff(session); });
        EXPECT_TRUE(computed.has_value());
        return computed ? *computed : LibraryDiff{};
    }
    static QStringList paths(const std::vector<LibraryDiffEntry>& entries) {
        QStringList out;
        for (const LibraryDiffEntry& entry : entries) out << entry.path;
        return out;
    }

    const QDateTime first{QDate(2026, 5, 1), QTime(10, 0)};
    const QDateTime second{QDate(2026, 5, 2), QTime(10, 0)};
};

TEST_F(LibraryDiffTest, OneSnapshotIsNotEnoughToCompare) {
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (1, '/m/A.mkv', 'A.mkv', 'mkv')");
    capture(first);
    const LibraryDiff result = diff();
    EXPECT_FALSE(result.previousAt.has_value());
    EXPECT_FALSE(result.latestAt.has_value());
    EXPECT_TRUE(result.hasNoChange());
}

TEST_F(LibraryDiffTest, SortsEachChangedFileIntoItsListAndLeavesUnchangedOnesOut) {
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension, file_size, match_status) VALUES "
        "(1, '/m/Same.mkv', 'Same.mkv', 'mkv', 10, 'matched'), "
        "(2, '/m/Grown.mkv', 'Grown.mkv', 'mkv', 10, 'matched'), "
        "(3, '/m/Gone.mkv', 'Gone.mkv', 'mkv', 10, 'matched'), "
        "(4, '/m/Kind.mkv', 'Kind.mkv', 'mkv', 10, 'matched')");
    capture(first);
    EXPECT_TRUE(diff().hasNoChange());
    exec("DELETE FROM library_movies WHERE id IN (3, 4)");
    exec("UPDATE library_movies SET file_size = 30, match_status = 'unmatched' WHERE id = 2");
    exec(
        "INSERT INTO library_episodes (id, file_path, file_name, extension, file_size) VALUES "
        "(1, '/m/Kind.mkv', 'Kind.mkv', 'mkv', 10), (2, '/tv/New.mkv', 'New.mkv', 'mkv', 5)");
    capture(second);

    const LibraryDiff result = diff();
    EXPECT_EQ(result.previousAt, first);
    EXPECT_EQ(result.latestAt, second);
    EXPECT_EQ(paths(result.added), QStringList{u"/tv/New.mkv"_s});
    EXPECT_EQ(paths(result.removed), QStringList{u"/m/Gone.mkv"_s});
    ASSERT_EQ(paths(result.reclassified), QStringList{u"/m/Kind.mkv"_s});
    EXPECT_EQ(result.reclassified[0].kindBefore, u"movie"_s);
    EXPECT_EQ(result.reclassified[0].kind, u"episode"_s);
    ASSERT_EQ(paths(result.metadataChanged), QStringList{u"/m/Grown.mkv"_s});
    const LibraryDiffEntry& grown = result.metadataChanged[0];
    EXPECT_EQ(grown.sizeBefore, 10);
    EXPECT_EQ(grown.sizeNow, 30);
    EXPECT_EQ(grown.matchBefore, u"matched"_s);
    EXPECT_EQ(grown.matchNow, u"unmatched"_s);
    EXPECT_EQ(grown.storedName, u"Grown.mkv"_s);
    EXPECT_EQ(result.removed[0].storedName, std::nullopt);  // no row holds it now
}

TEST_F(LibraryDiffTest, APathStoredAsBothFilmAndEpisodeShowsTheFilmsName) {
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (2, '/m/A.mkv', 'A.mkv', 'mkv')");
    capture(first);
    exec("INSERT INTO library_episodes (id, file_path, file_name, extension) "
         "VALUES (1, '/m/Both.mkv', 'Both episode.mkv', 'mkv')");
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) "
         "VALUES (1, '/m/Both.mkv', 'Both film.mkv', 'mkv')");
    capture(second);
    const LibraryDiff result = diff();
    ASSERT_EQ(paths(result.added), QStringList{u"/m/Both.mkv"_s});
    EXPECT_EQ(result.added[0].storedName, u"Both film.mkv"_s);
}

TEST(CaptureTimeText, CountsWholeMinutesHoursAndDaysThenShowsTheDate) {
    const QDateTime now(QDate(2026, 5, 20), QTime(12, 0));
    struct Case {
        QDateTime at;
        const char* text;
    };
    const Case cases[] = {
        {now.addSecs(59), "just now"},  // in the future
        {now.addSecs(-59), "just now"},        {now.addSecs(-61 * 60), "1 h ago"},
        {now.addSecs(-59 * 60), "59 min ago"}, {now.addSecs(-(6 * 24 + 23) * 3600), "6 d ago"},
        {now.addDays(-7), "2026-05-13"},
    };
    for (const Case& c : cases) EXPECT_EQ(captureTimeText(c.at, now), QString::fromUtf8(c.text)) << c.text;
}

}  // namespace
}  // namespace vlx::test
