// The batch rename killed at random moments: 200 runs, each over a new
// generated batch (episodes with every kind of sidecar and layout folders, a
// film and its extended cut, a case-only change, names that differ only in
// case, a taken name, a clash), killed with SIGKILL after a random delay
// within the length of a whole run, recovered by a fresh start of the
// program, checked, and run again to the end and checked again. Not a speed
// figure: the summary says how many runs were killed mid-way and how many
// left anything wrong.
#include "app/db/library_database.h"
#include "tests/support/rename_tree_fixture.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace vlx::rename_kill_bench {
namespace {

using namespace vlx::test;

const QString& driver() {
    static const QString path = QStringLiteral(VLX_RENAME_KILL_DRIVER);
    return path;
}

// A generated batch in a folder of its own, its database closed.
struct KillRun {
    QTemporaryDir dir;
    QString appData = dir.filePath(QStringLiteral("appdata"));
    RenameTree tree;
    TreeContents before;

    explicit KillRun(quint32 seed) {
        withTestLibrary(appData, [&](vlx::LibraryDatabase& database) {
            tree = generateRenameTree(database, dir.filePath(QStringLiteral("tree")), appData, seed);
        });
        before = readTreeContents(tree.root);
    }
    DriverRun rename(std::optional<int> killAfter = {}) const {
        QStringList arguments{appData, QStringLiteral("rename")};
        for (qint64 id : tree.ids()) arguments << QString::number(id);
        return runRenameDriver(driver(), arguments, {}, killAfter);
    }
    QStringList problems() const {
        QStringList found;
        withTestLibrary(appData, [&](vlx::LibraryDatabase& database) {
            found = renameTreeProblems(database, tree, before, appData);
        });
        return found;
    }
    QStringList unfinished() const {
        QStringList found;
        withTestLibrary(appData,
                        [&](vlx::LibraryDatabase& database) { found = unfinishedRenames(database, tree, before); });
        return found;
    }
};

// What went wrong in one killed run, or nothing.
QStringList killAndCheck(quint32 seed, int killAfter, bool& killed) {
    KillRun run(seed);
    const DriverRun first = run.rename(killAfter);
    killed = first.killed;
    if (!first.killed && !first.finished) return {QStringLiteral("the run failed: ") + first.output};
    const DriverRun recovered = runRenameDriver(driver(), {run.appData, QStringLiteral("recover")});
    if (!recovered.finished) return {QStringLiteral("recovery failed: ") + recovered.output};
    QStringList problems = run.problems();
    if (!problems.isEmpty()) return problems;
    const DriverRun second = run.rename();
    if (!second.finished) return {QStringLiteral("the second run failed: ") + second.output};
    return run.problems() + run.unfinished();
}

void BM_RenameKillAtRandomMoments(benchmark::State& state) {
    const int runs = qEnvironmentVariableIntValue("VLX_BENCH_KILL_RUNS") > 0
                         ? qEnvironmentVariableIntValue("VLX_BENCH_KILL_RUNS")
                         : 200;
    int killedMidway = 0;
    int wrong = 0;
    for (auto _ : state) {
        // The length of a whole run, start and recovery pass included, sets
        // the window the kills fall in.
        QElapsedTimer clock;
        clock.start();
        if (!KillRun(1).rename().finished) {
            state.SkipWithError("an uninterrupted run did not finish");
            return;
        }
        const int window = static_cast<int>(clock.elapsed()) + 1;
        QRandomGenerator random(2026);
        for (int i = 0; i < runs; ++i) {
            bool killed = false;
            const int delay = random.bounded(window);
            const QStringList problems = killAndCheck(static_cast<quint32>(100 + i), delay, killed);
            killedMidway += killed ? 1 : 0;
            if (!problems.isEmpty()) {
                ++wrong;
                std::fprintf(stderr, "run %d, killed after %d ms:\n  %s\n", i, delay,
                             qPrintable(problems.join(QStringLiteral("\n  "))));
            }
        }
        std::fprintf(stderr, "%d runs, window %d ms: %d killed mid-way, %d left something wrong\n", runs, window,
                     killedMidway, wrong);
    }
    state.counters["runs"] = runs;
    state.counters["killed_midway"] = killedMidway;
    state.counters["left_wrong"] = wrong;
}

BENCHMARK(BM_RenameKillAtRandomMoments)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

}  // namespace vlx::rename_kill_bench
