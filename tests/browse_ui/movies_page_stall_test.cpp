// The Movies page over a large library with the application's stall watchdog
// watching the UI thread: reading and shaping 20,000 films must never freeze
// the window.
#include "app/core/clock.h"
#include "app/core/ui_stall_watchdog.h"
#include "app/db/row_writes.h"
#include "tests/browse_ui/movies_page_fixture.h"

#include <QTest>

namespace vlx::test {
namespace {

constexpr int kFilms = 20000;

// Films as a scan leaves them: titles, a mix of genres, codecs and match
// states, in folders of 500; written as the scan's writer does, in one batch.
void storeFilms(LibraryDatabase& database, int count) {
    static const char* genres[] = {"[\"Drama\"]", "[\"Comedy\", \"Drama\"]", "[\"Action\"]", "[]",
                                   "[\"Science Fiction\", \"Thriller\"]"};
    static const char* codecs[] = {"h264", "hevc", "av1"};
    static const char* statuses[] = {"Matched", "Unknown", "Unmatched", "Mismatch"};
    std::vector<ColumnCells> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        LibraryMovie movie;
        movie.title = QStringLiteral("The Film Number %1 Returns").arg((i * 7919) % count);
        movie.year = QString::number(1950 + i % 70);
        movie.fileName = *movie.title + QStringLiteral(".mkv");
        movie.extension = QStringLiteral("mkv");
        movie.filePath = QStringLiteral("/media/films/%1/").arg(i % 500) + movie.fileName;
        movie.genresJson = QString::fromLatin1(genres[i % 5]);
        movie.videoCodec = QString::fromLatin1(codecs[i % 3]);
        movie.resolution = i % 2 ? QStringLiteral("1080p") : QStringLiteral("4K");
        movie.matchStatus = QString::fromLatin1(statuses[i % 4]);
        movie.tmdbId = i % 3 ? std::optional<qint64>(i + 1) : std::nullopt;
        movie.matchConfidence = i % 100;
        rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(movie)));
    }
    ASSERT_TRUE(database.run([&rows](DbSession& session) {
        return saveRowsBatch(session, LibraryMovies::definition(), rows, InsertMode::OrIgnore);
    }));
}

class MoviesPageStallTest : public MoviesPageFixture {};

TEST_F(MoviesPageStallTest, TwentyThousandFilmsArriveWithoutFreezingTheWindow) {
    storeFilms(*database, kFilms);
    ASSERT_EQ(count("SELECT COUNT(*) FROM library_movies"), kFilms);
    SystemClock realTime;
    UiStallWatchdog watchdog(dir.filePath(QStringLiteral("ui_stalls.log")), realTime, gate);
    LogCapture log;
    watchdog.startStallWatchdog();

    openWith({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == QStringLiteral("Showing 20,000 of 20,000 movies"); }, 60000))
        << status().toStdString();
    // A heartbeat held back by the last of the work runs once the loop is free again.
    ASSERT_TRUE(waitPastTimersDueWithin(UiStallWatchdog::kHeartbeatInterval));

    ASSERT_TRUE(watchdog.waitForPendingWrites(std::chrono::seconds(10)));
    const auto stalls = readStallLog(watchdog.stallFilePath());
    EXPECT_TRUE(stalls.empty()) << stalls.front().dump();
    EXPECT_FALSE(log.contains(QStringLiteral("[UiStallWatchdog]")));
}

}  // namespace
}  // namespace vlx::test
