#pragma once

#include "app/db/tables/library_episodes.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The texts of a show's card and of its detailed row in the show list.

// The folder line of a card: the name of the show's root folder, shown only when it says
// something the display name does not.
struct ShowCardFolderLine {
    QString folderName;
    QString folderPath;  // the full show-root folder, the line's tooltip
    bool operator==(const ShowCardFolderLine&) const = default;
};

// From the first episode's display path (else its file path); none for a show without
// episodes, a path that gives no folder, or a folder name that compares equal to the display
// name once case and everything but a-z and 0-9 are dropped.
std::optional<ShowCardFolderLine> showCardFolderLine(const std::vector<const LibraryEpisode*>& episodes,
                                             const QString& displayName);

// Why the match of a show is unsure: the notes after "Unsure: " of the first episode whose
// notes begin so, with a full stop; none without such an episode.
std::optional<QString> unsureReason(const std::vector<const LibraryEpisode*>& episodes);

// "12 ep · 2 seasons": the episodes and the distinct season numbers among them (season 0
// counts, an episode without a season does not).
QString showFactsText(const std::vector<const LibraryEpisode*>& episodes);

// The numbers of a show's detailed row.
struct ShowRowCounts {
    int episodes = 0;
    int withSubtitles = 0;
    int mismatched = 0;  // match status exactly "Mismatch"
    int missing = 0;     // of the series of the first episode that has a TheTVDB id
    bool operator==(const ShowRowCounts&) const = default;
};
ShowRowCounts showRowCounts(const std::vector<const LibraryEpisode*>& episodes,
                            const QHash<qint64, int>& missingPerSeries);

// "8 episodes  |  5 with subs  |  2 mismatched  |  3 missing", the last two parts only when
// above 0.
QString showRowSecondLine(const ShowRowCounts& counts);

// The card's missing pill: "−" (U+2212) and the count.
QString missingPillText(int missing);
// The row's missing pill, "3 missing", and its tooltip, "3 missing episodes".
QString missingRowPillText(int missing);
QString missingRowPillTooltip(int missing);

}  // namespace vlx
