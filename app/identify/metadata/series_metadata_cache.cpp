/*
 * Brings stored series and their episodes up to date from the metadata proxy. One refresh reads
 * the details, saves the series row, then fetches the aired seasons together and replaces their
 * episodes. Its result is reduced to three outcomes, by which the pass over stale series counts a
 * series, stamps it or stops altogether. That pass also runs a duplicate clean-up that is done
 * once and remembered in the settings.
 */
#include "app/identify/metadata/series_metadata_cache.h"

#include "app/catalog/records/detail_records.h"
#include "app/catalog/records/record_names.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/episode_record.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QDebug>

namespace vlx {
namespace {

using Failure = tl::unexpected<QString>;

// A stored episode takes the season look-up's episode whole or not at all: an
// oddly typed field refuses the season.
Result<CachedEpisode> cachedEpisodeOf(const SeasonEpisodeRecord& read, qint64 tvdbId, int season,
                                      const QDateTime& refreshed) {
    // Copied because the source is const, so that the strings can be moved out below.
    StrictEpisodeRecord record = read.byKind;
    if (record.refusal) return Failure(*record.refusal);
    CachedEpisode episode;
    episode.seriesTvdbId = tvdbId;
    episode.season = season;
    // An episode without a number is stored as episode 0.
    episode.episode = record.episodeNumber.value_or(0);
    episode.name = std::move(record.name);
    episode.firstAired = std::move(record.airDate);
    episode.runtime = record.runtime;
    episode.lastRefreshed = refreshed;
    return episode;
}

}  // namespace

SeriesMetadataCache::SeriesMetadataCache(LibraryDatabase& database, VlxProxy& proxy, const Clock& clock)
    : database_(database), proxy_(proxy), clock_(clock) {}

// False covers both a series that was not served and a service that could not be reached.
bool SeriesMetadataCache::seedSeries(qint64 tvdbId) {
    return seed(tvdbId) == Seeded::Refreshed;
}

SeriesMetadataCache::Seeded SeriesMetadataCache::seed(qint64 tvdbId) {
    Result<bool, SeedFailure> refreshed = false;
    // An exception becomes an ordinary failure, so one bad series does not end the loop in
    // refreshStaleSeries.
    try {
        refreshed = refreshSeries(tvdbId);
    } catch (const std::exception& error) {
        refreshed = tl::unexpected(SeedFailure{QString::fromUtf8(error.what())});
    }
    // A false value means the proxy had no record of the series; that is no error and is not
    // logged.
    if (refreshed) return *refreshed ? Seeded::Refreshed : Seeded::NotServed;
    qWarning().noquote()
        << QStringLiteral("SeriesMetadataCache: seedSeries(%1) failed: %2").arg(tvdbId).arg(refreshed.error().message);
    return refreshed.error().unreachable ? Seeded::Unreachable : Seeded::NotServed;
}

Result<bool, SeriesMetadataCache::SeedFailure> SeriesMetadataCache::refreshSeries(qint64 tvdbId) {
    using Failure = tl::unexpected<SeedFailure>;
    // Read once, so the language requested and the title chosen below follow the same settings.
    const NamingSettings naming = proxy_.naming();
    auto record = proxy_.seriesDetails(tvdbId, naming.language);
    // The true marks a network failure, which ends a whole stale pass; refused fields and database
    // errors below leave it out.
    if (!record) return Failure(SeedFailure{networkErrorText(record.error()), true});
    if (!*record) return false;
    // A reply with an oddly typed field is refused rather than stored in part.
    std::optional<SeriesRecord>& details = *record;
    if (details->oddlyTypedField) return Failure(SeedFailure{*details->oddlyTypedField});
    const std::vector<int>& seasons = details->airedSeasons;

    // A series the service names in no language the user reads keeps the
    // name it was stored with; the merge of the save keeps an empty name's
    // stored value.
    QString name = cachedSeriesTitle(details->heading, naming);
    // The name is cleared only if a row exists. For a series not stored yet, the title computed
    // above is saved, since there is nothing to keep.
    if (keepsCachedName(details->heading, naming)) {
        const auto stored = database_.run([tvdbId](DbSession& session) { return cachedSeriesById(session, tvdbId); });
        if (!stored) return Failure(SeedFailure{stored.error().message});
        if (*stored) name.clear();
    }

    const QDateTime now = clock_.now();
    CachedSeriesTableData row;
    row.tvdbId = tvdbId;
    row.name = name;
    row.slug = std::move(details->slug);
    row.overview = std::move(details->overview);
    row.network = std::move(details->network);
    row.status = std::move(details->status);
    row.firstAired = std::move(details->firstAired);
    row.posterUrl = std::move(details->posterUrl);
    // This is the last season number, not how many there are: seasons 1, 2 and 4 give 4.
    row.totalSeasons = seasons.empty() ? 0 : seasons.back();
    row.genresJson = std::move(details->genresJson);
    row.lastRefreshed = now;
    // Without remote ids in the reply, the check time stays unset too, so the row does not claim a
    // check that gave nothing.
    if (details->remoteIds) {
        row.tmdbId = details->remoteIds->tmdbId;
        row.imdbId = details->remoteIds->imdbId;
        row.remoteIdsCheckedAt = now;
    }
    // Saved before the seasons are fetched: if a later step fails, the new details stay beside the
    // old episodes.
    if (const auto saved = saveCachedSeries(database_, row); !saved) return Failure(SeedFailure{saved.error().message});
    // With no aired seasons the refresh counts as done, and stored episodes are left alone.
    if (seasons.empty()) return true;

    std::vector<std::pair<qint64, int>> pairs;
    for (const int season : seasons) pairs.emplace_back(tvdbId, season);
    const auto batch = proxy_.seasonEpisodeLists(pairs);
    // Only a failure of the whole batch lands here; a single failed season is just absent from the
    // map.
    if (!batch) return Failure(SeedFailure{networkErrorText(batch.error()), true});
    const QDateTime refreshed = clock_.now();
    std::vector<CachedEpisode> episodes;
    // A season whose request failed has no entry, and one the service does
    // not know an empty list: neither replaces the rows stored for it.
    for (const int season : seasons) {
        const auto found = batch->find({tvdbId, season});
        if (found == batch->end()) continue;
        for (const SeasonEpisodeRecord& object : found->second) {
            auto episode = cachedEpisodeOf(object, tvdbId, season, refreshed);
            // One refused episode gives up the episodes of all seasons. Nothing has been written
            // yet, so the stored ones remain.
            if (!episode) return Failure(SeedFailure{episode.error()});
            episodes.push_back(std::move(*episode));
        }
    }
    const auto replaced = database_.run(
        [tvdbId, &episodes](DbSession& session) { return replaceCachedEpisodes(session, tvdbId, episodes); });
    if (!replaced) return Failure(SeedFailure{replaced.error().message});
    return true;
}

DbResult<std::optional<int>> SeriesMetadataCache::removeDuplicateCachedEpisodes(SettingsStore& settings) {
    const QString key = QString::fromLatin1(kCachedEpisodeDedupeKey);
    // Nothing means the clean-up was done in an earlier run; 0 means it ran now and found no
    // duplicates.
    if (settings.getBool(key).value_or(false)) return std::optional<int>();
    const auto removed = database_.run([](DbSession& session) { return deleteDuplicateCachedEpisodes(session); });
    if (!removed) return tl::make_unexpected(removed.error());
    // Set only after the delete succeeded, so a failed clean-up is tried again on the next call.
    settings.setBool(key, true);
    if (*removed > 0)
        qInfo().noquote()
            << QStringLiteral("SeriesMetadataCache: removed %1 duplicate cached episode row(s)").arg(*removed);
    return std::optional<int>(*removed);
}

int SeriesMetadataCache::refreshStaleSeries(SettingsStore& settings, std::stop_token stop) {
    // A failed clean-up is logged and does not hold up the refresh.
    if (const auto cleaned = removeDuplicateCachedEpisodes(settings); !cleaned)
        qWarning().noquote() << QStringLiteral("SeriesMetadataCache: duplicate cleanup failed: ") +
                                    cleaned.error().message;
    // Offline, no series can be refreshed, and none may be stamped as if it had been.
    if (!readUseOnlineMode(settings)) return 0;
    const QDateTime now = clock_.now();
    const auto stale = database_.run([now](DbSession& session) { return staleCachedSeries(session, now); });
    if (!stale) {
        qWarning().noquote() << QStringLiteral("SeriesMetadataCache: stale series could not be read: ") +
                                    stale.error().message;
        return 0;
    }
    int refreshed = 0;
    for (const CachedSeriesTableData& row : *stale) {
        // Checked between series only: one already under way is finished first.
        if (stop.stop_requested()) break;
        const Seeded outcome = seed(row.tvdbId);
        if (outcome == Seeded::Refreshed) {
            // No stamp is needed, as the refresh itself saved a new time.
            ++refreshed;
            continue;
        }
        // The series that met the failure and those after it are not stamped here. With ten stale
        // series and a failure on the third, the last seven are not tried.
        if (outcome == Seeded::Unreachable) {
            qWarning().noquote() << QStringLiteral(
                "SeriesMetadataCache: the service cannot be reached; the stale "
                "series left wait for the next refresh");
            break;
        }
        // Only the time stamp changes: a refresh that saved the series before
        // failing keeps what it saved.
        CachedSeriesTableCompanion stamp;
        // Reached only for a series that was not served: the attempt is recorded as its refresh
        // time, but the series is not counted in the result.
        stamp.lastRefreshed = clock_.now();
        const auto stamped = database_.run([&stamp, id = row.id](DbSession& session) {
            return updateRowById(session, CachedSeriesTable::definition(), CachedSeriesTable::cells(stamp), id);
        });
        // A failed stamp is logged and the loop goes on with the next series.
        if (!stamped)
            qWarning().noquote() << QStringLiteral("SeriesMetadataCache: series %1 could not be stamped: %2")
                                        .arg(row.tvdbId)
                                        .arg(stamped.error().message);
    }
    return refreshed;
}

// For callers without a session: opens one through the database and hands it to the overload
// below.
DbResult<std::vector<CachedSeriesTableData>> selectCachedSeries(LibraryDatabase& database) {
    return database.run([](DbSession& session) { return selectCachedSeries(session); });
}

DbResult<std::vector<CachedSeriesTableData>> selectCachedSeries(DbSession& session) {
    return session.select<CachedSeriesTable>("SELECT * FROM cached_series ORDER BY id");
}

}  // namespace vlx
