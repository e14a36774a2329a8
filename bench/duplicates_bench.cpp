// Duplicate detection over a library of 50,000 rows in the real encrypted
// database, as the Duplicates page's scan runs it: most files unique, some
// groups of files of one size under one title (two releases of a film, an
// episode kept twice), some byte copies (one content hash) and some hard
// links of one file. Beside it, the floor: reading the candidate rows alone.
#include "app/catalog/scan/track_inventory.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <stdexcept>

namespace vlx::duplicates_bench {
namespace {

constexpr int kShows = 330;
constexpr int kEpisodesPerShow = 100;  // 33,000 episodes
constexpr int kFilms = 15000;
// Of the films: every 20th has a second release of the same size under the
// same title (750 groups), every 40th a byte copy (375 groups), every 100th a
// hard link (150); of the episodes every 100th is kept twice (330 groups)
// and every 50th has a byte copy (660 groups). 50,265 rows in all.

QString hashOf(const QString& kind, int number) {
    return QStringLiteral("%1-%2").arg(kind).arg(number, 12, 10, QLatin1Char('0'));
}

// An English audio track, on every third file a commentary, on every other an English subtitle.
QString trackList(int number) {
    TrackInventory tracks;
    tracks.push_back({1, QStringLiteral("audio"), QStringLiteral("eac3"), QStringLiteral("eng"), std::nullopt, 6, true,
                      false, 640000});
    if (number % 3 == 0)
        tracks.push_back({2, QStringLiteral("audio"), QStringLiteral("aac"), QStringLiteral("eng"),
                          QStringLiteral("Commentary"), 2, false, false, 128000});
    if (number % 2 == 0)
        tracks.push_back({3, QStringLiteral("subtitle"), QStringLiteral("subrip"), QStringLiteral("eng"), std::nullopt,
                          std::nullopt, false, false, std::nullopt});
    return encodeTrackInventory(tracks);
}

LibraryEpisode episodeRow(int show, int number, const QString& folder) {
    LibraryEpisode row;
    const int season = 1 + number / 25;
    const int episode = 1 + number % 25;
    row.showName = QStringLiteral("Generated Show %1").arg(show);
    row.season = season;
    row.episode = episode;
    row.seriesTmdbId = 100000 + show;
    row.matchStatus = QStringLiteral("Matched");
    row.fileName = QStringLiteral("%1 - S%2E%3 - Chapter %4.mkv")
                       .arg(*row.showName)
                       .arg(season, 2, 10, QLatin1Char('0'))
                       .arg(episode, 2, 10, QLatin1Char('0'))
                       .arg(number);
    row.extension = QStringLiteral("mkv");
    row.filePath = QStringLiteral("/media/%1/%2/Season %3/").arg(folder, *row.showName).arg(season) + row.fileName;
    row.fileSize = 400'000'000LL + (show * 1000LL + number) * 4099;
    row.fileHash = hashOf(QStringLiteral("e"), show * kEpisodesPerShow + number);
    row.resolution = QStringLiteral("1080p");
    row.videoCodec = QStringLiteral("hevc");
    row.bitrateKbps = 4000 + number;
    row.tracksJson = trackList(number);
    row.integrityStatus = QStringLiteral("OK");
    row.qualityVerdict = QStringLiteral("Good");
    row.qualityScore = 7.5;
    return row;
}

LibraryMovie filmRow(int number, const QString& folder) {
    LibraryMovie row;
    const int year = 1950 + number % 70;
    row.title = QStringLiteral("Generated Film %1").arg(number);
    row.year = QString::number(year);
    row.tmdbId = 500000 + number;
    row.matchStatus = QStringLiteral("Matched");
    row.fileName = QStringLiteral("%1 (%2).mkv").arg(*row.title).arg(year);
    row.extension = QStringLiteral("mkv");
    row.filePath = QStringLiteral("/media/%1/%2 (%3)/").arg(folder, *row.title).arg(year) + row.fileName;
    row.fileSize = 1'500'000'000LL + number * 7919LL;
    row.fileHash = hashOf(QStringLiteral("f"), number);
    row.resolution = number % 3 ? QStringLiteral("1080p") : QStringLiteral("2160p");
    row.videoCodec = QStringLiteral("h264");
    row.bitrateKbps = 8000 + number % 5000;
    row.tracksJson = trackList(number);
    row.integrityStatus = QStringLiteral("OK");
    row.qualityVerdict = QStringLiteral("Good");
    row.qualityScore = 8.0;
    return row;
}

std::vector<ColumnCells> episodeRows() {
    std::vector<ColumnCells> rows;
    for (int show = 0; show < kShows; ++show) {
        for (int number = 0; number < kEpisodesPerShow; ++number) {
            const LibraryEpisode row = episodeRow(show, number, QStringLiteral("TV"));
            rows.push_back(LibraryEpisodes::cells(LibraryEpisodes::asCompanion(row)));
            const int index = show * kEpisodesPerShow + number;
            if (index % 100 == 7) {
                // The same episode kept twice: one size, another release's bytes.
                LibraryEpisode again = episodeRow(show, number, QStringLiteral("TV again"));
                again.fileHash = hashOf(QStringLiteral("e2"), index);
                rows.push_back(LibraryEpisodes::cells(LibraryEpisodes::asCompanion(again)));
            } else if (index % 50 == 3) {
                LibraryEpisode copy = episodeRow(show, number, QStringLiteral("Backup"));
                rows.push_back(LibraryEpisodes::cells(LibraryEpisodes::asCompanion(copy)));
            }
        }
    }
    return rows;
}

std::vector<ColumnCells> filmRows() {
    std::vector<ColumnCells> rows;
    for (int number = 0; number < kFilms; ++number) {
        LibraryMovie row = filmRow(number, QStringLiteral("Movies"));
        if (number % 100 == 11) {
            row.fileIdentity = QStringLiteral("2049:%1").arg(number);
            row.linkCount = 2;
            LibraryMovie link = filmRow(number, QStringLiteral("Linked"));
            link.fileIdentity = row.fileIdentity;
            link.linkCount = 2;
            rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(link)));
        }
        rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(row)));
        if (number % 20 == 5) {
            LibraryMovie release = filmRow(number, QStringLiteral("Movies 2"));
            release.fileName = QStringLiteral("%1 (%2) Remastered.mkv").arg(*row.title, *row.year);
            release.fileHash = hashOf(QStringLiteral("f2"), number);
            rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(release)));
        } else if (number % 40 == 9) {
            LibraryMovie copy = filmRow(number, QStringLiteral("Backup"));
            rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(copy)));
        }
    }
    return rows;
}

// The library file and settings, filled once per process.
struct DuplicatesLibrary {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    qint64 rows = 0;
};

DuplicatesLibrary& library() {
    static DuplicatesLibrary* made = [] {
        auto* library = new DuplicatesLibrary;
        library->database = bench::openBenchDatabase(library->dir.filePath(QStringLiteral("appdata")), 'u');
        library->settings = std::make_unique<SettingsStore>(library->dir.filePath(QStringLiteral("settings.json")),
                                                            &SystemClock::instance());
        const auto episodes = episodeRows();
        const auto films = filmRows();
        library->rows = static_cast<qint64>(episodes.size() + films.size());
        const auto saved = library->database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                if (auto done = saveRowsBatch(session, LibraryEpisodes::definition(), episodes, InsertMode::OrIgnore);
                    !done)
                    return done;
                return saveRowsBatch(session, LibraryMovies::definition(), films, InsertMode::OrIgnore);
            });
        });
        if (!saved) throw std::runtime_error(saved.error().message.toStdString());
        return library;
    }();
    return *made;
}

void BM_DuplicateCandidatesRead(benchmark::State& run) {
    bench::application();
    DuplicatesLibrary& shared = library();
    size_t candidates = 0;
    for (auto _ : run) {
        auto read = shared.database->run([](DbSession& session) { return loadDuplicateCandidates(session); });
        if (!read) {
            run.SkipWithError(read.error().message.toStdString().c_str());
            return;
        }
        candidates = read->size();
    }
    run.counters["rows"] = static_cast<double>(shared.rows);
    run.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_DuplicateCandidatesRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_DuplicateDetection(benchmark::State& run) {
    bench::application();
    DuplicatesLibrary& shared = library();
    size_t groups = 0;
    for (auto _ : run) {
        auto found = findDuplicateGroups(*shared.database, *shared.settings);
        if (!found) {
            run.SkipWithError(found.error().message.toStdString().c_str());
            return;
        }
        groups = found->size();
    }
    run.counters["rows"] = static_cast<double>(shared.rows);
    run.counters["groups"] = static_cast<double>(groups);
    run.counters["folded_links"] = static_cast<double>(lastFoldedPathCount());
}
BENCHMARK(BM_DuplicateDetection)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

}  // namespace vlx::duplicates_bench
