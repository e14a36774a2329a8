/*
 * Lets the user tick library videos in a searchable, collapsible list. Three streams fill the
 * episode, film and home media lists; rebuild() turns these and the shared state_ into items_,
 * then into the model's rows, and updates the controls. Changes to the query, the collapsed groups
 * or the data go through rebuild(), while a change to the ticks alone takes the shorter
 * refreshSelection(). Both end with stateChanged, which tells the owner of the state to look at it
 * again.
 */
#include "app/browse/ui/video_picker/library_video_picker.h"

#include "app/browse/ui/video_picker/picker_row_delegate.h"
#include "app/browse/ui/video_picker/picker_rows_model.h"
#include "app/core/count_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

// Many items share a group, and the set keeps each name once: three items in groups A, A and B
// give A and B.
QSet<QString> groupsOf(const std::vector<LibraryPickerItem>& items) {
    QSet<QString> groups;
    for (const LibraryPickerItem& item : items) groups.insert(item.group);
    return groups;
}

// A stream's rows into `rows`, then `then`; a list that could not be read is
// only logged, so the picker keeps what it showed.
template <class Row>
RowsTaker<Row> intoList(std::vector<Row>& rows, const char* what, std::function<void()> then) {
    // The list is captured by reference, so it must outlive the stream's calls; the lists passed
    // in are members of the picker. The label is kept as a bare pointer, which suits the string
    // literals used here.
    return [&rows, what, then = std::move(then)](const DbResult<std::vector<Row>>& read) {
        if (!read) {
            qWarning() << "LibraryVideoPicker: the" << what << "list could not be read:" << read.error().message;
            return;
        }
        rows = *read;
        then();
    };
}

}  // namespace

LibraryVideoPicker::LibraryVideoPicker(LibraryPickerState& state, LibraryVideoPickerServices services,
                                       QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-video-picker"));
    // Has to exist before the first rebuild(), which may ask it for folder names. When names
    // arrive they are stored in state_ first, so that the rebuild that follows can use them.
    folderNames_ = std::make_unique<PickerFolderNameLookup>(
        services_.folderLookupRunner, [this](const QHash<QString, QString>& names) {
            for (auto it = names.cbegin(); it != names.cend(); ++it) state_.folderNames.insert(it.key(), it.value());
            rebuild();
        });
    buildLayout();
    // Needs the model and the controls from buildLayout(). Running it before the streams start
    // gives the picker a complete, consistent look while its lists are still empty.
    rebuild();
    const auto again = [this] { rebuild(); };
    libraryEpisodesStream(this, services_.streams, intoList(episodes_, "episode", again));
    libraryMoviesStream(this, services_.streams, intoList(movies_, "film", again));
    libraryMediaItemsStream(this, services_.streams, intoList(homeMedia_, "home media", again));
}

LibraryVideoPicker::~LibraryVideoPicker() = default;

void LibraryVideoPicker::buildLayout() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("library-picker-search"));
    search_->setPlaceholderText(QStringLiteral("Search shows, movies, or episodes…"));
    search_->setClearButtonEnabled(true);
    // Fires for typing and for the clear button alike, so emptying the field also goes through
    // setQuery() and brings back the unfiltered list.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.setQuery(text);
        rebuild();
    });
    column->addWidget(search_);

    unreadable_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this);
    unreadable_->setObjectName(QStringLiteral("library-picker-unreadable"));
    column->addWidget(unreadable_);

    auto* status = new QHBoxLayout;
    status->setSpacing(4);
    selectedCount_ = toneLabel(QString(), 12, TextTone::Secondary, 600, this, false);
    selectedCount_->setObjectName(QStringLiteral("library-picker-selected"));
    collapse_ = new LinkButton(QStringLiteral("Collapse all"), this);
    selectAllShown_ = new LinkButton(QStringLiteral("Select all shown"), this);
    clear_ = new LinkButton(QStringLiteral("Clear"), this);
    connect(collapse_, &QPushButton::clicked, this, &LibraryVideoPicker::toggleCollapseAll);
    connect(selectAllShown_, &QPushButton::clicked, this, &LibraryVideoPicker::selectAllShown);
    connect(clear_, &QPushButton::clicked, this, &LibraryVideoPicker::clearSelection);
    status->addWidget(selectedCount_);
    status->addStretch(1);
    status->addWidget(collapse_);
    status->addWidget(selectAllShown_);
    status->addWidget(clear_);
    column->addLayout(status);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    listStack_ = new QStackedWidget(frame);
    model_ = new PickerRowsModel(state_, this);
    delegate_ = new PickerRowDelegate(this);
    list_ = new QListView(listStack_);
    list_->setObjectName(QStringLiteral("library-picker-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // The rows change under the click that asked for it: act once the view
    // has finished with the event.
    connect(delegate_, &PickerRowDelegate::rowClicked, this, &LibraryVideoPicker::clickRow, Qt::QueuedConnection);
    connect(delegate_, &PickerRowDelegate::linkClicked, this, &LibraryVideoPicker::clickLink, Qt::QueuedConnection);
    empty_ = toneLabel(QStringLiteral("No matching library items"), 12, TextTone::Secondary, 400, listStack_);
    empty_->setAlignment(Qt::AlignCenter);
    listStack_->addWidget(list_);
    listStack_->addWidget(empty_);
    frameLayout->addWidget(listStack_);
    column->addWidget(frame);
    // The height limits depend on the scale factor, so a restyle has to work them out again.
    new RestyleHook(this, [this] { fitListHeight(); });
}

// The order matters: items_ feeds the rows, and refreshControls() reads both items_ and the
// model's row count. Calling it before setRows() would choose between the list and the empty
// message by the old rows.
void LibraryVideoPicker::rebuild() {
    items_ = collectPickerItems(state_, episodes_, movies_, homeMedia_,
                                [this](const QStringList& folders) { folderNames_->lookUp(folders); });
    model_->setRows(buildPickerRows(state_, items_));
    refreshControls();
    Q_EMIT stateChanged();
}

// The same rows stay in place and the model is told that their ticks changed, so nothing is
// collected again.
void LibraryVideoPicker::refreshSelection() {
    model_->selectionChanged();
    refreshControls();
    Q_EMIT stateChanged();
}

void LibraryVideoPicker::refreshControls() {
    // Counts from the full episode and film lists, so a search does not change the note. Home
    // media is not part of this count.
    const int unreadable = countUnreadableLibraryFiles(episodes_, movies_);
    unreadable_->setText(unreadableFilesNote(unreadable));
    unreadable_->setVisible(unreadable > 0);

    // Counts the ticked items among items_, not the whole selection. If five are ticked and the
    // search leaves two of them, the text says "2 selected", while Clear stays enabled for as long
    // as anything at all is ticked.
    const auto shownSelected = std::count_if(items_.begin(), items_.end(), [this](const LibraryPickerItem& item) {
        return state_.selection.contains(item.key());
    });
    selectedCount_->setText(groupDigits(shownSelected) + QStringLiteral(" selected"));

    const QSet<QString> groups = groupsOf(items_);
    // The check for an empty set is needed because all_of is true for an empty range, which would
    // offer "Expand all" with nothing to expand. With groups A and B, collapsing just A still
    // shows "Collapse all".
    const bool allCollapsed = !groups.isEmpty() && std::all_of(groups.cbegin(), groups.cend(), [this](const QString& g) {
        return state_.collapsed.contains(g);
    });
    collapse_->setText(allCollapsed ? QStringLiteral("Expand all") : QStringLiteral("Collapse all"));
    collapse_->setEnabled(!groups.isEmpty());
    selectAllShown_->setEnabled(!items_.empty());
    clear_->setEnabled(!state_.selection.isEmpty());
    listStack_->setCurrentWidget(model_->rowCount() > 0 ? static_cast<QWidget*>(list_) : empty_);
}

void LibraryVideoPicker::clickRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // A copy, because rebuild() replaces the model's rows while the clicked one is still in use.
    const LibraryPickerRow clicked = model_->rowAt(row);
    switch (clicked.shape) {
        case LibraryPickerRow::Shape::groupHeader:
            // Collapsing changes which rows exist, so both kinds of header need a full rebuild;
            // ticking an item below does not.
            state_.toggleCollapsed(clicked.group);
            rebuild();
            return;
        case LibraryPickerRow::Shape::seasonHeader:
            state_.toggleCollapsed(clicked.seasonKey);
            rebuild();
            return;
        case LibraryPickerRow::Shape::item:
            break;
    }
    const QString key = clicked.item.key();
    if (state_.selection.contains(key)) {
        state_.selection.remove(key);
    } else {
        state_.selection.add(key);
    }
    refreshSelection();
}

void LibraryVideoPicker::clickLink(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QStringList keys = model_->rowAt(row).keys;
    // The link's wording decides the action: "Unselect" removes the keys of this header, and any
    // other wording adds them all. The keys are copied from the row before the selection changes.
    if (pickerHeaderLink(keys, state_.selection) == u"Unselect") {
        for (const QString& key : keys) state_.selection.remove(key);
    } else {
        for (const QString& key : keys) state_.selection.add(key);
    }
    refreshSelection();
}

void LibraryVideoPicker::toggleCollapseAll() {
    const QSet<QString> groups = groupsOf(items_);
    // The button's label doubles as its mode, so this text must match the one set in
    // refreshControls(). Expanding empties the whole collapsed set, including entries for groups
    // the search hides; collapsing adds the groups of the current items and keeps what was there.
    if (collapse_->text() == u"Expand all") {
        state_.collapsed.clear();
    } else {
        state_.collapsed.unite(groups);
    }
    rebuild();
}

void LibraryVideoPicker::selectAllShown() {
    // Adds to the selection without replacing it, so ticks on items outside the current search
    // survive.
    for (const LibraryPickerItem& item : items_) state_.selection.add(item.key());
    refreshSelection();
}

void LibraryVideoPicker::clearSelection() {
    // Drops every tick, also those on items the search hides, unlike the count beside the button.
    state_.selection.clear();
    refreshSelection();
}

// The screen and its height may differ from those at construction, so the height is fitted again
// on showing.
void LibraryVideoPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitListHeight();
}

// Takes 34% of the available screen height within limits that grow with the scale factor. At
// factor 1, a height of 1080 gives about 367, 600 gives 204 and is raised to 220, and 1600 gives
// 544 and is cut to 520. Without a screen, 720 is assumed. Fixing the stack's height, not the
// list's, keeps the picker the same size when the empty message shows.
void LibraryVideoPicker::fitListHeight() {
    const QScreen* shown = screen();
    const double screenHeight = shown != nullptr ? shown->availableGeometry().height() : 720;
    const double factor = scaleFactorOf(this);
    listStack_->setFixedHeight(px(std::clamp(screenHeight * 0.34, 220 * factor, 520 * factor)));
}

}  // namespace vlx
