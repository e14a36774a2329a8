/*
 * Runs the media-server step of identification from end to end: fake servers list their items, the
 * step matches them to rows in a real database, and the fake metadata service supplies series and
 * film details. A test usually starts servers, adds rows, calls run() and then reads the rows back
 * to see what was written. The step is built from the fixture's database, secrets, HTTP client and
 * settings, and makeStep() replaces it where a test needs one that remembers nothing. Some tests
 * stop earlier and look at the items as read, while others call the matching keys or the writing
 * of pulled matches directly.
 */
#include "app/core/secure_storage.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/server_connections.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/server_identify.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/support/fake_media_server.h"

#include <future>
#include <thread>

namespace vlx::test {
namespace {

using ServerKind = FakeMediaServer::Kind;
using namespace std::chrono_literals;

// Series 81189 "Harbour Lights" (with a poster) and film 5001 "Northern
// Signal" are in the fake service's catalogue; 424242 is not.
constexpr long long kHarbourLights = 81189;
constexpr long long kNorthernSignal = 5001;
constexpr long long kUnknownSeries = 424242;

// Returns the bytes unchanged as a success, so one function can serve as both transforms of the
// secret store and a token reads back exactly as it was written.
SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
}

// The empty third field is the TMDB id and the fourth is the TVDB id, which for an episode holds
// the id of its series. All items share the title "Episode", so a match cannot come from the
// episode's title.
FakeMediaServer::LibraryItem episodeOf(const std::string& path, long long series, const std::string& seriesName) {
    return {path, "Episode", std::nullopt, series, seriesName};
}

// The servers' step of identification against real local servers, the fake
// metadata service and a real encrypted database.
class ServerPrePassTest : public ScanTest {
protected:
    // The base set-up has to come first, because makeStep() dereferences the database, which this
    // class does not create. The secrets come next, since the step's token reader is made from
    // them.
    void SetUp() override {
        ScanTest::SetUp();
        secrets = std::make_shared<VlxSecureStorage>(dir.filePath(QStringLiteral("secrets")),
                                                     SecureStoreTransforms{passThrough(), passThrough()});
        makeStep();
    }

    // A new step, as a new start of the program makes one.
    void makeStep() {
        // Assigning here destroys the old step and all it held in memory: the online mode it read
        // when it was made and the series ids the service did not know. The database, secrets and
        // settings carry over to the new step.
        identify = std::make_unique<ServerIdentify>(ServerIdentify::Collaborators{
            *database, secureStoreReader(secrets), http, *stack.proxy, stack.settings, gate});
    }

    // The server is started before its row is saved, because the row needs its base URL. The same
    // token goes to the server and to the secret store, so the two agree. The returned reference
    // stays valid when more servers are added: the vector may move its pointers, but not the
    // servers they own.
    FakeMediaServer& startServer(ServerKind kind, const QString& name, const std::string& token = "tok") {
        servers.push_back(std::make_unique<FakeMediaServer>(kind, token));
        EXPECT_TRUE(servers.back()->start());
        saveServer(FakeMediaServer::typeName(kind), name, servers.back()->baseUrl(), QString::fromStdString(token));
        return *servers.back();
    }

    // Needs no running server, so a test can also save connections that the step has to pass over.
    // Without a token no secret is written and the row's tokenKey stays empty.
    void saveServer(const QString& type, const QString& name, const QString& url, const std::optional<QString>& token) {
        ServerConnectionRow row;
        row.serverType = type;
        row.name = name;
        row.url = url;
        if (token) {
            // The counter gives server_token_1, server_token_2 and so on, so a second server does
            // not overwrite the token of the first.
            row.tokenKey = QStringLiteral("server_token_%1").arg(++tokens);
            // A failed ASSERT leaves this helper, not the test that called it, so the row is then
            // not saved but the test goes on.
            ASSERT_TRUE(secrets->writeSecret(*row.tokenKey, *token));
        }
        ASSERT_TRUE(writeServerConnectionRow(*database, row));
    }

    // The id is read from the row after saving, since saveLibraryEpisode() fills it in. Without a
    // seriesId the row counts as unmatched and is open to the step.
    qint64 addEpisode(const QString& path, const QString& showName, std::optional<qint64> seriesId = std::nullopt) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral("mkv");
        row.showName = showName;
        row.seriesTvdbId = seriesId;
        row.fileSize = 1234;
        EXPECT_TRUE(saveLibraryEpisode(*database, row));
        return row.id;
    }

    qint64 addMovie(const QString& path, const QString& title, std::optional<QString> poster = std::nullopt) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral("mkv");
        row.title = title;
        row.posterUrl = poster;
        // All films begin with 77, which no fake server uses, so a film that took a server's id
        // (603) can be told from one that was left alone.
        row.tmdbId = 77;
        EXPECT_TRUE(saveLibraryMovie(*database, row));
        return row.id;
    }

    // Asks for the rows again on each call, so call it after a run to see the result. An unknown
    // id fails the test but still returns an empty row, so the caller's remaining checks can run.
    LibraryEpisode episode(qint64 id) {
        for (LibraryEpisode& row : episodes()) {
            if (row.id == id) return row;
        }
        ADD_FAILURE() << "no episode " << id;
        return {};
    }
    LibraryMovie movie(qint64 id) {
        for (LibraryMovie& row : movies()) {
            if (row.id == id) return row;
        }
        ADD_FAILURE() << "no film " << id;
        return {};
    }

    // The callback appends to lines on whatever thread runs the step. When run() is started on
    // another thread, lines must not be read until that run has ended.
    Result<ServerPrePassCounts> run(std::stop_token stop = {}) {
        return identify->ServerPrePass([this](const QString& line) { lines << line; }, stop);
    }

    // Members are destroyed in reverse order, so the step goes before the servers, HTTP client,
    // secrets and metadata stack it was built on. Keep identify declared below them.
    MetadataStack stack;
    std::shared_ptr<VlxSecureStorage> secrets;
    HttpClient http;
    std::vector<std::unique_ptr<FakeMediaServer>> servers;
    std::unique_ptr<ServerIdentify> identify;
    QStringList lines;
    int tokens = 0;
};

TEST(ServerMatchKeys, PathTailsNamesAndFoldersFollowTheirRules) {
    // The key is the last folder and the file name in lower case, with either kind of slash as
    // separator, so the same file under different mounts gets the same key. A bare file name keeps
    // an empty folder, hence "/ep.mkv", and a path without any names gives an empty key.
    const std::vector<std::pair<QString, QString>> tails{
        {QStringLiteral("/media/TV/Show/Season 1/Ep.mkv"), QStringLiteral("season 1/ep.mkv")},
        {QStringLiteral("D:\\TV\\Show\\Season 1\\Ep.mkv"), QStringLiteral("season 1/ep.mkv")},
        {QStringLiteral("Ep.mkv"), QStringLiteral("/ep.mkv")},
        {QStringLiteral("//"), QString()},
    };
    for (const auto& [path, key] : tails) EXPECT_EQ(pathTailKey(path), key) << path.toStdString();

    // Abbreviations are not expanded, so "SVU" does not agree with the full title, while an added
    // "(US)", "&" for "and" and a change of case do no harm. Names made of punctuation alone do
    // not agree even when they are identical, as they hold nothing to compare.
    EXPECT_FALSE(
        serverNamesAgree(QStringLiteral("Law & Order SVU"), QStringLiteral("Law and Order: Special Victims Unit")));
    EXPECT_TRUE(serverNamesAgree(QStringLiteral("The Office"), QStringLiteral("The Office (US)")));
    EXPECT_TRUE(serverNamesAgree(QStringLiteral("Law & Order"), QStringLiteral("law and order")));
    EXPECT_FALSE(serverNamesAgree(QStringLiteral("!!!"), QStringLiteral("!!!")));

    // Two series share a tail: neither is used for it.
    const auto byTail = seriesIdByPathTail({{1, QStringLiteral("/a/Season 1/E01.mkv"), QString()},
                                            {2, QStringLiteral("/b/Season 1/E01.mkv"), QString()},
                                            {1, QStringLiteral("/a/Season 1/E02.mkv"), QString()}});
    // The default of 5 tells a missing key from an empty value: a missing key would give 5, so
    // nullopt shows that the shared tail is held in the map and marked as unusable.
    EXPECT_EQ(byTail.value(QStringLiteral("season 1/e01.mkv"), 5), std::nullopt);
    EXPECT_EQ(byTail.value(QStringLiteral("season 1/e02.mkv")), 1);

    // A sibling in the same folder (in any case) takes the series of the one matched by path.
    const auto bySeries = seriesIdsForEpisodes({{QStringLiteral("/tv/Show/S1/e1.mkv"), 10},
                                                {QStringLiteral("/TV/show/s1/e2.mkv"), 11},
                                                {QStringLiteral("/tv/Other/e1.mkv"), 12}},
                                               {{QStringLiteral("/tv/Show/S1/e1.mkv"), 7}}, {});
    EXPECT_EQ(bySeries.value(10), 7);
    EXPECT_EQ(bySeries.value(11), 7);
    // Row 12 shares /tv with the matched file but not its own folder, so it inherits nothing. A
    // row without a series is left out of the result rather than held with a zero.
    EXPECT_FALSE(bySeries.contains(12));
}

// Repeats the shared cases for each server type, so the same library has to give the same matches
// whichever type of server lists it.
class ServerPrePassKinds : public ServerPrePassTest, public ::testing::WithParamInterface<ServerKind> {};

TEST_P(ServerPrePassKinds, EpisodesTakeTheServerSeriesByPathTailOrFolderWhenTheNamesAgree) {
    FakeMediaServer& server = startServer(GetParam(), QStringLiteral("Den"));
    // The third field marks a library of shows (true) or films (false). The first and third items
    // share the tail "season 1/e01.mkv" but name different series, so that tail decides nothing.
    // The last item has no path and cannot match a row.
    server.addLibrary({"7",
                       "TV",
                       true,
                       {episodeOf("/srv/tv/Harbour Lights/Season 1/E01.mkv", kHarbourLights, "Harbour Lights"),
                        episodeOf("/nas/Harbour Lights/Season 2/E01.mkv", kHarbourLights, "Harbour Lights"),
                        episodeOf("/srv/tv/Other/Season 1/E01.mkv", 81190, "Harbour Lights (2019)"),
                        episodeOf("/srv/tv/Fox/E01.mkv", kHarbourLights, "Harbour Lights"),
                        {"", "No file", std::nullopt, kHarbourLights, "Harbour Lights"}}});
    const qint64 byPath =
        addEpisode(QStringLiteral("/srv/tv/Harbour Lights/Season 1/E01.mkv"), QStringLiteral("Harbour Lights"));
    // E02 is not on the server. It takes the series from E01 in the same folder, although the
    // folder is written in another case.
    const qint64 sibling =
        addEpisode(QStringLiteral("/srv/tv/harbour lights/season 1/E02.mkv"), QStringLiteral("Harbour Lights"));
    // The roots differ (/nas and /mnt/disk2), so only the tail "season 2/e01.mkv" links this row
    // to its item. The show name in lower case still agrees.
    const qint64 byTail =
        addEpisode(QStringLiteral("/mnt/disk2/Harbour Lights/Season 2/E01.mkv"), QStringLiteral("harbour lights"));
    // The path is the same as on the server, but "The Fox Den" does not agree with "Harbour
    // Lights", so the id is refused. An equal path alone is not enough.
    const qint64 otherName = addEpisode(QStringLiteral("/srv/tv/Fox/E01.mkv"), QStringLiteral("The Fox Den"));
    // This row has a series before the run, and the step must leave it at 5.
    const qint64 alreadyMatched =
        addEpisode(QStringLiteral("/x/Season 1/E01.mkv"), QStringLiteral("Harbour Lights"), 5);
    // The show name agrees, but no path, tail or folder leads to an item, and a name by itself
    // gives no match.
    const qint64 unrelated = addEpisode(QStringLiteral("/elsewhere/Show/E09.mkv"), QStringLiteral("Harbour Lights"));

    const auto counts = run();

    ASSERT_TRUE(counts) << counts.error().toStdString();
    EXPECT_EQ(counts->episodesMatched, 3);
    for (const qint64 id : {byPath, sibling, byTail}) {
        EXPECT_EQ(episode(id).seriesTvdbId, kHarbourLights) << id;
        EXPECT_EQ(episode(id).matchStatus, QStringLiteral("Matched")) << id;
        EXPECT_EQ(episode(id).fileSize, 1234) << "the rest of the row stays";
    }
    EXPECT_EQ(episode(otherName).seriesTvdbId, std::nullopt);
    EXPECT_EQ(episode(alreadyMatched).seriesTvdbId, 5);
    EXPECT_EQ(episode(unrelated).seriesTvdbId, std::nullopt);
    // The series' name came from the service, which put it into the series cache with its poster.
    const auto cached = database->run([](DbSession& session) { return cachedSeriesById(session, kHarbourLights); });
    ASSERT_TRUE(cached && *cached);
    EXPECT_EQ((*cached)->name, QStringLiteral("Harbour Lights"));
    EXPECT_TRUE((*cached)->posterUrl.has_value());
    // Three rows and several items point to this series, yet it is looked up once: the request is
    // made per series, not per episode.
    EXPECT_EQ(stack.service.requestCount("get_series"), 1u);
}

TEST_P(ServerPrePassKinds, FilmsWithoutPosterTakeTheServerIdsAndTheServiceDetails) {
    FakeMediaServer& server = startServer(GetParam(), QStringLiteral("Den"));
    // Each item holds path, title, TMDB id, TVDB id and an unused series name. The first has both
    // ids; the second differs in that its library row has a poster; the third lacks the TVDB id
    // that the details are fetched by; the fourth has no ids and no row.
    server.addLibrary({"3",
                       "Films",
                       false,
                       {{"/films/Northern Signal (1979).mkv", "Northern Signal", 603, kNorthernSignal, ""},
                        {"/films/Has Poster.mkv", "Has Poster", 604, kNorthernSignal, ""},
                        {"/films/Only Tmdb.mkv", "Only Tmdb", 605, std::nullopt, ""},
                        {"/films/No Ids.mkv", "No Ids", std::nullopt, std::nullopt, ""}}});
    const qint64 plain =
        addMovie(QStringLiteral("/films/Northern Signal (1979).mkv"), QStringLiteral("Northern Signal"));
    const qint64 withPoster = addMovie(QStringLiteral("/films/Has Poster.mkv"), QStringLiteral("Has Poster"),
                                       QStringLiteral("https://art.example/p.jpg"));
    const qint64 onlyTmdb = addMovie(QStringLiteral("/films/Only Tmdb.mkv"), QStringLiteral("Only Tmdb"));

    const auto counts = run();

    ASSERT_TRUE(counts) << counts.error().toStdString();
    EXPECT_EQ(counts->filmsMatched, 1);
    const LibraryMovie matched = movie(plain);
    // The server's 603 replaces the row's 77, while the poster, overview, running time and genres
    // below come from the service's record for TVDB id 5001.
    EXPECT_EQ(matched.tmdbId, 603);
    EXPECT_EQ(matched.tvdbId, kNorthernSignal);
    EXPECT_EQ(matched.posterUrl, QStringLiteral("https://artworks.example/northern-signal-1979.jpg"));
    EXPECT_EQ(matched.overview, QStringLiteral("A radio operator hears a voice from the ice."));
    EXPECT_EQ(matched.runtimeMinutes, 112);
    EXPECT_EQ(matched.genresJson, QStringLiteral("[\"Science Fiction\"]"));
    EXPECT_EQ(matched.matchStatus, QStringLiteral("Matched"));
    // A film with a poster is passed over entirely: it gets no TVDB id, and its TMDB id stays 77
    // instead of becoming 604.
    EXPECT_EQ(movie(withPoster).tvdbId, std::nullopt);
    EXPECT_EQ(movie(withPoster).tmdbId, 77);
    EXPECT_EQ(movie(onlyTmdb).tmdbId, 77) << "a film known only by its TMDB id gets no details and is not written";
}

TEST_P(ServerPrePassKinds, WithoutAServiceEpisodesTakeTheServersShowWhenNamesAgreeAndFilmsItsIds) {
    // The step was already made in SetUp(), and the change still takes effect without makeStep().
    // Online mode differs: that is fixed when the step is made.
    ASSERT_TRUE(stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), QString()));
    FakeMediaServer& server = startServer(GetParam(), QStringLiteral("Den"));
    server.addLibrary({"7",
                       "TV",
                       true,
                       {episodeOf("/srv/tv/Harbour Lights/Season 1/E01.mkv", kHarbourLights, "Harbour Lights"),
                        episodeOf("/srv/tv/Fox/E01.mkv", kNorthernSignal, "Northern Signal")}});
    // This film has a TMDB id alone. With a service such a film is left unwritten, as there are no
    // details to fetch; without one the server's id is taken as it is, so 603 replaces 77 and the
    // film counts as matched.
    server.addLibrary({"3", "Films", false, {{"/films/Northern Signal (1979).mkv", "Northern Signal", 603, std::nullopt, ""}}});
    const qint64 agrees =
        addEpisode(QStringLiteral("/srv/tv/Harbour Lights/Season 1/E01.mkv"), QStringLiteral("Harbour Lights"));
    const qint64 otherName = addEpisode(QStringLiteral("/srv/tv/Fox/E01.mkv"), QStringLiteral("The Fox Den"));
    const qint64 film = addMovie(QStringLiteral("/films/Northern Signal (1979).mkv"), QStringLiteral("Northern Signal"));

    const auto counts = run();

    ASSERT_TRUE(counts) << counts.error().toStdString();
    EXPECT_EQ(counts->episodesMatched, 1);
    EXPECT_EQ(counts->filmsMatched, 1);
    EXPECT_EQ(episode(agrees).seriesTvdbId, kHarbourLights);
    EXPECT_EQ(episode(agrees).matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(episode(otherName).seriesTvdbId, std::nullopt) << "a show of another name was taken";
    EXPECT_EQ(movie(film).tmdbId, 603);
    EXPECT_EQ(movie(film).matchStatus, QStringLiteral("Matched"));
    // No request at all shows that the series was accepted on the name the server gave.
    EXPECT_EQ(stack.service.requestCount("get_series"), 0u);
}

// GoogleTest builds the test names from the returned text, so it must be unique for each type and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryServerType, ServerPrePassKinds, ::testing::Values(ServerKind::plex, ServerKind::jellyfin, ServerKind::emby),
                         [](const auto& info) { return FakeMediaServer::typeName(info.param).toStdString(); });

TEST_F(ServerPrePassTest, ReadingReportsAndChecksForAStopEvery128Items) {
    FakeMediaServer& server = startServer(ServerKind::plex, QStringLiteral("Den"));
    std::vector<FakeMediaServer::LibraryItem> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(
            episodeOf("/tv/Harbour Lights/E" + std::to_string(i) + ".mkv", kHarbourLights, "Harbour Lights"));
    server.addLibrary({"7", "TV", true, items});

    const ServerItems all = identify->readServerItems([this](const QString& line) { lines << line; });
    EXPECT_EQ(all.shows.size(), 300u);
    // Reports fall on the zero-based items 0, 128 and 256, which are shown counted from one: 1,
    // 129 and 257. The first line comes without a count.
    EXPECT_EQ(lines, QStringList({QStringLiteral("reading Den\u2026"), QStringLiteral("reading Den \u2014 1/300"),
                                  QStringLiteral("reading Den \u2014 129/300"),
                                  QStringLiteral("reading Den \u2014 257/300")}));

    std::stop_source stop;
    const ServerItems stopped = identify->readServerItems(
        [&](const QString& line) {
            // The stop is asked for during the report of item 129, so it is first noticed at the
            // next boundary, before item 257 is taken. Items 1 to 256 are kept.
            if (line.endsWith(u"129/300")) stop.request_stop();
        },
        stop.get_token());
    EXPECT_EQ(stopped.shows.size(), 256u) << "a stop ends the reading at the next boundary";
}

TEST_F(ServerPrePassTest, AServerThatFailsMidwayKeepsItsItemsAndTheNextServerIsRead) {
    FakeMediaServer& failing = startServer(ServerKind::jellyfin, QStringLiteral("Den"));
    std::vector<FakeMediaServer::LibraryItem> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(episodeOf("/tv/Show/E" + std::to_string(i) + ".mkv", kHarbourLights, "Harbour Lights"));
    failing.addLibrary({"7", "TV", true, items});
    // The first page is answered and the one after it fails. The 300 items must exceed the page
    // size, or there would be no second page to fail.
    failing.failLibraryFrom("7", kServerLibraryPageSize);
    // One connection has no token and the other is of the type tautulli. Neither may add items or
    // keep the step from reaching the server saved after them.
    saveServer(QStringLiteral("plex"), QStringLiteral("No token"), QStringLiteral("http://127.0.0.1:9"), std::nullopt);
    saveServer(QStringLiteral("tautulli"), QStringLiteral("Stats"), QStringLiteral("http://127.0.0.1:9"),
               QStringLiteral("key"));
    FakeMediaServer& next = startServer(ServerKind::emby, QStringLiteral("Attic"));
    next.addLibrary({"9", "Films", false, {{"/films/A.mkv", "A", 603, std::nullopt, ""}}});
    // Must exist before the reading starts, because the line looked for below is logged during it.
    LogCapture log;

    const ServerItems read = identify->readServerItems();

    EXPECT_EQ(read.shows.size(), static_cast<size_t>(kServerLibraryPageSize));
    ASSERT_EQ(read.films.size(), 1u);
    EXPECT_EQ(read.films[0].path, QStringLiteral("/films/A.mkv"));
    // readServerItems() returns items and no error, so the log is where this test can see that a
    // server failed.
    EXPECT_TRUE(log.contains(QStringLiteral("[ServerIdentify] Den enumerate failed: HTTP 500")));
}

TEST_F(ServerPrePassTest, OnlineModeIsReadWhenTheStepIsMade) {
    FakeMediaServer& server = startServer(ServerKind::plex, QStringLiteral("Den"));
    server.addLibrary({"7", "TV", true, {episodeOf("/tv/HL/S1/E01.mkv", kHarbourLights, "Harbour Lights")}});
    const qint64 row = addEpisode(QStringLiteral("/tv/HL/S1/E01.mkv"), QStringLiteral("Harbour Lights"));
    // The setting is off just while the step is made and on again before run(). A step that read
    // it at run time would match one episode here instead of none.
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    makeStep();
    stack.settings.setBool(QStringLiteral("use_online_mode"), true);

    const auto offline = run();
    ASSERT_TRUE(offline) << offline.error().toStdString();
    EXPECT_EQ(offline->episodesMatched, 0);
    EXPECT_TRUE(server.requests().empty()) << "a step made offline reads no server";
    EXPECT_EQ(episode(row).seriesTvdbId, std::nullopt);

    makeStep();
    const auto online = run();
    ASSERT_TRUE(online) << online.error().toStdString();
    EXPECT_EQ(online->episodesMatched, 1);
    EXPECT_EQ(episode(row).seriesTvdbId, kHarbourLights);
}

TEST_F(ServerPrePassTest, ASeriesTheServiceDoesNotKnowIsAskedOnceWhileTheStepLives) {
    FakeMediaServer& server = startServer(ServerKind::plex, QStringLiteral("Den"));
    server.addLibrary({"7", "TV", true, {episodeOf("/tv/Lost/E01.mkv", kUnknownSeries, "Lost Show")}});
    const qint64 row = addEpisode(QStringLiteral("/tv/Lost/E01.mkv"), QStringLiteral("Lost Show"));

    ASSERT_TRUE(run());
    // The row is still unmatched, so this run meets the same series again. The step remembers that
    // the service did not know it and sends no second request.
    ASSERT_TRUE(run());
    EXPECT_EQ(stack.service.requestCount("get_series"), 1u);

    // The memory of unknown series goes with the old step and is not stored in the database, so
    // the new step asks once more and the count becomes 2.
    makeStep();
    ASSERT_TRUE(run());
    EXPECT_EQ(stack.service.requestCount("get_series"), 2u);
    EXPECT_EQ(episode(row).seriesTvdbId, std::nullopt);
}

TEST_F(ServerPrePassTest, RowsWrittenWhileTheSeriesIsLookedUpKeepThoseWrites) {
    FakeMediaServer& server = startServer(ServerKind::plex, QStringLiteral("Den"));
    server.addLibrary({"7",
                       "TV",
                       true,
                       {episodeOf("/tv/HL/S1/E01.mkv", kHarbourLights, "Harbour Lights"),
                        episodeOf("/tv/HL/S1/E02.mkv", kHarbourLights, "Harbour Lights")}});
    const qint64 rescanned = addEpisode(QStringLiteral("/tv/HL/S1/E01.mkv"), QStringLiteral("Harbour Lights"));
    const qint64 userMatched = addEpisode(QStringLiteral("/tv/HL/S1/E02.mkv"), QStringLiteral("Harbour Lights"));
    // Holds the look-up open long enough for the two updates below to land between the step's
    // reading of the rows and its writing of the matches.
    stack.service.setLatency(1s);

    // If an ASSERT below leaves the test early, the future's destructor still waits for the run,
    // so the fixture is not torn down under it.
    auto running = std::async(std::launch::async, [this] { return run(); });
    // Waiting for the request to arrive, not for a fixed time, makes sure that the updates come
    // during the look-up. The deadline ends the wait if no request is ever sent, and the ASSERT
    // then reports it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (stack.service.requestCount("get_series") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(stack.service.requestCount("get_series"), 1u);
    // A scan and the user write while the look-up is under way.
    exec("UPDATE library_episodes SET file_size = 999 WHERE id = ?", {rescanned});
    exec("UPDATE library_episodes SET series_tvdb_id = 5, match_source = 'user' WHERE id = ?", {userMatched});
    const auto counts = running.get();

    ASSERT_TRUE(counts) << counts.error().toStdString();
    // The user's row gained a series during the look-up, so it is neither changed nor counted. The
    // step therefore has to judge the row as it is when writing, not as it was first read.
    EXPECT_EQ(counts->episodesMatched, 1);
    EXPECT_EQ(episode(rescanned).seriesTvdbId, kHarbourLights);
    // Writing back the whole row as first read would restore the size to 1234.
    EXPECT_EQ(episode(rescanned).fileSize, 999);
    EXPECT_EQ(episode(userMatched).seriesTvdbId, 5);
    EXPECT_EQ(episode(userMatched).matchSource, QStringLiteral("user"));
}

TEST_F(ServerPrePassTest, PulledMatchesChangeOnlyTheIdsGivenAndTheStatus) {
    const qint64 episodeId = addEpisode(QStringLiteral("/tv/a.mkv"), QStringLiteral("Harbour Lights"), 5);
    const qint64 filmId = addMovie(QStringLiteral("/films/b.mkv"), QStringLiteral("B"), QStringLiteral("p.jpg"));
    std::map<qint64, LibraryEpisode> episodeRows{{episodeId, episode(episodeId)}};
    // This note is set in the map alone, not in the database. Finding it stored afterwards shows
    // that the row is written from the caller's copy, so a caller must pass rows it has read
    // recently.
    episodeRows[episodeId].matchNotes = QStringLiteral("as the pull read it");
    std::map<qint64, LibraryMovie> filmRows{{filmId, movie(filmId)}};

    // Both writes share one transaction, and a failed episode write is returned at once, before
    // the films are tried.
    const auto written = database->run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            // Row 999 is not in the map of rows, so its match is skipped without an error and the
            // next one is still written. The same holds for film 998 below.
            if (auto done = writePulledEpisodeMatches(session, {{999, 1}, {episodeId, kHarbourLights}}, episodeRows);
                !done)
                return done;
            // An absent id means "leave as it is", not "clear": the film keeps TMDB id 77 and
            // gains TVDB id 42.
            return writePulledMovieMatches(session, {{filmId, std::nullopt, 42}, {998, 1, 1}}, filmRows);
        });
    });

    ASSERT_TRUE(written);
    const LibraryEpisode pulled = episode(episodeId);
    // A pulled match replaces a series that is already set, here 5, which the server step would
    // have left alone.
    EXPECT_EQ(pulled.seriesTvdbId, kHarbourLights);
    EXPECT_EQ(pulled.matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(pulled.matchNotes, QStringLiteral("as the pull read it"));
    const LibraryMovie film = movie(filmId);
    EXPECT_EQ(film.tvdbId, 42);
    EXPECT_EQ(film.tmdbId, 77);
    EXPECT_EQ(film.posterUrl, QStringLiteral("p.jpg"));
    EXPECT_EQ(film.matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(episodes().size(), 1u);
}

}  // namespace
}  // namespace vlx::test
