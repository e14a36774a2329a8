#include "app/library/metadata/metadata_lookup_service.h"

namespace vlx {
namespace {

// The season of that number inside a series record's "seasons" list.
const Json* seasonIn(const Json& series, int season) {
    const Json* seasons = fieldOf(series, "seasons");
    if (!seasons || !seasons->is_array()) return nullptr;
    for (const Json& entry : *seasons) {
        if (entry.is_object() && wholeNumberOf(firstFieldOf(entry, {"number", "seasonNumber"})) == season)
            return &entry;
    }
    return nullptr;
}

Json episodeFromSeriesRecord(const Json& record, int season) {
    const qint64 number = wholeNumberOf(firstFieldOf(record, {"number", "episodeNumber", "episode"})).value_or(0);
    const Json* name = firstFieldOf(record, {"name", "episodeName"});
    const Json* aired = firstFieldOf(record, {"firstAired", "air_date"});
    Json episode;
    episode["season_number"] = season;
    episode["episode_number"] = number;
    episode["name"] = toStdString(name ? textOf(name) : QStringLiteral("Episode %1").arg(number));
    episode["air_date"] = toStdString(textOf(aired));
    return episode;
}

}  // namespace

MetadataLookupService::MetadataLookupService(VlxProxy& proxy, RecordTtlCache& cache) : proxy_(proxy), cache_(cache) {}

Lookup<std::vector<Json>> MetadataLookupService::seasonEpisodeObjects(qint64 seriesId, int season) {
    const QString key = QStringLiteral("tvdb:%1:s%2").arg(seriesId).arg(season);
    if (const auto cached = cache_.get(key); cached && cached->is_array())
        return std::vector<Json>(cached->begin(), cached->end());

    const auto episodes = proxy_.seasonEpisodeObjects(seriesId, season, std::nullopt);
    if (!episodes) return tl::unexpected(episodes.error());
    if (!episodes->empty()) {
        cache_.put(key, Json(*episodes));
        return *episodes;
    }

    const auto series = seriesExtendedCached(seriesId);
    if (!series) return tl::unexpected(series.error());
    const Json* entry = *series ? seasonIn(**series, season) : nullptr;
    const Json* list = entry ? fieldOf(*entry, "episodes") : nullptr;
    if (!list || !list->is_array()) return std::vector<Json>();
    std::vector<Json> fromRecord;
    for (const Json& record : *list) {
        if (record.is_object()) fromRecord.push_back(episodeFromSeriesRecord(record, season));
    }
    cache_.put(key, Json(fromRecord));
    return fromRecord;
}

Lookup<std::optional<Json>> MetadataLookupService::seriesUnder(const QString& key, qint64 seriesId) {
    if (auto cached = cache_.get(key)) return std::optional<Json>(std::move(*cached));
    const auto series = proxy_.getSeries(seriesId);
    if (!series) return tl::unexpected(series.error());
    if (*series) cache_.put(key, **series);
    return *series;
}

Lookup<std::vector<SeasonEpisodeRecord>> MetadataLookupService::cachedSeasonEpisodes(qint64 seriesId, int season) {
    const auto episodes = seasonEpisodeObjects(seriesId, season);
    if (!episodes) return tl::unexpected(episodes.error());
    return seasonEpisodeRecordsOf(*episodes);
}

Lookup<std::optional<Json>> MetadataLookupService::seriesExtendedCached(qint64 seriesId) {
    return seriesUnder(QStringLiteral("tvdb:%1:ext").arg(seriesId), seriesId);
}

Lookup<std::optional<Json>> MetadataLookupService::seriesRecordCached(qint64 seriesId) {
    return seriesUnder(QStringLiteral("tvdb:%1").arg(seriesId), seriesId);
}

}  // namespace vlx
