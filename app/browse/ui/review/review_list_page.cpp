/*
 * Keeps the review page in step with the library: the episode stream, the film stream and a
 * background read of the decided paths fill episodes_, films_ and decided_, and rebuildQueue()
 * joins them into queue_. From there rebuild() picks the loading, all-clear or working view and,
 * for the working view, hands one filter result to the rows, the selection bar and the details.
 * The controls keep no state of their own that counts: their handlers change filter_, selection_
 * or the fold sets first and call rebuild() afterwards. A new control should follow the same
 * order, since rebuild() overwrites what the widgets show.
 */
#include "app/browse/ui/review/review_list_page.h"

#include "app/browse/ui/review/review_details_panel.h"
#include "app/browse/ui/review/review_rows_model.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/core/counted_noun.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Turns a reason into the key its entry has in the reason box. Reasons become their enum number as
// text, so "any" can't collide with one, and the box's handler in makeFilterBar() turns the key
// back with toInt().
QString reasonValue(const std::optional<ReviewReason>& reason) {
    return reason ? QString::number(static_cast<int>(*reason)) : QStringLiteral("any");
}

}  // namespace

// Creates the three labels empty; showAllClear() writes into them, so this has to run before the
// first rebuild(), as it does in the constructor.
QWidget* ReviewListPage::allClearCard() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("reviewAllClear"));
    card->setMaximumWidth(560);
    auto* column = new QVBoxLayout(card);
    column->setSpacing(10);
    allClearMark_ = toneLabel(QString(), 36, TextTone::Accent, 700);
    allClearMark_->setAlignment(Qt::AlignCenter);
    column->addWidget(allClearMark_);
    allClearTitle_ = toneLabel(QString(), 17, TextTone::Primary, 700);
    allClearTitle_->setObjectName(QStringLiteral("reviewAllClearTitle"));
    allClearTitle_->setAlignment(Qt::AlignCenter);
    column->addWidget(allClearTitle_);
    allClearText_ = toneLabel(QString(), 13, TextTone::Secondary);
    allClearText_->setAlignment(Qt::AlignCenter);
    column->addWidget(allClearText_);
    return card;
}

void ReviewListPage::showAllClear() {
    const ReviewAllClearText text = reviewAllClearCard(queue_.neverCheckedEpisodes, queue_.neverCheckedFilms);
    // A check mark only where something was checked.
    allClearMark_->setText(text.sure ? QStringLiteral("✔") : QStringLiteral("?"));
    // Compared before the new title is set, so rebuilding an empty queue again logs nothing unless
    // the title differs.
    if (allClearTitle_->text() != text.title)
        qInfo().noquote() << QStringLiteral("ReviewListPage: all clear: ") + text.title;
    allClearTitle_->setText(text.title);
    allClearText_->setText(text.text);
    body_->setCurrentWidget(allClearView_);
}

namespace {

// `child` in the middle, as wide as it may be: its wrapped texts take the
// height they need at that width.
QWidget* centred(QWidget* child) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    // With one part of stretch here and two below, the child sits above the middle: of 300 spare
    // pixels about 100 go above it and 200 below.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Against 1 on either side, a stretch of 100 gives the child nearly the whole width until it
    // meets its maximum, such as 560 for the all-clear card; the side stretches then share the
    // rest.
    row->addWidget(child, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(2);
    return holder;
}

}  // namespace

// Builds every widget before it subscribes to the streams, because their callbacks end in
// rebuild(), which uses the stack, the tabs, the list and the labels. calls_ is made from
// services_ and not from the moved-from parameter, which relies on services_ being declared before
// calls_ in the class.
ReviewListPage::ReviewListPage(ReviewListServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("reviewListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(8);
    column->addWidget(toneLabel(QStringLiteral("Needs review"), 22, TextTone::Primary, 700));
    subtitle_ = toneLabel(QString(), 13, TextTone::Secondary);
    subtitle_->setObjectName(QStringLiteral("reviewSubtitle"));
    column->addWidget(subtitle_);

    body_ = new QStackedWidget;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("reviewLoading"));
    auto* loadingRow = new QHBoxLayout(loading);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new ProgressRing(28, 3));
    auto* ringGap = new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    loadingRow->addSpacerItem(ringGap);
    loadingRow->addWidget(toneLabel(QStringLiteral("Reading your library…"), 13, TextTone::Secondary));
    loadingRow->addStretch(1);
    // The layout adds no spacing of its own, so ringGap alone decides the distance between the
    // ring and the text.
    loadingRow->setSpacing(0);
    // A spacer item is no widget, so its width is worked out here from the scale of the loading
    // view. A layout that already holds the spacer takes up the changed size only after
    // invalidate().
    new RestyleHook(loading, [loading, loadingRow, ringGap] {
        ringGap->changeSize(px(responsiveScaleOf(loading).scaledSpacing(12)), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        loadingRow->invalidate();
    });
    loadingView_ = centred(loading);
    allClearView_ = centred(allClearCard());

    workingView_ = new QWidget;
    auto* working = new QVBoxLayout(workingView_);
    working->setContentsMargins(0, 0, 0, 0);
    working->addWidget(makeFilterBar());
    // Starts with an empty configuration; rebuildSelectionBar() replaces it whole whenever the
    // working view is rebuilt.
    selectionBar_ = new SelectionBar({});
    working->addWidget(selectionBar_);
    auto* statusRow = new QHBoxLayout;
    status_ = toneLabel(QString(), 12, TextTone::Secondary, 400, nullptr, false);
    status_->setObjectName(QStringLiteral("reviewStatusLine"));
    statusRow->addWidget(status_);
    statusRow->addWidget(toneIconLabel(appIcon(QStringLiteral("info")), 14, TextTone::Muted));
    QLabel* hint = toneLabel(QStringLiteral("Click to select, Shift-click for a range, double-click to open, "
                                            "right-click for every action"),
                             12, TextTone::Muted);
    statusRow->addWidget(hint, 1);
    working->addLayout(statusRow);

    auto* split = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("reviewList"));
    rows_ = new ReviewRowsModel(this);
    list_->setModel(rows_);
    delegate_ = new ReviewRowDelegate(*rows_, list_);
    list_->setItemDelegate(delegate_);
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSpacing(2);
    // A scroll area gets its mouse events on the viewport, so a filter on list_ itself would miss
    // the presses on rows.
    list_->viewport()->installEventFilter(this);
    listColumn->addWidget(list_, 1);
    // Shares the column with list_; rebuildRows() shows one of the two and hides the other.
    nothingShown_ = new QWidget;
    auto* nothingColumn = new QVBoxLayout(nothingShown_);
    nothingShownText_ = toneLabel(QString(), 13, TextTone::Secondary);
    nothingShownText_->setObjectName(QStringLiteral("reviewNothingShown"));
    nothingColumn->addWidget(nothingShownText_, 0, Qt::AlignHCenter);
    QPushButton* everything = secondaryButton(QStringLiteral("Show everything"));
    everything->setObjectName(QStringLiteral("reviewShowEverything"));
    connect(everything, &QPushButton::clicked, this, &ReviewListPage::showEverything);
    nothingColumn->addWidget(everything, 0, Qt::AlignHCenter);
    nothingColumn->addStretch(1);
    listColumn->addWidget(nothingShown_, 1);
    split->addLayout(listColumn, 1);
    // Holds at most one details panel. rebuildDetails() hides the slot when there is none, which
    // gives its width back to the list.
    detailsSlot_ = new QWidget;
    auto* slotColumn = new QHBoxLayout(detailsSlot_);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    split->addWidget(detailsSlot_);
    working->addLayout(split, 1);

    body_->addWidget(loadingView_);
    body_->addWidget(allClearView_);
    body_->addWidget(workingView_);
    column->addWidget(body_, 1);

    // Both keys belong to the list: while the search box has the keyboard
    // they keep their usual meaning there.
    auto* selectAll = new QShortcut(QKeySequence::SelectAll, list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(selectAll, &QShortcut::activated, this, &ReviewListPage::toggleAllShown);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (selection_.escape()) rebuild();
    });

    // Must be set before the first rebuild(): an empty queue that isn't loading would be shown as
    // all clear before anything was read.
    queue_.loading = true;
    // A failed result is stored as an empty list and not left unset, so episodes_ counts as
    // arrived and can't hold the page in its loading state. The film stream below works the same
    // way.
    libraryEpisodesStream(this, services_.streams, [this](const DbResult<std::vector<LibraryEpisode>>& episodes) {
        episodes_ = episodes.value_or(std::vector<LibraryEpisode>{});
        rebuildQueue();
    });
    libraryMoviesStream(this, services_.streams, [this](const DbResult<std::vector<LibraryMovie>>& films) {
        films_ = films.value_or(std::vector<LibraryMovie>{});
        rebuildQueue();
    });
    reloadDecisions();
    // Gives the page its first view at once, without waiting for the streams or the decisions.
    rebuild();
}

ReviewListPage::~ReviewListPage() = default;

// Makes the controls that write filter_. Each handler stores its value and then calls rebuild(),
// which filters again and redraws the page.
QWidget* ReviewListPage::makeFilterBar() {
    auto* bar = new QWidget;
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    // The tabs and the search above, the drop-downs and folding below.
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    tabs_ = new QButtonGroup(bar);
    tabs_->setExclusive(true);
    for (ReviewView view : kReviewViews) {
        QPushButton* tab = secondaryButton(reviewViewLabel(view));
        tab->setCheckable(true);
        tab->setChecked(view == filter_.view);
        tab->setObjectName(QStringLiteral("reviewTab-") + reviewViewLabel(view));
        // The id is the enum value: the click handler casts it back to a view, and rebuild() finds
        // the tab of a view by it.
        tabs_->addButton(tab, static_cast<int>(view));
        row->addWidget(tab);
    }
    // idClicked comes from clicks and not from setChecked(), so rebuild() can set the checked tab
    // without calling itself again through this handler.
    connect(tabs_, &QButtonGroup::idClicked, this, [this](int id) {
        filter_.view = static_cast<ReviewView>(id);
        rebuild();
    });
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("reviewSearch"));
    search_->setPlaceholderText(QStringLiteral("Search name, show, film or folder..."));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_.searchText = text;
        // Folds made during a search last only for that search. Once the text is blank, spaces
        // included, they are dropped, and the next search starts with its groups open.
        if (text.trimmed().isEmpty()) foldedWhileSearching_.clear();
        rebuild();
    });
    row->addWidget(search_, 1);
    row = new QHBoxLayout;
    rows->addLayout(row);

    QList<ComboOption> reasons{comboOption(QStringLiteral("any"), QStringLiteral("Any reason"))};
    for (ReviewReason reason : kReviewReasonPriority)
        reasons << comboOption(reasonValue(reason), reviewReasonShortText(reason));
    reasonBox_ = comboBox(reasonValue(filter_.reasonFilter), reasons, [this](const QString& value) {
        filter_.reasonFilter = value == u"any" ? std::nullopt : std::optional(static_cast<ReviewReason>(value.toInt()));
        rebuild();
    });
    reasonBox_->setObjectName(QStringLiteral("reviewReasonFilter"));
    row->addWidget(toneLabel(QStringLiteral("Reason"), 12, TextTone::Secondary, 400, nullptr, false));
    row->addWidget(reasonBox_);
    // The starting value here and the "0" of the sort box are literals, while the tabs and the
    // reason box read filter_. They have to agree with the values filter_ starts with, or the
    // boxes would show a choice that isn't in force.
    AppComboBox* grouping = comboBox(QStringLiteral("grouped"),
                                     comboOptions({{QStringLiteral("grouped"), QStringLiteral("Show or film")},
                                                   {QStringLiteral("flat"), QStringLiteral("No grouping")}}),
                                     [this](const QString& value) {
                                         filter_.groupByShow = value == u"grouped";
                                         rebuild();
                                     });
    grouping->setObjectName(QStringLiteral("reviewGrouping"));
    row->addWidget(toneLabel(QStringLiteral("Group by"), 12, TextTone::Secondary, 400, nullptr, false));
    row->addWidget(grouping);
    std::vector<std::pair<QString, QString>> sorts;
    for (ReviewSort sort : kReviewSorts)
        sorts.emplace_back(QString::number(static_cast<int>(sort)), reviewSortLabel(sort));
    AppComboBox* sortBox = comboBox(QStringLiteral("0"), comboOptions(sorts), [this](const QString& value) {
        filter_.sort = static_cast<ReviewSort>(value.toInt());
        rebuild();
    });
    sortBox->setObjectName(QStringLiteral("reviewSort"));
    row->addWidget(toneLabel(QStringLiteral("Sort"), 12, TextTone::Secondary, 400, nullptr, false));
    row->addWidget(sortBox);
    collapseAll_ = secondaryButton(QStringLiteral("Collapse all"));
    collapseAll_->setObjectName(QStringLiteral("reviewCollapseAll"));
    collapseAll_->setToolTip(QStringLiteral("Fold every group to its header"));
    connect(collapseAll_, &QPushButton::clicked, this, [this] { foldAll(false); });
    expandAll_ = secondaryButton(QStringLiteral("Expand all"));
    expandAll_->setObjectName(QStringLiteral("reviewExpandAll"));
    expandAll_->setToolTip(QStringLiteral("Open every group"));
    connect(expandAll_, &QPushButton::clicked, this, [this] { foldAll(true); });
    row->addStretch(1);
    row->addWidget(collapseAll_);
    row->addWidget(expandAll_);
    return bar;
}

// Reads the decided paths again and rebuilds the queue from them. Without the hook nothing counts
// as decided, and decided_ is still set, because an unset one would keep the queue loading for
// good.
void ReviewListPage::reloadDecisions() {
    if (!services_.decidedPaths) {
        decided_ = QSet<QString>{};
        rebuildQueue();
        return;
    }
    // Only the newest read counts: an older one may miss a later change.
    const int reload = ++decisionReload_;
    calls_.run<std::optional<QSet<QString>>>(
        [read = services_.decidedPaths](std::stop_token) -> std::optional<QSet<QString>> {
            try {
                // The hook reports failure by throwing. The exception is turned into an empty
                // optional here, so the second function still runs and stores an empty set, which
                // lets the page finish loading.
                return read();
            } catch (const std::exception& failure) {
                qWarning().noquote() << "ReviewListPage: reading the decisions failed:" << failure.what();
                return std::nullopt;
            }
        },
        [this, reload](const std::optional<QSet<QString>>& decided) {
            // Say reads 1 and 2 overlap and 1 finishes last: it carries 1 while decisionReload_ is
            // already 2, so its result is dropped and that of read 2 stays.
            if (reload != decisionReload_) return;
            decided_ = decided.value_or(QSet<QString>{});
            rebuildQueue();
        });
}

void ReviewListPage::rebuildQueue() {
    const bool loading = !episodes_ || !films_ || !decided_;
    // Named constants let both branches below yield references, so the library lists are bound and
    // not copied on each rebuild.
    static const std::vector<LibraryEpisode> noEpisodes;
    static const std::vector<LibraryMovie> noFilms;
    const auto& episodes = episodes_ ? *episodes_ : noEpisodes;
    const auto& films = films_ ? *films_ : noFilms;
    queue_ = buildReviewQueue(episodes, films, decided_.value_or(QSet<QString>{}), loading);
    // Raised before rebuild(), because rebuildDetails() compares it with the generation of the
    // open panel; raised later, a panel made from the old queue would stay.
    ++queueGeneration_;
    rebuild();
    // Sent after rebuild(), so a listener that asks for the rows or the visible paths gets those
    // of the new queue.
    Q_EMIT queueChanged();
}

// Filters the present queue through the cache. Treat the reference as good for the current queue_
// and filter_ only, and copy what has to last longer.
const ReviewFilterResult& ReviewListPage::filtered() {
    return filterCache_.result(queue_.items, filter_);
}

bool ReviewListPage::searching() const {
    return !filter_.searchText.trimmed().isEmpty();
}

// Redraws the page from queue_, filter_, selection_ and the fold sets without reading the library
// again. It is called after each change of one of them, down to a single key typed in the search
// box.
void ReviewListPage::rebuild() {
    const int total = static_cast<int>(queue_.items->size());
    // The loading view shows only while there is nothing to list. Items found before the other
    // sources have arrived go straight to the working view.
    if (queue_.loading && total == 0) {
        showSubtitle(QStringLiteral("Reading your library…"));
        body_->setCurrentWidget(loadingView_);
        return;
    }
    if (total == 0) {
        showSubtitle(QStringLiteral("Nothing waiting"));
        showAllClear();
        return;
    }
    showSubtitle(QStringLiteral("%1 to review").arg(countedNoun(total, QStringLiteral("item"))));
    body_->setCurrentWidget(workingView_);
    const ReviewFilterResult& result = filtered();
    for (ReviewView view : kReviewViews) {
        tabs_->button(static_cast<int>(view))
            ->setText(QStringLiteral("%1 (%2)").arg(reviewViewLabel(view)).arg(result.counts.value(view)));
        // Needed because showEverything() changes the view without a click on a tab. The group is
        // exclusive, so checking the matching tab unchecks the former one.
        tabs_->button(static_cast<int>(view))->setChecked(view == filter_.view);
    }
    const int shown = static_cast<int>(result.shown.size());
    // For example, 5 shown of 12 reads "Showing 5 of 12", and with all 12 shown it reads "Showing
    // all 12".
    status_->setText(shown == total ? QStringLiteral("Showing all %1").arg(total)
                                    : QStringLiteral("Showing %1 of %2").arg(shown).arg(total));
    rebuildRows(result);
    rebuildSelectionBar(result);
    rebuildDetails(result);
}

// Flattens the groups into header and item rows and takes every check from selection_, so the
// model holds a copy that is made anew each time.
void ReviewListPage::rebuildRows(const ReviewFilterResult& result) {
    std::vector<ReviewRow> rows;
    const auto itemRow = [this](const ReviewItem& item, bool inGroup) {
        ReviewRow row;
        row.item = item;
        row.inGroup = inGroup;
        row.check = selection_.isSelected(item.path) ? Qt::Checked : Qt::Unchecked;
        return row;
    };
    bool anyLarge = false;
    bool allOpen = true;
    bool allFolded = true;
    if (result.groups) {
        for (const ReviewGroup& group : *result.groups) {
            // A group of one becomes a plain row without a header and can't be folded. A folded
            // group of three and a group of one thus give two rows: a header and an item.
            if (group.items.size() == 1) {
                rows.push_back(itemRow(group.items.front(), false));
                continue;
            }
            // The two sets have opposite meanings. Outside a search a group is folded unless its
            // key is in expandedGroups_; during a search it is open unless its key is in
            // foldedWhileSearching_, so matches can be seen at once.
            const bool open =
                searching() ? !foldedWhileSearching_.contains(group.key) : expandedGroups_.contains(group.key);
            anyLarge = true;
            allOpen = allOpen && open;
            allFolded = allFolded && !open;
            ReviewRow header;
            header.kind = ReviewRow::Kind::header;
            header.group = group;
            header.open = open;
            int selected = 0;
            for (const ReviewItem& item : group.items) selected += selection_.isSelected(item.path) ? 1 : 0;
            // Counts the items of the whole group, folded or not. In a group of three, none
            // selected gives unchecked, two give partially checked and three give checked.
            header.check =
                selected == 0 ? Qt::Unchecked
                              : (selected == static_cast<int>(group.items.size()) ? Qt::Checked : Qt::PartiallyChecked);
            rows.push_back(std::move(header));
            if (open) {
                for (const ReviewItem& item : group.items) rows.push_back(itemRow(item, true));
            }
        }
    } else {
        for (const ReviewItem& item : result.shown) rows.push_back(itemRow(item, false));
    }
    collapseAll_->setVisible(filter_.groupByShow && anyLarge);
    expandAll_->setVisible(filter_.groupByShow && anyLarge);
    // One open and one folded group make both flags false, which enables both buttons. Each button
    // is disabled only when it would change nothing.
    collapseAll_->setEnabled(!allFolded);
    expandAll_->setEnabled(!allOpen);

    rows_->setRows(std::move(rows));
    // Copies the checks into the list's own selection, which has to follow setRows() because the
    // indexes refer to the new rows. Headers are left out even when checked, and ClearAndSelect
    // drops whatever the view had selected itself.
    QItemSelection selected;
    for (int row = 0; row < rows_->rowCount(); ++row) {
        const ReviewRow* each = rows_->rowAt(row);
        if (each->kind == ReviewRow::Kind::item && each->check == Qt::Checked)
            selected.select(rows_->index(row), rows_->index(row));
    }
    list_->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);

    const bool nothing = result.shown.empty();
    list_->setVisible(!nothing);
    nothingShown_->setVisible(nothing);
    if (nothing) {
        QString text = QStringLiteral("Nothing needs review.");
        // A reason filter or a search is named before the tab: an empty films tab with a reason
        // chosen says that nothing matches, not that no films need review.
        if (filter_.reasonFilter || searching()) {
            text = QStringLiteral("Nothing here matches the search and filters.");
        } else if (filter_.view == ReviewView::movies) {
            text = QStringLiteral("No films need review.");
        } else if (filter_.view == ReviewView::tv) {
            text = QStringLiteral("No TV episodes need review.");
        }
        nothingShownText_->setText(text);
    }
}

// Describes the bar for the current selection; the actions are added only when something is
// selected. They call targets() when clicked and don't capture chosen, so they act on the
// selection and filters of that moment.
void ReviewListPage::rebuildSelectionBar(const ReviewFilterResult& result) {
    const std::vector<ReviewItem> chosen = selection_.targets(result.shown);
    const int count = static_cast<int>(chosen.size());
    SelectionBarConfig config;
    config.selectAllEnabled = !result.shown.empty();
    // With 5 items shown, 0 selected gives false, 5 gives true and 2 gives no value, the mixed
    // state. Zero is tested first, because with nothing shown both counts are 0 and would
    // otherwise read as all selected.
    config.allSelected = count == 0
                             ? std::optional(false)
                             : (count == static_cast<int>(result.shown.size()) ? std::optional(true) : std::nullopt);
    config.selectAllTooltip = QStringLiteral("Select every item the filters show (Ctrl+A)");
    config.onSelectAll = [this] { toggleAllShown(); };
    config.selectedCount = count;
    config.onClear = [this] {
        selection_.clear();
        rebuild();
    };
    if (count > 0) {
        QStringList paths;
        for (const ReviewItem& item : chosen) paths << item.path;
        // Counts folders and not files for the label of the last action: four files in three
        // folders read "Open 3 folders".
        const int folders = static_cast<int>(pathsInDistinctFolders(paths).size());
        config.actions.push_back({QStringLiteral("Send to Switching Yard"),
                                  QStringLiteral("Look these up and rebuild their names. This is where a file VLX "
                                                 "never understood gets fixed. They leave this queue."),
                                  true, true, QIcon(), QStringLiteral("reviewBulkSend"),
                                  [this] { sendToYard(targets()); }});
        // An empty text from fixMatchUnavailable() means the action is offered; any other text
        // disables it and takes the place of its tooltip.
        config.actions.push_back({QStringLiteral("Fix match…"),
                                  fixMatchUnavailable().isEmpty()
                                      ? QStringLiteral("Open Fix match for each, one at a time: once for each show "
                                                       "whose match is in doubt, and once for each film or file. "
                                                       "Closing a dialog without a change stops the run.")
                                      : fixMatchUnavailable(),
                                  fixMatchUnavailable().isEmpty(), false, QIcon(), QStringLiteral("reviewBulkFix"),
                                  [this] { runFixMatch(targets()); }});
        config.actions.push_back({QStringLiteral("Looks right"),
                                  QStringLiteral("These are right as they stand. They leave the queue and nothing "
                                                 "about them changes."),
                                  true, false, QIcon(), QStringLiteral("reviewBulkLooksRight"),
                                  [this] { decide(targets(), ReviewOutcome::accepted, std::nullopt); }});
        config.actions.push_back({QStringLiteral("Ignore"),
                                  QStringLiteral("Stop asking about these. They stay in your library unchanged; "
                                                 "renaming one outside the Switching Yard brings it back."),
                                  true, false, QIcon(), QStringLiteral("reviewBulkIgnore"),
                                  [this] { decide(targets(), ReviewOutcome::ignored, std::nullopt); }});
        config.actions.push_back(
            {folders < 2 ? QStringLiteral("Open folder") : QStringLiteral("Open %1 folders").arg(folders),
             QStringLiteral("Open the folders these files are in, one window per folder."), true, false, QIcon(),
             QStringLiteral("reviewBulkOpenFolders"), [this] { openFolders(targets(), true); }});
    }
    selectionBar_->setConfig(std::move(config));
}

// Shows the panel for the path that selection_ names, if the filters show that item. An item
// filtered out closes the panel but isn't cleared from selection_ here, so the panel returns with
// the item while selection_ still names it.
void ReviewListPage::rebuildDetails(const ReviewFilterResult& result) {
    const std::optional<QString>& path = selection_.details();
    const ReviewItem* item = nullptr;
    if (path) {
        for (const ReviewItem& shown : result.shown) {
            if (shown.path == *path) item = &shown;
        }
    }
    if (details_ != nullptr &&
        (item == nullptr || details_->path() != item->path || detailsGeneration_ != queueGeneration_)) {
        // The panel may be running the call that closed it.
        details_->hide();
        // Deletion waits for the event loop, so the panel is hidden first and doesn't stand beside
        // its successor in the slot meanwhile.
        details_->deleteLater();
        // Clearing the pointer is what lets the check below go on and make a new panel.
        details_ = nullptr;
    }
    detailsSlot_->setVisible(item != nullptr);
    // A panel for the same item and the same queue is kept, so changing a filter or selecting
    // other rows doesn't make it again.
    if (item == nullptr || details_ != nullptr) return;
    // The callbacks live as long as the panel, while item points into a filter result that the
    // next change may replace; they capture this copy instead.
    const ReviewItem current = *item;
    // Looks the path up among both episodes and films; a lookup that finds nothing reaches the
    // panel as an empty optional.
    const auto episode = queue_.episodesByPath.constFind(current.path);
    const auto film = queue_.filmsByPath.constFind(current.path);
    ReviewDetailsCalls calls;
    calls.close = [this] {
        selection_.openDetails(std::nullopt);
        rebuild();
    };
    calls.looksRight = [this, current] { decide({current}, ReviewOutcome::accepted, current.path); };
    calls.ignore = [this, current] { decide({current}, ReviewOutcome::ignored, current.path); };
    calls.fixMatch = [this, current] { fixOne(current, false); };
    calls.fixThisFile = [this, current] { fixOne(current, true); };
    calls.sendToYard = [this, current] { sendToYard({current}); };
    calls.openFolder = [this, current] { openFolders({current}, false); };
    calls.copyPath = [this, current] { copyPath(current.path); };
    calls.fixMatchUnavailable = fixMatchUnavailable();
    details_ = new ReviewDetailsPanel(
        current, episode == queue_.episodesByPath.cend() ? std::nullopt : std::optional(*episode),
        film == queue_.filmsByPath.cend() ? std::nullopt : std::optional(*film), std::move(calls));
    detailsGeneration_ = queueGeneration_;
    detailsSlot_->layout()->addWidget(details_);
}

// Reads the rows as last built, so the items of a folded group are missing even though the filters
// let them through.
QStringList ReviewListPage::visiblePaths() const {
    QStringList paths;
    for (const ReviewRow& row : rows_->rows()) {
        if (row.kind == ReviewRow::Kind::item) paths << row.item.path;
    }
    return paths;
}

void ReviewListPage::showSubtitle(const QString& text) {
    if (subtitle_->text() == text) return;
    subtitle_->setText(text);
    // What the page says it holds, for support and for the walkthroughs.
    qInfo().noquote() << QStringLiteral("ReviewListPage: ") + text;
}

// Works the selection out against the present filters at the time of the call. It returns copies,
// so an action can go on using them after a rebuild.
std::vector<ReviewItem> ReviewListPage::targets() {
    return selection_.targets(filtered().shown);
}

// Resets the view, the reason and the search; sort and grouping stay as chosen.
void ReviewListPage::showEverything() {
    filter_.view = ReviewView::all;
    filter_.reasonFilter.reset();
    reasonBox_->setValue(reasonValue(std::nullopt));
    foldedWhileSearching_.clear();
    // Clearing a box that holds text runs its textChanged handler, which empties
    // filter_.searchText and rebuilds at once, so the other fields are reset before it. A box that
    // is already empty sends no signal, and the rebuild() below covers that case.
    search_->clear();
    rebuild();
}

}  // namespace vlx
