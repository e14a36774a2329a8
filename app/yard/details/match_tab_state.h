#pragma once

#include "app/catalog/records/detail_records.h"
#include "app/core/json_fields.h"
#include "app/db/tables/media_items.h"
#include "app/identify/metadata/backend_error.h"
#include "app/identify/metadata/episode_record.h"
#include "app/identify/metadata/manual_search_kind.h"

#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class Clock;
class ManualSearch;
class VlxProxy;

// What a show search by hand gave: the shows, the languages the metadata
// service tried, and the sentence that says why it found nothing.
struct ShowSearchAnswer {
    std::vector<Json> results;
    QStringList triedLanguages;
    std::optional<QString> message;
    std::optional<BackendError> serviceError;  // the hosted service's, for its notice
};

// The metadata reads of the Match tab. Each blocks: the tab calls them off
// the UI thread. An empty one reads nothing.
struct MatchLookups {
    // Shows are searched by a name, a TheTVDB id or link; the year narrows
    // film searches only.
    std::function<ShowSearchAnswer(const QString& query, ManualSearchKind kind, std::optional<int> year)> searchShows;
    std::function<std::optional<SeriesRecord>(qint64 seriesId)> seriesRecord;
    std::function<std::optional<SeriesRecord>(qint64 seriesId)> seriesExtended;
    std::function<Result<std::vector<SeasonEpisodeRecord>>(qint64 seriesId, int season)> seasonEpisodes;
    // Where the reads run; without one they run on the global thread pool.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
};

// The Match tab's reads through the metadata client, the records kept
// briefly in a cache of their own; the searches go through `search`, whose
// message the screens that search by hand share. The client and the clock
// must outlive the reads.
MatchLookups metadataMatchLookups(VlxProxy& client, std::shared_ptr<ManualSearch> search, const Clock& clock,
                                  std::function<void(std::function<void(std::stop_token)>)> runInBackground = {});

// The show Find episode works on.
struct CurrentShow {
    qint64 id = 0;
    QString name;
    bool tvdbOnly = false;

    // As a candidate for applying it: "id", "name" and maybe "_tvdbOnly".
    Json candidate() const;
};

// The Match tab's working state, from the item when the tab is made.
struct MatchTabState {
    QString showNameText;
    QString yearText;
    std::optional<CurrentShow> currentShow;
    int selectedSeason = 1;
};

// The starting values: the year of the file name parsed as the item's type;
// for a TV item also its TheTVDB show as the current show (named after its
// first stored candidate, else "Show ID <id>"), its season (else 1), and the
// "Show name" box filled with the show's name, else the parsed show name.
MatchTabState matchTabStartingState(const MediaItem& item);

// What the seasons of a show came to: its name from the series record (none
// when the record has none) and its number of seasons.
struct ShowSeasons {
    std::optional<QString> name;
    int count = 1;
};

// Reads a TheTVDB show's number of seasons: from its series record, else its
// extended record, else by loading seasons 1 to 50 until one has no episodes.
// None when the service has no record of the show. Blocking.
std::optional<ShowSeasons> loadShowSeasons(const MatchLookups& lookups, qint64 showId);

}  // namespace vlx
