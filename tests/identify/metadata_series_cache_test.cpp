// The series metadata cache: refreshing one series into `cached_series` and
// `cached_episodes` from the fake service, merging into stored rows, the
// one-time clean-up of repeated episodes and the weekly refresh of stale series.
#include "app/identify/metadata/series_metadata_cache.h"
#include "tests/identify/metadata_cache_fixture.h"

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

class SeriesCacheTest : public MetadataCacheTest {
protected:
    // Builds a new cache on each call, so what one call leaves for the next in these tests lies in
    // the shared database, settings and fake service, not in the cache object.
    SeriesMetadataCache cache() { return SeriesMetadataCache(*database, *stack.proxy, stack.clock); }
};

TEST_F(SeriesCacheTest, SeedingStoresTheSeriesAndTheEpisodesOfItsAiredSeasons) {
    // Read before the seed because both time stamps below must equal it exactly. This relies on
    // the clock standing still while one series is seeded.
    const QDateTime start = stack.clock.now();
    ASSERT_TRUE(cache().seedSeries(81189));

    const auto row = series(81189);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(row->slug, QStringLiteral("harbour-lights"));
    EXPECT_EQ(row->overview, QStringLiteral("A lighthouse keeper's family guards the harbour and its secrets."));
    EXPECT_EQ(row->network, QStringLiteral("Coastline One"));
    EXPECT_EQ(row->status, QStringLiteral("Ended"));
    EXPECT_EQ(row->firstAired, QStringLiteral("2004-09-12"));
    EXPECT_EQ(row->posterUrl, QStringLiteral("https://artworks.example/harbour-lights-2004.jpg"));
    EXPECT_EQ(row->totalSeasons, 2);
    EXPECT_EQ(row->genresJson, QStringLiteral(R"(["Drama","Mystery"])"));
    EXPECT_EQ(row->tmdbId, 1411);
    EXPECT_EQ(row->imdbId, QStringLiteral("tt0412345"));
    EXPECT_EQ(row->lastRefreshed, start);
    // The database starts without this series, so the ids came with the record, and the time of
    // checking them is stamped too. The merge test below shows a record without ids leaving an
    // older stamp alone.
    EXPECT_EQ(row->remoteIdsCheckedAt, start);

    // Specials (season 0) and seasons of other orderings are not aired seasons.
    EXPECT_EQ(episodeNames(81189), (QStringList{QStringLiteral("1x1 The Keeper"), QStringLiteral("1x2 Fog Bell"),
                                                QStringLiteral("1x3 Episode 3"), QStringLiteral("2x1 Return Tide"),
                                                QStringLiteral("2x2 Salt & Stone")}));
    // The indexes follow the order of the names above: 0 is 1x1, 1 is 1x2 and 2 is 1x3. A runtime
    // or overview that is not known stays empty and does not become 0 or a made-up text.
    const auto stored = episodes(81189);
    EXPECT_EQ(stored[0].firstAired, QStringLiteral("2004-09-12"));
    EXPECT_EQ(stored[0].runtime, 48);
    EXPECT_EQ(stored[1].runtime, 45);
    EXPECT_FALSE(stored[2].runtime.has_value());
    EXPECT_FALSE(stored[0].overview.has_value());
    // Episodes of both seasons, 1 and 2, came from a single request.
    EXPECT_EQ(stack.service.requestCount("get_seasons_batch"), 1u);
}

// A refresh keeps the stored row's identity and what the service no longer
// sends: identifiers and the season count; texts it stops sending become empty.
TEST_F(SeriesCacheTest, ARefreshMergesIntoTheStoredRow) {
    // Each stored value differs from what the queued record would give, so the checks below can
    // tell a kept value from a replaced one. The stamp 40 days back serves the same end: had the
    // refresh touched it, it would equal the current time.
    CachedSeriesTableData known;
    known.tvdbId = 81190;
    known.name = QStringLiteral("Harbour Lights (2019)");
    known.tmdbId = 77;
    known.imdbId = QStringLiteral("tt7700000");
    known.remoteIdsCheckedAt = stack.clock.now().addDays(-40);
    known.overview = QStringLiteral("Old overview.");
    known.totalSeasons = 4;
    // The row is taken back from the store because its database id is needed to prove that the
    // refresh updates this row.
    known = storeSeries(known);

    const QDateTime refreshed = stack.clock.now();
    // The record carries no remote ids, seasons, overview or poster. Each of these gaps is checked
    // below: the ids, their stamp and the season count of 4 survive, the two texts are emptied.
    queueSeries(Json{{"id", 81190}, {"name", "Harbour Lights"}, {"firstAired", "2019-03-03"}});
    ASSERT_TRUE(cache().seedSeries(81190));
    // The counterpart without a stored row: with no earlier season count to keep, 5555 ends with 0
    // where 81190 keeps 4.
    queueSeries(Json{{"id", 5555}, {"name", "Brand New"}});
    ASSERT_TRUE(cache().seedSeries(5555));

    const auto row = series(81190);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, known.id);
    EXPECT_EQ(row->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(row->tmdbId, 77);
    EXPECT_EQ(row->imdbId, QStringLiteral("tt7700000"));
    EXPECT_EQ(row->remoteIdsCheckedAt, known.remoteIdsCheckedAt);
    EXPECT_EQ(row->totalSeasons, 4);
    // QString compares null and empty as equal, so this does not tell which of the two is stored.
    EXPECT_EQ(row->overview, QString());
    EXPECT_EQ(row->posterUrl, QString());
    EXPECT_EQ(row->lastRefreshed, refreshed);
    EXPECT_EQ(series(5555)->totalSeasons, 0);
    // Neither record lists a season, so neither seed has episodes to ask for and the batch request
    // is left out entirely.
    EXPECT_EQ(stack.service.requestCount("get_seasons_batch"), 0u);
    // Counted in the table itself, since a second row for the same tvdb_id could stay hidden
    // behind a lookup that returns one row.
    const auto count = database->run([](DbSession& session) {
        return session.queryValue("SELECT count(*) FROM cached_series WHERE tvdb_id = 81190");
    });
    // Two levels: the outer value says that the query ran, the inner one that it gave a value.
    // Both must hold before the double dereference below.
    ASSERT_TRUE(count && *count);
    EXPECT_EQ(std::get<qint64>(**count), 1);
}

TEST_F(SeriesCacheTest, ASeasonTheServiceCouldNotServeKeepsItsEpisodes) {
    // One stored row for each outcome: season 1 gets an error in the batch, season 2 gets a new
    // list, and season 3 is not mentioned in the answer. Only 2x1 may change, from Old Return to
    // New.
    storeEpisodes(81189, {{1, 1, "Old One"}, {1, 2, "Old Two"}, {2, 1, "Old Return"}, {3, 1, "Old Third"}});
    const Json batch{
        {"ok", true},
        {"results", Json::array({Json{{"tvdb_id", 81189}, {"season", 1}, {"error", "not_found"}},
                                 Json{{"tvdb_id", 81189},
                                      {"season", 2},
                                      {"episodes", Json::array({Json{{"number", 1}, {"name", "New"}}})}}})}};
    // The reply is tied to the batch action, so the series record asked for first still comes from
    // the fake service's own data.
    stack.service.queueReply({200, batch.dump()}, "get_seasons_batch");
    // An error for one season inside an otherwise good answer does not fail the seed.
    ASSERT_TRUE(cache().seedSeries(81189));
    EXPECT_EQ(episodeNames(81189), (QStringList{QStringLiteral("1x1 Old One"), QStringLiteral("1x2 Old Two"),
                                                QStringLiteral("2x1 New"), QStringLiteral("3x1 Old Third")}));
}

// A series named in no language the user reads keeps the name it was stored
// with; one stored for the first time gets the service's title.
TEST_F(SeriesCacheTest, KeepsTheStoredNameWhenTheServiceHasNoneTheUserReads) {
    // Title, translation and alias are Japanese, French and German, so no source of a name is in a
    // language the user reads.
    const Json unreadable{{"name", "Kaze no Uta"},
                          {"originalLanguage", "jpn"},
                          {"nameTranslations", Json::array({"fra"})},
                          {"aliases", Json::array({Json{{"language", "deu"}, {"name", "Windlied"}}})}};
    CachedSeriesTableData stored;
    stored.tvdbId = 4001;
    stored.name = QStringLiteral("Song of the Wind");
    storeSeries(stored);

    // The same record is seeded under two ids, and only 4001 has a stored row. The different names
    // at the end therefore come from that row alone.
    for (const qint64 id : {4001, 4002}) {
        Json record = unreadable;
        record["id"] = id;
        queueSeries(record);
        ASSERT_TRUE(cache().seedSeries(id));
    }
    EXPECT_EQ(series(4001)->name, QStringLiteral("Song of the Wind"));
    EXPECT_EQ(series(4002)->name, QStringLiteral("Kaze no Uta"));
}

// A seed is not all or nothing. The series row is saved before the episodes are requested, so a
// failing batch leaves the new series beside the old episodes, while the caller still gets false.
TEST_F(SeriesCacheTest, AFailedSeedLogsAndKeepsWhatWasAlreadySaved) {
    // Only episodes are stored, no series row, so the name found after the failure can only have
    // been written by this seed.
    storeEpisodes(81189, {{1, 1, "Old One"}});
    stack.service.queueServiceError(503, "unavailable", "down", "get_seasons_batch");
    {
        LogCapture log;
        EXPECT_FALSE(cache().seedSeries(81189));
        EXPECT_TRUE(log.contains(QStringLiteral("SeriesMetadataCache: seedSeries(81189) failed: ")));
    }
    EXPECT_EQ(series(81189)->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(episodeNames(81189), QStringList{QStringLiteral("1x1 Old One")});

    // A record of an unexpected shape fails before anything is saved.
    queueSeries(Json{{"id", 4100}, {"name", "Odd"}, {"status", Json{{"name", 5}}}});
    // The status name is a number where text is expected. The missing row afterwards shows that
    // the record is read in full before the first write.
    EXPECT_FALSE(cache().seedSeries(4100));
    EXPECT_FALSE(series(4100).has_value());

    // No record at all is no refresh, and no failure.
    LogCapture quiet;
    // False alone does not tell a failure from a missing record; the log does. The capture starts
    // after the seed of 4100, so it holds lines of this call only.
    EXPECT_FALSE(cache().seedSeries(4200));
    EXPECT_FALSE(quiet.contains(QStringLiteral("SeriesMetadataCache:")));
}

TEST_F(SeriesCacheTest, RepeatedEpisodeRowsAreReducedToTheNewestOnlyOnce) {
    // The table accepts several rows for the same series, season and episode, so repeats can be
    // inserted directly. The row named second goes in last and is the newest, the one to survive.
    const auto addRepeats = [&] {
        for (const char* name : {"first", "second"})
            exec("INSERT INTO cached_episodes (series_tvdb_id, season, episode, name) VALUES (7, 1, 1, ?)",
                 {QString::fromLatin1(name)});
    };
    addRepeats();
    exec("INSERT INTO cached_episodes (series_tvdb_id, season, episode, name) VALUES (7, 1, 2, 'single')");
    {
        LogCapture log;
        // The result has two levels: the outer one is empty when the clean-up failed, the inner
        // one when it was skipped because it had run before. A count, here 1 of the two 1x1 rows,
        // means that it did run.
        const auto removed = cache().removeDuplicateCachedEpisodes(stack.settings);
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(*removed, 1);
        EXPECT_TRUE(log.contains(QStringLiteral("SeriesMetadataCache: removed 1 duplicate cached episode row(s)")));
    }
    EXPECT_EQ(episodeNames(7), (QStringList{QStringLiteral("1x1 second"), QStringLiteral("1x2 single")}));
    // The setting stored under this key is what makes the clean-up a one-time step; it outlives
    // the cache object, which is new for the second call.
    EXPECT_EQ(stack.settings.getBool(QString::fromLatin1(kCachedEpisodeDedupeKey)), true);

    addRepeats();
    const auto again = cache().removeDuplicateCachedEpisodes(stack.settings);
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->has_value());
    // Two rows were left by the first run and two were added since. All 4 remain, so the second
    // call removed nothing.
    EXPECT_EQ(episodes(7).size(), 4u);
}

TEST_F(SeriesCacheTest, TheWeeklyRefreshAsksOnlyForStaleSeriesAndStampsThoseItCannotServe) {
    const QDateTime now = stack.clock.now();
    // One series never refreshed, one refreshed 6 days ago and one 8 days ago. The limit of a week
    // falls between the last two, so 81189 and 4300 are stale and 81190 is not.
    for (const auto& [id, refreshed] : std::vector<std::pair<qint64, std::optional<QDateTime>>>{
             {81189, std::nullopt}, {81190, now.addDays(-6)}, {4300, now.addDays(-8)}}) {
        CachedSeriesTableData row;
        row.tvdbId = id;
        row.name = QStringLiteral("Stored %1").arg(id);
        row.lastRefreshed = refreshed;
        storeSeries(row);
    }
    // The count covers series really refreshed. The service has no record for 4300, which is
    // stamped below but not counted.
    EXPECT_EQ(cache().refreshStaleSeries(stack.settings), 1);
    const auto asked = stack.service.requests();
    QStringList seriesAsked;
    for (const auto& request : asked) {
        if (request.action == "get_series") seriesAsked << QString::number(request.params["tvdb_id"].get<qint64>());
    }
    EXPECT_EQ(seriesAsked, (QStringList{QStringLiteral("81189"), QStringLiteral("4300")}));
    EXPECT_EQ(series(81189)->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(series(81190)->lastRefreshed, now.addDays(-6));
    EXPECT_EQ(series(4300)->name, QStringLiteral("Stored 4300"));
    ASSERT_TRUE(series(4300)->lastRefreshed.has_value());
    // A lower bound and not equality, since the stamp may be taken later in the run than now was
    // read.
    EXPECT_GE(*series(4300)->lastRefreshed, now);

    // The stamp on 4300 is what ends the asking: without it the series would still be stale and be
    // requested again on every run. The total stays at the 2 requests of the first run.
    EXPECT_EQ(cache().refreshStaleSeries(stack.settings), 0);
    EXPECT_EQ(stack.service.requestCount("get_series"), 2u);
}

// An outage is no answer about a series: what was saved before it stays, and
// the series not reached stay stale for the next run.
TEST_F(SeriesCacheTest, TheWeeklyRefreshEndsWithoutStampingWhenTheServiceCannotBeReached) {
    // Neither row has a refresh time, so both are stale and due in this run.
    for (const qint64 id : {81189, 81190}) {
        CachedSeriesTableData row;
        row.tvdbId = id;
        row.name = QStringLiteral("Stored");
        row.overview = QStringLiteral("Old overview.");
        storeSeries(row);
    }
    // The outage comes at the second request for 81189, after its record was fetched and saved.
    // That is why its name and network are new below although the run counts 0 refreshed series.
    stack.service.queueServiceError(503, "unavailable", "down", "get_seasons_batch");

    EXPECT_EQ(cache().refreshStaleSeries(stack.settings), 0);
    const auto reached = series(81189);
    EXPECT_EQ(reached->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(reached->network, QStringLiteral("Coastline One"));
    EXPECT_EQ(series(81190)->name, QStringLiteral("Stored"));
    EXPECT_FALSE(series(81190)->lastRefreshed.has_value());
    // Only 81189 was requested: the run ended at the outage and did not go on to 81190.
    EXPECT_EQ(stack.service.requestCount("get_series"), 1u);
}

TEST_F(SeriesCacheTest, NothingIsRefreshedOrStampedOffline) {
    CachedSeriesTableData row;
    row.tvdbId = 4300;
    row.name = QStringLiteral("Stored");
    // Stored without a refresh time, so the series is due and only the setting below can hold the
    // request back.
    storeSeries(row);
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    EXPECT_EQ(cache().refreshStaleSeries(stack.settings), 0);
    EXPECT_FALSE(series(4300)->lastRefreshed.has_value());
    EXPECT_TRUE(stack.service.requests().empty());
}

TEST_F(SeriesCacheTest, TheWeeklyRefreshStopsWhenAsked) {
    CachedSeriesTableData row;
    row.tvdbId = 81189;
    row.name = QStringLiteral("Stored");
    storeSeries(row);
    std::stop_source stop;
    // The stop is requested before the run begins, so it must be noticed ahead of the first series
    // and not just between two. The row is left without a stamp and is due again next time.
    stop.request_stop();
    EXPECT_EQ(cache().refreshStaleSeries(stack.settings, stop.get_token()), 0);
    EXPECT_EQ(stack.service.requestCount("get_series"), 0u);
    EXPECT_FALSE(series(81189)->lastRefreshed.has_value());
}

}  // namespace
}  // namespace vlx::test
