#pragma once

#include "app/identify/metadata/record_ttl_cache.h"
#include "app/identify/metadata/vlx_proxy.h"

namespace vlx {

// The look-ups the review screens use, through their shared caches: a
// season's episode objects (falling back to the seasons inside the series
// record) and the series record. Blocking; call from a worker thread.
class MetadataLookupService {
public:
    MetadataLookupService(VlxProxy& proxy, RecordTtlCache& episodes, SeriesTtlCache& series);

    Lookup<std::vector<SeasonEpisodeRecord>> cachedSeasonEpisodes(qint64 seriesId, int season);
    Lookup<std::optional<SeriesRecord>> seriesExtendedCached(qint64 seriesId);
    Lookup<std::optional<SeriesRecord>> seriesRecordCached(qint64 seriesId);

private:
    Lookup<std::vector<Json>> seasonEpisodeObjects(qint64 seriesId, int season);
    Lookup<std::optional<SeriesRecord>> seriesUnder(const QString& key, qint64 seriesId);

    VlxProxy& proxy_;
    RecordTtlCache& cache_;
    SeriesTtlCache& series_;
};

}  // namespace vlx
