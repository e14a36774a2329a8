// The Switching Yard's batch rename against the bare loop of `rename` calls,
// both measured in the same round one after the other (the order turning at
// every round), so that the ratio holds while the shared machine's speed
// drifts: once with empty library tables, once in a library that holds rows
// (each renamed episode listed with its subtitle, beside other shows and
// films), where every moved file's rows and subtitle links are looked up.
#include "app/catalog/scan/file_kinds.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/wal_checkpointer.h"
#include "app/subtitles/files/sidecar_rename_plan.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/switching_yard_state.h"
#include "bench/bench_support.h"
#include "tests/support/rename_tree_fixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace vlx::batch_rename_library_bench {
namespace {

using Seconds = std::chrono::duration<double>;

// The processor time (user and system) the process's threads of one name have
// used so far, in seconds.
double threadCpuSeconds(const QByteArray& name) {
    double ticks = 0;
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
        QFile stat(task.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // The fields after the name (which ends with ")"): utime and stime are the 12th and 13th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) ticks += fields[11].toDouble() + fields[12].toDouble();
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

QString stemOf(const QString& videoPath) {
    return videoPath.left(videoPath.size() - 4);
}

// The rows of a library: one per renamed episode (its subtitle linked), the
// rest episodes (three in four) and films elsewhere, half of them with a
// subtitle.
void addLibraryRows(LibraryDatabase& database, const test::EpisodeBatch& batch, int total) {
    auto saved = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const auto& [source, target] : batch.renames) {
                LibraryEpisode row;
                row.filePath = canonicalLibraryPath(source);
                row.fileName = QFileInfo(source).fileName();
                row.extension = QStringLiteral(".mkv");
                row.showName = QStringLiteral("Long Running Show");
                row.subtitlePath = stemOf(source) + QStringLiteral(".en.srt");
                if (auto one = saveLibraryEpisode(session, row); !one) return tl::make_unexpected(one.error());
            }
            const int others = total - static_cast<int>(batch.renames.size());
            for (int i = 0; i < others; ++i) {
                const QString stem = QStringLiteral("/srv/media/Other %1/File %2").arg(i / 25).arg(i);
                const std::optional<QString> subtitle =
                    i % 2 == 0 ? std::optional(stem + QStringLiteral(".en.srt")) : std::nullopt;
                if (i % 4 != 3) {
                    LibraryEpisode row;
                    row.filePath = stem + QStringLiteral(".mkv");
                    row.fileName = QFileInfo(row.filePath).fileName();
                    row.extension = QStringLiteral(".mkv");
                    row.showName = QStringLiteral("Other %1").arg(i / 25);
                    row.subtitlePath = subtitle;
                    if (auto one = saveLibraryEpisode(session, row); !one) return tl::make_unexpected(one.error());
                } else {
                    LibraryMovie row;
                    row.filePath = stem + QStringLiteral(".mkv");
                    row.fileName = QFileInfo(row.filePath).fileName();
                    row.extension = QStringLiteral(".mkv");
                    row.title = QStringLiteral("Film %1").arg(i);
                    row.subtitlePath = subtitle;
                    if (auto one = saveLibraryMovie(session, row); !one) return tl::make_unexpected(one.error());
                }
            }
            return {};
        });
    });
    if (!saved) qFatal("The library rows could not be stored: %s", qPrintable(saved.error().message));
}

Seconds bareLoop(const test::EpisodeBatch& batch, int& renamed) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [source, target] : batch.renames) {
        bool all = true;
        for (const char* suffix : {".mkv", ".en.srt", ".nfo"}) {
            const QByteArray from = QFile::encodeName(stemOf(source) + QLatin1String(suffix));
            const QByteArray to = QFile::encodeName(stemOf(target) + QLatin1String(suffix));
            all = ::rename(from.constData(), to.constData()) == 0 && all;
        }
        renamed += all ? 1 : 0;
    }
    return std::chrono::steady_clock::now() - start;
}

// The processor time of the run's threads, in seconds.
struct RunCpu {
    double run = 0;       // the rename run's own thread
    double database = 0;  // the database worker
    double logCopy = 0;   // the thread that copies the write-ahead log back
};

RunCpu runCpuNow() {
    return {threadCpuSeconds("vlx-rename-run"), threadCpuSeconds("DatabaseWorker"),
            threadCpuSeconds(WalCheckpointer::kThreadName)};
}

// The run's time, and the processor time its threads used meanwhile (added
// to `used`).
Seconds batchRun(BatchRenameRun& run, const QList<qint64>& ids, int& renamed, RunCpu& used) {
    QCoreApplication& app = bench::application();
    const RunCpu before = runCpuNow();
    const auto start = std::chrono::steady_clock::now();
    QFutureWatcher<int> watcher;
    QObject::connect(&watcher, &QFutureWatcher<int>::finished, &app, &QCoreApplication::quit);
    watcher.setFuture(run.renameReady(ids));
    if (!watcher.isFinished()) app.exec();
    renamed = watcher.future().result();
    const Seconds took = std::chrono::steady_clock::now() - start;
    const RunCpu after = runCpuNow();
    used.run += after.run - before.run;
    used.database += after.database - before.database;
    used.logCopy += after.logCopy - before.logCopy;
    return took;
}

// Arguments: episodes, episodes to a folder, library rows (0: empty tables).
void BM_BatchRenameAgainstBareLoop(benchmark::State& state) {
    static int round = 0;
    // VLX_BENCH_RENAME_ITEMS, when set, runs a smaller batch for a quick look.
    const int asked = qEnvironmentVariableIntValue("VLX_BENCH_RENAME_ITEMS");
    const int count = asked > 0 ? asked : static_cast<int>(state.range(0));
    const int perFolder = static_cast<int>(state.range(1));
    const int libraryRows = static_cast<int>(state.range(2));
    double bareSeconds = 0;
    double batchSeconds = 0;
    int bareRenamed = 0;
    int batchRenamed = 0;
    RunCpu used;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString appData = dir.filePath(QStringLiteral("appdata"));
        std::shared_ptr<LibraryDatabase> database = bench::openBenchDatabase(appData, 'r');
        const test::EpisodeBatch bare = test::writeEpisodeBatch(dir.filePath(QStringLiteral("Bare")), count, perFolder);
        const test::EpisodeBatch batch =
            test::writeEpisodeBatch(dir.filePath(QStringLiteral("Episodes")), count, perFolder);
        const QList<qint64> ids = test::addReadyEpisodeItems(*database, batch);
        if (libraryRows > 0) addLibraryRows(*database, batch, libraryRows);
        SwitchingYardState yard;
        ReviewDismissalStore dismissals(appData);
        // Subtitles follow their videos as in the program, which installs the plan at start-up.
        installSidecarRenamePlan();
        BatchRenameRun run(*database, yard, &dismissals);
        // The files just written would otherwise reach the disk inside the
        // run's first syncs.
        ::sync();
        Seconds bareTime{};
        Seconds batchTime{};
        if (round++ % 2 == 0) {
            bareTime = bareLoop(bare, bareRenamed);
            batchTime = batchRun(run, ids, batchRenamed, used);
        } else {
            batchTime = batchRun(run, ids, batchRenamed, used);
            bareTime = bareLoop(bare, bareRenamed);
        }
        state.SetIterationTime(batchTime.count());
        bareSeconds += bareTime.count();
        batchSeconds += batchTime.count();
        const auto& [lastSource, lastTarget] = batch.renames.back();
        if (!QFileInfo::exists(lastTarget) || QFileInfo::exists(lastSource)) {
            state.SkipWithError("the run did not rename the last episode");
        }
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds * 1000 / rounds;
    state.counters["batch_ms"] = batchSeconds * 1000 / rounds;
    state.counters["ratio"] = batchSeconds / bareSeconds;
    state.counters["run_thread_cpu_ms"] = used.run * 1000 / rounds;
    state.counters["db_thread_cpu_ms"] = used.database * 1000 / rounds;
    state.counters["wal_thread_cpu_ms"] = used.logCopy * 1000 / rounds;
    state.counters["renamed_items"] = batchRenamed;
    state.counters["bare_renamed"] = bareRenamed / rounds;
}

// One round a repetition: run it with --benchmark_repetitions for the spread.
BENCHMARK(BM_BatchRenameAgainstBareLoop)
    ->Args({10000, 20, 0})
    ->Args({10000, 20, 30000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

}  // namespace vlx::batch_rename_library_bench
