#pragma once

#include "app/db/db_error.h"
#include "app/identify/metadata/missing_episode_report.h"

#include <QHash>
#include <QString>

#include <optional>

namespace vlx {

class DbSession;

// The texts of the missing-episodes view, apart from its widgets.

// The names the metadata cache holds for series, by TheTVDB id: the trimmed
// non-empty name of every cached series.
using SeriesNamesByTvdbId = QHash<qint64, QString>;
DbResult<SeriesNamesByTvdbId> readSeriesNamesByTvdbId(DbSession& session);

// The map's name for a key "tvdb:<id>" (the id in digits only) when it holds a
// non-empty one; the fallback for any other key or id. The TV Shows page names
// its show groups with it too.
QString displayNameForSeriesKey(const QString& key, const QString& fallback, const SeriesNamesByTvdbId& names);
// The name a series is shown under: the cached name of its series when it has
// one (and the map is loaded), else the library's name.
QString seriesDisplayName(const QString& name, std::optional<qint64> tvdbId,
                          const std::optional<SeriesNamesByTvdbId>& names);

// "S01E05": season and episode, each at least two digits.
QString episodeCode(int season, int episode);
// "Specials" for season 0, else "Season 07".
QString seasonTitle(int season);
// "3 missing", with "  •  2 upcoming" when some are announced only.
QString missingCountLine(int missing, int upcoming);
// What the "Copy episode" button copies: the series' shown name, the code and
// " — " with the title when it has one.
QString episodeCopyText(const MissingEpisode& episode, const std::optional<SeriesNamesByTvdbId>& names);

// The headline when no series is listed: how many series were compared, or
// that none could be.
struct NothingListedHeadline {
    bool compared = false;
    QString text;
};
NothingListedHeadline nothingListedHeadline(const MissingEpisodeReport& report);
// The summaries of the series that could not be compared, in report order.
std::vector<SeriesCheckSummary> uncheckedSeries(const MissingEpisodeReport& report);
// "Harbour Lights  ·  2 local episodes".
QString failureRowTitle(const SeriesCheckSummary& check, const std::optional<SeriesNamesByTvdbId>& names);
// Why a series could not be compared and what the user can do next.
QString failureReason(const SeriesCheckSummary& check, bool offline);
// Whether the reason carries error details worth copying into a support request.
bool failureReasonIsCopyable(const SeriesCheckSummary& check);

}  // namespace vlx
