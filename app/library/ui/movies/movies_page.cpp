/*
 * Builds the Movies page: a title row with the scan controls, a search and filter bar, a status
 * row, and a stack that shows the films or the details of one film. Clicks, keys and filter
 * choices change state_, and its signals lead back to the refresh methods, which set the widgets
 * from it. Film lists and title overrides come from database watches and go to rebuild_, which is
 * built on the same state. The models over that state feed the list, the cards and the genre
 * sections. The widgets have to exist before the first refresh, so the constructor builds them,
 * connects the signals and then refreshes once.
 */
#include "app/library/ui/movies/movies_page.h"

#include "app/core/future_delivery.h"
#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/library/identify/library_identify.h"
#include "app/library/metadata/poster_art_lookups.h"
#include "app/library/movies/film_details_text.h"
#include "app/library/movies/movie_facts.h"
#include "app/library/movies/movie_roles.h"
#include "app/library/roots/page_scan_run.h"
#include "app/library/scan/library_scanner.h"
#include "app/library/ui/find_posters_button.h"
#include "app/library/ui/library_notices.h"
#include "app/library/ui/movies/film_card_delegate.h"
#include "app/library/ui/movies/film_card_grid.h"
#include "app/library/ui/movies/film_row_delegate.h"
#include "app/library/ui/movies/genre_sections.h"
#include "app/library/ui/movies/movies_proxy_model.h"
#include "app/library/ui/movies/movies_rows_model.h"
#include "app/library/ui/view_mode_button.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/cover_file_image.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/search_filter_bar.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Posters are drawn at most 220 px wide, in the 2:3 shape of a film poster.
constexpr int kPosterSide = 330;

const QString kNotInThisBuild = QStringLiteral(" — Not part of this build yet");

QPushButton* unavailableButton(const QString& label, const QString& tooltip, const QString& key) {
    auto* button = secondaryButton(label);
    button->setObjectName(key);
    button->setEnabled(false);
    button->setToolTip(tooltip + kNotInThisBuild);
    return button;
}

// An index that carries no film, such as a genre header, gives a default-constructed LibraryMovie.
// Code that has to tell the two apart checks the variant with isValid first.
LibraryMovie movieAt(const QModelIndex& index) {
    return index.data(movie_roles::Movie).value<LibraryMovie>();
}

// Plain details page for when the page parts supply none: a back button and the title. The page is
// the context object of the connection, so the back callback goes with it.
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

// rebuild_ takes its runner from services_, not from the parameter, which has been moved from by
// then. Members are initialised in the order of their declaration, so services_ must stay declared
// before rebuild_.
MoviesPage::MoviesPage(MoviesPageServices services, MoviesPageParts parts, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      parts_(std::move(parts)),
      rebuild_(state_, services_.runInBackground) {
    // Lookups passed in by the caller are shared; without them the page makes its own over the
    // same database and settings.
    posterLookups_ = services_.posters;
    if (!posterLookups_) {
        posterLookups_ = std::make_shared<PosterArtLookups>(std::make_shared<PosterArtService>(
            services_.database, services_.settings, std::make_unique<PosterArtCache>()));
    }
    // A pool of its own keeps picture decoding off the global thread pool, holds it to two
    // pictures at a time, and lets the destructor wait for just these tasks.
    decodeThreads_ = std::make_unique<QThreadPool>();
    decodeThreads_->setMaxThreadCount(2);
    // The second argument turns a poster address into a future picture in two steps: the lookup
    // finds a file, then a pool thread decodes it. The future is returned at once, before either
    // step is done.
    films_ = new MoviesListModel(
        state_,
        [this](const QString& url) {
            // QPromise can be moved but not copied, so a shared pointer lets the lookup callback
            // and the decode task both hold it until the picture is delivered.
            auto promise = std::make_shared<QPromise<QImage>>();
            promise->start();
            QFuture<QImage> picture = promise->future();
            whenFinished(posterLookups_->posterFileFor(url), this, [this, promise](const std::optional<QString>& file) {
                if (!file) {
                    // No file still ends the future, with a null image, so whoever waits on it is
                    // not left hanging.
                    promise->addResult(QImage());
                    promise->finish();
                    return;
                }
                // The task captures the promise and a copy of the file path, but not the page, as
                // it runs on another thread.
                decodeThreads_->start([promise, file = *file] {
                    promise->addResult(CoverFileImage(file, kPosterSide).decode());
                    promise->finish();
                });
            });
            return picture;
        },
        this);
    cardsModel_ = new MoviesProxyModel(state_, *films_, this);
    rowsModel_ = new MoviesRowsModel(state_, *films_, MoviesRowsModel::listRows(state_), this);
    // The duplicates index is optional. When there is one, it is handed over now and again at
    // every change, since the signal alone would leave the films without it until the first
    // change.
    if (const DuplicatePaths* duplicates = services_.duplicates.paths) {
        films_->setDuplicates(duplicates->index());
        connect(duplicates, &DuplicatePaths::changed, this,
                [this, duplicates] { films_->setDuplicates(duplicates->index()); });
    }
    scan_ = new PageScanRun(moviesScanKind(), services_.database, services_.scanner, services_.runInBackground, this);

    auto* layout = new QVBoxLayout(this);
    buildTitleRow(layout);
    // Filter bar, selection bar and status row share this parent so that refreshContent can hide
    // them in one call while a film is open. The title row stays outside it and remains visible.
    topPart_ = new QWidget(this);
    auto* top = new QVBoxLayout(topPart_);
    top->setContentsMargins(0, 0, 0, 0);
    buildFilterBar(top);
    if (parts_.selectionBar) top->addWidget(parts_.selectionBar(topPart_, state_));
    buildStatusRow(top);
    layout->addWidget(topPart_);
    buildContent(layout);

    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // The shortcuts of this page work while the focus is on it or on one of its children, so the
    // same keys stay free for other parts of the window.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] { search_->setFocus(Qt::ShortcutFocusReason); });
    auto* selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    selectAll->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QShortcut::activated, this, [this] { state_.selectAllVisible(); });
    if (parts_.showShortcuts) {
        auto* help = new QShortcut(QKeySequence(Qt::Key_Question), this);
        help->setContext(Qt::WidgetWithChildrenShortcut);
        connect(help, &QShortcut::activated, this, [this] { parts_.showShortcuts(this); });
    }

    connect(scan_, &PageScanRun::changed, this, &MoviesPage::refreshScan);
    connect(scan_, &PageScanRun::finished, this, [this](const LibraryNoticeText& notice) {
        showLibraryNotice(this, notice);
    });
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

    LibraryStreamContext context;
    context.database = services_.database;
    context.gate = services_.gate;
    // Captures a reference to the scanner itself, not the page, so the scanner must live as long
    // as the stream can call this.
    context.scanRunning = [&scanner = services_.scanner] { return scanner.isScanRunning(); };
    // A failed read is logged and nothing is passed on, so the films from the last good read stay
    // on the page.
    libraryMoviesStream(this, context, [this](DbResult<std::vector<LibraryMovie>> movies) {
        if (movies) {
            rebuild_.setMovies(std::move(*movies));
        } else {
            qWarning() << "MoviesPage: the film list could not be read:" << movies.error().message;
        }
    });
    // Watches the title overrides apart from the film list. Either may arrive first, so each is
    // handed to rebuild_ by itself, and a failed read leaves the earlier overrides in use.
    watchQuery<MovieTitleOverrides>(this, services_.database, {QStringLiteral("title_overrides")},
                                    &loadMovieTitleOverrides, [this](const DbResult<MovieTitleOverrides>& overrides) {
                                        if (overrides) rebuild_.setTitleOverrides(*overrides);
                                    });

    // The signals report changes only, so the widgets need this first fill to show the starting
    // state.
    refreshScan();
    refreshFilters();
    refreshStatus();
    refreshContent();
}

// Left to QWidget, the views would be deleted after this class's own members, state_ among them,
// had already been destroyed. That is why the stack is deleted by hand here.
MoviesPage::~MoviesPage() {
    // The views go before the models they read, and the decodes under way
    // finish before the models they report to go.
    delete content_;
    decodeThreads_->waitForDone();
}

// The scan button and the pair of ring and status text take turns in this row; refreshScan decides
// which of them shows.
void MoviesPage::buildTitleRow(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout();
    auto* title = new ElidedLabel(QStringLiteral("Movies"), 1, this);
    QFont font = title->font();
    font.setPointSizeF(22);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    row->addWidget(title, 1);
    scanButton_ = new PrimaryButton(QStringLiteral("Scan for new movies"), this);
    connect(scanButton_, &QPushButton::clicked, this, [this] { scan_->start(); });
    scanRing_ = new ProgressRing(16, 2, this);
    scanStatus_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    row->addWidget(scanRing_);
    row->addWidget(scanStatus_);
    row->addWidget(scanButton_);
    layout->addLayout(row);
}

// Typing does not filter at once. Each change of the text restarts a single-shot timer, and the
// text reaches state_ once no change has come for kSearchDelayMs. Three quick keystrokes therefore
// cause one filter run, with the text as it stands at the end.
void MoviesPage::buildFilterBar(QVBoxLayout* layout) {
    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    connect(searchDelay_, &QTimer::timeout, this, [this] {
        // The text is read when the timer ends, not when it starts. If the page is hidden at that
        // moment, nothing is applied.
        if (isVisible()) state_.setSearchText(search_->text());
    });

    SearchFilterBar::Config config;
    config.hint = QStringLiteral("Search movies...");
    config.onSearchChanged = [this](const QString&) { searchDelay_->start(); };
    // Passed as a function, not as a finished list, so that the bar can ask for the current
    // options and values again.
    config.filters = [this] { return filterFields(); };
    config.filterButtonKey = QStringLiteral("movies-filter-menu");
    config.actions = {new FindPostersButton(services_.identify, services_.settings, QStringLiteral("movies"), this)};
    if (parts_.fetchMissing) config.actions.append(parts_.fetchMissing(this));
    config.actions.append(unavailableButton(QStringLiteral("Apply metadata"),
                                            QStringLiteral("Write titles and details into the files of the films"),
                                            QStringLiteral("apply-metadata-button")));
    filterBar_ = new SearchFilterBar(std::move(config), this);
    search_ = filterBar_->searchBox();
    layout->addWidget(filterBar_);
}

// Turns the controls of the state into fields for the filter bar. The label doubles as the key
// that chooseFilter gets back, and it is captured by value because the control is gone once the
// loop ends.
QList<FilterField> MoviesPage::filterFields() {
    QList<FilterField> fields;
    for (const MoviesFilterControl& control : state_.filterControls()) {
        fields.append({control.label, control.value, control.options,
                       [this, label = control.label](const QString& value) { state_.chooseFilter(label, value); },
                       control.neutral});
    }
    return fields;
}

void MoviesPage::buildStatusRow(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout();
    statusText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    rightClickHint_ = toneLabel(QStringLiteral("Right-click any movie for more actions"), 12, TextTone::Muted, 400,
                                this, false);
    row->addWidget(statusText_);
    row->addWidget(rightClickHint_);
    row->addStretch();
    // Captures row as a pointer by value and passes the mode on to the click handler by value,
    // since the handler outlives this method.
    const auto viewButton = [this, row](const QString& text, const QString& tooltip, MovieViewMode mode) {
        auto* button = new ViewModeButton(text, tooltip, this);
        connect(button, &QToolButton::clicked, this, [this, mode] { state_.setViewMode(mode); });
        row->addWidget(button);
        return button;
    };
    listButton_ = viewButton(QStringLiteral("List"), QStringLiteral("View as list (detailed rows)"),
                             MovieViewMode::list);
    cardsButton_ = viewButton(QStringLiteral("Cards"), QStringLiteral("View as cards (compact)"),
                              MovieViewMode::cards);
    layout->addLayout(row);
}

// Makes a card or row view with its handlers connected but without a model, which the caller sets.
// Both delegates lead to the same three handlers, so opening, selecting and showing duplicates
// work alike in either view. The key becomes the object name of the view.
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
    } else {
        view = new QListView(this);
        auto* delegate = new FilmRowDelegate(&filmMatchReading, view);
        configureFilmRowList(view, delegate);
        connect(delegate, &FilmRowDelegate::openRequested, this, open);
        connect(delegate, &FilmRowDelegate::duplicatesRequested, this, duplicates);
        connect(delegate, &FilmRowDelegate::selectionToggled, this, toggle);
        connect(delegate, &FilmRowDelegate::genreFoldRequested, this,
                [this](const QString& genre) { state_.toggleGenreCollapsed(genre); });
        // The extra row actions go to the row delegate; the card delegate is not offered them.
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

// Creates the four lasting pages of the stack; the details page is added later by refreshContent.
// The list and the genre sections share rowsModel_, while the plain cards read cardsModel_. The
// genre sections are not made by filmView, so their signals are connected here to the same
// actions.
void MoviesPage::buildContent(QVBoxLayout* layout) {
    content_ = new QStackedWidget(this);
    emptyContent_ = new QWidget(content_);
    listView_ = filmView(false, QStringLiteral("movies-list"));
    listView_->setModel(rowsModel_);
    cardsView_ = filmView(true, QStringLiteral("movies-cards"));
    cardsView_->setModel(cardsModel_);
    genreSections_ = new FilmGenreSections(rowsModel_, &filmMatchReading, content_);
    genreSections_->setObjectName(QStringLiteral("movies-cards-by-genre"));
    connect(genreSections_, &FilmGenreSections::openRequested, this,
            [this](const QModelIndex& index) { state_.openMovie(movieAt(index).id); });
    connect(genreSections_, &FilmGenreSections::duplicatesRequested, this,
            [this](const QModelIndex& index) { showInDuplicates(movieAt(index)); });
    connect(genreSections_, &FilmGenreSections::selectionToggled, this,
            [this](const QModelIndex& index) { state_.toggleSelected(movieAt(index).filePath); });
    connect(genreSections_, &FilmGenreSections::genreFoldRequested, this,
            [this](const QString& genre) { state_.toggleGenreCollapsed(genre); });
    connect(genreSections_, &FilmGenreSections::contextMenuRequested, this,
            [this](const QModelIndex& index, const QPoint& globalPosition) {
                if (parts_.contextMenu) parts_.contextMenu(this, movieAt(index), globalPosition);
            });
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The empty page goes in first and so is the current one until refreshContent
    // chooses.
    for (QWidget* page : {emptyContent_, static_cast<QWidget*>(listView_), static_cast<QWidget*>(cardsView_),
                          static_cast<QWidget*>(genreSections_)}) {
        content_->addWidget(page);
    }
    layout->addWidget(content_, 1);
}

void MoviesPage::refreshScan() {
    const bool scanning = scan_->isScanning();
    scanButton_->setVisible(!scanning);
    scanRing_->setVisible(scanning);
    scanStatus_->setVisible(scanning);
    const QString& status = scan_->statusText();
    // Covers the time in which a scan has no status text to report yet.
    scanStatus_->setText(status.isEmpty() ? QStringLiteral("Scanning...") : status);
}

void MoviesPage::refreshFilters() {
    filterBar_->refreshFilters();
    // An open menu shows what the film list offers now.
    if (FilterMenuButton* button = filterBar_->filterButton(); button != nullptr && button->flyout() != nullptr) {
        button->flyout()->refresh();
    }
}

// Runs for changes of the visible films and of the view alike, so the same text can come twice in
// a row. It is logged only when it differs from the last one logged. The hint about right-clicking
// belongs to the list and is hidden for cards.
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
    listButton_->setActive(list);
    cardsButton_->setActive(!list);
}

// Picks the page of the stack, and the order of the tests matters. An open film wins over
// everything, then an empty result, then the list, and grouping counts only in card mode. With
// cards grouped by genre and a search that matches nothing, the empty page shows, not the genre
// sections.
void MoviesPage::refreshContent() {
    const std::optional<int> open = state_.openMovieEntry();
    topPart_->setVisible(!open);
    if (open) {
        // The open film is given as a position in entries(), so it is looked up afresh at each
        // refresh. The reference is used within this call only.
        const LibraryMovie& movie = state_.entries()[static_cast<size_t>(*open)].movie;
        // The details page is kept while the same film stays open, so a filter or view change does
        // not rebuild it. A reset detailsFor_ equals no id and forces a new page even for the same
        // film.
        if (!details_ || detailsFor_ != movie.id) {
            if (details_) details_->deleteLater();
            const auto back = [this] { state_.closeMovie(); };
            details_ = parts_.details ? parts_.details(content_, movie, back)
                                      : defaultDetails(content_, state_.entries()[static_cast<size_t>(*open)].displayTitle, back);
            details_->setObjectName(QStringLiteral("movies-details"));
            content_->addWidget(details_);
            detailsFor_ = movie.id;
        }
        content_->setCurrentWidget(details_);
        return;
    }
    // The film was closed. The page leaves the stack first, and the pointer is cleared so that the
    // next film gets a new page. Deletion is deferred because the closing may come from the page's
    // own back button, whose click handler is then still running.
    if (details_) {
        content_->removeWidget(details_);
        details_->deleteLater();
        details_ = nullptr;
        detailsFor_.reset();
    }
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

// Does nothing without a handler to open the duplicates or without a file path to look for. The
// title is the one shown in the list; a film with no entry there gets a title worked out from its
// own data.
void MoviesPage::showInDuplicates(const LibraryMovie& movie) {
    if (!services_.duplicates.open || movie.filePath.isEmpty()) return;
    const MovieListEntry* entry = state_.entryOf(movie.id);
    services_.duplicates.open(entry != nullptr ? entry->displayTitle : movieDisplayTitle(movie), {movie.filePath});
}

// A click on empty space gives an invalid index and a genre header has no film, so in both cases
// the variant is invalid and no menu opens.
void MoviesPage::showContextMenu(QListView* view, const QPoint& position) {
    if (!parts_.contextMenu) return;
    const QModelIndex index = view->indexAt(position);
    const QVariant movie = index.data(movie_roles::Movie);
    if (!movie.isValid()) return;
    // The position is in viewport coordinates, as indexAt expects, so the viewport and not the
    // view has to map it to the screen.
    parts_.contextMenu(this, movie.value<LibraryMovie>(), view->viewport()->mapToGlobal(position));
}

// With a parent, the page is deleted along with it; without one, the caller owns the page.
QWidget* createMoviesPage(MoviesPageServices services, MoviesPageParts parts, QWidget* parent) {
    return new MoviesPage(std::move(services), std::move(parts), parent);
}

}  // namespace vlx
