// Backup and restore of a library of 100,000 episode rows: the document
// written, compressed and sealed; then opened and restored into a fresh
// library in one transaction. Each reports the peak resident memory of its
// own run (the high-water mark is reset before it).

#include "app/backups/library/backup_creation.h"
#include "app/backups/library/backup_manifest.h"
#include "app/backups/library/backup_payload.h"
#include "app/backups/library/library_export_writer.h"
#include "app/backups/library/library_restore.h"
#include "app/backups/library/recovery_key.h"
#include "app/backups/library/restore_row_batch.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/bulk_reads.h"
#include "app/db/secure_store_key_store.h"
#include "app/db/tables/library_episodes.h"
#include "bench/bench_support.h"
#include "tests/backups/generated_library.h"
#include "tests/backups/plain_secure_store.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zlib.h>

namespace vlx::bench {
namespace {

// Passed to the generator that fills the shared library, so it sets the scale of each benchmark
// here that reads that library or its export. Figures taken with different values cannot be
// compared.
constexpr int kEpisodes = 100000;
// Used on both sides: BM_BackupLibrary builds the payload with this text and BM_RestoreLibrary
// decodes that payload with it, so the two calls have to keep sharing one constant.
const QString kBenchKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
// A fixed moment instead of the current time, so repeated runs hand the export and the restore the
// same date.
const QDateTime kBenchAt(QDate(2026, 3, 14), QTime(9, 5));

// Writing "5" to clear_refs makes Linux set the resident high-water mark back to the current
// resident size, not to zero, so memory already held, such as a shared fixture, still counts in
// the next peak. If the file cannot be opened, nothing is reset and no error is raised, and the
// peak may then stem from an earlier benchmark.
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// State shared by the benchmarks: the filled source library, and the payload that BM_BackupLibrary
// leaves for BM_RestoreLibrary. The folder is declared before the database because members are
// destroyed in reverse order: the handle is released first, then the directory is removed.
struct BackupBench {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> source;
    // Empty until BM_BackupLibrary has succeeded once; BM_RestoreLibrary tests it before use.
    std::optional<BackupPayload> payload;

    // Built on the first call and kept until the program exits. The benchmarks call it ahead of
    // their timed loops, so the cost of generating the library stays out of the measured time
    // whichever of them runs first.
    static BackupBench& shared() {
        static BackupBench bench;
        return bench;
    }

    BackupBench() {
        source = openBenchDatabase(dir.filePath(QStringLiteral("source")), 's');
        (void)source->run([](DbSession& session) { return test::fillGeneratedLibrary(session, kEpisodes); });
    }
};

void BM_BackupLibrary(benchmark::State& state) {
    BackupBench& bench = BackupBench::shared();
    resetPeakMemory();
    for (auto _ : state) {
        // Export, compression and sealing all happen inside this one call, so the single timed
        // iteration covers the three together.
        auto payload = buildLibraryBackupPayload(*bench.source, kBenchAt, kBenchKey);
        if (!payload) {
            // SkipWithError only marks the run as failed and does not leave the loop, so the
            // return has to follow it. Here it also keeps the code after the loop from reading a
            // payload that was not stored.
            state.SkipWithError(payload.error().toStdString().c_str());
            return;
        }
        // Kept beyond the loop for the counters below and for BM_RestoreLibrary. Moving it avoids
        // a second copy of the bytes, which would raise the peak.
        bench.payload = std::move(*payload);
    }
    // The sealed size beside the size before compression, both in MiB: 52,428,800 bytes are
    // reported as 50. Their ratio shows how far the document shrank.
    state.counters["payload_MiB"] = static_cast<double>(bench.payload->bytes.size()) / (1024.0 * 1024.0);
    state.counters["text_MiB"] = static_cast<double>(bench.payload->originalBytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peakMemoryMiB();
}
// One iteration, so the reported peak belongs to a single backup.
BENCHMARK(BM_BackupLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole encrypted backup folder as the user makes it, the second in its
// parent: export, seal, files synced, and the difference from the first,
// whose export is opened and read entry by entry.
void BM_CreateBackupFolder(benchmark::State& state) {
    BackupBench& bench = BackupBench::shared();
    QTemporaryDir place;
    // The settings, key store and backups all live under this benchmark's own temporary folder,
    // which is declared first and so outlives the objects using it.
    SettingsStore settings(place.filePath(QStringLiteral("settings.json")));
    settings.setBool(QLatin1String(kBackupAutoEncryptKey), true);
    SecureStoreDatabaseKeys keys(test::plainSecureStoreIn(place.filePath(QStringLiteral("store"))));
    const BackupServices services{*bench.source, settings, keys, SystemClock::instance()};
    const QString parent = place.filePath(QStringLiteral("backups"));
    // The untimed first backup gives the measured one something in the same parent to be compared
    // with. Without it the timed call would have no earlier export to open and the difference
    // would cost nothing.
    if (auto first = createBackup(services, parent); !first) {
        state.SkipWithError(first.error().toStdString().c_str());
        return;
    }
    // Reset only after the first backup, so that the peak reached while making it is not taken for
    // the second one's.
    resetPeakMemory();
    for (auto _ : state) {
        auto made = createBackup(services, parent);
        if (!made) {
            state.SkipWithError(made.error().toStdString().c_str());
            return;
        }
    }
    state.counters["peak_rss_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_CreateBackupFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

// The difference's side alone: the earlier encrypted backup of the library
// opened and read for its three identity sets.
void BM_ReadPreviousBackupForDiff(benchmark::State& state) {
    BackupBench& bench = BackupBench::shared();
    QTemporaryDir place;
    SettingsStore settings(place.filePath(QStringLiteral("settings.json")));
    settings.setBool(QLatin1String(kBackupAutoEncryptKey), true);
    SecureStoreDatabaseKeys keys(test::plainSecureStoreIn(place.filePath(QStringLiteral("store"))));
    const BackupServices services{*bench.source, settings, keys, SystemClock::instance()};
    auto made = createBackup(services, place.filePath(QStringLiteral("backups")));
    // Read after the backup was made and from the same key store the backup was given, so that the
    // key fits the folder about to be opened.
    const auto key = currentRecoveryKey(keys);
    // The key has two layers to check: the look-up itself may fail, or it may succeed and hold no
    // key. Either one, like a failed backup, leaves nothing to read.
    if (!made || !key || !*key) {
        state.SkipWithError("the backup to read could not be made");
        return;
    }
    const QString keyText = (*key)->text();
    std::size_t episodes = 0;
    resetPeakMemory();
    for (auto _ : state) {
        const auto sets = readPreviousBackupSets(*made, keyText);
        if (!sets) {
            state.SkipWithError("the backup did not read");
            return;
        }
        // Reported as a counter so that a read which succeeded but found too few episodes shows up
        // beside its time.
        episodes = static_cast<std::size_t>(sets->episodes.size());
    }
    state.counters["episodes"] = static_cast<double>(episodes);
    state.counters["peak_rss_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_ReadPreviousBackupForDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

// A fresh library to restore into, opened and ready before the clock runs.
std::shared_ptr<LibraryDatabase> openRestoreTarget(const QTemporaryDir& folder) {
    // The folder must outlive the returned database, whose files lie inside it. Callers therefore
    // declare the directory first and close the database before it goes out of scope.
    auto database = openBenchDatabase(folder.filePath(QStringLiteral("target")), 't');
    (void)database->run([](DbSession& session) { return session.queryValue("SELECT 1"); });
    return database;
}

void BM_RestoreLibrary(benchmark::State& state) {
    BackupBench& bench = BackupBench::shared();
    // The payload comes from BM_BackupLibrary, which is registered earlier and so runs earlier. A
    // filter that selects only this benchmark ends here with the message instead of a time.
    if (!bench.payload) {
        state.SkipWithError("run BM_BackupLibrary first");
        return;
    }
    resetPeakMemory();
    for (auto _ : state) {
        // Creating and opening the target is kept off the clock, but its memory still counts,
        // since the high-water mark was reset before the loop.
        state.PauseTiming();
        QTemporaryDir target;
        auto database = openRestoreTarget(target);
        state.ResumeTiming();
        // Decoding is timed together with the restore. The whole decoded document stays in memory
        // while its rows are written, so the peak includes both.
        auto document = decodeBackupBytes(bench.payload->bytes, kBenchKey);
        if (!document) {
            state.SkipWithError(document.error().message.toStdString().c_str());
            return;
        }
        auto restored = restoreLibraryExport(*database, *document, kBenchAt);
        if (!restored) {
            state.SkipWithError(restored.error().toStdString().c_str());
            return;
        }
        // Closing is not part of a restore, so the clock stops for it. It comes before the end of
        // the loop body, where the temporary directory is removed.
        state.PauseTiming();
        (void)closeLibraryDatabase(database);
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_RestoreLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor both are measured against: the same document as plain text,
// archived and compressed by `tar | zstd`, then unpacked by `zstd -d | tar -x`.
struct FloorDocument {
    // Declared first because the two paths below are built from it as the members are initialised.
    QTemporaryDir dir;
    QString text = dir.filePath(QStringLiteral("library.json"));
    QString packed = dir.filePath(QStringLiteral("library.tar.zst"));
    // Stays false if the file cannot be opened, the export fails or the final flush fails. The
    // benchmarks that read the text check it first.
    bool written = false;

    static FloorDocument& shared() {
        static FloorDocument document;
        return document;
    }

    // Exports the shared library with the same fixed date, each part going to the file as it is
    // produced. Calling BackupBench::shared() here also means that fixture is finished first and,
    // as a function-local static, destroyed after this one.
    FloorDocument() {
        QFile out(text);
        if (!out.open(QIODevice::WriteOnly)) return;
        const auto exported = BackupBench::shared().source->run([&](DbSession& session) {
            return buildLibraryExport(session, kBenchAt, [&](std::string_view part) {
                out.write(part.data(), static_cast<qint64>(part.size()));
            });
        });
        written = exported.has_value() && out.flush();
    }
};

// Runs `first | second` and says whether both ended well.
bool runPipe(const QString& first, const QStringList& firstArguments, const QString& second,
             const QStringList& secondArguments) {
    QProcess producer;
    QProcess consumer;
    // The two processes have to be joined before either starts; Qt sets up the pipe at start.
    producer.setStandardOutputProcess(&consumer);
    consumer.setStandardOutputFile(QProcess::nullDevice());
    producer.start(first, firstArguments);
    consumer.start(second, secondArguments);
    // Each wait has its own limit of 60,000 ms. Both results are taken before they are combined,
    // so the consumer is waited for even when the producer failed. If tar exits with 2 and zstd
    // with 0, the pipe still counts as failed.
    const bool producerDone = producer.waitForFinished(60000) && producer.exitCode() == 0;
    const bool consumerDone = consumer.waitForFinished(60000) && consumer.exitCode() == 0;
    return producerDone && consumerDone;
}

void BM_BackupFloorTarZstd(benchmark::State& state) {
    FloorDocument& document = FloorDocument::shared();
    if (!document.written) {
        state.SkipWithError("the document could not be written");
        return;
    }
    const QFileInfo text(document.text);
    for (auto _ : state) {
        // With -C and the bare file name the archive holds just library.json, without the
        // temporary path, so it unpacks directly into whatever folder is given. The -f lets each
        // of the three iterations overwrite the archive of the one before; the last remains for
        // BM_RestoreFloorZstdTar.
        if (!runPipe(QStringLiteral("tar"),
                     {QStringLiteral("-cf"), QStringLiteral("-"), QStringLiteral("-C"), text.absolutePath(),
                      text.fileName()},
                     QStringLiteral("zstd"),
                     {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-o"), document.packed})) {
            state.SkipWithError("tar | zstd failed");
            return;
        }
    }
    state.counters["text_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
// Wall-clock time is needed because the work is done in child processes, which this process's own
// CPU time does not include.
BENCHMARK(BM_BackupFloorTarZstd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RestoreFloorZstdTar(benchmark::State& state) {
    FloorDocument& document = FloorDocument::shared();
    // The archive exists only once BM_BackupFloorTarZstd has run. Asking for the shared document
    // writes the text but does not pack it.
    if (!QFileInfo::exists(document.packed)) {
        state.SkipWithError("run BM_BackupFloorTarZstd first");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration unpacks into an empty folder, so none of them overwrites the files of
        // the last.
        QTemporaryDir target;
        state.ResumeTiming();
        if (!runPipe(QStringLiteral("zstd"),
                     {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-c"), document.packed},
                     QStringLiteral("tar"),
                     {QStringLiteral("-xf"), QStringLiteral("-"), QStringLiteral("-C"), target.path()})) {
            state.SkipWithError("zstd -d | tar -x failed");
            return;
        }
    }
}
BENCHMARK(BM_RestoreFloorZstdTar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What any backup in the stored format pays whatever its own work: every
// episode row stepped and each of its columns read, and the document's text
// through the one gzip member at level 6 the format names.
void BM_BackupFloorRowsRead(benchmark::State& state) {
    BackupBench& bench = BackupBench::shared();
    qint64 rows = 0;
    for (auto _ : state) {
        // Set back on each pass, so the counter gives the rows of one read and not the sum over
        // three.
        rows = 0;
        const auto read = bench.source->run([&](DbSession& session) {
            return session.query("SELECT * FROM library_episodes", {}, [&](const ResultRow& row) {
                // DoNotOptimize keeps the compiler from dropping the column reads, whose values
                // are otherwise unused.
                for (int column = 0; column < row.columnCount(); ++column) benchmark::DoNotOptimize(row.value(column));
                ++rows;
                return true;
            });
        });
        if (!read) {
            state.SkipWithError(read.error().message.toStdString().c_str());
            return;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BackupFloorRowsRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BackupFloorGzipLevel6(benchmark::State& state) {
    FloorDocument& document = FloorDocument::shared();
    QFile in(document.text);
    if (!document.written || !in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the document could not be written");
        return;
    }
    // Read in full before the loop, so no disk access falls into the compression time.
    const QByteArray text = in.readAll();
    qint64 packed = 0;
    for (auto _ : state) {
        // One zlib stream on one thread: what the format costs before the
        // backup deflates its slices side by side.
        z_stream z{};
        // For zlib, 15 is the largest window, 32 KiB, and adding 16 asks for a gzip header and
        // trailer in place of the zlib ones.
        if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            state.SkipWithError("zlib did not start");
            return;
        }
        // deflateBound gives the largest size the output can reach for this stream's settings, so
        // one deflate call with Z_FINISH has room to finish. The buffer is left uninitialised,
        // which keeps the cost of clearing it out of the timing.
        QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(text.size()))), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int status = deflate(&z, Z_FINISH);
        // The total is taken before deflateEnd, and deflateEnd runs before the status is tested,
        // so the failing path releases the stream too.
        packed = static_cast<qint64>(z.total_out);
        deflateEnd(&z);
        if (status != Z_STREAM_END) {
            state.SkipWithError("zlib did not finish");
            return;
        }
    }
    state.counters["packed_MiB"] = static_cast<double>(packed) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupFloorGzipLevel6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What any restore into the library pays whatever its document: the episode
// rows, already read into rows (no text parsed), written into a fresh library
// the way the restore writes them, 500 to a statement in one transaction,
// every page encrypted and the table's indexes kept.
void BM_RestoreFloorEpisodeInserts(benchmark::State& state) {
    BackupBench& bench = BackupBench::shared();
    // Loaded once, outside the loop; all three iterations write the same rows from memory.
    auto episodes = bench.source->run(
        [](DbSession& session) { return session.select<LibraryEpisodes>("SELECT * FROM library_episodes"); });
    if (!episodes) {
        state.SkipWithError(episodes.error().message.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        auto database = openRestoreTarget(target);
        state.ResumeTiming();
        const auto written = database->run([&](DbSession& session) {
            return withSmallPageCache(session, [&](DbSession& bounded) {
                return bounded.transaction([&]() -> DbResult<void> {
                    // The id map and the batch are new for each transaction, so no iteration sees
                    // ids from another target. The map is declared first and so outlives the batch
                    // built on it.
                    std::map<qint64, qint64> ids;
                    RowBatch batch(LibraryEpisodes::definition(), ids);
                    // Each row is copied on purpose: its id is cleared below, while the loaded
                    // rows must keep theirs for the next iteration. The old id is saved beforehand
                    // and handed to the batch separately.
                    for (LibraryEpisode episode : *episodes) {
                        const qint64 exported = episode.id;
                        episode.id = 0;  // a new row: the batch gives it its id
                        const ColumnCells cells = LibraryEpisodes::cells(LibraryEpisodes::asCompanion(episode));
                        auto row = EncodedNewRow::encode(LibraryEpisodes::definition(), cells);
                        if (auto added = batch.add(bounded, episode.filePath, std::move(row), exported); !added)
                            return added;
                    }
                    // Writes whatever the batch still holds after the last add; without it, rows
                    // short of a full statement would be missing. At 500 to a statement, 1,250
                    // rows leave 250 for this call.
                    return batch.flush(bounded);
                });
            });
        });
        if (!written) {
            state.SkipWithError(written.error().message.toStdString().c_str());
            return;
        }
        state.PauseTiming();
        (void)closeLibraryDatabase(database);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(episodes->size());
}
BENCHMARK(BM_RestoreFloorEpisodeInserts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vlx::bench
