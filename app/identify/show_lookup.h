#pragma once

#include "app/catalog/records/record_names.h"
#include "app/core/json_fields.h"
#include "app/db/tables/library_episodes.h"
#include "app/identify/match_confidence.h"
#include "app/identify/name_agreement.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

class VlxProxy;

// One local episode of a show, as the comparison with a series uses it.
struct LocalEpisodeFact {
    int season = 0;
    int episode = 0;
    std::optional<QString> title;
    std::optional<double> minutes;
};

// A search result whose name agrees with the show name.
struct SeriesCandidate {
    NameAgreement agreement = NameAgreement::Exact;
    QString imageUrl;
    QString displayName;
    qint64 seriesId = 0;
};

// One episode of a series' episode list.
struct EpisodeFact {
    std::optional<QString> name;
    std::optional<qint64> minutes;
};

// What the service says about a candidate series for the local seasons.
struct SeriesEvidence {
    qint64 seriesId = 0;
    NameAgreement agreement = NameAgreement::Exact;
    // Nothing when its record could not be loaded; 0 when it lists no aired season.
    std::optional<int> airedSeasons;
    std::map<EpisodeKey, EpisodeFact> episodes;
};

struct SeriesChoice {
    SeriesEvidence evidence;
    MatchConfidenceResult confidence;
};

// The facts of the rows that know their season and episode (both at least 1).
std::vector<LocalEpisodeFact> localEpisodeFacts(const std::vector<LibraryEpisode>& rows);

// The first 8 results whose names agree with the show name (by look-up key:
// exact; once dressed: dressed), each series once, in result order.
std::vector<SeriesCandidate> seriesCandidatesFromSearch(const QString& name,
                                                        const std::vector<SearchHitRecord>& results,
                                                        const NamingSettings& naming);
// One result for a show name no candidate came from: a result with the
// name's key, else the lone result that agrees once dressed.
std::optional<SeriesCandidate> pickSingleSeries(const QString& name, const std::vector<SearchHitRecord>& results,
                                                const NamingSettings& naming);
// `pickSingleSeries`, else, for a name in a non-Latin script, a result
// confirmed by its name fetched in that script's languages.
std::optional<SeriesCandidate> pickSeriesFallback(const QString& name, const std::vector<SearchHitRecord>& results,
                                                  const NamingSettings& naming, const NativeRecordFetch& fetch);

// At most 12 facts with a usable episode title, taken round-robin over the
// seasons (first episode of each season, then the second, ...).
std::vector<LocalEpisodeFact> sampleEpisodeTitles(const std::vector<LocalEpisodeFact>& facts);

// Scores every candidate against the local facts and takes the best; a best
// that another fits almost as well (less than 10 points apart) is capped at 59.
std::optional<SeriesChoice> chooseSeries(const std::vector<SeriesEvidence>& evidence,
                                         const std::vector<LocalEpisodeFact>& facts, int resultCount);

// Loads the candidates' series records and the episode lists of the local
// seasons (at most 4 candidates, one batched request) and chooses among them.
// Blocking (the metadata service).
std::optional<SeriesChoice> gatherSeriesEvidence(VlxProxy& proxy, const std::vector<LibraryEpisode>& rows,
                                                 const std::vector<SeriesCandidate>& candidates, int resultCount);

}  // namespace vlx
