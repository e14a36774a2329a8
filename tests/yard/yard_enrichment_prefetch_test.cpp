#include "app/yard/enrichment/title_prefetch.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <QThreadPool>

namespace {

using vlx::MediaItem;
using vlx::test::LogCapture;

// Builds an item in memory without storing it or creating a file. The extension is the text after
// the last dot with the dot put back, so "Show.S01E01.mkv" gives ".mkv".
MediaItem pending(const QString& file) {
    MediaItem item;
    item.fileName = file;
    item.originalPath = QStringLiteral("/in/") + file;
    item.extension = QLatin1Char('.') + file.section(QLatin1Char('.'), -1);
    return item;
}

// "Show" and "show" must fall under one lower-case key. Two episodes of season 1 and one of season
// 2 give the set {1, 2}; the photo and the song add nothing.
TEST(YardEnrichmentPrefetchTest, PendingVideosAreGroupedByShowWithTheirSeasons) {
    const auto shows =
        vlx::pendingShowSeasons({pending(QStringLiteral("Show.S01E01.mkv")), pending(QStringLiteral("show.S01E02.mkv")),
                                 pending(QStringLiteral("IMG_0001.jpg")), pending(QStringLiteral("Show.S02E01.mkv")),
                                 pending(QStringLiteral("song.mp3"))});
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].key, QStringLiteral("show"));
    EXPECT_EQ(shows[0].seasons, (std::set<int>{1, 2}));
}

class YardEnrichmentPrefetchServiceTest : public vlx::test::YardEnrichmentFixture {
protected:
    vlx::test::MetadataStack metadata;
    // Declared after metadata and so destroyed before it. QThreadPool waits for its threads when
    // destroyed, so no job is left using the proxy.
    QThreadPool pool;
};

TEST_F(YardEnrichmentPrefetchServiceTest, EachShowIsSearchedOnceAndTheSeasonsOfTheShowsFoundComeInOneBatch) {
    for (const char* file : {"Harbour.Lights.S01E01.mkv", "harbour.lights.S02E03.mkv", "Harbour.Lights.S01E02.mkv",
                             "Nowhere.To.Be.Found.S01E01.mkv", "IMG_0001.jpg"}) {
        add(fileItem(QString::fromLatin1(file)));
    }
    LogCapture log;
    std::vector<std::optional<std::pair<int, int>>> published;

    vlx::batchPreFetchPending(*database, *metadata.proxy, pool,
                              [&](std::optional<std::pair<int, int>> step) { published.push_back(step); });

    QStringList searched;
    std::vector<vlx::Json> batches;
    for (const auto& request : metadata.service.requests()) {
        if (request.action == "search_series") searched << QString::fromStdString(request.params.dump());
        if (request.action == "get_seasons_batch") batches.push_back(request.params);
    }
    // Searches run on a pool may reach the service in any order; sorting makes the two positions
    // below predictable.
    searched.sort();
    ASSERT_EQ(searched.size(), 2) << searched.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(searched[0].contains(QStringLiteral("harbour lights"))) << searched[0].toStdString();
    EXPECT_TRUE(searched[1].contains(QStringLiteral("nowhere to be found"))) << searched[1].toStdString();
    ASSERT_EQ(batches.size(), 1u);
    const QString batch = QString::fromStdString(batches[0].dump());
    EXPECT_TRUE(batch.contains(QStringLiteral("81189"))) << batch.toStdString();
    // Harbour Lights has seasons 1 and 2 and the unknown show has season 1, which makes three.
    // Only the two of the show that was found can be fetched, as the next line expects.
    EXPECT_TRUE(log.contains(QStringLiteral("_batchPreFetchPending: 2 unique show(s), 3 season(s)")));
    EXPECT_TRUE(log.contains(QStringLiteral("_batchPreFetchPending: pre-fetched 2 season(s) in batch")));
    ASSERT_FALSE(published.empty());
    // Progress starts with none of the two shows done. The last step published is empty, which
    // marks the end.
    EXPECT_EQ(published.front(), std::make_pair(0, 2));
    EXPECT_FALSE(published.back().has_value());
}

TEST_F(YardEnrichmentPrefetchServiceTest, AFailedSearchIsLoggedWithItsShowAndLeavesItsSeasonsToTheItems) {
    add(fileItem(QStringLiteral("Harbour.Lights.S01E01.mkv")));
    // The error is tied to search_series. As the only show is not found, there is no id to ask
    // seasons for and no batch may be sent.
    metadata.service.queueServiceError(500, "search_failed", {}, "search_series");
    LogCapture log;

    vlx::batchPreFetchPending(*database, *metadata.proxy, pool);

    EXPECT_TRUE(log.contains(QStringLiteral("_batchPreFetchPending: search failed for \"harbour lights\"")));
    EXPECT_EQ(metadata.service.requestCount("get_seasons_batch"), 0u);
}

}  // namespace
