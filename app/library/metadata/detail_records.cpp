#include "app/library/metadata/detail_records.h"

#include "app/library/metadata/record_readers.h"

namespace vlx {

FilmRecord filmRecordOf(const Json& film) {
    return {recordOverviewText(film), recordRuntimeMinutes(film), recordGenres(film), recordImageUrl(film)};
}

Result<SeriesRecord> seriesRecordOf(const Json& series) {
    using Failure = tl::unexpected<QString>;
    SeriesRecord record;
    auto seasons = seasonNumbersOf(series);
    if (!seasons) return Failure(seasons.error());
    record.airedSeasons = std::move(*seasons);
    if (const Json* slug = fieldOf(series, "slug")) {
        if (!slug->is_string()) return Failure(QStringLiteral("\"slug\" is not a text"));
        record.slug = toQString(slug->get<std::string>());
    }
    auto network = seriesNetworkOf(series);
    if (!network) return Failure(network.error());
    record.network = std::move(*network);
    auto status = seriesStatusOf(series);
    if (!status) return Failure(status.error());
    record.status = std::move(*status);
    const Json* localizedOverview = fieldOf(series, "localized_overview");
    record.overview = textOf(localizedOverview ? localizedOverview : fieldOf(series, "overview"));
    record.firstAired = textOf(fieldOf(series, "firstAired"));
    record.posterUrl = textOf(fieldOf(series, "image"));
    record.genresJson = seriesGenresJson(series);
    if (const Json* remoteIds = fieldOf(series, "remoteIds"); remoteIds && remoteIds->is_array())
        record.remoteIds = SeriesRemoteIds{tmdbIdOf(*remoteIds), imdbIdOf(*remoteIds)};
    return record;
}

}  // namespace vlx
