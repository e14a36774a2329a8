#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/db/tables/media_items.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/analysis/analysis_progress.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Finding the series of a Switching Yard episode that has a show name, a season
// and an episode but no series identifier. Blocking (call it on a worker); a
// failed exchange with the metadata service throws and ends the analysis.

// Searches the show, decides between several series (by the episode titles of
// the candidates, hints in the folder path, and the series' names in the file
// name's own script), looks the episode up and applies it, or stores the series
// candidates and a name from the file for the user to choose. Appends its lines
// to `log`, the last one closing the analysis. False when no usable series was
// found; the item is then untouched.
// One episode's series search: the item and its parse, what is searched
// for, and what the analysis works with.
struct EpisodeSeriesSearch {
    MediaItem& item;
    const ParsedContext& parse;
    QString showName;  // the name searched for
    int season;
    int episode;
    VlxProxy& client;
    const NamingSettingsSnapshot& settings;
    QStringList& log;
    const AnalysisProgress& progress;
};
bool searchAndMatchSeries(const EpisodeSeriesSearch& search);

// The series search result (its index in the results) and its episode that
// the file's episode title chose, when one of the first 4 results clearly fits
// better than the others.
struct EpisodeTitleCheck {
    size_t resultIndex = 0;
    SeasonEpisodeRecord episode;
};
std::optional<EpisodeTitleCheck> verifyEpisodeTitles(VlxProxy& client, const QString& title,
                                                     const std::vector<SearchHitRecord>& results, int episode,
                                                     int season, QStringList& log);

// The episode of a series whose name fits `title` best (score 50 or more),
// season by season from season 1 until one fits with 90 or more.
std::optional<SeasonEpisodeRecord> findEpisodeByTitle(VlxProxy& client, qint64 seriesId, const QString& title,
                                                      const QString& language);

// How well a series or episode name fits a title from the file: the better of
// the plain and the multi-part similarity.
int titleFit(const QString& title, const QString& name);

// The name a series search result is stored under as a candidate.
QString seriesCandidateName(VlxProxy& client, const SearchHitRecord& result, std::optional<qint64> seriesId,
                            const QString& language);

}  // namespace vlx
