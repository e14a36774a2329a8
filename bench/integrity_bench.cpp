// How long the integrity scan takes to plan a pass over an unchanged library
// of 100,000 rows (50,000 episodes, 50,000 films, every row "OK" and checked
// after its last change), so that it probes nothing: reading the rows, the
// storage and exclusion tests, the change rule and the look at the file on
// disk per row (the rows name no real files, so each look finds none), the
// summary and the Processing Center entry. Beside it, the floor: reading the same six
// columns of the same rows and nothing else.
#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/database_key.h"
#include "app/db/database_opener.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace vlx::integrity_bench {
namespace {

constexpr int kRowsPerTable = 50'000;

DbResult<void> fillTable(DbSession& session, const char* table, const QString& folder) {
    return session.transaction([&]() -> DbResult<void> {
        const QByteArray sql = QByteArrayLiteral("INSERT INTO ") + table +
                               " (file_path, file_name, extension, integrity_status, integrity_hash, "
                               "integrity_checked_at, file_modified_at, is_missing) "
                               "VALUES (?, ?, 'mkv', 'OK', ?, 1600000000, 1500000000, 0)";
        for (int i = 0; i < kRowsPerTable; ++i) {
            const QString name = QStringLiteral("File %1.mkv").arg(i);
            const QString path = QStringLiteral("/library/%1/Show %2/Season 1/%3").arg(folder).arg(i / 100).arg(name);
            auto done = session.execute(sql, {path, name, QString(64, QLatin1Char('a'))});
            if (!done) return done;
        }
        return {};
    });
}

// One library, opened and filled before any clock starts.
struct IntegrityRig {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    std::shared_ptr<LibraryDatabase> database;
    BackgroundWorkGate gate;
    KnownProblemStorageHealth storage;
    ProcessingCenter processing{QString()};
    IntegrityPassLock lock;
    std::atomic<int> probes{0};

    IntegrityRig() {
        DatabaseOpenConfig config;
        config.folders.appDataFolder = dir.filePath(QStringLiteral("appdata"));
        config.keyStore = std::make_shared<bench::FixedKeyStore>('i');
        database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
        (void)database->run([](DbSession& session) -> DbResult<void> {
            // The rows lie under a library root, as in use: the exclusion test reads the path below it.
            if (auto done = session.execute("INSERT INTO library_roots (path, type) VALUES ('/library', 'Media')");
                !done) {
                return tl::make_unexpected(done.error());
            }
            if (auto done = fillTable(session, "library_episodes", QStringLiteral("TV")); !done) return done;
            return fillTable(session, "library_movies", QStringLiteral("Movies"));
        });
        // One watched folder out of reach, so the storage test has a problem to match against.
        storage.setProblems({{QStringLiteral("/offline"), QStringLiteral("Drive not connected"), {}}});
    }
    ~IntegrityRig() { (void)closeLibraryDatabase(database); }

    IntegrityPassServices services() {
        return {{database, settings, gate, SystemClock::instance(), storage, processing, {}},
                lock,
                [this](const QString& path, const std::optional<QString>&, std::stop_token) {
                    ++probes;
                    IntegrityResult result;
                    result.path = path;
                    return result;
                }};
    }
};

IntegrityRig& rig() {
    static IntegrityRig made;
    return made;
}

void BM_ReadIntegrityColumns(benchmark::State& state) {
    IntegrityRig& integrity = rig();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        (void)integrity.database->run([&](DbSession& session) -> DbResult<void> {
            for (const char* table : {"library_episodes", "library_movies"}) {
                auto read = session.query(QByteArrayLiteral("SELECT id, file_path, integrity_hash, integrity_status, "
                                                            "integrity_checked_at, file_modified_at FROM ") +
                                              table + " ORDER BY id",
                                          {}, [&](const ResultRow& row) {
                                              benchmark::DoNotOptimize(row.text(1));
                                              ++rows;
                                              return true;
                                          });
                if (!read) return read;
            }
            return {};
        });
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_MiB"] = bench::peakMemoryMiB();
}
BENCHMARK(BM_ReadIntegrityColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IntegrityScanPlanUnchanged(benchmark::State& state) {
    IntegrityRig& integrity = rig();
    IntegrityScan scan(integrity.services());
    int done = 0;
    for (auto _ : state) {
        const auto flagged = scan.runIntegrityScan({[&](int rowsDone, int) { done = rowsDone; }});
        if (!flagged) state.SkipWithError(flagged.error().toStdString().c_str());
    }
    state.counters["rows"] = done;
    state.counters["probes"] = integrity.probes.load();
    state.counters["peak_rss_MiB"] = bench::peakMemoryMiB();
}
BENCHMARK(BM_IntegrityScanPlanUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace vlx::integrity_bench
