#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/browse/movies/movies_filter.h"
#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/show_page_view.h"
#include "app/browse/tvshows/show_status_label.h"
#include "app/identify/chosen_names/chosen_name_index.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class LastMissingEpisodeReport;

enum class TvViewMode { list, cards };

// Which of its three views the TV Shows page shows in the same place.
enum class TvPageView { list, showPage, details };

using ShowEpisodes = std::vector<const LibraryEpisode*>;

// A show of the current list with the facts the list filters and sorts by,
// worked out once per episode list or episode-filter change, so that a
// keystroke only compares texts.
struct ShowEntry {
    QString key;
    QString displayName;
    QString nameKey;  // the display name in lower case
    QString lowerKey;
    std::optional<ShowStatus> status;  // `showStatusOf`
    // No status, and at least one "Matched" episode.
    bool matched = false;
};

// What a show card draws of one show.
struct ShowCardData {
    QString key;
    QString displayName;
    ShowEpisodes episodes;  // as the episode filters leave them, in list order
    std::optional<qint64> seriesTvdbId;
    std::optional<qint64> seriesTmdbId;
    int missingEpisodes = 0;
    AttentionFlags attention;  // summed over the episodes whose files are present
    std::optional<ShowStatus> status;
    bool selected = false;
    int duplicatedEpisodes = 0;
};

// The state of the TV Shows page: the episode list as shows, the filter and
// search choices, the view mode, the open show and episode, folded seasons,
// the show and episode selections and the missing-episode counts; and
// everything the list and the show page show that follows from them. Lives on
// the UI thread and never reads the disk or the database: the page groups
// each new episode list off the UI thread and hands the grouping in. A new
// page starts from the initial values; nothing of it is stored.
class TvShowsPageState : public QObject {
    Q_OBJECT

public:
    // `missingReports` is where the counts of missing episodes are taken from,
    // once, when the first non-empty list arrives; none leaves them empty.
    explicit TvShowsPageState(const LastMissingEpisodeReport* missingReports = nullptr, QObject* parent = nullptr);

    // --- Inputs ------------------------------------------------------------
    // A new delivery of the episode list with its grouping and the display
    // names of its shows. A non-empty list that is not the one seen last
    // prunes the selections to what it still holds.
    void setGrouping(ShowGrouping grouping, QHash<QString, QString> displayNames);
    void setDisplayNames(QHash<QString, QString> displayNames);
    // The setting `tv_seasons_start_collapsed` as read now: a change from the
    // value read before forgets every show's folded seasons.
    void setSeasonsStartCollapsed(bool on);
    // File path -> copies of its duplicate group.
    void setDuplicates(DuplicatesIndex duplicates);
    // The files flagged by the audio check and those that could be smaller;
    // the same sets again change nothing.
    void setAttentionPaths(QSet<QString> audioFlagged, QSet<QString> compressCandidates);
    // The user's chosen names, with those held back because another item of
    // the library goes by the same name.
    void setChosenNames(ChosenNameIndex chosenNames);
    const ChosenNameIndex& chosenNames() const { return chosenNames_; }

    // --- The list of shows -------------------------------------------------
    void setSearchText(const QString& text);
    // Applies the option chosen in the filter control with this label.
    void chooseFilter(const QString& label, const QString& option);
    // The filter controls the bar shows, in order.
    std::vector<TvFilterControl> filterControls() const;
    void setViewMode(TvViewMode mode);

    const ShowGrouping& grouping() const { return grouping_; }
    // The shows that pass the episode filters, in the order first met.
    const std::vector<ShowEntry>& shows() const { return entries_; }
    // The shown shows as indexes into `shows()`, by display name.
    const std::vector<int>& visible() const { return visible_; }
    QStringList visibleKeys() const;
    // The episodes of a show as the episode filters leave them; empty for a
    // show that is not in the list.
    const ShowEpisodes& episodesOf(const QString& key) const;
    QString displayName(const QString& key) const;
    ShowCardData showCard(const QString& key) const;
    const QHash<QString, int>& duplicatesPerShow() const { return duplicatesPerShow_; }
    const QHash<qint64, int>& missingPerSeries() const { return missingPerSeries_; }
    // "Showing 3 of 12 shows"
    QString countsText() const;
    // "<n> episodes": the episodes the episode filters pass.
    QString episodeCountText() const;

    // --- Show selection ----------------------------------------------------
    void toggleShowSelected(const QString& key);
    void clearShowSelection();
    // Adds every visible show, or, when all of them are selected already,
    // removes them; hidden selected shows stay as they are.
    void pressSelectAllVisible();
    TickState showTickState() const;
    const QSet<QString>& selectedShows() const { return selectedShows_; }
    // The shows a bulk action takes: every selected one, those the filters
    // hide too, in plain text order.
    QStringList selectedShowKeys() const;
    // The episodes of these shows, in list order.
    ShowEpisodes episodesOfShows(const QStringList& keys) const;
    // After the fix-match queue: the shows it left unsettled become the whole
    // selection, and the episode list is compared afresh so that shows gone
    // meanwhile drop out.
    void selectOnlyShows(const QStringList& keys);

    // --- Open show and episode ---------------------------------------------
    void openShow(const QString& key);
    void closeShowPage();
    void openEpisode(qint64 id);
    void closeEpisode();
    // Leaves the show page: empties the episode selection unless kept, resets
    // the show page's filters and keeps the folded seasons.
    void leaveShowPage(bool keepEpisodeSelection);
    // Whether leaving has to ask "Keep the selection?" first.
    bool leavingAsksAboutSelection() const { return !selectedEpisodePaths_.isEmpty(); }
    TvPageView currentView() const;
    const std::optional<QString>& openShowKey() const { return openShow_; }
    const std::optional<qint64>& openEpisodeId() const { return openEpisodeId_; }
    // The open episode while the details panel is shown, else null.
    const LibraryEpisode* openEpisodeRow() const;

    // --- The show page -----------------------------------------------------
    // The open show's page; the first look at a show fixes its folded seasons
    // from the setting.
    ShowPageView showPageView();
    void toggleSeasonFolded(int season);
    void collapseAllSeasons();
    void expandAllSeasons();
    void chooseShowPageFilter(const QString& label, const QString& option);
    const ShowPageChoices& showPageChoices() const { return showPageChoices_; }
    // Folded seasons by show key, for the shows seen so far.
    const QHash<QString, QSet<int>>& collapsedSeasons() const { return collapsedSeasons_; }

    void toggleEpisodeSelected(const QString& path);
    void clearEpisodeSelection();
    // Adds every visible episode of the open show, or, when all of them are
    // selected already, removes them.
    void pressSelectAllEpisodes();
    const QSet<QString>& selectedEpisodePaths() const { return selectedEpisodePaths_; }
    // After removing selected episodes of the open show: the selection is
    // emptied, and the page closes when every episode of the show went.
    void finishEpisodeRemoval(int removedCount, int showEpisodeCount);

    // --- Scan ----------------------------------------------------------------
    void setScanning(bool scanning);
    void setScanProgress(const QString& progress);
    bool scanning() const { return scanning_; }
    const QString& scanProgress() const { return scanProgress_; }

    TvViewMode viewMode() const { return viewMode_; }
    const QString& searchText() const { return searchText_; }
    const QSet<QString>& audioFlaggedPaths() const { return audioFlaggedPaths_; }
    const QSet<QString>& compressCandidatePaths() const { return compressCandidatePaths_; }
    const DuplicatesIndex& duplicates() const { return duplicates_; }

Q_SIGNALS:
    // The shows, their facts or the visible ones changed.
    void showsChanged();
    void filtersChanged();
    void showSelectionChanged();
    void episodeSelectionChanged();
    // Which view is shown, or the open show or episode, changed.
    void viewChanged();
    // A show was opened: its episode list starts at the top.
    void showOpened(const QString& key);
    // Folded seasons or the show page's filters changed.
    void showPageChanged();
    void viewModeChanged();
    void scanChanged();

private:
    struct InForce;
    InForce choicesInForce() const;
    bool episodeFiltersActive(const InForce& choices) const;
    void rebuildShows();
    void rebuildVisible();
    void computeVisible();
    void recountDuplicates();
    void pruneSelections();
    void takeMissingCountsOnce();
    void resetShowPage();
    int entryIndex(const QString& key) const;

    const LastMissingEpisodeReport* missingReports_ = nullptr;

    ShowGrouping grouping_;
    QHash<QString, QString> displayNames_;
    EpisodeList lastEpisodeList_;
    // The working map while an episode filter is on; the grouping's own map
    // while none is.
    std::optional<QHash<QString, ShowEpisodes>> filteredShows_;
    qsizetype episodeCount_ = 0;
    std::vector<ShowEntry> entries_;
    QHash<QString, int> entryOfKey_;
    std::vector<int> byName_;  // every entry, by display name
    std::vector<int> visible_;
    int needsDecisionCount_ = 0;
    int matchedCount_ = 0;

    DuplicatesIndex duplicates_;
    QHash<QString, int> duplicatesPerShow_;
    QSet<QString> audioFlaggedPaths_;
    QSet<QString> compressCandidatePaths_;
    QHash<qint64, int> missingPerSeries_;
    bool missingLoaded_ = false;
    ChosenNameIndex chosenNames_;

    QString searchText_;
    QString resolutionFilter_ = kAllChoice;
    QString codecFilter_ = kAllChoice;
    QString hdrFilter_ = kAllChoice;
    bool needsDecisionOnly_ = false;
    bool matchedOnly_ = false;
    bool duplicatesOnly_ = false;
    TvViewMode viewMode_ = TvViewMode::cards;
    QSet<QString> selectedShows_;

    std::optional<QString> openShow_;
    std::optional<qint64> openEpisodeId_;
    QHash<QString, QSet<int>> collapsedSeasons_;
    std::optional<bool> lastSeasonsStartCollapsed_;
    ShowPageChoices showPageChoices_;
    QSet<QString> selectedEpisodePaths_;

    bool scanning_ = false;
    QString scanProgress_;
};

}  // namespace vlx
