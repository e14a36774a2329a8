// The load options of the fake metadata service that the identification
// benchmark uses: a latency that varies within its bounds, a share of the
// requests answered "rate_limited", made-up hits for unknown names, and the
// records and seasons of made-up series.
#include "tests/support/fake_metadata_service.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using vlx::test::FakeMetadataService;
using Json = FakeMetadataService::Json;
using namespace std::chrono_literals;

// The result is empty only when no reply arrived. A reply with an error status still fills it,
// which is how the tests below read 404 and 429.
httplib::Result ask(httplib::Client& client, const Json& body) {
    return client.Post("/webhook/vlx-metadata", body.dump(), "application/json");
}

TEST(FakeMetadataServiceOptions, LatencyVariesWithinItsSpreadAndRepeatsForOneSeed) {
    // Each call starts its own service, so the request log begins empty and the random sequence
    // begins at the seed.
    const auto latencies = [](unsigned seed) {
        FakeMetadataService service;
        EXPECT_TRUE(service.start());
        service.setLatency(20ms);
        service.setLatencyJitter(10ms);
        // Seeded before the first request, so that all 40 latencies come from the seeded sequence.
        service.seedRandom(seed);
        httplib::Client client(service.baseUrl().toStdString());
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(ask(client, {{"action", "get_movie"}, {"params", {{"tvdb_id", 5001}}}})->status, 200);
        std::vector<long long> spans;
        // The latency comes from the service's log, not from a clock at the client, so a slow
        // machine cannot disturb the bounds or the comparison of two runs.
        for (const auto& request : service.requests()) spans.push_back(request.latency.count());
        return spans;
    };
    const std::vector<long long> first = latencies(7);
    // The size is asserted first because min_element on an empty list would return the end, which
    // must not be read.
    ASSERT_EQ(first.size(), 40u);
    // A latency of 20 ms with a jitter of 10 ms must stay between 10 and 30 ms, both included.
    EXPECT_GE(*std::min_element(first.begin(), first.end()), 10);
    EXPECT_LE(*std::max_element(first.begin(), first.end()), 30);
    // A constant latency would pass both bounds and the repeat check, so several different values
    // are required too.
    EXPECT_GE(std::set<long long>(first.begin(), first.end()).size(), 5u);
    EXPECT_EQ(latencies(7), first);
}

TEST(FakeMetadataServiceOptions, ShareOfRequestsIsAnsweredRateLimited) {
    FakeMetadataService service;
    ASSERT_TRUE(service.start());
    service.setRateLimitedShare(0.25);
    httplib::Client client(service.baseUrl().toStdString());
    int limited = 0;
    for (int i = 0; i < 200; ++i) {
        const auto reply = ask(client, {{"action", "get_movie"}, {"params", {{"tvdb_id", 5001}}}});
        // A missing reply ends the test here, before its status is read.
        ASSERT_TRUE(reply);
        if (reply->status == 200) continue;
        ASSERT_EQ(reply->status, 429);
        const Json body = Json::parse(reply->body);
        EXPECT_EQ(body["ok"], false);
        EXPECT_EQ(body["error"], "rate_limited");
        ++limited;
    }
    // A share of 0.25 of 200 requests is 50 on average. With independent draws the standard
    // deviation is about 6, so the band of 20 on either side leaves room for chance while still
    // catching a share that is far off.
    EXPECT_GE(limited, 30);
    EXPECT_LE(limited, 70);
    // Kept in a local copy, so that begin and end below belong to the same list.
    const auto log = service.requests();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& r) { return r.rateLimited; }), limited);
}

TEST(FakeMetadataServiceOptions, UnknownNamesGetOneStableMadeUpHitOnlyWhenAsked) {
    FakeMetadataService service;
    ASSERT_TRUE(service.start());
    httplib::Client client(service.baseUrl().toStdString());
    const Json search{{"action", "search_movie"}, {"params", {{"query", "Film 0042"}}}};
    // Made-up hits are off until asked for, so the same search first finds nothing.
    EXPECT_TRUE(Json::parse(ask(client, search)->body)["results"].empty());

    service.answerUnknownNames(true);
    const Json first = Json::parse(ask(client, search)->body)["results"];
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["name"], "Film 0042");
    // Made-up ids lie above one million, apart from the catalogue's own such as 5001.
    EXPECT_GT(first[0]["tvdb_id"].get<long long>(), 1'000'000);
    // The search gave no year, so the hit must not claim one.
    EXPECT_FALSE(first[0].contains("year"));
    // The whole hit is compared, its id included, so a repeated search has to lead to the same
    // record.
    EXPECT_EQ(Json::parse(ask(client, search)->body)["results"], first);
    // A name the service knows still gets just its own record, with no made-up hit beside it.
    const Json known = Json::parse(
        ask(client, {{"action", "search_movie"}, {"params", {{"query", "Northern Signal"}, {"year", 1979}}}})->body);
    ASSERT_EQ(known["results"].size(), 1u);
    EXPECT_EQ(known["results"][0]["tvdb_id"], 5001);
}

TEST(FakeMetadataServiceOptions, MadeUpSeriesAnswersItsRecordAndSeasonsOnlyWhenAsked) {
    FakeMetadataService service;
    ASSERT_TRUE(service.start());
    service.answerUnknownNames(true);
    httplib::Client client(service.baseUrl().toStdString());
    // The year 2015 sent with each search is what the record's first air date and the season dates
    // below are derived from.
    const auto searchId = [&](const std::string& name) {
        const Json hits = Json::parse(
            ask(client, {{"action", "search_series"}, {"params", {{"query", name}, {"year", 2015}}}})->body)["results"];
        EXPECT_EQ(hits.size(), 1u);
        return hits.at(0)["tvdb_id"].get<long long>();
    };
    const auto getSeries = [&](long long id) {
        return ask(client, {{"action", "get_series"}, {"params", {{"tvdb_id", id}}}});
    };
    // Searched while made-up series are still off. The name gets an id but no record, and turning
    // the option on later must not supply one, which is checked again further down.
    const long long before = searchId("Yard Show 001");
    EXPECT_EQ(getSeries(before)->status, 404);

    service.answerUnknownSeries(true);
    // The search has to come after the option is turned on, since that is what makes the id
    // answerable.
    const long long id = searchId("Yard Show 002");
    const auto record = getSeries(id);
    ASSERT_EQ(record->status, 200);
    const Json series = Json::parse(record->body)["series"];
    EXPECT_EQ(series["name"], "Yard Show 002");
    EXPECT_EQ(series["firstAired"], "2015-01-01");
    EXPECT_EQ(series["localized_name"], "Yard Show 002");
    EXPECT_FALSE(series.contains("_translations"));
    EXPECT_EQ(series["seasons"],
              Json::parse(R"([{"number": 1, "type": {"id": 1}}, {"number": 2, "type": {"id": 1}}])"));
    // A series no search has named stays unknown.
    EXPECT_EQ(getSeries(before)->status, 404);

    // Season 1 airs in the searched year and season 2 a year later, in 2016. Index 2 is episode 3,
    // which airs on the first day of the third month: 2016-03-01.
    const Json season =
        Json::parse(ask(client, {{"action", "get_season"}, {"params", {{"tvdb_id", id}, {"season", 2}}}})->body);
    ASSERT_EQ(season["episodes"].size(), 10u);
    EXPECT_EQ(season["episodes"][2]["name"], "Chapter 3");
    EXPECT_EQ(season["episodes"][2]["number"], 3);
    EXPECT_EQ(season["episodes"][2]["aired"], "2016-03-01");
    EXPECT_EQ(season["episodes"][2]["runtime"], 45);

    // The braces decide the JSON shape: a list made up only of pairs that start with a string
    // becomes an object, any other list an array. The three inner objects therefore form the
    // "requests" array.
    const Json batch = Json::parse(ask(client, {{"action", "get_seasons_batch"},
                                                {"params",
                                                 {{"requests",
                                                   {{{"tvdb_id", id}, {"season", 2}},
                                                    {{"tvdb_id", id}, {"season", 3}},
                                                    {{"tvdb_id", 81189}, {"season", 2}}}}}}})
                                       ->body)["results"];
    // Results are matched to requests by position, so the count must be right before indexing.
    // Season 3, which the series does not have, fails only its own entry, and the catalogue series
    // after it is still answered.
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["episodes"], season["episodes"]);
    EXPECT_EQ(batch[1]["error"], "not_found");
    EXPECT_EQ(batch[2]["episodes"][0]["name"], "Return Tide");
}

}  // namespace
