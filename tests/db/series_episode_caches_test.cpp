// Series and episode caches: every column through a real file, the merging
// save, staleness, replacing the episodes of seasons, and the clean-up of
// repeated episode rows.
#include "app/db/tables/series_episode_caches.h"
#include "app/db/tables/library_episodes.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using CachesTest = LibraryFileTest;

CachedEpisode episode(qint64 series, qint64 season, qint64 number, const char* name = "") {
    CachedEpisode row;
    row.seriesTvdbId = series;
    row.season = season;
    row.episode = number;
    row.name = QString::fromLatin1(name);
    row.firstAired = QString();
    return row;
}

TEST_F(CachesTest, EveryColumnRoundTrips) {
    CachedSeriesTableData series = VLX_TEST_FILLED(CachedSeriesTableData, VLX_CACHED_SERIES_COLUMNS);
    ASSERT_TRUE(saveCachedSeries(db(), series));
    EXPECT_EQ(modelText<CachedSeriesTable>(onlyRow<CachedSeriesTable>()), modelText<CachedSeriesTable>(series));

    CachedEpisode filled = VLX_TEST_FILLED(CachedEpisode, VLX_CACHED_EPISODES_COLUMNS);
    ASSERT_TRUE(replaceCachedEpisodes(db(), filled.seriesTvdbId, {filled}));
    filled.id = onlyRow<CachedEpisodes>().id;
    EXPECT_EQ(modelText<CachedEpisodes>(onlyRow<CachedEpisodes>()), modelText<CachedEpisodes>(filled));
    // An empty air date stays a text.
    EXPECT_TRUE(replaceCachedEpisodes(db(), 7, {episode(7, 1, 1)}));
    EXPECT_EQ(count("SELECT count(*) FROM cached_episodes WHERE first_aired = ''"), 1);
}

TEST_F(CachesTest, ANewRecordOfAStoredSeriesKeepsItsIdAndTheValuesItLacks) {
    CachedSeriesTableData stored = VLX_TEST_FILLED(CachedSeriesTableData, VLX_CACHED_SERIES_COLUMNS);
    ASSERT_TRUE(saveCachedSeries(db(), stored));

    CachedSeriesTableData partial;  // what identification stores: identifier, name, image and season count
    partial.tvdbId = stored.tvdbId;
    partial.posterUrl = QStringLiteral("https://img/new.jpg");
    auto saved = saveCachedSeries(db(), partial);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Updated);
    EXPECT_EQ(partial.id, stored.id);
    EXPECT_EQ(partial.name, stored.name);
    EXPECT_EQ(partial.totalSeasons, stored.totalSeasons);
    EXPECT_EQ(partial.lastRefreshed, stored.lastRefreshed);

    CachedSeriesTableData expected = stored;
    expected.posterUrl = partial.posterUrl;
    EXPECT_EQ(modelText<CachedSeriesTable>(onlyRow<CachedSeriesTable>()), modelText<CachedSeriesTable>(expected));
}

TEST_F(CachesTest, ASeriesIsStaleWhenNeverRefreshedOrOlderThanAWeek) {
    const QDateTime now = sampleTime(24 * 30);
    const std::pair<qint64, std::optional<QDateTime>> series[] = {
        {1, std::nullopt}, {2, now.addDays(-6)}, {3, now.addDays(-8)}, {4, now.addSecs(-kCachedSeriesFreshSeconds)}};
    for (const auto& [tvdbId, refreshed] : series) {
        CachedSeriesTableData row;
        row.tvdbId = tvdbId;
        row.name = QStringLiteral("Series %1").arg(tvdbId);
        row.lastRefreshed = refreshed;
        ASSERT_TRUE(saveCachedSeries(db(), row));
    }
    auto stale = staleCachedSeries(db(), now);
    ASSERT_TRUE(stale.has_value());
    std::vector<qint64> ids;
    for (const CachedSeriesTableData& row : *stale) ids.push_back(row.tvdbId);
    EXPECT_EQ(ids, (std::vector<qint64>{1, 3}));
}

TEST_F(CachesTest, ASeriesRowGoesOnlyWhenNoLibraryEpisodeRefersToIt) {
    for (qint64 tvdbId : {10, 11}) {
        CachedSeriesTableData row;
        row.tvdbId = tvdbId;
        row.name = QStringLiteral("Series");
        ASSERT_TRUE(saveCachedSeries(db(), row));
    }
    LibraryEpisode episodeRow;
    episodeRow.filePath = QStringLiteral("/tv/a.mkv");
    episodeRow.seriesTvdbId = 10;
    ASSERT_TRUE(saveLibraryEpisode(db(), episodeRow));
    EXPECT_EQ(deleteCachedSeriesIfUnreferenced(db(), 10).value_or(true), false);
    EXPECT_EQ(deleteCachedSeriesIfUnreferenced(db(), 11).value_or(false), true);
    EXPECT_EQ(onlyRow<CachedSeriesTable>().tvdbId, 10);
}

TEST_F(CachesTest, WritingSeasonsReplacesOnlyThoseSeasonsOfThatSeries) {
    ASSERT_TRUE(
        replaceCachedEpisodes(db(), 5, {episode(5, 1, 1, "old"), episode(5, 2, 1, "old"), episode(5, 3, 1, "kept")}));
    ASSERT_TRUE(replaceCachedEpisodes(db(), 6, {episode(6, 1, 1, "other series")}));
    ASSERT_TRUE(
        replaceCachedEpisodes(db(), 5, {episode(5, 1, 1, "new"), episode(5, 1, 2, "new"), episode(5, 2, 1, "new")}));
    ASSERT_TRUE(replaceCachedEpisodes(db(), 5, {}));

    auto stored = cachedEpisodesOfSeries(db(), 5);
    ASSERT_TRUE(stored.has_value());
    std::vector<QString> names;
    for (const CachedEpisode& row : *stored) names.push_back(row.name.value_or(QString()));
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("new"), QStringLiteral("new"), QStringLiteral("new"),
                                           QStringLiteral("kept")}));
    EXPECT_EQ(count("SELECT count(*) FROM cached_episodes WHERE series_tvdb_id = 6"), 1);
}

TEST_F(CachesTest, TheCleanUpKeepsTheLastWrittenRowOfEachEpisode) {
    ASSERT_TRUE(replaceCachedEpisodes(db(), 5, {episode(5, 1, 1, "first")}));
    ASSERT_TRUE(replaceCachedEpisodes(db(), 5, {episode(5, 2, 1, "only")}));
    // Repeated rows, as older versions wrote them.
    ASSERT_TRUE(saveRowsBatch(db(), CachedEpisodes::definition(),
                              {CachedEpisodes::cells(CachedEpisodes::asCompanion(episode(5, 1, 1, "second"))),
                               CachedEpisodes::cells(CachedEpisodes::asCompanion(episode(5, 1, 1, "third")))},
                              InsertMode::Plain));
    auto deleted = deleteDuplicateCachedEpisodes(db());
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(*deleted, 2);
    const auto kept = rows<CachedEpisodes>("season = 1");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, QStringLiteral("third"));
    EXPECT_EQ(count("SELECT count(*) FROM cached_episodes"), 2);
}

}  // namespace
