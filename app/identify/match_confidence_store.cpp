/*
 * Scores a show from the cached facts of its series and its own library rows, and stores percents
 * and notes on episode and film rows. Scoring only reads: it reduces both sides to season and
 * episode pairs, title keys and median running times, then hands them to the shared series scorer.
 * The writers set percent, notes and source together and pass over rows the user matched. Database
 * errors are returned to the caller at the first step that fails.
 */
#include "app/identify/match_confidence_store.h"

#include "app/catalog/names/title_normalization.h"
#include "app/db/db_session.h"
#include "app/db/tables/series_episode_caches.h"

#include <QSet>

#include <cmath>
#include <map>

namespace vlx {
namespace {

const TableChange kEpisodesUpdated{QStringLiteral("library_episodes"), TableChangeKind::Update};
const TableChange kMoviesUpdated{QStringLiteral("library_movies"), TableChangeKind::Update};

// The aired facts of a series from its cached episode list, where a later
// write of the same season and episode replaces an earlier one.
struct AiredFacts {
    std::set<EpisodeKey> pairs;
    // Title keys without their episode numbers, so a file's title can match anywhere in the
    // series.
    QSet<QString> nameKeys;
    std::optional<qint64> seriesMinutes;
};

DbResult<AiredFacts> airedFactsOf(DbSession& session, qint64 seriesId) {
    auto rows = cachedEpisodesOfSeries(session, seriesId);
    if (!rows) return tl::make_unexpected(rows.error());
    // Points into the rows read above, which must stay unchanged until the facts are built.
    std::map<EpisodeKey, const CachedEpisode*> newest;
    for (const CachedEpisode& row : *rows) {
        // A pair seen for the first time gets a null pointer here. With ids 7 and 12 for the same
        // episode, 12 is kept whichever is read first.
        const CachedEpisode*& kept = newest[{int(row.season), int(row.episode)}];
        if (!kept || kept->id < row.id) kept = &row;
    }
    AiredFacts facts;
    std::vector<double> runtimes;
    for (const auto& [pair, row] : newest) {
        facts.pairs.insert(pair);
        if (const QString key = titleWordsKey(row->name.value_or(QString())); !key.isEmpty())
            facts.nameKeys.insert(key);
        // Missing or zero running times are left out so they cannot drag the median down.
        if (row->runtime && *row->runtime >= 1) runtimes.push_back(double(*row->runtime));
    }
    if (const auto median = medianMinutes(std::move(runtimes))) facts.seriesMinutes = qint64(std::round(*median));
    return facts;
}

// The rows an automatic step may write: those the user did not match.
#define VLX_NOT_USER_MATCH "(match_source IS NULL OR match_source <> 'user')"

// Null figures clear what the rows held. Episodes without a series id are left alone, so no
// percent lands on an unmatched row.
DbResult<void> writeShowFigures(DbSession& session, const QString& showName, const SqlValue& percent,
                                const SqlValue& notes) {
    auto written = session.write(
        "UPDATE library_episodes SET match_confidence = ?, match_notes = ?, match_source = 'auto' "
        "WHERE show_name = ? AND series_tvdb_id IS NOT NULL AND " VLX_NOT_USER_MATCH,
        {percent, notes, showName}, {kEpisodesUpdated});
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

}  // namespace

DbResult<MatchConfidenceResult> scoreShowFromCache(DbSession& session, const QString& showName, qint64 seriesId) {
    auto series = cachedSeriesById(session, seriesId);
    if (!series) return tl::make_unexpected(series.error());
    auto aired = airedFactsOf(session, seriesId);
    if (!aired) return tl::make_unexpected(aired.error());
    auto rows = session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE show_name = ?", {showName});
    if (!rows) return tl::make_unexpected(rows.error());

    std::set<int> fileSeasons;
    std::set<EpisodeKey> filePairs;
    std::vector<double> fileRuntimes;
    int titlesPresent = 0;
    int titlesMatched = 0;
    for (const LibraryEpisode& row : *rows) {
        // A row without an episode number still proves that its season is on disk, but adds no
        // pair.
        if (row.season) fileSeasons.insert(int(*row.season));
        if (row.season && row.episode) filePairs.insert({int(*row.season), int(*row.episode)});
        if (const auto minutes = fileRuntimeMinutes(row)) fileRuntimes.push_back(*minutes);
        const QString key = titleWordsKey(row.episodeTitle.value_or(QString()));
        // Files without a usable title count neither as present nor as matched, so they do not
        // weaken the title check.
        if (key.isEmpty()) continue;
        ++titlesPresent;
        if (aired->nameKeys.contains(key)) ++titlesMatched;
    }
    std::optional<int> airedSeasons;
    // Without a cached series the season count stays unknown, which switches off the season check
    // in the scorer.
    if (*series) airedSeasons = int((*series)->totalSeasons);
    // The name agreement and the single candidate are fixed assumptions, as neither can be read
    // from the cache. They give every show 30 of the base 35 points before any fact is checked.
    return scoreShowMatch(aired->pairs, filePairs, fileSeasons, medianMinutes(std::move(fileRuntimes)),
                          NameAgreement::Dressed, 1, aired->seriesMinutes, titlesMatched, titlesPresent, airedSeasons);
}

DbResult<void> writeFilmConfidence(DbSession& session, qint64 filmId, const MatchConfidenceResult& result) {
    // Unlike the show writer, this stores the percent even when no check was made; the backfill
    // drops such films before calling.
    auto written = session.write(
        "UPDATE library_movies SET match_confidence = ?, match_notes = ?, match_source = 'auto' "
        "WHERE id = ? AND " VLX_NOT_USER_MATCH,
        {qint64{result.percent}, toSqlValue(unsureNotes(result)), filmId}, {kMoviesUpdated});
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

DbResult<void> writeShowConfidence(DbSession& session, const QString& showName, const MatchConfidenceResult& result) {
    // With no check, the fixed assumptions of the cache scoring alone would read as 86 percent, so
    // the figures are cleared to null instead.
    if (result.checkCount == 0) return writeShowFigures(session, showName, SqlValue{}, SqlValue{});
    return writeShowFigures(session, showName, qint64{result.percent}, toSqlValue(unsureNotes(result)));
}

DbResult<std::optional<StoredConfidence>> lowestShowConfidence(DbSession& session, const QString& showName) {
    // Stays empty when no row holds a percent, which callers can tell apart from a failed read.
    std::optional<StoredConfidence> lowest;
    auto read = session.query(
        "SELECT match_confidence, match_notes FROM library_episodes WHERE show_name = ? AND series_tvdb_id IS NOT NULL "
        "AND " VLX_NOT_USER_MATCH " AND match_confidence IS NOT NULL ORDER BY match_confidence LIMIT 1",
        {showName}, [&](const ResultRow& row) {
            // Null notes stay absent rather than becoming empty text, so writing them back
            // restores the same state.
            lowest = StoredConfidence{int(row.integer(0)), row.isNull(1) ? std::nullopt : std::optional(row.text(1))};
            return false;
        });
    if (!read) return tl::make_unexpected(read.error());
    return lowest;
}

#undef VLX_NOT_USER_MATCH

// Writes the notes as they were stored instead of deriving them again, so a doubt recorded earlier
// reaches the show's newer rows word for word.
DbResult<void> writeShowConfidence(DbSession& session, const QString& showName, const StoredConfidence& stored) {
    return writeShowFigures(session, showName, qint64{stored.percent}, toSqlValue(stored.notes));
}

}  // namespace vlx
