/*
 * Indexes the series rows by id and name, and builds from that index the ordered list of poster
 * addresses to try for a show. The maps hold positions in the row list, so the rows must not be
 * reordered or removed once the index is built.
 */
#include "app/identify/metadata/poster_art_series.h"

#include "app/catalog/scan/file_kinds.h"

#include <set>

namespace vlx {

bool isHttpUrl(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

SeriesIndexMaps buildSeriesIndexMaps(std::vector<IndexedSeriesTableData> rows) {
    SeriesIndexMaps index;
    index.rows = std::move(rows);
    for (std::size_t at = 0; at < index.rows.size(); ++at) {
        const IndexedSeriesTableData& row = index.rows[at];
        // An id of 0 means no id; indexing it would tie unrelated series together.
        if (row.tvdbId && *row.tvdbId != 0) index.byTvdbId[*row.tvdbId].push_back(at);
        if (row.tmdbId != 0) index.byTmdbId[row.tmdbId].push_back(at);
        index.byNameKey[trimLower(row.name)].push_back(at);
    }
    return index;
}

QStringList seriesPosterCandidatesFrom(const SeriesIndexMaps& index, const QString& showName,
                                       std::optional<qint64> tvdbId, std::optional<qint64> tmdbId,
                                       const std::optional<QString>& cachedSeriesPoster) {
    std::vector<std::size_t> matching;
    std::set<std::size_t> seen;
    const auto take = [&](const std::vector<std::size_t>* positions) {
        if (!positions) return;
        for (std::size_t at : *positions) {
            // Keeps the place where a row is first met. If TheTVDB id gives rows 3 and 5, the TMDB
            // id 5 and 1, and the name 1 and 8, the order is 3, 5, 1, 8.
            if (seen.insert(at).second) matching.push_back(at);
        }
    };
    const auto lookUp = [](const auto& map, const auto& key) -> const std::vector<std::size_t>* {
        const auto found = map.constFind(key);
        // Points into the index instead of copying the list; this holds because the index is const
        // here.
        return found == map.constEnd() ? nullptr : &found.value();
    };
    if (tvdbId && *tvdbId != 0) take(lookUp(index.byTvdbId, *tvdbId));
    if (tmdbId && *tmdbId != 0) take(lookUp(index.byTmdbId, *tmdbId));
    take(lookUp(index.byNameKey, trimLower(showName)));

    QStringList candidates;
    const auto add = [&](const std::optional<QString>& address) {
        if (!address) return;
        const QString trimmed = address->trimmed();
        if (isHttpUrl(trimmed) && !candidates.contains(trimmed)) candidates << trimmed;
    };
    // Two passes over the same rows put all server posters ahead of the others and keep the row
    // order within each group.
    for (std::size_t at : matching) {
        if (index.rows[at].serverSource) add(index.rows[at].posterUrl);
    }
    for (std::size_t at : matching) {
        if (!index.rows[at].serverSource) add(index.rows[at].posterUrl);
    }
    if (tvdbId && *tvdbId != 0) add(cachedSeriesPoster);
    return candidates;
}

}  // namespace vlx
