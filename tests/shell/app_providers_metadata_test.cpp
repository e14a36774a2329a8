// The metadata client in the provider graph: the session token from the real
// secure store, the season cache in the real database, the language choices
// put in at start-up, and the work start-up puts off after the first frame.
#include "app/catalog/scan/library_scanner.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/home_media/library_provider.h"
#include "app/identify/library_identify.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/movie_tmdb_id_cache.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fake_metadata_service.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>

namespace {

using namespace std::chrono_literals;
using vlx::test::FakeMetadataService;

// Each test runs the real client, secure store and database against a fake service, so what the
// client sent can be read back from the service's request list. The gate and the child processes
// are members because every graph made here is local to a test and must go before they do.
class MetadataProvidersTest : public vlx::test::ShellFixture {
protected:
    // The base set-up comes first because it provides the settings written to here. The service
    // must be running before its address is stored, and a failed start ends the test before its
    // body runs.
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(service.start());
        settings->setString(QString::fromLatin1(vlx::kMetadataServiceUrlKey), service.baseUrl());
    }

    // Builds a new graph over the same settings, secrets and database on each call, so a second
    // call acts as a second start of the program. The database is bound before the graph is handed
    // out, so no test can ask for a service without it.
    std::unique_ptr<vlx::AppProviders> makeProviders() {
        auto providers = std::make_unique<vlx::AppProviders>(vlx::AppProviders::Services{
            *settings, secrets.get(), gate, children, vlx::SystemClock::instance(), appData()});
        providers->db().bindDatabase(database);
        return providers;
    }

    // Runs a query that gives one whole number. A failed query or a missing value is recorded as a
    // test failure and gives -1, which no real count equals, so callers that compare with 1 fail
    // as well.
    qint64 count(const QByteArray& sql) {
        auto value = database->run([&](vlx::DbSession& session) { return session.queryValue(sql); });
        EXPECT_TRUE(value && *value);
        return value && *value ? std::get<qint64>(**value) : -1;
    }

    FakeMetadataService service;
    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
};

TEST_F(MetadataProvidersTest, TheClientSendsTheSessionTokenFromTheSecureStoreAndDropsARefusedOne) {
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("vlx_auth_token_metadata"), QStringLiteral("session-1")));
    service.requireToken("session-1");
    const auto providers = makeProviders();
    vlx::VlxProxy& client = providers->library().metadataClient();
    // Asking twice must give the same client, since a token dropped by one copy would still be in
    // use by another.
    EXPECT_EQ(&client, &providers->library().metadataClient());

    const auto series = client.seriesDetails(81189);
    ASSERT_TRUE(series && *series);
    EXPECT_EQ(service.requests().back().authorization, "Bearer session-1");

    // Two refusals are queued so that a repeated try is refused as well. The film then comes back
    // as an empty answer and not as an error.
    service.queueUnauthorized("get_movie");
    service.queueUnauthorized("get_movie");
    const auto film = client.filmDetails(5001);
    ASSERT_TRUE(film.has_value());
    EXPECT_FALSE(film->has_value());
    // The fallback text keeps two cases apart: a store that can't be read gives "error", which is
    // not equal to nullopt, so only a secret that is really gone passes.
    EXPECT_EQ(secrets->readSecret(QStringLiteral("vlx_auth_token_metadata")).value_or(QStringLiteral("error")),
              std::nullopt);
    // The last request went out with no token at all, which shows that the refused one was not
    // sent again.
    EXPECT_EQ(service.requests().back().authorization, "");
}

TEST_F(MetadataProvidersTest, SeasonAnswersOutliveTheRunInTheDatabase) {
    {
        // The inner block destroys the first graph, and with it whatever its client held in
        // memory. The second graph can then answer only from the database or from the service, and
        // the request count of 1 at the end rules out the service.
        const auto providers = makeProviders();
        const auto episodes = providers->library().metadataClient().seasonEpisodes(81189, 1);
        ASSERT_TRUE(episodes.has_value());
        EXPECT_EQ(episodes->size(), 3u);
    }
    EXPECT_EQ(count("SELECT count(*) FROM proxy_season_caches WHERE tvdb_id = 81189 AND season = 1"), 1);
    const auto next = makeProviders();
    const auto again = next->library().metadataClient().seasonEpisodes(81189, 1);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), 3u);
    EXPECT_EQ(service.requestCount("get_season"), 1u);
}

TEST_F(MetadataProvidersTest, OfflineTheClientSendsNothing) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    const auto providers = makeProviders();
    const auto series = providers->library().metadataClient().seriesDetails(81189);
    // Being offline is not an error: the result holds a value, and that value is an empty answer.
    ASSERT_TRUE(series.has_value());
    EXPECT_FALSE(series->has_value());
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(MetadataProvidersTest, StartUpPutsTheLanguageChoicesIntoTheClient) {
    settings->setString(QStringLiteral("language"), QStringLiteral("ja-JP"));
    settings->setBool(QStringLiteral("title_original_language"), true);
    const auto providers = makeProviders();
    providers->shell().appController().start();
    const vlx::NamingSettings naming = providers->library().metadataClient().naming();
    // The setting holds a language and region tag, while the client wants a three-letter code:
    // "ja-JP" has to arrive as "jpn".
    EXPECT_EQ(naming.language, QStringLiteral("jpn"));
    EXPECT_TRUE(naming.originalLanguageTitles);
}

TEST_F(MetadataProvidersTest, StartUpRepairsNumericShowNamesOnce) {
    vlx::LibraryEpisode episode;
    episode.filePath = QStringLiteral("/tv/24/Season 01/24.S01E01.mkv");
    episode.fileName = QStringLiteral("24.S01E01.mkv");
    episode.extension = QStringLiteral(".mkv");
    // The stored name is the episode mark taken for a show name, while the path gives the show as
    // "24". A name made only of digits is the case the repair has to get right.
    episode.showName = QStringLiteral("S01E01");
    episode.season = 1;
    episode.episode = 1;
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode));
    const auto providers = makeProviders();
    providers->shell().appController().start();
    // The repair runs after start() has returned, and its settings flag is the sign that it is
    // done. The row is read once, straight after, so the flag must not be set before the new name
    // is on its way to the database.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return settings->getBool(QStringLiteral("vlx_show_name_repair_v1")).value_or(false); }, 20000));
    EXPECT_EQ(count("SELECT count(*) FROM library_episodes WHERE show_name = '24'"), 1);
}

TEST_F(MetadataProvidersTest, ScansSettleDoubtfulKindsThroughTheService) {
    settings->setBool(QStringLiteral("use_tvdb"), true);
    const QString folder = QDir(appData()).filePath(QStringLiteral("Media"));
    // The two files share a title, but one carries a year like a film and the other an episode
    // mark, so their names alone leave the kind in doubt.
    vlx::test::writeFile(folder, QStringLiteral("Quiet Meadow (2011).mkv"));
    vlx::test::writeFile(folder, QStringLiteral("quiet meadow - S01E01.mkv"));
    vlx::LibraryRoot root;
    root.path = folder;
    root.type = vlx::StoredRootKind::fromText(QStringLiteral("Media"));
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root));
    const auto providers = makeProviders();
    providers->library().libraryScanner().scanLibraryRoot(root);
    bool searched = false;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "search_" at the front gives 0, and "get_season" gives npos. Any one search is enough.
    for (const auto& request : service.requests()) searched = searched || request.action.rfind("search_", 0) == 0;
    EXPECT_TRUE(searched);
}

TEST_F(MetadataProvidersTest, TheIdentificationRunMatchesAScannedLibraryThroughTheService) {
    const QString folder = QDir(appData()).filePath(QStringLiteral("Media"));
    vlx::test::writeFile(folder, QStringLiteral("Films/Northern Signal (2011).mkv"));
    vlx::test::writeFile(folder, QStringLiteral("Harbour Lights/Season 01/Harbour.Lights.S01E02.mkv"));
    vlx::LibraryRoot root;
    root.path = folder;
    root.type = vlx::StoredRootKind::fromText(QStringLiteral("Media"));
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root));
    const auto providers = makeProviders();
    providers->library().libraryScanner().scanLibraryRoot(root);
    // The scan alone must leave the film without an identifier; otherwise the match checked below
    // could not be credited to the identification run.
    ASSERT_EQ(count("SELECT count(*) FROM library_movies WHERE tvdb_id IS NULL"), 1);

    QFuture<void> run = providers->shell().libraryIdentify().identifyLibrary();
    // qWaitFor keeps the event loop turning, so work posted to this thread can go on during the
    // wait. Blocking on the future would hold that work up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 60000));
    EXPECT_EQ(count("SELECT count(*) FROM library_movies WHERE tvdb_id = 5002 AND match_status = 'Matched'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM library_episodes WHERE series_tvdb_id = 81189"), 1);
}

// A network failure of the hosted service asks the service status to look
// again (an error reply does not), and what that status says about metadata
// look-ups reaches the health that the look-up banner reads.
TEST_F(MetadataProvidersTest, ANetworkFailureAsksTheServiceStatusAgainAndItsNoticeReachesTheHealth) {
    // The counter is atomic, so the hook may be called from any thread.
    std::atomic<int> asked = 0;
    const auto providers = makeProviders();
    vlx::LibraryProvider::LaterAreaHooks& hooks = providers->library().laterAreas();
    hooks.refreshServiceStatus.fill([&asked] { ++asked; });
    hooks.metadataServiceNotice.fill(
        [] { return std::optional<QString>(QStringLiteral("Lookups are paused for maintenance until 10:00 PM.")); });
    vlx::VlxProxy& client = providers->library().metadataClient();

    // The 404 is an answer about one series and leaves the counter at 0. The 503 queued below
    // counts as a failure of the service itself and raises it to 1.
    service.queueServiceError(404, "not_found", "No such series", "get_series");
    (void)client.seriesDetails(81189);
    EXPECT_EQ(asked, 0);
    service.queueServiceError(503, "unavailable", "Down for a moment", "get_series");
    (void)client.seriesDetails(81190);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(providers->library().metadataHealth().serviceNotice(),
              QStringLiteral("Lookups are paused for maintenance until 10:00 PM."));
}

TEST_F(MetadataProvidersTest, TheFilmIdentifierCacheKeepsItsFileInTheApplicationFolder) {
    const auto providers = makeProviders();
    vlx::MovieTmdbIdCache& cache = providers->library().movieTmdbIds();
    EXPECT_EQ(&cache, &providers->library().movieTmdbIds());
    cache.rememberMovieTmdbId(5001, 6001);
    const QString file = QDir(appData()).filePath(QStringLiteral("movie_tmdb_ids.json"));
    // The cache writes its file some time after the call that remembers the pair, so the file is
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10000));
    EXPECT_TRUE(vlx::test::readFile(file).contains("\"5001\":{\"tmdb\":6001"));
}

// The delayed work waits for its timers: nothing is asked of the service
// before they fire; the refresh of stale series runs 30 s after the first
// frame and the title backfill 0.8 s after it.
TEST_F(MetadataProvidersTest, StartUpRefreshesStaleSeriesAndBackfillsTitlesWhenTheirTimersFire) {
    settings->setBool(QStringLiteral("onboarding_completed"), true);
    // Only the identifier and a placeholder name are set. The refresh must take this row as stale
    // and replace "Stored" with the name the service gives.
    vlx::CachedSeriesTableData stale;
    stale.tvdbId = 81189;
    stale.name = QStringLiteral("Stored");
    ASSERT_TRUE(vlx::saveCachedSeries(*database, stale));
    // The episode is tied to the series but has no title, which is the gap the backfill fills.
    vlx::LibraryEpisode episode;
    episode.filePath = QStringLiteral("/tv/Harbour Lights/Season 01/Harbour.Lights.S01E02.mkv");
    episode.fileName = QStringLiteral("Harbour.Lights.S01E02.mkv");
    episode.extension = QStringLiteral(".mkv");
    episode.seriesTvdbId = 81189;
    episode.season = 1;
    episode.episode = 2;
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode));

    // Takes the place of real timers: each callback is kept under its delay and fired by hand. Two
    // callbacks with one delay would overwrite each other, and the size check below would then
    // fail.
    std::map<std::chrono::milliseconds, std::function<void()>> timers;
    const auto providers = makeProviders();
    providers->library().scheduleDelayedStartWork(
        [&](std::chrono::milliseconds delay, std::function<void()> fire) { timers[delay] = std::move(fire); });
    ASSERT_EQ(timers.size(), 2u);
    ASSERT_TRUE(timers.contains(800ms));
    ASSERT_TRUE(timers.contains(30000ms));
    EXPECT_TRUE(service.requests().empty());

    // The capture has to exist before the timer fires, or the line that reports the refresh could
    // be missed.
    vlx::test::LogCapture log;
    timers[30000ms]();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.contains(QStringLiteral("Background TVDB refresh: 1 series updated")); }, 20000));
    EXPECT_EQ(count("SELECT count(*) FROM cached_series WHERE name = 'Harbour Lights'"), 1);

    // The backfill is fired last although its delay is the shorter one, so each piece of work is
    // seen to start from its own timer.
    timers[800ms]();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return count("SELECT count(*) FROM library_episodes WHERE episode_title = 'Fog Bell'") == 1; }, 20000));
}

}  // namespace
