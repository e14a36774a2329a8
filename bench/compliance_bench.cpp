// The naming-compliance check over a large library: `checkAndPublish` (read
// both tables, name every row, compare, write the cache, publish) over 100,000
// rows (80,000 episodes of 400 shows and 20,000 films, every third name off),
// run on a worker as the post-index pass runs it, while this thread runs an
// event loop with a 1 ms timer as the UI thread does. Reports the rows per
// second, the largest gap of that event loop (how long the UI thread was kept
// from its work), the cache file's size and the peak memory.
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

namespace vlx::compliance_bench {
namespace {

constexpr int kShows = 400;
constexpr int kEpisodesPerShow = 200;
constexpr int kFilms = 20000;

struct Library {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;

    Library() {
        bench::application();
        database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'c');
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        std::vector<LibraryEpisode> episodes;
        episodes.reserve(kShows * kEpisodesPerShow);
        for (int show = 0; show < kShows; ++show) {
            const QString name = QStringLiteral("Show %1").arg(show);
            for (int number = 0; number < kEpisodesPerShow; ++number) {
                LibraryEpisode row;
                const int season = number / 25 + 1;
                const int episode = number % 25 + 1;
                const QString code =
                    QStringLiteral("S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
                row.fileName = number % 3 == 0 ? QStringLiteral("show.%1.%2.mkv").arg(show).arg(code.toLower())
                                               : QStringLiteral("%1 - %2 - Chapter %3.mkv").arg(name, code).arg(number);
                row.filePath = QStringLiteral("/media/TV/%1/Season %2/%3").arg(name).arg(season).arg(row.fileName);
                row.extension = QStringLiteral(".mkv");
                row.showName = name;
                row.season = season;
                row.episode = episode;
                row.episodeTitle = QStringLiteral("Chapter %1").arg(number);
                episodes.push_back(std::move(row));
            }
        }
        (void)saveLibraryEpisodes(*database, episodes);
        std::vector<LibraryMovie> films;
        films.reserve(kFilms);
        for (int film = 0; film < kFilms; ++film) {
            LibraryMovie row;
            const QString title = QStringLiteral("Film %1").arg(film);
            row.fileName = film % 3 == 0 ? QStringLiteral("film_%1.mkv").arg(film)
                                         : QStringLiteral("%1 (%2).mkv").arg(title).arg(1950 + film % 70);
            row.filePath = QStringLiteral("/media/Films/%1/%2").arg(title, row.fileName);
            row.extension = QStringLiteral(".mkv");
            row.title = title;
            row.year = QString::number(1950 + film % 70);
            films.push_back(std::move(row));
        }
        (void)database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                for (LibraryMovie& row : films) {
                    if (auto saved = saveLibraryMovie(session, row); !saved) return tl::make_unexpected(saved.error());
                }
                return {};
            });
        });
    }
};

Library& library() {
    static Library made;
    return made;
}

void BM_ComplianceCheck(benchmark::State& state) {
    Library& lib = library();
    ComplianceState shared;
    const QString appData = lib.dir.filePath(QStringLiteral("appdata"));
    NamingComplianceService service(
        NamingComplianceParts{[&] { return lib.database; }, lib.settings.get(), &shared, appData});
    double worstGapMs = 0;
    ComplianceResult last;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        qint64 lastTickNs = clock.nsecsElapsed();
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            worstGapMs = std::max(worstGapMs, (now - lastTickNs) / 1e6 - 1.0);
            lastTickNs = now;
        });
        ticker.start();
        QFutureWatcher<ComplianceResult> watcher;
        QObject::connect(&watcher, &QFutureWatcher<ComplianceResult>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run([&service] { return *service.checkAndPublish(); }));
        loop.exec();
        last = watcher.result();
    }
    state.counters["rows"] = last.totalFiles;
    state.counters["deviations"] = last.deviatingFiles;
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(last.totalFiles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["largest_ui_gap_ms"] = worstGapMs;
    state.counters["cache_MiB"] =
        static_cast<double>(QFileInfo(QDir(appData).filePath(QStringLiteral("compliance_cache.json"))).size()) /
        (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = bench::peakMemoryMiB();
}

}  // namespace

BENCHMARK(BM_ComplianceCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace vlx::compliance_bench
