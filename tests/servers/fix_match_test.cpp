/*
 * Corrects wrong matches through the real Plex, Jellyfin and Emby connections against fake servers
 * that record what they receive. A test fills a server with items, points a connection at it,
 * calls fixMatch() and compares the outcome with the requests and ids the server then holds. For
 * an episode the show is matched, never the episode, so the helpers set up both and link them. The
 * outcome tells how far a change got: taken, refused, noAnswer when it was never sent, or
 * unconfirmed when it was sent but not answered in time. The last two suites hold answers back to
 * reach these states and then try again.
 */
#include "app/servers/media_browser_connection.h"
#include "app/servers/plex_connection.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fake_plex_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using vlx::servers::EmbyConnection;
using vlx::servers::JellyfinConnection;
using vlx::servers::PlexConnection;
using vlx::servers::ServerMatchKind;
using vlx::servers::ServerMatchTarget;
using vlx::servers::ServerMatchWrite;
using vlx::test::FakeMediaBrowserServer;
using vlx::test::FakePlexServer;
using Json = nlohmann::ordered_json;

const char* const kFixToken = "fix-token";

// Requests keep the order in which they arrived. Searches and writes stay apart although their
// paths look alike: "/matches" does not end in "/match".
std::vector<FakePlexServer::Request> plexRequestsTo(const FakePlexServer& server, const std::string& method,
                                                   const std::string& suffix) {
    std::vector<FakePlexServer::Request> found;
    for (const auto& request : server.requests()) {
        // The length is tested first because the subtraction is unsigned: for a path shorter than
        // the suffix it would wrap round, and compare() would throw.
        const bool tail = request.path.size() >= suffix.size() &&
                          request.path.compare(request.path.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (request.method == method && tail) found.push_back(request);
    }
    return found;
}

// The ProviderIds of a stored item, in no particular order.
std::map<std::string, std::string> providerIds(const FakeMediaBrowserServer& server, const std::string& id) {
    // An unknown item and an item without ids both give an empty map. Being a map, the result
    // compares equal whatever order the server stored the ids in.
    const auto item = server.item(id);
    if (!item || !item->contains("ProviderIds")) return {};
    return item->at("ProviderIds").get<std::map<std::string, std::string>>();
}

using Ids = std::map<std::string, std::string>;

std::string param(const FakePlexServer::Request& request, const char* key) {
    const auto found = request.params.find(key);
    return found == request.params.end() ? std::string("<none>") : found->second;
}

// A Plex server with episode 501 of show 500 and film 700, each library on
// the agent given.
void holdPlexItems(FakePlexServer& server, const std::string& tvAgent, const std::string& filmAgent) {
    // The agent belongs to the library, not to the item. For the episode the way there is 501, its
    // show 500, library 2 and then the agent; for the film it is 700, library 1 and its agent.
    server.setContainer("/library/metadata/501", {{"Metadata", {{{"ratingKey", "501"}, {"type", "episode"},
                                                                  {"librarySectionID", "2"},
                                                                  {"grandparentRatingKey", "500"}}}}});
    server.setContainer("/library/metadata/500",
                        {{"Metadata", {{{"ratingKey", "500"}, {"type", "show"}, {"librarySectionID", "2"}}}}});
    server.setContainer("/library/metadata/700",
                        {{"Metadata", {{{"ratingKey", "700"}, {"type", "movie"}, {"librarySectionID", "1"}}}}});
    server.setContainer("/library/sections", {{"Directory", {{{"key", "1"}, {"agent", filmAgent}},
                                                             {{"key", "2"}, {"agent", tvAgent}}}}});
}

// The kind of the target, not itemKey, decides which item should be matched: 500 for a show, 700
// for a film.
struct PlexFixCase {
    const char* name;
    const char* itemKey;
    ServerMatchTarget target;
    const char* tvAgent;
    std::map<std::string, std::vector<Json>> matchesByTerm;  // of the key that is matched
    bool taken;
    // The complete list in order, so a search too many or too few fails the case as well as a
    // wrong one.
    std::vector<std::string> searchedTerms;
    std::string putKey;  // the key whose "/match" is written; empty: nothing written
    std::string putGuid;
};

class PlexFixMatch : public ::testing::TestWithParam<PlexFixCase> {};

TEST_P(PlexFixMatch, SearchesTheAgentAndWritesTheMatchOnlyForAPlexGuid) {
    const PlexFixCase& c = GetParam();
    FakePlexServer server(kFixToken);
    ASSERT_TRUE(server.start());
    holdPlexItems(server, c.tvAgent, "tv.plex.agents.movie");
    // An episode case passes 501 but expects its show, so the search results are placed on 500 and
    // the searches must go there too.
    const std::string matchedKey = c.target.kind == ServerMatchKind::tv ? "500" : "700";
    for (const auto& [term, results] : c.matchesByTerm) server.setMatches(matchedKey, term, results);

    PlexConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));
    EXPECT_EQ(connection.fixMatch(QString::fromLatin1(c.itemKey), c.target),
              c.taken ? ServerMatchWrite::taken : ServerMatchWrite::refused);

    std::vector<std::string> terms;
    for (const auto& search : plexRequestsTo(server, "GET", "/matches")) {
        EXPECT_EQ(search.path, "/library/metadata/" + matchedKey + "/matches") << "searched another item than the show";
        // A search must name the agent of the library that holds the item: the one from the case
        // for a show, the fixed film agent otherwise.
        EXPECT_EQ(param(search, "agent"), c.target.kind == ServerMatchKind::tv ? c.tvAgent : "tv.plex.agents.movie");
        EXPECT_EQ(param(search, "manual"), "1");
        terms.push_back(param(search, "title"));
    }
    EXPECT_EQ(terms, c.searchedTerms);
    const auto puts = plexRequestsTo(server, "PUT", "/match");
    if (c.putKey.empty()) {
        EXPECT_TRUE(puts.empty()) << "a match was written";
    } else {
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_EQ(puts.front().path, "/library/metadata/" + c.putKey + "/match");
        EXPECT_EQ(param(puts.front(), "guid"), c.putGuid);
        // The name written is the title of the target. A legacy agent is matched without a search,
        // so no result could supply a name there.
        EXPECT_EQ(param(puts.front(), "name"), c.target.title.toStdString());
        EXPECT_EQ(puts.front().token, kFixToken);
    }
}

const Json kPlexGuidResult = {{"guid", "plex://movie/5d776"}, {"name", "The Film"}};

// Ids are searched before titles. A show tries "tvdb-81189" and then "tmdb-1399"; a film tries
// "tmdb-603" and, if that finds nothing, its title. A hit whose guid is not a Plex one ends the
// attempt without a title search. Titles are compared without case or outer blanks, so " the film
// " equals "The Film": two such results are ambiguous and refused, a single one is taken. The
// legacy agent needs no search, as its guid is built from the id 81189. A show without that id
// sends nothing, although 1399 is known.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlexFixMatch,
    ::testing::Values(
        PlexFixCase{"filmOnTheNewAgent", "700", {ServerMatchKind::movie, QStringLiteral("The Film"), 603, std::nullopt},
                    "tv.plex.agents.series", {{"tmdb-603", {kPlexGuidResult}}}, true, {"tmdb-603"}, "700",
                    "plex://movie/5d776"},
        PlexFixCase{"episodeOnALegacyAgentMatchesItsShowWithoutSearching", "501",
                    {ServerMatchKind::tv, QStringLiteral("The Show"), 1399, 81189}, "com.plexapp.agents.thetvdb", {},
                    true, {}, "500", "com.plexapp.agents.thetvdb://81189?lang=en"},
        PlexFixCase{"secondaryTermWithANonPlexGuidStops", "501",
                    {ServerMatchKind::tv, QStringLiteral("The Show"), 1399, 81189}, "tv.plex.agents.series",
                    {{"tmdb-1399", {{{"guid", "com.plexapp.agents.none://1"}, {"name", "The Show"}}}}}, false,
                    {"tvdb-81189", "tmdb-1399"}, "", ""},
        PlexFixCase{"titleSearchWithTwoEqualNamesIsRefused", "700",
                    {ServerMatchKind::movie, QStringLiteral("The Film"), 603, std::nullopt}, "tv.plex.agents.series",
                    {{"The Film", {kPlexGuidResult, {{"guid", "plex://movie/other"}, {"name", " the film "}}}}}, false,
                    {"tmdb-603", "The Film"}, "", ""},
        PlexFixCase{"titleSearchWithOneEqualName", "700",
                    {ServerMatchKind::movie, QStringLiteral("The Film"), 603, std::nullopt}, "tv.plex.agents.series",
                    {{"The Film", {{{"guid", "plex://movie/x"}, {"name", "Another"}}, kPlexGuidResult}}}, true,
                    {"tmdb-603", "The Film"}, "700", "plex://movie/5d776"},
        PlexFixCase{"noTargetIdSendsNothing", "501", {ServerMatchKind::tv, QStringLiteral("The Show"), 1399, std::nullopt},
                    "tv.plex.agents.series", {}, false, {}, "", ""}),
    [](const ::testing::TestParamInfo<PlexFixCase>& info) { return std::string(info.param.name); });

// 1399 is the Tmdb id and 81189 the Tvdb id, as the maps expected below show.
const ServerMatchTarget kShowTarget{ServerMatchKind::tv, QStringLiteral("The Show"), 1399, 81189};

// Episode "ep1" of series "ser1", with episode-level ids of its own.
void holdEpisodeOfSeries(FakeMediaBrowserServer& server, Json seriesIds) {
    // The viewer comes first on purpose: a connection that simply took the first user would be
    // caught by the checks on the administrator's path.
    server.setDocument("/Users", Json::array({{{"Id", "u-viewer"}, {"Policy", {{"IsAdministrator", false}}}},
                                              {{"Id", "u-admin"}, {"Policy", {{"IsAdministrator", true}}}}}));
    // The episode has ids that differ from those of the show, so a write to the wrong item shows
    // up at once.
    server.setItem("ep1", {{"Id", "ep1"}, {"Type", "Episode"}, {"SeriesId", "ser1"},
                           {"ProviderIds", {{"Tvdb", "555"}, {"Tmdb", "777"}}}});
    server.setItem("ser1", {{"Id", "ser1"}, {"Type", "Series"}, {"Name", "The Show"}, {"ProviderIds", seriesIds}});
}

// Filters by method, so that a read of the same path does not count as a write.
std::vector<FakeMediaBrowserServer::Request> postsTo(const FakeMediaBrowserServer& server, const std::string& path) {
    std::vector<FakeMediaBrowserServer::Request> posts;
    for (const auto& request : server.requestsTo(path)) {
        if (request.method == "POST") posts.push_back(request);
    }
    return posts;
}

TEST(JellyfinFixMatch, WritesTheShowIdsOnTheSeriesOfAnEpisodeAndRefreshesIt) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, kFixToken);
    ASSERT_TRUE(server.start());
    // One id to correct, one to add and one that the target does not know: Tvdb goes from 1 to
    // 81189, Tmdb 1399 is added, and Imdb must disappear. Emby, tested below, keeps the Imdb id.
    holdEpisodeOfSeries(server, {{"Tvdb", "1"}, {"Imdb", "tt1"}});
    JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));

    EXPECT_EQ(connection.fixMatch(QStringLiteral("ep1"), kShowTarget), ServerMatchWrite::taken);

    EXPECT_EQ(providerIds(server, "ep1"), (Ids{{"Tvdb", "555"}, {"Tmdb", "777"}}))
        << "the episode's own ids were overwritten with the show's";
    EXPECT_EQ(providerIds(server, "ser1"), (Ids{{"Tvdb", "81189"}, {"Tmdb", "1399"}}));
    EXPECT_EQ(server.item("ser1")->at("Name"), "The Show") << "the write did not carry the whole item";
    EXPECT_EQ(server.requestsTo("/Users/u-admin/Items/ser1").size(), 1u) << "not read through the administrator";
    const auto refresh = postsTo(server, "/Items/ser1/Refresh");
    ASSERT_EQ(refresh.size(), 1u);
    // Jellyfin gets a full refresh that replaces neither metadata nor images, whereas the Emby
    // test expects replacement and a capital first letter in the parameter.
    EXPECT_EQ(refresh.front().params.find("metadataRefreshMode")->second, "FullRefresh");
    EXPECT_EQ(refresh.front().params.find("replaceAllMetadata")->second, "false");
    EXPECT_EQ(refresh.front().params.find("replaceAllImages")->second, "false");
}

TEST(JellyfinFixMatch, ASeriesAlreadyOnTheTargetIsNotWritten) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, kFixToken);
    ASSERT_TRUE(server.start());
    // The series has only the Tmdb id and no Tvdb id. One equal id is enough, so taken here means
    // that the item is on the target, not that something was written.
    holdEpisodeOfSeries(server, {{"Tmdb", "1399"}});
    JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));

    EXPECT_EQ(connection.fixMatch(QStringLiteral("ep1"), kShowTarget), ServerMatchWrite::taken);
    for (const auto& request : server.requests()) EXPECT_EQ(request.method, "GET") << request.path;
}

struct FailedWriteCase {
    const char* name;
    const char* body;
    // Whether the fake server stores the change although it answers with an error. The connection
    // can learn this only by reading the item again.
    bool applied;
    bool taken;
    // Whether the error kept for the user must mention the nested transaction.
    bool hint;
};

class JellyfinFailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

// An error answer does not settle the outcome. The item is read again, and if the new ids are
// there the change counts as taken and no error remains; otherwise the error is kept with its
// reason.
TEST_P(JellyfinFailedWrite, ReadsTheItemAgainAndKeepsTheReason) {
    const FailedWriteCase& c = GetParam();
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, kFixToken);
    ASSERT_TRUE(server.start());
    holdEpisodeOfSeries(server, {{"Tvdb", "1"}});
    server.failItemWrites(c.body, c.applied);
    JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));

    EXPECT_EQ(connection.fixMatch(QStringLiteral("ep1"), kShowTarget),
              c.taken ? ServerMatchWrite::taken : ServerMatchWrite::refused);
    // Holds for both outcomes: even a change that landed in spite of the error is not followed by
    // a refresh.
    EXPECT_TRUE(postsTo(server, "/Items/ser1/Refresh").empty()) << "refreshed after a failed write";
    if (c.taken) {
        EXPECT_FALSE(connection.lastError().has_value());
        return;
    }
    ASSERT_TRUE(connection.lastError().has_value());
    EXPECT_EQ(connection.lastError()->status, 500);
    // The words must appear for the body that contains them, and "disk full" must not be reported
    // that way.
    EXPECT_EQ(connection.lastError()->detail.contains(QStringLiteral("nested transaction")), c.hint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JellyfinFailedWrite,
    ::testing::Values(FailedWriteCase{"landedAnyway", "SQLite Error 1: 'cannot start a transaction within a transaction'",
                                      true, true, false},
                      FailedWriteCase{"busyScanning", "System.InvalidOperationException: nested transaction", false,
                                      false, true},
                      FailedWriteCase{"otherError", "disk full", false, false, false}),
    [](const ::testing::TestParamInfo<FailedWriteCase>& info) { return std::string(info.param.name); });

TEST(EmbyFixMatch, KeepsItsUserAndImdbIdAndRefreshesWithReplacement) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::emby, kFixToken);
    ASSERT_TRUE(server.start());
    holdEpisodeOfSeries(server, {{"Tmdb", "1"}, {"Imdb", "tt1"}});
    EmbyConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));

    EXPECT_EQ(connection.fixMatch(QStringLiteral("ep1"), kShowTarget), ServerMatchWrite::taken);
    // The second call finds the user already known and the series on the target. The counts of 1
    // below therefore cover both calls: one user lookup, one write, one refresh.
    EXPECT_EQ(connection.fixMatch(QStringLiteral("ep1"), kShowTarget), ServerMatchWrite::taken);

    EXPECT_EQ(server.requestsTo("/Users").size(), 1u) << "the user was looked up again";
    // Emby merges: Tmdb is corrected from 1 to 1399, Tvdb is added, and the Imdb id, which the
    // target does not know, stays.
    EXPECT_EQ(providerIds(server, "ser1"), (Ids{{"Tmdb", "1399"}, {"Imdb", "tt1"}, {"Tvdb", "81189"}}));
    EXPECT_EQ(providerIds(server, "ep1"), (Ids{{"Tvdb", "555"}, {"Tmdb", "777"}}));
    EXPECT_EQ(postsTo(server, "/Items/ser1").size(), 1u) << "a series already on the target was written again";
    const auto refresh = postsTo(server, "/Items/ser1/Refresh");
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh.front().params.find("ReplaceAllMetadata")->second, "true");
}

TEST(EmbyFixMatch, AFailedWriteIsNotTaken) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::emby, kFixToken);
    ASSERT_TRUE(server.start());
    holdEpisodeOfSeries(server, {{"Tvdb", "1"}});
    // The change is not applied, so the series still has Tvdb 1 and the outcome has to be refused.
    server.failItemWrites("nested transaction", false);
    EmbyConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));

    EXPECT_EQ(connection.fixMatch(QStringLiteral("ep1"), kShowTarget), ServerMatchWrite::refused);
    EXPECT_TRUE(postsTo(server, "/Items/ser1/Refresh").empty());
}

// A server that answers one step of a change too late: a change never sent
// changed nothing, one sent may have been applied.
struct LateAnswerCase {
    const char* name;
    const char* serverType;
    // Together with the path ending, this names the one kind of request whose answer is held back;
    // other steps are answered as usual.
    const char* heldMethod;
    const char* heldPathEnd;
    ServerMatchWrite write;
};

// GoogleTest finds this overload by the type of its argument. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const LateAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class LateAnswer : public ::testing::TestWithParam<LateAnswerCase> {};

TEST_P(LateAnswer, EndsTheChangeAtItsLimitAndSaysWhetherItWasSent) {
    using namespace std::chrono_literals;
    const LateAnswerCase& c = GetParam();
    const std::string type = c.serverType;
    std::size_t writes = 0;
    // Starts with an outcome that no case expects, so a branch that failed to set it could not
    // pass.
    ServerMatchWrite write = ServerMatchWrite::taken;
    if (type == "plex") {
        FakePlexServer server(kFixToken);
        ASSERT_TRUE(server.start());
        holdPlexItems(server, "tv.plex.agents.series", "tv.plex.agents.movie");
        server.setMatches("700", "tmdb-603", {kPlexGuidResult});
        // Set up before the connection is used, so the held step is reached within the 300 ms
        // given to the whole change.
        server.holdAnswersTo(c.heldMethod, c.heldPathEnd);
        PlexConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));
        write = connection.fixMatch(QStringLiteral("700"),
                                    {ServerMatchKind::movie, QStringLiteral("The Film"), 603, std::nullopt}, 300ms);
        // Counted inside the branch, because the server and its record of requests end with it.
        writes = plexRequestsTo(server, "PUT", "/match").size();
    } else {
        FakeMediaBrowserServer server(type == "emby" ? FakeMediaBrowserServer::Flavour::emby
                                                     : FakeMediaBrowserServer::Flavour::jellyfin,
                                      kFixToken);
        ASSERT_TRUE(server.start());
        holdEpisodeOfSeries(server, {{"Tvdb", "1"}});
        server.holdAnswersTo(c.heldMethod, c.heldPathEnd);
        if (type == "emby") {
            EmbyConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));
            write = connection.fixMatch(QStringLiteral("ep1"), kShowTarget, 300ms);
        } else {
            JellyfinConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));
            write = connection.fixMatch(QStringLiteral("ep1"), kShowTarget, 300ms);
        }
        writes = postsTo(server, "/Items/ser1").size();
        // Once the limit is reached nothing more may be sent, even if the write itself went out.
        EXPECT_TRUE(postsTo(server, "/Items/ser1/Refresh").empty()) << "asked for more after the limit";
    }
    EXPECT_EQ(write, c.write);
    // Ties the outcome to what the server saw: unconfirmed needs exactly one write, noAnswer needs
    // none. With "/matches" held no write follows; with "/match" held one has already arrived.
    EXPECT_EQ(writes, c.write == ServerMatchWrite::unconfirmed ? 1u : 0u);
}

// For each server one read and one write is held. The read gives noAnswer, as the change was not
// yet sent; the write gives unconfirmed, as it may still be applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateAnswer,
    ::testing::Values(LateAnswerCase{"plexSearch", "plex", "GET", "/matches", ServerMatchWrite::noAnswer},
                      LateAnswerCase{"plexMatchWrite", "plex", "PUT", "/match", ServerMatchWrite::unconfirmed},
                      LateAnswerCase{"jellyfinItemRead", "jellyfin", "GET", "/Items", ServerMatchWrite::noAnswer},
                      LateAnswerCase{"jellyfinIdsWrite", "jellyfin", "POST", "/Items/ser1", ServerMatchWrite::unconfirmed},
                      LateAnswerCase{"embyUsers", "emby", "GET", "/Users", ServerMatchWrite::noAnswer},
                      LateAnswerCase{"embyIdsWrite", "emby", "POST", "/Items/ser1", ServerMatchWrite::unconfirmed}),
    [](const ::testing::TestParamInfo<LateAnswerCase>& info) { return std::string(info.param.name); });

// A change sent without an answer in time and then landing late: the next
// try reads the item first and sends nothing again.
struct RetryCase {
    const char* name;
    const char* serverType;
    const char* tvAgent;  // Plex only
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

// Whether the condition comes true within a few seconds.
template <typename Condition>
bool comesTrue(Condition condition) {
    // Polls because the server applies the change on its own thread and sends no signal for it.
    // The steady clock keeps the limit of ten seconds independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class RetryAfterUnconfirmed : public ::testing::TestWithParam<RetryCase> {};

// Runs the same change twice on one connection. The first try ends before the held write is
// answered, then the write lands, and the second must notice this by reading the item.
TEST_P(RetryAfterUnconfirmed, ReadsTheItemAndDoesNotSendALandedChangeAgain) {
    using namespace std::chrono_literals;
    const RetryCase& c = GetParam();
    const std::string type = c.serverType;
    if (type == "plex") {
        FakePlexServer server(kFixToken);
        ASSERT_TRUE(server.start());
        holdPlexItems(server, c.tvAgent, "tv.plex.agents.movie");
        // Used with the new agent, which takes its guid from this result; the inner Guid entry
        // carries the target id 81189. The legacy agent builds its guid from the id without a
        // search.
        server.setMatches("500", "tvdb-81189",
                          {{{"guid", "plex://show/5d9c"}, {"name", "The Show"}, {"Guid", {{{"id", "tvdb://81189"}}}}}});
        server.holdAnswersTo("PUT", "/match");
        PlexConnection connection(server.baseUrl(), QString::fromLatin1(kFixToken));
        // The rest has meaning only if the write was really sent and left without an answer, hence
        // an assertion that ends the test.
        ASSERT_EQ(connection.fixMatch(QStringLiteral("501"), kShowTarget, 300ms), ServerMatchWrite::unconfirmed);
        server.answerHeldNow();
        // The show is set up without a guid, so its presence shows that the late write was
        // applied. Trying again sooner could find the item unchanged.
        ASSERT_TRUE(comesTrue([&] { return server.item("500")->contains("guid"); })) << "the late change never landed";

        EXPECT_EQ(connection.fixMatch(QStringLiteral("501"), kShowTarget), ServerMatchWrite::taken);
        // Counts the writes of both calls, so 1 means that the second sent none.
        EXPECT_EQ(plexRequestsTo(server, "PUT", "/match").size(), 1u) << "the landed change was sent again";
        return;
    }
    FakeMediaBrowserServer server(
        type == "emby" ? FakeMediaBrowserServer::Flavour::emby : FakeMediaBrowserServer::Flavour::jellyfin, kFixToken);
    ASSERT_TRUE(server.start());
    holdEpisodeOfSeries(server, {{"Tvdb", "1"}});
    server.holdAnswersTo("POST", "/Items/ser1");
    // Held by the base class, so both server types share the steps below. Declared after the
    // server, the connection is destroyed first.
    std::unique_ptr<vlx::servers::MediaServerConnection> connection;
    if (type == "emby") {
        connection = std::make_unique<EmbyConnection>(server.baseUrl(), QString::fromLatin1(kFixToken));
    } else {
        connection = std::make_unique<JellyfinConnection>(server.baseUrl(), QString::fromLatin1(kFixToken));
    }
    ASSERT_EQ(connection->fixMatch(QStringLiteral("ep1"), kShowTarget, 300ms), ServerMatchWrite::unconfirmed);
    server.answerHeldNow();
    // The series starts with Tvdb 1, so 81189 can only come from the held write. The map is a
    // temporary copy, and an absent id just reads as an empty string.
    ASSERT_TRUE(comesTrue([&] { return providerIds(server, "ser1")["Tvdb"] == "81189"; }))
        << "the late change never landed";

    EXPECT_EQ(connection->fixMatch(QStringLiteral("ep1"), kShowTarget), ServerMatchWrite::taken);
    EXPECT_EQ(postsTo(server, "/Items/ser1").size(), 1u) << "the landed change was sent again";
}

INSTANTIATE_TEST_SUITE_P(Cases, RetryAfterUnconfirmed,
                         ::testing::Values(RetryCase{"plexNewAgent", "plex", "tv.plex.agents.series"},
                                           RetryCase{"plexLegacyAgent", "plex", "com.plexapp.agents.thetvdb"},
                                           RetryCase{"jellyfin", "jellyfin", ""}, RetryCase{"emby", "emby", ""}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

}  // namespace
