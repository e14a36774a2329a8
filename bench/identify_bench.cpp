// One library identification run (the film and show look-up phases) over a
// generated library in a real encrypted database, against the local metadata
// service answering after 150 ± 50 ms and turning 5 % of the requests away as
// "rate_limited". The wall time is set beside the model of the run's pacing
// (items ÷ 3 look-ups at a time × latency + pages × 50 ms) and beside the
// client's own floor (one request start every 200 ms); the largest stall of
// the main thread's event loop is read from a 16 ms heartbeat timer that runs
// while the run goes, with the run's state announced to that thread as the
// screens receive it.
//
// The default library is a tenth of the full one (2,000 episodes under 150
// show names and 500 films); VLX_BENCH_IDENTIFY_FULL=1 runs the full 20,000
// episodes under 1,500 show names and 5,000 films (about half an hour).
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/database_key.h"
#include "app/db/database_opener.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/library_identify.h"
#include "app/identify/metadata/application_metadata_client.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/movie_identify_phase.h"
#include "app/identify/show_identify_phase.h"
#include "bench/bench_support.h"
#include "tests/support/fake_metadata_service.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace vlx::identify_bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kLatency = 150ms;
constexpr auto kLatencySpread = 50ms;
constexpr double kRateLimitedShare = 0.05;
constexpr auto kHeartbeat = 16ms;
constexpr auto kRequestGap = 200ms;  // the metadata client's pacing of request starts
constexpr auto kPagePause = 50ms;

struct LibrarySize {
    int episodes;
    int shows;
    int films;
};

LibrarySize librarySize() {
    const char* full = std::getenv("VLX_BENCH_IDENTIFY_FULL");
    if (full && std::string(full) == "1") return {20000, 1500, 5000};
    return {2000, 150, 500};
}

// Episodes spread evenly over the show names in seasons of 10, and films with
// a year; every row as a scan leaves it, without an identity.
void fillLibrary(LibraryDatabase& database, const LibrarySize& size) {
    std::vector<LibraryEpisode> episodes;
    episodes.reserve(static_cast<std::size_t>(size.episodes));
    for (int i = 0; i < size.episodes; ++i) {
        const int show = i % size.shows;
        const int number = i / size.shows;
        const QString name = QStringLiteral("Generated Show %1").arg(show, 4, 10, QLatin1Char('0'));
        LibraryEpisode row;
        row.showName = name;
        row.season = number / 10 + 1;
        row.episode = number % 10 + 1;
        row.fileName = QStringLiteral("%1.S%2E%3.mkv")
                           .arg(name)
                           .arg(*row.season, 2, 10, QLatin1Char('0'))
                           .arg(*row.episode, 2, 10, QLatin1Char('0'));
        row.filePath = QStringLiteral("/library/TV/%1/Season %2/%3").arg(name).arg(*row.season).arg(row.fileName);
        row.extension = QStringLiteral("mkv");
        episodes.push_back(std::move(row));
    }
    if (!saveLibraryEpisodes(database, episodes)) throw std::runtime_error("episodes could not be stored");
    std::vector<ColumnCells> films;
    films.reserve(static_cast<std::size_t>(size.films));
    for (int i = 0; i < size.films; ++i) {
        LibraryMovie row;
        const int year = 1950 + i % 70;
        row.title = QStringLiteral("Generated Film %1").arg(i, 4, 10, QLatin1Char('0'));
        row.year = QString::number(year);
        row.fileName = QStringLiteral("Generated.Film.%1.%2.1080p.mkv").arg(i, 4, 10, QLatin1Char('0')).arg(year);
        row.filePath = QStringLiteral("/library/Movies/%1 (%2)/%3").arg(*row.title).arg(year).arg(row.fileName);
        films.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(row)));
    }
    const auto stored = database.run([&films](DbSession& session) {
        return saveRowsBatch(session, LibraryMovies::definition(), films, InsertMode::OrIgnore);
    });
    if (!stored) throw std::runtime_error("films could not be stored");
}

qint64 countOf(LibraryDatabase& database, const QByteArray& sql) {
    const auto value = database.run([&sql](DbSession& session) { return session.queryValue(sql); });
    return value && *value && std::holds_alternative<qint64>(**value) ? std::get<qint64>(**value) : -1;
}

int pagesOf(int items) {
    return (items + kLookupPageSize - 1) / kLookupPageSize;
}

void BM_IdentifyLibrary(benchmark::State& state) {
    QCoreApplication& app = bench::application();
    const LibrarySize size = librarySize();

    test::FakeMetadataService service;
    if (!service.start()) {
        state.SkipWithError("the local metadata service could not listen");
        return;
    }
    service.setLatency(kLatency);
    service.setLatencyJitter(kLatencySpread);
    service.setRateLimitedShare(kRateLimitedShare);
    service.seedRandom(17);
    service.answerUnknownNames(true);

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), service.baseUrl());
    auto database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'i');
    fillLibrary(*database, size);

    BackgroundWorkGate gate;
    ApplicationMetadataClient client(database, settings, nullptr, SystemClock::instance());
    LibraryIdentifyPhases phases;
    phases.movies = [&](IdentifyRun& run) {
        identifyMovies({*database, client.proxy(), SystemClock::instance(), kPagePause}, {}, run);
    };
    phases.shows = [&](IdentifyRun& run) {
        identifyShows({*database, client.proxy(), SystemClock::instance(), kPagePause}, {}, run);
    };
    auto identify = std::make_unique<LibraryIdentify>(
        LibraryIdentifyServices{settings, gate, *database, [](qint64) { return false; }, nullptr}, std::move(phases));

    // What a status line does with each announcement, on the main thread.
    QObject screen;
    LibraryIdentifyState shown;
    QObject::connect(identify.get(), &LibraryIdentify::stateChanged, &screen,
                     [&shown](const LibraryIdentifyState& announced) { shown = announced; });

    std::chrono::steady_clock::duration largestStall{};
    auto lastBeat = std::chrono::steady_clock::now();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(kHeartbeat);
    QObject::connect(&heartbeat, &QTimer::timeout, &screen, [&] {
        const auto now = std::chrono::steady_clock::now();
        largestStall = std::max(largestStall, now - lastBeat - kHeartbeat);
        lastBeat = now;
    });

    double wallSeconds = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        const auto started = std::chrono::steady_clock::now();
        lastBeat = started;
        heartbeat.start();
        watcher.setFuture(identify->identifyLibrary());
        loop.exec();
        heartbeat.stop();
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    app.processEvents();

    const int items = size.shows + size.films;
    const int pages = pagesOf(size.shows) + pagesOf(size.films);
    const auto requests = service.requests();
    const auto limited = std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.rateLimited; });
    const double latencySeconds = std::chrono::duration<double>(kLatency).count();
    const double pauseSeconds = std::chrono::duration<double>(kPagePause).count();
    state.counters["items"] = items;
    state.counters["wall_s"] = wallSeconds;
    state.counters["model_s"] = items / 3.0 * latencySeconds + pages * pauseSeconds;
    state.counters["pacing_floor_s"] =
        static_cast<double>(requests.size()) * std::chrono::duration<double>(kRequestGap).count() +
        pages * pauseSeconds;
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["requests_per_item"] = static_cast<double>(requests.size()) / items;
    state.counters["rate_limited"] = static_cast<double>(limited);
    state.counters["searches_counted"] = identify->state().checked;
    state.counters["matched_films"] =
        static_cast<double>(countOf(*database, "SELECT COUNT(*) FROM library_movies WHERE tvdb_id IS NOT NULL"));
    state.counters["matched_shows"] = static_cast<double>(
        countOf(*database, "SELECT COUNT(DISTINCT show_name) FROM library_episodes WHERE series_tvdb_id IS NOT NULL"));
    state.counters["largest_stall_ms"] = std::chrono::duration<double, std::milli>(largestStall).count();
    state.counters["peak_rss_MiB"] = bench::peakMemoryMiB();

    identify.reset();
    (void)closeLibraryDatabase(database);
}

BENCHMARK(BM_IdentifyLibrary)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

}  // namespace vlx::identify_bench
