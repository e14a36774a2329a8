// How fast a library root is scanned: a first scan of a generated library of
// 50,000 files, a rescan when nothing changed, and a rescan with missing-file
// detection after a tenth of the files were deleted, each in files per second
// beside the plain walk of the same tree (the floor that any scanner pays).
// Probing is replaced by a fixed report here, so the figures measure the scan
// engine itself; BM_FfprobeOneFile gives the cost of one real probe.
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_buffers.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/scan/tree_walk.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/database_key.h"
#include "app/db/database_opener.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vlx::scan_bench {
namespace {

class FixedReportProbe final : public MediaProbe {
public:
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        MediaQualityReport report;
        report.videoCodec = QStringLiteral("h264");
        report.audioCodec = QStringLiteral("aac");
        report.audioChannels = 2;
        report.height = 1080;
        report.resolution = QStringLiteral("1080p");
        report.bitrateKbps = 4000;
        report.frameRate = 23.976;
        report.tracksJson = QStringLiteral("[]");
        return report;
    }
};

void touch(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("0123456789abcdef");
}

// The generated library: 20,000 episodes of 200 shows in season folders,
// 2,000 films, 10,000 photos, 5,000 music files, 8,000 other files and 5,000
// files the scan skips (tool folders, kept originals, desktop junk).
struct Library {
    QTemporaryDir dir;
    QString root;
    QStringList files;
    int indexable = 0;

    Library() {
        root = dir.filePath(QStringLiteral("Library"));
        const auto add = [&](const QString& relative, bool counts) {
            const QString path = root + QLatin1Char('/') + relative;
            QDir().mkpath(QFileInfo(path).path());
            touch(path);
            files << path;
            if (counts) ++indexable;
        };
        for (int show = 0; show < 200; ++show) {
            const QString name = QStringLiteral("Show %1").arg(show, 3, 10, QLatin1Char('0'));
            for (int season = 1; season <= 4; ++season) {
                for (int episode = 1; episode <= 25; ++episode) {
                    add(QStringLiteral("TV/%1/Season %2/%1.S%3E%4.mkv")
                            .arg(name)
                            .arg(season)
                            .arg(season, 2, 10, QLatin1Char('0'))
                            .arg(episode, 2, 10, QLatin1Char('0')),
                        true);
                }
            }
            for (int extra = 0; extra < 20; ++extra) {
                add(QStringLiteral("TV/%1/Season 1/%1.S01E%2.en.srt").arg(name).arg(extra + 1, 2, 10, QLatin1Char('0')),
                    false);
            }
        }
        for (int film = 0; film < 2000; ++film) {
            add(QStringLiteral("Movies/Film %1 (%2)/Film.%1.%2.1080p.mkv").arg(film).arg(1950 + film % 70), true);
            add(QStringLiteral("Movies/Film %1 (%2)/Film.%1.%2.nfo").arg(film).arg(1950 + film % 70), false);
            add(QStringLiteral("Movies/Film %1 (%2)/poster.txt").arg(film).arg(1950 + film % 70), false);
        }
        for (int photo = 0; photo < 10000; ++photo) {
            add(QStringLiteral("Photos/%1/IMG_%2.jpg").arg(2000 + photo / 500).arg(photo, 5, 10, QLatin1Char('0')),
                true);
        }
        for (int song = 0; song < 5000; ++song) {
            add(QStringLiteral("Music/Artist %1/Album %2/%3 - Track.flac")
                    .arg(song / 100)
                    .arg(song / 10 % 10)
                    .arg(song),
                true);
        }
        for (int other = 0; other < 2000; ++other) add(QStringLiteral("Other/doc%1.pdf").arg(other), false);
        for (int skipped = 0; skipped < 5000; ++skipped) {
            switch (skipped % 5) {
                case 0:
                    add(QStringLiteral("TV/.git/objects/o%1.mkv").arg(skipped), false);
                    break;
                case 1:
                    add(QStringLiteral("Movies/_originals/f%1.mkv").arg(skipped), false);
                    break;
                case 2:
                    add(QStringLiteral("Photos/junk/._IMG_%1.jpg").arg(skipped), false);
                    break;
                case 3:
                    add(QStringLiteral("Other/setup%1.exe").arg(skipped), false);
                    break;
                default:
                    add(QStringLiteral("Other/clip%1.ts").arg(skipped), false);
                    break;
            }
        }
    }
};

Library& library() {
    static Library generated;
    return generated;
}

// One database and scanner for the three scans, which run in order.
struct ScanRig {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::shared_ptr<LibraryDatabase> database;
    BackgroundWorkGate gate;
    FixedReportProbe probe;
    KnownProblemStorageHealth storage;
    PathAccessGuard guard;
    LibraryScanState state;
    std::unique_ptr<LibraryScanner> scanner;
    LibraryRoot root;

    ScanRig() {
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        DatabaseOpenConfig config;
        config.folders.appDataFolder = dir.filePath(QStringLiteral("appdata"));
        config.keyStore = std::make_shared<bench::FixedKeyStore>('b');
        database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
        scanner = std::make_unique<LibraryScanner>(
            LibraryScannerServices{database, settings, gate, SystemClock::instance(), probe, localFileSystem(), storage,
                                   guard, state, dir.filePath(QStringLiteral("appdata"))});
        root.path = library().root;
        root.type = RootKind::Mixed;
        (void)saveLibraryRoot(*database, root);
    }
    ~ScanRig() {
        scanner.reset();
        (void)closeLibraryDatabase(database);
    }
};

ScanRig& rig() {
    static ScanRig made;
    return made;
}

void report(benchmark::State& state, int files, const RootScanResult& result) {
    state.counters["files"] = files;
    state.counters["files_per_s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
    state.counters["found"] = result.found;
    state.counters["missing"] = result.missing;
    state.counters["largest_queue"] = rig().scanner->lastWalkStats().largestQueue;
    state.counters["peak_rss_MiB"] = bench::peakMemoryMiB();
}

void BM_PlainWalk(benchmark::State& state) {
    const Library& tree = library();
    int files = 0;
    for (auto _ : state) {
        files = 0;
        listTreeFiles(localFileSystem(), tree.root, {}, [&](const QString&) {
            ++files;
            return true;
        });
    }
    state.counters["files"] = files;
    state.counters["files_per_s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = bench::peakMemoryMiB();
}

void BM_ScanFirst(benchmark::State& state) {
    // The database is opened and created before the clock starts.
    ScanRig& scans = rig();
    RootScanResult result;
    for (auto _ : state) result = scans.scanner->scanLibraryRoot(scans.root);
    report(state, static_cast<int>(library().files.size()), result);
}

void BM_ScanNoChange(benchmark::State& state) {
    RootScanResult result;
    for (auto _ : state) result = rig().scanner->scanLibraryRoot(rig().root);
    report(state, static_cast<int>(library().files.size()), result);
}

void BM_ScanAfterDeletingTenPercent(benchmark::State& state) {
    Library& tree = library();
    int remaining = 0;
    for (int i = 0; i < tree.files.size(); i += 10) QFile::remove(tree.files[i]);
    remaining = static_cast<int>(tree.files.size() - (tree.files.size() + 9) / 10);
    RootScanOptions options;
    options.detectMissing = true;
    RootScanResult result;
    for (auto _ : state) result = rig().scanner->scanLibraryRoot(rig().root, options);
    report(state, remaining, result);
}

void BM_FfprobeOneFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    const ProcessRunner runner;
    ProcessRequest make(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("smptebars=size=640x360:rate=25:duration=2"), clip},
                        std::chrono::seconds(60));
    if (!runner.run(make).succeeded()) {
        state.SkipWithError("ffmpeg could not make a clip");
        return;
    }
    FfprobeMediaProbe probe(runner);
    for (auto _ : state) benchmark::DoNotOptimize(probe.scoreFile(clip));
}

using Seconds = std::chrono::duration<double>;

template <class Work>
Seconds timed(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

// The rows a first scan of the generated library writes, as built records
// (no id yet), in the order the walk meets their folders: films, Home media
// (music, then photos), episodes. Read back once from a scan of its own.
struct FirstScanRows {
    std::vector<LibraryMovie> films;
    std::vector<LibraryMediaItem> mediaItems;
    std::vector<LibraryEpisode> episodes;
    std::size_t size() const { return films.size() + mediaItems.size() + episodes.size(); }
};

template <class Table>
std::vector<typename Table::Row> storedRows(LibraryDatabase& database, const QByteArray& table) {
    auto rows = database.run(
        [&](DbSession& session) { return session.select<Table>("SELECT * FROM " + table + " ORDER BY id"); });
    if (!rows) return {};
    for (auto& row : *rows) row.id = 0;
    return std::move(*rows);
}

const FirstScanRows& firstScanRows() {
    static const FirstScanRows rows = [] {
        ScanRig scanned;
        (void)scanned.scanner->scanLibraryRoot(scanned.root);
        FirstScanRows read;
        read.films = storedRows<LibraryMovies>(*scanned.database, "library_movies");
        read.mediaItems = storedRows<LibraryMediaItems>(*scanned.database, "library_media_items");
        read.episodes = storedRows<LibraryEpisodes>(*scanned.database, "library_episodes");
        return read;
    }();
    return rows;
}

// The first scan's floor: its rows, already built, handed to the scan's own
// buffers from one thread, so the scan's writer writes them in its batches
// and transactions into an empty library, and waited for.
bool writeFirstScanRows(LibraryDatabase& database, qint64 rootId, const FirstScanRows& rows) {
    std::stop_source stop;
    RootScanBuffers buffers(database, SystemClock::instance(), rootId, stop.get_token(), [] {});
    bool queued = true;
    const auto flushWhenDue = [&] { queued = queued && buffers.flushPendingRows(false).has_value(); };
    for (const LibraryMovie& film : rows.films) {
        queued = queued && buffers.queueFilm(film, {}, false);
        flushWhenDue();
    }
    for (const LibraryMediaItem& item : rows.mediaItems) {
        queued = queued && buffers.queueMediaItem(item);
        flushWhenDue();
    }
    for (const LibraryEpisode& episode : rows.episodes) {
        queued = queued && buffers.queueEpisode(episode, {}, false);
        flushWhenDue();
    }
    return queued && buffers.flushPendingRows(true).has_value();
}

// A known video's stored size and time, as the floor reads them.
struct StoredFacts {
    std::optional<qint64> size;
    std::optional<qint64> modified;
};

// The no-change rescan's floor: the walk of the tree (its listing thread and
// as many workers as the scan), the stored rows' paths, sizes and times read
// beside it on the database's thread (the workers wait for them), and one
// `statx` per known video; nothing else. Gives the known videos it looked at.
int walkReadAndStat(LibraryDatabase& database, const QString& root, int workers) {
    std::atomic<bool> read{false};
    QHash<QString, StoredFacts> videos;
    QSet<QString> mediaItems;
    QFuture<DbResult<void>> reading = database.submit([&](DbSession& session) -> DbResult<void> {
        for (const char* table : {"library_episodes", "library_movies"}) {
            auto done = session.query(QByteArray("SELECT file_path, file_size, file_modified_at FROM ") + table, {},
                                      [&](const ResultRow& row) {
                                          StoredFacts& facts = videos[row.text(0)];
                                          if (!row.isNull(1)) facts.size = row.integer(1);
                                          if (!row.isNull(2)) facts.modified = row.integer(2);
                                          return true;
                                      });
            if (!done) return done;
        }
        auto done = session.query("SELECT file_path FROM library_media_items", {}, [&](const ResultRow& row) {
            mediaItems.insert(row.text(0));
            return true;
        });
        read = true;
        return done;
    });
    std::atomic<int> looked{0};
    auto rootEntries = localFileSystem().listFolder(root);
    if (!rootEntries) return 0;
    walkRootTree(
        localFileSystem(), root, std::move(*rootEntries), workers, {},
        [&](const WalkedFile& file) {
            if (!indexedFileKind(file.name)) return;
            while (!read.load()) reading.waitForFinished();
            if (mediaItems.contains(file.path) || !videos.contains(file.path)) return;
            if (localFileSystem().fileFacts(file.path)) ++looked;
        });
    if (!reading.result()) return 0;
    return looked.load();
}

// Both scans and their floors, each beside the plain walk (the best of three
// passes), in one round; a new library database each round, the order of
// each scan and its floor turning at every round. Run it with
// --benchmark_repetitions for the spread.
void BM_ScanAgainstFloors(benchmark::State& state) {
    static int round = 0;
    const Library& tree = library();
    const FirstScanRows& rows = firstScanRows();
    Seconds walk{}, first{}, firstFloor{}, rescan{}, rescanFloor{};
    for (auto _ : state) {
        ScanRig scans;
        QTemporaryDir floorDir;
        const std::shared_ptr<LibraryDatabase> floorDatabase =
            bench::openBenchDatabase(floorDir.filePath(QStringLiteral("appdata")), 'f');
        LibraryRoot floorRoot = scans.root;
        floorRoot.id = 0;
        (void)saveLibraryRoot(*floorDatabase, floorRoot);
        const int workers = indexWorkerCountFor(QThread::idealThreadCount());
        const bool scanFirst = round++ % 2 == 0;
        int files = 0;
        // The best of three walks: a single one moves with the machine.
        Seconds bestWalk = Seconds::max();
        for (int pass = 0; pass < 3; ++pass) {
            files = 0;
            bestWalk = std::min(bestWalk, timed([&] {
                                    listTreeFiles(localFileSystem(), tree.root, {}, [&](const QString&) {
                                        ++files;
                                        return true;
                                    });
                                }));
        }
        walk += bestWalk;
        RootScanResult found;
        bool written = false;
        int known = 0;
        const auto firstScan = [&] { first += timed([&] { found = scans.scanner->scanLibraryRoot(scans.root); }); };
        const auto firstScanFloor = [&] {
            firstFloor += timed([&] { written = writeFirstScanRows(*floorDatabase, floorRoot.id, rows); });
        };
        const auto noChange = [&] { rescan += timed([&] { (void)scans.scanner->scanLibraryRoot(scans.root); }); };
        const auto noChangeFloor = [&] {
            rescanFloor += timed([&] { known = walkReadAndStat(*scans.database, tree.root, workers); });
        };
        if (scanFirst) {
            firstScan();
            firstScanFloor();
            noChange();
            noChangeFloor();
        } else {
            firstScanFloor();
            firstScan();
            noChangeFloor();
            noChange();
        }
        (void)closeLibraryDatabase(floorDatabase);
        if (!written) state.SkipWithError("the floor's rows were not all written");
        if (found.found != static_cast<int>(rows.size())) state.SkipWithError("the scan wrote other rows");
        if (known != static_cast<int>(rows.films.size() + rows.episodes.size())) {
            state.SkipWithError("the floor looked at other videos");
        }
        state.counters["files"] = files;
    }
    const double rounds = static_cast<double>(state.iterations());
    const auto ms = [&](Seconds time) { return time.count() * 1000 / rounds; };
    state.counters["walk_ms"] = ms(walk);
    state.counters["first_ms"] = ms(first);
    state.counters["first_floor_ms"] = ms(firstFloor);
    state.counters["rescan_ms"] = ms(rescan);
    state.counters["rescan_floor_ms"] = ms(rescanFloor);
    state.counters["first_x"] = first / walk;
    state.counters["first_floor_x"] = firstFloor / walk;
    state.counters["rescan_x"] = rescan / walk;
    state.counters["rescan_floor_x"] = rescanFloor / walk;
}

// One pass each, in this order: the scans build on each other.
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanFirst)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ScanNoChange)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// Before the deletion below, which changes the tree for good.
BENCHMARK(BM_ScanAgainstFloors)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ScanAfterDeletingTenPercent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FfprobeOneFile)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

}  // namespace vlx::scan_bench
