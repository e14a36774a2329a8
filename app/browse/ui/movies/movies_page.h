#pragma once

#include "app/browse/ui/apply_metadata_host.h"

#include "app/browse/duplicate_paths.h"
#include "app/browse/movies/movies_page_rebuild.h"
#include "app/browse/movies/movies_page_state.h"
#include "app/browse/ui/library_page_setup.h"
#include "app/browse/ui/movies/movies_list_model.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/filter_menu.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class FilmGenreSections;
class FilmRowDelegate;
class MoviesProxyModel;
class MoviesRowsModel;
class PageScanRun;
class PosterArtLookups;
class SearchFilterBar;

// The parts of the page that other areas draw. Every one may be left empty:
// then the row buttons ask for nothing, no selection bar, context menu or
// "Fetch missing" shows, and the details show the title with "Back to Movies". The films are
// always drawn by the film views (FilmCardGrid, FilmRowDelegate,
// FilmGenreSections), whose open, select and fold clicks the page handles.
struct MoviesPageParts {
    // Carries out the row buttons' actions (and says which this build lacks).
    std::function<void(FilmRowDelegate& rows)> rowActions;
    // Fix match for the film whose card's match badge was clicked.
    std::function<void(QWidget* page, const LibraryMovie& movie)> fixMatch;
    std::function<QWidget*(QWidget* parent, MoviesPageState& state)> selectionBar;
    std::function<QWidget*(QWidget* parent, const LibraryMovie& movie, std::function<void()> back)> details;
    std::function<void(QWidget* page, const LibraryMovie& movie, const QPoint& globalPosition)> contextMenu;
    // Opens the "Keyboard shortcuts" dialog at "Corvanta — Movies".
    std::function<void(QWidget* page)> showShortcuts;
    // The toolbar's "Fetch missing" button.
    std::function<QWidget*(QWidget* parent)> fetchMissing;
    // The toolbar's "Apply metadata" menu; without it the button is disabled.
    ApplyMetadataMenu applyMetadata;
};

// The Movies page uses only what both library pages use.
using MoviesPageServices = LibraryPageServices;

// The Movies page: title row with the scan, the filter bar, the selection
// bar, the status row and the films as cards, genre sections or list rows,
// or one film's details. The page shows the state; the rules live in
// MoviesPageState.
class MoviesPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 250;

    MoviesPage(MoviesPageServices services, MoviesPageParts parts = {}, QWidget* parent = nullptr);
    ~MoviesPage() override;

    MoviesPageState& state() { return state_; }
    const MoviesPageState& state() const { return state_; }
    MoviesListModel& films() { return *films_; }
    // Where the page finds its posters; its parts find theirs there too.
    PosterArtLookups& posterLookups() const { return posters_.lookups(); }
    // Opens the Duplicates page on the film's file; nothing without the way there.
    void showInDuplicates(const LibraryMovie& movie);
    bool canShowDuplicates() const { return bool(services_.duplicates.open); }

private:
    void buildFilterBar(QVBoxLayout* layout);
    void buildStatusRow(QVBoxLayout* layout);
    void buildContent(QVBoxLayout* layout);
    QListView* filmView(bool cards, const QString& key);
    void refreshFilters();
    // The page's filters as the filter menu offers them.
    QList<FilterField> filterFields();
    // The films the "Apply metadata" menu takes: the selected visible ones, else every visible one.
    ApplyMetadataRows metadataRows() const;
    void refreshStatus();
    void refreshContent();
    void showContextMenu(QListView* view, const QPoint& position);
    // A card's match badge asks for the film's fix match.
    void fixMatchOf(const QModelIndex& index);

    MoviesPageServices services_;
    MoviesPageParts parts_;
    MoviesPageState state_;
    // Shapes each film list on the background threads for the state.
    MoviesPageRebuild rebuild_;
    PagePosters posters_;
    MoviesListModel* films_ = nullptr;
    MoviesProxyModel* cardsModel_ = nullptr;
    MoviesRowsModel* rowsModel_ = nullptr;
    PageScanRun* scan_ = nullptr;

    PageScanControls scanControls_;
    QLineEdit* search_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    SearchFilterBar* filterBar_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* rightClickHint_ = nullptr;
    ViewModeButtons viewButtons_;
    QWidget* topPart_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* emptyContent_ = nullptr;
    QListView* listView_ = nullptr;
    QListView* cardsView_ = nullptr;
    FilmGenreSections* genreSections_ = nullptr;
    QWidget* details_ = nullptr;
    std::optional<qint64> detailsFor_;
    QString loggedStatus_;
};

// The Movies page over the application's services, for the home shell.
QWidget* createMoviesPage(MoviesPageServices services, MoviesPageParts parts = {}, QWidget* parent = nullptr);

}  // namespace vlx
