/*
 * Drives PlexConnection and the free Plex reader functions, mostly against a fake Plex server that
 * each connection test starts for itself. A test stores JSON answers by path, calls the
 * connection, and checks the returned value and, where it matters, the requests the fake recorded.
 * Stored answers can be replaced between calls, so one connection is often read several times
 * against changing content, and the order of setup and call decides what a read sees. The last
 * test passes JSON straight to the readers with no server at all.
 */
#include "app/servers/plex_connection.h"

#include "tests/support/fake_plex_server.h"

#include <gtest/gtest.h>

namespace {

using vlx::servers::PlexConnection;
using vlx::servers::ServerActivityKind;
using vlx::test::FakePlexServer;
using Json = FakePlexServer::Json;

// The plus sign and the slash are there to be percent-encoded: the stream address test expects
// them as %2B and %2F. The fake and the connection get the same text, since another token is
// answered with 401.
const char* const kPlexToken = "plex+tok/en";

QString plexToken() {
    return QString::fromLatin1(kPlexToken);
}

std::vector<Json> plexFilms(int count) {
    std::vector<Json> films;
    for (int i = 0; i < count; ++i)
        films.push_back({{"ratingKey", std::to_string(1000 + i)}, {"type", "movie"}, {"title", "Film " + std::to_string(i)}});
    return films;
}

// Collects the start offsets, in request order, of the pages asked for at one path. Each request
// to that path must carry the start parameter, because the result of find is dereferenced without
// a check for end.
std::vector<std::string> containerStarts(const FakePlexServer& server, const std::string& path) {
    std::vector<std::string> starts;
    for (const auto& request : server.requests()) {
        if (request.path == path) starts.push_back(request.params.find("X-Plex-Container-Start")->second);
    }
    return starts;
}

struct PlexPagingCase {
    const char* name;
    int items;
    bool reportsTotal;
    std::vector<std::string> starts;
};

class PlexPaging : public ::testing::TestWithParam<PlexPagingCase> {};

TEST_P(PlexPaging, ReadsASectionInPagesOfFiveHundred) {
    const PlexPagingCase& c = GetParam();
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    server.setSection("3", plexFilms(c.items));
    server.setReportsTotal(c.reportsTotal);
    const auto items = PlexConnection(server.baseUrl(), plexToken()).getLibraryItems(QStringLiteral("3"));
    ASSERT_TRUE(items.has_value()) << items.error().message().toStdString();
    EXPECT_EQ(items->size(), static_cast<size_t>(c.items));
    EXPECT_EQ(containerStarts(server, "/library/sections/3/all"), c.starts);
    EXPECT_EQ(server.requests().front().params.find("X-Plex-Container-Size")->second, "500");
    EXPECT_EQ(server.requests().front().params.find("includeGuids")->second, "1");
}

// With a total of 1000 the second page completes the count and nothing more is asked. Without a
// total, a full page of 500 may have a successor, so offset 500 is asked too and comes back empty.
// A page of 120 is shorter than 500 and ends the read by itself. The names become part of the test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Sizes, PlexPaging,
                         ::testing::Values(PlexPagingCase{"thousandWithTotal", 1000, true, {"0", "500"}},
                                           PlexPagingCase{"fiveHundredWithoutTotal", 500, false, {"0", "500"}},
                                           PlexPagingCase{"shortPage", 120, false, {"0"}}),
                         [](const ::testing::TestParamInfo<PlexPagingCase>& info) { return std::string(info.param.name); });

TEST(PlexConnection, ReadsATvSectionAsItsEpisodesAndFiltersShowEpisodesBySeason) {
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    const std::vector<Json> episodes = {
        {{"ratingKey", "11"}, {"type", "episode"}, {"title", "Special"}, {"parentIndex", 0}, {"index", 1}},
        {{"ratingKey", "12"}, {"type", "episode"}, {"title", "Start"}, {"parentIndex", 2}, {"index", 1}},
        {{"ratingKey", "13"}, {"type", "episode"}, {"title", "End"}, {"parentIndex", 2}, {"index", 2}}};
    server.setSection("7", {{{"ratingKey", "10"}, {"type", "show"}, {"title", "Harbour Lights"}}}, episodes);
    server.setContainer("/library/metadata/10/allLeaves", {{"Metadata", episodes}});
    const PlexConnection connection(server.baseUrl(), plexToken());

    const auto items = connection.getLibraryItems(QStringLiteral("7"));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ(items->front().episodeTitle, QStringLiteral("Special"));
    // Type 4 asks the section for episodes in place of shows. The last request is the library read
    // only as long as nothing else is requested in between.
    EXPECT_EQ(server.requests().back().params.find("type")->second, "4");

    // Season 2 keeps the keys 12 and 13 and drops the special, whose parentIndex is 0. Without a
    // season nothing is filtered and all three return.
    const auto second = connection.getShowEpisodes(QStringLiteral("10"), 2);
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(second->size(), 2u);
    EXPECT_EQ(second->front().serverGuid, QStringLiteral("12"));
    const auto all = connection.getShowEpisodes(QStringLiteral("10"), std::nullopt);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 3u);
}

TEST(PlexConnection, ANumberOrListOfAnotherTypeFailsTheWholeRead) {
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    const PlexConnection connection(server.baseUrl(), plexToken());
    // A well-formed episode that each case copies and spoils in one field. It is read alone with
    // success at the end of the test, which shows that the failures come from the spoiled field.
    const Json good = {{"ratingKey", "12"}, {"type", "episode"}, {"parentIndex", 2}, {"index", 1},
                       {"Guid", Json::array({{{"id", "tvdb://77"}}})},
                       {"Media", Json::array({{{"Part", Json::array({{{"file", "/tv/a.mkv"}}})}}})}};
    // A fraction or a string where a whole number belongs, a string or an object where a list
    // belongs, and a list whose entry is no object. Media appears twice because both the list and
    // its entries are checked.
    const std::pair<const char*, Json> wrongTypes[] = {{"index", 1.5},
                                                       {"parentIndex", "2"},
                                                       {"Guid", "tvdb://77"},
                                                       {"Media", Json::object()},
                                                       {"Media", Json::array({"/tv/a.mkv"})}};
    for (const auto& [key, value] : wrongTypes) {
        Json changed = good;
        changed[key] = value;
        // The good episode stands first, so a reader that merely skipped the bad entry would still
        // return one episode; the read has to fail as a whole.
        server.setContainer("/library/metadata/10/allLeaves", {{"Metadata", {good, changed}}});
        const auto failed = connection.getShowEpisodes(QStringLiteral("10"), std::nullopt);
        ASSERT_FALSE(failed.has_value()) << key << " " << value.dump();
        EXPECT_EQ(failed.error().message(), QStringLiteral("Couldn't read a show's episodes from Plex: the server "
                                                           "answered in a form VLX does not recognise."));
    }
    server.setSection("7", {good, {{"ratingKey", "13"}, {"type", "movie"}, {"index", "1"}}});
    const auto library = connection.getLibraryItems(QStringLiteral("7"));
    ASSERT_FALSE(library.has_value());
    EXPECT_EQ(library.error().reason, vlx::servers::ServerReadReason::unrecognisedForm);
    server.setContainer("/library/metadata/10/allLeaves", {{"Metadata", {good}}});
    const auto read = connection.getShowEpisodes(QStringLiteral("10"), std::nullopt);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->front().tvdbId, 77);
    EXPECT_EQ(read->front().filePath, QStringLiteral("/tv/a.mkv"));
}

TEST(PlexConnection, TestTellsAPlexAnswerFromAnyOther) {
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    server.setContainer("/library/sections", {{"Directory", Json::array()}});
    PlexConnection connection(server.baseUrl(), plexToken());
    EXPECT_TRUE(connection.testConnection());

    // A 200 status is not enough: the body must be a Plex answer. The same body makes getLibraries
    // fail with its own message, while testConnection returns false and leaves the cause in
    // lastError.
    server.answerHtmlWith(200);
    EXPECT_FALSE(connection.testConnection());
    ASSERT_TRUE(connection.lastError().has_value());
    EXPECT_EQ(connection.lastError()->detail, QStringLiteral("Server replied but not with a Plex response"));
    const auto libraries = connection.getLibraries();
    ASSERT_FALSE(libraries.has_value());
    EXPECT_EQ(libraries.error().message(),
              QStringLiteral("Couldn't read the library list from Plex: the server answered in a form VLX does not recognise."));

    server.answerHtmlWith(204);
    EXPECT_FALSE(connection.testConnection());
    EXPECT_EQ(connection.lastError()->detail, QStringLiteral("Unexpected HTTP 204 from server"));

    // Zero ends the HTML answers, so the token counts again and the wrong one gets 401.
    PlexConnection wrongToken(server.baseUrl(), QStringLiteral("old"));
    server.answerHtmlWith(0);
    EXPECT_FALSE(wrongToken.testConnection());
    EXPECT_EQ(wrongToken.lastError()->status, 401);
}

TEST(PlexConnection, ServerInfoTakesTheOwnerFromTheAccount) {
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    // There is no friendlyName, so the name falls back to Plex. A claimed value of 0 and no
    // account leave the user without admin rights.
    server.setContainer("/", {{"version", "1.40.0"}, {"platform", "Linux"}, {"claimed", "0"}});
    const PlexConnection connection(server.baseUrl(), plexToken());
    const auto unclaimed = connection.getServerInfo();
    ASSERT_TRUE(unclaimed.has_value());
    EXPECT_EQ(unclaimed->name, QStringLiteral("Plex"));
    EXPECT_EQ(unclaimed->version, QStringLiteral("1.40.0"));
    EXPECT_FALSE(unclaimed->isAdmin);
    EXPECT_FALSE(unclaimed->userName.has_value());

    // A claimed value of 1 is enough for admin rights, but the user name comes only from the
    // account, which is not stored yet.
    server.setContainer("/", {{"friendlyName", "Den"}, {"myPlexSigninState", "ok"}, {"claimed", "1"}});
    const auto claimed = connection.getServerInfo();
    ASSERT_TRUE(claimed.has_value());
    EXPECT_EQ(claimed->name, QStringLiteral("Den"));
    EXPECT_TRUE(claimed->isAdmin);
    EXPECT_FALSE(claimed->userName.has_value());

    // The account outranks the claimed flag: claimed is 0 again, yet the signed-in name mia gives
    // both the owner and admin rights.
    server.setContainer("/", {{"claimed", "0"}});
    server.setDocument("/myplex/account", {{"MyPlex", {{"username", "mia"}}}});
    const auto owner = connection.getServerInfo();
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->userName, QStringLiteral("mia"));
    EXPECT_TRUE(owner->isAdmin) << "a signed-in account owns the server";

    // plexMachineIdentifier takes a request, not a connection. An identity without the field and a
    // 503 both come back as an empty string, so a caller has to test for empty before comparing
    // machines, or two failures would look like the same one.
    server.setContainer("/", {{"machineIdentifier", "abc123"}});
    EXPECT_EQ(vlx::servers::plexMachineIdentifier(vlx::servers::plexRequest(server.baseUrl(), plexToken())),
              QStringLiteral("abc123"));
    EXPECT_EQ(server.requests().back().path, "/identity");
    server.setContainer("/identity", {{"claimed", true}});
    EXPECT_EQ(vlx::servers::plexMachineIdentifier(vlx::servers::plexRequest(server.baseUrl(), plexToken())),
              QString())
        << "an identity without the identifier names no machine";
    server.answerHtmlWith(503);
    EXPECT_EQ(vlx::servers::plexMachineIdentifier(vlx::servers::plexRequest(server.baseUrl(), plexToken())),
              QString());
}

TEST(PlexConnection, StreamAddressCarriesTheEncodedTokenAfterThePartKey) {
    struct Case {
        const char* partKey;
        const char* expectedTail;
    };
    // The token joins with a question mark when the part key has no query and with an ampersand
    // when it has one. The last key lacks its leading slash, which has to be added, or host and
    // path would run together.
    const Case cases[] = {{"/library/parts/5/file.mkv", "/library/parts/5/file.mkv?X-Plex-Token=plex%2Btok%2Fen"},
                          {"/library/parts/5/file.mkv?download=1", "/library/parts/5/file.mkv?download=1&X-Plex-Token=plex%2Btok%2Fen"},
                          {"library/parts/6", "/library/parts/6?X-Plex-Token=plex%2Btok%2Fen"}};
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    // The base address ends in a slash here, while the expected address is built from the one
    // without, so a doubled slash would fail the comparison.
    const PlexConnection connection(server.baseUrl() + u'/', plexToken());
    for (const Case& c : cases) {
        server.setContainer("/library/metadata/1001",
                            {{"Metadata", Json::array({{{"grandparentRatingKey", "900"},
                                                        {"Media", Json::array({{{"Part", Json::array({{{"key", c.partKey}}})}}})}}})}});
        EXPECT_EQ(connection.plexStreamAddress(QStringLiteral("1001")), server.baseUrl() + QLatin1String(c.expectedTail));
    }
    EXPECT_EQ(connection.plexShowKey(QStringLiteral("1001")), QStringLiteral("900"));
    // Here 404 is a rating key with nothing stored, not a status. Such an item gives no value at
    // all, not an empty address.
    EXPECT_FALSE(connection.plexStreamAddress(QStringLiteral("404")).has_value());
    EXPECT_FALSE(connection.plexShowKey(QStringLiteral("404")).has_value());
}

TEST(PlexConnection, RefreshAsksEverySectionInOrder) {
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    server.setContainer("/library/sections", {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}, {"agent", "tv.plex.agents.movie"}},
                                                                         {{"key", "2"}, {"type", "show"}}})}});
    server.setContainer("/library/sections/1/refresh", Json::object());
    server.setContainer("/library/sections/2/refresh", Json::object());
    // librarySectionID is a number while the section keys are text; the agent is found by matching
    // 1 to the key "1" in the library list.
    server.setContainer("/library/metadata/5", {{"Metadata", Json::array({{{"librarySectionID", 1}}})}});
    const PlexConnection connection(server.baseUrl(), plexToken());
    EXPECT_TRUE(connection.refreshLibrary());
    // Collected before the agent lookup, whose own requests would otherwise join the list. The
    // exact comparison allows one request for the library list and one per section, in the order
    // listed.
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/library/sections", "/library/sections/1/refresh",
                                               "/library/sections/2/refresh"}));
    EXPECT_EQ(connection.plexLibraryAgent(QStringLiteral("5")), QStringLiteral("tv.plex.agents.movie"));

    server.setContainer("/library/sections", {{"Directory", Json::array()}});
    EXPECT_FALSE(connection.refreshLibrary()) << "no library was asked";
}

TEST(PlexConnection, ReadsTvLibrariesWithTheirOrderingAndEpisodeFiles) {
    FakePlexServer server(kPlexToken);
    ASSERT_TRUE(server.start());
    const PlexConnection connection(server.baseUrl(), plexToken());
    std::vector<std::pair<int, int>> progress;
    const auto record = [&](int done, int total) { progress.emplace_back(done, total); };

    server.setContainer("/library/sections", {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}}})}});
    // A server with only films is a success with an empty result, and the progress callback is
    // still called once, with 0 of 0.
    const auto none = connection.readPlexTvLibraries(record);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}}));

    progress.clear();
    // Only the middle section counts: the first is no show library and the third has an empty key.
    // Progress therefore runs from 0 of 1 to 1 of 1.
    server.setContainer("/library/sections",
                        {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}},
                                                    {{"key", "2"}, {"type", "show"}, {"title", "TV"}, {"agent", "tv.plex.agents.series"}},
                                                    {{"key", ""}, {"type", "show"}}})}});
    server.setContainer("/library/sections/2/prefs",
                        {{"Setting", Json::array({{{"id", "other"}, {"value", "x"}}, {{"id", "showOrdering"}, {"value", "aired"}}})}});
    const auto file = [](const char* path) { return Json::array({{{"Part", Json::array({{{"file", path}}})}}}); };
    // Episodes are attached to shows through grandparentRatingKey. Of the three, only episode 2
    // survives: episode 3 has no file and the last one names no show. Show 20 has no episodes but
    // stays in the list, and show 10 keeps its own dvd order beside the library's aired.
    server.setSection("2",
                      {{{"ratingKey", "10"}, {"type", "show"}, {"title", "Harbour Lights"}, {"showOrdering", "dvd"}},
                       {{"ratingKey", "20"}, {"type", "show"}, {"title", "Empty"}}},
                      {{{"grandparentRatingKey", "10"}, {"parentIndex", 1}, {"index", 2}, {"Media", file("/tv/h/s01e02.mkv")}},
                       {{"grandparentRatingKey", "10"}, {"parentIndex", 1}, {"index", 3}},
                       {{"parentIndex", 1}, {"index", 4}, {"Media", file("/tv/orphan.mkv")}}});
    const auto libraries = connection.readPlexTvLibraries(record);
    ASSERT_TRUE(libraries.has_value()) << libraries.error().message().toStdString();
    ASSERT_EQ(libraries->size(), 1u);
    const auto& tv = libraries->front();
    EXPECT_EQ(tv.title, QStringLiteral("TV"));
    EXPECT_EQ(tv.agent, QStringLiteral("tv.plex.agents.series"));
    EXPECT_EQ(tv.showOrdering, QStringLiteral("aired"));
    ASSERT_EQ(tv.shows.size(), 2u);
    EXPECT_EQ(tv.shows[0].showOrdering, QStringLiteral("dvd"));
    ASSERT_EQ(tv.shows[0].episodes.size(), 1u);
    EXPECT_EQ(tv.shows[0].episodes[0].filePath, QStringLiteral("/tv/h/s01e02.mkv"));
    EXPECT_EQ(tv.shows[0].episodes[0].episode, 2);
    EXPECT_TRUE(tv.shows[1].episodes.empty());
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));

    server.answerHtmlWith(200);
    const auto failed = connection.readPlexTvLibraries({});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().target, vlx::servers::ServerReadTarget::tvLibraries);
}

TEST(PlexReaders, KeepEpisodeAndShowIdsApart) {
    // The Guid list carries the ids of the episode and grandparentGuid that of the show, so the
    // two tvdb ids, 777 and 81189, must land in different fields. Swapping them would point to
    // another title.
    const Json episode = {{"ratingKey", "1001"},
                          {"type", "episode"},
                          {"title", "Pilot"},
                          {"grandparentTitle", "Harbour Lights"},
                          {"parentIndex", 1},
                          {"index", 1},
                          {"year", 2019},
                          {"thumb", "/library/metadata/1001/thumb/1"},
                          {"Guid", Json::array({{{"id", "imdb://tt1"}}, {{"id", "tmdb://555"}}, {{"id", "tvdb://777"}}})},
                          {"grandparentGuid", "tvdb://81189"},
                          {"Media", Json::array({{{"videoResolution", "1080"}, {"Part", Json::array({{{"file", "/tv/a.mkv"}}})}}})}};
    const auto item = vlx::servers::plexItemReader(episode, QStringLiteral("http://h:32400")).value();
    EXPECT_EQ(item.type, QStringLiteral("TV"));
    EXPECT_EQ(item.tmdbId, 555);
    EXPECT_EQ(item.tvdbId, 777);
    EXPECT_EQ(item.showTvdbId, 81189);
    EXPECT_FALSE(item.showTmdbId.has_value());
    // The scheme in grandparentGuid picks the field: tmdb fills showTmdbId, and a plex address
    // fills neither field, although its path says show.
    Json tmdbShow = episode;
    tmdbShow["grandparentGuid"] = "tmdb://1396";
    EXPECT_EQ(vlx::servers::plexItemReader(tmdbShow, {})->showTmdbId, 1396);
    Json plexShow = episode;
    plexShow["grandparentGuid"] = "plex://show/5d9c0874ffd9ef001e99607a";
    EXPECT_FALSE(vlx::servers::plexItemReader(plexShow, {})->showTmdbId.has_value());
    EXPECT_FALSE(vlx::servers::plexItemReader(plexShow, {})->showTvdbId.has_value());
    // A bare number gets a p appended, so 1080 becomes 1080p, while the 4k of the film below stays
    // as it is.
    EXPECT_EQ(item.resolution, QStringLiteral("1080p"));
    EXPECT_EQ(item.filePath, QStringLiteral("/tv/a.mkv"));
    EXPECT_EQ(item.year, QStringLiteral("2019"));
    EXPECT_EQ(item.posterUrl, QStringLiteral("http://h:32400/library/metadata/1001/thumb/1"));
    EXPECT_FALSE(item.backdropUrl.has_value());
    EXPECT_EQ(item.showName, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(item.episodeTitle, QStringLiteral("Pilot"));
    EXPECT_EQ(item.serverGuid, QStringLiteral("1001"));
    const Json film = {{"type", "movie"}, {"Media", Json::array({{{"videoResolution", "4k"}}})}};
    EXPECT_EQ(vlx::servers::plexItemReader(film, {})->resolution, QStringLiteral("4k"));
    EXPECT_EQ(vlx::servers::plexItemReader(film, {})->type, QStringLiteral("Movie"));

    const std::pair<const char*, ServerActivityKind> kinds[] = {{"library.update.section", ServerActivityKind::libraryScan},
                                                                {"media.scanner", ServerActivityKind::libraryScan},
                                                                {"metadata.refresh", ServerActivityKind::metadataRefresh},
                                                                {"media.generate.bif", ServerActivityKind::optimize},
                                                                {"backup", ServerActivityKind::other}};
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(vlx::servers::plexActivityReader({{"type", type}}).kind, kind) << type;
    // Progress arrives in percent and is turned into a fraction: 50 becomes 0.5. The missing title
    // is replaced by a fixed text.
    const auto activity = vlx::servers::plexActivityReader({{"uuid", "a1"}, {"progress", 50}});
    EXPECT_EQ(activity.title, QStringLiteral("Unknown activity"));
    EXPECT_DOUBLE_EQ(activity.progress, 0.5);
}

}  // namespace
