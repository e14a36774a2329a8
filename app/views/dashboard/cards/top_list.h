#pragma once

#include "app/views/dashboard/cards/card_figures.h"
#include "app/views/dashboard/dashboard_figures.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vlx {

// One row of a top-list card: the file name over a detail line.
struct TopListRow {
    QString title;
    QString detail;

    bool operator==(const TopListRow&) const = default;
};

// The first `n` rows of a top-list card over the library rows:
// "largestFiles" ranks episodes and films together by size (absent size as 0),
// "newestEpisodes" / "mostRecentMovies" by indexing time newest first and
// "oldestEpisodes" oldest first; rows without an indexing time come last
// either way ("oldest" takes them as `now`). Another source gives no rows.
std::vector<TopListRow> computeTopList(const QString& source, int n, const EpisodeRows& episodes, const FilmRows& films,
                                       const QDateTime& now, const ByteSizeText& byteText);

}  // namespace vlx
