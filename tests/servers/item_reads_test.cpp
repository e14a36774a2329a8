/*
 * Runs connections made by createServerConnection against fake Plex and Jellyfin servers and
 * checks how strict their reads are. A test stores a JSON answer on the fake server, reads it back
 * through the connection, and looks at either the parsed values or the failure. Wrong shapes are
 * made by copying a valid row and changing one key, so a failure can be put down to that key. The
 * valid row is read as well, which shows that the strictness does not reject good data.
 */
#include "app/servers/item_reads/media_server_connection.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fake_plex_server.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using test::FakeMediaBrowserServer;
using test::FakePlexServer;

// The token is the one both fake servers are started with, so a failed read comes from the
// answer's shape and not from sign-in.
std::unique_ptr<MediaServerConnection> itemReadsConnection(const char* type, const QString& address, const HttpClient& http) {
    return createServerConnection(QString::fromLatin1(type), address, QStringLiteral("tok"), {}, http);
}

// The episode lists of identification read a server's numbers as strictly as
// the connections do: a season or episode number that is not a JSON integer,
// or a list or map of another type, fails the read instead of losing the number.
TEST(ItemReads, PlexAnswerOfAnotherShapeFailsTheEpisodeListAndTheLibraryListing) {
    FakePlexServer server("tok");
    ASSERT_TRUE(server.start());
    const HttpClient http;
    const auto connection = itemReadsConnection("plex", server.baseUrl(), http);
    const Json good = {{"ratingKey", "12"}, {"type", "episode"}, {"title", "The Keeper"}, {"parentIndex", 1}, {"index", 3}};
    const std::pair<const char*, Json> wrongTypes[] = {{"index", "3"}, {"index", 3.5}, {"parentIndex", "1"}};
    for (const auto& [key, value] : wrongTypes) {
        Json changed = good;
        changed[key] = value;
        // The valid row comes first, so the read has to give up the whole list over one bad row
        // instead of returning the episode it could parse.
        server.setContainer("/library/metadata/10/allLeaves", {{"Metadata", {good, changed}}});
        const auto read = connection->getShowEpisodes(QStringLiteral("10"), 1);
        ASSERT_FALSE(read.has_value()) << key << " " << value.dump();
        EXPECT_TRUE(read.error().contains(QString::fromLatin1(key))) << read.error().toStdString();
    }
    server.setContainer("/library/metadata/10/allLeaves", {{"Metadata", {good}}});
    const auto read = connection->getShowEpisodes(QStringLiteral("10"), 1);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().episodeNumber, 3);

    // A show section: its shows first, for their ids, then its episode files.
    const Json show = {{"ratingKey", "10"}, {"type", "show"}, {"title", "Harbour Lights"},
                       {"Guid", Json::array({{{"id", "tvdb://81189"}}})}};
    // The episode has no Guid of its own. Its grandparentRatingKey "10" matches the show's
    // ratingKey, and that link is how the listed file gets tvdbId 81189.
    const Json file = {{"ratingKey", "12"}, {"type", "episode"}, {"grandparentRatingKey", "10"},
                       {"Media", Json::array({{{"Part", Json::array({{{"file", "/tv/keeper.mkv"}}})}}})}};
    // Collects the pages of one listing. A failed listing gives nullopt, even if some pages had
    // already reached the callback, so the checks below can tell failure from an empty library.
    const auto listed = [&](const Json& shown, const Json& episode) {
        server.setSection("7", {shown}, {episode});
        std::vector<ServerLibraryItem> items;
        const auto listing = connection->getLibraryItems(QStringLiteral("7"), [&](const ServerLibraryPage& page) {
            items.insert(items.end(), page.items.begin(), page.items.end());
            return true;
        });
        return listing ? std::optional(items) : std::nullopt;
    };
    const auto whole = listed(show, file);
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(whole->size(), 1u);
    EXPECT_EQ(whole->front().path, QStringLiteral("/tv/keeper.mkv"));
    EXPECT_EQ(whole->front().tvdbId, 81189);
    Json textGuid = show;
    textGuid["Guid"] = "tvdb://81189";
    EXPECT_FALSE(listed(textGuid, file).has_value());
    Json mediaMap = file;
    mediaMap["Media"] = Json::object();
    EXPECT_FALSE(listed(show, mediaMap).has_value());
}

TEST(ItemReads, JellyfinEpisodeNumberOrProviderIdsOfAnotherTypeFailTheRead) {
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, "tok");
    ASSERT_TRUE(server.start());
    const HttpClient http;
    const auto connection = itemReadsConnection("jellyfin", server.baseUrl(), http);
    const Json good = {{"Id", "e1"}, {"Type", "Episode"}, {"Name", "The Keeper"}, {"ParentIndexNumber", 1},
                       {"IndexNumber", 2}, {"ProviderIds", {{"Tvdb", "81189"}}}};
    // Text "2" and the boolean true both have to fail; neither may be turned into an episode
    // number.
    for (const auto& [key, value] : {std::pair<const char*, Json>{"IndexNumber", "2"}, {"IndexNumber", true}}) {
        Json changed = good;
        changed[key] = value;
        server.setShowEpisodes("501", {changed});
        const auto read = connection->getShowEpisodes(QStringLiteral("501"), std::nullopt);
        ASSERT_FALSE(read.has_value()) << key << " " << value.dump();
        EXPECT_TRUE(read.error().contains(QString::fromLatin1(key))) << read.error().toStdString();
    }
    server.setShowEpisodes("501", {good});
    const auto read = connection->getShowEpisodes(QStringLiteral("501"), std::nullopt);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(read->front().episodeNumber, 2);

    // ProviderIds is a list here where a map of provider to id is expected, so the listing must
    // fail and not return the film without ids.
    Json film = {{"Id", "f1"}, {"Type", "Movie"}, {"Name", "Fog"}, {"Path", "/films/fog.mkv"},
                 {"ProviderIds", Json::array({"Tmdb"})}};
    server.setLibraryItems("lib", {film});
    const auto listing = connection->getLibraryItems(QStringLiteral("lib"), [](const ServerLibraryPage&) { return true; });
    EXPECT_FALSE(listing.has_value());
}

}  // namespace
}  // namespace vlx
