// How fast the library subtitle sweep records the sidecars of a large
// library: a full sweep (no budget) of the populated library's 100,000 rows
// plus 20,000 episodes of a real generated tree (200 shows × 4 seasons × 25
// episodes, a subtitle beside every second one, in every naming the chooser
// reads), against the floor of listing each of those episode folders once.
// The populated rows point at folders that are not on this machine, so they
// cost a failed listing each, as rows of an unplugged drive do.
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/subtitles/files/subtitle_sweep.h"
#include "bench/bench_support.h"
#include "bench/populated_library.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace vlx::subtitle_sweep_bench {
namespace {

constexpr int kShows = 200;
constexpr int kSeasons = 4;
constexpr int kEpisodes = 25;

struct SweptTree {
    QTemporaryDir dir;
    QString root;
    QStringList videos;
    QStringList folders;

    SweptTree() {
        root = dir.filePath(QStringLiteral("Library"));
        static const char* const kSidecars[] = {".en.srt", ".srt", ".2.fr.srt", ".de.forced.srt", ".en.sdh.ass"};
        for (int show = 0; show < kShows; ++show) {
            for (int season = 1; season <= kSeasons; ++season) {
                const QString folder = QStringLiteral("%1/TV/Show %2/Season %3").arg(root).arg(show).arg(season);
                QDir().mkpath(folder);
                folders << folder;
                for (int episode = 1; episode <= kEpisodes; ++episode) {
                    const QString stem = QStringLiteral("Show.%1.S%2E%3")
                                             .arg(show)
                                             .arg(season, 2, 10, QLatin1Char('0'))
                                             .arg(episode, 2, 10, QLatin1Char('0'));
                    videos << folder + QLatin1Char('/') + stem + QStringLiteral(".mkv");
                    QFile(videos.back()).open(QIODevice::WriteOnly);
                    if (episode % 2 == 0) {
                        QFile(folder + QLatin1Char('/') + stem + QLatin1String(kSidecars[episode % 5]))
                            .open(QIODevice::WriteOnly);
                    }
                }
            }
        }
    }

    // The tree's episodes join the populated library for one run of the
    // sweep; `removeRows` takes them out again, so no other bench finds them.
    DbResult<void> addRows() {
        return bench::populatedLibrary().database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                for (const QString& path : videos) {
                    auto one = session.execute(
                        "INSERT INTO library_episodes (file_path, file_name, extension) VALUES (?, ?, '.mkv')",
                        {path, QFileInfo(path).fileName()});
                    if (!one) return one;
                }
                return {};
            });
        });
    }

    DbResult<void> removeRows() {
        return bench::populatedLibrary().database->run([&](DbSession& session) {
            return session.execute("DELETE FROM library_episodes WHERE file_path LIKE ? || '/%'", {root});
        });
    }

    // The rows of this tree lose the subtitles a sweep gave them.
    void forgetMarks() {
        (void)bench::populatedLibrary().database->run([&](DbSession& session) {
            return session.execute(
                "UPDATE library_episodes SET has_subtitle = 0, subtitle_language = NULL,"
                " subtitle_path = NULL WHERE file_path LIKE ? || '/%'",
                {root});
        });
    }
};

SweptTree& tree() {
    static SweptTree made;
    return made;
}

void BM_SubtitleSweepFull(benchmark::State& state) {
    if (!bench::populatedLibrary().error.isEmpty()) {
        state.SkipWithError(bench::populatedLibrary().error.toStdString().c_str());
        return;
    }
    SweptTree& swept = tree();
    if (auto added = swept.addRows(); !added) {
        (void)swept.removeRows();
        state.SkipWithError(added.error().message.toStdString().c_str());
        return;
    }
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.json")));
    SubtitleSweepResult last;
    for (auto _ : state) {
        auto result = runSubtitleSweep(*bench::populatedLibrary().database, settings, std::nullopt);
        if (!result) {
            (void)swept.removeRows();
            state.SkipWithError(result.error().message.toStdString().c_str());
            return;
        }
        last = *result;
        state.PauseTiming();
        swept.forgetMarks();
        state.ResumeTiming();
    }
    if (auto removed = swept.removeRows(); !removed) {
        state.SkipWithError(removed.error().message.toStdString().c_str());
        return;
    }
    state.counters["rows"] = double(last.scanned);
    state.counters["marked"] = double(last.marked);
    state.counters["rows_per_s"] =
        benchmark::Counter(double(last.scanned) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor: each episode folder of the tree listed once, nothing else.
void BM_SubtitleSweepListingFloor(benchmark::State& state) {
    SweptTree& swept = tree();
    qint64 entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const QString& folder : swept.folders) {
            if (auto listed = localFileSystem().listFolder(folder)) entries += qint64(listed->size());
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["folders"] = double(swept.folders.size());
    state.counters["entries"] = double(entries);
}

BENCHMARK(BM_SubtitleSweepListingFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SubtitleSweepFull)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vlx::subtitle_sweep_bench
