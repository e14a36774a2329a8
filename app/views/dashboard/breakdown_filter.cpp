#include "app/views/dashboard/breakdown_filter.h"

#include "app/views/dashboard/labelled_values.h"

#include <optional>

namespace vlx {
namespace {

bool matchesText(const std::optional<QString>& field, const QString& value) {
    if (value == kUnknownLabel && (!field || field->isEmpty())) return true;
    return field && *field == value;
}

template <class Row>
bool matchesRow(const Row& row, const QString& field, const QString& value) {
    if (field == QLatin1String("resolution")) return matchesText(row.resolution, value);
    if (field == QLatin1String("videoCodec")) return matchesText(row.videoCodec, value);
    if (field == QLatin1String("audioCodec")) return matchesText(row.audioCodec, value);
    if (field == QLatin1String("hdrFormat")) return matchesText(row.hdrFormat, value);
    if (field == QLatin1String("audioChannels")) {
        if (!row.audioChannels) return value == kUnknownLabel;
        return QString::number(*row.audioChannels) == value;
    }
    if (field == QLatin1String("qualityVerdict")) {
        if (value == kUnknownLabel && row.qualityVerdict.isEmpty()) return true;
        return row.qualityVerdict == value;
    }
    if (field == QLatin1String("matchStatus")) return row.matchStatus == value;
    if (field == QLatin1String("integrityStatus")) return row.integrityStatus == value;
    return false;
}

}  // namespace

bool matchesBreakdownFilter(const DashboardEpisode& row, const QString& field, const QString& value) {
    return matchesRow(row, field, value);
}

bool matchesBreakdownFilter(const DashboardFilm& row, const QString& field, const QString& value) {
    return matchesRow(row, field, value);
}

DrillDownRequest breakdownDrillDownRequest(const QString& title, const QString& field, const QString& value,
                                           EpisodeRows episodes, FilmRows films) {
    DrillDownRequest request;
    request.label = title;
    if (episodes) request.episodes = std::move(episodes);
    if (films) request.films = std::move(films);
    request.keepEpisode = [field, value](const DashboardEpisode& row) {
        return matchesBreakdownFilter(row, field, value);
    };
    request.keepFilm = [field, value](const DashboardFilm& row) { return matchesBreakdownFilter(row, field, value); };
    return request;
}

}  // namespace vlx
