#pragma once

#include "app/catalog/names/parsed_context.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// The TV reading of a file name and path: season, episodes, part, show name, episode title,
// year and the flags that say how sure the reading is. Always gives a result; what is not
// recognised stays empty or none. A season pack or extras without an episode ("Show S02
// Complete", "Show S01Extras") gives the season alone; a name of bonus material (extras,
// featurettes, a gag reel, deleted scenes) is flagged as an extra.
ParsedContext parseTvName(const QString& fileName, const QString& path);

// Whether the path says it holds TV ("/tv shows", "tv series", "/series", "/season").
bool hasTvFolderHint(const QString& path);

// The token reading of a prepared name: the name split into classified words (markers, years,
// release words, plain words) and assembled. None when no episode was found.
std::optional<ParsedContext> parseEpisodePatterns(const QString& name, bool tvFolderHint);

// A written episode range after the given season and episode ("S01E01-03", "1x01-02"): the
// further episodes as written (each one higher than the one before, the first at most 9 past
// the episode) and where the range ends.
struct EpisodeRange {
    qsizetype end = 0;
    QList<int> episodes;
};
std::optional<EpisodeRange> episodeRangeAfter(const QString& name, int season, int episode);

// The last of two or more "E<n>" markers in the name when it is higher than the episode.
std::optional<int> lastEpisodeMarker(const QString& name, std::optional<int> season, std::optional<int> episode);

}  // namespace vlx
