#pragma once

#include "app/browse/movies/movies_filter.h"
#include "app/browse/movies/movies_page_state.h"
#include "app/db/tables/library_episodes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What the page of one show shows, worked out from the show's episodes and
// the page state's choices on every change. Pure functions; the page state
// (TvShowsPageState) owns the choices.

// A tick box over a list: every item ticked, none, or some.
enum class TickState { none, some, all };

// A filter drop-down as the bars draw it (label, current value, options and
// the value that means "off").
using TvFilterControl = MoviesFilterControl;

// The header of one season in the episode list.
struct SeasonHeader {
    int season = 0;        // 0 stands for specials
    int episodeCount = 0;  // of the visible episodes
    friend bool operator==(const SeasonHeader&, const SeasonHeader&) = default;
};

// One row of the episode list: a season header, or an episode.
struct ShowPageRow {
    std::optional<SeasonHeader> header;
    const LibraryEpisode* episode = nullptr;

    bool isHeader() const { return header.has_value(); }
};

// The season of an episode, none counting as 0.
int seasonOf(const LibraryEpisode& episode);

// The episodes sorted by season, then episode number (none as 0).
std::vector<const LibraryEpisode*> sortShowEpisodes(std::vector<const LibraryEpisode*> episodes);

// The distinct seasons, ascending.
QList<int> seasonsOf(const std::vector<const LibraryEpisode*>& episodes);

// The folded seasons a show starts with: all of them when the setting asks
// for it and the show has two seasons or more, else none.
QSet<int> initialFoldedSeasons(const QList<int>& seasons, bool seasonsStartCollapsed);

// The rows of the episode list. With fewer than two seasons among the
// episodes: the episodes as they are. Otherwise the episodes of every season
// but 0 in their order, then those of season 0, each season led by its header
// and its episodes left out while it is folded.
std::vector<ShowPageRow> groupEpisodesBySeason(const std::vector<const LibraryEpisode*>& visible,
                                               const QSet<int>& folded);

// The choices of the show page that shape what it shows.
struct ShowPageChoices {
    QString seasonFilter = kAllChoice;
    bool needsDecisionOnly = false;
    bool duplicatesOnly = false;
};

// Everything the show page draws that follows from its inputs.
struct ShowPageView {
    QString showKey;
    std::vector<const LibraryEpisode*> episodes;  // every episode of the show, sorted
    QList<int> seasons;
    QSet<int> folded;
    bool seasonControls = false;  // Collapse all, Expand all and the season drop-down
    bool collapseAllEnabled = false;
    bool expandAllEnabled = false;
    QString seasonFilter = kAllChoice;  // the one in effect
    int decisionCount = 0;
    int duplicatedCount = 0;
    std::vector<const LibraryEpisode*> visible;
    std::vector<ShowPageRow> rows;
    TickState selectAll = TickState::none;
    // "season" (with season controls only), "status", "duplicate status" (with
    // duplicated episodes only).
    std::vector<TvFilterControl> filters;
    QString countsText;  // "Showing 3 of 12 episodes"
};

ShowPageView buildShowPageView(const QString& showKey, const std::vector<const LibraryEpisode*>& showEpisodes,
                               const QSet<int>& folded, const ShowPageChoices& choices,
                               const DuplicatesIndex& duplicates, const QSet<QString>& selectedPaths);

// The labels of the show page's drop-downs.
inline const QString kSeasonFilterLabel = QStringLiteral("season");
inline const QString kStatusFilterLabel = QStringLiteral("status");
inline const QString kDuplicateStatusFilterLabel = QStringLiteral("duplicate status");

// The options that filter episodes by their state, with the count each keeps:
// "Needs a match decision (3)", "Duplicates only (2)".
QString needsDecisionFilterOption(int count);
QString duplicatesFilterOption(qsizetype count);

// Applies an option chosen in one of the show page's drop-downs.
void chooseShowPageFilter(ShowPageChoices& choices, const QString& label, const QString& option);

// The count of a season header: "1 episode", "4 episodes".
QString seasonEpisodeCountText(int count);

// The counts of the show's header card: "12 episodes · 2 seasons · 4.1 GB",
// the size only when the files add up to at least one byte.
QString showHeaderCountsText(const std::vector<const LibraryEpisode*>& episodes, int seasonCount);

// The line of the show's folders under its name.
struct ShowFolderLine {
    QStringList folders;  // the show-root folders of its files, once each, sorted
    QString text;         // empty, the folder, or "<first>  (+<n> more)"
    QString tooltip;      // every folder on its own line, then "Click to copy"
    QString copyText;     // every folder on its own line
    QString noticeLabel;  // "folder" or "folders", after "Copied "
};
ShowFolderLine showFolderLine(const std::vector<const LibraryEpisode*>& episodes);

// The question asked before leaving a show page with selected episodes.
inline const QString kKeepSelectionTitle = QStringLiteral("Keep the selection?");
inline const QString kKeepSelectionKeep = QStringLiteral("Keep it");
inline const QString kKeepSelectionClear = QStringLiteral("Clear it");
QString keepSelectionQuestion(int selectedCount);

}  // namespace vlx
