// The Switching Yard's look-up of pending episodes (the enrichment's first
// pass, four workers, the real item analysis) in a real encrypted database
// against the local metadata service answering after 150 ms (its made-up
// series answer a record and two seasons of ten), once with the
// title pre-fetch before the pass and once without. Each run starts from a
// new database, a new client (empty caches) and a new service, so the two
// figures are comparable. Requests per item say how much of the look-up the
// pre-fetch took over; the metadata client starts at most one request every
// 200 ms, so the pacing floor is requests × 0.2 s.
//
// 1,000 episodes of 50 shows (two seasons of ten each); VLX_BENCH_YARD_ITEMS
// takes a smaller count for a quick run.
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/application_metadata_client.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/yard/enrichment/enrichment_pass.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/enrichment/title_prefetch.h"
#include "bench/bench_support.h"
#include "tests/support/fake_metadata_service.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace vlx::yard_enrichment_bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kLatency = 150ms;
constexpr auto kRequestGap = 200ms;  // the metadata client's pacing of request starts
constexpr int kShows = 50;
constexpr int kEpisodesPerSeason = 10;

int itemCount() {
    const char* items = std::getenv("VLX_BENCH_YARD_ITEMS");
    const int asked = items ? std::atoi(items) : 0;
    return asked > 0 ? asked : 1000;
}

// The pending episodes as intake leaves them, over real (empty) files.
std::vector<MediaItem> pendingEpisodes(const QString& root, int count) {
    std::vector<MediaItem> items;
    for (int i = 0; i < count; ++i) {
        const int show = i % kShows;
        const int number = i / kShows;
        // Past two seasons' worth an episode repeats under the next show round.
        const int season = number / kEpisodesPerSeason % 2 + 1;
        const int episode = number % kEpisodesPerSeason + 1;
        const QString name = QStringLiteral("Yard Show %1").arg(show, 3, 10, QLatin1Char('0'));
        const QString folder = QStringLiteral("%1/%2/Season %3").arg(root, name).arg(season);
        QDir().mkpath(folder);
        MediaItem item;
        item.fileName = QStringLiteral("%1.S%2E%3.mkv")
                            .arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('.')))
                            .arg(season, 2, 10, QLatin1Char('0'))
                            .arg(episode, 2, 10, QLatin1Char('0'));
        item.originalPath = folder + QLatin1Char('/') + item.fileName;
        item.extension = QStringLiteral(".mkv");
        item.type = YardItemType::Tv;
        QFile file(item.originalPath);
        // Each file has contents of its own: equal files are duplicates, not looked up.
        if (!file.open(QIODevice::WriteOnly) || file.write(item.originalPath.toUtf8()) < 0) {
            throw std::runtime_error("a media file could not be made");
        }
        items.push_back(std::move(item));
    }
    return items;
}

void BM_YardEnrichment(benchmark::State& state) {
    const bool prefetch = state.range(0) != 0;
    bench::application();
    const int count = itemCount();

    test::FakeMetadataService service;
    if (!service.start()) {
        state.SkipWithError("the local metadata service could not listen");
        return;
    }
    service.setLatency(kLatency);
    service.answerUnknownNames(true);
    service.answerUnknownSeries(true);

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), service.baseUrl());
    settings.setBool(QStringLiteral("use_tvdb"), true);
    auto database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'y');
    for (MediaItem& item : pendingEpisodes(dir.filePath(QStringLiteral("media")), count)) {
        if (!saveMediaItem(*database, item)) throw std::runtime_error("an item could not be stored");
    }

    ApplicationMetadataClient client(database, settings, nullptr, SystemClock::instance());
    EnrichmentParts parts;
    parts.database = database;
    parts.settings = &settings;
    parts.client = &client.proxy();
    attachYardServices(parts);
    QThreadPool pool;
    pool.setMaxThreadCount(kEnrichmentWorkers + 1);
    const std::atomic_bool stop{false};

    double wallSeconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (prefetch) batchPreFetchPending(*database, client.proxy(), pool);
        EnrichmentClaims claims;
        if (const auto pass = runEnrichmentPass(parts, claims, true, pool, stop); !pass) {
            state.SkipWithError(pass.error().toStdString().c_str());
            break;
        }
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    const auto requests = static_cast<double>(service.requests().size());
    const auto settled = database->run([](DbSession& session) {
        return session.queryValue("SELECT COUNT(*) FROM media_items WHERE status <> 'Pending'");
    });
    // "Ready" only when the service confirmed the episode: the look-ups did their work.
    const auto ready = database->run([](DbSession& session) {
        return session.queryValue("SELECT COUNT(*) FROM media_items WHERE status = 'Ready'");
    });
    for (const char* action : {"search_series", "search_movie", "get_series", "get_season", "get_seasons_batch"}) {
        state.counters[action] = static_cast<double>(service.requestCount(action));
    }
    state.counters["items"] = count;
    state.counters["wall_s"] = wallSeconds;
    state.counters["requests"] = requests;
    state.counters["requests_per_item"] = requests / count;
    state.counters["pacing_floor_s"] = requests * std::chrono::duration<double>(kRequestGap).count();
    state.counters["settled"] = settled && *settled ? static_cast<double>(std::get<qint64>(**settled)) : -1;
    state.counters["ready"] = ready && *ready ? static_cast<double>(std::get<qint64>(**ready)) : -1;
    (void)closeLibraryDatabase(database);
}

BENCHMARK(BM_YardEnrichment)
    ->ArgName("prefetch")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

}  // namespace vlx::yard_enrichment_bench
