// How fast the Switching Yard's batch rename goes: 10,000 episodes, each with
// a subtitle and an .nfo, renamed by `renameReady` with
// everything it does for each file (the journal, the rename without
// replacing, the sidecars, the Track Record, the rows), beside a bare loop of
// `rename` calls over an identical tree, the floor any renamer pays.
#include "app/db/library_database.h"
#include "app/subtitles/files/sidecar_rename_plan.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/switching_yard_state.h"
#include "bench/bench_support.h"
#include "tests/support/rename_tree_fixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>

#include <cstdio>

namespace vlx::batch_rename_bench {
namespace {

// The batch's size (the first argument, or VLX_BENCH_RENAME_ITEMS when set)
// and the episodes to a folder (the second).
int itemCount(const benchmark::State& state) {
    const int asked = qEnvironmentVariableIntValue("VLX_BENCH_RENAME_ITEMS");
    return asked > 0 ? asked : static_cast<int>(state.range(0));
}
int perFolder(const benchmark::State& state) {
    return static_cast<int>(state.range(1));
}

// The sidecars of a generated episode and where they go with it.
std::vector<std::pair<QString, QString>> withSidecars(const std::pair<QString, QString>& video) {
    const auto stem = [](const QString& path) { return path.left(path.size() - 4); };
    std::vector<std::pair<QString, QString>> files{video};
    for (const char* sidecar : {".en.srt", ".nfo"}) {
        const QString suffix = QLatin1String(sidecar);
        files.emplace_back(stem(video.first) + suffix, stem(video.second) + suffix);
    }
    return files;
}

void report(benchmark::State& state, int files, int renamed) {
    state.counters["files"] = files;
    state.counters["renamed_items"] = renamed;
    state.counters["files_per_second"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
}

void BM_BareRenameLoop(benchmark::State& state) {
    const int count = itemCount(state);
    QTemporaryDir dir;
    const test::EpisodeBatch batch =
        test::writeEpisodeBatch(dir.filePath(QStringLiteral("Episodes")), count, perFolder(state));
    int renamed = 0;
    for (auto _ : state) {
        for (const auto& video : batch.renames) {
            bool all = true;
            for (const auto& [from, to] : withSidecars(video)) {
                all = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 && all;
            }
            renamed += all ? 1 : 0;
        }
    }
    report(state, count * 3, renamed);
}

void BM_BatchRenameReady(benchmark::State& state) {
    const int count = itemCount(state);
    QCoreApplication& app = bench::application();
    QTemporaryDir dir;
    const QString appData = dir.filePath(QStringLiteral("appdata"));
    std::shared_ptr<LibraryDatabase> database = bench::openBenchDatabase(appData, 'r');
    const test::EpisodeBatch batch =
        test::writeEpisodeBatch(dir.filePath(QStringLiteral("Episodes")), count, perFolder(state));
    const QList<qint64> ids = test::addReadyEpisodeItems(*database, batch);
    SwitchingYardState yard;
    ReviewDismissalStore dismissals(appData);
    // Subtitles follow their videos as in the program, which installs the plan at start-up.
    installSidecarRenamePlan();
    BatchRenameRun run(*database, yard, &dismissals);
    int renamed = 0;
    for (auto _ : state) {
        QFutureWatcher<int> watcher;
        QObject::connect(&watcher, &QFutureWatcher<int>::finished, &app, &QCoreApplication::quit);
        watcher.setFuture(run.renameReady(ids));
        if (!watcher.isFinished()) app.exec();
        renamed = watcher.future().result();
    }
    const auto& [lastSource, lastTarget] = batch.renames.back();
    if (!QFileInfo::exists(lastTarget) || QFileInfo::exists(lastSource)) {
        state.SkipWithError("the run did not rename the last episode");
    }
    report(state, count * 3, renamed);
}

// One pass each: a second pass would find every file renamed already. Each
// runs over 10,000 episodes in season folders of 20, and over 2,000 in one
// folder (a download folder), where each video's sidecars are sought among
// all the folder's files.
BENCHMARK(BM_BareRenameLoop)
    ->Args({10000, 20})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_BatchRenameReady)
    ->Args({10000, 20})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

}  // namespace vlx::batch_rename_bench
