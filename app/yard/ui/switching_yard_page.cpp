/*
 * Builds the Yard's list column and details column around one shared state and keeps them in step
 * with it. Signals from the state lead to refresh(), which picks the content of the list area,
 * redraws header and toolbar, updates the details pane and trims the selection to the rows shown.
 * User actions change the state or go through the actions object, and the page follows by signal.
 * Sizes are derived from the responsive scale on resize and on a change of scale, and dropped
 * local paths are handed to the actions.
 */
#include "app/yard/ui/switching_yard_page.h"

#include "app/identify/ui/look_up_status_banner.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/responsive_scale.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_adding_panel.h"
#include "app/yard/ui/actions/yard_rename_progress.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/ui/details/item_details_pane.h"
#include "app/yard/ui/entry/yard_entry_frame.h"
#include "app/yard/ui/entry/yard_header_bar.h"
#include "app/yard/ui/list/yard_list_header.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/list/yard_list_search.h"
#include "app/yard/ui/list/yard_list_toolbar.h"
#include "app/yard/ui/list/yard_rows_view.h"
#include "app/yard/ui/shortcuts/yard_list_keys.h"
#include "app/yard/yard_list_frame.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

// A length that follows the window and the user's scale, within 0.6 and 1.8
// times the design length.
int scaledExtent(const ResponsiveScale& scale, double length) {
    // For a length of 72 the limits are 43.2 and 129.6: scale 1.25 gives 90, while scale 2 gives
    // 144, is cut to 129.6 and rounds to 130.
    return static_cast<int>(std::round(std::clamp(scale.blendedScale() * length, 0.6 * length, 1.8 * length)));
}

// Equal stretches above and below keep the text in the middle; `extra` may be null, and then
// nothing is added below the text.
QWidget* centredText(const QString& name, QWidget* extra, const QString& text) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    QLabel* label = toneLabel(text, 14, TextTone::Secondary, 400, panel);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (extra) layout->addWidget(extra, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

}  // namespace

// The header and toolbar take the model from rows_, and rows_ takes *actions_, so these members
// must be declared in that order; the language initialises them by declaration, not by this list.
SwitchingYardPage::SwitchingYardPage(const YardScreenServices& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      actions_(new YardScreenActions(services_, this)),
      rows_(new YardRowsView(services_.state, *actions_)),
      header_(new YardListHeader(services_.state, rows_->rows(), *actions_)),
      toolbar_(new YardListToolbar(services_.state, rows_->rows(), *actions_)),
      listArea_(new QStackedWidget),
      adding_(new YardAddingPanel(services_, nullptr)) {
    setObjectName(QStringLiteral("switchingYardPage"));
    setAcceptDrops(true);
    listArea_->setObjectName(QStringLiteral("yardListArea"));
    nothingMatches_ = makeNothingMatches();
    empty_ = centredText(QStringLiteral("yardEmpty"), nullptr, QStringLiteral("Drag & Drop folders here..."));
    // The casts give the braced list a single element type; without them the loop would not
    // compile.
    for (QWidget* content : {static_cast<QWidget*>(adding_), nothingMatches_, empty_, static_cast<QWidget*>(rows_)})
        listArea_->addWidget(content);

    auto* listColumn = new QWidget;
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banners_ = new QVBoxLayout;
    // Identification and the Match tab look names up.
    banners_->addWidget(new LookUpStatusBanner(services_.settings, services_.lookUpHealth, listColumn));
    column->addLayout(banners_);
    column->addWidget(header_);
    column->addWidget(listArea_, 1);
    column->addWidget(new YardRenameProgress(services_.state, services_.rename));
    column->addWidget(toolbar_);
    detailsColumn_ = new QWidget;
    detailsColumn_->setObjectName(QStringLiteral("yardDetailsColumn"));
    // The layout starts empty; showDetails() puts the current pane into it.
    new QVBoxLayout(detailsColumn_);
    detailsColumn_->layout()->setContentsMargins(0, 0, 0, 0);
    auto* smart = new QWidget;
    smart->setObjectName(QStringLiteral("yardSmartView"));
    auto* body = new QHBoxLayout(smart);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Stretch 3 to 1: with 1201 pixels the line takes 1, the list 900 and the details 300, if
    // minimum sizes permit.
    body->addWidget(listColumn, 3);
    QWidget* line = divider();
    line->setFixedWidth(1);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(line);
    body->addWidget(detailsColumn_, 1);
    auto* entry = new YardEntryFrame(services_, YardMode::Smart, smart, this);
    entry->headerBar()->setSearchArea(new YardListSearch(services_.state));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(entry);

    new YardListKeys(rows_, rows_->rows(), services_.state, *actions_);
    connect(rows_, &YardRowsView::detailsTabRequested, this, [this](qint64 id, const QString& tab) {
        // Stored before the selection changes, because showDetails() uses the request up, whether
        // called here directly or through selectionChanged.
        tabRequest_ = std::make_pair(id, tab);
        if (services_.state.selectedIds() == QSet<qint64>{id}) {
            showDetails();
        } else {
            services_.state.setSelectedIds({id});
        }
    });

    SwitchingYardState& state = services_.state;
    for (auto signal : {&SwitchingYardState::itemsChanged, &SwitchingYardState::filterChanged,
                        &SwitchingYardState::selectionChanged, &SwitchingYardState::addingChanged})
        connect(&state, signal, this, &SwitchingYardPage::refresh);
    connect(&state, &SwitchingYardState::renamingChanged, this, &SwitchingYardPage::refresh);
    // A change of the user's scale need not bring a resize event, so the row height is set here
    // too.
    connect(&services_.scale, &UiScaleState::changed, this,
            [this] { rows_->setRowHeight(scaledExtent(responsiveScaleOf(this), 72)); });
    refresh();
}

QWidget* SwitchingYardPage::makeNothingMatches() {
    QPushButton* showAll = secondaryButton(QStringLiteral("Show everything"));
    showAll->setObjectName(QStringLiteral("yardShowEverything"));
    connect(showAll, &QPushButton::clicked, this, [this] { services_.state.resetListFilter(); });
    return centredText(QStringLiteral("yardNothingMatches"), showAll,
                       QStringLiteral("Nothing matches the search or filters"));
}

void SwitchingYardPage::refresh() {
    SwitchingYardState& state = services_.state;
    // Folders being added take precedence over the rows; an empty list then shows one text if
    // there are no items at all and another if the search or filters hide them.
    QWidget* content = rows_;
    if (!state.addingFolders().isEmpty()) {
        content = adding_;
    } else if (rows_->rows().rowCount() == 0) {
        content = state.allItems().empty() ? empty_ : nothingMatches_;
    }
    listArea_->setCurrentWidget(content);
    header_->refresh();
    toolbar_->refresh();
    showDetails();
    keepSelectionToShown();
}

void SwitchingYardPage::showDetails() {
    const QSet<qint64> shown = rows_->rows().visibleSelection();
    QList<qint64> ids;
    // Walking the rows gives the ids in row order, which the set lacks: rows 7, 3, 9 with {9, 7}
    // ticked give 7, 9.
    for (const qint64 id : rows_->rows().rowIds()) {
        if (shown.contains(id)) ids << id;
    }
    // The pane starts afresh, its own state reset, whenever the number of
    // ticked items changes; one item replaced by another keeps its state.
    const qsizetype identity = ids.isEmpty() ? -1 : ids.size();
    // Swapping item 5 for 8 leaves the identity at 1 and keeps the pane; ticking a second makes it
    // 2 and builds a new one. No ticks give -1.
    if (identity != detailsIdentity_) {
        if (details_) {
            // Its own buttons may have led here: it goes once they returned.
            details_->hide();
            details_->deleteLater();
        }
        ItemDetailsActions actions{
            [this](qint64 id) { actions_->previewYardItem(id); },
            [this](qint64 id) { actions_->compareWithClash(id); },
            [this](qint64 id) { actions_->showRelatedFiles(id); },
            [this] { actions_->confirmRemoveSelected(); },
            [this] { actions_->confirmRemoveShownItem(); },
            [this] { actions_->renameSelected(); },
            [this] { actions_->customRenameSelected(); },
            [this](qint64 id) { actions_->revealItemFolder(id); },
            [this](const MediaItem& item, QWidget* parent) { return actions_->makeVersionConflictPanel(item, parent); },
        };
        details_ = new ItemDetailsPane(services_, std::move(actions), detailsColumn_);
        detailsColumn_->layout()->addWidget(details_);
        detailsIdentity_ = identity;
    }
    details_->setSelection(ids);
    // A request for an item not in the selection stays until a later call finds it; it is cleared
    // once used so that it does not switch the tab again.
    if (tabRequest_ && ids.contains(tabRequest_->first)) {
        details_->requestTab(tabRequest_->first, tabRequest_->second);
        tabRequest_.reset();
    }
}

void SwitchingYardPage::keepSelectionToShown() {
    // Items hidden by the search or a filter, or removed, leave the selection
    // once the list has been drawn, so no action reaches an item not shown.
    if (selectionTrimQueued_ || rows_->rows().visibleSelection() == services_.state.selectedIds()) return;
    // The flag lets several refreshes before the next turn of the event loop share one trim.
    selectionTrimQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, since setSelectedIds() may lead back here through refresh().
        selectionTrimQueued_ = false;
        // The selection is read again, as the rows may have changed since queuing; a hidden page
        // leaves it alone.
        if (isVisible()) services_.state.setSelectedIds(rows_->rows().visibleSelection());
    });
}

void SwitchingYardPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const ResponsiveScale scale = responsiveScaleOf(this);
    rows_->setRowHeight(scaledExtent(scale, 72));
    header_->setFixedHeight(scaledExtent(scale, 40));
}

void SwitchingYardPage::addBanner(QWidget* banner) {
    banners_->addWidget(banner);
}

void SwitchingYardPage::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SwitchingYardPage::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    // With nothing but web links the drop is left unaccepted.
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    actions_->addDroppedPaths(paths);
}

}  // namespace vlx
