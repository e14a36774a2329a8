// The organise plan for 5,000 items: 4,000 episodes of 100 shows lying flat in
// an incoming folder (40 of the shows already have a folder with a bracketed
// year and "S01" season folders, a tenth of whose targets are taken) and 1,000
// films, planned under "By show and season". BM_OrganisePlanWithDiskFacts is
// what the Organise dialog waits for: the plan built with its disk facts
// gathered in batches on a worker, with the largest gap of the UI event loop
// while it runs. BM_OrganisePlanBuilderOnly is the floor: the same plan built
// against answers already in memory, no disk touched. BM_OrganiseRun moves
// 300 of those episodes with their library rows into their show folders, as
// a confirmed plan is run.
#include "app/db/library_database.h"
#include "app/yard/organise/organise_disk_facts.h"
#include "app/yard/organise/organise_plan.h"
#include "app/yard/organise/organise_run.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace vlx::organise_bench {
namespace {

// Makes a one-byte file together with its missing parent folders, so callers needn't create
// folders first. Opening for writing truncates, so a second call for the same path leaves one byte
// again.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("x");
}

// The disk tree and the request that describes it, built together so that every item's path names
// a file made for it. The tree lives as long as dir, whose destructor deletes it.
struct OrganiseLibrary {
    QTemporaryDir dir;
    QString root;
    OrganisePlanRequest request;

    OrganiseLibrary() {
        root = dir.filePath(QStringLiteral("Library"));
        for (int show = 0; show < 100; ++show) {
            const QString name = QStringLiteral("Show %1").arg(show, 3, 10, QLatin1Char('0'));
            // The folder carries a year that the items' showName lacks: items of "Show 007" meet
            // an existing "Show 007 (2005)".
            if (show < 40) QDir().mkpath(root + QStringLiteral("/TV/%1 (2005)/S01").arg(name));
            for (int episode = 1; episode <= 40; ++episode) {
                OrganiseItem item;
                item.kind = OrganiseKind::Episode;
                // Unique among episodes while a show has fewer than 100: show 3, episode 7 gives
                // 307. A film can hold the same number, so an id identifies an item only together
                // with its kind.
                item.id = show * 100 + episode;
                item.fileName = QStringLiteral("%1.S01E%2.mkv").arg(name).arg(episode, 2, 10, QLatin1Char('0'));
                item.path = root + QStringLiteral("/Incoming/") + item.fileName;
                item.showName = name;
                item.season = 1;
                touch(item.path);
                // Episodes 10, 20, 30 and 40 of the first 40 shows get a file of the same name in
                // the season folder, 160 in all.
                if (show < 40 && episode % 10 == 0)
                    touch(root + QStringLiteral("/TV/%1 (2005)/S01/").arg(name) + item.fileName);
                request.items.append(item);
            }
        }
        for (int film = 0; film < 1000; ++film) {
            OrganiseItem item;
            item.kind = OrganiseKind::Movie;
            item.id = film;
            item.title = QStringLiteral("Film %1").arg(film);
            // Years cycle through 1950 to 2019; film 75 gets 1955.
            item.year = QString::number(1950 + film % 70);
            item.fileName = QStringLiteral("Film.%1.mkv").arg(film);
            item.path = root + QStringLiteral("/Incoming/Films/") + item.fileName;
            touch(item.path);
            request.items.append(item);
        }
        request.layout = OrganiseLayout::ShowSeason;
        request.root = root;
        request.destination = root + QStringLiteral("/TV");
        request.roots = {root};
    }
};

// Built on the first call and shared by both plan benchmarks, which call it before their timed
// loops. The benchmark library may enter a function several times to settle its iteration count,
// and the static keeps the 5,160 files from being written again each time.
OrganiseLibrary& library() {
    static OrganiseLibrary instance;
    return instance;
}

void BM_OrganisePlanWithDiskFacts(benchmark::State& state) {
    bench::application();
    const OrganisePlanRequest& request = library().request;
    qint64 largestGapMs = 0;
    qsizetype moving = 0;
    for (auto _ : state) {
        // New listings for each iteration, so no plan starts with folders that an earlier one
        // listed.
        auto listings = std::make_shared<OrganiseFolderListings>();
        QFutureWatcher<OrganisePlan> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<OrganisePlan>::finished, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        // restart() returns the milliseconds since the previous tick: ticks at 1, 2 and 14 ms
        // record a gap of 12.
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { largestGapMs = std::max(largestGapMs, sinceTick.restart()); });
        // Started before the plan is asked for, so time that planWithDiskFacts itself spends on
        // this thread counts towards the first gap.
        sinceTick.start();
        ticker.start();
        // Set only after finished is connected, so the signal can't be missed. The watcher reports
        // through the event loop, so even a future that is already done ends loop.exec().
        watcher.setFuture(planWithDiskFacts(request, listings));
        loop.exec();
        // Counts the stretch after the last tick, which no further timeout would record.
        largestGapMs = std::max(largestGapMs, sinceTick.elapsed());
        moving = watcher.result().moveCount();
    }
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(request.items.size() * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moving"] = static_cast<double>(moving);
    state.counters["largest_ui_gap_ms"] = static_cast<double>(largestGapMs);
}
// Wall time, because the main thread's CPU time would leave out what the worker does.
BENCHMARK(BM_OrganisePlanWithDiskFacts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrganisePlanBuilderOnly(benchmark::State& state) {
    const OrganisePlanRequest& request = library().request;
    OrganiseFolderListings listings;
    // Fills the listings from disk once, outside the timed loop, for the lambda below to answer
    // from.
    planWithDiskFactsNow(request, listings);
    OrganiseDiskFacts inMemory;
    inMemory.listSubfolders = [&listings](const QString& folder) {
        // A folder that was never listed answers as one without subfolders.
        return listings.find(folder).value_or(QStringList());
    };
    // Every target reads as free, even where a file lies on disk, and every path reports the same
    // volume.
    inMemory.targetExists = [](const QString&) { return false; };
    inMemory.volumeOf = [](const QString&) { return std::optional<quint64>(1); };
    for (auto _ : state) benchmark::DoNotOptimize(buildOrganisePlan(request, inMemory));
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(request.items.size() * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrganisePlanBuilderOnly)->Unit(benchmark::kMillisecond);

constexpr int kRunShows = 10;
// Must stay below 100, or the ids of neighbouring shows would overlap.
constexpr int kRunEpisodesPerShow = 30;

// A fresh tree of episodes lying flat, each with its library row, and the plan that moves them.
struct OrganiseRunSetup {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    OrganisePlan plan;

    OrganiseRunSetup() {
        database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'o');
        const QString root = dir.filePath(QStringLiteral("Library"));
        OrganisePlanRequest request;
        (void)database->run([&](DbSession& session) {
            // One transaction around all 300 inserts, so the setup commits once. A failed insert
            // leaves the lambda with its error, before its item joins the request.
            return session.transaction([&]() -> DbResult<void> {
                for (int show = 0; show < kRunShows; ++show) {
                    for (int episode = 1; episode <= kRunEpisodesPerShow; ++episode) {
                        OrganiseItem item;
                        item.kind = OrganiseKind::Episode;
                        item.id = show * 100 + episode;
                        item.showName = QStringLiteral("Show %1").arg(show);
                        item.season = 1;
                        item.fileName =
                            QStringLiteral("Show.%1.S01E%2.mkv").arg(show).arg(episode, 2, 10, QLatin1Char('0'));
                        item.path = root + QStringLiteral("/Incoming/") + item.fileName;
                        touch(item.path);
                        if (auto added = session.execute(
                                "INSERT INTO library_episodes (file_path, file_name, extension) VALUES (?, ?, 'mkv')",
                                {item.path, item.fileName});
                            !added)
                            return tl::make_unexpected(added.error());
                        request.items.append(item);
                    }
                }
                return {};
            });
        });
        request.layout = OrganiseLayout::ShowSeason;
        request.root = root;
        request.destination = root + QStringLiteral("/TV");
        request.roots = {root};
        OrganiseFolderListings listings;
        // Planned last, since the disk facts are read from the tree that the loops above wrote.
        plan = planWithDiskFactsNow(request, listings);
    }
    // Runs before the members are destroyed, so the database is closed before dir deletes the
    // folder that holds it.
    ~OrganiseRunSetup() { (void)closeLibraryDatabase(database); }
};

// A run moves its files away, so each iteration needs a fresh setup. Building it and tearing it
// down both happen while the clock is paused; the explicit reset() keeps the deletion out of the
// timed part.
void BM_OrganiseRun(benchmark::State& state) {
    bench::application();
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<OrganiseRunSetup>();
        state.ResumeTiming();
        moved = runOrganisePlan(*setup->database, setup->plan).moved;
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
    // moved holds the last iteration's count, and multiplying it by the iterations relies on every
    // setup being identical: 300 files over 3 iterations make 900.
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(moved) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["moved"] = static_cast<double>(moved);
}
// The count is fixed because the untimed setup costs real time that the library's own choice of
// iterations wouldn't take into account.
BENCHMARK(BM_OrganiseRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

}  // namespace vlx::organise_bench
