/*
 * Builds one synthetic library of episodes, films and daily statistics, saves it to a temporary
 * database and hands the same instance to every caller. Each row's values come from its running
 * index by division and remainder, so the content repeats from run to run except for the dates,
 * which count back from the moment of building. Rows are made in memory first, then written in one
 * transaction, and the database is closed and opened again before anyone gets it. A failure does
 * not stop the process: its message is left in the error field, which callers need to check.
 */
#include "bench/populated_library.h"

#include <cstdlib>

#include "app/catalog/scan/track_inventory.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "bench/bench_support.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace vlx::bench {
namespace {

constexpr int kShows = kPopulatedShows;
constexpr int kEpisodesPerShow = kPopulatedEpisodesPerShow;
constexpr int kFilms = kPopulatedFilms;
constexpr int kSnapshotDays = kPopulatedSnapshotDays;
constexpr char kKeyFill = 'd';

// Repeated entries act as weights: h264 fills two of six places, so about a third of the rows with
// a codec get it. The codec and resolution tables have six and seven entries, so indexing both by
// i gives 42 different pairs before the pattern repeats.
const char* const kVideoCodecs[] = {"hevc", "h264", "h264", "av1", "mpeg4", "vp9"};
const char* const kResolutions[] = {"1080p", "1080p", "720p", "4K", "480p", "1080p", "4K"};
const char* const kAudioCodecs[] = {"aac", "ac3", "eac3", "dts", "truehd", "aac", "opus"};
const int kChannels[] = {2, 6, 2, 8, 6, 2};
const char* const kHdrFormats[] = {"HDR10", "Dolby Vision", "HDR10+", "HLG"};
const char* const kIntegrity[] = {"OK", "OK", "OK", "Unknown", "OK", "HashMismatch", "OK", "StructuralError"};
const char* const kVerdicts[] = {"good", "good", "overCompressed", "largerThanNeeded", "unknown"};
const char* const kMatches[] = {"Matched", "Matched", "Matched", "Unknown", "Unmatched", "Mismatch"};
const char* const kLanguages[] = {"eng", "fre", "ger", "spa", "jpn"};

// Shared by episodes and films, so Row needs the same media fields in both. Dividing i before
// taking the remainder makes a column change more slowly than its neighbours: the audio codec
// holds for three rows and the channel count for five, which keeps the columns from moving in
// step.
template <class Row>
void fillMedia(Row& row, int i, const QDateTime& now) {
    row.extension = i % 9 == 0 ? QStringLiteral("mp4") : QStringLiteral("mkv");
    row.resolution = i % 41 == 0
                         ? std::nullopt
                         : std::optional<QString>(QString::fromLatin1(kResolutions[i % std::size(kResolutions)]));
    row.videoCodec = i % 53 == 0
                         ? std::nullopt
                         : std::optional<QString>(QString::fromLatin1(kVideoCodecs[i % std::size(kVideoCodecs)]));
    row.audioCodec = QString::fromLatin1(kAudioCodecs[(i / 3) % std::size(kAudioCodecs)]);
    row.audioChannels = kChannels[(i / 5) % std::size(kChannels)];
    row.isHdr = i % 7 == 0;
    if (row.isHdr) row.hdrFormat = QString::fromLatin1(kHdrFormats[(i / 7) % std::size(kHdrFormats)]);
    // Ranges from 1500 to 26499.
    row.bitrateKbps = 1500 + (i * 37) % 25000;
    row.frameRate = i % 4 == 0 ? 25.0 : 23.976;
    row.hasSubtitle = i % 5 < 3;
    if (row.hasSubtitle) row.subtitleLanguage = QString::fromLatin1(kLanguages[i % std::size(kLanguages)]);
    row.matchStatus = QString::fromLatin1(kMatches[(i / 11) % std::size(kMatches)]);
    row.matchConfidence = (i * 13) % 101;
    row.integrityStatus = QString::fromLatin1(kIntegrity[(i / 2) % std::size(kIntegrity)]);
    // A row with the status Unknown keeps no check date; for i = 6, i / 2 is 3, which picks
    // Unknown.
    if (row.integrityStatus != QLatin1String("Unknown")) row.integrityCheckedAt = now.addDays(-(i % 90));
    row.qualityVerdict = QString::fromLatin1(kVerdicts[(i / 4) % std::size(kVerdicts)]);
    row.qualityScore = (i % 100) / 10.0;
    // Added over the last six years; most files also know their own dates.
    const QDateTime added = now.addSecs(-static_cast<qint64>((i * 7919LL) % (6 * 365 * 86400LL)));
    // Each index lies 7919 seconds (about 2 h 12 min) further back, wrapping round after six
    // years, near i = 23894. The LL factors keep the product in 64 bits.
    row.addedAt = added;
    if (i % 6 != 0) {
        row.fileCreatedAt = added.addDays(-(i % 400));
        row.fileModifiedAt = added.addDays(-(i % 30));
    }
    row.fileDataCheckedAt = added;
    row.isMissing = i % 97 == 0;
    // Missing rows come at multiples of 97, and only the even ones get a removal date, 1 to 14
    // days ahead: i = 194 is due in 13 days, i = 97 has none.
    if (row.isMissing && i % 2 == 0) row.removalDueAt = now.addDays(1 + i % 14);
    TrackInventory tracks;
    // Reads the audio codec and channel count without a check, so both must stay set for every row
    // above this point.
    tracks.push_back({1, QStringLiteral("audio"), *row.audioCodec, QStringLiteral("eng"), std::nullopt,
                      *row.audioChannels, true, false, 640000});
    if (i % 3 == 0)
        tracks.push_back({2, QStringLiteral("audio"), QStringLiteral("aac"), QStringLiteral("jpn"),
                          QStringLiteral("Commentary"), 2, false, false, 128000});
    if (row.hasSubtitle)
        tracks.push_back({3, QStringLiteral("subtitle"), QStringLiteral("subrip"), *row.subtitleLanguage, std::nullopt,
                          std::nullopt, false, i % 10 == 0, std::nullopt});
    row.tracksJson = encodeTrackInventory(tracks);
}

std::vector<ColumnCells> episodeRows(const QDateTime& now) {
    std::vector<ColumnCells> rows;
    rows.reserve(static_cast<size_t>(kShows) * kEpisodesPerShow);
    for (int show = 0; show < kShows; ++show) {
        const QString name = QStringLiteral("Show Number %1").arg(show + 1);
        for (int n = 0; n < kEpisodesPerShow; ++n) {
            const int i = show * kEpisodesPerShow + n;
            // Twenty episodes make a season: n = 45 gives season 3, episode 6.
            const int season = 1 + n / 20;
            const int episode = 1 + n % 20;
            LibraryEpisode row;
            row.showName = name;
            row.season = season;
            row.episode = episode;
            row.episodeTitle = QStringLiteral("Chapter %1").arg(episode);
            // The name goes in first and later arg calls scan the result again, so a show name
            // must not contain a percent sign followed by a digit.
            row.fileName = QStringLiteral("%1 - S%2E%3.mkv")
                               .arg(name)
                               .arg(season, 2, 10, QLatin1Char('0'))
                               .arg(episode, 2, 10, QLatin1Char('0'));
            row.filePath = QStringLiteral("/media/tv/%1/Season %2/").arg(name).arg(season) + row.fileName;
            // The last show of every ten has no id, so lookups also meet unmatched shows.
            row.seriesTmdbId = show % 10 == 9 ? std::nullopt : std::optional<qint64>(1000 + show);
            row.fileSize = 250'000'000LL + (i * 104729LL) % 3'500'000'000LL;
            fillMedia(row, i, now);
            rows.push_back(LibraryEpisodes::cells(LibraryEpisodes::asCompanion(row)));
        }
    }
    return rows;
}

std::vector<ColumnCells> filmRows(const QDateTime& now) {
    std::vector<ColumnCells> rows;
    rows.reserve(kFilms);
    for (int i = 0; i < kFilms; ++i) {
        LibraryMovie row;
        row.title = QStringLiteral("The Film Number %1").arg(i + 1);
        row.year = QString::number(1950 + i % 76);
        row.fileName = *row.title + QStringLiteral(" (") + *row.year + QStringLiteral(").mkv");
        row.filePath = QStringLiteral("/media/films/%1/").arg(i % 500) + row.fileName;
        row.tmdbId = i % 8 == 0 ? std::nullopt : std::optional<qint64>(500000 + i);
        row.runtimeMinutes = 80 + i % 100;
        row.genresJson = i % 2 ? QStringLiteral("[\"Drama\"]") : QStringLiteral("[\"Action\", \"Thriller\"]");
        // One film in fifty is a remux over 10 GiB.
        row.fileSize = i % 50 == 0 ? 12'000'000'000LL + (i * 7LL) % 40'000'000'000LL
                                   : 700'000'000LL + (i * 1299709LL) % 9'000'000'000LL;
        // The offset of 3 keeps film i from getting the same media values as episode i.
        fillMedia(row, i + 3, now);
        rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(row)));
    }
    return rows;
}

std::vector<ColumnCells> snapshotRows(const QDateTime& now) {
    std::vector<ColumnCells> rows;
    // Runs from the oldest day to yesterday; today gets no snapshot. The oldest has grown = 0,
    // hence 40000 episodes and 20000 films, and each later day adds 80 and 27. These totals are
    // not counted from the rows above.
    for (int day = kSnapshotDays; day >= 1; --day) {
        StatsSnapshot row;
        row.date = now.addDays(-day);
        const int grown = kSnapshotDays - day;
        row.tvFileCount = 40000 + grown * 80;
        row.movieFileCount = 20000 + grown * 27;
        row.tvTotalSizeBytes = row.tvFileCount * 1'900'000'000LL;
        row.movieTotalSizeBytes = row.movieFileCount * 5'200'000'000LL;
        rows.push_back(StatsSnapshots::cells(StatsSnapshots::asCompanion(row)));
    }
    return rows;
}

}  // namespace

// If closing fails, the old database pointer stays in place and only the error is set. A
// successful reopen does not clear an earlier error.
void PopulatedLibrary::reopen() {
    if (auto closed = closeLibraryDatabase(database); !closed) {
        error = closed.error().message;
        return;
    }
    database = openBenchDatabase(appData, kKeyFill);
}

// Built on the first call, by a static initialiser that runs once even with several threads. The
// object is never deleted, so its temporary folder's destructor never runs and the folder has to
// be removed by the exit handler.
PopulatedLibrary& populatedLibrary() {
    static PopulatedLibrary* library = [] {
        auto* made = new PopulatedLibrary;
        made->appData = made->dir.filePath(QStringLiteral("appdata"));
        made->database = openBenchDatabase(made->appData, kKeyFill);
        const QDateTime now = QDateTime::currentDateTime();
        const auto episodes = episodeRows(now);
        const auto films = filmRows(now);
        const auto snapshots = snapshotRows(now);
        // The first batch that fails returns its error and the later ones are not tried.
        const auto saved = made->database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                if (auto done = saveRowsBatch(session, LibraryEpisodes::definition(), episodes, InsertMode::OrIgnore);
                    !done)
                    return done;
                if (auto done = saveRowsBatch(session, LibraryMovies::definition(), films, InsertMode::OrIgnore); !done)
                    return done;
                return saveRowsBatch(session, StatsSnapshots::definition(), snapshots, InsertMode::Plain);
            });
        });
        if (!saved) made->error = saved.error().message;
        // Runs even after a failed save, whose message survives unless closing fails too.
        made->reopen();
        // The library stays open for the whole process, whatever order the
        // benchmarks run in, but its folder (about 100 MB) goes with the process.
        std::atexit([] { library->dir.remove(); });
        return made;
    }();
    return *library;
}

}  // namespace vlx::bench
