/*
 * Exercises the stats cache service against a real temporary directory and a hand-moved clock. One
 * group of tests writes a document, reads it back and invalidates it; another feeds it raw file
 * contents it must turn down and a location it cannot write to. The freshness tests need no file:
 * they pass documents straight to the age check. The last test runs two writer threads and a
 * polling reader on one service object to show that a replacement of the file is seen whole or not
 * at all.
 */
#include "app/core/json.h"
#include "app/views/dashboard/stats/stats_cache_service.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vlx {
namespace {

using namespace std::chrono_literals;

class StatsCache : public ::testing::Test {
protected:
    // Puts bytes in the cache file without going through the service, so a test can plant content
    // the service would not write itself. The QFile closes when the helper returns, which flushes
    // the text before the following read.
    void writeRaw(const QByteArray& text) {
        QFile file(cache.statsCacheFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    // Declared last because it is built from dir and clock, and members are initialised in
    // declaration order.
    StatsCacheService cache{dir.path(), clock};
};

TEST_F(StatsCache, AWrittenDocumentReadsBackWithItsWritingTime) {
    ASSERT_TRUE(cache.writeStatsCache(Json{{"episodeCount", 4}}));
    EXPECT_EQ(cache.statsCacheFile(), QDir(dir.path()).filePath(QStringLiteral("stats_cache.json")));
    const auto read = cache.readStatsCache();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)["episodeCount"], 4);
    // Exact equality holds because the clock moves only when a test advances it.
    EXPECT_EQ((*read)["_cachedAt"], clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stats_cache.json")});

    cache.invalidateStatsCache();
    EXPECT_FALSE(QFile::exists(cache.statsCacheFile()));
    EXPECT_FALSE(cache.readStatsCache().has_value());
}

TEST_F(StatsCache, FilesThatHoldNoObjectReadAsNothing) {
    const struct {
        QByteArray text;
        const char* logged;  // nullptr: nothing to report
    } cases[] = {
        {"", nullptr},
        {"  \n", nullptr},
        {"[1, 2]", "StatsCacheService.read error: "},
        {"{\"episodeCount\": 4", "StatsCacheService.read error: "},
    };
    for (const auto& c : cases) {
        writeRaw(c.text);
        test::LogCapture log;
        // Empty or blank text and broken or non-object JSON give the same empty result; only the
        // latter two must also leave a log line.
        EXPECT_FALSE(cache.readStatsCache().has_value()) << c.text.constData();
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.text.constData();
        }
    }
}

TEST_F(StatsCache, AWriteThatCannotHappenIsLoggedAndReportedAsNotWritten) {
    // A regular file stands where the service needs a directory, so nothing can be created below
    // it.
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("file"));
    test::writeFile(dir.path(), QStringLiteral("file"), "x");
    StatsCacheService unwritable(blocker + QStringLiteral("/sub"), clock);
    test::LogCapture log;
    EXPECT_FALSE(unwritable.writeStatsCache(Json::object()));
    EXPECT_TRUE(log.contains(QStringLiteral("StatsCacheService.write error: ")));
}

TEST_F(StatsCache, FreshnessIsAgeBelowThirtyMinutesOfAWholeNumberTime) {
    const qint64 now = clock.now().toMSecsSinceEpoch();
    // The limit is 30 * 60 * 1000 = 1,800,000 ms and is exclusive: an age of 1,799,999 is fresh,
    // 1,800,000 is not. The two extreme integers guard the arithmetic: subtracting the smallest
    // int64 from now would overflow, and the largest uint64 does not fit a signed value yet must
    // count as a future time.
    const struct {
        Json cachedAt;
        bool fresh;
    } cases[] = {
        {Json(now - 29 * 60 * 1000), true},
        {Json(now - 30 * 60 * 1000 + 1), true},
        {Json(now - 30 * 60 * 1000), false},
        {Json(now - 31 * 60 * 1000), false},
        {Json(now + 10LL * 24 * 3600 * 1000), true},  // the clock was set back
        {Json(static_cast<double>(now)), false},
        {Json(std::to_string(now)), false},
        {Json(nullptr), false},
        {Json(std::numeric_limits<std::int64_t>::min()), false},
        {Json(std::numeric_limits<std::uint64_t>::max()), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isStatsCacheFresh(Json{{"_cachedAt", c.cachedAt}}, clock), c.fresh) << c.cachedAt.dump();
    }
    EXPECT_FALSE(isStatsCacheFresh(Json::object(), clock));
}

TEST_F(StatsCache, AFutureTimeIsFreshUntilThirtyMinutesAfterIt) {
    // The stamp lies 60 minutes ahead, so after 89 minutes its age is 29 and one minute later
    // exactly 30.
    const Json document{{"_cachedAt", clock.now().toMSecsSinceEpoch() + 60 * 60 * 1000}};
    clock.advance(89min);
    EXPECT_TRUE(isStatsCacheFresh(document, clock));
    clock.advance(1min);
    EXPECT_FALSE(isStatsCacheFresh(document, clock));
}

// Two writers at once and a reader polling all along: every read finds one
// whole document, never a mix or an empty file, and no temporary file is
// left behind.
TEST_F(StatsCache, ReadersNeverMeetAHalfWrittenFile) {
    const auto documentOf = [](int writer, int round) {
        Json json{{"writer", writer}, {"round", round}};
        // The letter is derived from the writer number (1 gives 'b', 2 gives 'c'), so a text mixed
        // from two writers cannot match its own writer field.
        json["padding"] = std::string(64 * 1024, static_cast<char>('a' + writer));
        return json;
    };
    // The file has to exist before the reader starts, since a read that finds nothing counts as
    // torn.
    ASSERT_TRUE(cache.writeStatsCache(documentOf(0, 0)));
    std::atomic_bool done{false};
    std::atomic_int torn{0};
    std::atomic_int reads{0};
    std::thread reader([&] {
        while (!done) {
            const auto read = cache.readStatsCache();
            if (!read || !read->contains("writer") ||
                (*read)["padding"].get<std::string>() !=
                    std::string(64 * 1024, static_cast<char>('a' + (*read)["writer"].get<int>()))) {
                ++torn;
            }
            ++reads;
        }
    });
    std::vector<std::thread> writers;
    for (int writer = 1; writer <= 2; ++writer) {
        writers.emplace_back([&, writer] {
            for (int round = 1; round <= 100; ++round) EXPECT_TRUE(cache.writeStatsCache(documentOf(writer, round)));
        });
    }
    for (auto& thread : writers) thread.join();
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    // Hidden files are listed too, so a leftover with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stats_cache.json")});
}

}  // namespace
}  // namespace vlx
