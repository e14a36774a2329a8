/*
 * Drives the proxy's season look-ups against a fake metadata service and checks the episodes
 * returned, the rows left in the season store and the requests the service counted. A look-up is
 * answered from a fresh stored row if there is one and otherwise asks the service; what may be
 * stored, and for how long, depends on the answer. Each MetadataStack has its own service, store
 * and clock, and expiry is tested by advancing that clock instead of waiting. The last tests turn
 * to the in-memory RecordTtlCache and to MetadataLookupService, which works on top of the proxy
 * and can take episodes from a series record.
 */
#include "app/identify/metadata/metadata_lookup_service.h"
#include "app/identify/metadata/record_ttl_cache.h"
#include "tests/identify/metadata_fixture.h"

#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;
using Json = vlx::Json;

TEST(VlxProxySeasons, NormalizesEpisodesAndKeepsThemSixHours) {
    MetadataStack stack;
    const auto episodes = stack.proxy->seasonEpisodes(81189, 1);
    ASSERT_TRUE(episodes.has_value());
    ASSERT_EQ(episodes->size(), 3u);
    const EpisodeRecord& keeper = (*episodes)[0].fields;
    EXPECT_EQ(keeper.seasonNumber, 1);
    EXPECT_EQ(keeper.episodeNumber, 1);
    EXPECT_EQ(keeper.name, QStringLiteral("The Keeper"));
    EXPECT_EQ(keeper.airDate, QStringLiteral("2004-09-12"));
    EXPECT_EQ(keeper.runtime, 48);
    // byKind is the strict reading, which refuses digits inside a text. It holds a number here
    // because the proxy normalises the episodes before they are read.
    EXPECT_EQ((*episodes)[1].byKind.episodeNumber, 2);  // sent as text
    EXPECT_EQ((*episodes)[1].byKind.runtime, 45);       // sent as text
    EXPECT_EQ((*episodes)[2].fields.name, QStringLiteral("Episode 3"));
    EXPECT_EQ((*episodes)[2].fields.airDate, QStringLiteral("2004-09-26"));
    EXPECT_FALSE((*episodes)[2].fields.runtime.has_value());

    // The store answers on two levels: the outer value says that the read succeeded, the inner one
    // whether there is a row. Both have to be tested before the row is used.
    const auto row = stack.seasonStore.readSeasonCache(81189, 1, QStringLiteral("eng"));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->expiresAt, stack.clock.now().addSecs(6 * 3600));
    const std::vector<Json> stored = parseCachedEpisodes((*row)->dataJson);
    ASSERT_EQ(stored.size(), 3u);
    // Compared as text, so the order of the keys counts as well as the values.
    EXPECT_EQ(
        stored[0].dump(),
        R"({"season_number":1,"episode_number":1,"name":"The Keeper","air_date":"2004-09-12","tvdbEpisodeId":9001,"runtime":48})");
    // Reading the stored row again gives the same records as the first answer, so callers see no
    // difference between a fetched and a cached season.
    EXPECT_EQ(seasonEpisodeRecordsOf(stored), *episodes);

    // The end of the six hours is inclusive: at exactly that moment the row still serves, and one
    // second later the season is requested again.
    stack.clock.advance(6h);
    ASSERT_TRUE(stack.proxy->seasonEpisodes(81189, 1));
    EXPECT_EQ(stack.service.requestCount("get_season"), 1u);
    stack.clock.advance(1s);
    ASSERT_TRUE(stack.proxy->seasonEpisodes(81189, 1));
    EXPECT_EQ(stack.service.requestCount("get_season"), 2u);
}

TEST(VlxProxySeasons, RemembersAnUnknownSeasonForAnHour) {
    MetadataStack stack;
    // A season the service does not know is an empty list, not an error. It is stored as "[]",
    // which spares the service repeated questions but lasts one hour instead of six, so a season
    // added later is noticed sooner.
    const auto missing = stack.proxy->seasonEpisodes(81189, 9);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->empty());
    const auto row = stack.seasonStore.readSeasonCache(81189, 9, QStringLiteral("eng"));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->dataJson, QStringLiteral("[]"));
    EXPECT_EQ((*row)->expiresAt, stack.clock.now().addSecs(3600));

    ASSERT_TRUE(stack.proxy->seasonEpisodes(81189, 9));
    EXPECT_EQ(stack.service.requestCount("get_season"), 1u);
    stack.clock.advance(1h + 1s);
    ASSERT_TRUE(stack.proxy->seasonEpisodes(81189, 9));
    EXPECT_EQ(stack.service.requestCount("get_season"), 2u);
}

TEST(VlxProxySeasons, DoesNotCacheOtherServiceErrors) {
    MetadataStack stack;
    stack.service.queueServiceError(429, "rate_limited", "Slow down.", "get_season");
    // The caller sees the same empty list as for an unknown season. The difference lies in the
    // store: no row may be written, or the refusal would hide the season until the row expired.
    // The retry therefore reaches the service and gets two episodes.
    const auto refused = stack.proxy->seasonEpisodes(81189, 2);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->empty());
    const auto row = stack.seasonStore.readSeasonCache(81189, 2, QStringLiteral("eng"));
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->has_value());
    const auto retried = stack.proxy->seasonEpisodes(81189, 2);
    ASSERT_TRUE(retried.has_value());
    EXPECT_EQ(retried->size(), 2u);
}

TEST(VlxProxySeasons, SharesOneRequestBetweenSimultaneousLookUps) {
    MetadataStack stack;
    // The delay keeps the first request open while the second thread starts. Without it the second
    // look-up might simply find the stored row, and sharing would not be exercised.
    stack.service.setLatency(300ms);
    // Each variable is written by one thread and read only after both joins, so no lock is needed.
    Lookup<std::vector<SeasonEpisodeRecord>> first = std::vector<SeasonEpisodeRecord>();
    Lookup<std::vector<SeasonEpisodeRecord>> second = std::vector<SeasonEpisodeRecord>();
    std::thread a([&] { first = stack.proxy->seasonEpisodes(81190, 1); });
    std::thread b([&] { second = stack.proxy->seasonEpisodes(81190, 1); });
    a.join();
    b.join();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->size(), 2u);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(stack.service.requestCount("get_season"), 1u);
}

TEST(VlxProxySeasons, UsesTheSeriesOriginalLanguageWhenTitlesAreShownInIt) {
    MetadataStack stack;
    stack.proxy->setTitleOriginalLanguage(true);
    // With original titles switched on, the proxy must learn the series' language before it can
    // ask for the season. That explains the two requests below, get_series first and then the
    // season in "jpn".
    const auto episodes = stack.proxy->seasonEpisodes(90210, 1);
    ASSERT_TRUE(episodes.has_value());
    ASSERT_EQ(episodes->size(), 1u);
    EXPECT_EQ((*episodes)[0].fields.name, QStringLiteral("港の朝"));
    const auto requests = stack.service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, "get_series");
    EXPECT_EQ(requests[1].params, (Json{{"tvdb_id", 90210}, {"season", 1}, {"language", "jpn"}}));
    // Rows are kept per language, so this one is found under "jpn".
    const auto row = stack.seasonStore.readSeasonCache(90210, 1, QStringLiteral("jpn"));
    ASSERT_TRUE(row && *row);
}

TEST(VlxProxySeasons, FindsAnEpisodeByNumber) {
    MetadataStack stack;
    const auto found = stack.proxy->seasonEpisodeByNumber(81189, 2, 2);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->fields.name, QStringLiteral("Salt & Stone"));
    // An episode number that the season lacks is a successful look-up holding nothing, not a
    // failure.
    const auto absent = stack.proxy->seasonEpisodeByNumber(81189, 2, 7);
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(absent->has_value());
}

TEST(VlxProxySeasons, BatchesInTwentiesAndSkipsFreshSeasons) {
    MetadataStack stack;
    std::vector<std::pair<qint64, int>> pairs;
    // The 46 pairs name 45 different seasons. Five of them get fresh rows below, which leaves 40
    // to request, or two chunks of 20.
    for (int season = 1; season <= 44; ++season) pairs.emplace_back(70000, season);
    pairs.emplace_back(81189, 1);
    pairs.emplace_back(81189, 1);  // a repeat is asked once
    for (int season = 40; season <= 44; ++season) {
        ProxySeasonCache row;
        row.tvdbId = 70000;
        row.season = season;
        row.dataJson = QStringLiteral(R"([{"episode_number":1}])");
        row.cachedAt = stack.clock.now();
        row.expiresAt = stack.clock.now().addSecs(60);
        ASSERT_TRUE(stack.seasonStore.saveSeasonCache(row));
    }
    // Has to exist before the look-up, since it is what catches the message checked afterwards.
    LogCapture log;

    const auto result = stack.proxy->seasonEpisodeLists(pairs);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), 45u);
    const auto requests = stack.service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].params["requests"].size(), 20u);
    EXPECT_EQ(requests[1].params["requests"].size(), 20u);
    EXPECT_FALSE(requests[0].params.contains("language"));
    EXPECT_EQ(result->at({81189, 1}).size(), 3u);
    EXPECT_EQ(result->at({70000, 42}).size(), 1u);  // from the fresh row
    // A season missing from the batch reply still gets an entry with an empty list. Of the 40
    // requested seasons only 81189/1 is found, hence the 39 in the message.
    EXPECT_TRUE(result->at({70000, 1}).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[VlxProxy] get_seasons_batch: 39 season(s) not found (skipped)")));
    const auto saved = stack.seasonStore.readSeasonCache(81189, 1, QStringLiteral("eng"));
    ASSERT_TRUE(saved && *saved);
    // Unlike the look-up of a single season, the batch stores nothing for a season that was not
    // found.
    const auto notFoundRow = stack.seasonStore.readSeasonCache(70000, 1, QStringLiteral("eng"));
    ASSERT_TRUE(notFoundRow.has_value());
    EXPECT_FALSE(notFoundRow->has_value());
}

TEST(VlxProxySeasons, LeavesOutTheSeasonsOfAFailedChunk) {
    MetadataStack stack;
    std::vector<std::pair<qint64, int>> pairs;
    for (int season = 1; season <= 21; ++season) pairs.emplace_back(81189, season);
    // The 21 seasons make a chunk of 20 and a chunk of one, and the queued error meets the first.
    stack.service.queueServiceError(400, "missing_fields", "Bad request.", "get_seasons_batch");

    const auto result = stack.proxy->seasonEpisodeLists(pairs);

    ASSERT_TRUE(result.has_value());
    // The seasons of the failed chunk have no entry at all, which lets a caller tell them from
    // unknown seasons with their empty lists. The second chunk is still carried out.
    EXPECT_EQ(result->size(), 1u);
    EXPECT_TRUE(result->count({81189, 21}));
}

TEST(VlxProxySeasons, TypedLookUpsReadEachEpisodeOnceInBothReadings) {
    MetadataStack stack;
    // A stored list written by an older build: numbers as text, the name under its other key.
    ProxySeasonCache row;
    row.tvdbId = 70000;
    row.season = 1;
    row.language = QStringLiteral("eng");
    row.dataJson = QStringLiteral(R"([{"episode_number":"4","episodeName":"Low Water","runtime":"30"}])");
    row.cachedAt = stack.clock.now();
    row.expiresAt = stack.clock.now().addSecs(60);
    ASSERT_TRUE(stack.seasonStore.saveSeasonCache(row));

    const auto season = stack.proxy->seasonEpisodes(81189, 1);
    ASSERT_TRUE(season.has_value());
    ASSERT_EQ(season->size(), 3u);
    EXPECT_EQ((*season)[0].fields.episodeNumber, 1);
    EXPECT_EQ((*season)[0].byKind.episodeNumber, 1);
    EXPECT_EQ((*season)[0].writtenName, QStringLiteral("The Keeper"));
    EXPECT_EQ((*season)[0].fields.runtime, 48);
    EXPECT_FALSE((*season)[0].byKind.refusal.has_value());
    EXPECT_EQ((*season)[2].writtenName, QStringLiteral("Episode 3"));
    EXPECT_FALSE((*season)[2].fields.runtime.has_value());

    // The repeated pair gives no second list. The first season comes from the stored row, the
    // other from the service or from the row the previous look-up left.
    const auto lists = stack.proxy->seasonEpisodeLists({{70000, 1}, {81189, 1}, {70000, 1}});
    ASSERT_TRUE(lists.has_value());
    ASSERT_EQ(lists->size(), 2u);
    EXPECT_EQ(lists->at({81189, 1}).size(), 3u);
    // Stored text is not normalised again, so the two readings part here: the tolerant one turns
    // "4" into 4, the strict one refuses it and says why. fields.name knows only the key "name"
    // and stays missing, while writtenName also accepts "episodeName".
    const SeasonEpisodeRecord& stored = lists->at({70000, 1}).at(0);
    EXPECT_EQ(stored.fields.episodeNumber, 4);
    EXPECT_FALSE(stored.byKind.episodeNumber.has_value());
    EXPECT_EQ(stored.byKind.refusal, QStringLiteral("\"episode_number\" is not a whole number"));
    EXPECT_FALSE(stored.fields.name.has_value());
    EXPECT_EQ(stored.writtenName, QStringLiteral("Low Water"));
    EXPECT_EQ(stored.fields.runtime, 30);

    const auto found = stack.proxy->seasonEpisodeByNumber(81189, 2, 2);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->writtenName, QStringLiteral("Salt & Stone"));
    const auto absent = stack.proxy->seasonEpisodeByNumber(81189, 2, 7);
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(absent->has_value());

    // The lookup service is expected to hand on the same kind of records as the proxy underneath
    // it.
    RecordTtlCache cache(stack.clock);
    SeriesTtlCache seriesCache(stack.clock);
    MetadataLookupService lookups(*stack.proxy, cache, seriesCache);
    const auto cached = lookups.cachedSeasonEpisodes(81189, 2);
    ASSERT_TRUE(cached.has_value());
    ASSERT_EQ(cached->size(), 2u);
    EXPECT_EQ(cached->at(1).fields.episodeNumber, 2);
    EXPECT_EQ(cached->at(1).writtenName, QStringLiteral("Salt & Stone"));
}

TEST(VlxProxySeasons, ReadsUnreadableCachedTextAsAnEmptySeason) {
    LogCapture log;
    // Text that cannot be parsed reads as an empty season, so a damaged row does not fail the
    // look-up. Entries that are not objects are dropped from a list that parses.
    EXPECT_TRUE(parseCachedEpisodes(QStringLiteral("{not json")).empty());
    EXPECT_TRUE(parseCachedEpisodes(QStringLiteral("[1, 2]")).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[VlxProxy] Failed to parse cached episodes")));
    EXPECT_EQ(parseCachedEpisodes(QStringLiteral(R"([{"name":"A"}])")).size(), 1u);
}

TEST(RecordTtlCache, EvictsTheLeastRecentlyUsedAndHidesEmptyValues) {
    ManualClock clock;
    RecordTtlCache cache(clock);
    // The cache holds 512 entries, so the 513th put pushes out k0, the oldest.
    for (int i = 0; i < 513; ++i) cache.put(QStringLiteral("k%1").arg(i), Json{{"i", i}});
    EXPECT_FALSE(cache.get(QStringLiteral("k0")).has_value());
    EXPECT_EQ(cache.evictions(), 1);
    // This read also marks k1 as recently used, which leaves k2 as the next to go.
    EXPECT_EQ(cache.get(QStringLiteral("k1")), (Json{{"i", 1}}));

    cache.put(QStringLiteral("k513"), Json::object());  // pushes out k2, not the recently read k1
    EXPECT_TRUE(cache.get(QStringLiteral("k1")).has_value());
    EXPECT_FALSE(cache.get(QStringLiteral("k2")).has_value());
    // An empty object is stored but reported by get as if it were missing; keys() still lists it.
    EXPECT_FALSE(cache.get(QStringLiteral("k513")).has_value());
    EXPECT_TRUE(cache.keys().contains(QStringLiteral("k513")));

    // Empty values live for five minutes and others for an hour. Here the limit is exclusive: at
    // exactly five minutes k513 is gone, and after another 55 so is k1.
    clock.advance(5min);
    EXPECT_FALSE(cache.keys().contains(QStringLiteral("k513")));
    EXPECT_TRUE(cache.keys().contains(QStringLiteral("k1")));
    clock.advance(55min);
    EXPECT_TRUE(cache.keys().isEmpty());
    EXPECT_FALSE(cache.remove(QStringLiteral("k1")).has_value());

    // Clearing also resets the counters, not just the entries.
    cache.clear();
    EXPECT_EQ(cache.hits() + cache.misses() + cache.evictions(), 0);
}

TEST(MetadataLookupService, FallsBackToTheSeasonsInsideTheSeriesRecord) {
    MetadataStack stack;
    RecordTtlCache cache(stack.clock);
    SeriesTtlCache seriesCache(stack.clock);
    // The service works on the caches handed in, not on copies, as the check of cache.keys() at
    // the end shows. They are declared first and so outlive it.
    MetadataLookupService lookups(*stack.proxy, cache, seriesCache);
    stack.service.queueReply(
        FakeMetadataService::Reply{
            200, R"({"ok":true,"series":{"id":555,"name":"Quiet Bay","seasons":[{"seasonNumber":"3","episodes":[
                {"episodeNumber":"4","episodeName":"Low Water","air_date":"2020-01-01"},{"episode":5}]}]}})"},
        "get_series");

    // The season request brings no episodes for this series, so the service turns to the series
    // record, whose queued reply lists season 3.
    const auto episodes = lookups.cachedSeasonEpisodes(555, 3);

    ASSERT_TRUE(episodes.has_value());
    ASSERT_EQ(episodes->size(), 2u);
    const SeasonEpisodeRecord& lowWater = (*episodes)[0];
    // The keys and types of the series record differ from those of a season reply:
    // "seasonNumber":"3" and "episodeNumber":"4" are texts. They are normalised first, which is
    // why the strict reading has a number too.
    EXPECT_EQ(lowWater.fields.seasonNumber, 3);
    EXPECT_EQ(lowWater.fields.episodeNumber, 4);
    EXPECT_EQ(lowWater.fields.name, QStringLiteral("Low Water"));
    EXPECT_EQ(lowWater.fields.airDate, QStringLiteral("2020-01-01"));
    EXPECT_FALSE(lowWater.fields.runtime.has_value());
    EXPECT_FALSE(lowWater.fields.overview.has_value());
    EXPECT_EQ(lowWater.byKind.episodeNumber, 4);  // sent as text
    // The second episode states only its number, under "episode", and its name is made from it.
    EXPECT_EQ((*episodes)[1].fields.name, QStringLiteral("Episode 5"));
    // The repeated season and the series itself are now served from memory, so both request counts
    // stay at one.
    ASSERT_TRUE(lookups.cachedSeasonEpisodes(555, 3));
    ASSERT_TRUE(lookups.seriesExtendedCached(555));
    EXPECT_EQ(stack.service.requestCount("get_series"), 1u);
    EXPECT_EQ(stack.service.requestCount("get_season"), 1u);

    // A season the service does know is returned directly and kept in the cache under a key made
    // of the series id and the season number.
    const auto fromService = lookups.cachedSeasonEpisodes(81189, 2);
    ASSERT_TRUE(fromService.has_value());
    EXPECT_EQ(fromService->size(), 2u);
    EXPECT_TRUE(cache.keys().contains(QStringLiteral("tvdb:81189:s2")));
}

}  // namespace
}  // namespace vlx::test
