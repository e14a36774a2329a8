// 1,000 files through a look-up + rename + move pipeline, as a watch folder
// hands them to the run queue: each file's Yard item already holds its
// approved name (so the look-up takes it as it stands and nothing goes
// online), the rename and the move go through the journalled file operation
// with their Track Record entries, into a TV root in show and season folders.
// BM_PipelineRunQueue1000 runs them through the queue (three files at once)
// while the calling thread spins its event loop and notes its largest gap;
// BM_PipelineWatchfolder1000 drops the files into a real watch folder (quiet
// period 1 s) whose service hands each settled file to the queue through the
// triggers' sink, timed from the first file written to the last one handled;
// BM_PipelineFileChangesOnly is the floor: the same renames and moves made
// directly, one after another, without executor, queue or run rows.
// BM_PipelineRunEntriesFullQueue is the Processing Center's read of a full
// queue (5,000 items, three running): its summary and the one entry.
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/run_queue_sink.h"
#include "app/automation/pipelines/steps/lookup_rename_steps.h"
#include "app/automation/pipelines/steps/move_to_library_step.h"
#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/automation/processing/live_job_entries.h"
#include "app/automation/triggers/watchfolder_service.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace vlx::pipeline_bench {
namespace {

constexpr int kFiles = 1000;

struct Intake {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = bench::openBenchDatabase(dir.filePath(QStringLiteral("app")), 'p');
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    QStringList paths;

    // `write`: the files are written at once; otherwise by `writeFiles`.
    explicit Intake(bool write = true) {
        LibraryRoot root;
        root.path = dir.filePath(QStringLiteral("Library/TV"));
        root.type = RootKind::Tv;
        (void)saveLibraryRoot(*database, root);  // a failure shows as failed moves
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        for (int i = 0; i < kFiles; ++i) {
            const int show = i / 50;
            const QString name = QStringLiteral("show%1.s01e%2.mkv").arg(show).arg(i % 50 + 1, 2, 10, QLatin1Char('0'));
            const QString path = dir.filePath(QStringLiteral("in/") + name);
            MediaItem item;
            item.originalPath = path;
            item.fileName = name;
            item.extension = QStringLiteral(".mkv");
            item.type = YardItemType::Tv;
            item.status = YardStatus::Ready;
            item.tvdbId = 1000 + show;
            item.season = 1;
            item.newName = QStringLiteral("Show %1 - S01E%2.mkv").arg(show).arg(i % 50 + 1, 2, 10, QLatin1Char('0'));
            item.destinationPath = QStringLiteral("TV Shows/Show %1/Season 01").arg(show);
            (void)saveMediaItem(*database, item);  // a failure shows as a slower, failing run
            paths << path;
        }
        if (write) writeFiles();
    }
    void writeFiles() const {
        for (const QString& path : paths) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write("video");
        }
    }
};

// The three steps over the intake's library, as the program makes them.
struct IntakeEngine {
    PipelineLanes lanes;
    PipelineExecutor executor;
    PipelineRunQueue queue;

    IntakeEngine(Intake& intake, std::function<std::optional<PipelineTemplate>(qint64)> findTemplate)
        : executor(*intake.database, adaptersFor(intake), lanes),
          queue({intake.database.get(), &executor, &lanes, &intake.settings, std::move(findTemplate)}) {}

    static PipelineStepAdapters adaptersFor(Intake& intake) {
        EnrichmentParts parts;
        parts.database = intake.database;
        parts.settings = &intake.settings;
        attachYardServices(parts);
        const PipelineEnrichment enrich = makePipelineEnrichment(std::move(parts));
        return {{QStringLiteral("lookup"), std::make_shared<LookupStepAdapter>(*intake.database, enrich)},
                {QStringLiteral("rename"), std::make_shared<RenameStepAdapter>(*intake.database, enrich,
                                                                               [] { return QStringLiteral("plex_standard"); })},
                {QStringLiteral("move_to_library"),
                 std::make_shared<MoveToLibraryStepAdapter>(MoveToLibraryStepAdapter::Dependencies{
                     intake.database.get(), &intake.settings, nullptr, {}, {}, {}})}};
    }
};

// Spins the calling thread's event loop until `finished` (which should wait
// a little itself) holds, at most ten minutes; the largest gap between turns.
qint64 spinUntil(const std::function<bool()>& finished, const QElapsedTimer& clock) {
    qint64 largestGap = 0;
    qint64 last = clock.elapsed();
    while (!finished() && clock.elapsed() < 600000) {
        QCoreApplication::processEvents();
        const qint64 now = clock.elapsed();
        largestGap = std::max(largestGap, now - last);
        last = now;
    }
    return largestGap;
}

int movedCount(const Intake& intake) {
    int moved = 0;
    for (const QString& path : intake.paths) moved += QFileInfo::exists(path) ? 0 : 1;
    return moved;
}

PipelineTemplate lookupRenameMove() {
    PipelineTemplate pipeline;
    pipeline.id = 9;
    pipeline.name = QStringLiteral("Intake");
    pipeline.stepsJson = QStringLiteral(R"([{"kind":"lookup"},{"kind":"rename"},{"kind":"move_to_library"}])");
    return pipeline;
}

void BM_PipelineRunQueue1000(benchmark::State& state) {
    bench::application();
    for (auto _ : state) {
        state.PauseTiming();
        auto intake = std::make_unique<Intake>();
        IntakeEngine engine(*intake, [](qint64) { return std::optional(lookupRenameMove()); });
        PipelineRunQueue& queue = engine.queue;
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        for (const QString& path : intake->paths) queue.enqueueRun(9, path, QStringLiteral("Watch folder In"));
        const qint64 largestGap = spinUntil([&queue] { return queue.waitUntilIdle(std::chrono::milliseconds(1)); }, clock);
        const double seconds = clock.elapsed() / 1000.0;
        state.PauseTiming();
        state.counters["files_per_minute"] = kFiles / seconds * 60.0;
        state.counters["moved"] = movedCount(*intake);
        state.counters["ui_gap_ms"] = static_cast<double>(largestGap);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PipelineRunQueue1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PipelineWatchfolder1000(benchmark::State& state) {
    bench::application();
    for (auto _ : state) {
        state.PauseTiming();
        auto intake = std::make_unique<Intake>(false);
        const PipelineTemplateStore templates(*intake->database, intake->settings);
        PipelineTemplate pipeline = lookupRenameMove();
        pipeline.id = 0;
        const qint64 templateId = templates.savePipelineTemplate(pipeline).value_or(PipelineTemplate{}).id;
        IntakeEngine engine(*intake, [&templates](qint64 id) {
            auto found = templates.getPipelineTemplate(id);
            return found ? *found : std::nullopt;
        });
        PipelineTemplateStore sinkTemplates(*intake->database, intake->settings);
        RunQueueSink sink(engine.queue, sinkTemplates);
        const QString in = intake->dir.filePath(QStringLiteral("in"));
        PathAccessGuard guard;
        guard.setAllowedFolders({in, intake->dir.filePath(QStringLiteral("Library"))});
        pathAccessGuardInstance().setAllowedFolders(guard.allowedFolders());
        // Each kickoff waits for its file's run, so the pool holds the waits.
        QThreadPool kickoffs;
        kickoffs.setMaxThreadCount(16);
        std::stop_source closing;
        WatchfolderServiceParts parts;
        parts.database = intake->database;
        parts.guard = &guard;
        parts.pipelines = &sink;
        std::atomic<int> kickoffsUnderWay{0};
        parts.runInBackground = [&](std::function<void(std::stop_token)> work) {
            ++kickoffsUnderWay;
            kickoffs.start([&kickoffsUnderWay, work = std::move(work), token = closing.get_token()] {
                work(token);
                --kickoffsUnderWay;
            });
        };
        auto service = std::make_unique<WatchfolderService>(std::move(parts));
        std::atomic<int> handled{0};
        std::atomic<int> handedOn{0};
        QObject::connect(service.get(), &WatchfolderService::arrivalHandled, service.get(),
                         [&](const QString&, WatchfolderOutcome outcome, const QString&) {
                             ++handled;
                             handedOn += outcome == WatchfolderOutcome::handedToPipeline ? 1 : 0;
                         }, Qt::DirectConnection);
        auto added = service->addWatchfolder(in, {}, false, templateId);
        added.waitForFinished();
        if (added.result()) {
            WatchfolderConfig folder = *added.result();
            folder.quietPeriodSeconds = 1;
            (void)saveWatchfolderConfig(*intake->database, folder);  // a failure shows as a slower run
            auto restarted = service->setWatchfolderEnabled(folder.id, true);
            restarted.waitForFinished();
        }
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        intake->writeFiles();
        // A file handed on is not run yet: its kickoff waits for the run.
        const qint64 largestGap = spinUntil(
            [&] {
                const bool idle = engine.queue.waitUntilIdle(std::chrono::milliseconds(1));
                return idle && handled == kFiles && kickoffsUnderWay == 0;
            },
            clock);
        const double seconds = clock.elapsed() / 1000.0;
        state.PauseTiming();
        state.counters["files_per_minute"] = kFiles / seconds * 60.0;
        state.counters["handed_to_pipeline"] = handedOn.load();
        state.counters["moved"] = movedCount(*intake);
        state.counters["ui_gap_ms"] = static_cast<double>(largestGap);
        service.reset();
        closing.request_stop();
        kickoffs.waitForDone();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PipelineWatchfolder1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PipelineFileChangesOnly(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto intake = std::make_unique<Intake>();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        int moved = 0;
        for (int i = 0; i < kFiles; ++i) {
            const QString& path = intake->paths[i];
            const QString name = QStringLiteral("Show %1 - S01E%2.mkv").arg(i / 50).arg(i % 50 + 1, 2, 10, QLatin1Char('0'));
            const auto renamed = renameForPipeline(*intake->database, path, name, false);
            if (!renamed.newPath) continue;
            const QString target = intake->dir.filePath(QStringLiteral("Library/TV/Show %1/Season 01/").arg(i / 50) + name);
            moved += moveForPipeline(*intake->database, *renamed.newPath, target, PipelineItemFollow::FollowFile).newPath ? 1 : 0;
        }
        state.counters["files_per_minute"] = kFiles / (clock.elapsed() / 1000.0) * 60.0;
        state.counters["moved"] = moved;
    }
}
BENCHMARK(BM_PipelineFileChangesOnly)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PipelineRunEntriesFullQueue(benchmark::State& state) {
    std::vector<RunQueueItem> queue;
    for (int i = 0; i < PipelineRunQueue::kMaxItems; ++i) {
        RunQueueItem item;
        item.id = i + 1;
        item.path = QStringLiteral("/media/Downloads/Some.Show.S01E%1.1080p.WEB-DL.mkv").arg(i, 4, 10, QLatin1Char('0'));
        item.pathKey = item.path;
        item.templateId = 7;
        item.startedBy = QStringLiteral("Watch folder: Downloads");
        item.status = i < 3 ? RunQueueStatus::Running : RunQueueStatus::Pending;
        item.queuePosition = i;
        queue.push_back(std::move(item));
    }
    for (auto _ : state) benchmark::DoNotOptimize(pipelineRunEntries(runQueueSummary(queue, {})));
}
BENCHMARK(BM_PipelineRunEntriesFullQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vlx::pipeline_bench
