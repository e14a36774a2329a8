/*
 * Tests the check that compares the library's episode files with cached episode lists and reports
 * what is missing. Rows are grouped into series by id or by name, groups without an id are looked
 * up in the library, in the cache and then online, stale lists are refreshed in batches, and each
 * group ends with a summary and a status. Tests fill the database through the fixture's helpers,
 * run check() and read both the report and the rows it changed. Replies queued on the fake service
 * and a scripted seeder stand for the network.
 */
#include "app/catalog/names/multi_episode_files.h"
#include "app/core/background_work_gate.h"
#include "tests/identify/metadata_missing_fixture.h"

namespace vlx::test {
namespace {

// The pointer leads into the report, so it is valid only as long as the report lives; it is null
// when no summary has that name.
const SeriesCheckSummary* summaryNamed(const MissingEpisodeReport& report, const QString& name) {
    for (const SeriesCheckSummary& summary : report.summaries) {
        if (summary.name == name) return &summary;
    }
    return nullptr;
}

QStringList summaryNames(const MissingEpisodeReport& report) {
    QStringList names;
    for (const SeriesCheckSummary& summary : report.summaries) names << summary.name;
    return names;
}

TEST(MultiEpisodeEnd, CountsOnlyARangeThatStartsAtTheRowsEpisodeAndHoldsAtMostTen) {
    struct Case {
        const char* fileName;
        int season;
        int episode;
        std::optional<int> end;
    };
    // Ten episodes are the most a range may hold: E01-E10 ends at 10, while E01-E11 would hold
    // eleven and gives no end. The range must also begin at the row's own season and episode, so
    // E02E03 on a row for episode 1 gives none, nor does S02 on a row of season 1.
    const std::vector<Case> cases{
        {"Harbour.Lights.S01E01E02.mkv", 1, 1, 2},
        {"Harbour.Lights.S01E03-E05.mkv", 1, 3, 5},
        {"Harbour Lights 2x04-2x06.mkv", 2, 4, 6},
        {"Harbour.Lights.S01E01-E10.mkv", 1, 1, 10},
        {"Harbour.Lights.S01E01-E11.mkv", 1, 1, std::nullopt},
        {"Harbour.Lights.S01E02E03.mkv", 1, 1, std::nullopt},
        {"Harbour.Lights.S02E01E02.mkv", 1, 1, std::nullopt},
        {"Harbour.Lights.S01E01.mkv", 1, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(multiEpisodeEnd(QString::fromLatin1(c.fileName), c.season, c.episode), c.end) << c.fileName;
}

TEST(AirsAfter, ReadsDatesAsLocalMidnightAndDateTimes) {
    // A bare date means its midnight, so today's date is already past at 09:26:53, whereas a time
    // of 10:00 today is still ahead.
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 26, 53));
    EXPECT_TRUE(airsAfter(QStringLiteral("2026-03-15"), now));
    EXPECT_FALSE(airsAfter(QStringLiteral("2026-03-14"), now));
    EXPECT_TRUE(airsAfter(QStringLiteral("2026-03-14T10:00:00"), now));
    EXPECT_FALSE(airsAfter(QStringLiteral("2026-03-14T09:00:00"), now));
    // An unreadable or absent date does not count as lying in the future, so such an episode is
    // treated as aired.
    EXPECT_FALSE(airsAfter(QStringLiteral("soon"), now));
    EXPECT_FALSE(airsAfter(std::nullopt, now));
}

TEST_F(MissingEpisodesTest, ReportListsTheAiredEpisodesWithoutFilesOfEachSeries) {
    cacheSeries(81189, QStringLiteral("Harbour Lights"), now());
    // The list holds the awkward cases: a special in season 0, which is not reported although it
    // has no file, two rows for 1x3, of which the later name "Undertow" is the one reported, and a
    // 1x4 without a date.
    cacheEpisodes(81189, {{0, 1, QStringLiteral("Behind the Light"), QStringLiteral("2005-01-01")},
                          {1, 1, QStringLiteral("The Keeper"), QStringLiteral("2004-09-12")},
                          {1, 2, QStringLiteral("Fog Bell"), QStringLiteral("2004-09-19")},
                          {1, 3, QStringLiteral("Old Name"), QStringLiteral("2004-09-26")},
                          {1, 3, QStringLiteral("Undertow"), QStringLiteral("2004-09-26")},
                          {1, 4, QStringLiteral("Salt"), std::nullopt},
                          {2, 1, QStringLiteral("Return Tide"), QStringLiteral("2026-04-01")}});
    // The row names episode 1 alone; 1x2 is covered through the range in the file name, so "Fog
    // Bell" is not missing.
    addEpisode(QStringLiteral("Harbour.Lights.S01E01E02.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    addEpisode(QStringLiteral("Harbour.Lights.S01E04.mkv"), QStringLiteral("Harbour Lights"), 1, 4, 81189);
    // This row does not count as a file because of its last argument: 1x3 is still reported
    // missing and the series' file count stays at two.
    addEpisode(QStringLiteral("Harbour.Lights.S01E03.mkv"), QStringLiteral("Harbour Lights"), 1, 3, 81189,
               QStringLiteral("Unknown"), true);
    // Cached episodes without a cached series row.
    cacheEpisodes(72001, {{1, 1, QStringLiteral("Le Premier Matin"), QStringLiteral("1998-02-02")}});
    addEpisode(QStringLiteral("cafe.s01e02.mkv"), std::nullopt, 1, 2, 72001);
    // Every episode present, and one series never fetched.
    cacheSeries(81190, QStringLiteral("Harbour Lights (2019)"), now());
    cacheEpisodes(81190, {{1, 1, QStringLiteral("Pilot"), QStringLiteral("2019-03-03")}});
    addEpisode(QStringLiteral("Harbour.Lights.2019.S01E01.mkv"), QStringLiteral("harbour lights 2019"), 1, 1, 81190);
    addEpisode(QStringLiteral("Blue.Harbour.S01E01.mkv"), QStringLiteral("Blue Harbour"), 1, 1, 90210);
    // Offline, the check has to work from the cache alone; the end of the test confirms that
    // nothing was seeded or requested.
    stack.settings.setBool(QString::fromLatin1(kUseOnlineModeKey), false);

    const MissingEpisodeReport report = check();

    EXPECT_TRUE(report.offline);
    // Only series with something missing get an entry here; complete ones and those without a
    // cached list appear in the summaries alone.
    ASSERT_EQ(report.missingBySeries.size(), 2u);
    const std::vector<MissingEpisode>& harbour = report.missingBySeries.at(QStringLiteral("Harbour Lights"));
    // The plus sign marks 2x1, dated 2026-04-01, and is absent from 1x3, dated 2004.
    EXPECT_EQ(episodeKeys(harbour), QStringList({QStringLiteral("S1E3"), QStringLiteral("S2E1+")}));
    EXPECT_EQ(harbour.front(), (MissingEpisode{81189, QStringLiteral("Harbour Lights"), 1, 3,
                                               QStringLiteral("Undertow"), QStringLiteral("2004-09-26"), false}));
    // With no name in the row or the cache, the group is titled by its id, while the episode
    // itself carries "Unknown" as series name.
    const std::vector<MissingEpisode>& cafe = report.missingBySeries.at(QStringLiteral("Series 72001"));
    ASSERT_EQ(cafe.size(), 1u);
    EXPECT_EQ(cafe.front().seriesName, QStringLiteral("Unknown"));

    // The order ignores case: "harbour lights 2019" stands before "Series 72001", where a plain
    // comparison would put the lower-case name last.
    EXPECT_EQ(summaryNames(report),
              QStringList({QStringLiteral("Blue Harbour"), QStringLiteral("Harbour Lights"),
                           QStringLiteral("harbour lights 2019"), QStringLiteral("Series 72001")}));
    // Two files, the two-episode one counted once.
    EXPECT_EQ(
        *summaryNamed(report, QStringLiteral("Harbour Lights")),
        (SeriesCheckSummary{QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::hasMissing, 2, 2, {}, {}}));
    EXPECT_EQ(summaryNamed(report, QStringLiteral("harbour lights 2019"))->status, SeriesCompareStatus::allPresent);
    // A series without a cached list gets its own status and a missing count of 0, so the absence
    // of a list is not mistaken for a complete series.
    EXPECT_EQ(*summaryNamed(report, QStringLiteral("Blue Harbour")),
              (SeriesCheckSummary{
                  QStringLiteral("Blue Harbour"), 90210, SeriesCompareStatus::episodeListNotCached, 1, 0, {}, {}}));
    EXPECT_TRUE(seeder.seeded().isEmpty());
    EXPECT_TRUE(stack.service.requests().empty());
}

TEST_F(MissingEpisodesTest, NameGroupsFindTheirSeriesInTheLibraryAndTakeItIntoTheirRows) {
    // The indexed name is unlike the row's on purpose: this series can be found by its folder
    // alone, despite the different case and the trailing slash.
    indexSeries(QStringLiteral("Something Else"), QStringLiteral("/media/tv/harbour lights/"), 81189);
    indexSeries(QStringLiteral("Les Eclats du Cafe"), QString(), 72001);
    cacheSeries(90210, QStringLiteral("Blue Harbour"), now());
    cacheEpisodes(81189, {{1, 1, QStringLiteral("The Keeper"), QStringLiteral("2004-09-12")},
                          {1, 2, QStringLiteral("Fog Bell"), QStringLiteral("2004-09-19")}});
    const qint64 byFolder =
        addEpisode(QStringLiteral("e1.mkv"), QStringLiteral("Harbour Lights - E01"), 1, 1, std::nullopt,
                   QStringLiteral("Unknown"), false, QStringLiteral("/media/TV/Harbour Lights/Season 1"));
    // Joins the group of the row above although spaces, case and the "- E01" ending differ. The
    // shared summary therefore counts two files, and the id found through the folder of the first
    // row reaches this one as well.
    const qint64 sameGroup = addEpisode(QStringLiteral("e2.mkv"), QStringLiteral(" harbour lights "), 1, 2,
                                        std::nullopt, QStringLiteral("Review"));
    const qint64 byIndexedName = addEpisode(QStringLiteral("c1.mkv"), QStringLiteral("Les Eclats du Cafe"), 1, 1);
    const qint64 byCachedName = addEpisode(QStringLiteral("b1.mkv"), QStringLiteral("Blue Harbour (US)"), 1, 1);
    // A blank name forms no group, so this row appears in no summary.
    addEpisode(QStringLiteral("x.mkv"), QStringLiteral("   "), 1, 1);
    // A stored id of 0 is treated like no id: the group goes through the name lookup and ends as
    // noSeriesMatch with an empty id.
    addEpisode(QStringLiteral("y.mkv"), QStringLiteral("Nothing Like It"), 1, 1, qint64{0});
    stack.settings.setBool(QString::fromLatin1(kUseOnlineModeKey), false);

    const MissingEpisodeReport report = check();

    EXPECT_EQ(summaryNames(report),
              QStringList({QStringLiteral("Blue Harbour (US)"), QStringLiteral("Harbour Lights - E01"),
                           QStringLiteral("Les Eclats du Cafe"), QStringLiteral("Nothing Like It")}));
    EXPECT_EQ(*summaryNamed(report, QStringLiteral("Harbour Lights - E01")),
              (SeriesCheckSummary{
                  QStringLiteral("Harbour Lights - E01"), 81189, SeriesCompareStatus::allPresent, 2, 0, {}, {}}));
    EXPECT_EQ(summaryNamed(report, QStringLiteral("Nothing Like It"))->status, SeriesCompareStatus::noSeriesMatch);
    EXPECT_FALSE(summaryNamed(report, QStringLiteral("Nothing Like It"))->seriesTvdbId);

    // Reads the id back from the table, since the check must save what it found and not merely
    // report it.
    const auto rowsOf = [&](qint64 id) {
        return count("SELECT series_tvdb_id FROM library_episodes WHERE id = ?", {id});
    };
    EXPECT_EQ(rowsOf(byFolder), 81189);
    EXPECT_EQ(rowsOf(sameGroup), 81189);
    EXPECT_EQ(rowsOf(byIndexedName), 72001);
    EXPECT_EQ(rowsOf(byCachedName), 90210);
    // A match found by a name alike is an automatic one of that likeness; a
    // row under review keeps its state.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE id = ? AND match_status = 'Matched' AND "
                    "match_source = 'auto' AND match_confidence = 100",
                    {byFolder}),
              1);
    // "Blue Harbour (US)" is close to the cached "Blue Harbour" but not equal, so the likeness
    // stored lies below 100 yet at or above the 80 needed for a match.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE id = ? AND match_status = 'Matched' AND "
                    "match_source = 'auto' AND match_confidence BETWEEN 80 AND 99",
                    {byCachedName}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE id = ? AND match_status = 'Review' AND "
                    "match_source IS NULL AND match_confidence IS NULL",
                    {sameGroup}),
              1);
}

TEST_F(MissingEpisodesTest, ANameApartOnlyByItsYearJoinsItInItsShowFolderAndNowhereElse) {
    const QString show = QStringLiteral("/media/tv/Quiet Coast");
    addEpisode(QStringLiteral("a.mkv"), QStringLiteral("Quiet Coast (2010)"), 1, 1, std::nullopt,
               QStringLiteral("Unknown"), false, show + QStringLiteral("/Season 1"));
    addEpisode(QStringLiteral("b.mkv"), QStringLiteral("Quiet Coast"), 2, 1, std::nullopt, QStringLiteral("Unknown"),
               false, show + QStringLiteral("/Season 2"));
    addEpisode(QStringLiteral("c.mkv"), QStringLiteral("quiet coast"), 2, 2, std::nullopt, QStringLiteral("Unknown"),
               false, show + QStringLiteral("/Season 2"));
    // The folder has the same name but sits under another parent. It must stay a group of its own,
    // so the joining has to compare the whole show path and not just its last part.
    addEpisode(QStringLiteral("d.mkv"), QStringLiteral("Quiet Coast"), 1, 1, std::nullopt, QStringLiteral("Unknown"),
               false, QStringLiteral("/media/remakes/Quiet Coast/Season 1"));
    stack.settings.setBool(QString::fromLatin1(kUseOnlineModeKey), false);

    const MissingEpisodeReport report = check();

    QStringList shows;
    for (const SeriesCheckSummary& summary : report.summaries)
        shows << QStringLiteral("%1: %2 episodes").arg(summary.name).arg(summary.fileCount);
    // The two season 2 rows, spelled without a year, join the dated name from season 1: 1 + 2 = 3.
    // The remake keeps its single episode.
    EXPECT_EQ(shows, QStringList({QStringLiteral("Quiet Coast: 1 episodes"),
                                  QStringLiteral("Quiet Coast (2010): 3 episodes")}));
}

TEST_F(MissingEpisodesTest, OnlineCheckSearchesUnmatchedNamesAndJournalsAFailedSearch) {
    cacheEpisodes(81189, {{1, 1, QStringLiteral("The Keeper"), QStringLiteral("2004-09-12")}});
    addEpisode(QStringLiteral("q.mkv"), QStringLiteral("Quiet Coast"), 1, 1);
    addEpisode(QStringLiteral("Quiet.Coast.S01E02E03.mkv"), QStringLiteral("Quiet Coast"), 1, 2);
    addEpisode(QStringLiteral("z.mkv"), QStringLiteral("Zzyzx Road"), 1, 1);
    const qint64 searched = addEpisode(QStringLiteral("h.mkv"), QStringLiteral("Harbour Lights"), 1, 1);
    // Replies are used up in order by searches, and groups are searched in the order their rows
    // were added: "Quiet Coast" gets the 503 and "Zzyzx Road" the empty result. "Harbour Lights"
    // finds the queue empty and gets the fake's own answer. Adding rows in another order would
    // shift the replies.
    stack.service.queueReply({503, "{}"}, "search_series");
    stack.service.queueReply({200, R"({"ok": true, "results": [], "tried_languages": ["eng"]})"}, "search_series");
    // Indexed without an id, so the library match cannot settle the series and the online search
    // is still needed.
    indexSeries(QStringLiteral("Harbour Lights"), QString(), std::nullopt);
    LogCapture log;

    const MissingEpisodeReport report = check();

    EXPECT_FALSE(report.offline);
    // One request for each of the three names: the two "Quiet Coast" rows share a search, and the
    // 503 is not tried again.
    EXPECT_EQ(stack.service.requestCount("search_series"), 3u);
    const SeriesCheckSummary* failed = summaryNamed(report, QStringLiteral("Quiet Coast"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, SeriesCompareStatus::lookupFailed);
    EXPECT_EQ(failed->errorKind, NetworkErrorKind::serverError);
    ASSERT_TRUE(failed->errorDetail);
    EXPECT_TRUE(failed->errorDetail->startsWith(u"request badResponse, HTTP 503"))
        << failed->errorDetail->toStdString();
    EXPECT_EQ(failed->fileCount, 2);  // two files, a two-episode one among them
    EXPECT_EQ(summaryNamed(report, QStringLiteral("Zzyzx Road"))->status, SeriesCompareStatus::noSeriesMatch);
    EXPECT_EQ(summaryNamed(report, QStringLiteral("Harbour Lights"))->status, SeriesCompareStatus::allPresent);
    EXPECT_EQ(count("SELECT series_tvdb_id FROM library_episodes WHERE id = ?", {searched}), 81189);
    EXPECT_EQ(count("SELECT match_confidence FROM library_episodes WHERE id = ?", {searched}), 100);

    EXPECT_TRUE(
        log.contains(QStringLiteral("MissingEpisodeService: search \"Quiet Coast\" failed: request badResponse")));
    const std::vector<ErrorReport> entries = journalEntries();
    // The empty search result for "Zzyzx Road" is an ordinary outcome and leaves no entry; just
    // the failed search is journaled, with the same detail text as its summary.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().message, u"missing episodes lookup: " + *failed->errorDetail);
    EXPECT_EQ(entries.front().source, QStringLiteral("action"));
    EXPECT_EQ(entries.front().code, QStringLiteral("serverError"));
    EXPECT_FALSE(entries.front().where.isEmpty());
}

TEST_F(MissingEpisodesTest, SearchTakesTheBestNamedResultOfEightyOrMore) {
    EXPECT_EQ(service->searchSeriesId(QStringLiteral("Harbour Lights")).value()->seriesTvdbId, 81189);
    EXPECT_EQ(service->searchSeriesId(QStringLiteral("Café Fragments")).value()->seriesTvdbId, 72001);
    // The right answer is placed second, so taking the first result would give 5. "Harbour" is too
    // unlike the searched name, and the third result has a fitting name but no numeric id, so it
    // must be passed over without spoiling the rest.
    stack.service.queueReply({200, R"({"ok": true, "results": [
        {"tvdb_id": 5, "name": "Harbour"}, {"tvdb_id": 6, "name": "Harbour Lights"},
        {"tvdb_id": "x", "name": "Harbour Lights"}], "tried_languages": ["eng"]})"},
                             "search_series");
    EXPECT_EQ(service->searchSeriesId(QStringLiteral("Harbour Lights!")).value()->seriesTvdbId, 6);
    // The outer value says that the search itself worked; the inner one is empty because no result
    // was alike enough. Finding nothing is thus kept apart from a failure.
    EXPECT_FALSE(service->searchSeriesId(QStringLiteral("Lighthouse Keeper")).value());
}

TEST_F(MissingEpisodesTest, StaleSeriesAreRefreshedSixAtATimeAndAFailedRefreshStopsNoOther) {
    for (qint64 id = 1; id <= 8; ++id)
        addEpisode(QStringLiteral("s%1.mkv").arg(id), QStringLiteral("Show %1").arg(id), 1, 1, id);
    // Eight days old is stale and is refreshed; one day old, as for show 8 below, is fresh. The
    // other shows have no cached row at all, which also calls for a refresh, so 1 to 7 are due.
    cacheSeries(2, QStringLiteral("Show 2"), now().addDays(-8));
    cacheSeries(8, QStringLiteral("Show 8"), now().addDays(-1));
    cacheEpisodes(8, {{1, 1, QStringLiteral("One"), std::nullopt}, {1, 2, QStringLiteral("Two"), std::nullopt}});
    seeder.holdFirst(MissingEpisodeService::kSeedBatch);
    // Scripts both ways a refresh can fail: show 3 throws and show 4 returns false. Neither writes
    // a list. The others store two episodes against one file, so a successful refresh shows up
    // later as hasMissing.
    seeder.action = [this](qint64 id) {
        if (id == 3) throw std::runtime_error("the service went away");
        if (id == 4) return false;
        cacheSeries(id, QStringLiteral("Show %1").arg(id), now());
        cacheEpisodes(id,
                      {{1, 1, QStringLiteral("Pilot"), std::nullopt}, {1, 2, QStringLiteral("Next"), std::nullopt}});
        return true;
    };
    LogCapture log;

    const MissingEpisodeReport report = check();

    // Refreshes within a batch overlap, so their order is not fixed and the ids are sorted before
    // the comparison.
    QList<qint64> seeded = seeder.seeded();
    std::sort(seeded.begin(), seeded.end());
    EXPECT_EQ(seeded, (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(seeder.heldTooLong());
    EXPECT_EQ(seeder.mostAtOnce(), MissingEpisodeService::kSeedBatch);
    // The seventh refresh starts only after the whole first batch has ended.
    const QStringList events = seeder.events();
    // Seven refreshes give seven starts and seven ends. The first six events must be starts and
    // the next six ends, which leaves the last two for the seventh. The loops spell out the batch
    // size as 6, so a change to kSeedBatch needs a change here too.
    ASSERT_EQ(events.size(), 14);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(events[i].startsWith(u"start ")) << events.join(u", ").toStdString();
    for (int i = 6; i < 12; ++i) EXPECT_TRUE(events[i].startsWith(u"end ")) << events.join(u", ").toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("MissingEpisodeService: seed 3 failed: the service went away")));

    for (const QString& name : {QStringLiteral("Show 1"), QStringLiteral("Show 2"), QStringLiteral("Show 7")})
        EXPECT_EQ(summaryNamed(report, name)->status, SeriesCompareStatus::hasMissing) << name.toStdString();
    // A failed refresh is not a status of its own: with no list stored, these shows read as not
    // cached, and the report is still completed.
    for (const QString& name : {QStringLiteral("Show 3"), QStringLiteral("Show 4")})
        EXPECT_EQ(summaryNamed(report, name)->status, SeriesCompareStatus::episodeListNotCached) << name.toStdString();
    // Show 8 was not refreshed, so this comes from the list cached before the check. Its episodes
    // have no date, which does not keep 1x2 from being reported.
    EXPECT_EQ(episodeKeys(report.missingBySeries.at(QStringLiteral("Show 8"))), QStringList({QStringLiteral("S1E2")}));
}

TEST_F(MissingEpisodesTest, ScheduledScanKeepsTheReportAndItsTimeAndAFailedOneKeepsTheLast) {
    cacheSeries(81189, QStringLiteral("Harbour Lights"), now());
    cacheEpisodes(81189,
                  {{1, 1, QStringLiteral("The Keeper"), std::nullopt}, {1, 2, QStringLiteral("Fog"), std::nullopt}});
    addEpisode(QStringLiteral("h1.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    LastMissingEpisodeReport last;
    // The job body is given a way to reach the service, the place that keeps the report, and the
    // clock that dates it. Both runs below share that place.
    const MaintenanceJob::Body body =
        missingEpisodeScanJobBody([this]() -> MissingEpisodeService& { return *service; }, last, stack.clock);

    EXPECT_EQ(body({}), std::nullopt) << "the run reports no count";
    const LastMissingEpisodeReport::Snapshot stored = last.snapshot();
    ASSERT_TRUE(stored.report);
    EXPECT_EQ(episodeKeys(stored.report->missingBySeries.at(QStringLiteral("Harbour Lights"))),
              QStringList({QStringLiteral("S1E2")}));
    EXPECT_EQ(stored.checkedAt, now());

    // Moves the clock on so that a failed run which wrongly stamped a new time would be noticed.
    // Closing the database then makes the second run fail.
    stack.clock.advance(std::chrono::hours(12));
    (void)closeLibraryDatabase(database);
    // The failure has to leave the body as an exception, and the last good report must still be
    // there afterwards with its old time.
    EXPECT_THROW(body({}), std::exception);
    EXPECT_EQ(last.snapshot().checkedAt, stored.checkedAt);
    EXPECT_EQ(last.snapshot().report, stored.report);
}

}  // namespace
}  // namespace vlx::test
