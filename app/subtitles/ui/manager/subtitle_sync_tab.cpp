/*
 * Shows the library's subtitles as a grouped list and turns its buttons into calls on the state
 * and its `SubtitleSyncActions`. `showState` recounts everything and rebuilds the list as bare
 * entries of a set height; `fillRowsInSight` then makes the row widgets only for entries in view,
 * again after each scroll. Row widgets are not updated in place: a changed verdict or a running
 * analysis appears with the next `showState`. Applying fixes and shifting a group first ask in a
 * dialog, while the player, the history and the debug report are reached through optional hooks.
 */
#include "app/subtitles/ui/manager/subtitle_sync_tab.h"

#include "app/subtitles/ui/manager/sync_dialogs.h"
#include "app/subtitles/ui/manager/sync_notice.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Set on group headers only. An entry without this data is a subtitle row, which is how the
// activation handler tells the two apart.
constexpr int kSyncGroupKeyRole = Qt::UserRole + 1;
const QString kFfmpegMissingTip = QStringLiteral("Install FFmpeg first (see the banner above) to analyze.");

// The mark a verdict line leads with: amber when the file needs a shift,
// green when it is in sync, muted for a guess; none without a measurement.
QLabel* verdictMark(SyncVerdictMark mark, QWidget* row) {
    const AppPalette palette = paletteOf(row);
    Glyph glyph = Glyph::Info;
    QColor colour = palette.textMutedColor();
    switch (mark) {
        case SyncVerdictMark::noData:
            // The caller has to expect null here and leave the mark out.
            return nullptr;
        case SyncVerdictMark::needsSync:
            glyph = Glyph::Warning;
            colour = palette.cautionIconColor();
            break;
        case SyncVerdictMark::inSync:
            glyph = Glyph::Success;
            colour = palette.successColor();
            break;
        // Keeps the defaults from above, the muted Info glyph.
        case SyncVerdictMark::lowConfidence:
            break;
    }
    auto* label = new QLabel(row);
    // Drawn at the pixel ratio of the row, so that the 14 pixel glyph stays sharp on a scaled
    // display.
    label->setPixmap(glyphPixmap(glyph, colour, 14, row->devicePixelRatioF()));
    return label;
}

}  // namespace

// Keeps a reference to the state, which therefore has to outlive the tab. `noItems_` and
// `controls_` share the column, and `showState` shows one or the other, never both.
SubtitleSyncTab::SubtitleSyncTab(SubtitleManagerState& state, SubtitleSyncTabHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), hooks_(std::move(hooks)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    noItems_ = new QWidget(this);
    auto* empty = new QVBoxLayout(noItems_);
    empty->addStretch();
    for (QLabel* line :
         {toneLabel(QStringLiteral("No library items with subtitles found."), 15, TextTone::Primary, 600, noItems_),
          toneLabel(QStringLiteral("Auto-fetch subtitles first, then return here to align timing."), 12,
                    TextTone::Secondary, 400, noItems_)}) {
        line->setAlignment(Qt::AlignCenter);
        empty->addWidget(line);
    }
    empty->addStretch();
    column->addWidget(noItems_);

    controls_ = new QWidget(this);
    auto* controls = new QVBoxLayout(controls_);
    controls->setContentsMargins(0, 0, 0, 0);
    buildToolbar(controls_, controls);

    auto* filterRow = new QHBoxLayout;
    filter_ = new QLineEdit(controls_);
    filter_->setObjectName(QStringLiteral("subtitle-sync-filter"));
    filter_->setFixedWidth(260);
    filter_->setPlaceholderText(QStringLiteral("Filter by name or file"));
    filter_->addAction(appIcon(QStringLiteral("filter")), QLineEdit::LeadingPosition);
    // The text goes to the state and not to the list: the state decides which rows match, and the
    // list follows when `showState` reads `visibleSyncRows`.
    connect(filter_, &QLineEdit::textChanged, &state_, &SubtitleManagerState::setSyncFilter);
    filterRow->addWidget(filter_);
    showInSync_ = new QCheckBox(controls_);
    showInSync_->setObjectName(QStringLiteral("subtitle-sync-show-in-sync"));
    connect(showInSync_, &QCheckBox::toggled, &state_, &SubtitleManagerState::setShowInSync);
    filterRow->addWidget(showInSync_);
    filterRow->addStretch();
    controls->addLayout(filterRow);

    emptyList_ = toneLabel(QString(), 13, TextTone::Secondary, 400, controls_);
    controls->addWidget(emptyList_);
    list_ = new QListWidget(controls_);
    list_->setObjectName(QStringLiteral("subtitle-sync-list"));
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows that come into view while scrolling have no widget yet, so each movement of the bar
    // fills them in.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &SubtitleSyncTab::fillRowsInSight);
    // Return on a group's header folds it, as its fold button does.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* entry) {
        // A subtitle row yields an empty key, so activating one does nothing.
        const QString key = entry->data(kSyncGroupKeyRole).toString();
        if (!key.isEmpty()) state_.toggleGroupFolded(key);
    });
    controls->addWidget(list_, 1);
    column->addWidget(controls_, 1);
}

// Creates the toolbar widgets without their final texts and states; the counts, the progress and
// what is enabled are set by `showState`. The visible parts change there too, so nothing here
// depends on the current list.
void SubtitleSyncTab::buildToolbar(QWidget* parent, QVBoxLayout* column) {
    auto* bar = new QHBoxLayout;
    count_ = toneLabel(QString(), 13, TextTone::Primary, 600, parent, false);
    bar->addWidget(count_);
    analysedChip_ = new StatusChip(&AppPalette::successColor, glyphIcon(Glyph::Success, Qt::black, 11), QString(), parent);
    needSyncChip_ =
        new StatusChip(&AppPalette::warningTextColor, glyphIcon(Glyph::Warning, Qt::black, 11), QString(), parent);
    bar->addWidget(analysedChip_);
    bar->addWidget(needSyncChip_);
    progress_ = new QWidget(parent);
    auto* progress = new QHBoxLayout(progress_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(new ProgressRing(14, 2, progress_));
    progressText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, progress_, false);
    progress->addWidget(progressText_);
    bar->addWidget(progress_);
    bar->addStretch();

    history_ = secondaryButton(QStringLiteral("Open Track Record"), parent);
    connect(history_, &QPushButton::clicked, this, [this] {
        // Calling an empty `std::function` throws, hence the test before the call.
        if (hooks_.openOffsetHistory) hooks_.openOffsetHistory();
    });
    OfferedAction::backedBy(hooks_.openOffsetHistory)
        .applyTo(
            *history_,
            QStringLiteral("See every subtitle offset you've applied — restore from .bak if a fix needs reverting."));
    analyzeAll_ = secondaryButton(QStringLiteral("Analyze all"), parent);
    analyzeAll_->setObjectName(QStringLiteral("subtitle-sync-analyze-all"));
    // Takes the whole list at the moment of the press, including what the filter or a folded group
    // hides. "Apply all fixes" below does the same, while the buttons of a group header work on
    // that group's visible items.
    connect(analyzeAll_, &QPushButton::clicked, this, [this] { state_.sync().analyzeAll(state_.syncItems()); });
    stopAll_ = secondaryButton(QStringLiteral("Stop"), parent);
    stopAll_->setToolTip(QStringLiteral("Stop analyzing after the subtitle being measured now."));
    connect(stopAll_, &QPushButton::clicked, this, [this] { state_.sync().stopAnalyzeAll(); });
    applyAll_ = new PrimaryButton(QStringLiteral("Apply all fixes"), parent);
    applyAll_->setObjectName(QStringLiteral("subtitle-sync-apply-all"));
    connect(applyAll_, &QPushButton::clicked, this, [this] { applyAllOf(state_.syncItems()); });
    // The cast gives all four entries the same pointer type, without which the braced list has no
    // single element type to loop over.
    for (QPushButton* button : {history_, analyzeAll_, stopAll_, static_cast<QPushButton*>(applyAll_)}) {
        bar->addWidget(button);
    }
    column->addLayout(bar);
    connect(&state_.sync(), &SubtitleSyncActions::notice, this,
            [this](const SyncActionNotice& notice, const QString& itemKey) { showNotice(notice, itemKey); });
}

// Redraws the whole tab from the state. The order matters in the second half: `rows_` is replaced
// first, the list entries are made from it one for one, and the row widgets follow in a later
// turn.
void SubtitleSyncTab::showState() {
    const std::vector<SubtitleSyncItem>& items = state_.syncItems();
    const SubtitleSyncActions& sync = state_.sync();
    const int all = static_cast<int>(items.size());
    noItems_->setVisible(all == 0);
    controls_->setVisible(all > 0);
    // With nothing to list, the toolbar and the list keep their old contents, which cannot be seen
    // because `controls_` is hidden.
    if (all == 0) return;
    // The persisted verdicts come in after the list was first drawn.
    QTimer::singleShot(0, this, [this] { state_.sync().loadPersistedResults(state_.syncItems()); });

    // Counted over all items and not just the visible rows, so typing in the filter leaves the
    // chips as they are.
    int analysed = 0;
    int needSync = 0;
    for (const SubtitleSyncItem& item : items) {
        analysed += sync.isAnalysed(item) ? 1 : 0;
        needSync += sync.needsAdjustment(item) ? 1 : 0;
    }
    // A total above zero is what marks a running batch. It swaps in the progress and "Stop" and
    // holds back "Analyze all" and "Apply all fixes".
    const bool batchRuns = sync.batchTotal() > 0;
    // An answer that is not in yet counts as missing here, so analyzing stays disabled until the
    // tools are known to be present.
    const bool ffmpeg = sync.ffmpegPresent().value_or(false);
    count_->setText(QStringLiteral("%1 items with subtitles").arg(all));
    analysedChip_->setText(QStringLiteral("%1 analyzed").arg(analysed));
    analysedChip_->setVisible(analysed > 0);
    needSyncChip_->setText(QStringLiteral("%1 need sync").arg(needSync));
    needSyncChip_->setVisible(needSync > 0);
    progress_->setVisible(batchRuns);
    progressText_->setText(QStringLiteral("%1 / %2").arg(sync.batchDone()).arg(sync.batchTotal()));
    analyzeAll_->setEnabled(!batchRuns && ffmpeg);
    analyzeAll_->setToolTip(ffmpeg ? QStringLiteral("Analyze timing for every subtitle in the list.")
                                   : kFfmpegMissingTip);
    stopAll_->setVisible(batchRuns);
    applyAll_->setVisible(sync.canApply());
    applyAll_->setEnabled(!batchRuns && !sync.applying() && needSync > 0);

    const int inSync = state_.inSyncCount();
    showInSync_->setVisible(inSync > 0);
    showInSync_->setText(QStringLiteral("Show %1 already in sync").arg(inSync));
    {
        // `setChecked` would emit `toggled` and so call `setShowInSync` while the state is being
        // drawn. The blocker ends with this scope, after which clicks by the user count again.
        const QSignalBlocker quiet(showInSync_);
        showInSync_->setChecked(state_.showInSync());
    }

    // Entry i of the list stands for `rows_[i]`. `fillRowsInSight` relies on this, so the two are
    // only ever replaced together.
    rows_ = state_.visibleSyncRows();
    // A filter of spaces alone counts as none, so an empty list is then explained by everything
    // being in sync and not by the filter.
    const bool filtered = !state_.syncFilter().trimmed().isEmpty();
    emptyList_->setText(filtered ? QStringLiteral("No subtitles match the filter.")
                                 : QStringLiteral("Every subtitle here is in sync. Nothing needs a decision."));
    emptyList_->setVisible(rows_.empty());
    list_->setVisible(!rows_.empty());
    // Clearing the list loses the scroll position, so it is kept here and put back once the new
    // entries are in.
    const int scrolled = list_->verticalScrollBar()->value();
    list_->clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        auto* entry = new QListWidgetItem(list_);
        const SyncListRow& row = rows_[i];
        // The height is set up front because the widget comes later: the view has to know where
        // each row lies before it can tell which are in sight. A header with two subtitles takes
        // 48 + 64 + 64 = 176 pixels. The width of 0 asks for no sideways space.
        entry->setSizeHint(QSize(0, row.item ? 64 : 48));
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!row.item) entry->setData(kSyncGroupKeyRole, row.group.key);
        // What a screen reader says of the row the widget covers.
        entry->setData(Qt::AccessibleTextRole, row.item ? row.item->title : row.group.label);
    }
    list_->verticalScrollBar()->setValue(scrolled);
    // Waits a turn so that the view can settle its layout and its size before the rows in sight
    // are looked up.
    QTimer::singleShot(0, this, &SubtitleSyncTab::fillRowsInSight);
}

// Can be called as often as needed: an entry that already has its widget is skipped, so scrolling
// back and forth builds nothing twice. In a library of a thousand subtitles only the rows that
// have been scrolled past get labels and buttons.
void SubtitleSyncTab::fillRowsInSight() {
    const QRect sight = list_->viewport()->rect();
    // The second bound keeps the index inside `rows_`, should the list hold more entries than
    // there are rows.
    for (int i = 0; i < list_->count() && i < static_cast<int>(rows_.size()); ++i) {
        QListWidgetItem* entry = list_->item(i);
        if (list_->itemWidget(entry) || !list_->visualItemRect(entry).intersects(sight)) continue;
        const SyncListRow& row = rows_[static_cast<size_t>(i)];
        // The rows are made without a parent because `setItemWidget` hands them to the list, which
        // also drops them when it is cleared.
        list_->setItemWidget(entry, row.item ? makeItemRow(*row.item) : makeGroupHeader(row));
    }
}

// Draws one subtitle as it stands now. The button handlers capture copies of the item and not
// references, since `rows_` is replaced by the next `showState` and `item` refers into it.
QWidget* SubtitleSyncTab::makeItemRow(const SubtitleSyncItem& item) {
    const SubtitleSyncActions& sync = state_.sync();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(24, 2, 8, 2);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(toneLabel(item.title, 13, TextTone::Primary, 600, row, false));
    text->addWidget(toneLabel(item.subtitleFileName, 11, TextTone::Muted, 400, row, false));
    // Empty while the subtitle has no measurement; the row then has neither a verdict line nor
    // "Apply fix".
    const SharedAudioSyncResult result = sync.resultFor(item);
    if (result) {
        const SyncVerdictLine verdict = syncVerdictLine(*result);
        auto* verdictRow = new QHBoxLayout;
        if (verdict.offersDebugReport && hooks_.saveDebugReport) {
            auto* report = new QToolButton(row);
            report->setAutoRaise(true);
            report->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("report")), paletteOf(row).textSecondaryColor(),
                                               16, row->devicePixelRatioF())));
            report->setToolTip(
                QStringLiteral("Save a debug report of this analysis (onsets, cues, votes, thresholds)"));
            // Holds on to the result that is drawn, so the report describes the verdict in this
            // row even if the subtitle has been measured again by then.
            connect(report, &QToolButton::clicked, this, [this, result] { saveReportOf(*result); });
            verdictRow->addWidget(report);
        }
        if (QLabel* mark = verdictMark(verdict.mark, row)) verdictRow->addWidget(mark);
        QLabel* words = toneLabel(verdict.text, 11, TextTone::Secondary, 400, row, false);
        words->setObjectName(QStringLiteral("subtitle-sync-verdict"));
        words->setToolTip(verdict.text);
        verdictRow->addWidget(words, 1);
        text->addLayout(verdictRow);
    }
    line->addLayout(text, 1);
    const bool busy = sync.isAnalyzing(item);
    // Offered only for a measured shift that can be written. While the subtitle is being analyzed
    // or another fix is being written the button stays visible but disabled.
    if (result && result->needsSync() && sync.canApply()) {
        QPushButton* fix = secondaryButton(QStringLiteral("Apply fix"), row);
        fix->setEnabled(!busy && !sync.applying());
        connect(fix, &QPushButton::clicked, this, [this, item] { applyFixOf(item); });
        line->addWidget(fix);
    }
    QPushButton* manual = secondaryButton(QStringLiteral("Manual"), row);
    manual->setIcon(appIcon(QStringLiteral("sync")));
    // Depends on the hook and on `busy` alone: aligning by hand does not ask for FFmpeg, unlike
    // "Analyze" below.
    OfferedAction::backedBy(hooks_.openManualAlignment)
        .applyTo(*manual,
                 QStringLiteral("Adjust the timing of this subtitle by hand — opens the player with a fine-grained "
                                "offset slider."),
                 !busy);
    connect(manual, &QPushButton::clicked, this, [this, item] { alignManually(item); });
    line->addWidget(manual);
    const bool ffmpeg = sync.ffmpegPresent().value_or(false);
    if (busy) line->addWidget(new ProgressRing(14, 2, row));
    auto* analyze = new PrimaryButton(busy ? QStringLiteral("Analyzing…") : QStringLiteral("Analyze"), row);
    analyze->setEnabled(!busy && ffmpeg);
    analyze->setToolTip(ffmpeg ? QStringLiteral("Analyze this subtitle's timing against the audio.")
                               : kFfmpegMissingTip);
    connect(analyze, &QPushButton::clicked, this, [this, item] { state_.sync().analyze(item); });
    line->addWidget(analyze);
    return row;
}

// Draws the header with counts over the group's items that pass the filter, which are also those
// its buttons act on. With 5 items, 3 of them analyzed and 2 of those off, `needSync` is 2 and
// `notAnalysed` is 2.
QWidget* SubtitleSyncTab::makeGroupHeader(const SyncListRow& header) {
    const SubtitleSyncActions& sync = state_.sync();
    const std::vector<SubtitleSyncItem> items = state_.visibleItemsOfGroup(header.group.key);
    int needSync = 0;
    int notAnalysed = 0;
    for (const SubtitleSyncItem& item : items) {
        needSync += sync.needsAdjustment(item) ? 1 : 0;
        notAnalysed += sync.isAnalysed(item) ? 0 : 1;
    }
    const bool folded = state_.isGroupFolded(header.group.key);
    // Copied for the handlers, as `header` refers into `rows_` and does not last as long as the
    // buttons do.
    const QString key = header.group.key;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 8, 2);
    auto* fold = new QToolButton(row);
    fold->setAutoRaise(true);
    fold->setIcon(appIcon(folded ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down")));
    fold->setToolTip(folded ? QStringLiteral("Show what is in this group") : QStringLiteral("Fold this group"));
    connect(fold, &QToolButton::clicked, this, [this, key] { state_.toggleGroupFolded(key); });
    line->addWidget(fold);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    QPushButton* label = foldHeaderButton(header.group.label, row);
    // The label folds the group just as the arrow does, which gives a larger target.
    connect(label, &QPushButton::clicked, this, [this, key] { state_.toggleGroupFolded(key); });
    text->addWidget(label);
    text->addWidget(toneLabel(syncGroupCountLine(static_cast<int>(items.size()), needSync, notAnalysed), 11,
                              TextTone::Secondary, 400, row, false));
    line->addLayout(text, 1);
    // No group writes while a batch measures or another offset is written.
    const bool held = sync.batchTotal() > 0 || sync.applying();
    if (needSync > 0 && sync.canApply()) {
        QPushButton* fixes = secondaryButton(applyFixesLabel(needSync), row);
        fixes->setEnabled(!held);
        // Asks for the group's items again on the press, so the fixes cover the group as it is
        // then and not as it was when the header was drawn.
        connect(fixes, &QPushButton::clicked, this, [this, key] { applyAllOf(state_.visibleItemsOfGroup(key)); });
        line->addWidget(fixes);
    }
    if (sync.canApply()) {
        QPushButton* shift = secondaryButton(QStringLiteral("Shift all by…"), row);
        shift->setToolTip(QStringLiteral(
            "Write one offset to every subtitle in this group — for a whole season that drifts by the same amount."));
        shift->setEnabled(!held);
        // Captures the whole group by value, since both its key and its label are needed once the
        // button is pressed.
        connect(shift, &QPushButton::clicked, this, [this, group = header.group] { shiftGroupOf(group); });
        line->addWidget(shift);
    }
    return row;
}

// Confirms and applies the measured offset of one subtitle. An outdated measurement is refused
// before the question, so the user is not asked about an offset that would be turned down anyway.
void SubtitleSyncTab::applyFixOf(const SubtitleSyncItem& item) {
    SubtitleSyncActions& sync = state_.sync();
    const SharedAudioSyncResult shown = sync.resultFor(item);
    if (!shown) return;
    if (const std::optional<SyncActionNotice> stale = sync.refuseStaleFix(item, *shown)) {
        showNotice(*stale);
        return;
    }
    // The dialog returns its answer directly, so events are handled while it is open and the tab
    // may be destroyed in that time. The pointer then turns null, and it must be tested before
    // `sync` or any member is used.
    QPointer<SubtitleSyncTab> self(this);
    const bool yes = askSyncConfirmation(this, QStringLiteral("Apply subtitle offset?"),
                                         applyOffsetQuestion(item.subtitleFileName, *shown),
                                         QStringLiteral("Apply"));
    if (!yes || !self) return;
    sync.applyFix(item);
}

// Narrows the items to those that can be fixed before asking, so the number in the question is the
// number handed on: 12 items with 3 candidates ask about 3. The same list is applied after the
// dialog, and without candidates no question appears.
void SubtitleSyncTab::applyAllOf(const std::vector<SubtitleSyncItem>& items) {
    const std::vector<SubtitleSyncItem> candidates = state_.sync().fixCandidates(items);
    if (candidates.empty()) return;
    QPointer<SubtitleSyncTab> self(this);
    const bool yes =
        askSyncConfirmation(this, QStringLiteral("Apply all sync fixes?"),
                            applyAllQuestion(static_cast<int>(candidates.size())), QStringLiteral("Apply all"));
    if (!yes || !self) return;
    state_.sync().applyAll(candidates);
}

// The items are collected before the dialog opens, so its count and the later write cover the same
// subtitles, even if the filter or the list changes meanwhile.
void SubtitleSyncTab::shiftGroupOf(const SyncGroup& group) {
    const std::vector<SubtitleSyncItem> items = state_.visibleItemsOfGroup(group.key);
    if (items.empty()) return;
    QPointer<SubtitleSyncTab> self(this);
    const std::optional<double> offset = askGroupShiftOffset(this, group.label, static_cast<int>(items.size()));
    // No value means the dialog was cancelled and ends quietly. An offset that was entered but is
    // too small gets a notice instead, so the user learns why nothing was written.
    if (!offset || !self) return;
    if (!groupOffsetLargeEnough(*offset)) {
        showNotice(groupOffsetTooSmallNotice());
        return;
    }
    state_.sync().shiftGroup(items, group.label, *offset);
}

// Needs the `saveDebugReport` hook to be set. Its one caller is the report button, which
// `makeItemRow` creates only when the hook is there. The continuation runs on this tab's thread,
// so it may show a notice; a result without a path makes the text say that only the clipboard has
// the report.
void SubtitleSyncTab::saveReportOf(const AudioSyncResult& result) {
    continueOnThreadOf(this, hooks_.saveDebugReport(result), [this](const std::optional<QString>& saved) {
        showNotice({SyncNoticeLevel::success, QStringLiteral("Debug report saved and copied"),
                    saved.value_or(QStringLiteral("The report is on your clipboard; saving the file failed.")),
                    SyncNoticeLink::none});
    });
}

void SubtitleSyncTab::alignManually(const SubtitleSyncItem& item) {
    if (!hooks_.openManualAlignment) return;
    // The callback may come after the tab is gone, so it holds the sync actions and not the tab:
    // the outdated measurement is then still dropped. Closing the player with 0 writes keeps the
    // verdict, while 1 or more removes it.
    QPointer<SubtitleSyncActions> sync(&state_.sync());
    hooks_.openManualAlignment(this, item, state_.sync().manualAlignStart(item), [sync, item](int writes) {
        // The old measurement no longer describes a rewritten file.
        if (sync && writes > 0) sync->forget(item);
    });
}

void SubtitleSyncTab::showNotice(const SyncActionNotice& notice, const QString& itemKey) {
    // Said while the screen is open, on whichever of its tabs.
    if (!window()->isVisible() || !parentWidget()->isVisible()) return;
    // Stays empty without the hook or without an item key, in which case the notice is given no
    // way to open the manual alignment.
    std::function<void()> adjust;
    if (hooks_.openManualAlignment && !itemKey.isEmpty()) {
        // Keeps the key and not the item, because the notice can outlast the current list. The
        // item is looked up when the action is used, and if it has left the list nothing happens.
        adjust = [self = QPointer<SubtitleSyncTab>(this), itemKey] {
            if (!self) return;
            for (const SubtitleSyncItem& item : self->state_.syncItems()) {
                if (item.key() == itemKey) {
                    self->alignManually(item);
                    return;
                }
            }
        };
    }
    showSyncActionNotice(this, notice, hooks_.openOffsetHistory, adjust);
}

}  // namespace vlx
