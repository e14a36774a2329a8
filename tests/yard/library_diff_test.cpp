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
        "(1, '/m/Kind.mkv', 'Kind.mkv', 'mkv', 12), (2, '/tv/New.mkv', 'New.mkv', 'mkv', 5)");
    capture(second);

    const LibraryDiff result = diff();
    EXPECT_EQ(result.previousAt, first);
    EXPECT_EQ(result.latestAt, second);
    EXPECT_EQ(paths(result.added), QStringList{u"/tv/New.mkv"_s});
    EXPECT_EQ(paths(result.removed), QStringList{u"/m/Gone.mkv"_s});
    ASSERT_EQ(paths(result.reclassified), QStringList{u"/m/Kind.mkv"_s});
    const LibraryDiffEntry& kind = result.reclassified[0];
    EXPECT_EQ(kind.kindBefore, u"movie"_s);
    EXPECT_EQ(kind.kind, u"episode"_s);
    EXPECT_EQ(kind.sizeBefore, 10);
    EXPECT_EQ(kind.sizeNow, 12);
    EXPECT_EQ(kind.matchBefore, u"matched"_s);
    EXPECT_EQ(kind.matchNow, u"Unknown"_s);  // the episode row's own default
    ASSERT_EQ(paths(result.metadataChanged), QStringList{u"/m/Grown.mkv"_s});
    const LibraryDiffEntry& grown = result.metadataChanged[0];
    EXPECT_EQ(grown.sizeBefore, 10);
    EXPECT_EQ(grown.sizeNow, 30);
    EXPECT_EQ(grown.matchBefore, u"matched"_s);
    EXPECT_EQ(grown.matchNow, u"unmatched"_s);
    EXPECT_EQ(grown.storedName, u"Grown.mkv"_s);
}

// Episodes are captured before films and each in the order stored, so the
// lists follow that order rather than the paths'.
TEST_F(LibraryDiffTest, ListsFollowTheOrderTheSnapshotWasRead) {
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
         "(1, '/m/b.mkv', 'b.mkv', 'mkv'), (2, '/m/a.mkv', 'a.mkv', 'mkv')");
    capture(first);
    exec("DELETE FROM library_movies");
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (3, '/m/z.mkv', 'z.mkv', 'mkv')");
    exec("INSERT INTO library_episodes (id, file_path, file_name, extension) VALUES (1, '/tv/y.mkv', 'y.mkv', 'mkv')");
    capture(second);
    const LibraryDiff result = diff();
    EXPECT_EQ(paths(result.added), (QStringList{u"/tv/y.mkv"_s, u"/m/z.mkv"_s}));
    EXPECT_EQ(paths(result.removed), (QStringList{u"/m/b.mkv"_s, u"/m/a.mkv"_s}));
}

// A removed file is named from its path even when a row of that path came
// back after the newer capture.
TEST_F(LibraryDiffTest, ARemovedFileIsNeverGivenAStoredName) {
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
         "(1, '/m/Gone.mkv', 'Old name.mkv', 'mkv'), (3, '/m/Stays.mkv', 'Stays.mkv', 'mkv')");
    capture(first);
    exec("DELETE FROM library_movies WHERE id = 1");
    capture(second);
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (2, '/m/Gone.mkv', 'Back.mkv', 'mkv')");
    const LibraryDiff result = diff();
    ASSERT_EQ(paths(result.removed), QStringList{u"/m/Gone.mkv"_s});
    EXPECT_EQ(result.removed[0].storedName, std::nullopt);
    EXPECT_EQ(result.removed[0].sizeNow, std::nullopt);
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
    // Each row is a change of its own; both carry the film's name.
    ASSERT_EQ(paths(result.added), (QStringList{u"/m/Both.mkv"_s, u"/m/Both.mkv"_s}));
    EXPECT_EQ(result.added[0].kind, u"episode"_s);
    EXPECT_EQ(result.added[1].kind, u"movie"_s);
    for (const LibraryDiffEntry& added : result.added) EXPECT_EQ(added.storedName, u"Both film.mkv"_s);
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
