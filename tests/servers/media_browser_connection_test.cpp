/*
 * Checks the Jellyfin and Emby connections from both ends: the values they return and the requests
 * they send. A test fills a fake server with JSON, makes a connection with the matching token,
 * calls it, and then often inspects the requests the server recorded. Switching the fake server to
 * HTML answers with a chosen status drives the failure paths. The item and library readers are
 * also called directly on JSON, without a server, and the path index is built from a plain request
 * instead of a connection.
 */
#include "app/servers/media_browser_connection.h"

#include "tests/support/fake_media_browser_server.h"

#include <gtest/gtest.h>

namespace {

using vlx::servers::EmbyConnection;
using vlx::servers::JellyfinConnection;
using vlx::servers::MediaBrowserConnection;
using vlx::servers::ServerActivityKind;
using vlx::test::FakeMediaBrowserServer;
using Json = FakeMediaBrowserServer::Json;
using Flavour = FakeMediaBrowserServer::Flavour;

// The quotes inside the token are deliberate: the refresh test expects them to be gone from the
// Authorization header, where the token itself stands between quotes.
const char* const kBrowserToken = "mb-token-\"q\"";

// Returns the base type so that one test body can run for both server types. The server must
// outlive the calls made on the connection, since its address is all the connection gets.
std::unique_ptr<MediaBrowserConnection> connectionTo(const FakeMediaBrowserServer& server, Flavour flavour) {
    if (flavour == Flavour::jellyfin) return std::make_unique<JellyfinConnection>(server.baseUrl(), QString::fromLatin1(kBrowserToken));
    return std::make_unique<EmbyConnection>(server.baseUrl(), QString::fromLatin1(kBrowserToken));
}

// Ids run from "i0" to "i" plus count - 1, so the last id shows whether a paged read reached the
// end. The items have no Path; a test that needs one adds it.
std::vector<Json> numberedItems(int count) {
    std::vector<Json> items;
    for (int i = 0; i < count; ++i)
        items.push_back({{"Id", "i" + std::to_string(i)}, {"Type", "Movie"}, {"Name", "Film " + std::to_string(i)}});
    return items;
}

// Gives the offsets in the order the server received them, as text. It reads StartIndex without
// checking for it, so it may be used only where the requests to /Items carry that parameter.
std::vector<std::string> startIndexes(const FakeMediaBrowserServer& server) {
    std::vector<std::string> starts;
    for (const auto& request : server.requestsTo("/Items")) starts.push_back(request.params.find("StartIndex")->second);
    return starts;
}

// One library size with the offsets the connection is expected to ask for. When reportsTotal is
// false, the end has to be found from the pages alone.
struct PagingCase {
    const char* name;
    int items;
    bool reportsTotal;
    std::vector<std::string> starts;
};

class MediaBrowserPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(MediaBrowserPaging, ReadsEveryPageAndStopsAtTheEnd) {
    const PagingCase& c = GetParam();
    FakeMediaBrowserServer server(Flavour::jellyfin, kBrowserToken);
    ASSERT_TRUE(server.start());
    server.setLibraryItems("lib1", numberedItems(c.items));
    server.setReportsTotal(c.reportsTotal);

    const auto items = connectionTo(server, Flavour::jellyfin)->getLibraryItems(QStringLiteral("lib1"));
    ASSERT_TRUE(items.has_value()) << items.error().message().toStdString();
    ASSERT_EQ(items->size(), static_cast<size_t>(c.items));
    // back() on an empty vector is undefined, so the last id is compared only when there are
    // items.
    if (c.items > 0) {
        EXPECT_EQ(items->back().serverGuid, QString::fromStdString("i" + std::to_string(c.items - 1)));
    }
    // Compares the whole sequence, so a skipped page, a repeated page and a needless extra request
    // all fail. Even the empty library costs one request, which is why front() below has something
    // to return.
    EXPECT_EQ(startIndexes(server), c.starts);
    const auto first = server.requestsTo("/Items").front();
    EXPECT_EQ(first.params.find("Limit")->second, "500");
    EXPECT_EQ(first.params.find("ParentId")->second, "lib1");
    EXPECT_EQ(first.params.find("IncludeItemTypes")->second, "Movie,Episode,Series");
    EXPECT_EQ(first.params.find("Fields")->second, "Path,ProviderIds,MediaSources,Overview");
}

// With a page size of 500, 1200 items are read as 500, 500 and 200, from offsets 0, 500 and 1000.
// Exactly 500 items need one request if the total is known. Without the total a full page could
// have more behind it, so a second request at 500 is needed to find the end.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MediaBrowserPaging,
    ::testing::Values(PagingCase{"twelveHundred", 1200, true, {"0", "500", "1000"}},
                      PagingCase{"exactlyOnePageWithTotal", 500, true, {"0"}},
                      PagingCase{"exactlyOnePageWithoutTotal", 500, false, {"0", "500"}},
                      PagingCase{"empty", 0, true, {"0"}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST(MediaBrowserConnection, SendsTheSeasonFilterEachServerKnowsAndKeepsTheShowKeyOneSegment) {
    for (const Flavour flavour : {Flavour::jellyfin, Flavour::emby}) {
        FakeMediaBrowserServer server(flavour, kBrowserToken);
        ASSERT_TRUE(server.start());
        // The slash in the show key has to be escaped; sent as it is, it would split the key into
        // two path segments.
        server.setShowEpisodes("a/b", {{{"Id", "e1"}, {"Type", "Episode"}, {"ParentIndexNumber", 1}, {"Name", "One"}},
                                       {{"Id", "e2"}, {"Type", "Episode"}, {"ParentIndexNumber", 2}, {"Name", "Two"}}});
        const auto connection = connectionTo(server, flavour);

        const auto season = connection->getShowEpisodes(QStringLiteral("a/b"), 1);
        ASSERT_TRUE(season.has_value()) << season.error().message().toStdString();
        ASSERT_EQ(season->size(), 1u);
        EXPECT_EQ(season->front().episodeTitle, QStringLiteral("One"));
        const auto all = connection->getShowEpisodes(QStringLiteral("a/b"), std::nullopt);
        ASSERT_TRUE(all.has_value());
        EXPECT_EQ(all->size(), 2u);

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        // rfind with position 0 can match only at the start, so this is a prefix test. It looks at
        // the raw target, where the escape %2F is still visible.
        EXPECT_EQ(requests[0].target.rfind("/Shows/a%2Fb/Episodes?", 0), 0u) << requests[0].target;
        // The two servers differ in the case of the parameter name: Jellyfin gets "season" and
        // Emby "Season". The other spelling must be absent, so sending both would fail.
        const char* key = flavour == Flavour::jellyfin ? "season" : "Season";
        const char* otherKey = flavour == Flavour::jellyfin ? "Season" : "season";
        EXPECT_EQ(requests[0].params.count(key), 1u);
        EXPECT_EQ(requests[0].params.count(otherKey), 0u);
        // The second read passed nullopt for the season, which must leave the filter out
        // altogether and not send an empty or zero value.
        EXPECT_EQ(requests[1].params.count("season") + requests[1].params.count("Season"), 0u);
    }
}

TEST(MediaBrowserConnection, ReportsRunningTasksWithTheirKind) {
    FakeMediaBrowserServer server(Flavour::emby, kBrowserToken);
    ASSERT_TRUE(server.start());
    // Four tasks go in and three come out, because t4 is Idle. Its name also begins with "Scan",
    // so the state decides here and not the name. The capitals in "LIBRARY" check that the kind is
    // found regardless of case.
    server.setDocument("/ScheduledTasks",
                       Json::array({{{"Id", "t1"}, {"Name", "Scan Media LIBRARY"}, {"State", "Running"},
                                     {"CurrentProgressPercentage", 42.5}},
                                    {{"Id", "t2"}, {"Name", "Refresh people"}, {"State", "Running"}},
                                    {{"Id", "t3"}, {"Name", "Clean cache"}, {"State", "Running"}},
                                    {{"Id", "t4"}, {"Name", "Scan again"}, {"State", "Idle"}}}));
    const auto activities = connectionTo(server, Flavour::emby)->getActivities();
    ASSERT_EQ(activities.size(), 3u);
    EXPECT_EQ(activities[0].id, QStringLiteral("t1"));
    EXPECT_EQ(activities[0].kind, ServerActivityKind::libraryScan);
    // The server counts progress from 0 to 100 and the activity from 0 to 1, so 42.5 becomes
    // 0.425. A running task without a percentage reads as 0.0.
    EXPECT_DOUBLE_EQ(activities[0].progress, 0.425);
    EXPECT_EQ(activities[1].kind, ServerActivityKind::metadataRefresh);
    EXPECT_DOUBLE_EQ(activities[1].progress, 0.0);
    EXPECT_EQ(activities[2].kind, ServerActivityKind::other);
}

TEST(MediaBrowserConnection, ListReadsNameWhatFailedAndWhy) {
    FakeMediaBrowserServer server(Flavour::jellyfin, kBrowserToken);
    ASSERT_TRUE(server.start());
    // The fake server was started with another token, so this one is refused with HTTP 401, and
    // the message has to say that sign-in was the cause.
    const JellyfinConnection wrongToken(server.baseUrl(), QStringLiteral("other"));
    const auto refused = wrongToken.getLibraries();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(),
              QStringLiteral("Couldn't read the library list from Jellyfin: the server refused the saved sign-in (HTTP 401)."));

    // Status 200 with an HTML body: the request succeeds as far as HTTP goes, so the failure must
    // come from reading the body.
    server.answerHtmlWith(200);
    const auto html = connectionTo(server, Flavour::jellyfin)->getLibraries();
    ASSERT_FALSE(html.has_value());
    EXPECT_EQ(html.error().message(),
              QStringLiteral("Couldn't read the library list from Jellyfin: the server answered in a form VLX does not recognise."));
    const auto episodes = connectionTo(server, Flavour::jellyfin)->getShowEpisodes(QStringLiteral("s"), std::nullopt);
    ASSERT_FALSE(episodes.has_value());
    EXPECT_EQ(episodes.error().target, vlx::servers::ServerReadTarget::showEpisodes);

    // Nothing is expected to listen on port 1 of the local machine, so the connection fails
    // without any HTTP status. That has to be worded differently from a refused sign-in or an
    // unreadable answer.
    const EmbyConnection nobody(QStringLiteral("http://127.0.0.1:1"), QString::fromLatin1(kBrowserToken));
    const auto unreachable = nobody.getLibraryItems(QStringLiteral("x"));
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_EQ(unreachable.error().message(), QStringLiteral("Couldn't read a library from Emby: the server could not be reached."));
}

TEST(MediaBrowserConnection, ANumberListOrMapOfAnotherTypeFailsTheWholeRead) {
    FakeMediaBrowserServer server(Flavour::jellyfin, kBrowserToken);
    ASSERT_TRUE(server.start());
    const auto connection = connectionTo(server, Flavour::jellyfin);
    // Provider ids are text inside a map, and text that is no number costs just that id: tmdbId
    // becomes 123 and tvdbId stays empty. The cases further down change the JSON type itself,
    // which fails the read.
    const Json good = {{"Id", "e1"}, {"Type", "Episode"}, {"ParentIndexNumber", 1}, {"IndexNumber", 2},
                       {"ProviderIds", {{"Tmdb", "123"}, {"Tvdb", "not a number"}}},
                       {"MediaSources", Json::array({{{"Size", 4096}}})}};
    server.setShowEpisodes("s", {good});
    const auto read = connection->getShowEpisodes(QStringLiteral("s"), std::nullopt);
    ASSERT_TRUE(read.has_value()) << read.error().message().toStdString();
    EXPECT_EQ(read->front().tmdbId, 123);
    EXPECT_FALSE(read->front().tvdbId.has_value());
    EXPECT_EQ(read->front().fileSize, 4096);

    // 2.0 is whole in value but is stored as a floating-point number, so it is refused like the
    // text "1". The last case puts the wrong type one level deeper, in the Size of a media source.
    const std::pair<const char*, Json> wrongTypes[] = {{"IndexNumber", 2.0},
                                                       {"ParentIndexNumber", "1"},
                                                       {"ProviderIds", Json::array({"123"})},
                                                       {"MediaSources", Json::object()},
                                                       {"MediaSources", Json::array({{{"Size", 4096.5}}})}};
    for (const auto& [key, value] : wrongTypes) {
        Json changed = good;
        changed[key] = value;
        // The unchanged row goes first, so returning the rows read before the bad one would be
        // noticed.
        server.setShowEpisodes("s", {good, changed});
        const auto failed = connection->getShowEpisodes(QStringLiteral("s"), std::nullopt);
        ASSERT_FALSE(failed.has_value()) << key << " " << value.dump();
        EXPECT_EQ(failed.error().message(), QStringLiteral("Couldn't read a show's episodes from Jellyfin: the server "
                                                           "answered in a form VLX does not recognise."));
    }
}

// The last error belongs to the connection object, so the failing and the succeeding test call
// further down must go through the same connection.
TEST(MediaBrowserConnection, TestKeepsTheLastErrorUntilTheServerAnswersAgain) {
    FakeMediaBrowserServer server(Flavour::jellyfin, kBrowserToken);
    ASSERT_TRUE(server.start());
    server.setDocument("/System/Info", {{"ServerName", "Den"}});
    JellyfinConnection refused(server.baseUrl(), QStringLiteral("old"));
    EXPECT_FALSE(refused.testConnection());
    ASSERT_TRUE(refused.lastError().has_value());
    EXPECT_EQ(refused.lastError()->status, 401);

    const auto connection = connectionTo(server, Flavour::jellyfin);
    server.answerHtmlWith(503);
    EXPECT_FALSE(connection->testConnection());
    EXPECT_TRUE(connection->lastError().has_value());
    // Zero ends the HTML answers, and the stored /System/Info document is served again. The
    // successful call then has to clear the error left by the 503.
    server.answerHtmlWith(0);
    EXPECT_TRUE(connection->testConnection());
    EXPECT_FALSE(connection->lastError().has_value());
}

TEST(MediaBrowserConnection, ServerInfoFallsBackPerServerType) {
    for (const Flavour flavour : {Flavour::jellyfin, Flavour::emby}) {
        FakeMediaBrowserServer server(flavour, kBrowserToken);
        ASSERT_TRUE(server.start());
        // There is no ServerName here, so the name falls back to the product name of the server
        // type.
        server.setDocument("/System/Info", {{"Version", "10.9.1"}, {"OperatingSystem", "Linux"}});
        // /Users/Me is not set yet. On Jellyfin the user name then comes from the administrator in
        // this list, "owner", although "guest" stands first. On Emby the name stays empty.
        server.setDocument("/Users", Json::array({{{"Id", "u1"}, {"Name", "guest"}},
                                                  {{"Id", "u2"}, {"Name", "owner"}, {"Policy", {{"IsAdministrator", true}}}}}));
        const auto info = connectionTo(server, flavour)->getServerInfo();
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->name, flavour == Flavour::jellyfin ? QStringLiteral("Jellyfin") : QStringLiteral("Emby"));
        EXPECT_EQ(info->version, QStringLiteral("10.9.1"));
        EXPECT_EQ(info->operatingSystem, QStringLiteral("Linux"));
        EXPECT_TRUE(info->isAdmin) << "the system information answered";
        if (flavour == Flavour::jellyfin)
            EXPECT_EQ(info->userName, QStringLiteral("owner"));
        else
            EXPECT_FALSE(info->userName.has_value());

        // Once the server knows the signed-in user, that answer wins over the fallback: the name
        // is "mia" on both server types, and isAdmin turns from true to false.
        server.setDocument("/Users/Me", {{"Name", "mia"}, {"Policy", {{"IsAdministrator", false}}}});
        const auto signedIn = connectionTo(server, flavour)->getServerInfo();
        ASSERT_TRUE(signedIn.has_value());
        EXPECT_FALSE(signedIn->isAdmin);
        EXPECT_EQ(signedIn->userName, QStringLiteral("mia"));
    }
}

TEST(MediaBrowserConnection, RefreshPostsAndSearchAsksForTwentyShows) {
    FakeMediaBrowserServer server(Flavour::emby, kBrowserToken);
    ASSERT_TRUE(server.start());
    server.setLibraryItems("", {{{"Id", "s1"}, {"Type", "Series"}, {"Name", "Harbour Lights"}}});
    const auto connection = connectionTo(server, Flavour::emby);
    EXPECT_TRUE(connection->refreshLibrary());
    // An unescaped & would end the parameter early and leave "harbour " as the search term, so the
    // server must get the full text back.
    const auto shows = connection->searchShows(QStringLiteral("harbour & co"));
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows.front().title, QStringLiteral("Harbour Lights"));

    // The recorded order is the order of the calls above: the refresh is request 0 and the search
    // is request 1. This has to be read before the failing calls below add more.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/Library/Refresh");
    EXPECT_EQ(requests[0].headers.at("Authorization"), "MediaBrowser Token=\"mb-token-q\"");
    EXPECT_EQ(requests[1].params.find("searchTerm")->second, "harbour & co");
    EXPECT_EQ(requests[1].params.find("Limit")->second, "20");
    EXPECT_EQ(requests[1].params.count("ParentId"), 0u);

    // Neither call returns an error object: a failed refresh gives false, and a failed search
    // gives an empty list, which looks the same as no match.
    server.answerHtmlWith(500);
    EXPECT_FALSE(connection->refreshLibrary());
    EXPECT_TRUE(connection->searchShows(QStringLiteral("x")).empty());
}

TEST(MediaBrowserReaders, ReadAnEpisodeAndALibrary) {
    // The audio stream stands before the video stream and has no Height, so the resolution must be
    // taken from the stream of type Video and not from the first one.
    const Json episode = {{"Id", "ep7"},
                          {"Type", "Episode"},
                          {"Name", "The Tide"},
                          {"SeriesName", "Harbour Lights"},
                          {"ParentIndexNumber", 2},
                          {"IndexNumber", 7},
                          {"ProductionYear", 2019},
                          {"Path", "/media/tv/Harbour Lights/S02E07.mkv"},
                          {"Overview", "Fog."},
                          {"ProviderIds", {{"Tmdb", "98765"}, {"Tvdb", "4321"}, {"Imdb", "tt1"}}},
                          {"MediaSources",
                           Json::array({{{"Size", 123456789},
                                         {"MediaStreams", Json::array({{{"Type", "Audio"}},
                                                                       {{"Type", "Video"}, {"Height", 1080}}})}}})}};
    const auto item = vlx::servers::mediaBrowserItemReader(episode, QStringLiteral("emby"), QStringLiteral("http://h:8096")).value();
    EXPECT_EQ(item.type, QStringLiteral("TV"));
    EXPECT_EQ(item.serverType, QStringLiteral("emby"));
    EXPECT_EQ(item.title, QStringLiteral("The Tide"));
    EXPECT_EQ(item.episodeTitle, QStringLiteral("The Tide"));
    EXPECT_EQ(item.showName, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(item.season, 2);
    EXPECT_EQ(item.episode, 7);
    EXPECT_EQ(item.year, QStringLiteral("2019"));
    EXPECT_EQ(item.tmdbId, 98765);
    EXPECT_EQ(item.tvdbId, 4321);
    // The episode's Tvdb id fills tvdbId and must not be passed off as the show's id. The Imdb id
    // in the JSON is not carried over to the item.
    EXPECT_FALSE(item.showTvdbId.has_value());
    EXPECT_FALSE(item.imdbId.has_value());
    EXPECT_EQ(item.resolution, QStringLiteral("1080p"));
    EXPECT_EQ(item.fileSize, 123456789);
    EXPECT_EQ(item.posterUrl, QStringLiteral("http://h:8096/Items/ep7/Images/Primary"));
    EXPECT_EQ(item.backdropUrl, QStringLiteral("http://h:8096/Items/ep7/Images/Backdrop"));
    EXPECT_EQ(item.serverGuid, QStringLiteral("ep7"));

    // Heights between two labels take the lower one: 1440 gives "1080p" and 576 gives "480p". A
    // height below those, such as 360, is written out as its own number.
    const std::pair<int, const char*> heights[] = {{2160, "4K"}, {1440, "1080p"}, {720, "720p"}, {576, "480p"}, {360, "360p"}};
    for (const auto& [height, label] : heights) {
        const Json film = {{"Type", "Movie"}, {"MediaSources", Json::array({{{"MediaStreams", Json::array({{{"Type", "Video"}, {"Height", height}}})}}})}};
        EXPECT_EQ(vlx::servers::mediaBrowserItemReader(film, QStringLiteral("jellyfin"), {})->resolution,
                  QString::fromLatin1(label));
    }
    // An item without any keys is still readable: its type defaults to Movie, and the optional
    // fields stay empty instead of failing the read.
    const auto bare = vlx::servers::mediaBrowserItemReader(Json::object(), QStringLiteral("jellyfin"), {}).value();
    EXPECT_EQ(bare.type, QStringLiteral("Movie"));
    EXPECT_FALSE(bare.resolution.has_value());
    EXPECT_FALSE(bare.posterUrl.has_value());

    const auto shows = vlx::servers::mediaBrowserLibraryReader({{"Name", "TV"}, {"ItemId", "f1"}, {"CollectionType", "tvshows"}});
    EXPECT_EQ(shows.key, QStringLiteral("f1"));
    EXPECT_EQ(shows.type, vlx::servers::ServerLibraryType::show);
    // Without an ItemId the library's name serves as its key.
    const auto films = vlx::servers::mediaBrowserLibraryReader({{"Name", "Films"}, {"CollectionType", "movies"}});
    EXPECT_EQ(films.key, QStringLiteral("Films"));
    EXPECT_EQ(films.type, vlx::servers::ServerLibraryType::movie);
}

TEST(MediaBrowserPathIndex, MapsEveryFileToTheFirstIdReadForIt) {
    FakeMediaBrowserServer server(Flavour::jellyfin, kBrowserToken);
    ASSERT_TRUE(server.start());
    // 600 items are more than one page of 500, so the duplicate path at 550 lies on a different
    // page from the item it repeats.
    std::vector<Json> items = numberedItems(600);
    for (size_t i = 0; i < items.size(); ++i) items[i]["Path"] = "/m/" + std::to_string(i) + ".mkv";
    items[550]["Path"] = "/m/3.mkv";
    items[551].erase("Path");
    server.setLibraryItems("", items);
    const vlx::servers::ServerRequest request = vlx::servers::mediaBrowserRequest(server.baseUrl(), QString::fromLatin1(kBrowserToken));

    const auto index = vlx::servers::mediaBrowserPathIndex(request, QStringLiteral("u1"));
    ASSERT_TRUE(index.has_value());
    // 600 items, less one whose path is already taken and one without a path, leave 598 entries.
    EXPECT_EQ(index->size(), 598u);
    // Both i3 and i550 claim this file. The id read first stays, so a later page must not
    // overwrite an entry.
    EXPECT_EQ(index->at(QStringLiteral("/m/3.mkv")), QStringLiteral("i3"));
    EXPECT_EQ(index->at(QStringLiteral("/m/599.mkv")), QStringLiteral("i599"));
    EXPECT_EQ(startIndexes(server), (std::vector<std::string>{"0", "500"}));
    EXPECT_EQ(server.requests().front().params.find("UserId")->second, "u1");

    // A failed read gives no index at all, so a caller can tell it from a server that has no
    // files.
    server.answerHtmlWith(500);
    EXPECT_FALSE(vlx::servers::mediaBrowserPathIndex(request, {}).has_value());
}

}  // namespace
