// Which Plex TV libraries and shows still depend on TheTVDB, read from fake
// Plex peers on 127.0.0.1 through the saved servers.

#include "app/servers/plex_tvdb_notice.h"
#include "tests/servers/saved_servers_fixture.h"
#include "tests/support/fake_plex_server.h"

namespace vlx::test {
namespace {

using servers::PlexTvdbReason;

servers::PlexShowEntry plexShow(const char* title, std::optional<QString> ordering = std::nullopt) {
    return {QString::fromUtf8(title), std::move(ordering), {}};
}

TEST(PlexTvdbNotice, TellsTheOrdersOfTheTvdb) {
    // Surrounding blanks and letter case do not matter, so " DVD " matches, but the whole word
    // must: aired2 is unknown, as are an empty and an absent order. tmdbAiring is an order too,
    // yet not one of TheTVDB.
    const std::pair<std::optional<QString>, bool> orders[] = {{QStringLiteral("aired"), true},
                                                              {QStringLiteral(" DVD "), true},
                                                              {QStringLiteral("absolute"), true},
                                                              {QStringLiteral("  TVDBdvd "), true},
                                                              {QStringLiteral("tmdbAiring"), false},
                                                              {QStringLiteral(""), false},
                                                              {std::nullopt, false},
                                                              {QStringLiteral("aired2"), false}};
    for (const auto& [order, known] : orders) {
        EXPECT_EQ(servers::isKnownEpisodeOrder(order), known) << order.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(PlexTvdbNotice, NamesTheLibrariesAndShowsThatDependOnTheTvdb) {
    // One library per outcome. Old is reported for its agent even with no shows in it. Kids has a
    // TheTVDB order, which its shows inherit when their own order is absent or blank. Modern has
    // another order, so only the show set to absolute is reported. Clean sets no order anywhere
    // and yields no issue.
    const std::vector<servers::PlexTvLibrary> libraries{
        {QStringLiteral("Old"), QStringLiteral("com.plexapp.agents.thetvdb"), std::nullopt, {}},
        {QStringLiteral("Kids"),
         QStringLiteral("tv.plex.agents.series"),
         QStringLiteral(" tvdbAiring "),
         {plexShow("zebra"), plexShow("Apple", QStringLiteral("tmdbAiring")), plexShow("mango", QStringLiteral("dvd")),
          plexShow("Blank", QStringLiteral("  "))}},
        {QStringLiteral("Modern"),
         QStringLiteral("tv.plex.agents.series"),
         QStringLiteral("tmdbAiring"),
         {plexShow("Kept"), plexShow("Set", QStringLiteral("absolute"))}},
        {QStringLiteral("Clean"), QStringLiteral("tv.plex.agents.series"), std::nullopt, {plexShow("Kept")}},
    };
    const auto issues = servers::findPlexTvdbIssues(libraries);
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].reason, PlexTvdbReason::legacyAgent);
    EXPECT_TRUE(issues[0].shows.isEmpty());
    EXPECT_EQ(servers::plexTvdbIssueHeader(QStringLiteral("Den"), issues[0]),
              QStringLiteral("Den: Old uses the older TheTVDB agent (0 shows)"));
    // zebra and Blank inherit the library's order and mango has its own dvd; Apple opts out
    // through tmdbAiring. The names come back sorted, not in the order of the library.
    EXPECT_EQ(issues[1].reason, PlexTvdbReason::libraryOrdering);
    EXPECT_EQ(issues[1].shows,
              (QStringList{QStringLiteral("Blank"), QStringLiteral("mango"), QStringLiteral("zebra")}));
    EXPECT_EQ(issues[2].reason, PlexTvdbReason::showOverrides);
    EXPECT_EQ(issues[2].shows, QStringList{QStringLiteral("Set")});
    // The count picks the wording: 1 show here, 0 shows above.
    EXPECT_EQ(servers::plexTvdbIssueHeader(QStringLiteral("Den"), issues[2]),
              QStringLiteral("Den: Modern has shows set to TheTVDB order (1 show)"));
}

using PlexTvdbNoticeRead = SavedServersTest;

TEST_F(PlexTvdbNoticeRead, ReadsEverySavedPlexServerButLocalOnesAndSkipsOneThatFails) {
    FakePlexServer remote("pt");
    FakePlexServer local("pt");
    FakePlexServer broken("pt");
    // All three servers get the same content, so differences in the result can come only from the
    // local mark and the failing answers.
    for (FakePlexServer* server : {&remote, &local, &broken}) {
        ASSERT_TRUE(server->start());
        server->setContainer("/", {{"machineIdentifier", "m"}, {"friendlyName", "Plex"}});
        server->setContainer("/identity", {{"machineIdentifier", "m"}});
        server->setContainer(
            "/library/sections",
            {{"Directory",
              FakePlexServer::Json::array(
                  {{{"key", "2"}, {"type", "show"}, {"title", "TV"}, {"agent", "com.plexapp.agents.thetvdb"}}})}});
        server->setContainer("/library/sections/2/prefs", {{"Setting", FakePlexServer::Json::array()}});
        server->setSection("2", {{{"ratingKey", "10"}, {"type", "show"}, {"title", "Harbour Lights"}}});
    }
    // The lambda returns void because ASSERT_TRUE leaves through a plain return. The secret is
    // stored under the name that the row holds as its tokenKey, and its text must equal the token
    // the fake was built with.
    const auto save = [&](const QString& name, const FakePlexServer& server, bool isLocal) {
        ServerConnectionRow row;
        row.serverType = QStringLiteral("plex");
        row.name = name;
        row.url = server.baseUrl();
        row.isLocal = isLocal;
        row.tokenKey = name;
        ASSERT_TRUE(secrets->writeSecret(name, QStringLiteral("pt")).has_value());
        ASSERT_TRUE(writeServerConnectionRow(*database, row).has_value());
    };
    save(QStringLiteral("Remote"), remote, false);
    save(QStringLiteral("Home"), local, true);
    save(QStringLiteral("Broken"), broken, false);
    // From here on this server answers with a 500 in place of its stored content. The read has to
    // leave it out of the result and still deliver the notice of the remote one.
    broken.answerHtmlWith(500);

    const auto notices = servers::readPlexTvdbNotices(*connections, rows());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].serverName, QStringLiteral("Remote"));
    ASSERT_EQ(notices[0].issues.size(), 1u);
    // Neither the library nor the show sets an order, since the prefs are empty; the agent alone
    // brings the show into the issue.
    EXPECT_EQ(notices[0].issues[0].shows, QStringList{QStringLiteral("Harbour Lights")});
    EXPECT_TRUE(local.requests().empty()) << "a server marked local is never asked";
}

}  // namespace
}  // namespace vlx::test
