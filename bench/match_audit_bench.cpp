// The Match Checker's audit of the servers' own matches over 20,000 server
// items on a local fake Plex peer (127.0.0.1, the peer's paging of 500 items
// a request): 5,000 films and 15,000 episodes of 750 shows in two seasons of
// ten. Every item has its row in a real encrypted library; every 50th film
// and every 50th show carry no ids on the server, so they become issues.
// Online Mode is off (the look-ups ask the library only). Measured: a full
// audit and, after it, an incremental audit with nothing changed, with the
// requests the peer received per server item, beside the floor: every item
// read from the peer through the connection, nothing judged.
#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_connections.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/server_reachability.h"
#include "app/servers/saved_server_connections.h"
#include "bench/bench_support.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/support/fake_plex_server.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace vlx::match_audit_bench {
namespace {

using Json = test::FakePlexServer::Json;

constexpr int kFilms = 5000;
constexpr int kShows = 750;
constexpr int kSeasons = 2;
constexpr int kEpisodesPerSeason = 10;
// 5,000 + 750 × 2 × 10 = 20,000. Shows are not counted as items themselves, and the read in the
// benchmark is checked against this number.
constexpr int kItems = kFilms + kShows * kSeasons * kEpisodesPerSeason;

// Wraps one path in the nesting the peer's items use for files: [{"Part": [{"file": path}]}], one
// medium with one part.
Json benchPlexPart(const QString& path) {
    return Json::array({{{"Part", Json::array({{{"file", path.toStdString()}}})}}});
}

// Both the peer's entry and the library row take their path from here, so the two agree character
// for character. The single argument fills all three markers: film 7 gives /library/Movies/Bench
// Film 0007 (2001)/Bench.Film.0007.2001.mkv.
QString benchFilmPath(int i) {
    return QStringLiteral("/library/Movies/Bench Film %1 (2001)/Bench.Film.%1.2001.mkv").arg(i, 4, 10, QLatin1Char('0'));
}
// The season goes in twice, plain for the folder and with two digits for the file name. The order
// of the arg calls matters, as each one fills the lowest marker left: show 12, season 2, episode 5
// gives /library/TV/Bench Show 012/Season 2/Bench.Show.012.S02E05.mkv.
QString benchEpisodePath(int show, int season, int episode) {
    return QStringLiteral("/library/TV/Bench Show %1/Season %2/Bench.Show.%1.S%3E%4.mkv")
        .arg(show, 3, 10, QLatin1Char('0'))
        .arg(season)
        .arg(season, 2, 10, QLatin1Char('0'))
        .arg(episode, 2, 10, QLatin1Char('0'));
}

// The peer's catalogue and the library's rows for the same files.
void fillBenchCatalogue(test::FakePlexServer& plex, LibraryDatabase& database) {
    std::vector<Json> films;
    std::vector<LibraryMovie> filmRows;
    for (int i = 0; i < kFilms; ++i) {
        // Rating keys start at 100000 for films, 200000 for shows and 300000 for episodes. The
        // ranges stay apart as long as no group reaches 100,000 entries.
        Json film{{"ratingKey", std::to_string(100000 + i)},
                  {"type", "movie"},
                  {"title", QStringLiteral("Bench Film %1").arg(i, 4, 10, QLatin1Char('0')).toStdString()},
                  {"Media", benchPlexPart(benchFilmPath(i))}};
        // Films 0, 50, 100 and so on get no Guid, 100 of the 5,000. Their library rows below still
        // carry a tmdbId, so the id is absent on the server side alone.
        if (i % 50 != 0) film["Guid"] = Json::array({{{"id", "tmdb://" + std::to_string(500000 + i)}}});
        films.push_back(std::move(film));
        LibraryMovie row;
        row.filePath = benchFilmPath(i);
        row.fileName = row.filePath.section(u'/', -1);
        row.extension = QStringLiteral("mkv");
        row.title = QStringLiteral("Bench Film %1").arg(i, 4, 10, QLatin1Char('0'));
        row.tmdbId = 500000 + i;
        filmRows.push_back(std::move(row));
    }
    std::vector<Json> shows;
    std::vector<Json> episodes;
    std::vector<LibraryEpisode> episodeRows;
    for (int show = 0; show < kShows; ++show) {
        const std::string name = QStringLiteral("Bench Show %1").arg(show, 3, 10, QLatin1Char('0')).toStdString();
        shows.push_back({{"ratingKey", std::to_string(200000 + show)}, {"type", "show"}, {"title", name}});
        for (int season = 1; season <= kSeasons; ++season) {
            for (int episode = 1; episode <= kEpisodesPerSeason; ++episode) {
                const QString path = benchEpisodePath(show, season, episode);
                Json entry{{"ratingKey", std::to_string(300000 + episodes.size())},
                           {"type", "episode"},
                           {"title", "Episode " + std::to_string(episode)},
                           {"grandparentTitle", name},
                           {"parentIndex", season},
                           {"index", episode},
                           {"Media", benchPlexPart(path)}};
                // Leaves out 15 of the 750 shows, which makes 300 episodes without ids. The others
                // carry their own id and that of their show.
                if (show % 50 != 0) {
                    entry["Guid"] = Json::array({{{"id", "tvdb://" + std::to_string(9000000 + episodes.size())}}});
                    entry["grandparentGuid"] = Json::array({{{"id", "tvdb://" + std::to_string(70000 + show)}}});
                }
                episodes.push_back(std::move(entry));
                LibraryEpisode row;
                row.filePath = path;
                row.fileName = path.section(u'/', -1);
                row.extension = QStringLiteral("mkv");
                row.showName = QString::fromStdString(name);
                // The same number as the show's id in grandparentGuid, so show 1 is 70001 on both
                // sides. It is set for the shows without server ids as well.
                row.seriesTvdbId = 70000 + show;
                episodeRows.push_back(std::move(row));
            }
        }
    }
    plex.setContainer("/", {{"machineIdentifier", "bench-machine"}});
    // The section keys given here must match those passed to setSection below: "1" for the films,
    // "2" for the shows with their episodes.
    plex.setContainer("/library/sections",
                      {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}, {"title", "Films"}},
                                                  {{"key", "2"}, {"type", "show"}, {"title", "TV"}}})}});
    plex.setSection("1", std::move(films));
    plex.setSection("2", std::move(shows), std::move(episodes));
    // A failure throws, so the benchmark cannot go on to measure a library that holds only part of
    // the peer's files.
    if (!saveLibraryEpisodes(database, episodeRows)) throw std::runtime_error("episodes could not be stored");
    for (LibraryMovie& row : filmRows)
        if (!saveLibraryMovie(database, row)) throw std::runtime_error("films could not be stored");
}

// Builds the peer, the library and the saved connection once, then times three passes over them in
// a fixed order: a plain read, a full audit and an incremental one.
void BM_MatchAuditTwentyThousandItems(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
    auto database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'm');
    auto secrets = test::plainSecureStoreIn(dir.filePath(QStringLiteral("support")));
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    writeUseOnlineMode(settings, false);
    SystemClock clock;
    test::FakePlexServer plex("bench-token");
    if (!plex.start()) throw std::runtime_error("the fake peer did not start");
    fillBenchCatalogue(plex, *database);
    // The same token the fake peer was created with, stored under the name that the connection row
    // gives as its tokenKey. If either pair differs, the connection cannot present the token the
    // peer expects.
    if (!secrets->writeSecret(QStringLiteral("cvn_server_bench"), QStringLiteral("bench-token")))
        throw std::runtime_error("the token could not be stored");
    ServerConnectionRow row;
    row.serverType = QStringLiteral("plex");
    row.name = QStringLiteral("Bench");
    // Read after the peer has started and saved with the row, so the connection built from the row
    // leads to the running peer.
    row.url = plex.baseUrl();
    row.tokenKey = QStringLiteral("cvn_server_bench");
    if (!writeServerConnectionRow(*database, row)) throw std::runtime_error("the server could not be saved");
    const auto connections = std::make_shared<servers::SavedServerConnections>(database, secrets, clock);
    match_audit::MatchChecker checker(match_audit::MatchCheckerServices{
        database, connections, settings, clock, std::make_shared<match_audit::ServerReachability>(), {}, {}, {}});

    for (auto _ : state) {
        // The floor: every item read from the peer, nothing judged.
        const auto readStart = std::chrono::steady_clock::now();
        // Setting up the connection falls inside the read time. The result has two layers: the
        // call can fail, or it can succeed without yielding a connection.
        auto connection = connections->connectionForRow(row);
        if (!connection || !*connection) throw std::runtime_error("no connection");
        const auto read = match_audit::readAllServerItems(**connection);
        const std::chrono::duration<double> readTime = std::chrono::steady_clock::now() - readStart;
        // Checking the count keeps an incomplete read from passing as a fast floor.
        if (!read || read->size() != kItems) throw std::runtime_error("the peer's items were not read");

        // The peer's log runs on across passes, so the count before the audit is subtracted to
        // leave out the requests of the read above. The difference is taken before the incremental
        // run adds its own.
        const auto askedBefore = plex.requests().size();
        const auto fullStart = std::chrono::steady_clock::now();
        match_audit::AuditRunOptions full;
        full.incremental = false;
        const auto fullOutcome = checker.runAudit(full);
        const std::chrono::duration<double> fullTime = std::chrono::steady_clock::now() - fullStart;
        const auto askedFull = plex.requests().size() - askedBefore;
        if (fullOutcome.error) throw std::runtime_error(fullOutcome.error->toStdString());
        // Copied now because checker.state() is read again after the incremental run, when it
        // describes that one.
        const int auditedFull = checker.state().auditedCount;

        const auto incrementalStart = std::chrono::steady_clock::now();
        // Uses the options at their defaults; only the full run sets incremental itself. It has to
        // follow the full run, whose results it builds on.
        const auto incrementalOutcome = checker.runAudit({});
        const std::chrono::duration<double> incrementalTime = std::chrono::steady_clock::now() - incrementalStart;
        if (incrementalOutcome.error) throw std::runtime_error(incrementalOutcome.error->toStdString());

        state.counters["server_items"] = kItems;
        state.counters["read_floor_s"] = readTime.count();
        state.counters["issues"] = fullOutcome.issues;
        state.counters["full_s"] = fullTime.count();
        state.counters["incremental_s"] = incrementalTime.count();
        // At 500 items to a request, 20,000 items need at least 40 pages, or 0.002 requests per
        // item. An audit that sent 50 requests would show 0.0025.
        state.counters["requests_per_item"] = static_cast<double>(askedFull) / kItems;
        state.counters["audited_full"] = auditedFull;
        state.counters["audited_incremental"] = checker.state().auditedCount;
    }
}

}  // namespace

// One iteration only: a second would begin its full audit on a library already audited, and the
// counters would keep just the last pass. The benchmark's own time is the sum of the three passes,
// so the separate figures are in the counters.
BENCHMARK(BM_MatchAuditTwentyThousandItems)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace vlx::match_audit_bench
