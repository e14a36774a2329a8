#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/db/tables/library_episodes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Facts of one show worked out from its episodes, shared by the show list, the show page,
// the episode rows and details, and the show-name and removal flows.

// The value met most often among those that are neither none nor 0; the first met among
// equals; none when there is none.
std::optional<qint64> mostCommonId(const std::vector<std::optional<qint64>>& values);

// The series a show's matched episodes point at.
struct MatchedShow {
    QString kind = QStringLiteral("show");
    QString name;
    qint64 seriesTvdbId = 0;
    std::optional<qint64> seriesTmdbId;
    QString showFolder;
    bool operator==(const MatchedShow&) const = default;
};

// The TheTVDB id most "Matched" episodes carry (ids below 1 skipped; the first met among
// equals), with the TMDB id most of those same episodes carry (above 0) and the show-root
// folder of the first of them; none when no matched episode has a TheTVDB id. The show key
// is the name.
std::optional<MatchedShow> matchedShowOf(const std::vector<const LibraryEpisode*>& episodes, const QString& showKey);

// Why the show's match may be wrong (`matchWarningsOf` over the matched
// series' "Matched" episodes: a user's confirmation, their lowest confidence,
// the year in the show folder's name against the year it first aired).
QStringList showMatchWarnings(const std::vector<const LibraryEpisode*>& episodes, const MatchedShow& show,
                              const std::optional<QString>& firstAired);

// Field-wise sums from zero.
AttentionFlags sumAttentionFlags(const std::vector<AttentionFlags>& flags);

// The flags of one episode file; the two sets hold the paths with a dialogue-balance finding
// and the paths that could be made smaller.
AttentionFlags attentionFlagsOfEpisode(const LibraryEpisode& episode, const QSet<QString>& audioFlaggedPaths,
                                       const QSet<QString>& compressCandidatePaths);

// "Season 3"; "Specials" for season 0.
QString seasonLabel(int season);

// The season filter's choices: "All" alone with fewer than two seasons, else "All", the
// numbered seasons ascending, then "Specials" when season 0 is among them.
QStringList seasonFilterOptions(const QSet<int>& seasons);

// How many of `paths` (repeats counted) the duplicate set (path -> copies) holds.
int countDuplicatedPaths(const QHash<QString, int>& duplicateSet, const QStringList& paths);

}  // namespace vlx
