/*
 * Follows the summary from database and cache file to the state object that a view reads. The
 * refresher computes figures and writes the file; the state serves the cached ones, asks for new
 * ones when needed, and exposes value, loading and error. Results arrive asynchronously, so the
 * tests wait in the event loop until the expected count appears. Seeded rows and planted cache
 * files carry different episode counts, which tells a served figure from a computed one. The last
 * test covers the separate state for snapshot rows.
 */
#include "app/core/json.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/dashboard/stats/stats_summary_json.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "tests/views/stats_fixture.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vlx {
namespace {

using namespace std::chrono_literals;

class StatsSummaryLoading : public test::StatsDatabaseFixture {
protected:
    void SetUp() override {
        StatsDatabaseFixture::SetUp();
        // The lambda looks up database at the time of each call, so it follows the fixture's
        // member and does not keep a copy of its own.
        refresher = std::make_unique<StatsSummaryRefresher>([this] { return database; }, clock, appData());
        state = std::make_unique<StatsSummaryState>(*refresher);
    }
    void TearDown() override {
        // Taken down in reverse order of building: the state refers to the refresher, and the
        // refresher draws on the database that the base class releases.
        state.reset();
        refresher.reset();
        StatsDatabaseFixture::TearDown();
    }

    // A cache file written `age` ago that claims `episodes` episodes.
    void cacheWritten(std::chrono::minutes age, qint64 episodes) {
        StatsSummary cached;
        cached.episodeCount = episodes;
        Json json = statsSummaryToJson(cached);
        // Stamps the document as the service would, but back in time: an age of 29min gives now
        // minus 1,740,000 ms, just inside the 30-minute limit.
        json["_cachedAt"] = clock.now().toMSecsSinceEpoch() - std::chrono::milliseconds(age).count();
        test::writeFile(appData(), QStringLiteral("stats_cache.json"), QByteArray::fromStdString(json.dump()));
    }
    // Reads the file afresh, apart from what the state holds. An absent file and one that does not
    // parse as a summary both give nullopt.
    std::optional<StatsSummary> fileSummary() const {
        const auto read = refresher->cache().readStatsCache();
        if (!read) return std::nullopt;
        auto summary = statsSummaryFromJson(*read);
        return summary ? std::optional(*summary) : std::nullopt;
    }
    bool showsEpisodes(qint64 count) {
        // Keeps the event loop running while it waits, so queued results can be delivered; gives
        // false after five seconds.
        return QTest::qWaitFor([&] { return state->value() && state->value()->episodeCount == count; }, 5000);
    }

    std::unique_ptr<StatsSummaryRefresher> refresher;
    std::unique_ptr<StatsSummaryState> state;
};

TEST_F(StatsSummaryLoading, WithoutACacheTheFiguresAreComputedAndCached) {
    addEpisode({});
    addEpisode({});
    EXPECT_FALSE(state->created());
    state->read();
    EXPECT_TRUE(state->created());
    // Holds right after read() returns, as no event has been processed in between.
    EXPECT_TRUE(state->loading());
    ASSERT_TRUE(showsEpisodes(2));
    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(state->error().has_value());
    ASSERT_TRUE(fileSummary().has_value());
    EXPECT_EQ(fileSummary()->episodeCount, 2);
}

// A fresh cache is served as it is, a stale one is served at once and then
// replaced by the figures computed behind it.
TEST_F(StatsSummaryLoading, ACacheIsServedAndRebuiltOnlyWhenStale) {
    addEpisode({});
    cacheWritten(29min, 7);
    state->read();
    ASSERT_TRUE(showsEpisodes(7));
    ASSERT_TRUE(test::flushDeferredWork());
    // The table has one row but the view shows 7, and generation 0 means no refresh has written
    // the file.
    EXPECT_EQ(refresher->writtenGeneration(), 0u);

    cacheWritten(31min, 9);
    std::vector<qint64> shown;
    QObject::connect(state.get(), &StatsSummaryState::changed, [&] {
        // The signal may come several times with the same figure, so only a change of count is
        // noted. The expected 7, 9, 1 shows the old value staying visible at first, then the stale
        // cache, then the computed figure.
        if (state->value() && (shown.empty() || shown.back() != state->value()->episodeCount)) {
            shown.push_back(state->value()->episodeCount);
        }
    });
    state->invalidate();
    ASSERT_TRUE(showsEpisodes(1));
    EXPECT_EQ(shown, (std::vector<qint64>{7, 9, 1}));
    EXPECT_EQ(fileSummary()->episodeCount, 1);
}

TEST_F(StatsSummaryLoading, AnUnreadableCacheIsLoggedAndRebuilt) {
    addEpisode({});
    // This is a valid JSON object, so the cache service accepts it; the wrong kind of episodeCount
    // is found only when the summary is read from it.
    test::writeFile(appData(), QStringLiteral("stats_cache.json"), R"({"episodeCount": "lots", "_cachedAt": 1})");
    test::LogCapture log;
    state->read();
    ASSERT_TRUE(showsEpisodes(1));
    EXPECT_TRUE(log.contains(QStringLiteral("StatsSummary cache parse error, rebuilding: ")));
    EXPECT_EQ(fileSummary()->episodeCount, 1);
}

TEST_F(StatsSummaryLoading, RetryDropsTheCacheAndComputesAnew) {
    addEpisode({});
    // One minute old is fresh, so a mere reload would show 5 again; the count of 1 can only come
    // from dropping the file.
    cacheWritten(1min, 5);
    state->read();
    ASSERT_TRUE(showsEpisodes(5));
    state->retry();
    ASSERT_TRUE(showsEpisodes(1));
    EXPECT_EQ(fileSummary()->episodeCount, 1);
}

TEST_F(StatsSummaryLoading, AFailedComputationIsTheErrorAndKeepsTheLastValue) {
    addEpisode({});
    state->read();
    ASSERT_TRUE(showsEpisodes(1));
    // Removing a table makes the next computation fail while the episode rows remain. The error
    // then stands beside the earlier value and does not replace it.
    exec("DROP TABLE watch_events");
    state->retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->error().has_value(); }, 5000));
    EXPECT_FALSE(state->loading());
    ASSERT_TRUE(state->value().has_value());
    EXPECT_EQ(state->value()->episodeCount, 1);
}

TEST_F(StatsSummaryLoading, WithoutADatabaseTheComputationFailsWithASentence) {
    // The provider yields a null pointer, which must end as an error and leave no cache file
    // behind.
    StatsSummaryRefresher closed([] { return std::shared_ptr<LibraryDatabase>(); }, clock, appData());
    StatsSummaryState orphan(closed);
    orphan.read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orphan.error().has_value(); }, 5000));
    EXPECT_FALSE(orphan.value().has_value());
    EXPECT_FALSE(QFile::exists(closed.cache().statsCacheFile()));
}

// A refresh asked for while one runs gets a run of its own that starts
// afterwards, so it sees the change made before it was asked for; the file
// ends with that later run's figures and every read of it parses.
TEST_F(StatsSummaryLoading, ARefreshDuringAnotherEndsWithTheLaterFigures) {
    addEpisode({});
    std::atomic_bool polling{true};
    std::atomic_int unreadable{0};
    QFuture<StatsComputation> first = refresher->refresh();
    std::thread reader([&] {
        while (polling) {
            // Existence is checked first because before the first write there is rightly no file;
            // only a file that is there but gives no document counts.
            if (QFile::exists(refresher->cache().statsCacheFile()) && !refresher->cache().readStatsCache()) {
                ++unreadable;
            }
        }
    });
    // Added while the first refresh may still be running, so that one may count one episode or
    // two. The test therefore asserts nothing about the first result.
    addEpisode({});
    QFuture<StatsComputation> second = refresher->refresh();
    QFuture<StatsComputation> third = refresher->refresh();
    second.waitForFinished();
    third.waitForFinished();
    first.waitForFinished();
    polling = false;
    reader.join();

    ASSERT_TRUE(second.result().has_value());
    EXPECT_EQ(second.result()->episodeCount, 2);
    EXPECT_EQ(third.result()->episodeCount, 2);
    EXPECT_EQ(fileSummary()->episodeCount, 2);
    EXPECT_EQ(unreadable.load(), 0);
    // A lower bound only: whether the third request shares the second's run or gets another is
    // left open.
    EXPECT_GE(refresher->writtenGeneration(), 2u);
}

TEST_F(StatsSummaryLoading, SnapshotRowsComeOldestFirst) {
    StatsSnapshotsState snapshots([this] { return database; });
    // Saved in an order that is neither ascending nor descending, so insertion order cannot pass
    // for sorting. The file count doubles as the age in days and identifies each row afterwards.
    for (const int daysAgo : {3, 10, 1}) {
        StatsSnapshot row;
        row.date = clock.now().addDays(-daysAgo);
        row.tvFileCount = daysAgo;
        ASSERT_TRUE(saveStatsSnapshot(*database, row).has_value());
    }
    EXPECT_FALSE(snapshots.created());
    snapshots.read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots.rows().has_value(); }, 5000));
    std::vector<qint64> order;
    for (const StatsSnapshot& row : *snapshots.rows()) order.push_back(row.tvFileCount);
    EXPECT_EQ(order, (std::vector<qint64>{10, 3, 1}));
}

}  // namespace
}  // namespace vlx
