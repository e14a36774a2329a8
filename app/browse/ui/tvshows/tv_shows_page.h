#pragma once

#include "app/browse/duplicate_paths.h"
#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/browse/ui/library_page_setup.h"
#include "app/browse/ui/tvshows/merge_shows_dialog.h"
#include "app/core/guarded_continuation.h"

#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vlx {

namespace platform {
class FileManagerBackend;
}

struct LibraryFileDeletes;
class CardGrid;
class LastMissingEpisodeReport;
class LibraryEntryRemover;
class LibraryRemoval;
class PageScanRun;
class PosterArtLookups;
class SearchFilterBar;
class SelectionBar;
class TvShowsListModel;

// The show page and the episode details panel, made once by the page's
// parts; each follows the page state while its view is the one shown.
struct TvShowsOpenViews {
    QWidget* showPage = nullptr;
    QWidget* details = nullptr;
};

// The parts of the page that other areas draw. Every one may be left empty:
// the show page then shows the show's name with "Back to shows", the details
// panel the episode's file name, and the actions they would carry out are
// offered disabled with their reason.
struct TvShowsPageParts {
    std::function<TvShowsOpenViews(QWidget* parent, TvShowsPageState& state)> openViews;
    // The "Fetch missing" button (key "fetch-missing-button").
    std::function<QWidget*(QWidget* parent)> fetchMissingButton;
    // Merges the shows into one, asking first; `onMerged` runs once they are.
    std::function<void(QWidget* page, std::vector<ShowToMerge> shows, std::function<void()> onMerged)> mergeShows;
    // Hands the episode files of the selected shows to the Switching Yard.
    std::function<void(QWidget* page, QStringList paths)> sendToSwitchingYard;
    // Opens the Organise dialog for these episodes; when empty, "Organize…"
    // is offered disabled.
    std::function<void(QWidget* page, std::vector<LibraryEpisode> episodes)> organise;
    // Opens the Fix match dialog for each request in turn (fixGroupsInTurn);
    // `done` gets the requests left to do. Empty: "Fix match…" is offered
    // disabled.
    std::function<void(QWidget* page, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                       std::function<void(std::vector<FixMatchRequest> remaining)> done)>
        fixInTurn;
    // Opens the name chooser for a show's episodes under its display name;
    // when empty, "Name…" is offered disabled.
    std::function<void(QWidget* page, const std::vector<LibraryEpisode>& episodes, const QString& displayName)>
        chooseShowName;
};

// What the page uses of the application's services beyond what both
// library pages use.
struct TvShowsPageServices : LibraryPageServices {
    // Where the missing-episode counts come from; none: no counts.
    const LastMissingEpisodeReport* missingReports = nullptr;
    // The desktop's file manager when left empty.
    std::shared_ptr<platform::FileManagerBackend> fileManager;
    // Opens a web address; the desktop's browser when left empty.
    std::function<void(const QUrl&)> openUrl;
    // Removing rows from the library, keeping the files; none: the series
    // removal is offered disabled.
    std::shared_ptr<LibraryRemoval> removal;
    // Deletes the series' files with their rows; none: deleting is offered disabled.
    std::shared_ptr<const LibraryFileDeletes> fileDeletes = nullptr;
};

// The TV Shows page: the title row with the scan, the search-and-filter bar
// with Find posters and Fetch missing, the selection bar, the counts line and
// the shows as cards or detailed rows, with the footer that credits the
// metadata source; or, in the same place, the open show's page or an
// episode's details. The page shows the state; the rules live in
// TvShowsPageState. Each delivery of the episode list is grouped into shows
// off the UI thread (a newer delivery wins over one still being grouped).
class TvShowsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 250;
    static inline const QUrl kMetadataSite{QStringLiteral("https://thetvdb.com")};

    TvShowsPage(TvShowsPageServices services, TvShowsPageParts parts = {}, QWidget* parent = nullptr);
    ~TvShowsPage() override;

    TvShowsPageState& state() { return state_; }
    TvShowsListModel& shows() { return *shows_; }
    PosterArtLookups& posterLookups() const { return posters_.lookups(); }

Q_SIGNALS:
    // A delivery of the episode list was grouped and handed to the state.
    void groupingDelivered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFilterBar(QVBoxLayout* layout);
    void buildCountsRow(QVBoxLayout* layout);
    void buildContent(QVBoxLayout* layout);
    void buildFooter(QVBoxLayout* layout);
    QListView* showView(bool cards);
    void groupDelivery(EpisodeList episodes);
    void refreshScan();
    void refreshSelectionBar();
    void refreshCounts();
    void refreshContent();
    void goBack();
    void focusShows();
    TvShowsOpenViews placeholderViews();
    void mergeSelectedShows();
    void fixSelectedShows();
    // Fix match for one listed show (its menu, its status tag); `notAShow`
    // opens on the "Not a show" answers.
    void fixShow(const QString& key, bool notAShow);
    // The Fix match request of a listed show; none when it has no episodes.
    std::optional<FixMatchRequest> showFixRequest(const QString& key) const;
    void sendSelectedShowsToYard();
    void organiseSelectedShows();
    // Every episode of a show, also those the filters hide.
    std::vector<LibraryEpisode> showEpisodeCopies(const QString& key) const;
    void openCardMenu(const QModelIndex& index, const QPoint& globalPosition);
    // Opens the Duplicates page on the show's files that are in a group.
    void showInDuplicates(const QString& showKey);
    void openFolderOf(const QString& filePath);

    TvShowsPageServices services_;
    TvShowsPageParts parts_;
    TvShowsPageState state_;
    PagePosters posters_;
    TvShowsListModel* shows_ = nullptr;
    PageScanRun* scan_ = nullptr;

    EpisodeList lastEpisodes_;
    QHash<qint64, QString> seriesNames_;
    quint64 groupingGeneration_ = 0;

    PageScanControls scanControls_;
    SearchFilterBar* filterBar_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    SelectionBar* selectionBar_ = nullptr;
    QLabel* countsText_ = nullptr;
    QWidget* rightClickHint_ = nullptr;
    QLabel* episodesText_ = nullptr;
    ViewModeButtons viewButtons_;
    QWidget* topPart_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* emptyContent_ = nullptr;
    QListView* listView_ = nullptr;
    CardGrid* cardsView_ = nullptr;
    TvShowsOpenViews openViews_;
    // Without the parts: the open show's or episode's name.
    QLabel* placeholderTitle_ = nullptr;
    LibraryEntryRemover* remover_ = nullptr;
    QLabel* footer_ = nullptr;
    QString loggedCounts_;
    // Last: it goes first, so nothing is delivered to a page half gone.
    BackgroundCalls calls_;
};

// The TV Shows page over the application's services, for the home shell.
QWidget* createTvShowsPage(TvShowsPageServices services, TvShowsPageParts parts = {}, QWidget* parent = nullptr);

}  // namespace vlx
