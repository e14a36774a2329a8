#pragma once

#include "app/db/tables/indexed_series.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Whether the text begins with "http://" or "https://".
bool isHttpUrl(const QString& text);

// The indexed series, found three ways: by TheTVDB id and by TMDB id (rows
// whose id is present and not 0) and by name key (the name lower-cased and
// trimmed). Each key leads to positions in `rows`, in table order.
struct SeriesIndexMaps {
    std::vector<IndexedSeriesTableData> rows;
    QHash<qint64, std::vector<std::size_t>> byTvdbId;
    QHash<qint64, std::vector<std::size_t>> byTmdbId;
    QHash<QString, std::vector<std::size_t>> byNameKey;
};

SeriesIndexMaps buildSeriesIndexMaps(std::vector<IndexedSeriesTableData> rows);

// The poster addresses of a show, best first and without repeats: the
// posters of its indexed rows that a media server supplied, then those of its
// other indexed rows, then `cachedSeriesPoster` (the poster of its cached
// TheTVDB record). Its rows are those of the TheTVDB id, of the TMDB id and of
// the name, in that order. Only web addresses are kept.
QStringList seriesPosterCandidatesFrom(const SeriesIndexMaps& index, const QString& showName,
                                       std::optional<qint64> tvdbId, std::optional<qint64> tmdbId,
                                       const std::optional<QString>& cachedSeriesPoster);

}  // namespace vlx
