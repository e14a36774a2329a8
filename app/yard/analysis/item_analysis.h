#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/db/tables/media_items.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/analysis/analysis_progress.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vlx {

class LibraryDatabase;
class VlxProxy;

// What a file's name and folders say about it being an episode or a film.
struct TypeEvidence {
    // The path (lower-cased, "/" separators) holds "/tv shows", "tv series",
    // "/series", "/season", "/tv/", "/shows/" or "/anime/".
    bool pathSuggestsTV = false;
    // The same text holds "/movies" or "/films".
    bool pathSuggestsMovie = false;
    bool parsedTvHasSeasonEpisode = false;
    bool parsedTvSeasonInferred = false;
    bool parsedTvBareNumericSE = false;
    bool parsedMovieHasYear = false;
    QString parsedTvShowName;  // trimmed, "" when none
    QString parsedMovieTitle;  // trimmed, "" when none
    QList<int> pathYears;
    ParsedContext ctxTV;     // the name read as an episode
    ParsedContext ctxMovie;  // the name read as a film
};
TypeEvidence typeEvidence(const QString& fileName, const QString& path);

// How sure the episode-or-film decision is (0 to 1, three decimals): the own
// points' strength and lead over the other side, weighed with the look-up's
// title score; at most 0.45 when no look-up answered.
double decisionConfidence(bool answered, int otherPoints, int lookupScore, int ownPoints);

// Decides whether a Switching Yard video is an episode or a film (unless the
// user chose the type), hands it to that analysis, and appends the scoring
// log to `match_debug_log`. The item changes in memory only; the caller saves
// it. Blocking: run it on a worker thread. Without a client nothing is
// looked up and the confidence stays at most 0.45. A failure of the episode
// analysis is thrown on to the caller.
void analyzeItem(LibraryDatabase& database, MediaItem& item, const NamingSettingsSnapshot& settings,
                 const AnalysisProgress& progress, VlxProxy* client);

}  // namespace vlx
