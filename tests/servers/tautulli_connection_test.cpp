/*
 * Checks TautulliConnection against a fake Tautulli server that records each request, so the tests
 * can compare both what was read and what was asked. The reads return either a value or an error,
 * and the tests insist that a failed or misshapen answer is never passed off as an empty list. A
 * connection test returns true or false and leaves the cause in lastError. The last test skips the
 * network and feeds JSON straight to the item reader.
 */
#include "app/servers/server_failure.h"
#include "app/servers/tautulli_connection.h"

#include "tests/support/fake_tautulli_server.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using vlx::servers::TautulliConnection;
using vlx::test::FakeTautulliServer;
using Json = FakeTautulliServer::Json;

// The fake server and the connections share this key, and the paging test searches the log for it.
const char* const kTautulliKey = "tautulli-key-77";

QString tautulliKey() {
    return QString::fromLatin1(kTautulliKey);
}

// Each item has its own rating_key and title, counted up from 5000 and 0, so two different pages
// never hold the same items.
std::vector<Json> tautulliItems(int count) {
    std::vector<Json> items;
    for (int i = 0; i < count; ++i)
        items.push_back({{"rating_key", std::to_string(5000 + i)}, {"media_type", "movie"}, {"title", "F" + std::to_string(i)}});
    return items;
}

// Collects one parameter from the recorded requests for one command, in the order they were sent.
std::vector<std::string> commandValues(const FakeTautulliServer& server, const std::string& command, const char* key) {
    std::vector<std::string> values;
    for (const auto& query : server.requests()) {
        const auto cmd = query.find("cmd");
        if (cmd == query.end() || cmd->second != command) continue;
        const auto value = query.find(key);
        // A request without the parameter adds an empty text instead of being skipped, so the
        // result has one entry for each request of that command.
        values.push_back(value == query.end() ? "" : value->second);
    }
    return values;
}

struct TautulliPagingCase {
    const char* name;
    int items;
    bool ignoresStart;
    // How many items must come back, which is less than the library holds when the server ignores
    // the start.
    size_t read;
    std::vector<std::string> starts;
};

class TautulliPaging : public ::testing::TestWithParam<TautulliPagingCase> {};

TEST_P(TautulliPaging, ReadsPagesOfAThousandAndEndsEvenWhenTheServerIgnoresStart) {
    const TautulliPagingCase& c = GetParam();
    FakeTautulliServer server(kTautulliKey);
    ASSERT_TRUE(server.start());
    server.setLibraryItems("2", tautulliItems(c.items));
    server.ignoreStart(c.ignoresStart);
    // Must exist before the read, because the log lines of that read are checked below.
    const vlx::test::LogCapture log;
    const auto items = TautulliConnection(server.baseUrl(), tautulliKey()).getLibraryItems(QStringLiteral("2"));
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->size(), c.read);
    EXPECT_EQ(commandValues(server, "get_library_media_info", "start"), c.starts);
    EXPECT_EQ(commandValues(server, "get_library_media_info", "length").front(), "1000");
    // The log mentions a repeated page exactly when the server ignored the start, so normal paging
    // must stay quiet about it.
    EXPECT_EQ(log.contains(QStringLiteral("repeated a page")), c.ignoresStart);
    // The key is sent with the requests but must not show up in any log line.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QLatin1String(kTautulliKey)));
}

// A page with fewer than 1000 items ends the read: 2500 items take three requests, the last
// bringing 500. Exactly 1000 items need a second request, because a full page does not show that
// it was the last. With the start ignored, the second request brings the first thousand again; the
// reader drops it and stops at 1000 instead of looping.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TautulliPaging,
    ::testing::Values(TautulliPagingCase{"twentyFiveHundred", 2500, false, 2500, {"0", "1000", "2000"}},
                      TautulliPagingCase{"exactlyAThousand", 1000, false, 1000, {"0", "1000"}},
                      TautulliPagingCase{"startIgnored", 1500, true, 1000, {"0", "1000"}}),
    [](const ::testing::TestParamInfo<TautulliPagingCase>& info) { return std::string(info.param.name); });

TEST(TautulliConnection, AFailedPageFailsTheReadInsteadOfLookingEmpty) {
    FakeTautulliServer server(kTautulliKey);
    ASSERT_TRUE(server.start());
    server.answerHtmlWith(502);
    const auto items = TautulliConnection(server.baseUrl(), tautulliKey()).getLibraryItems(QStringLiteral("2"));
    // An error, not an empty list, so a caller cannot mistake a broken server for a library
    // without items.
    ASSERT_FALSE(items.has_value());
    EXPECT_EQ(items.error().message(),
              QStringLiteral("Couldn't read a library from Tautulli: the server could not answer the request (HTTP 502)."));
}

TEST(TautulliConnection, TestTellsARejectedKeyFromAnyOtherAnswer) {
    FakeTautulliServer server(kTautulliKey);
    ASSERT_TRUE(server.start());
    TautulliConnection connection(server.baseUrl(), tautulliKey());
    EXPECT_TRUE(connection.testConnection());
    // Reads the fake server's record to show that one "arnold" request was sent and that it asked
    // for JSON.
    EXPECT_EQ(commandValues(server, "arnold", "output_format"), (std::vector<std::string>{"json"}));

    TautulliConnection wrongKey(server.baseUrl(), QStringLiteral("old"));
    EXPECT_FALSE(wrongKey.testConnection());
    ASSERT_TRUE(wrongKey.lastError().has_value());
    EXPECT_EQ(wrongKey.lastError()->kind, vlx::servers::ServerRequestErrorKind::authRejected);
    // The description names the type of error and keeps Tautulli's own words in brackets.
    EXPECT_EQ(vlx::servers::describeRequestError(*wrongKey.lastError()).at("error"),
              "ServerAuthRejectedError(Invalid apikey)");
    // The same error must also be sorted as a rejected key by the function that classifies
    // failures for all server types.
    EXPECT_EQ(vlx::servers::classifyServerFailure(wrongKey.lastError(), QUrl(server.baseUrl())).kind,
              vlx::servers::ServerFailureKind::authRejected);

    // A web page with status 200, as a proxy or login page might send. The status alone must not
    // count as success.
    server.answerHtmlWith(200);
    EXPECT_FALSE(connection.testConnection());
    // This connection passed its test earlier, so the error seen here comes from the latest test.
    EXPECT_EQ(connection.lastError()->kind, vlx::servers::ServerRequestErrorKind::format);
    EXPECT_EQ(connection.lastError()->detail, QStringLiteral("Server replied but not with a Tautulli response"));
}

TEST(TautulliConnection, ReadsOnlyTheAskedSeasonsChildren) {
    FakeTautulliServer server(kTautulliKey);
    ASSERT_TRUE(server.start());
    // The season is found by its media_index, given as text: 3 matches "3" and leads to "s3". The
    // entry without an index must be passed over without failing the read.
    server.setChildren("show1", {{{"rating_key", "s1"}, {"media_index", "1"}},
                                 {{"rating_key", "s3"}, {"media_index", "3"}},
                                 {{"rating_key", "sx"}}});
    server.setChildren("s3", {{{"rating_key", "e31"}, {"title", "Return"}, {"parent_media_index", "3"}, {"media_index", "1"},
                               {"grandparent_title", "Harbour Lights"},
                               {"media_info", Json::array({{{"parts", Json::array({{{"file", "/tv/s03e01.mkv"}}})}}})}}});
    const TautulliConnection connection(server.baseUrl(), tautulliKey());
    const auto episodes = connection.getShowEpisodes(QStringLiteral("show1"), 3);
    ASSERT_TRUE(episodes.has_value());
    ASSERT_EQ(episodes->size(), 1u);
    // The path lies deep in the answer, in the first part of the first media_info entry.
    EXPECT_EQ(episodes->front().filePath, QStringLiteral("/tv/s03e01.mkv"));
    EXPECT_EQ(episodes->front().season, 3);
    EXPECT_EQ(episodes->front().episodeTitle, QStringLiteral("Return"));
    EXPECT_EQ(episodes->front().type, QStringLiteral("TV"));
    // One request for the show and one for the chosen season; "s1" is never asked for.
    EXPECT_EQ(commandValues(server, "get_children", "rating_key"), (std::vector<std::string>{"show1", "s3"}));
}

TEST(TautulliConnection, AListThatCannotBeReadFailsTheRead) {
    FakeTautulliServer server(kTautulliKey);
    ASSERT_TRUE(server.start());
    server.setChildren("show1", {{{"rating_key", "s1"}, {"media_index", "1"}}});
    // media_info is an object where a list is expected. The whole read fails, instead of returning
    // the episode without its file.
    server.setChildren("s1", {{{"rating_key", "e11"}, {"media_info", Json::object()}}});
    const auto wrongShape = TautulliConnection(server.baseUrl(), tautulliKey()).getShowEpisodes(QStringLiteral("show1"), 1);
    ASSERT_FALSE(wrongShape.has_value());
    EXPECT_EQ(wrongShape.error().reason, vlx::servers::ServerReadReason::unrecognisedForm);
    EXPECT_EQ(wrongShape.error().target, vlx::servers::ServerReadTarget::showEpisodes);

    // Port 1 on this machine, where normally nothing listens, so the connection is refused quickly
    // and without outside network.
    const TautulliConnection nobody(QStringLiteral("http://127.0.0.1:1"), tautulliKey());
    const auto unreachable = nobody.getShowEpisodes(QStringLiteral("show1"), 1);
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_EQ(unreachable.error().reason, vlx::servers::ServerReadReason::unreachable);
    const auto libraries = nobody.getLibraries();
    ASSERT_FALSE(libraries.has_value());
    // The target tells which read failed, while the reason is the same as for the episodes above.
    EXPECT_EQ(libraries.error().target, vlx::servers::ServerReadTarget::libraryList);
    EXPECT_EQ(libraries.error().reason, vlx::servers::ServerReadReason::unreachable);
}

TEST(TautulliConnection, SearchListsShowsBeforeFilmsAndRescanAndMatchAreRefused) {
    FakeTautulliServer server(kTautulliKey);
    ASSERT_TRUE(server.start());
    // The film stands first in the answer, so the order checked below has to come from searchShows
    // itself.
    server.setData("search", {{"results", {{"movie", Json::array({{{"title", "Film"}, {"media_type", "movie"}}})},
                                           {"show", Json::array({{{"title", "A"}, {"media_type", "show"}, {"rating_key", 1}},
                                                                 {{"title", "B"}, {"media_type", "show"}}})}}}});
    TautulliConnection connection(server.baseUrl(), tautulliKey());
    const auto found = connection.searchShows(QStringLiteral("a"));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].title, QStringLiteral("A"));
    // The key was given as the number 1 and must come out as text.
    EXPECT_EQ(found[0].serverGuid, QStringLiteral("1"));
    EXPECT_EQ(found[1].type, QStringLiteral("TV"));
    EXPECT_EQ(found[2].type, QStringLiteral("Movie"));

    // Counted before the two refused calls, so the last check can show that neither of them
    // reached the server.
    const size_t before = server.requests().size();
    EXPECT_FALSE(connection.refreshLibrary());
    EXPECT_EQ(connection.fixMatch(QStringLiteral("1"), {vlx::servers::ServerMatchKind::tv, QStringLiteral("A"), 1, 2}),
              vlx::servers::ServerMatchWrite::refused);
    EXPECT_EQ(server.requests().size(), before) << "a refused rescan or match sent a request";
}

TEST(TautulliReaders, ReadNumbersGivenAsTextAndNameResolutions) {
    // The ids, indexes and file size are all texts here, and the reader must turn them into
    // numbers.
    const Json episode = {{"media_type", "episode"}, {"title", "Pilot"}, {"file", "/tv/a.mkv"}, {"themoviedb_id", "62"},
                          {"thetvdb_id", "349"}, {"parent_media_index", "1"}, {"media_index", "2"}, {"file_size", "1048576"},
                          {"grandparent_title", "Harbour Lights"}, {"video_resolution", "4k"}, {"rating_key", "77"}};
    const auto item = vlx::servers::tautulliItemReader(episode);
    EXPECT_EQ(item.type, QStringLiteral("TV"));
    EXPECT_EQ(item.tmdbId, 62);
    EXPECT_EQ(item.tvdbId, 349);
    EXPECT_EQ(item.episode, 2);
    EXPECT_EQ(item.fileSize, 1048576);
    EXPECT_EQ(item.resolution, QStringLiteral("4K"));
    EXPECT_EQ(item.episodeTitle, QStringLiteral("Pilot"));
    // "2160" becomes "4K", a bare "1080" gets a "p", and "720p" already has one and stays as it
    // is.
    const std::pair<const char*, const char*> labels[] = {{"2160", "4K"}, {"1080", "1080p"}, {"720p", "720p"}, {"sd", "sdp"}};
    for (const auto& [given, shown] : labels)
        EXPECT_EQ(vlx::servers::tautulliItemReader({{"video_resolution", given}}).resolution, QString::fromLatin1(shown));
    const auto film = vlx::servers::tautulliItemReader({{"full_title", "Film (2001)"}});
    // Without a file the full title takes the place of the path, and a missing resolution stays
    // without a value.
    EXPECT_EQ(film.filePath, QStringLiteral("Film (2001)"));
    EXPECT_FALSE(film.resolution.has_value());
}

}  // namespace
