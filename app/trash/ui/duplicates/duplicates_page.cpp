/*
 * Shows the controller's duplicate groups as a filtered, sorted list of cards, with a busy page
 * and a message page for when there is no list to show. Almost every change takes the same path: a
 * signal or control updates the controller's state or a member such as selected_, search_ or
 * focus_, and rebuild() derives the visible page from them anew. The header and toolbar widgets
 * are created once and updated in place, while the overview and the cards are replaced on each
 * rebuild of the list. What must outlast a card, its selection and whether it is open, is
 * therefore held by the page in selected_ and expandedByCard_.
 */
#include "app/trash/ui/duplicates/duplicates_page.h"

#include "app/trash/duplicates/duplicate_card_texts.h"
#include "app/trash/duplicates/duplicate_cleanup_plan.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/view_helpers.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

// Cards are built in batches as the list is scrolled towards its end.
constexpr std::size_t kCardBatch = 20;

// The values double as indexes into the stacked widget body_. The constructor inserts the pages in
// this order, because an insert beyond the current end is merely appended; a new page needs its
// enumerator and its insertWidget() call at the same position.
enum DuplicatesBodyPage { busyPage, messagePage, listPage };

// Plain text: a bar's title can hold a file name, its error a path.
QLabel* wrapped(const QString& text, double size, int weight = 400) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(fontOfSize(size, weight));
    return label;
}

// A bar standing in the page: a severity icon, the title in bold and the
// content under it, on a tint of the severity's colour.
QWidget* pageBar(NoticeSeverity severity, const QString& title, QWidget* content, const QString& key) {
    auto* bar = new QFrame;
    bar->setObjectName(key);
    auto* line = new QHBoxLayout(bar);
    auto* icon = new QLabel;
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(wrapped(title, 14, 700));
    column->addWidget(content);
    line->addLayout(column, 1);
    // The palette is read inside the hook and not captured, so each run uses the colours of that
    // moment. Icon and style sheet are set nowhere else.
    new RestyleHook(bar, [bar, icon, severity, key] {
        const AppPalette palette = paletteOf(bar);
        // Two looks exist: Error takes the danger colour and icon, and every other severity,
        // Warning and Success included, is drawn as Info.
        const bool error = severity == NoticeSeverity::Error;
        const QColor colour = error ? palette.dangerTextColor() : palette.infoStatColor();
        // The alpha goes on a copy because the border and the icon use the same colour at full
        // strength.
        QColor tint = colour;
        tint.setAlphaF(0.12);
        bar->setStyleSheet(
            u"QFrame#%1 { background: rgba(%2,%3,%4,%5); border: 1px solid %6; border-radius: 8px; }"_s.arg(
                key, QString::number(tint.red()), QString::number(tint.green()), QString::number(tint.blue()),
                QString::number(tint.alphaF()), cssColor(colour)));
        icon->setPixmap(glyphPixmap(error ? Glyph::Error : Glyph::Info, colour, 18, bar->devicePixelRatioF()));
    });
    return bar;
}

// The colours are fixed when the tile is made. fillOverview() creates new tiles each time the list
// is shown, which is when a changed palette reaches them.
QWidget* countTile(int count, const QString& label, const QColor& colour, const QString& key) {
    auto* tile = new QFrame;
    tile->setObjectName(key);
    tile->setStyleSheet(u"QFrame#%1 { border: 1px solid %2; border-radius: 8px; }"_s.arg(key, cssColor(colour)));
    auto* column = new QVBoxLayout(tile);
    auto* number = new QLabel(QString::number(count));
    number->setObjectName(key + u"-count"_s);
    number->setFont(fontOfSize(24, 700));
    setTextColour(number, colour);
    column->addWidget(number);
    column->addWidget(wrapped(label, 12));
    return tile;
}

}  // namespace

// rebuild() uses the header, toolbar and page widgets without null checks, so all of them have to
// exist before the first call at the end. The controller is held by reference and must outlive the
// page.
DuplicatesPage::DuplicatesPage(DuplicatesController& controller, std::function<int()> foldedPathCount,
                               std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent), controller_(controller), foldedPathCount_(std::move(foldedPathCount)), now_(std::move(now)) {
    setObjectName(u"duplicates-page"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(24), px(16), px(24), px(16));
    column->addWidget(headerBar());

    body_ = new QStackedWidget;
    auto* busy = new QWidget;
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->addStretch();
    busyColumn->addWidget(new ProgressRing(32, 3), 0, Qt::AlignHCenter);
    busyText_ = new QLabel;
    busyText_->setObjectName(u"dup-busy-text"_s);
    busyColumn->addWidget(busyText_, 0, Qt::AlignHCenter);
    busyColumn->addStretch();
    body_->insertWidget(busyPage, busy);

    auto* message = new QWidget;
    message_ = new QVBoxLayout(message);
    body_->insertWidget(messagePage, message);

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    overview_ = new QVBoxLayout;
    listColumn->addLayout(overview_);
    listColumn->addWidget(toolbar());
    showing_ = new QLabel;
    showing_->setObjectName(u"dup-showing"_s);
    listColumn->addWidget(showing_);
    cards_ = new QVBoxLayout;
    listColumn->addLayout(cards_);
    listColumn->addStretch();
    scroll_->setWidget(list);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Loads the next batch one viewport height before the end, so that cards are there when
        // the user arrives. With a maximum of 3000 and a viewport of 800, any value from 2200 on
        // triggers it.
        if (value >= scroll_->verticalScrollBar()->maximum() - scroll_->viewport()->height()) buildMoreCards();
    });
    body_->insertWidget(listPage, scroll_);
    column->addWidget(body_, 1);

    connect(&controller_, &DuplicatesController::stateChanged, this, &DuplicatesPage::rebuild);
    rebuild();
}

// Cards copy their callbacks when they are built, so the existing ones would keep the old actions
// without this rebuild.
void DuplicatesPage::setActions(DuplicatesPageActions actions) {
    actions_ = std::move(actions);
    rebuild();
}

// Copies a pending request into focus_ and then withdraws it from the shared object. The page's
// own copy keeps the list narrowed until clearFocus() or a newer request. The guarded pointer
// allows requests to be destroyed before the page.
void DuplicatesPage::followFocusRequests(DuplicateFocus& requests) {
    auto take = [this, watched = QPointer<DuplicateFocus>(&requests)] {
        if (!watched || !watched->request()) return;
        focus_ = watched->request();
        rebuild();
        // The withdrawal waits for the next turn of the event loop, so the request is not reset
        // while its own change signal is still being delivered. When the reset signals a change in
        // turn, take() finds no request and returns, leaving focus_ alone.
        QTimer::singleShot(0, this, [watched] {
            if (watched) watched->setRequest(std::nullopt);
        });
    };
    connect(&requests, &DuplicateFocus::changed, this, take);
    // Picks up a request that was made before the page started to listen.
    take();
}

void DuplicatesPage::unselect(const QString& groupKey) {
    setSelected(groupKey, false);
}

void DuplicatesPage::clearFocus() {
    focus_.reset();
    rebuild();
}

QWidget* DuplicatesPage::headerBar() {
    auto* bar = new QWidget;
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, px(8));
    auto* texts = new QVBoxLayout;
    texts->addWidget(toneLabel(u"Duplicate detection"_s, 20, TextTone::Primary, 700));
    lastScan_ = toneLabel(QString(), 12, TextTone::Secondary);
    lastScan_->setObjectName(u"dup-last-scan"_s);
    texts->addWidget(lastScan_);
    line->addLayout(texts, 1);
    scanRing_ = new ProgressRing(20, 2.5);
    scanRing_->setObjectName(u"dup-scan-ring"_s);
    line->addWidget(scanRing_);
    rescan_ = secondaryButton(u"Rescan"_s);
    rescan_->setObjectName(u"dup-rescan"_s);
    connect(rescan_, &QPushButton::clicked, this, &DuplicatesPage::scan);
    line->addWidget(rescan_);
    return bar;
}

QWidget* DuplicatesPage::toolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(u"dup-toolbar"_s);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, px(8), 0, px(8));

    auto* first = new QHBoxLayout;
    selectAll_ = new QCheckBox;
    selectAll_->setObjectName(u"dup-select-all"_s);
    // Ticking adds the groups that pass the current filter to the selection, while unticking
    // clears the whole selection, including groups the filter hides. clicked is not emitted by
    // setChecked(), so fillToolbar() can update the box without triggering this.
    connect(selectAll_, &QCheckBox::clicked, this, [this](bool ticked) {
        if (ticked) {
            for (const auto& row : shown_) selected_.insert(row.group.key);
        } else {
            selected_.clear();
        }
        rebuild();
    });
    first->addWidget(selectAll_);
    selectionText_ = toneLabel(QString(), 12, TextTone::Secondary);
    selectionText_->setObjectName(u"dup-selection-text"_s);
    first->addWidget(selectionText_, 1);
    column->addLayout(first);

    auto* second = new WrappingRowLayout;
    searchBox_ = new QLineEdit;
    searchBox_->setObjectName(u"dup-search"_s);
    searchBox_->setPlaceholderText(u"Search filenames…"_s);
    searchBox_->setClearButtonEnabled(true);
    // The clear button is an action the line edit creates for itself and offers no accessor for,
    // hence the search among its children and the check for null.
    if (auto* clear = searchBox_->findChild<QAction*>()) clear->setToolTip(u"Clear search"_s);
    // rebuild() never writes to the search box, so this cannot call itself in a loop, and the box
    // keeps its focus and cursor while the cards below are replaced.
    connect(searchBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        search_ = text;
        rebuild();
    });
    second->addWidget(searchBox_);

    typeBox_ = new QComboBox;
    typeBox_->setObjectName(u"dup-type-filter"_s);
    for (const auto& [value, label] : dupTypeFilterChoices()) typeBox_->addItem(label, value);
    // activated reports choices made by the user, and the filter value comes from the item's data,
    // so the labels can change freely.
    connect(typeBox_, &QComboBox::activated, this, [this](int index) {
        typeFilter_ = typeBox_->itemData(index).toString();
        rebuild();
    });
    second->addWidget(typeBox_);

    second->addWidget(new QLabel(u"Sort:"_s));
    sortBox_ = new QComboBox;
    sortBox_->setObjectName(u"dup-sort"_s);
    for (const auto& [mode, label] : dupSortChoices()) sortBox_->addItem(label, static_cast<int>(mode));
    connect(sortBox_, &QComboBox::activated, this, [this](int index) {
        sortMode_ = static_cast<DupSortMode>(sortBox_->itemData(index).toInt());
        rebuild();
    });
    second->addWidget(sortBox_);

    deleteProgress_ = new QWidget;
    auto* progressLine = new QHBoxLayout(deleteProgress_);
    progressLine->setContentsMargins(0, 0, 0, 0);
    progressLine->addWidget(new ProgressRing(14, 2));
    deleteProgressText_ = new QLabel;
    deleteProgressText_->setObjectName(u"dup-delete-progress"_s);
    progressLine->addWidget(deleteProgressText_);
    second->addWidget(deleteProgress_);

    apply_ = new PrimaryButton(u"Apply recommendations"_s);
    apply_->setObjectName(u"dup-apply"_s);
    connect(apply_, &QPushButton::clicked, this, [this] {
        // targets_ was computed by the latest fillToolbar() together with the label, so the action
        // receives the very groups whose files and bytes the button announces.
        if (actions_.applyRecommendations) actions_.applyRecommendations(targets_);
    });
    second->addWidget(apply_);
    column->addLayout(second);
    return bar;
}

// focusPaths stays unset without a focus, which is different from an empty list of paths.
DuplicatesPageFilter DuplicatesPage::filter() const {
    DuplicatesPageFilter filter{typeFilter_, search_, std::nullopt};
    if (focus_) filter.focusPaths = focus_->paths;
    return filter;
}

// The selection is dropped here because rebuild() leaves it untouched while no rows are listed;
// ticks from before would otherwise carry over to the new result.
void DuplicatesPage::scan() {
    selected_.clear();
    rebuild();
    controller_.scan();
}

void DuplicatesPage::setSelected(const QString& key, bool selected) {
    if (selected) {
        selected_.insert(key);
    } else {
        selected_.remove(key);
    }
    rebuild();
}

// Brings the whole page in line with the controller's state and the page's own members. It is
// cheap to reason about because it keeps no record of what changed: callers update their member
// first and then call it. The busy page wins over existing rows, so a list from an earlier scan is
// hidden while a new one runs.
void DuplicatesPage::rebuild() {
    const DuplicatesState& state = controller_.state();
    if (state.lastScanTime) lastScan_->setText(lastScanAgeText(*state.lastScanTime, now_()));
    lastScan_->setVisible(state.lastScanTime.has_value());
    scanRing_->setVisible(state.scanning);
    rescan_->setVisible(!state.scanning);
    rescan_->setEnabled(!state.deleting);

    const std::vector<DuplicateGroupRow> rows = duplicateRows(state);
    // Drops selected keys whose groups are gone. An empty list is skipped, so a state that lists
    // nothing for a while, such as during loading, does not wipe the ticks.
    if (!rows.empty()) selected_ = keysStillListed(selected_, rows);
    if (state.loading || state.scanning) {
        busyText_->setText(state.loading ? u"Loading the last scan…"_s : u"Scanning library for duplicates..."_s);
        body_->setCurrentIndex(busyPage);
    } else if (rows.empty()) {
        showMessage();
    } else {
        showList(rows);
    }
}

// Used in two places: showMessage() passes false when there is nothing to list, and fillOverview()
// passes true when rows are still shown below the bar.
QWidget* DuplicatesPage::errorBar(bool listKept) const {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrapped(listKept ? u"The list below is from the scan before. Press Rescan to try again."_s
                                       : u"Press Rescan to try again."_s,
                              13));
    column->addWidget(new ErrorDetailsRow(controller_.state().scanError.value_or(QString()), 11, 6));
    return pageBar(NoticeSeverity::Error, u"The duplicate scan stopped before it finished"_s, content,
                   u"dup-error-bar"_s);
}

void DuplicatesPage::showMessage() {
    const DuplicatesState& state = controller_.state();
    // The start button's click leads back here through scan() and rebuild() while the button is
    // still handling it, so the old widgets must not be destroyed on the spot.
    clearLayoutLater(message_);
    message_->addStretch();
    // The order matters: an error is reported first, even if groups is set. An unset groups means
    // there is no scan result yet and offers the first scan; a set but empty one means a scan
    // found nothing.
    if (state.scanError) {
        message_->addWidget(errorBar(false));
    } else if (!state.groups) {
        auto* lines = new QLabel(
            u"Find duplicates two ways: by content hash\n(different name, same file), and by identity\n(different file, same item)."_s);
        lines->setObjectName(u"dup-start-text"_s);
        lines->setAlignment(Qt::AlignCenter);
        message_->addWidget(lines, 0, Qt::AlignHCenter);
        auto* start = new PrimaryButton(u"Scan for duplicates"_s);
        start->setObjectName(u"dup-start-scan"_s);
        connect(start, &QPushButton::clicked, this, &DuplicatesPage::scan);
        message_->addWidget(start, 0, Qt::AlignHCenter);
    } else {
        auto* mark = new QLabel;
        mark->setPixmap(glyphPixmap(Glyph::Success, paletteOf(this).positiveTintColor(), 40, devicePixelRatioF()));
        message_->addWidget(mark, 0, Qt::AlignHCenter);
        // One short line, centred: a wrapping label would take a narrow guess at its width here.
        auto* none = toneLabel(u"No duplicates found!"_s, 16, TextTone::Primary, 600, nullptr, false);
        none->setObjectName(u"dup-none-found"_s);
        message_->addWidget(none, 0, Qt::AlignHCenter);
    }
    message_->addStretch();
    body_->setCurrentIndex(messagePage);
}

void DuplicatesPage::showList(const std::vector<DuplicateGroupRow>& rows) {
    // The filtered rows are kept in a member because buildMoreCards() goes on reading them by
    // index on later scrolling. Filling and sorting must be finished before the first batch is
    // built.
    shown_ = shownRows(rows, filter());
    sortDuplicateRows(shown_, sortMode_);
    // The overview receives all rows, so its tiles do not change with the search or filter, while
    // the toolbar receives the shown ones.
    fillOverview(rows, static_cast<int>(shown_.size()));
    fillToolbar(shown_);
    const std::optional<QString> showing = showingText(static_cast<int>(shown_.size()), static_cast<int>(rows.size()));
    showing_->setText(showing.value_or(QString()));
    const std::pair<std::size_t, std::size_t> counts{shown_.size(), rows.size()};
    // The list is rebuilt on each typed letter, so the line is logged only when one of the two
    // counts differs from the last one logged.
    if (counts != loggedCounts_) {
        loggedCounts_ = counts;
        qInfo().noquote() << u"DuplicatesPage: showing %1 of %2 groups"_s.arg(counts.first).arg(counts.second);
    }
    showing_->setVisible(showing.has_value());

    // Must be set before buildMoreCards(), which uses it both as the default for a card and as
    // part of the key under which an opened or closed card is remembered.
    cardsExpanded_ = cardsStartExpanded(focus_.has_value(), static_cast<int>(shown_.size()));
    // A card's own selection callback can lead here, so that card has to survive until its handler
    // returns.
    clearLayoutLater(cards_);
    // Restarts the batches: without the reset, building would resume at the old index and leave
    // out the first rows of the new list.
    cardsBuilt_ = 0;
    buildMoreCards();
    body_->setCurrentIndex(listPage);
}

void DuplicatesPage::fillOverview(const std::vector<DuplicateGroupRow>& rows, int shownCount) {
    const DuplicatesState& state = controller_.state();
    const AppPalette palette = paletteOf(this);
    clearLayoutLater(overview_);
    if (state.scanError) overview_->addWidget(errorBar(true));
    if (focus_) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(wrapped(focusBarBody(shownCount, static_cast<int>(focus_->paths.size())), 13));
        auto* showAll = secondaryButton(u"Show all groups"_s);
        showAll->setObjectName(u"dup-show-all"_s);
        connect(showAll, &QPushButton::clicked, this, &DuplicatesPage::clearFocus);
        column->addWidget(showAll, 0, Qt::AlignLeft);
        overview_->addWidget(pageBar(NoticeSeverity::Info, focusBarTitle(focus_->label), content, u"dup-focus-bar"_s));
    }
    overview_->addWidget(pageBar(
        NoticeSeverity::Info, u"What counts as a duplicate"_s,
        wrapped(
            u"\"Different name, same file\" is byte-for-byte the same file (matched by content hash) — a copy is safe to delete. \"Different file, same item\" is the same movie, episode, or photo held as DIFFERENT files (another quality or version); open them side by side and check before deleting. \"Matched to the same film\" (or episode) is two files whose names read differently but were identified as the same title; there is no recommendation, because a wrong match would pair two different titles."_s,
            13),
        u"dup-explainer"_s));

    const DuplicateKindCounts counts = countDuplicateKinds(rows);
    auto* tiles = new QHBoxLayout;
    tiles->addWidget(countTile(counts.content, u"Different name, same file"_s,
                               duplicateKindColour(DuplicateGroupType::contentDuplicate, palette),
                               u"dup-tile-content"_s));
    tiles->addWidget(countTile(counts.naming, u"Different file, same item (review)"_s,
                               duplicateKindColour(DuplicateGroupType::namingDuplicate, palette),
                               u"dup-tile-naming"_s));
    tiles->addWidget(countTile(counts.both, u"Same file and same item"_s,
                               duplicateKindColour(DuplicateGroupType::both, palette), u"dup-tile-both"_s));
    // This tile appears only when there is such a group; the other kinds show a zero.
    if (counts.sameMatch > 0) {
        tiles->addWidget(countTile(counts.sameMatch, u"Matched to the same title (check)"_s,
                                   duplicateKindColour(DuplicateGroupType::sameMatch, palette), u"dup-tile-match"_s));
    }
    tiles->addWidget(countTile(counts.total, u"Total groups"_s, palette.neutralStatColor(), u"dup-tile-total"_s));
    overview_->addLayout(tiles);
    if (const auto reclaimable = reclaimableText(rows)) {
        auto* line = toneLabel(*reclaimable, 13, TextTone::Secondary);
        line->setObjectName(u"dup-reclaimable"_s);
        overview_->addWidget(line);
    }
    // The callback may be unset, which counts as no folded paths.
    if (const auto hardLinks = hardLinkText(foldedPathCount_ ? foldedPathCount_() : 0)) {
        auto* line = toneLabel(*hardLinks, 12, TextTone::Muted);
        line->setObjectName(u"dup-hard-links"_s);
        overview_->addWidget(line);
    }
}

void DuplicatesPage::fillToolbar(const std::vector<DuplicateGroupRow>& shown) {
    const DuplicatesState& state = controller_.state();
    // Counts the selection within the shown rows only. With 8 groups selected and 3 of them among
    // 5 shown, the result is 3 and the select-all box stays unticked.
    const int selectedShown =
        static_cast<int>(std::count_if(shown.begin(), shown.end(), [this](const DuplicateGroupRow& row) {
            return selected_.contains(row.group.key);
        }));
    const int shownCount = static_cast<int>(shown.size());
    selectAll_->setEnabled(shownCount > 0);
    // Without the first condition an empty list would tick the box, as 0 of 0 selected counts as
    // all.
    selectAll_->setChecked(shownCount > 0 && selectedShown == shownCount);
    selectAll_->setText(selectAllLabel(shownCount, selectedShown));
    selectionText_->setText(selectionText(selectedShown));

    const std::optional<QString> progress = deleteProgressText(state);
    deleteProgressText_->setText(progress.value_or(QString()));
    deleteProgress_->setVisible(progress.has_value());

    // Stored before planning because the apply button later hands over this same list; label,
    // tooltip and action thus rest on one set of groups.
    targets_ = applyTargets(shown, selected_, state);
    const RecommendationPlan plan = planRecommendations(targets_);
    const auto files = static_cast<int>(plan.filesToDelete.size());
    apply_->setText(applyButtonLabel(plan.groupCount, files, plan.bytes));
    OfferedAction::backedBy(controller_.deletesAvailable()).applyTo(*apply_, applyButtonTooltip(files), files >= 1);
}

// Appends the next batch and remembers in cardsBuilt_ where to go on. With 45 rows, successive
// calls stop at 20, 40 and 45, and a further call adds nothing because the start already equals
// the end.
void DuplicatesPage::buildMoreCards() {
    const DuplicatesState& state = controller_.state();
    const std::size_t end = std::min(shown_.size(), cardsBuilt_ + kCardBatch);
    for (; cardsBuilt_ < end; ++cardsBuilt_) {
        const DuplicateGroupRow& row = shown_[cardsBuilt_];
        // Captured by value in the callback below, so a card keeps writing to the entry it was
        // built with even if cardsExpanded_ changes later.
        const QString cardKey = duplicateCardKey(row.group.key, cardsExpanded_);
        // Starts from a copy of the owner's callbacks, so the replacements below affect this card
        // and not actions_. Selection and expansion are handled by the page itself, and any values
        // the owner set for them are overwritten.
        DuplicateCardCalls calls = actions_.card;
        if (!controller_.deletesAvailable()) calls.deleteCopy = nullptr;
        calls.setSelected = [this](const QString& key, bool selected) { setSelected(key, selected); };
        // Records the state without a rebuild, as the card has already opened or closed itself;
        // the next rebuild reads it back as the card's starting state.
        calls.expandedChanged = [this, cardKey](bool expanded) { expandedByCard_.insert(cardKey, expanded); };
        std::optional<QString> busy;
        // An unset value means the group is not busy. The card takes any set text, even an empty
        // one, as busy, hence the contains() check before reading the value.
        if (state.busyTexts.contains(row.group.key)) busy = state.busyTexts.value(row.group.key);
        cards_->addWidget(new DuplicateGroupCard(row, busy, selected_.contains(row.group.key),
                                                 expandedByCard_.value(cardKey, cardsExpanded_), std::move(calls)));
    }
}

}  // namespace vlx
