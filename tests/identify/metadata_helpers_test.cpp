/*
 * Checks the question whether a series has no cached episodes, against the test database of the
 * scan fixture. One helper writes a single cached row for a series and the other asks the
 * question, each in its own database run.
 */
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/cached_episode_checks.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

class SeriesCachedEpisodeChecksTest : public vlx::test::ScanTest {
protected:
    void cacheEpisode(qint64 seriesTvdbId, qint64 season, qint64 episode) {
        CachedEpisode row;
        row.seriesTvdbId = seriesTvdbId;
        row.season = season;
        row.episode = episode;
        ASSERT_TRUE(
            database->run([&](DbSession& session) { return replaceCachedEpisodes(session, seriesTvdbId, {row}); }));
    }
    // A failed query is recorded as a test failure and read as false.
    bool hasNone(qint64 seriesTvdbId) {
        auto none = database->run([&](DbSession& session) { return seriesHasNoCachedEpisodes(session, seriesTvdbId); });
        EXPECT_TRUE(none.has_value());
        return none.value_or(false);
    }
};

TEST_F(SeriesCachedEpisodeChecksTest, OnlyASeriesWithoutAnyCachedEpisodeHasNone) {
    EXPECT_TRUE(hasNone(81189));
    cacheEpisode(81189, 1, 1);
    // Season 0 counts too: this series has just a special cached and still does not have "none".
    cacheEpisode(73255, 0, 3);
    EXPECT_FALSE(hasNone(81189));
    EXPECT_FALSE(hasNone(73255));
    // Other series have rows by now, so the answer must depend on the series asked about, not on
    // an empty table.
    EXPECT_TRUE(hasNone(121361));
}

}  // namespace
