/*
 * Answers series and season look-ups from two shared caches and asks the proxy only on a miss. A
 * season's episodes come from the season look-up first and, if that is empty, from the list inside
 * the series record, reshaped so that both sources fill the season cache alike. Errors go back to
 * the caller and are not stored, so the next call asks again.
 */
#include "app/identify/metadata/metadata_lookup_service.h"

namespace vlx {
namespace {

// The season of that number inside a series record's "seasons" list.
const ListedSeason* seasonIn(const SeriesRecord& series, int season) {
    // The result points into the series argument, so that record must outlive every use of it;
    // null means the season is not listed.
    for (const ListedSeason& entry : series.listedSeasons) {
        if (entry.number == season) return &entry;
    }
    return nullptr;
}

// The episode object, in the shape a season look-up gives, that the season
// cache keeps.
Json episodeFromSeriesRecord(const ListedSeriesEpisode& record, int season) {
    Json episode;
    episode["season_number"] = season;
    episode["episode_number"] = record.number;
    episode["name"] = toStdString(record.name.value_or(QStringLiteral("Episode %1").arg(record.number)));
    episode["air_date"] = toStdString(record.aired);
    return episode;
}

}  // namespace

MetadataLookupService::MetadataLookupService(VlxProxy& proxy, RecordTtlCache& episodes, SeriesTtlCache& series)
    : proxy_(proxy), cache_(episodes), series_(series) {}

Lookup<std::vector<Json>> MetadataLookupService::seasonEpisodeObjects(qint64 seriesId, int season) {
    const QString key = QStringLiteral("tvdb:%1:s%2").arg(seriesId).arg(season);
    if (const auto cached = cache_.get(key); cached && cached->is_array())
        return std::vector<Json>(cached->begin(), cached->end());

    const auto episodes = proxy_.seasonEpisodeObjects(seriesId, season, std::nullopt);
    if (!episodes) return tl::unexpected(episodes.error());
    // An empty answer is not cached here, because the series record may still list the season.
    if (!episodes->empty()) {
        cache_.put(key, Json(*episodes));
        return *episodes;
    }

    const auto series = seriesExtendedCached(seriesId);
    if (!series) return tl::unexpected(series.error());
    const ListedSeason* entry = *series ? seasonIn(**series, season) : nullptr;
    // Nothing is cached when the season or its list is absent, so a later call asks both sources
    // again.
    if (!entry || !entry->episodes) return std::vector<Json>();
    std::vector<Json> fromRecord;
    for (const ListedSeriesEpisode& record : *entry->episodes) fromRecord.push_back(episodeFromSeriesRecord(record, season));
    cache_.put(key, Json(fromRecord));
    return fromRecord;
}

Lookup<std::optional<SeriesRecord>> MetadataLookupService::seriesUnder(const QString& key, qint64 seriesId) {
    if (auto cached = series_.get(key)) return std::optional<SeriesRecord>(std::move(*cached));
    const auto series = proxy_.seriesDetails(seriesId);
    if (!series) return tl::unexpected(series.error());
    // Only a series that was found is stored; an empty result is asked for again next time. The
    // two public look-ups pass keys of their own ("tvdb:123:ext" and "tvdb:123"), so each fills
    // its own entry with its own request.
    if (*series) series_.put(key, **series);
    return *series;
}

Lookup<std::vector<SeasonEpisodeRecord>> MetadataLookupService::cachedSeasonEpisodes(qint64 seriesId, int season) {
    const auto episodes = seasonEpisodeObjects(seriesId, season);
    if (!episodes) return tl::unexpected(episodes.error());
    return seasonEpisodeRecordsOf(*episodes);
}

Lookup<std::optional<SeriesRecord>> MetadataLookupService::seriesExtendedCached(qint64 seriesId) {
    return seriesUnder(QStringLiteral("tvdb:%1:ext").arg(seriesId), seriesId);
}

Lookup<std::optional<SeriesRecord>> MetadataLookupService::seriesRecordCached(qint64 seriesId) {
    return seriesUnder(QStringLiteral("tvdb:%1").arg(seriesId), seriesId);
}

}  // namespace vlx
