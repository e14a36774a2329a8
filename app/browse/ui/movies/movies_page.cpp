/*
 * Puts the film page together and keeps it in step with one shared MoviesPageState. Database
 * streams feed rebuild_, user actions call the state, and the state's signals lead to the refresh
 * methods, which read everything back from it; widgets do not update each other directly. One
 * films model supplies the rows for the list, the flat cards and the genre sections, and
 * refreshContent() picks which of these, the empty page or a film's details is on show. The
 * constructor builds the widgets first, then connects the signals, then fills the page once.
 */
#include "app/browse/ui/movies/movies_page.h"

#include "app/browse/movies/film_details_text.h"
#include "app/browse/movies/movie_facts.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_card_delegate.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/browse/ui/movies/film_row_delegate.h"
#include "app/browse/ui/movies/genre_sections.h"
#include "app/browse/ui/movies/movies_proxy_model.h"
#include "app/browse/ui/movies/movies_rows_model.h"
#include "app/catalog/roots/page_scan_run.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/ui/library_notices.h"
#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/identify/library_identify.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/identify/ui/find_posters_button.h"
#include "app/identify/ui/identify_status_line.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/cover_file_image.h"
#include "app/ui_kit/page_scaffolding.h"
#include "app/ui_kit/search_filter_bar.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vlx {

namespace {

// Posters are drawn at most 220 px wide, in the 2:3 shape of a film poster.
constexpr int kPosterSide = 330;

// A row without a film, such as a genre header, gives a default LibraryMovie, so callers that can
// meet one test the Movie role first.
LibraryMovie movieAt(const QModelIndex& index) {
    return index.data(movie_roles::Movie).value<LibraryMovie>();
}

// A new listing of the films (a film's facts changed in the background) keeps
// the film the keyboard was on, so Return still opens it.
void keepCurrentFilmAcrossListings(QListView* view) {
    // Call this after setModel(). It takes the model the view has now, and the view's own reset
    // handler, which drops the current index, is then connected earlier and runs before the one
    // that restores it.
    QAbstractItemModel* model = view->model();
    // Shared by the two handlers, which live as long as the view; -1 stands for no film, as when a
    // genre header was current.
    auto kept = std::make_shared<qint64>(-1);
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view, [view, kept] {
        const QModelIndex current = view->currentIndex();
        *kept = current.data(movie_roles::Movie).isValid() ? movieAt(current).id : -1;
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model, kept] {
        if (*kept < 0) return;
        // The film is looked up by id because its row may have moved: row 4 before can be row 7
        // after. If it is no longer listed, the view is left without a current row.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(movie_roles::Movie).isValid() && movieAt(index).id == *kept) {
                view->setCurrentIndex(index);
                return;
            }
        }
    });
}

// Used when the parts bring no details builder: just the title and a way back.
QWidget* defaultDetails(QWidget* parent, const QString& title, std::function<void()> back) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* backButton = secondaryButton(QStringLiteral("Back to Movies"), page);
    QObject::connect(backButton, &QPushButton::clicked, page, std::move(back));
    layout->addWidget(backButton, 0, Qt::AlignLeft);
    layout->addWidget(toneLabel(title, 22, TextTone::Primary, 600, page));
    layout->addStretch();
    return page;
}

}  // namespace

MoviesPage::MoviesPage(MoviesPageServices services, MoviesPageParts parts, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      parts_(std::move(parts)),
      rebuild_(state_, services_.runInBackground),
      posters_(services_) {
    films_ = new MoviesListModel(
        state_,
        [this](const QString& url) {
            // The lookup yields the file for a poster address, and the picture is then decoded to
            // the size it is drawn at: 220 wide in 2:3 makes 220 x 3 / 2 = 330 high.
            return posters_.decoded(posters_.lookups().posterFileFor(url), this,
                                    [](const QString& file) { return CoverFileImage(file, kPosterSide).decode(); });
        },
        this);
    // Both models read through films_, so it must exist before them, and a poster loaded for one
    // view is there for the other.
    cardsModel_ = new MoviesProxyModel(state_, *films_, this);
    rowsModel_ = new MoviesRowsModel(state_, *films_, MoviesRowsModel::listRows(state_), this);
    // films_ passes the duplicates on to the state, so the chips and whatever else reads the state
    // see the same copies.
    followDuplicates(this, services_.duplicates.paths,
                     [this](const DuplicatesIndex& duplicates) { films_->setDuplicates(duplicates); });
    scan_ = new PageScanRun(moviesScanKind(), services_.database, services_.scanner, services_.runInBackground, this);

    auto* layout = new QVBoxLayout(this);
    scanControls_ =
        addPageTitleRow(this, layout, QStringLiteral("Movies"), QStringLiteral("Scan for new movies"), scan_);
    const PageTopPart top = addPageTopPart(this, layout, services_);
    topPart_ = top.widget;
    buildFilterBar(top.column);
    if (parts_.selectionBar) top.column->addWidget(parts_.selectionBar(topPart_, state_));
    buildStatusRow(top.column);
    buildContent(layout);

    addPageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { search_->setFocus(Qt::ShortcutFocusReason); });
    addPageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { state_.selectAllVisible(); });
    if (parts_.showShortcuts)
        addPageShortcut(this, QKeySequence(Qt::Key_Question), [this] { parts_.showShortcuts(this); });

    connect(scan_, &PageScanRun::changed, this, [this] { scanControls_.show(*scan_); });
    connect(scan_, &PageScanRun::finished, this, [this](const LibraryNoticeText& notice) {
        showLibraryNotice(this, notice);
    });
    // Connected after the build steps, because the handlers use the filter bar, the status line
    // and the content stack without checking for null.
    connect(&state_, &MoviesPageState::filtersChanged, this, &MoviesPage::refreshFilters);
    connect(&state_, &MoviesPageState::visibleChanged, this, [this] {
        refreshStatus();
        refreshContent();
    });
    connect(&state_, &MoviesPageState::viewChanged, this, [this] {
        refreshStatus();
        refreshContent();
    });
    connect(&state_, &MoviesPageState::openMovieChanged, this, &MoviesPage::refreshContent);
    connect(&state_, &MoviesPageState::entriesChanged, this, [this] {
        // A film open for details is shown again with what the new list says of it.
        detailsFor_.reset();
        refreshContent();
    });

    const LibraryStreamContext context = pageStreamContext(services_);
    // A failed read is logged and leaves the films already listed in place instead of emptying the
    // page.
    libraryMoviesStream(this, context, [this](DbResult<std::vector<LibraryMovie>> movies) {
        if (movies) {
            rebuild_.setMovies(std::move(*movies));
        } else {
            qWarning() << "MoviesPage: the film list could not be read:" << movies.error().message;
        }
    });
    watchQuery<MovieTitleOverrides>(this, services_.database, {QStringLiteral("title_overrides")},
                                    &loadMovieTitleOverrides, [this](const DbResult<MovieTitleOverrides>& overrides) {
                                        // If the read fails, the overrides in use stay.
                                        if (overrides) rebuild_.setTitleOverrides(*overrides);
                                    });

    // The signals report changes only, so the first state of the page is shown by hand.
    scanControls_.show(*scan_);
    refreshFilters();
    refreshStatus();
    refreshContent();
}

// Child widgets left to the QWidget destructor would go after this class's members, the state
// among them, and the views would outlive what they read.
MoviesPage::~MoviesPage() {
    // The views go before the models they read, and the decodes under way
    // finish before the models they report to go.
    delete content_;
    posters_.waitForDecodes();
}

void MoviesPage::buildFilterBar(QVBoxLayout* layout) {
    // Typing starts the delay, and the text is read from the box when the delay ends, so the films
    // are filtered by the latest text rather than at each key. The box itself is made further
    // down; the lambda needs it no earlier than that.
    searchDelay_ = addSearchDelay(this, kSearchDelayMs, [this] { state_.setSearchText(search_->text()); });

    SearchFilterBar::Config config;
    config.hint = QStringLiteral("Search movies...");
    config.onSearchChanged = [this](const QString&) { searchDelay_->start(); };
    // Given as a function, so that refreshFilters() can have the fields made again from the
    // current state.
    config.filters = [this] { return filterFields(); };
    config.filterButtonKey = QStringLiteral("movies-filter-menu");
    config.actions = {new FindPostersButton(services_.identify, services_.settings, QStringLiteral("movies"), this)};
    if (parts_.fetchMissing) config.actions.append(parts_.fetchMissing(this));
    if (parts_.applyMetadata) {
        // The rows are handed over as a function too, so they follow the selection and filters at
        // the time of the call, not those of now.
        QWidget* metadata = parts_.applyMetadata(this, [this] { return metadataRows(); });
        const auto follow = [this, metadata] { metadata->setEnabled(!state_.visible().empty()); };
        // The widget is the context of the connection, so the connection ends with it. The direct
        // call below sets the first state, as the signal has not come yet.
        connect(&state_, &MoviesPageState::visibleChanged, metadata, follow);
        follow();
        config.actions.append(metadata);
    } else {
        config.actions.append(unavailablePageButton(QStringLiteral("Apply metadata"),
                                                    QStringLiteral("Write titles and details into the files of the films"),
                                                    QStringLiteral("apply-metadata-button")));
    }
    // Under the controls that start matching, on their side.
    config.lineUnder = new IdentifyStatusLine(services_.identify, this);
    config.lineUnderAlignment = Qt::AlignRight;
    filterBar_ = new SearchFilterBar(std::move(config), this);
    // The bar builds its own search box, so search_ is valid from here on; the delay, the shortcut
    // and the focus call rely on it.
    search_ = filterBar_->searchBox();
    layout->addWidget(filterBar_);
}

// Takes the films chosen for a bulk action or, if there are none, the visible ones. With nothing
// chosen and a search that leaves 3 films, those 3 are returned. Both lists hold positions in
// entries(), so they are good only until the entries change; the films are therefore copied out
// here.
ApplyMetadataRows MoviesPage::metadataRows() const {
    std::vector<int> chosen = state_.filmsForBulkAction();
    if (chosen.empty()) chosen = state_.visible();
    ApplyMetadataRows rows;
    for (int film : chosen) rows.films.push_back(state_.entries()[static_cast<size_t>(film)].movie);
    return rows;
}

QList<FilterField> MoviesPage::filterFields() {
    QList<FilterField> fields;
    for (const MoviesFilterControl& control : state_.filterControls()) {
        // The label is copied into the callback because the control is gone when a choice is made.
        // It is also the key by which the state finds the filter.
        fields.append({control.label, control.value, control.options,
                       [this, label = control.label](const QString& value) { state_.chooseFilter(label, value); },
                       control.neutral});
    }
    return fields;
}

void MoviesPage::buildStatusRow(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout();
    statusText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    rightClickHint_ =
        toneLabel(QStringLiteral("Right-click any movie for more actions"), 12, TextTone::Muted, 400, this, false);
    row->addWidget(statusText_);
    row->addWidget(rightClickHint_);
    row->addStretch();
    // The buttons report true for cards, while viewButtons_.show() in refreshStatus() takes true
    // for list.
    viewButtons_ = addViewModeButtons(
        this, row, QStringLiteral("View as list (detailed rows)"), QStringLiteral("View as cards (compact)"),
        [this](bool cards) { state_.setViewMode(cards ? MovieViewMode::cards : MovieViewMode::list); });
    layout->addLayout(row);
}

// Builds either film view and wires it to the state, so that a click means the same in both. The
// selection goes by file path and opening goes by film id. The caller sets the model afterwards,
// which is why nothing here reads one.
QListView* MoviesPage::filmView(bool cards, const QString& key) {
    QListView* view = nullptr;
    const auto toggle = [this](const QModelIndex& index) { state_.toggleSelected(movieAt(index).filePath); };
    const auto open = [this](const QModelIndex& index) { state_.openMovie(movieAt(index).id); };
    const auto duplicates = [this](const QModelIndex& index) { showInDuplicates(movieAt(index)); };
    if (cards) {
        auto* delegate = new FilmCardDelegate(&filmMatchReading);
        view = new FilmCardGrid(delegate, this);
        connect(delegate, &FilmCardDelegate::openRequested, this, open);
        connect(delegate, &FilmCardDelegate::duplicatesRequested, this, duplicates);
        connect(delegate, &FilmCardDelegate::selectionToggled, this, toggle);
        connect(delegate, &FilmCardDelegate::decisionRequested, this, &MoviesPage::fixMatchOf);
    } else {
        view = new QListView(this);
        auto* delegate = new FilmRowDelegate(&filmMatchReading, view);
        configureFilmRowList(view, delegate);
        connect(delegate, &FilmRowDelegate::openRequested, this, open);
        connect(delegate, &FilmRowDelegate::duplicatesRequested, this, duplicates);
        connect(delegate, &FilmRowDelegate::selectionToggled, this, toggle);
        connect(delegate, &FilmRowDelegate::genreFoldRequested, this,
                [this](const QString& genre) { state_.toggleGenreCollapsed(genre); });
        // Lets the owner of the page connect the row's own buttons, such as add to playlist;
        // without this part their signals are not connected here.
        if (parts_.rowActions) parts_.rowActions(*delegate);
    }
    // Return on a film opens it, as a click does; genre headers open nothing.
    connect(view, &QListView::activated, this, [open](const QModelIndex& index) {
        if (index.data(movie_roles::Movie).isValid()) open(index);
    });
    view->setObjectName(key);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QListView::customContextMenuRequested, this,
            [this, view](const QPoint& position) { showContextMenu(view, position); });
    return view;
}

void MoviesPage::buildContent(QVBoxLayout* layout) {
    content_ = new QStackedWidget(this);
    emptyContent_ = new QWidget(content_);
    listView_ = filmView(false, QStringLiteral("movies-list"));
    // The model is set before keepCurrentFilmAcrossListings(), which asks the view for it.
    listView_->setModel(rowsModel_);
    cardsView_ = filmView(true, QStringLiteral("movies-cards"));
    cardsView_->setModel(cardsModel_);
    keepCurrentFilmAcrossListings(listView_);
    keepCurrentFilmAcrossListings(cardsView_);
    // Reads the rows model of the list rather than the cards model, since the sections are made
    // from its genre header rows. A genre folded in one view is thus folded in the other.
    genreSections_ = new FilmGenreSections(rowsModel_, &filmMatchReading, content_);
    genreSections_->setObjectName(QStringLiteral("movies-cards-by-genre"));
    connect(genreSections_, &FilmGenreSections::openRequested, this,
            [this](const QModelIndex& index) { state_.openMovie(movieAt(index).id); });
    connect(genreSections_, &FilmGenreSections::duplicatesRequested, this,
            [this](const QModelIndex& index) { showInDuplicates(movieAt(index)); });
    connect(genreSections_, &FilmGenreSections::decisionRequested, this, &MoviesPage::fixMatchOf);
    connect(genreSections_, &FilmGenreSections::selectionToggled, this,
            [this](const QModelIndex& index) { state_.toggleSelected(movieAt(index).filePath); });
    connect(genreSections_, &FilmGenreSections::genreFoldRequested, this,
            [this](const QString& genre) { state_.toggleGenreCollapsed(genre); });
    connect(genreSections_, &FilmGenreSections::contextMenuRequested, this,
            [this](const QModelIndex& index, const QPoint& globalPosition) {
                // The position is already global here, unlike in showContextMenu(), which gets one
                // inside the view.
                if (parts_.contextMenu) parts_.contextMenu(this, movieAt(index), globalPosition);
            });
    // The casts give the list one element type. The empty page goes in first, and a QStackedWidget
    // shows its first page until told otherwise.
    for (QWidget* page : {emptyContent_, static_cast<QWidget*>(listView_), static_cast<QWidget*>(cardsView_),
                          static_cast<QWidget*>(genreSections_)}) {
        content_->addWidget(page);
    }
    layout->addWidget(content_, 1);
}

void MoviesPage::refreshFilters() {
    filterBar_->refreshFilters();
    // An open menu shows what the film list offers now.
    if (FilterMenuButton* button = filterBar_->filterButton(); button != nullptr && button->flyout() != nullptr) {
        button->flyout()->refresh();
    }
}

void MoviesPage::refreshStatus() {
    const QString status = state_.statusText();
    statusText_->setText(status);
    // The walkthroughs wait for this line.
    if (status != loggedStatus_) {
        loggedStatus_ = status;
        qInfo().noquote() << QStringLiteral("MoviesPage: ") + status;
    }
    const bool list = state_.viewMode() == MovieViewMode::list;
    rightClickHint_->setVisible(list);
    viewButtons_.show(list);
}

// Decides what fills the page, from the state alone, so it can be called after any change. An open
// film wins over the lists; without one, the details are taken down and a list view is chosen.
void MoviesPage::refreshContent() {
    const std::optional<int> open = state_.openMovieEntry();
    // Title controls, filters and status make room for the details and return with the list.
    topPart_->setVisible(!open);
    if (open) {
        const LibraryMovie& movie = state_.entries()[static_cast<size_t>(*open)].movie;
        // Details stay while the same film is open, so a change of filter or view does not disturb
        // them. After a new listing detailsFor_ is empty, which equals no id, and they are made
        // again even for the same film.
        if (!details_ || detailsFor_ != movie.id) {
            // Details built again under a new listing (a conversion ending in
            // the background) leave the keyboard where the user has it.
            bool leaveKeyboard = false;
            if (details_) {
                const QWidget* holder = keyboardHolderOf(this);
                // True when the focus is outside the old details, for example in another part of
                // the window, and also when nothing holds it. If it was inside them, the new
                // details may take it over.
                leaveKeyboard = holder != details_ && !details_->isAncestorOf(holder);
                details_->deleteLater();
            }
            const auto back = [this] { state_.closeMovie(); };
            details_ = parts_.details ? parts_.details(content_, movie, back)
                                      : defaultDetails(content_, state_.entries()[static_cast<size_t>(*open)].displayTitle, back);
            // A plain widget, such as the one from defaultDetails(), is no ShortcutPage; the cast
            // gives null and the step is skipped.
            if (auto* page = qobject_cast<ShortcutPage*>(details_); page && leaveKeyboard) page->leaveKeyboardOnFirstShow();
            details_->setObjectName(QStringLiteral("movies-details"));
            content_->addWidget(details_);
            detailsFor_ = movie.id;
        }
        content_->setCurrentWidget(details_);
        return;
    }
    if (details_) {
        content_->removeWidget(details_);
        // Deleted later, not now: the call may come from the page's own back button, which must
        // survive its click handler. Clearing the id makes the next opening build new details,
        // even for the same film.
        details_->deleteLater();
        details_ = nullptr;
        detailsFor_.reset();
    }
    // The order matters. No visible film beats any view mode, and grouping is asked about only for
    // cards, because the list shows its genre headers through its own model. Cards with grouping
    // on give the sections, cards without it the flat grid.
    if (state_.visible().empty()) {
        content_->setCurrentWidget(emptyContent_);
    } else if (state_.viewMode() == MovieViewMode::list) {
        content_->setCurrentWidget(listView_);
    } else if (state_.groupByGenre()) {
        content_->setCurrentWidget(genreSections_);
    } else {
        content_->setCurrentWidget(cardsView_);
    }
}

void MoviesPage::fixMatchOf(const QModelIndex& index) {
    // Without this part a request to fix a match does nothing.
    if (parts_.fixMatch) parts_.fixMatch(this, movieAt(index));
}

void MoviesPage::showInDuplicates(const LibraryMovie& movie) {
    if (!services_.duplicates.open || movie.filePath.isEmpty()) return;
    // The entry carries the title as the page shows it. If the film is no longer among the
    // entries, the title is made from the film itself.
    const MovieListEntry* entry = state_.entryOf(movie.id);
    services_.duplicates.open(entry != nullptr ? entry->displayTitle : movieDisplayTitle(movie), {movie.filePath});
}

void MoviesPage::showContextMenu(QListView* view, const QPoint& position) {
    if (!parts_.contextMenu) return;
    // The position is relative to the viewport, as indexAt() expects. Empty space gives an invalid
    // index, whose data is invalid as well, so it gets no menu, and neither does a genre header.
    const QModelIndex index = view->indexAt(position);
    const QVariant movie = index.data(movie_roles::Movie);
    if (!movie.isValid()) return;
    parts_.contextMenu(this, movie.value<LibraryMovie>(), view->viewport()->mapToGlobal(position));
}

// As with other widgets, a parent takes ownership of the page; with a null parent the caller has
// to delete it.
QWidget* createMoviesPage(MoviesPageServices services, MoviesPageParts parts, QWidget* parent) {
    return new MoviesPage(std::move(services), std::move(parts), parent);
}

}  // namespace vlx
