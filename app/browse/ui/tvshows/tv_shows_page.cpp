/*
 * Builds the TV shows page and keeps its widgets in step with the page state. Episodes read from
 * the database are grouped into shows in the background and handed to state_, whose signals then
 * reload the list model and call the refresh methods here. Clicks, keys and filter choices go the
 * other way: they change state_, and the widgets follow from its signals. One stacked widget holds
 * the empty page, the list, the cards, the show page and the episode details, and refreshContent()
 * picks among them.
 */
#include "app/browse/ui/tvshows/tv_shows_page.h"

#include "app/browse/tvshows/series_display_names.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/browse/ui/card_grid.h"
#include "app/browse/ui/movies/poster_thumbnail.h"
#include "app/browse/ui/tvshows/show_card_delegate.h"
#include "app/browse/ui/tvshows/show_row_delegate.h"
#include "app/browse/ui/tvshows/tv_shows_list_model.h"
#include "app/catalog/library_view_settings.h"
#include "app/catalog/roots/page_scan_run.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/db/streams/watched_query.h"
#include "app/identify/chosen_names/chosen_name_index.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/identify/ui/find_posters_button.h"
#include "app/identify/ui/identify_status_line.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/filter_menu.h"
#include "app/ui_kit/page_scaffolding.h"
#include "app/ui_kit/search_filter_bar.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/ui_kit/ui_scope.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

// A show's poster is decoded at the card's poster height.
constexpr double kCardPosterHeight = 150;

// What one background grouping brings back; the names belong to exactly this grouping, so both
// reach the state in one call.
struct GroupedDelivery {
    ShowGrouping grouping;
    QHash<QString, QString> displayNames;
};

}  // namespace

// The order matters throughout: services get their defaults first, then come the model and the
// scan run that the widgets need, then the widgets, then the signals whose handlers use those
// widgets, and last the database reads that set the signals off.
TvShowsPage::TvShowsPage(TvShowsPageServices services, TvShowsPageParts parts, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      parts_(std::move(parts)),
      state_(services_.missingReports),
      posters_(services_),
      calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("tv-shows-page"));
    setFocusPolicy(Qt::StrongFocus);
    // Callers may leave these two out; the defaults go in before anything on the page can use
    // them.
    if (!services_.fileManager) services_.fileManager = std::make_shared<platform::DesktopFileManager>();
    if (!services_.openUrl) services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    followDuplicates(this, services_.duplicates.paths,
                     [this](const DuplicatesIndex& duplicates) { state_.setDuplicates(duplicates); });
    // Made before the content, whose views need it, and before the page connects to showsChanged.
    // Slots run in the order they were connected, so the model has its new rows by the time the
    // page's own handler looks at them in focusShows().
    shows_ = new TvShowsListModel(
        state_,
        [this](const QString& key, std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) {
            // Worked out on each request, so a page moved to a screen of another density decodes
            // at the new size. The decode function gets the finished bounds and does not touch the
            // widget.
            const QSize bounds = posterDecodeBounds(kCardPosterHeight, devicePixelRatioF());
            return posters_.decoded(posters_.lookups().showPosterImage(key, tmdbId, tvdbId), this,
                                    [bounds](const QString& file) { return decodePosterFile(file, bounds); });
        },
        this);
    // The title row below takes this run for its scan controls, so it has to exist first.
    scan_ = new PageScanRun(tvShowsScanKind(), services_.database, services_.scanner, services_.runInBackground, this);

    auto* layout = new QVBoxLayout(this);
    scanControls_ = addPageTitleRow(this, layout, QStringLiteral("TV Shows"), QStringLiteral("Scan"), scan_);
    scanControls_.button->setObjectName(QStringLiteral("tv-scan-button"));
    const PageTopPart top = addPageTopPart(this, layout, services_);
    topPart_ = top.widget;
    // The calls from here on add to the layouts in the order seen on screen, top to bottom.
    buildFilterBar(top.column);
    selectionBar_ = new SelectionBar({}, topPart_);
    top.column->addWidget(selectionBar_);
    buildCountsRow(top.column);
    buildContent(layout);
    buildFooter(layout);

    addPageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_F),
                    [this] { filterBar_->searchBox()->setFocus(Qt::ShortcutFocusReason); });
    addPageShortcut(this, QKeySequence(Qt::Key_Question),
                    [this] { showShortcutReference(this, QStringLiteral("Corvanta — TV Shows")); });
    // The show page of the parts has its own Escape (it asks about the
    // selection first); two would cancel each other out.
    if (!parts_.openViews) addPageShortcut(this, QKeySequence(Qt::Key_Escape), [this] { goBack(); });
    if (libraryEntryRemoval(services_.removal, services_.fileDeletes).available())
        remover_ = new LibraryEntryRemover(this, services_.removal, services_.runInBackground, services_.fileDeletes);

    connect(scan_, &PageScanRun::changed, this, &TvShowsPage::refreshScan);
    connect(scan_, &PageScanRun::finished, this,
            [this](const LibraryNoticeText& notice) { showLibraryNotice(this, notice); });
    connect(&state_, &TvShowsPageState::filtersChanged, this, [this] { filterBar_->refreshFilters(); });
    // refreshContent() goes before focusShows(), which gives the keyboard to whichever view is
    // current by then.
    connect(&state_, &TvShowsPageState::showsChanged, this, [this] {
        refreshSelectionBar();
        refreshCounts();
        refreshContent();
        focusShows();
    });
    connect(&state_, &TvShowsPageState::showSelectionChanged, this, &TvShowsPage::refreshSelectionBar);
    // The counts row is refreshed too, because it holds the view buttons and the right click hint,
    // which depend on the mode.
    connect(&state_, &TvShowsPageState::viewModeChanged, this, [this] {
        refreshCounts();
        refreshContent();
    });
    connect(&state_, &TvShowsPageState::viewChanged, this, &TvShowsPage::refreshContent);

    const LibraryStreamContext context = pageStreamContext(services_);
    libraryEpisodesStream(this, context, [this](const DbResult<std::vector<LibraryEpisode>>& episodes) {
        // A failed read leaves the list as it was instead of emptying it.
        if (!episodes) {
            qWarning() << "TvShowsPage: the episode list could not be read:" << episodes.error().message;
            return;
        }
        groupDelivery(std::make_shared<const std::vector<LibraryEpisode>>(*episodes));
    });
    watchQuery<QHash<qint64, QString>>(
        this, services_.database, {QStringLiteral("cached_series"), QStringLiteral("title_overrides")},
        [](DbSession& session) { return seriesDisplayNames(session); },
        [this](const DbResult<QHash<qint64, QString>>& names) {
            // These tables can change without altering a single name, so an equal result does not
            // cause another grouping. A failed read keeps the names in use.
            if (!names || *names == seriesNames_) return;
            seriesNames_ = *names;
            // The names shown follow the series names: group the list again with them.
            if (lastEpisodes_) groupDelivery(lastEpisodes_);
        });
    // A chosen name is held back by what else the library holds, so the
    // library's tables count as well as the names themselves.
    watchQuery<ChosenNameIndex>(
        this, services_.database,
        {QStringLiteral("title_overrides"), QStringLiteral("library_episodes"), QStringLiteral("library_movies"),
         QStringLiteral("cached_series")},
        [](DbSession& session) { return loadChosenNameIndex(session); },
        [this](const DbResult<ChosenNameIndex>& chosen) {
            // On failure the chosen names set before stay in force.
            if (!chosen) {
                qWarning() << "TvShowsPage: the chosen show names could not be read:" << chosen.error().message;
                return;
            }
            state_.setChosenNames(*chosen);
        });

    state_.setSeasonsStartCollapsed(tvSeasonsStartCollapsed(services_.settings));
    // The signals tell only of later changes, so the first state is put on screen by hand.
    refreshScan();
    refreshSelectionBar();
    refreshCounts();
    refreshContent();
}

TvShowsPage::~TvShowsPage() {
    // The views go before the model they read, and the decodes under way
    // finish before the model they report to goes.
    delete content_;
    posters_.waitForDecodes();
}

void TvShowsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The setting is changed on another screen: read it each time the page shows.
    state_.setSeasonsStartCollapsed(tvSeasonsStartCollapsed(services_.settings));
    // The page takes the keyboard once it is up.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        focusShows();
    });
}

// Gives the keyboard to the list or the cards when one of them is showing. It is called after many
// changes, so it gives up quietly whenever the moment is not right.
void TvShowsPage::focusShows() {
    // Only while the keyboard is with the page itself, never taken from a control.
    if (!isVisible() || keyboardHolderOf(this) != this) return;
    auto* view = qobject_cast<QListView*>(content_->currentWidget());
    // The empty page is a plain widget, so the cast yields null for it; a view without rows has
    // nothing to make current either.
    if (view == nullptr || shows_->rowCount() == 0) return;
    // A current show is kept; only a view without one starts at the first row.
    if (!view->currentIndex().isValid()) view->setCurrentIndex(shows_->index(0));
    view->setFocus(Qt::OtherFocusReason);
    // Says where the keyboard went, for the walkthroughs, which type only then.
    qInfo().noquote() << QStringLiteral("TvShowsPage: \"%1\" has the keyboard").arg(view->objectName());
}

// Groups the episodes in the background and hands the result to the state. Both new episodes and
// new series names come through here, so two runs can overlap; the generation number makes the
// latest one win. If run 4 finishes after run 5 has started, 4 no longer equals the counter and
// its result is dropped.
void TvShowsPage::groupDelivery(EpisodeList episodes) {
    // Kept so that a change of names can group again without another read of the episodes.
    lastEpisodes_ = episodes;
    const quint64 generation = ++groupingGeneration_;
    // The task works on its own copy of the names and on a shared, constant episode list, so it
    // reads no member of the page while the page goes on changing.
    calls_.run<std::shared_ptr<GroupedDelivery>>(
        [episodes = std::move(episodes), names = seriesNames_](std::stop_token) {
            auto delivery = std::make_shared<GroupedDelivery>();
            delivery->grouping = groupEpisodesByShow(episodes);
            // The display names are worked out for the shows of the grouping, so the grouping has
            // to be there first.
            delivery->displayNames = showDisplayNames(delivery->grouping, names);
            return delivery;
        },
        [this, generation](const std::shared_ptr<GroupedDelivery>& delivery) {
            // A newer delivery is on its way: this one is out of date.
            if (generation != groupingGeneration_) return;
            // The contents are moved out, which leaves the delivery empty. The signal comes after,
            // so its listeners find the state already updated.
            state_.setGrouping(std::move(delivery->grouping), std::move(delivery->displayNames));
            Q_EMIT groupingDelivered();
        });
}

void TvShowsPage::buildFilterBar(QVBoxLayout* layout) {
    QWidget* fetchMissing =
        parts_.fetchMissingButton
            ? parts_.fetchMissingButton(this)
            : unavailablePageButton(QStringLiteral("Fetch missing"),
                                    QStringLiteral("See what the library still lacks (descriptions, matches, file "
                                                   "details) and fetch it now instead of waiting for the schedule."),
                                    QStringLiteral("fetch-missing-button"), this);
    // The text is read from the search box when the wait ends, not when it starts. Typing \"lost\"
    // without a pause therefore searches once, for the whole word. The bar itself is made further
    // down, before any typing can start the wait.
    searchDelay_ =
        addSearchDelay(this, kSearchDelayMs, [this] { state_.setSearchText(filterBar_->searchBox()->text()); });
    SearchFilterBar::Config config;
    config.hint = QStringLiteral("Search shows...");
    // Each keystroke starts the wait again; the text is taken when it ends.
    config.onSearchChanged = [this](const QString&) { searchDelay_->start(); };
    // A function rather than a fixed list: refreshFilters(), called on filtersChanged, can thus
    // get fields with the current values and options.
    config.filters = [this] {
        QList<FilterField> fields;
        for (const TvFilterControl& control : state_.filterControls()) {
            FilterField field;
            field.label = control.label;
            field.value = control.value;
            field.options = control.options;
            field.defaultValue = control.neutral;
            // The label is captured by value, as the control is gone once the list has been built.
            // It is also what tells the state which filter was chosen, so labels have to differ.
            field.onChange = [this, label = control.label](const QString& value) { state_.chooseFilter(label, value); };
            fields.append(field);
        }
        return fields;
    };
    config.filterButtonKey = QStringLiteral("tv-filter-menu-button");
    config.actions = {new FindPostersButton(services_.identify, services_.settings, QStringLiteral("shows"), this),
                      fetchMissing};
    // Under the controls that start matching, on their side.
    config.lineUnder = new IdentifyStatusLine(services_.identify, this);
    config.lineUnderAlignment = Qt::AlignRight;
    filterBar_ = new SearchFilterBar(std::move(config), this);
    filterBar_->searchBox()->setObjectName(QStringLiteral("tv-search"));
    layout->addWidget(filterBar_);
}

void TvShowsPage::buildCountsRow(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout();
    countsText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    countsText_->setObjectName(QStringLiteral("tv-counts"));
    rightClickHint_ = new RightClickHint(QStringLiteral("show"), this);
    episodesText_ = toneLabel(QString(), 12, TextTone::Muted, 400, this, false);
    episodesText_->setObjectName(QStringLiteral("tv-episode-count"));
    row->addWidget(countsText_);
    row->addWidget(rightClickHint_);
    row->addWidget(episodesText_);
    row->addStretch();
    // The callback says whether cards were chosen and only changes the state; the buttons are
    // brought up to date by refreshCounts() through viewModeChanged.
    viewButtons_ = addViewModeButtons(
        this, row, QStringLiteral("View as list (detailed)"), QStringLiteral("View as cards (compact, one per show)"),
        [this](bool cards) { state_.setViewMode(cards ? TvViewMode::cards : TvViewMode::list); });
    layout->addLayout(row);
}

// Builds the cards or the detailed list over the same model. Both delegates are wired to the same
// handlers, so a click means the same in either view. The handlers turn the index into a show key
// at once, because the state knows shows by key and a row number is good only until the next
// reload.
QListView* TvShowsPage::showView(bool cards) {
    QListView* view = nullptr;
    const auto key = [this](const QModelIndex& index) { return shows_->keyAt(index.row()); };
    const auto open = [this, key](const QModelIndex& index) { state_.openShow(key(index)); };
    const auto toggle = [this, key](const QModelIndex& index) { state_.toggleShowSelected(key(index)); };
    const auto menu = [this](const QModelIndex& index, const QPoint& at) { openCardMenu(index, at); };
    const auto duplicates = [this, key](const QModelIndex& index) { showInDuplicates(key(index)); };
    if (cards) {
        auto* delegate = new ShowCardDelegate();
        cardsView_ = new CardGrid(delegate, this);
        view = cardsView_;
        view->setObjectName(QStringLiteral("tv-shows-cards"));
        connect(delegate, &ShowCardDelegate::openRequested, this, open);
        connect(delegate, &ShowCardDelegate::selectionToggled, this, toggle);
        connect(delegate, &ShowCardDelegate::contextMenuRequested, this, menu);
        connect(delegate, &ShowCardDelegate::duplicatesRequested, this, duplicates);
        connect(delegate, &ShowCardDelegate::fixMatchRequested, this,
                [this, key](const QModelIndex& index, bool notAShow) { fixShow(key(index), notAShow); });
    } else {
        view = new QListView(this);
        // The view is the delegate's parent, so the delegate goes with it.
        auto* delegate = new ShowRowDelegate(view);
        configureHitRegionList(view, delegate, true);
        view->setObjectName(QStringLiteral("tv-shows-list"));
        connect(delegate, &ShowRowDelegate::openRequested, this, open);
        connect(delegate, &ShowRowDelegate::selectionToggled, this, toggle);
        connect(delegate, &ShowRowDelegate::contextMenuRequested, this, menu);
        connect(delegate, &ShowRowDelegate::duplicatesRequested, this, duplicates);
        connect(delegate, &ShowRowDelegate::fixMatchRequested, this,
                [this, key](const QModelIndex& index, bool notAShow) { fixShow(key(index), notAShow); });
    }
    // Set before the two connections below. The view connects its own reset handling here, so that
    // runs first and clears the current row, and only then is the kept show put back.
    view->setModel(shows_);
    // A new list of shows (a show's facts changed) keeps the show the
    // keyboard was on, so Return still opens it.
    auto kept = std::make_shared<QString>();
    // The key has to be taken before the reset, while the rows still match the old keys. A show
    // kept at row 4 that now stands at row 2 is made current at row 2; one that is no longer
    // listed leaves the view without a current row.
    connect(shows_, &QAbstractItemModel::modelAboutToBeReset, view, [this, view, kept] {
        *kept = view->currentIndex().isValid() ? shows_->keyAt(view->currentIndex().row()) : QString();
    });
    connect(shows_, &QAbstractItemModel::modelReset, view, [this, view, kept] {
        const int row = kept->isEmpty() ? -1 : shows_->rowOf(*kept);
        if (row >= 0) view->setCurrentIndex(shows_->index(row));
    });
    // Return on the current show opens it.
    connect(view, &QListView::activated, this, open);
    return view;
}

// Fills the stack with its five pages. The empty one goes in first and is therefore the one shown
// until refreshContent() chooses.
void TvShowsPage::buildContent(QVBoxLayout* layout) {
    content_ = new QStackedWidget(this);
    emptyContent_ = new QWidget(content_);
    content_->addWidget(emptyContent_);
    listView_ = showView(false);
    content_->addWidget(listView_);
    content_->addWidget(showView(true));
    // Either source has to provide both widgets, as refreshContent() compares with and switches to
    // them directly.
    openViews_ = parts_.openViews ? parts_.openViews(content_, state_) : placeholderViews();
    content_->addWidget(openViews_.showPage);
    content_->addWidget(openViews_.details);
    layout->addWidget(content_, 1);
}

void TvShowsPage::buildFooter(QVBoxLayout* layout) {
    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("tv-footer"));
    footer_->setTextFormat(Qt::RichText);
    footer_->setText(QStringLiteral("Metadata provided by <a href=\"%1\">TheTVDB</a>. Please consider adding missing "
                                    "information.")
                         .arg(kMetadataSite.toString()));
    footer_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The address in the link is ignored: a click or Return on it opens the fixed site through
    // openUrl.
    connect(footer_, &QLabel::linkActivated, this, [this](const QString&) { services_.openUrl(kMetadataSite); });
    layout->addWidget(footer_);
}

// Passes the scan's standing on to the state, and to the controls beside the title. It runs on
// each change of the scan and once at the start.
void TvShowsPage::refreshScan() {
    state_.setScanning(scan_->isScanning());
    state_.setScanProgress(scan_->statusText());
    scanControls_.show(*scan_);
}

void TvShowsPage::refreshCounts() {
    const QString counts = state_.countsText();
    countsText_->setText(counts);
    episodesText_->setText(state_.episodeCountText());
    // The credit stands under what TheTVDB provided: nothing before a show is matched.
    footer_->setVisible(std::any_of(state_.shows().begin(), state_.shows().end(),
                                    [](const ShowEntry& show) { return show.matched; }));
    // The walkthroughs wait for this line.
    const QString logged = counts + QStringLiteral(" (") + state_.episodeCountText() + u')';
    // This method also runs when only the view mode changes, so the line is logged only when its
    // text differs from the last one.
    if (logged != loggedCounts_) {
        loggedCounts_ = logged;
        qInfo().noquote() << QStringLiteral("TvShowsPage: ") + logged;
    }
    const bool list = state_.viewMode() == TvViewMode::list;
    rightClickHint_->setVisible(!list);
    // Takes true for the list, while the callback of the same buttons gets true for the cards.
    viewButtons_.show(list);
}

// Makes simple pages for a show and an episode when the parts bring none: a back button and a
// title each.
TvShowsOpenViews TvShowsPage::placeholderViews() {
    TvShowsOpenViews views;
    // Goes through the addresses of the two fields, so the same body fills both, and the address
    // tells which wording the button gets.
    for (QWidget** view : {&views.showPage, &views.details}) {
        *view = new QWidget(content_);
        auto* layout = new QVBoxLayout(*view);
        auto* back = secondaryButton(
            view == &views.showPage ? QStringLiteral("Back to shows") : QStringLiteral("Back to the show"), *view);
        connect(back, &QPushButton::clicked, this, &TvShowsPage::goBack);
        layout->addWidget(back, 0, Qt::AlignLeft);
        auto* title = toneLabel(QString(), 22, TextTone::Primary, 600, *view);
        // Both pages use this name. refreshContent() searches inside the page it opens, so it
        // finds the right label, and it relies on the name staying the same.
        title->setObjectName(QStringLiteral("tv-open-title"));
        layout->addWidget(title);
        layout->addStretch();
    }
    return views;
}

// Brings the stack in line with the state: an open show or episode first, otherwise the empty
// page, the list or the cards. It also runs when nothing has opened or closed, so the keyboard is
// moved only on a real change between the two levels.
void TvShowsPage::refreshContent() {
    const TvPageView view = state_.currentView();
    topPart_->setVisible(view == TvPageView::list);
    if (view != TvPageView::list) {
        QWidget* open = view == TvPageView::showPage ? openViews_.showPage : openViews_.details;
        // Only the placeholder pages have the title label looked up here; views from the parts
        // fill themselves.
        if (!parts_.openViews) {
            const LibraryEpisode* episode = state_.openEpisodeRow();
            open->findChild<QLabel*>(QStringLiteral("tv-open-title"))
                ->setText(view == TvPageView::showPage ? state_.displayName(state_.openShowKey().value_or(QString()))
                                                       : (episode ? episode->fileName : QString()));
        }
        // Compared before the switch, since afterwards the two would always be equal. A refresh of
        // a page already open thus leaves the keyboard where it is.
        const bool opening = content_->currentWidget() != open;
        content_->setCurrentWidget(open);
        if (opening) {
            qInfo().noquote() << (view == TvPageView::showPage
                                      ? QStringLiteral("TvShowsPage: shows the page of \"%1\": %2")
                                            .arg(state_.openShowKey().value_or(QString()),
                                                 state_.showPageView().countsText)
                                      : QStringLiteral("TvShowsPage: shows the details of an episode"));
        }
        // A view that opens takes the keyboard, so its own keys work at once.
        if (opening) open->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Also taken before the switch. Going from the list to the cards, or to the empty page, does
    // not count as closing.
    const bool closing =
        content_->currentWidget() == openViews_.showPage || content_->currentWidget() == openViews_.details;
    // No visible show means the empty page in either view mode.
    if (state_.visible().empty()) {
        content_->setCurrentWidget(emptyContent_);
    } else if (state_.viewMode() == TvViewMode::list) {
        content_->setCurrentWidget(listView_);
    } else {
        content_->setCurrentWidget(cardsView_);
    }
    if (closing) {
        qInfo().noquote() << QStringLiteral("TvShowsPage: shows the list");
        // The page takes the keyboard first, because focusShows() acts only while the page itself
        // holds it. With no shows to go to, it stays with the page.
        setFocus(Qt::OtherFocusReason);
        focusShows();
    }
}

// Goes back one level for each call: the details close the episode, the show page is left, and on
// the list nothing happens. The widgets follow through the state's signals.
void TvShowsPage::goBack() {
    switch (state_.currentView()) {
        case TvPageView::details:
            state_.closeEpisode();
            return;
        case TvPageView::showPage:
            // Without the show page of the parts nothing asks about a selection: it stays.
            state_.leaveShowPage(true);
            return;
        case TvPageView::list:
            return;
    }
}

// Lets callers make the page as a plain widget; as usual in Qt, a parent that is given owns it.
QWidget* createTvShowsPage(TvShowsPageServices services, TvShowsPageParts parts, QWidget* parent) {
    return new TvShowsPage(std::move(services), std::move(parts), parent);
}

}  // namespace vlx
