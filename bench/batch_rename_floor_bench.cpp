// What a batch rename cannot do without, measured alone against the bare
// loop of `rename` calls in the same round (the order turning at every round):
// every file's intent written down with its identity in synced transactions
// before it is touched, the renames without replacing, each chunk's folders
// synced once (several at once), and the chunk's steps closed in one
// transaction on the database's thread while the next chunk renames. No
// plan, no sidecar search, no Track Record, library or audit rows: the
// lowest ratio a run that keeps the journal's guarantees can reach here.
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "bench/bench_support.h"
#include "tests/support/rename_tree_fixture.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

#include <unistd.h>

namespace vlx::batch_rename_floor_bench {
namespace {

using Seconds = std::chrono::duration<double>;

// The run's own sizes: items a chunk, videos of its first synced intent
// write (the rest of the chunk goes in a second one).
constexpr std::size_t kChunkItems = 512;
constexpr std::size_t kFirstWriteItems = 128;
constexpr std::array<const char*, 3> kSuffixes{".mkv", ".en.srt", ".nfo"};

QString withSuffix(const QString& videoPath, const char* suffix) {
    return videoPath.left(videoPath.size() - 4) + QLatin1String(suffix);
}

Seconds bareLoop(const test::EpisodeBatch& batch) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [source, target] : batch.renames) {
        for (const char* suffix : kSuffixes) {
            const QByteArray from = QFile::encodeName(withSuffix(source, suffix));
            const QByteArray to = QFile::encodeName(withSuffix(target, suffix));
            if (::rename(from.constData(), to.constData()) != 0) std::perror("bare rename");
        }
    }
    return std::chrono::steady_clock::now() - start;
}

QList<FileOpIntent> intentsOf(const test::EpisodeBatch& batch, std::size_t begin, std::size_t end) {
    QList<FileOpIntent> intents;
    for (std::size_t i = begin; i < end; ++i) {
        const auto& [source, target] = batch.renames[i];
        for (const char* suffix : kSuffixes) {
            FileOpIntent intent;
            intent.op = QString(kFileOpRename);
            intent.source = withSuffix(source, suffix);
            intent.target = withSuffix(target, suffix);
            intent.recordSource = QStringLiteral("floor");
            intents.push_back(std::move(intent));
        }
    }
    return intents;
}

// The durable part of a run: gives false when a step failed.
bool durableRun(LibraryDatabase& database, const test::EpisodeBatch& batch) {
    std::optional<QFuture<DbResult<void>>> closing;
    bool sound = true;
    for (std::size_t chunk = 0; chunk < batch.renames.size(); chunk += kChunkItems) {
        const std::size_t chunkEnd = std::min(batch.renames.size(), chunk + kChunkItems);
        const std::size_t split = std::min(chunkEnd, chunk + kFirstWriteItems);
        const std::array<std::pair<std::size_t, std::size_t>, 2> bounds{{{chunk, split}, {split, chunkEnd}}};
        std::vector<QFuture<DbResult<QList<qint64>>>> pieces;
        for (const auto& [begin, end] : bounds) {
            if (begin < end) pieces.push_back(submitFileOpIntents(database, intentsOf(batch, begin, end)));
        }
        QList<qint64> done;
        {
            const DeferredFolderSyncs folderSyncs;
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const DbResult<QList<qint64>> ids = pieces[p].result();
                if (!ids) return false;
                const auto [begin, end] = bounds[p];
                for (std::size_t i = begin; i < end; ++i) {
                    const auto& [source, target] = batch.renames[i];
                    for (const char* suffix : kSuffixes) {
                        const RenameResult renamed =
                            renameNoReplace(withSuffix(source, suffix), withSuffix(target, suffix));
                        sound = sound && renamed.outcome == RenameOutcome::Done;
                    }
                }
                done += *ids;
            }
        }
        if (closing && !closing->result()) return false;
        closing = database.submit([done](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> { return markFileOpsDone(session, done); });
        });
    }
    return sound && (!closing || closing->result());
}

// Arguments: episodes, episodes to a folder.
void BM_BatchRenameDurabilityFloor(benchmark::State& state) {
    static int round = 0;
    const int asked = qEnvironmentVariableIntValue("VLX_BENCH_RENAME_ITEMS");
    const int count = asked > 0 ? asked : static_cast<int>(state.range(0));
    const int perFolder = static_cast<int>(state.range(1));
    double bareSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        std::shared_ptr<LibraryDatabase> database =
            bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'f');
        const test::EpisodeBatch bare = test::writeEpisodeBatch(dir.filePath(QStringLiteral("Bare")), count, perFolder);
        const test::EpisodeBatch batch =
            test::writeEpisodeBatch(dir.filePath(QStringLiteral("Episodes")), count, perFolder);
        ::sync();
        Seconds bareTime{};
        Seconds floorTime{};
        bool sound = true;
        const auto timedRun = [&] {
            const auto start = std::chrono::steady_clock::now();
            sound = durableRun(*database, batch);
            floorTime = std::chrono::steady_clock::now() - start;
        };
        if (round++ % 2 == 0) {
            bareTime = bareLoop(bare);
            timedRun();
        } else {
            timedRun();
            bareTime = bareLoop(bare);
        }
        if (!sound) state.SkipWithError("a journal write or rename failed");
        const auto& [lastSource, lastTarget] = batch.renames.back();
        if (!QFileInfo::exists(lastTarget) || QFileInfo::exists(lastSource)) {
            state.SkipWithError("the last episode was not renamed");
        }
        state.SetIterationTime(floorTime.count());
        bareSeconds += bareTime.count();
        floorSeconds += floorTime.count();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds * 1000 / rounds;
    state.counters["floor_ms"] = floorSeconds * 1000 / rounds;
    state.counters["ratio"] = floorSeconds / bareSeconds;
}

// One round a repetition: run it with --benchmark_repetitions for the spread.
BENCHMARK(BM_BatchRenameDurabilityFloor)
    ->Args({10000, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

}  // namespace vlx::batch_rename_floor_bench
