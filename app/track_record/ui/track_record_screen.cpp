/*
 * Builds the screen that lists recorded changes and turns clicks, taps and keys into filtering,
 * selecting, undoing, removing and exporting. Entries flow one way in rebuild(): the service's
 * entries are narrowed to visible_, turned into rows_, and then into row widgets that the list
 * asks makeRow() for. The selection lives in a shared service object, so a click writes it there
 * and the change comes back through a signal to showSelection(). The constructor has to build the
 * header, toolbar and list area before it connects the signals and rebuilds, because rebuild()
 * writes to widgets from all three.
 */
#include "app/track_record/ui/track_record_screen.h"

#include "app/track_record/track_record_screen_texts.h"
#include "app/track_record/track_record_selection.h"
#include "app/track_record/track_record_service.h"
#include "app/track_record/ui/track_record_actions.h"
#include "app/track_record/ui/track_record_glyphs.h"
#include "app/track_record/ui/track_record_header.h"
#include "app/track_record/ui/track_record_list.h"
#include "app/track_record/ui/track_record_menus.h"
#include "app/track_record/ui/track_record_rows.h"
#include "app/track_record/undo_offer.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/ui_kit/ui_scope.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The values double as page indices of the stacked widget: buildListArea() inserts the pages at
// these positions and rebuild() switches by them, so they have to stay 0 and 1 in insertion order.
enum TrackRecordBodyPage { EntriesPage = 0, NoEntriesPage = 1 };

// The name of the Track Record's section of the keyboard-shortcut reference.
constexpr auto kShortcutSection = "Track Record";

// The column header and the list: one focus region that carries the
// screen's keys. "?" is the character, whatever keys typed it.
class FocusRegion : public QWidget {
public:
    // StrongFocus lets the area take the keyboard by Tab and by click, which the shortcuts
    // attached to it depend on.
    explicit FocusRegion(std::function<void()> onQuestionMark) : onQuestionMark_(std::move(onQuestionMark)) {
        setObjectName(QStringLiteral("track-record-list-area"));
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Key presses that a focused child leaves unhandled travel up to here as well. Anything but
    // the question mark goes to the base class, which lets it pass on to the parent.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->text() == QStringLiteral("?")) {
            onQuestionMark_();
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onQuestionMark_;
};

QPushButton* toolbarButton(const QString& key, const QString& label) {
    QPushButton* button = secondaryButton(label);
    button->setObjectName(key);
    return button;
}

}  // namespace

// The services are moved into services_, so everything after the initialiser list has to read
// services_ and not the parameter.
TrackRecordScreen::TrackRecordScreen(TrackRecordScreenServices services, TrackRecordScreenFilters initial,
                                     QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("track-record-screen"));
    // An empty starting filter means "All", so a screen opened with default filters lists every
    // source and change type until the user narrows them.
    filters_.source = initial.source.isEmpty() ? QStringLiteral("All") : initial.source;
    filters_.changeType = initial.changeType.isEmpty() ? QStringLiteral("All") : initial.changeType;

    auto* column = new QVBoxLayout(this);
    column->addWidget(buildHeader());
    column->addWidget(buildToolbar());
    column->addWidget(divider());
    column->addWidget(buildListArea(), 1);

    // Passing this as the context object ends both connections when the screen is destroyed, so a
    // later change to the entries or the selection can't call into a dead screen.
    connect(&services_.trackRecord, &TrackRecord::entriesChanged, this, [this] { rebuild(); });
    connect(&services_.selection, &TrackRecordSelection::changed, this, [this] { showSelection(); });
    rebuild();
}

// The list's callbacks read rows_ and services_, but as a child widget the list is deleted only in
// the QWidget destructor, after those members are gone. The drag is therefore cancelled here,
// while they still exist.
TrackRecordScreen::~TrackRecordScreen() {
    list_->cancelDrag();
}

QWidget* TrackRecordScreen::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("track-record-back"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    back->setArrowType(Qt::LeftArrow);
    // The click is forwarded as a signal. The screen doesn't leave by itself, so whoever shows it
    // has to act on backRequested.
    connect(back, &QToolButton::clicked, this, &TrackRecordScreen::backRequested);
    row->addWidget(back);
    QLabel* title = toneLabel(QStringLiteral("The Track Record"), 16, TextTone::Primary, 700, nullptr, false);
    title->setObjectName(QStringLiteral("track-record-title"));
    row->addWidget(title);

    QList<ComboOption> statuses;
    for (const TrackRecordFilterChoice& choice : trackRecordStatusChoices())
        statuses.append(comboOption(choice.value, choice.label));
    status_ = new AppComboBox({filters_.status, statuses,
                               [this](const QString& value) {
                                   // Capturing value by reference is fine here because
                                   // changeFilters() runs the function before it returns and
                                   // doesn't keep it. The other filter callbacks rely on the same
                                   // thing.
                                   changeFilters([&value](TrackRecordFilters& filters) { filters.status = value; });
                               },
                               VlxComboWidth::Compact, std::nullopt, true});
    status_->setObjectName(QStringLiteral("track-record-status"));
    row->addWidget(status_);
    row->addStretch();

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("track-record.search"));
    search_->setPlaceholderText(QStringLiteral("Search filenames or paths…"));
    search_->setMinimumWidth(220);
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::TrailingPosition);
    searchIcon_->setObjectName(QStringLiteral("track-record-search-icon"));
    clearSearch_ = search_->addAction(QIcon(), QLineEdit::TrailingPosition);
    clearSearch_->setObjectName(QStringLiteral("track-record-clear-search"));
    clearSearch_->setToolTip(QStringLiteral("Clear search"));
    // The box starts empty, so the search icon shows and the clear icon is hidden. From then on
    // each text change swaps the two.
    clearSearch_->setVisible(false);
    // Clearing the box emits textChanged, so the icons and the search filter are reset by the
    // handler below and need no code of their own here.
    connect(clearSearch_, &QAction::triggered, search_, &QLineEdit::clear);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchIcon_->setVisible(text.isEmpty());
        clearSearch_->setVisible(!text.isEmpty());
        changeFilters([&text](TrackRecordFilters& filters) { filters.search = text; });
    });
    // Both actions were created with empty icons. They get their pictures here, tinted with the
    // muted colour of the search box's palette.
    new RestyleHook(search_, [this] {
        const QColor muted = paletteOf(search_).textMutedColor();
        searchIcon_->setIcon(trackRecordSearchIcon(muted));
        clearSearch_->setIcon(glyphIcon(Glyph::Close, muted, 32));
    });
    row->addWidget(search_);
    return header;
}

// Buttons whose enabled state or text changes later are kept as members. Auto-clear and the
// shortcuts button stay enabled whatever is listed or selected, so local pointers are enough for
// them.
QWidget* TrackRecordScreen::buildToolbar() {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    selectAll_ = toolbarButton(QStringLiteral("track-record-select-all"), QStringLiteral("Select all"));
    connect(selectAll_, &QPushButton::clicked, this, [this] { selectAllVisible(); });
    clear_ = toolbarButton(QStringLiteral("track-record-clear"), QStringLiteral("Clear"));
    connect(clear_, &QPushButton::clicked, this, [this] { services_.selection.clear(); });
    undo_ = toolbarButton(QStringLiteral("track-record.revert"), QStringLiteral("Undo"));
    connect(undo_, &QPushButton::clicked, this, [this] { undoSelectedEntries(this, services_); });
    remove_ = toolbarButton(QStringLiteral("track-record-remove"), QStringLiteral("Remove"));
    connect(remove_, &QPushButton::clicked, this, [this] { removeSelectedEntries(this, services_); });
    QPushButton* autoClear = toolbarButton(QStringLiteral("track-record-auto-clear"), QStringLiteral("Auto-clear"));
    connect(autoClear, &QPushButton::clicked, this, [this] { openTrackRecordAutoClear(this, services_); });
    export_ = toolbarButton(QStringLiteral("track-record-export"), QStringLiteral("Export"));
    // visible_ is read at the moment of the click, so the export follows the filters: with 200
    // entries recorded and 30 passing the filters, it is given those 30.
    connect(export_, &QPushButton::clicked, this, [this] { exportVisibleEntries(this, services_, visible_); });
    auto* shortcuts = new QToolButton;
    shortcuts->setObjectName(QStringLiteral("track-record-shortcuts"));
    shortcuts->setToolTip(QStringLiteral("Keyboard shortcuts (?)"));
    shortcuts->setAutoRaise(true);
    connect(shortcuts, &QToolButton::clicked, this, [this] { openShortcutReference(); });
    // shortcuts is a local pointer and has to be captured by value, since the hook outlives this
    // function.
    new RestyleHook(line, [this, shortcuts] {
        const AppPalette palette = paletteOf(undo_);
        undo_->setIcon(trackRecordUndoIcon(palette.textPrimaryColor()));
        remove_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), palette.dangerTextColor(), 32)));
        shortcuts->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("help")), palette.textSecondaryColor(), 32)));
    });
    selectedCount_ = toneLabel({}, 12, TextTone::Secondary, 400, nullptr, false);
    selectedCount_->setObjectName(QStringLiteral("track-record-selected-count"));
    showing_ = toneLabel({}, 12, TextTone::Muted, 400, nullptr, false);
    showing_->setObjectName(QStringLiteral("track-record-showing"));
    // The element type is spelled out because the items are buttons, a tool button and a label,
    // from which no common type could be deduced.
    for (QWidget* item : std::initializer_list<QWidget*>{selectAll_, clear_, undo_, remove_, autoClear, export_,
                                                         shortcuts, selectedCount_})
        row->addWidget(item);
    row->addStretch();
    row->addWidget(showing_);

    // One line that scrolls sideways when the window is narrow.
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("track-record-toolbar"));
    scroller->setWidget(line);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroller->setFixedHeight(line->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    return scroller;
}

QWidget* TrackRecordScreen::buildListArea() {
    focusRegion_ = new FocusRegion([this] { openShortcutReference(); });
    auto* column = new QVBoxLayout(focusRegion_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The callbacks are matched by position: sort, from day, to day, source, change type. The two
    // day callbacks share a signature, as do the last two, so swapping them would still compile
    // but set the wrong filter.
    TrackRecordColumnHeader::Actions actions{
        [this](const QString& sortKey) {
            // Sorting bypasses changeFilters(), so the selected entries stay selected in the new
            // order.
            sortByColumn(filters_, sortKey);
            rebuild();
        },
        [this](std::optional<QDate> day) {
            changeFilters([&day](TrackRecordFilters& filters) { filters.from = day; });
        },
        [this](std::optional<QDate> day) { changeFilters([&day](TrackRecordFilters& filters) { filters.to = day; }); },
        [this](const QString& value) {
            changeFilters([&value](TrackRecordFilters& filters) { filters.source = value; });
        },
        [this](const QString& value) {
            changeFilters([&value](TrackRecordFilters& filters) { filters.changeType = value; });
        },
    };
    columns_ = new TrackRecordColumnHeader(std::move(actions));
    column->addWidget(columns_);
    column->addWidget(divider());

    // The list gets its rows and selection through these callbacks each time it asks, so it sees
    // the state after the latest rebuild. Here too the order of the callbacks is what assigns
    // them.
    TrackRecordList::Gestures gestures{
        [this]() -> const std::vector<TrackRecordListRow>& { return rows_; },
        [this] { return services_.selection.ids(); },
        [this](int row, Qt::KeyboardModifiers modifiers) { tapRow(row, modifiers); },
        [this](int row, const QSet<qint64>& selection) {
            // A drag can report the same selection repeatedly, and the shared one is replaced only
            // when it differs. The row is remembered either way, so a tap after the drag gives
            // clickSelection() the row last reported.
            if (selection != services_.selection.ids()) services_.selection.replace(selection);
            lastClicked_ = row;
        },
        [this](bool dragging) {
            if (dragging) takeFocus();
        },
        [this](int row, const QPoint& globalPosition) { openRowMenu(row, globalPosition); },
    };
    list_ = new TrackRecordList([this](int index) { return makeRow(index); }, std::move(gestures));
    list_->setObjectName(QStringLiteral("track-record-list"));
    // Column widths follow the window's size and scale: the rows in view are
    // made again to line up with the header.
    new RestyleHook(list_, [this] { remakeRows(); });
    emptyText_ = toneLabel({}, 13, TextTone::Muted);
    emptyText_->setObjectName(QStringLiteral("track-record-empty-text"));
    emptyText_->setAlignment(Qt::AlignCenter);
    body_ = new QStackedWidget;
    // Presses on a row select it and drag ranges: no row text is selectable.
    body_->insertWidget(EntriesPage, new RowSelectionScope(false, list_));
    body_->insertWidget(NoEntriesPage, emptyText_);
    column->addWidget(body_, 1);

    // WidgetWithChildrenShortcut limits these keys to when the focus is inside the list area. The
    // search box lies outside it, so Ctrl+A and Ctrl+Z typed there still edit the search text.
    auto keys = [this](const QKeySequence& sequence, std::function<void()> run) {
        auto* shortcut = new QShortcut(sequence, focusRegion_);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    keys(QKeySequence(Qt::CTRL | Qt::Key_A), [this] { selectAllVisible(); });
    // Ctrl+Z is handed the visible entries and, unlike the Undo button, doesn't go by the
    // selection.
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undoLastRename(this, services_, visible_); });
    keys(QKeySequence(Qt::Key_Escape), [this] { services_.selection.clear(); });
    // Delete needs its own check for an empty selection, because the shortcut doesn't pass through
    // the Remove button, which is disabled in that case.
    keys(QKeySequence(Qt::Key_Delete), [this] {
        if (!services_.selection.isEmpty()) removeSelectedEntries(this, services_);
    });
    return focusRegion_;
}

// Called by the list with an index into rows_; an index out of range throws. The callbacks capture
// copies of the ids and the batch id, since the reference to the row dies when the next rebuild
// replaces rows_.
QWidget* TrackRecordScreen::makeRow(int index) {
    const TrackRecordListRow& row = rows_.at(std::size_t(index));
    // Measured on the list, inside the window's scope, as the header is.
    const TrackRecordColumnWidths widths = TrackRecordColumnWidths::of(list_);
    TrackRecordRowWidget* widget = nullptr;
    if (row.kind == TrackRecordListRow::Kind::group) {
        const QSet<qint64> ids = rowEntryIds(row);
        const QString batchId = row.batchId;
        widget = new TrackRecordGroupRowWidget(
            row, widths,
            [this, ids] {
                services_.selection.replace(toggleIds(services_.selection.ids(), ids));
                takeFocus();
            },
            [this, batchId] { toggleGroup(batchId); });
    } else {
        // An entry row has to hold at least one entry, because its first one is read without a
        // check.
        const qint64 id = row.entries.front().id;
        widget = new TrackRecordEntryRowWidget(row.entries.front(), row.inGroup, widths, [this, id] {
            services_.selection.replace(toggleIds(services_.selection.ids(), {id}));
            takeFocus();
        });
    }
    // A row may be made long after the selection last changed, so it is given the current
    // selection at once and doesn't wait for the next signal.
    widget->showSelection(services_.selection.ids());
    return widget;
}

void TrackRecordScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    // Set before the timer is started, so hiding and showing the screen again can't queue a second
    // firstShown.
    shownOnce_ = true;
    // After the first frame, and only while the screen is still shown: the
    // page switch that shows it moves the keyboard on by itself first.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        takeFocus();
        Q_EMIT firstShown();
    });
}

// lastClicked_ is an index into rows_ and would point at some other row once the filters change.
// Emptying the selection keeps Undo and Remove from acting on entries that the new filters hide.
void TrackRecordScreen::changeFilters(const std::function<void(TrackRecordFilters&)>& change) {
    change(filters_);
    lastClicked_.reset();
    services_.selection.clear();
    rebuild();
}

// The steps depend on each other: rows_ is built from visible_ and the set of open groups, and the
// list must be reset only after rows_ is complete, since makeRow() reads it.
void TrackRecordScreen::rebuild() {
    const std::vector<TrackRecordEntry>& all = services_.trackRecord.entries();
    visible_ = visibleTrackRecordEntries(all, filters_);
    rows_ = buildTrackRecordRows(visible_, expanded_);
    remakeRows();

    // The controls are set from filters_, so they show the filters in force even when these came
    // from the constructor and not from the user.
    columns_->showFilters(filters_);
    status_->setValue(filters_.status);
    emptyText_->setText(visible_.empty() ? trackRecordEmptyText(all, filters_) : QString());
    body_->setCurrentIndex(visible_.empty() ? NoEntriesPage : EntriesPage);
    const QString showing = trackRecordShowingText(qsizetype(visible_.size()), qsizetype(all.size()));
    // The label still holds the previous text here, so it serves as the memory of what was logged
    // last. Sorting or opening a group also rebuilds but leaves the counts alone, and so adds no
    // line to the log.
    if (showing != showing_->text()) {
        // What the list shows, for a report of "my change is not listed" and for the walkthroughs.
        qInfo().noquote() << QStringLiteral("TrackRecord: \"%1\"").arg(showing);
    }
    showing_->setText(showing);
    selectAll_->setEnabled(!visible_.empty());
    export_->setEnabled(!visible_.empty());
    showSelection();
}

void TrackRecordScreen::remakeRows() {
    // The list keeps its place as far as it reaches.
    const int scrolled = list_->verticalScrollBar()->value();
    list_->setRows(int(rows_.size()), TrackRecordRowWidget::heightFor(this));
    // The scroll bar limits the value to its new range: a position of 900 in a list that now
    // reaches only 400 ends at 400.
    list_->verticalScrollBar()->setValue(scrolled);
    // The restyle hook calls remakeRows() without a rebuild, so the selection has to be applied to
    // the new rows here.
    showSelection();
}

// Runs for each change of the selection and rebuilds nothing: it updates the toolbar and the
// existing row widgets in place, so the scroll position and the rows stay as they are.
void TrackRecordScreen::showSelection() {
    const QSet<qint64>& ids = services_.selection.ids();
    const bool any = !ids.isEmpty();
    clear_->setEnabled(any);
    undo_->setEnabled(any);
    remove_->setEnabled(any);
    // A button treats an ampersand as the mark of a keyboard mnemonic and would swallow it, so the
    // label is escaped. A tooltip has no mnemonics and takes its text unchanged.
    undo_->setText(literalAmpersands(undoButtonLabel(visible_, ids)));
    undo_->setToolTip(undoButtonTooltip(visible_, ids));
    selectedCount_->setVisible(any);
    selectedCount_->setText(trackRecordSelectedText(ids.size()));
    // The cast holds because makeRow() returns nothing but TrackRecordRowWidget subclasses. Rows
    // not built yet are skipped and get their selection in makeRow().
    list_->forEachBuiltRow(
        [&ids](int, QWidget* widget) { static_cast<TrackRecordRowWidget*>(widget)->showSelection(ids); });
}

// The focus goes to the area and not to a row, because row widgets are replaced on rebuild and
// would take the focus with them. Without it, the list's shortcuts wouldn't fire after a click.
void TrackRecordScreen::takeFocus() {
    focusRegion_->setFocus(Qt::OtherFocusReason);
}

void TrackRecordScreen::tapRow(int index, Qt::KeyboardModifiers modifiers) {
    // Meta is the Super key on Linux: only Control toggles.
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    // The new selection is worked out before lastClicked_ moves. After a tap on row 2, a Shift tap
    // on row 5 passes index 5 with last clicked row 2, and only then does 5 become the last
    // clicked row. On the first tap, or after a filter change, there is no last row.
    const QSet<qint64> next = clickSelection(services_.selection.ids(), rows_, index, lastClicked_, shift, control);
    lastClicked_ = index;
    services_.selection.replace(next);
    takeFocus();
}

void TrackRecordScreen::toggleGroup(const QString& batchId) {
    // remove() returns false when the group wasn't open, and in that case it is opened. Filter
    // changes leave this set alone, so an open group is still open when it comes back into view.
    if (!expanded_.remove(batchId)) expanded_.insert(batchId);
    rebuild();
}

void TrackRecordScreen::openRowMenu(int index, const QPoint& globalPosition) {
    // A position that matches no row opens no menu.
    if (index < 0 || index >= int(rows_.size())) return;
    const TrackRecordListRow& row = rows_.at(std::size_t(index));
    if (row.kind == TrackRecordListRow::Kind::entry) {
        showTrackRecordEntryMenu(this, services_, row.entries.front(), globalPosition);
        return;
    }
    // Copied out of the row because the menu's actions can change the entries or the open groups,
    // which replaces rows_.
    const QString batchId = row.batchId;
    const QSet<qint64> ids = rowEntryIds(row);
    showTrackRecordGroupMenu(this, row,
                             {[this, batchId] { toggleGroup(batchId); },
                              [this, ids] {
                                  // undoSelectedEntries() works on the shared selection, so the
                                  // group is made the selection first. Whatever was selected
                                  // before is dropped.
                                  services_.selection.replace(ids);
                                  undoSelectedEntries(this, services_);
                              }},
                             globalPosition);
}

// The ids come from visible_ and not from rows_, so entries inside closed groups are included: 10
// visible entries with 4 of them in a closed group give 10 selected ids.
void TrackRecordScreen::selectAllVisible() {
    QSet<qint64> ids;
    ids.reserve(qsizetype(visible_.size()));
    for (const TrackRecordEntry& entry : visible_) ids.insert(entry.id);
    services_.selection.replace(std::move(ids));
}

// Reached from both the toolbar button and the question mark key, so the two open the same
// section.
void TrackRecordScreen::openShortcutReference() {
    showShortcutReference(this, QString::fromUtf8(kShortcutSection));
}

}  // namespace vlx
