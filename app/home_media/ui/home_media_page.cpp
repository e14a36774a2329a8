/*
 * Shows the library's home media one kind at a time as a list or gallery, with filtering,
 * grouping, folding, a details panel and actions on the selected files. Rows arrive from a library
 * stream into rows_, and user choices go into choices_, preferences_ or folds_. After either kind
 * of change redraw() derives the visible items and groups again and hands them to the model, which
 * the view and its delegate draw. Selection is kept apart by path, so ticking a box needs only
 * redrawSelectionBar(). Handlers that act on items look them up in the model's visible list, not
 * in rows_.
 */
#include "app/home_media/ui/home_media_page.h"

#include "app/browse/movies/file_actions.h"
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/browse/video_picker/library_picker.h"
#include "app/catalog/roots/home_media_folds.h"
#include "app/catalog/roots/library_display_helpers.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/ui/empty_state_panel.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/core/formatters.h"
#include "app/db/streams/library_providers.h"
#include "app/home_media/home_media_preferences.h"
#include "app/home_media/ui/home_media_details.h"
#include "app/home_media/ui/home_media_jump_bar.h"
#include "app/home_media/ui/home_media_model.h"
#include "app/home_media/ui/home_media_thumbnails.h"
#include "app/home_media/ui/home_media_viewers.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace vlx {

// The argument has been moved from once services_ is set, so the later initialisers read settings
// through services_. That pointer and the clock are dereferenced in here without a check, so the
// caller must supply both.
HomeMediaPage::HomeMediaPage(HomeMediaPageServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      preferences_(std::make_unique<HomeMediaViewPreferences>(*services_.settings)),
      folds_(std::make_unique<HomeMediaFolds>(*services_.settings)) {
    setObjectName(QStringLiteral("homeMediaPage"));
    auto* layout = new QVBoxLayout(this);
    // The layout has to be installed before this call, because buildToolbar() adds its two rows
    // through layout().
    buildToolbar();
    summary_ = toneLabel({}, 12, TextTone::Secondary, 400, this, false);
    summary_->setObjectName(QStringLiteral("homeMediaSummary"));
    layout->addWidget(summary_);

    auto* content = new QHBoxLayout;
    body_ = new QStackedWidget(this);
    emptyText_ = toneLabel({}, 14, TextTone::Secondary, 400, body_);
    emptyText_->setObjectName(QStringLiteral("homeMediaEmpty"));
    emptyText_->setAlignment(Qt::AlignCenter);
    model_ = new HomeMediaModel(this);
    // The model keeps no selection of its own and asks the page by path. Ticks therefore survive
    // the model being rebuilt, when row numbers change.
    model_->setSelectedPath([this](const QString& path) { return selection_.isSelected(path); });
    view_ = new QListView(body_);
    view_->setObjectName(QStringLiteral("homeMediaContent"));
    view_->setModel(model_);
    view_->setMouseTracking(true);
    // Headers, list rows and tile rows have different heights, so the view must ask for the size
    // of each entry.
    view_->setUniformItemSizes(false);
    // Qt's own selection stays off because the check boxes stand for selection_. The view still
    // has a current index, which the menu key relies on.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    // jumpToGroup() adds a pixel offset to the scroll bar's value, which is only right while the
    // bar counts pixels and not items.
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setResizeMode(QListView::Adjust);
    // Mouse and resize events go to the viewport while key presses go to the view, so the page
    // installs its filter on both.
    view_->viewport()->installEventFilter(this);
    delegate_ = new HomeMediaDelegate(view_);
    thumbnails_ = new HomeMediaThumbnails(view_);
    delegate_->setThumbnails(thumbnails_);
    view_->setItemDelegate(delegate_);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &HomeMediaPage::dropUnseenThumbnails);
    connect(delegate_, &HomeMediaDelegate::checkToggled, this, &HomeMediaPage::toggleSelected);
    connect(delegate_, &HomeMediaDelegate::headerClicked, this, &HomeMediaPage::toggleFold);
    connect(delegate_, &HomeMediaDelegate::headerMoreClicked, this, [this](const QString& key, const QPoint& below) {
        QMenu* menu = folderMenu(key);
        // popup() returns at once, so the menu has to outlive this handler and deletes itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->viewport()->mapToGlobal(below));
        Q_EMIT folderMenuOpened(menu);
    });
    connect(delegate_, &HomeMediaDelegate::itemClicked, this, &HomeMediaPage::showDetails);
    connect(delegate_, &HomeMediaDelegate::itemMoreClicked, this, &HomeMediaPage::openItemMenuBelow);
    // This second filter is for the key presses; see eventFilter().
    view_->installEventFilter(this);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QString path = pathAt(at);
        const QModelIndex index = view_->indexAt(at);
        // A tooltip is what sets a folder's header apart from the other headers, so changing when
        // the model gives one also changes which headers get a menu. An invalid index yields empty
        // values and counts as no header.
        const bool folderHeader = index.data(HomeMediaModel::isHeaderRole).toBool() &&
                                  !index.data(Qt::ToolTipRole).toString().isEmpty();
        if (path.isEmpty() && !folderHeader) return;
        QMenu* menu = path.isEmpty() ? folderMenu(index.data(HomeMediaModel::groupKeyRole).toString()) : itemMenu(path);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->viewport()->mapToGlobal(at));
    });
    auto* gallery = new QWidget(body_);
    auto* galleryRow = new QHBoxLayout(gallery);
    galleryRow->setContentsMargins(0, 0, 0, 0);
    galleryRow->setSpacing(0);
    galleryRow->addWidget(view_, 1);
    // The bar must stay a direct child of this container: redraw() finds the gallery page of the
    // stack as the bar's parent.
    jumpBar_ = new HomeMediaJumpBar(gallery);
    connect(jumpBar_, &HomeMediaJumpBar::jumpRequested, this, &HomeMediaPage::jumpToGroup);
    galleryRow->addWidget(jumpBar_);
    auto* noVideos = new EmptyStatePanel(homeMediaKindIcon(QStringLiteral("HomeVideo")), QStringLiteral("No home videos yet"),
                                    QStringLiteral("Videos VLX could not match to a show or movie, and everything in a "
                                                   "folder you mark as Home media. Nothing is here until a search "
                                                   "misses or a Home media folder is added."),
                                    body_);
    noVideos->setObjectName(QStringLiteral("homeVideosEmptyState"));
    QPushButton* manage = secondaryButton(QStringLiteral("Manage library folders"), noVideos);
    manage->setObjectName(QStringLiteral("homeMediaManageFolders"));
    connect(manage, &QPushButton::clicked, this, [this] {
        if (services_.manageLibraryFolders) services_.manageLibraryFolders();
    });
    OfferedAction::backedBy(services_.manageLibraryFolders).applyTo(*manage, QString());
    noVideos->setAction(manage);
    noHomeVideos_ = noVideos;
    // The ring while the library is first read, centred in the body.
    loading_ = new QWidget(body_);
    loading_->setObjectName(QStringLiteral("homeMediaLoading"));
    auto* ringColumn = new QVBoxLayout(loading_);
    ringColumn->addWidget(new ProgressRing(28, 3, loading_), 0, Qt::AlignCenter);
    // The first widget added to a QStackedWidget becomes the current one, so the ring is the
    // initial page.
    body_->addWidget(loading_);
    body_->addWidget(emptyText_);
    body_->addWidget(noHomeVideos_);
    body_->addWidget(gallery);
    content->addWidget(body_, 1);
    details_ = new HomeMediaDetails(this);
    details_->hide();
    // Closing only forgets the previewed path; redraw() is what hides the panel.
    connect(details_, &HomeMediaDetails::closeRequested, this, [this] {
        previewed_.reset();
        redraw();
    });
    connect(details_, &HomeMediaDetails::fullSizeRequested, this, &HomeMediaPage::viewFullSize);
    content->addWidget(details_);
    layout->addLayout(content, 1);

    remover_ = new LibraryEntryRemover(this, services_.removal, services_.runInBackground, services_.fileDeletes);
    playlists_ = new PlaylistAdder(this, services_.database, services_.runInBackground, *services_.clock);
    // Works on a copy of the stream context, filled in with the page's own database and clock, so
    // services_.streams stays as it was given.
    LibraryStreamContext streams = services_.streams;
    streams.database = services_.database;
    streams.clock = services_.clock;
    // Subscribing comes after the widgets and the model are built, because rowsArrived() goes
    // straight into redraw(), which uses nearly all of them.
    libraryMediaItemsStream(this, streams,
                            [this](DbResult<std::vector<LibraryMediaItem>> rows) { rowsArrived(std::move(rows)); });
    // With rows_ still unset this fills in the toolbar labels and leaves the loading ring showing.
    redraw();
}

// Defined here, where the included headers make the preferences and folds classes complete, as a
// unique_ptr needs in order to delete them.
HomeMediaPage::~HomeMediaPage() = default;

// Handles three events: a viewport resize, which is passed on afterwards so the view can lay
// itself out, the menu key on the view, and a double click in the viewport. The last two return
// true when handled, which keeps them from the view.
bool HomeMediaPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        model_->setColumns(HomeMediaGalleryMetrics::columnsFor(view_->viewport()->width()));
        // The filter runs before the view has handled the resize, so the row positions are still
        // the old ones. The zero timer waits until control is back in the event loop.
        QTimer::singleShot(0, this, &HomeMediaPage::dropUnseenThumbnails);
    } else if (watched == view_ && event->type() == QEvent::KeyPress) {
        // The menu key (or Shift+F10) on the current row opens its menu under
        // its "More", so the item menu does not need a mouse.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey =
            key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        const LibraryMediaItem* item = model_->itemAt(view_->currentIndex().row());
        // A gallery entry holds several tiles and the current index cannot tell which one is
        // meant, so the key works in the list only. A header has no item, and the key then takes
        // its normal course.
        if (menuKey && !model_->gallery() && view_->currentIndex().isValid() && item != nullptr) {
            openItemMenuBelow(item->filePath,
                              HomeMediaDelegate::rowMoreRect(view_->visualRect(view_->currentIndex())).bottomLeft());
            return true;
        }
    } else if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QString path = pathAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!path.isEmpty()) openItem(path);
        // Consumed even on a header or between tiles, so the view does not act on the double click
        // as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Shared by a row's "More" button and the menu key. The point is in viewport coordinates and is
// mapped to the screen here.
void HomeMediaPage::openItemMenuBelow(const QString& path, const QPoint& below) {
    QMenu* menu = itemMenu(path);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(view_->viewport()->mapToGlobal(below));
    Q_EMIT itemMenuOpened(menu);
}

// Collects the paths of the entries in the viewport and passes them to the thumbnail store as a
// test. It depends on current row positions, which is why the resize handler and redraw() call it
// through a zero timer, while scrolling calls it directly.
void HomeMediaPage::dropUnseenThumbnails() {
    QSet<QString> onScreen;
    const QRect shown = view_->viewport()->rect();
    const QModelIndex first = view_->indexAt(shown.topLeft());
    for (int row = first.isValid() ? first.row() : 0; row < model_->rowCount(); ++row) {
        // Entries run from top to bottom, so past the lower edge no later one can be visible, and
        // a long library is not walked to its end.
        if (!view_->visualRect(model_->index(row)).intersects(shown)) break;
        for (const LibraryMediaItem* item : model_->itemsAt(row)) onScreen.insert(item->filePath);
    }
    // The set is captured by reference and lives only until this method returns, so the test must
    // not be kept for later use.
    thumbnails_->dropUnseen([&onScreen](const QString& path) { return onScreen.contains(path); });
}

// Finds the file under a viewport point, or an empty string for a header, a blank area or the gap
// between tiles. In the list an entry has one item, so the entry alone decides; in the gallery the
// x position picks the column as well.
QString HomeMediaPage::pathAt(const QPoint& at) const {
    const QModelIndex index = view_->indexAt(at);
    const std::vector<const LibraryMediaItem*> items = model_->itemsAt(index.row());
    if (items.empty()) return {};
    if (!model_->gallery()) return items.front()->filePath;
    const QRect entry = view_->visualRect(index);
    const int column = HomeMediaDelegate::columnAt(entry, model_->columns(), at.x());
    // The last row of a group can be partly filled. With 3 columns and 2 items, a point over the
    // third place gives column 2, and 2 >= 2 returns an empty path.
    if (column < 0 || column >= static_cast<int>(items.size())) return {};
    // columnAt() looks at x alone, so the tile's own rectangle has to confirm that the point is
    // not in the spacing around it.
    if (!HomeMediaDelegate::tileCell(entry, model_->columns(), column).contains(at)) return {};
    return items[static_cast<size_t>(column)]->filePath;
}

// Glides to a group's first entry; a group below 1 means the very top. Nothing happens when the
// group has no entry or the list is empty.
void HomeMediaPage::jumpToGroup(int group) {
    const int entry = group < 1 ? 0 : model_->entryOfGroup(group);
    if (entry < 0 || model_->rowCount() == 0) return;
    QScrollBar* bar = view_->verticalScrollBar();
    // visualRect() is relative to the viewport, so the bar's present value is added to it. At
    // value 500 an entry whose top is at 120 gives 620, and with a maximum of 600 the glide ends
    // at 600.
    const int target =
        std::clamp(bar->value() + view_->visualRect(model_->index(entry)).top(), bar->minimum(), bar->maximum());
    auto* glide = new QPropertyAnimation(bar, "value", this);
    glide->setDuration(220);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    glide->setEndValue(group < 1 ? 0 : target);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Creates the toolbar and the selection bar and connects their controls. Texts, counts and enabled
// states that depend on data are left to redraw() and redrawSelectionBar().
void HomeMediaPage::buildToolbar() {
    // One row that wraps onto the next line when the window is narrow.
    auto* toolbar = new QWidget(this);
    auto* bar = new WrappingRowLayout(toolbar);
    bar->setItemSpacing(6);
    bar->setLineSpacing(6);
    bar->addWidget(toneLabel(QStringLiteral("Home media"), 18, TextTone::Primary, 600, this, false));
    // Starts without chips; redraw() supplies them with their counts.
    kindChips_ = new ChoiceChipRow<QString>({}, this);
    bar->addWidget(kindChips_);
    missingFilter_ = new QPushButton(this);
    missingFilter_->setObjectName(QStringLiteral("home-media-missing-filter"));
    missingFilter_->setCheckable(true);
    // toggled also fires when code changes the button, so chooseKind() has to block signals before
    // it resets the filter.
    connect(missingFilter_, &QPushButton::toggled, this, &HomeMediaPage::setMissingOnly);
    bar->addWidget(missingFilter_);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("homeMediaSearch"));
    search_->setFixedWidth(220);
    search_->setPlaceholderText(QStringLiteral("Search name, folder, date, format..."));
    connect(search_, &QLineEdit::textChanged, this, &HomeMediaPage::setSearch);
    bar->addWidget(search_);
    viewButton_ = secondaryButton({}, this);
    connect(viewButton_, &QPushButton::clicked, this, &HomeMediaPage::toggleGallery);
    bar->addWidget(viewButton_);
    bar->addWidget(toneLabel(QStringLiteral("Group by"), 12, TextTone::Secondary, 400, this, false));
    groupBox_ = new QComboBox(this);
    for (HomeMediaGrouping grouping : homeMediaGroupings())
        groupBox_->addItem(homeMediaGroupingLabel(grouping), static_cast<int>(grouping));
    // activated fires only for a choice made by the user. redraw() can therefore set the current
    // index without coming back here and looping. The sort box below relies on the same rule.
    connect(groupBox_, &QComboBox::activated, this,
            [this](int index) { chooseGrouping(static_cast<HomeMediaGrouping>(groupBox_->itemData(index).toInt())); });
    bar->addWidget(groupBox_);
    collapseAll_ = secondaryButton(QStringLiteral("Collapse all"), this);
    collapseAll_->setToolTip(QStringLiteral("Fold every group to its header"));
    connect(collapseAll_, &QPushButton::clicked, this, [this] { setAllFolded(true); });
    bar->addWidget(collapseAll_);
    expandAll_ = secondaryButton(QStringLiteral("Expand all"), this);
    expandAll_->setToolTip(QStringLiteral("Open every group"));
    connect(expandAll_, &QPushButton::clicked, this, [this] { setAllFolded(false); });
    bar->addWidget(expandAll_);
    bar->addWidget(toneLabel(QStringLiteral("Sort"), 12, TextTone::Secondary, 400, this, false));
    sortBox_ = new QComboBox(this);
    for (HomeMediaSort sort : homeMediaSorts()) sortBox_->addItem(homeMediaSortLabel(sort), static_cast<int>(sort));
    connect(sortBox_, &QComboBox::activated, this,
            [this](int index) { chooseSort(static_cast<HomeMediaSort>(sortBox_->itemData(index).toInt())); });
    bar->addWidget(sortBox_);
    layout()->addWidget(toolbar);

    selectionBar_ = new QWidget(this);
    auto* selection = new QHBoxLayout(selectionBar_);
    selection->setContentsMargins(0, 0, 0, 0);
    selectAll_ = new QCheckBox(selectionBar_);
    selectAll_->setObjectName(QStringLiteral("home-media-select-all"));
    selectAll_->setToolTip(QStringLiteral("Select everything the filter and search show"));
    // clicked is used because redrawSelectionBar() sets the check state from code, and a signal
    // for each state change would toggle the selection again.
    connect(selectAll_, &QCheckBox::clicked, this, &HomeMediaPage::toggleAllSelected);
    selection->addWidget(selectAll_);
    selectedCount_ = toneLabel({}, 12, TextTone::Secondary, 400, selectionBar_, false);
    selection->addWidget(selectedCount_);
    QPushButton* yard = secondaryButton(QStringLiteral("Send to Switching Yard"), selectionBar_);
    yard->setObjectName(QStringLiteral("home-send-to-yard"));
    connect(yard, &QPushButton::clicked, this, &HomeMediaPage::sendSelectionToSwitchingYard);
    OfferedAction::backedBy(services_.sendToSwitchingYard)
        .applyTo(*yard, QStringLiteral("Look these up and rebuild their names in one pass"));
    selection->addWidget(yard);
    compareButton_ = secondaryButton(QStringLiteral("Compare side by side"), selectionBar_);
    compareButton_->setObjectName(QStringLiteral("home-compare-selected"));
    compareButton_->setToolTip(QStringLiteral("Show the two selected photos side by side"));
    connect(compareButton_, &QPushButton::clicked, this, &HomeMediaPage::compareSelection);
    selection->addWidget(compareButton_);
    compareHint_ = toneLabel({}, 11, TextTone::Secondary, 400, selectionBar_, false);
    selection->addWidget(compareHint_);
    organiseButton_ = secondaryButton(QStringLiteral("Organize…"), selectionBar_);
    organiseButton_->setObjectName(QStringLiteral("home-organise-selected"));
    connect(organiseButton_, &QPushButton::clicked, this, &HomeMediaPage::organiseSelection);
    OfferedAction::backedBy(services_.organise)
        .applyTo(*organiseButton_,
                 QStringLiteral("Move the selected files into folders by a layout you pick. Names stay as they are."));
    selection->addWidget(organiseButton_);
    QPushButton* playlist = secondaryButton(QStringLiteral("Add to playlist…"), selectionBar_);
    playlist->setObjectName(QStringLiteral("home-add-to-playlist"));
    connect(playlist, &QPushButton::clicked, this, &HomeMediaPage::addSelectionToPlaylist);
    selection->addWidget(playlist);
    QPushButton* remove = secondaryButton(QStringLiteral("Remove or delete…"), selectionBar_);
    remove->setObjectName(QStringLiteral("home-remove-or-delete-selected"));
    libraryEntryRemoval(services_.removal, services_.fileDeletes)
        .applyTo(*remove,
                 QStringLiteral("Remove the selected files from the library, keeping them on disk, or delete them."));
    connect(remove, &QPushButton::clicked, this, &HomeMediaPage::removeOrDeleteSelection);
    selection->addWidget(remove);
    selection->addStretch();
    layout()->addWidget(selectionBar_);
}

// Takes each result of the stream. A failure leaves the earlier rows in place but sets loadError_,
// which redraw() shows ahead of them; the next good result clears it. rowsShown comes last, when
// the widgets already reflect the result.
void HomeMediaPage::rowsArrived(DbResult<std::vector<LibraryMediaItem>> rows) {
    if (rows) {
        rows_ = std::move(*rows);
        loadError_.reset();
    } else {
        loadError_ = rows.error().message;
    }
    redraw();
    Q_EMIT rowsShown();
}

// Brings the whole page in line with the rows, choices, preferences and folds. Handlers change
// their piece of state and call this, so a new control needs no update path of its own. The order
// matters near the end, where the local lists are moved into the model.
void HomeMediaPage::redraw() {
    const std::vector<LibraryMediaItem> none;
    const std::vector<LibraryMediaItem>& rows = rows_ ? *rows_ : none;
    QHash<QString, int> counts;
    int missing = 0;
    // Counted over all rows before search and filter, so the numbers on the chips do not change
    // while the user types. With 5 images, 2 of them missing, and 3 home videos, 1 missing, the
    // image view shows 5 and 3 on the chips and "Missing (2)".
    for (const LibraryMediaItem& row : rows) {
        ++counts[row.mediaType];
        if (row.mediaType == choices_.kind && row.isMissing) ++missing;
    }
    ChoiceChipRow<QString>::Config kinds;
    for (const QString& kind : homeMediaKinds())
        kinds.options.push_back({kind, homeMediaKindLabel(kind), counts.value(kind), u"home-media-kind-" + kind});
    kinds.current = choices_.kind;
    kinds.onChanged = [this](const QString& kind) { chooseKind(kind); };
    kindChips_->setRow(std::move(kinds));
    // Stays visible while the filter is on even if the count drops to 0, or the user could not
    // turn it off again.
    missingFilter_->setVisible(missing > 0 || choices_.missingOnly);
    missingFilter_->setText(u"Missing (" + QString::number(missing) + u')');
    // Red while the filter is off, a hint that some files are gone.
    const AppPalette colours = paletteOf(this);
    missingFilter_->setIcon(
        glyphIcon(Glyph::Warning, choices_.missingOnly ? colours.textSecondaryColor() : colours.errorTextColor(), 16));
    missingFilter_->setToolTip(choices_.missingOnly ? QStringLiteral("Show every file of this kind again")
                                                    : QStringLiteral("Show only the files VLX could not find where "
                                                                     "they were indexed"));
    const bool gallery = preferences_->isGallery(choices_.kind);
    viewButton_->setText(gallery ? QStringLiteral("List") : QStringLiteral("Gallery"));
    viewButton_->setToolTip(gallery ? QStringLiteral("Show as a list") : QStringLiteral("Show as a gallery"));
    // Layout and grouping are remembered per kind, while the sort order in choices_ carries over
    // from one kind to the next.
    const HomeMediaGrouping grouping = preferences_->grouping(choices_.kind);
    groupBox_->setCurrentIndex(groupBox_->findData(static_cast<int>(grouping)));
    sortBox_->setCurrentIndex(sortBox_->findData(static_cast<int>(choices_.sort)));

    std::vector<LibraryMediaItem> visible = visibleHomeMediaItems(rows, choices_);
    std::vector<HomeMediaGroupSection> groups = groupHomeMediaItems(visible, grouping);
    const QSet<QString> folded = folds_->foldedGroups(choices_.kind, homeMediaGroupingName(grouping));
    int labelled = 0;
    int foldedLabelled = 0;
    // A group without a label has no header to fold it by, so it is left out of both counts. With
    // 1 of 4 labelled groups folded both buttons work; with 4 of 4 only "Expand all" does.
    for (const HomeMediaGroupSection& group : groups) {
        if (group.label.isEmpty()) continue;
        ++labelled;
        if (folded.contains(group.key)) ++foldedLabelled;
    }
    collapseAll_->setVisible(labelled > 0);
    expandAll_->setVisible(labelled > 0);
    collapseAll_->setEnabled(foldedLabelled < labelled);
    expandAll_->setEnabled(foldedLabelled > 0);

    // Folding has not been applied to this list, so items in folded groups still count in the
    // summary and can be selected. The set counts a folder once however many files it holds.
    QSet<QString> paths;
    QSet<QString> folders;
    for (const LibraryMediaItem& item : visible) {
        paths.insert(item.filePath);
        folders.insert(homeMediaFolderOf(item));
    }
    // Must come before redrawSelectionBar(), which reads the number of selected items among these
    // paths.
    selection_.setVisible(paths);
    const QString summary =
        homeMediaSummary(choices_.kind, static_cast<int>(visible.size()), static_cast<int>(folders.size()));
    // summary_ still holds the previous text here, so the line is logged only when it changes.
    // Setting the label first would silence it for good.
    if (summary != summary_->text() && rows_) qInfo().noquote() << u"HomeMediaPage: " + summary;
    summary_->setText(summary);
    // The first match wins: a load error, then no rows yet, then no home videos at all, then
    // nothing left by the choices, then the content. With 12 home videos and a search that matches
    // none, the text page appears and not the panel with the folder button.
    if (loadError_) {
        emptyText_->setText(u"Could not load the library: " + *loadError_);
        body_->setCurrentWidget(emptyText_);
    } else if (!rows_) {
        body_->setCurrentWidget(loading_);
    } else if (choices_.kind == u"HomeVideo" && counts.value(choices_.kind) == 0) {
        body_->setCurrentWidget(noHomeVideos_);
    } else if (visible.empty()) {
        emptyText_->setText(homeMediaEmptyText(choices_.kind, counts.value(choices_.kind) > 0, choices_.missingOnly,
                                               choices_.search));
        body_->setCurrentWidget(emptyText_);
    } else {
        body_->setCurrentWidget(jumpBar_->parentWidget());
    }
    // An unset previewed_ equals no path, so nothing is found and the panel hides. A search that
    // filters the item out hides the panel too but keeps the path, so clearing the search brings
    // it back.
    const auto shownItem = std::find_if(visible.begin(), visible.end(), [this](const LibraryMediaItem& item) {
        return previewed_ == item.filePath;
    });
    details_->setVisible(shownItem != visible.end());
    if (shownItem != visible.end() && details_->shownPath() != shownItem->filePath) details_->showItem(*shownItem);

    std::vector<HomeMediaJumpEntry> jumps = homeMediaJumpIndex(groups);
    // The size is read before the entries are moved away on the next line. A single jump target or
    // an unlabelled list gets no bar.
    jumpBar_->setVisible(gallery && jumps.size() >= 2 && labelled > 0);
    jumpBar_->setEntries(std::move(jumps));
    // visible and groups are moved from here, which also ends the use of shownItem. Anything that
    // reads them belongs above this line.
    model_->show(std::move(visible), std::move(groups), folded, gallery, choices_.kind);
    model_->setColumns(HomeMediaGalleryMetrics::columnsFor(view_->viewport()->width()));
    QTimer::singleShot(0, this, &HomeMediaPage::dropUnseenThumbnails);
    // Comes after show(), since it compares the selection with the number of items the model now
    // holds.
    redrawSelectionBar();
}

// Updates the selection bar and the check boxes without regrouping the items. It is enough
// whenever only the selection has changed.
void HomeMediaPage::redrawSelectionBar() {
    const int count = selection_.visibleCount();
    const int shown = static_cast<int>(model_->visible().size());
    selectAll_->setEnabled(shown > 0);
    // Zero is tested first, so an empty list, where 0 equals 0, shows an unchecked box. Of 10
    // items, 3 selected give the partial mark and 10 the full one. This also overrides the state
    // the box took from the user's own click.
    selectAll_->setCheckState(count == 0 ? Qt::Unchecked : count == shown ? Qt::Checked : Qt::PartiallyChecked);
    selectedCount_->setText(QString::number(count) + u" selected");
    for (QPushButton* action : selectionBar_->findChildren<QPushButton*>()) action->setEnabled(count > 0);
    // Photos are compared, not organised, from the selection.
    const bool photos = choices_.kind == u"Image";
    organiseButton_->setVisible(!photos);
    compareButton_->setVisible(photos);
    // Has to follow the loop above, which enables the button for any selection. With 3 photos the
    // loop turns it on and this line turns it off again.
    compareButton_->setEnabled(count == 2);
    compareHint_->setVisible(photos && count != 2);
    compareHint_->setText(count > 2 ? QStringLiteral("Select just two photos to compare")
                                    : QStringLiteral("Select one more photo to compare"));
    model_->selectionChanged();
}

// Switches the kind, and drops the missing filter and the preview, which belonged to the old one.
// Search text and sort order are kept.
void HomeMediaPage::chooseKind(const QString& kind) {
    choices_.kind = kind;
    choices_.missingOnly = false;
    previewed_.reset();
    // Without the blocker, unchecking the button would run setMissingOnly() and redraw the page a
    // second time.
    const QSignalBlocker quiet(missingFilter_);
    missingFilter_->setChecked(false);
    redraw();
}

void HomeMediaPage::setSearch(const QString& text) {
    choices_.search = text;
    redraw();
}

void HomeMediaPage::chooseSort(HomeMediaSort sort) {
    choices_.sort = sort;
    redraw();
}

void HomeMediaPage::setMissingOnly(bool on) {
    choices_.missingOnly = on;
    previewed_.reset();
    redraw();
}

void HomeMediaPage::toggleGallery() {
    preferences_->toggleGallery(choices_.kind);
    redraw();
}

void HomeMediaPage::chooseGrouping(HomeMediaGrouping grouping) {
    preferences_->setGrouping(choices_.kind, grouping);
    redraw();
}

void HomeMediaPage::toggleFold(const QString& groupKey) {
    const QString mode = homeMediaGroupingName(preferences_->grouping(choices_.kind));
    QSet<QString> folded = folds_->foldedGroups(choices_.kind, mode);
    // remove() returns false when the key was not in the set, which means the group was open and
    // is now to be folded.
    if (!folded.remove(groupKey)) folded.insert(groupKey);
    folds_->setFoldedGroups(choices_.kind, mode, folded);
    redraw();
}

// Replaces the stored set for this kind and grouping and does not merge into it. Folding takes the
// labelled groups the model holds now, so with a search active only the groups it leaves are
// stored; opening stores an empty set.
void HomeMediaPage::setAllFolded(bool folded) {
    QSet<QString> keys;
    if (folded) {
        for (const HomeMediaGroupSection& group : model_->groups())
            if (!group.label.isEmpty()) keys.insert(group.key);
    }
    folds_->setFoldedGroups(choices_.kind, homeMediaGroupingName(preferences_->grouping(choices_.kind)), keys);
    redraw();
}

void HomeMediaPage::toggleSelected(const QString& path) {
    selection_.toggle(path);
    redrawSelectionBar();
}

void HomeMediaPage::toggleAllSelected() {
    selection_.toggleAll();
    redrawSelectionBar();
}

void HomeMediaPage::showDetails(const QString& path) {
    previewed_ = path;
    redraw();
}

// The pointer leads into the model's own list and is valid only until the next redraw() replaces
// that list. Null means the path is not among the visible items.
const LibraryMediaItem* HomeMediaPage::visibleItem(const QString& path) const {
    const auto found = std::find_if(model_->visible().begin(), model_->visible().end(),
                                    [&path](const LibraryMediaItem& item) { return item.filePath == path; });
    return found == model_->visible().end() ? nullptr : &*found;
}

// Opens the viewer on the visible pictures in their shown order, starting at the given one. If the
// first and third of three items are pictures and the third is asked for, the list has 2 entries
// and the start is 1.
void HomeMediaPage::viewFullSize(const QString& path) {
    QStringList pictures;
    QMap<QString, QString> names;
    for (const LibraryMediaItem& item : model_->visible()) {
        if (pictureRouteOf(item.mediaType, item.filePath) == PictureRoute::none) continue;
        pictures << item.filePath;
        names.insert(item.filePath, item.fileName);
    }
    // The path may no longer be in the visible list; the viewer then gets it alone, and indexOf()
    // below cannot return -1.
    if (!pictures.contains(path)) pictures = QStringList{path};
    openViewer(pictures, names, static_cast<int>(pictures.indexOf(path)));
}

void HomeMediaPage::openViewer(const QStringList& paths, const QMap<QString, QString>& names, int first) {
    // The hook may return no dialog, in which case nothing is announced.
    if (QDialog* viewer = homeMediaViewerHook()(this, paths, names, first)) Q_EMIT viewerOpened(viewer);
}

// A double click ends here. A file with a picture route opens alone in the viewer, an image
// without one gets a notice, and other media go to the player if the page was given one. The image
// test has to come before the player, or undecodable pictures would be sent there.
void HomeMediaPage::openItem(const QString& path) {
    const LibraryMediaItem* found = visibleItem(path);
    if (found == nullptr) return;
    if (pictureRouteOf(found->mediaType, found->filePath) != PictureRoute::none) {
        openViewer({found->filePath}, {{found->filePath, found->fileName}}, 0);
    } else if (found->mediaType == u"Image") {
        showClosableNotice(this, QStringLiteral("This picture format cannot be shown in VLX yet"),
                           found->fileName +
                               u" is a format VLX does not decode. Open folder shows it in your own viewer; the "
                               u"name, date and size still work here.",
                           NoticeSeverity::Warning);
    } else if (services_.openPlayer) {
        FileActionTarget target;
        target.path = found->filePath;
        target.rowId = found->id;
        target.fileName = found->fileName;
        target.displayName = basenameWithPreferredCase(found->filePath, found->fileName);
        target.fileMissing = found->isMissing;
        services_.openPlayer(this, target);
    }
}

// Returns copies in display order, so they stay usable after the model's list is replaced. A
// selected file that the filter or search hides is left out.
std::vector<LibraryMediaItem> HomeMediaPage::selectedItems() const {
    std::vector<LibraryMediaItem> items;
    for (const LibraryMediaItem& item : model_->visible())
        if (selection_.isSelected(item.filePath)) items.push_back(item);
    return items;
}

void HomeMediaPage::sendSelectionToSwitchingYard() {
    QStringList paths;
    for (const LibraryMediaItem& item : selectedItems()) paths << item.filePath;
    if (paths.isEmpty() || !services_.sendToSwitchingYard) return;
    // The paths are collected before this, because selectedItems() finds nothing once the
    // selection is cleared.
    selection_.clear();
    redrawSelectionBar();
    services_.sendToSwitchingYard(this, paths);
}

void HomeMediaPage::addSelectionToPlaylist() {
    std::vector<PlaylistItem> entries;
    for (const LibraryMediaItem& item : selectedItems())
        entries.push_back({QStringLiteral("media"), item.id, displayNameOrFileStem(item)});
    if (entries.empty()) return;
    // The selection is cleared only when the adder calls back, so until then the ticks stay as
    // they were.
    playlists_->addHomeMedia(std::move(entries), [this](const std::vector<PlaylistItem>&) {
        selection_.clear();
        redrawSelectionBar();
    });
}

void HomeMediaPage::compareSelection() {
    const std::vector<LibraryMediaItem> items = selectedItems();
    if (items.size() != 2) return;
    // The comparison's callback can run after the page is gone, so it holds a guarded pointer that
    // turns null in that case.
    QPointer<HomeMediaPage> self(this);
    // The first item is the one shown earlier in the list, whichever was ticked first. The photo
    // chosen in the comparison takes the same removal route as the selection bar.
    QDialog* comparison = homeMediaComparisonHook()(this, items[0], items[1], [self](const LibraryMediaItem& chosen) {
        if (self) self->removeOrDelete({chosen});
    });
    if (comparison != nullptr) Q_EMIT comparisonOpened(comparison);
}

void HomeMediaPage::organiseSelection() {
    std::vector<LibraryMediaItem> items = selectedItems();
    // The callback is tested before the call, as it may be unset; the items are moved because they
    // are not needed afterwards.
    if (!items.empty() && services_.organise) services_.organise(this, std::move(items));
}

void HomeMediaPage::removeOrDeleteSelection() {
    removeOrDelete(selectedItems());
}

// Takes a list so that the selection bar and the photo comparison can share it. rows_ is not
// touched here; the callback only clears the selection.
void HomeMediaPage::removeOrDelete(const std::vector<LibraryMediaItem>& items) {
    // An empty list must stop here, since items.front() below needs at least one element.
    if (items.empty()) return;
    std::vector<qint64> ids;
    for (const LibraryMediaItem& item : items) ids.push_back(item.id);
    remover_->removeEntries(
        LibraryEntryKind::homeMedia, std::move(ids),
        [this](int) {
            selection_.clear();
            redrawSelectionBar();
        },
        std::nullopt, items.front().fileName);
}

}  // namespace vlx
