// What opening the statistics dashboard and checking the names cost at their
// worst over the populated library of 100,000 rows: the peak of the process's
// resident memory while the work runs (started again from what is resident
// once the benchmark's own set-up is done) and the longest the UI thread's
// event loop went between two ticks of a 1 ms timer.
//   BM_PeakDashboardOpen  the dashboard made and shown offscreen with what the
//                         shell gives it, until its figures, both row lists,
//                         the snapshots and what it asks of the cached naming
//                         result are in and drawn (arg: 0 no statistics cache, 1 a fresh one);
//   BM_PeakDashboardRowsFloor  the floor of that open: the two row lists
//                         alone, read and held without a view;
//   BM_PeakComplianceCheck  the naming check with its cache and publishing,
//                         on a worker as the post-index pass runs it.
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/dashboard_rows.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/stats_dashboard_view.h"
#include "bench/bench_support.h"
#include "bench/populated_library.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vlx::large_library_peaks_bench {
namespace {

// A run that has not finished by then is reported as an error, not waited for.
constexpr int kRunLimitMs = 120000;

// The longest interval between two ticks of a 1 ms timer on the thread that
// makes it, from its making until `stop`.
class EventLoopGaps {
public:
    EventLoopGaps() {
        clock_.start();
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        ticker_.start();
    }
    void stop() {
        tick();
        ticker_.stop();
    }
    double largestMs() const { return static_cast<double>(largest_) / 1e6; }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        largest_ = std::max(largest_, now - last_);
        last_ = now;
    }

    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 last_ = 0;
    qint64 largest_ = 0;
};

// Runs the event loop until `done` or the time limit; whether `done`.
bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kRunLimitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What one measured run saw.
struct Peak {
    double baseMiB = 0;  // resident when the measured work started
    double peakMiB = 0;
    double largestGapMs = 0;
};

// Runs `work` (which returns whether it finished) between a restart of the
// peak and its reading, with the event loop's gaps watched; none when the
// kernel would not restart the peak or the work did not finish.
std::optional<Peak> measured(benchmark::State& run, const std::function<bool()>& work) {
    if (!bench::restartPeakMemory()) {
        run.SkipWithError("the kernel did not reset the peak of resident memory (/proc/self/clear_refs)");
        return std::nullopt;
    }
    Peak seen;
    seen.baseMiB = bench::residentMemoryMiB();
    EventLoopGaps gaps;
    if (!work()) return std::nullopt;
    gaps.stop();
    seen.peakMiB = bench::peakMemoryMiB();
    seen.largestGapMs = gaps.largestMs();
    return seen;
}

// The largest of the runs: what was resident at the start, the peak, what the
// work added to the start, and the longest gap.
void report(benchmark::State& run, const std::vector<Peak>& peaks) {
    Peak worst;
    double grown = 0;
    for (const Peak& peak : peaks) {
        worst.baseMiB = std::max(worst.baseMiB, peak.baseMiB);
        worst.peakMiB = std::max(worst.peakMiB, peak.peakMiB);
        worst.largestGapMs = std::max(worst.largestGapMs, peak.largestGapMs);
        grown = std::max(grown, peak.peakMiB - peak.baseMiB);
    }
    run.counters["base_rss_MiB"] = worst.baseMiB;
    run.counters["peak_rss_MiB"] = worst.peakMiB;
    run.counters["grown_MiB"] = grown;
    run.counters["largest_ui_gap_ms"] = worst.largestGapMs;
}

// The process's shared naming result and its service over the populated
// library, as the rename provider holds them.
struct Naming {
    explicit Naming(bench::PopulatedLibrary& library)
        : settings(settingsDir.filePath(QStringLiteral("settings.json"))),
          service(NamingComplianceParts{[&library] { return library.database; }, &settings, &state, library.appData}) {}

    QTemporaryDir settingsDir;
    SettingsStore settings;
    ComplianceState state;
    NamingComplianceService service;
};

// Whether the library and a widget application are there; skips the run
// when not.
bench::PopulatedLibrary* readyLibrary(benchmark::State& run) {
    if (bench::widgetApplication() == nullptr) {
        run.SkipWithError("another benchmark made a non-widget application; run with --benchmark_filter=Peak");
        return nullptr;
    }
    bench::PopulatedLibrary& library = bench::populatedLibrary();
    if (!library.error.isEmpty()) {
        run.SkipWithError(library.error.toStdString().c_str());
        return nullptr;
    }
    return &library;
}

// Opens the library again, so each run starts as the program does, with
// nothing of the file in memory; skips the run when that failed.
bool reopened(benchmark::State& run, bench::PopulatedLibrary& library) {
    library.reopen();
    if (library.error.isEmpty()) return true;
    run.SkipWithError(library.error.toStdString().c_str());
    return false;
}

void BM_PeakDashboardOpen(benchmark::State& run) {
    bench::PopulatedLibrary* library = readyLibrary(run);
    if (library == nullptr) return;
    const bool warm = run.range(0) == 1;
    run.SetLabel(warm ? "fresh statistics cache" : "no statistics cache");
    const QString statsCache = QDir(library->appData).filePath(QStringLiteral("stats_cache.json"));
    // A library that has been open before has its naming result cached.
    if (!QFile::exists(QDir(library->appData).filePath(QStringLiteral("compliance_cache.json")))) {
        Naming checked(*library);
        (void)checked.service.checkAndPublish();
    }
    BackgroundWorkGate gate;
    std::vector<Peak> peaks;
    for (auto _ : run) {
        QTemporaryDir settingsDir;
        SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.json")));
        Naming naming(*library);
        StatsSummaryRefresher refresher([library] { return library->database; }, SystemClock::instance(),
                                        library->appData);
        if (!warm) {
            QFile::remove(statsCache);
        } else if (!QFile::exists(statsCache)) {
            refresher.refresh().waitForFinished();
        }
        if (!reopened(run, *library)) break;
        StatsSummaryState summary(refresher);
        StatsSnapshotsState snapshots([library] { return library->database; });
        DashboardServices services;
        services.database = library->database;
        services.settings = &settings;
        services.clock = &SystemClock::instance();
        services.gate = &gate;
        services.appDataFolder = library->appData;
        services.summary = &summary;
        services.snapshots = &snapshots;
        services.compliance = &naming.state;
        services.checkNamingCompliance = [&naming] { (void)naming.service.checkAndPublish(); };
        services.loadCachedCompliance = [&naming] { return naming.service.loadCachedComplianceIfEmpty(); };
        bool namingAsked = false;
        services.loadCachedComplianceOverview = [&naming, &namingAsked] {
            namingAsked = true;
            (void)naming.service.loadCachedOverviewIfEmpty();
        };
        std::unique_ptr<StatsDashboardView> view;
        const auto opened = [&] {
            return summary.value().has_value() && !summary.loading() && snapshots.rows().has_value() &&
                   !view->episodeRows()->empty() && !view->filmRows()->empty() &&
                   (!namingAsked || naming.state.overview().has_value());
        };
        const auto peak = measured(run, [&] {
            view = std::make_unique<StatsDashboardView>(std::move(services));
            // Open once a drawing with everything it asked for is done.
            bool drawnOpen = false;
            QObject::connect(view.get(), &StatsDashboardView::redrawn, view.get(), [&] { drawnOpen = opened(); });
            view->resize(1280, 900);
            view->show();
            const bool in = spinUntil([&] { return drawnOpen && opened(); });
            if (!in) run.SkipWithError("the dashboard did not open within the time limit");
            // Its layout and paint.
            QCoreApplication::processEvents();
            return in;
        });
        if (!peak) break;
        peaks.push_back(*peak);
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(run, peaks);
}
BENCHMARK(BM_PeakDashboardOpen)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of the dashboard's open: the two row lists it holds, read on
// the database worker as the dashboard reads them and held until the peak
// is read, without a view.
void BM_PeakDashboardRowsFloor(benchmark::State& run) {
    bench::PopulatedLibrary* library = readyLibrary(run);
    if (library == nullptr) return;
    std::vector<Peak> peaks;
    for (auto _ : run) {
        if (!reopened(run, *library)) break;
        std::vector<DashboardEpisode> episodes;
        std::vector<DashboardFilm> films;
        const auto peak = measured(run, [&] {
            auto readEpisodes =
                library->database->run([](DbSession& session) { return dashboardEpisodeRows(session); });
            auto readFilms = library->database->run([](DbSession& session) { return dashboardFilmRows(session); });
            if (!readEpisodes || !readFilms) {
                run.SkipWithError("the row lists could not be read");
                return false;
            }
            episodes = std::move(*readEpisodes);
            films = std::move(*readFilms);
            return !episodes.empty() && !films.empty();
        });
        if (!peak) break;
        peaks.push_back(*peak);
    }
    report(run, peaks);
}
BENCHMARK(BM_PeakDashboardRowsFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PeakComplianceCheck(benchmark::State& run) {
    bench::PopulatedLibrary* library = readyLibrary(run);
    if (library == nullptr) return;
    std::vector<Peak> peaks;
    int rows = 0;
    int deviations = 0;
    for (auto _ : run) {
        if (!reopened(run, *library)) break;
        Naming naming(*library);
        const auto peak = measured(run, [&] {
            bool finished = false;
            QString failure;
            std::thread check([&] {
                try {
                    const auto checked = naming.service.checkAndPublish();
                    rows = checked->totalFiles;
                    deviations = checked->deviatingFiles;
                } catch (const std::exception& error) {
                    failure = QString::fromUtf8(error.what());
                }
                QMetaObject::invokeMethod(
                    qApp, [&finished] { finished = true; }, Qt::QueuedConnection);
            });
            const bool done = spinUntil([&] { return finished; });
            check.join();
            if (!done || !failure.isEmpty())
                run.SkipWithError(done ? failure.toStdString().c_str() : "the check did not finish in time");
            return done && failure.isEmpty();
        });
        if (!peak) break;
        peaks.push_back(*peak);
    }
    report(run, peaks);
    run.counters["rows"] = rows;
    run.counters["deviations"] = deviations;
}
BENCHMARK(BM_PeakComplianceCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vlx::large_library_peaks_bench
