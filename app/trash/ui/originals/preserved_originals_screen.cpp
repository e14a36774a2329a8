/*
 * Shows the tracked preserved originals as a selectable list, under a header with their count and
 * total size and a bar of batch actions. reload() submits one database read, and its continuation
 * stores the outcome in rows_, totalBytes_ and loadError_ before showRows() draws everything from
 * them. A selection change needs no read: it updates selection_ and then calls showBar() and
 * showList(), which rebuild their parts from the stored state. The database's change feed starts
 * reload() again when the table changes.
 */
#include "app/trash/ui/originals/preserved_originals_screen.h"

#include "app/catalog/ui/selection_bar.h"
#include "app/core/formatters.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/originals/preserved_originals_texts.h"
#include "app/trash/ui/originals/preserved_original_row.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

// These are positions in area_. QStackedWidget appends when the given index lies past the end, so
// the constructor's insertions in ascending order, without gaps, are what put each page at its own
// number.
constexpr int kLoadingPage = 0;
constexpr int kFailurePage = 1;
constexpr int kEmptyPage = 2;
constexpr int kListPage = 3;

// The two results can fail separately: without rows the failure page is shown, while a missing
// total only leaves the size label blank.
struct Loaded {
    DbResult<std::vector<PreservedOriginal>> rows;
    DbResult<qint64> total;
};

// The key names a row in the selection and in its widgets' object names: id 42 gives "42",
// "preserved-row-42" and "preserved-check-42".
QString rowKey(qint64 id) {
    return QString::number(id);
}

// Qt::PartiallyChecked is the state left over, and it becomes nullopt so that the bar can tell it
// from a plain yes or no.
std::optional<bool> checkStateValue(Qt::CheckState state) {
    if (state == Qt::Checked) return true;
    if (state == Qt::Unchecked) return false;
    return std::nullopt;
}

QWidget* emptyListView() {
    auto* empty = new QWidget;
    auto* column = new QVBoxLayout(empty);
    column->addWidget(toneIconLabel(appIcon(QStringLiteral("folder")), 40, TextTone::Muted), 0, Qt::AlignHCenter);
    auto* text =
        toneLabel(QStringLiteral("No preserved originals tracked yet. Run a transcode that archives the source "
                                 "file, or run the retroactive scan to pick up files in existing _originals/ "
                                 "folders."),
                  13, TextTone::Secondary);
    text->setObjectName(QStringLiteral("preserved-empty"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // The stretch takes the spare height, which keeps the icon and text together at the top.
    column->addStretch(1);
    return empty;
}

QWidget* loadingView() {
    auto* loading = new QWidget;
    auto* column = new QVBoxLayout(loading);
    column->addWidget(new ProgressRing(24, 3), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return loading;
}

}  // namespace

// The layout list_ is installed on listBox_ in the initialiser list, so listBox_ must stay
// declared before it. isLoaded() stays false until the read started at the end has come back.
PreservedOriginalsScreen::PreservedOriginalsScreen(const CleanupScreenServices& services, QWidget* parent,
                                                   OriginalsDialogs dialogs)
    : QWidget(parent),
      services_(services),
      dialogs_(std::move(dialogs)),
      calls_(std::make_unique<BackgroundCalls>(this, services.runInBackground)),
      count_(toneLabel(QStringLiteral("Loading…"), 14, TextTone::Primary, 600)),
      total_(toneLabel({}, 13, TextTone::Secondary, 400, nullptr, false)),
      bar_(new SelectionBar({})),
      area_(new QStackedWidget),
      listBox_(new QWidget),
      list_(new QVBoxLayout(listBox_)),
      failure_(toneLabel({}, 13, TextTone::Secondary)) {
    setObjectName(QStringLiteral("PreservedOriginalsScreen"));
    count_->setObjectName(QStringLiteral("preserved-count"));
    total_->setObjectName(QStringLiteral("preserved-total"));
    failure_->setObjectName(QStringLiteral("preserved-load-failure"));
    bar_->setObjectName(QStringLiteral("preserved-selection-bar"));
    auto* scan = secondaryButton(QStringLiteral("Scan now"));
    scan->setObjectName(QStringLiteral("preserved-scan-now"));
    scan->setToolTip(QStringLiteral("Scan _originals/ folders for files that pre-date the registry"));
    connect(scan, &QPushButton::clicked, this, [this] { scanNow(); });

    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(count_, 1);
    header->addWidget(total_);
    header->addWidget(scan);
    column->addLayout(header);
    column->addWidget(toneLabel(QStringLiteral("Cleanup reclaims disk space from leftovers VLX created — the backup "
                                               "copies of your original files kept when transcoding or renaming, "
                                               "listed below. They're safe to delete once you're happy with the "
                                               "results. Library entries that point at missing files aren't shown "
                                               "here."),
                                13, TextTone::Secondary));
    column->addWidget(bar_);
    column->addWidget(divider());
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(4);
    // The first page inserted becomes the current one, so this view shows until showRows() picks
    // another.
    area_->insertWidget(kLoadingPage, loadingView());
    area_->insertWidget(kFailurePage, failure_);
    area_->insertWidget(kEmptyPage, emptyListView());
    area_->insertWidget(kListPage, new ScrollPane(listBox_));
    column->addWidget(area_, 1);
    bar_->hide();

    // selection_ has to change before the two redraws, since both read it.
    const auto toggleAll = [this] {
        selection_.toggleSelectAll(keys());
        showBar();
        showList();
    };
    const auto clear = [this] {
        selection_.clearSelection();
        showBar();
        showList();
    };
    // By default Qt maps META to the Control key on macOS, so Command+A and Control+A both work
    // there, the latter matching the bar's tooltip.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::SelectAll), QKeySequence(Qt::META | Qt::Key_A)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, toggleAll);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while the focus is on this screen or one of its children, so Escape
    // keeps its meaning elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, clear);

    connect(services_.database.changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(PreservedOriginalsTable::definition().sqlName())) reload();
    });
    // The first read comes after the feed is connected, so a change that lands while it runs still
    // triggers another.
    reload();
}

// Defined here because calls_ is a unique_ptr to BackgroundCalls, which the header only declares,
// and deleting it needs the complete type.
PreservedOriginalsScreen::~PreservedOriginalsScreen() = default;

// The page is not switched to loading here, so on a later reload the old rows stay visible until
// the result arrives.
void PreservedOriginalsScreen::reload() {
    // The list and its total come from one read, so the header never pairs a
    // count with the size of another moment.
    continueOnThreadOf(this, services_.database.submit([](DbSession& session) -> DbResult<Loaded> {
        return Loaded{allPreservedOriginals(session), preservedOriginalsTotalSize(session)};
    }),
                       [this](const DbResult<Loaded>& loaded) {
                           // Either the whole read or just the rows query can fail. Both cases set
                           // loadError_ and leave rows_ as it was, so rows() still gives the last
                           // list that loaded.
                           if (!loaded) {
                               loadError_ = loaded.error().message;
                           } else if (!loaded->rows) {
                               loadError_ = loaded->rows.error().message;
                           } else {
                               loadError_.reset();
                               rows_ = *loaded->rows;
                           }
                           // Cleared first, so that a failed total shows as blank instead of
                           // keeping the size from an earlier read beside the new rows.
                           totalBytes_.reset();
                           if (loaded && loaded->total) totalBytes_ = *loaded->total;
                           loaded_ = true;
                           // Must follow the update of rows_ and precede showRows(), so that ids
                           // no longer listed leave the selection before the bar and list are
                           // drawn.
                           selection_.retainKeys(keys());
                           showRows();
                       });
}

// An error wins over any rows kept from an earlier read; the empty page means a successful read
// that found nothing.
void PreservedOriginalsScreen::showRows() {
    if (loadError_) {
        count_->setText(QStringLiteral("Could not count the preserved originals: %1").arg(*loadError_));
        failure_->setText(QStringLiteral("Could not load the preserved originals: %1").arg(*loadError_));
        area_->setCurrentIndex(kFailurePage);
    } else {
        count_->setText(preservedCountText(rows_));
        area_->setCurrentIndex(rows_.empty() ? kEmptyPage : kListPage);
    }
    // The test is for a present value, not a nonzero one: a known total of 0 is still formatted,
    // and only an unknown one gives empty text.
    total_->setText(totalBytes_ ? formatByteSize(*totalBytes_) : QString());
    showBar();
    showList();
}

// The keys follow the order of rows_, which is the order on screen; the selection gets them with
// each click.
QStringList PreservedOriginalsScreen::keys() const {
    QStringList all;
    for (const PreservedOriginal& row : rows_) all << rowKey(row.id);
    return all;
}

// Gives copies in list order, not click order, so a reload that replaces rows_ leaves a list
// already taken unchanged.
std::vector<PreservedOriginal> PreservedOriginalsScreen::selectedRows() const {
    std::vector<PreservedOriginal> chosen;
    for (const PreservedOriginal& row : rows_) {
        if (selection_.isSelected(rowKey(row.id))) chosen.push_back(row);
    }
    return chosen;
}

// Either source is enough. working_ is this screen's own record, which can outlast the service's
// work, as a row stays busy until its error notice has closed.
bool PreservedOriginalsScreen::isRowBusy(qint64 id) const {
    return working_.contains(id) || services_.originals.isBusy(id);
}

// Labels, count and enabled states are fixed when the configuration is built, so this must run
// again after a change to rows_, selection_, loadError_ or busy_.
void PreservedOriginalsScreen::showBar() {
    bar_->setVisible(!loadError_ && !rows_.empty());
    const std::vector<PreservedOriginal> chosen = selectedRows();
    // One flag feeds both the label and the tooltip of the keep action, so the two agree.
    const bool keep = keepFlagForSelection(chosen);
    SelectionBarConfig config;
    config.allSelected = checkStateValue(selection_.selectAllState(keys()));
    config.onSelectAll = [this] {
        selection_.toggleSelectAll(keys());
        showBar();
        showList();
    };
    config.selectedCount = static_cast<int>(chosen.size());
    config.onClear = [this] {
        selection_.clearSelection();
        showBar();
        showList();
    };
    config.selectAllTooltip = QStringLiteral("Select every preserved original (Ctrl+A)");
    // The fields are filled by position and must follow the member order of the action type. The
    // handlers capture only `this`, so they carry no rows from the time the bar was built.
    config.actions = {
        {keepSelectionLabel(keep),
         keepSelectionTooltip(keep),
         !busy_,
         false,
         {},
         QStringLiteral("preserved-keep-selected"),
         [this] { keepSelected(); }},
        {QStringLiteral("Restore selected"),
         {},
         !busy_,
         false,
         {},
         QStringLiteral("preserved-restore-selected"),
         [this] { restoreSelected(); }},
        {QStringLiteral("Delete selected"),
         {},
         !busy_,
         true,
         {},
         QStringLiteral("preserved-delete-selected"),
         [this] { deleteSelected(); }},
    };
    bar_->setConfig(std::move(config));
}

void PreservedOriginalsScreen::showList() {
    // A row may be rebuilt from inside its own click: the old rows leave now
    // and are deleted once the event is over.
    while (QLayoutItem* item = list_->takeAt(0)) {
        // The trailing stretch is an item without a widget, so only the item itself is deleted for
        // it. takeAt() hands the item over, and deleting it does not delete its widget.
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    // Taken once, so all rows are measured against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const PreservedOriginal& row : rows_) {
        const QString key = rowKey(row.id);
        PreservedOriginalRowView view;
        view.row = row;
        view.busy = isRowBusy(row.id);
        view.restoreRefusal = PreservedOriginals::restoreRefusal(row);
        view.now = now;
        // The row is captured by value because a reload replaces rows_, which would leave a
        // reference dangling. The action gets the row as it was when drawn.
        view.onToggleKeep = [this, row] { toggleKeep(row); };
        view.onRestore = [this, row] { restoreOne(row); };
        view.onDelete = [this, row] { deleteOne(row); };
        auto* line = new SelectableCheckRow(
            selection_.isSelected(key),
            [this, key](bool shift, bool control) {
                selection_.selectFromRowClick(key, keys(), shift, control);
                showBar();
                showList();
            },
            [this, key](bool shift) {
                selection_.toggleFromCheckbox(key, keys(), shift);
                showBar();
                showList();
            },
            new PreservedOriginalRow(std::move(view)), QStringLiteral("preserved-check-") + key);
        line->setObjectName(QStringLiteral("preserved-row-") + key);
        list_->addWidget(line);
    }
    list_->addStretch(1);
}

}  // namespace vlx
