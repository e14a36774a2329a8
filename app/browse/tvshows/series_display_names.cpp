/*
 * Builds the map from TVDB id to shown name in two passes, cached names first and the user's
 * chosen names over them. The order matters, because insert replaces an existing value. Either
 * read failing ends the work with its error instead of a partial map.
 */
#include "app/browse/tvshows/series_display_names.h"

#include "app/db/library_database.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/identify/chosen_names/chosen_name_index.h"
#include "app/identify/metadata/series_metadata_cache.h"

namespace vlx {

DbResult<QHash<qint64, QString>> seriesDisplayNames(DbSession& session) {
    auto cached = selectCachedSeries(session);
    if (!cached) return tl::make_unexpected(cached.error());
    // A chosen name held back for a clash is not shown: the show goes by the
    // service's name, as renames do.
    auto overrides = loadChosenNameIndex(session);
    if (!overrides) return tl::make_unexpected(overrides.error());

    QHash<qint64, QString> names;
    for (const CachedSeriesTableData& series : *cached) {
        if (const QString name = series.name.trimmed(); !name.isEmpty()) names.insert(series.tvdbId, name);
    }
    for (const TitleOverrideRow& row : overrides->rows()) {
        // A missing id counts as 0 and is skipped here, which is why the id can be dereferenced
        // below.
        if (row.kind != u"show" || row.tvdbId.value_or(0) <= 0 || overrides->heldBack().contains(row.id)) continue;
        // A blank chosen name inserts nothing, so the cached name stays.
        if (const QString name = row.name.trimmed(); !name.isEmpty()) names.insert(*row.tvdbId, name);
    }
    return names;
}

DbResult<QHash<qint64, QString>> seriesDisplayNames(LibraryDatabase& database) {
    return database.run([](DbSession& session) { return seriesDisplayNames(session); });
}

}  // namespace vlx
