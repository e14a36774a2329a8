/*
 * Lets the user choose which audio and subtitle tracks to keep, and queues a remux for the ticked
 * files. Showing the tab loads the candidates into rows_; from then on a rule change goes through
 * rulesChanged, which plans the rows again, trims the selection and refreshes the widgets with
 * repaint. The list model is thrown away and rebuilt from rows_ and view_ on a refresh, so ticks
 * and open rows live outside it, by path, in selection_ and expanded_. A run hands the ticked rows
 * to enqueueNext, which queues them one after another.
 */
#include "app/media/ui/transcode/tracks_tab.h"

#include "app/core/guarded_continuation.h"
#include "app/identify/ui/language_picker.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

// Set on the top-level file items only. The rows below a file return an empty string for it, which
// is how the handlers tell a file from its details.
constexpr int kPathRole = Qt::UserRole + 1;
// The values are page indexes of body_, so their order must match the order in which the
// constructor adds the three pages.
enum BodyPage { loadingPage, emptyPage, resultsPage };

QComboBox* choiceBox(const std::vector<std::pair<QString, int>>& choices, int current, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const auto& [label, value] : choices) box->addItem(label, value);
    // findData looks up the stored value, not the position. A value that is not among the choices
    // gives -1, which leaves the box with nothing selected.
    box->setCurrentIndex(box->findData(current));
    return box;
}

}  // namespace

TracksTab::TracksTab(TracksTabServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("tracks-tab"));
    // The rules and the list scroll together: on a short window the rules
    // would otherwise be squeezed under their height.
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content, this));
    auto* column = new QVBoxLayout(content);
    column->addWidget(toneLabel(QStringLiteral("Keep the languages you watch; drop the rest without re-encoding."), 14,
                                TextTone::Primary, 600, this));
    column->addWidget(toneLabel(QStringLiteral("Video is copied untouched. Originals follow the retention choice "
                                               "below, and every remux gets a Track Record row you can undo."),
                                12, TextTone::Muted, 400, this));
    column->addWidget(makeRules(content));
    body_ = new QStackedWidget(content);
    ring_ = new ProgressRing(32, 3, content);
    auto* loadingView = new QWidget(body_);
    (new QVBoxLayout(loadingView))->addWidget(ring_, 0, Qt::AlignHCenter | Qt::AlignTop);
    body_->addWidget(loadingView);
    auto* emptyView = new QWidget(body_);
    auto* emptyColumn = new QVBoxLayout(emptyView);
    emptyColumn->addWidget(toneLabel(QStringLiteral("No track inventories yet. New files get one when they are "
                                                    "indexed; files already in the library are probed by the daily "
                                                    "background check, up to 300 a day."),
                                     12, TextTone::Secondary, 400, emptyView));
    probeButton_ = secondaryButton(QStringLiteral("Probe the library now"), emptyView);
    probeButton_->setObjectName(QStringLiteral("tracks-probe-library"));
    connect(probeButton_, &QPushButton::clicked, this, [this] { probe(); });
    emptyColumn->addWidget(probeButton_, 0, Qt::AlignLeft);
    emptyColumn->addStretch(1);
    body_->addWidget(emptyView);
    body_->addWidget(makeResults());
    column->addWidget(body_, 1);
    // This is the tab's own refresh, not just a redraw by Qt. It touches the pickers, the probe
    // button and body_, so it must come after all of them are built; as nothing is loaded yet, it
    // shows the progress ring.
    repaint();
}

// Builds the controls from the current values in rules_; their handlers write back into rules_ and
// call rulesChanged. That refresh uses widgets the constructor creates later, so no handler may
// fire while this method runs.
QWidget* TracksTab::makeRules(QWidget* parent) {
    auto* rules = new QWidget(parent);
    auto* column = new QVBoxLayout(rules);
    column->setContentsMargins(0, 0, 0, 0);
    audioPicker_ = new LanguagePicker(
        QStringLiteral("Keep audio in"),
        QStringLiteral("The first language becomes the default track. Audio in other languages is dropped."),
        QStringLiteral("audio"), rules_.audioLanguages, {},
        [this](const QStringList& kept) {
            rules_.audioLanguages = kept;
            rulesChanged();
        },
        rules);
    audioPicker_->setObjectName(QStringLiteral("keep-audio-picker"));
    subtitlePicker_ = new LanguagePicker(QStringLiteral("Keep subtitles in"),
                                         QStringLiteral("Subtitles in other languages are dropped, unless they are "
                                                        "forced and the rule below keeps them."),
                                         QStringLiteral("subtitle"), rules_.subtitleLanguages, {},
                                         [this](const QStringList& kept) {
                                             rules_.subtitleLanguages = kept;
                                             rulesChanged();
                                         },
                                         rules);
    subtitlePicker_->setObjectName(QStringLiteral("keep-subtitles-picker"));
    column->addWidget(audioPicker_);
    column->addWidget(subtitlePicker_);

    auto* group = new QGroupBox(QStringLiteral("Rules"), rules);
    auto* boxes = new QVBoxLayout(group);
    const auto ruleBox = [this, group, boxes](const QString& label, bool& value) {
        auto* box = new QCheckBox(label, group);
        // Set before the signal is connected, so that a rule which starts switched on does not run
        // rulesChanged in a half-built tab.
        box->setChecked(value);
        // The reference points at a member of rules_, which lives as long as the tab, so the
        // handler can still use it after ruleBox has returned. A local variable passed here would
        // dangle.
        connect(box, &QCheckBox::toggled, this, [this, &value](bool on) {
            value = on;
            rulesChanged();
        });
        boxes->addWidget(box);
    };
    ruleBox(QStringLiteral("Keep forced subtitles in any language"), rules_.keepForced);
    ruleBox(QStringLiteral("Drop commentary tracks"), rules_.dropCommentary);
    ruleBox(QStringLiteral("Keep audio and subtitles with no language tag"), rules_.keepUntagged);
    column->addWidget(group);

    std::vector<std::pair<QString, int>> policies;
    for (const DefaultSubtitlePolicy policy : defaultSubtitlePolicyChoices())
        policies.emplace_back(defaultSubtitlePolicyLabel(policy), int(policy));
    auto* defaultSubtitle = choiceBox(policies, int(rules_.defaultSubtitle), rules);
    defaultSubtitle->setObjectName(QStringLiteral("default-subtitle"));
    connect(defaultSubtitle, &QComboBox::activated, this, [this, defaultSubtitle](int index) {
        rules_.defaultSubtitle = static_cast<DefaultSubtitlePolicy>(defaultSubtitle->itemData(index).toInt());
        rulesChanged();
    });
    column->addWidget(settingRow(QStringLiteral("Default subtitle"), defaultSubtitle));
    auto* original =
        choiceBox({{QStringLiteral("Keep the original in the Originals folder (undo stays possible)"), 0},
                   {QStringLiteral("Delete the original after a verified remux"), 1}},
                  0, rules);
    original->setObjectName(QStringLiteral("original-file"));
    // No call to rulesChanged here: plans, counts and list do not depend on this choice. It is
    // read when a run starts, to decide on the PIN, and again for each file that is queued.
    connect(original, &QComboBox::activated, this,
            [this, original](int index) { deleteOriginals_ = original->itemData(index).toInt() == 1; });
    column->addWidget(settingRow(QStringLiteral("Original file"), original));
    return rules;
}

QWidget* TracksTab::makeResults() {
    auto* results = new QWidget(body_);
    auto* column = new QVBoxLayout(results);
    column->setContentsMargins(0, 0, 0, 0);
    lowSaving_ = toneLabel(QString(), 12, TextTone::Primary, 400, results);
    lowSaving_->setObjectName(QStringLiteral("tracks-low-saving"));
    column->addWidget(lowSaving_);
    auto* actions = new QHBoxLayout;
    summary_ = toneLabel(QString(), 12, TextTone::Secondary, 400, results);
    summary_->setObjectName(QStringLiteral("tracks-summary"));
    actions->addWidget(summary_, 1);
    selectAll_ = secondaryButton(QStringLiteral("Select all that change"), results);
    selectAll_->setObjectName(QStringLiteral("tracks-select-all"));
    connect(selectAll_, &QPushButton::clicked, this, [this] { toggleSelectAll(); });
    actions->addWidget(selectAll_);
    run_ = new PrimaryButton(QString(), results);
    run_->setObjectName(QStringLiteral("tracks-run"));
    connect(run_, &QPushButton::clicked, this, [this] { runSelected(); });
    actions->addWidget(run_);
    column->addLayout(actions);

    auto* filters = new QHBoxLayout;
    filter_ = new QLineEdit(results);
    filter_->setObjectName(QStringLiteral("tracks-filter"));
    filter_->setPlaceholderText(QStringLiteral("Filter by name or folder"));
    // The filter changes only what is listed. Ticked files it hides stay in selection_, are
    // counted on the run button and are queued with the rest.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        view_.filter = text;
        repaint();
    });
    filters->addWidget(filter_, 1);
    sort_ = choiceBox({{QStringLiteral("Space freed"), int(TracksSort::spaceFreed)},
                       {QStringLiteral("Tracks dropped"), int(TracksSort::tracksDropped)},
                       {QStringLiteral("Name"), int(TracksSort::name)}},
                      int(view_.sort), results);
    connect(sort_, &QComboBox::activated, this, [this](int index) {
        view_.sort = static_cast<TracksSort>(sort_->itemData(index).toInt());
        repaint();
    });
    filters->addWidget(settingRow(QStringLiteral("Sort by"), sort_));
    column->addLayout(filters);

    showFlagOnly_ = new QCheckBox(results);
    showFlagOnly_->setObjectName(QStringLiteral("tracks-show-flag-only"));
    showFlagOnly_->setToolTip(QStringLiteral("Files where nothing would be removed and only the default or forced "
                                             "flags would change. Each one is rewritten in full and gets no smaller."));
    connect(showFlagOnly_, &QCheckBox::toggled, this, [this](bool on) {
        view_.showFlagOnly = on;
        // Must come before the refresh: with the box switched off, flag-only files can no longer
        // be ticked, and their paths would otherwise still be counted in the header.
        dropUnselectable();
        repaint();
    });
    column->addWidget(showFlagOnly_);
    showNothing_ = new QCheckBox(results);
    showNothing_->setObjectName(QStringLiteral("tracks-show-nothing"));
    connect(showNothing_, &QCheckBox::toggled, this, [this](bool on) {
        view_.showNothingToChange = on;
        repaint();
    });
    column->addWidget(showNothing_);

    listEmpty_ = toneLabel(QString(), 12, TextTone::Muted, 400, results);
    listEmpty_->setObjectName(QStringLiteral("tracks-list-empty"));
    column->addWidget(listEmpty_);
    model_ = new QStandardItemModel(this);
    list_ = new QTreeView(results);
    list_->setObjectName(QStringLiteral("tracks-list"));
    list_->setModel(model_);
    list_->setHeaderHidden(true);
    // Lets the view measure one row and use that height for all, which keeps long lists quick. It
    // holds only while each row is a single line of the same height.
    list_->setUniformRowHeights(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Files are chosen by their check boxes, so the view's own highlighting is switched off and
    // does not look like a second selection.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMinimumHeight(320);
    connect(list_, &QTreeView::expanded, this, [this](const QModelIndex& index) { rowExpanded(index); });
    // Clearing the model resets the view without sending collapsed, so only a row that is really
    // closed leaves expanded_ and a refill can open the others again.
    connect(list_, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { expanded_.remove(index.data(kPathRole).toString()); });
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { rowTicked(item); });
    column->addWidget(list_, 1);
    return results;
}

void TracksTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads on the first showing only. Being hidden and shown again during the read, or after it,
    // does not start another one.
    if (!loaded_ && !loading_) load();
}

void TracksTab::load() {
    if (!services_.loadCandidates) return;
    loading_ = true;
    repaint();
    continueOnThreadOf(this, services_.loadCandidates(), [this](Result<std::vector<TrackSurgeryCandidate>> read) {
        loading_ = false;
        // Set after a failed read as well. The body then leaves the ring: it shows the rows from
        // an earlier read, or the empty page with its probe button when there are none.
        loaded_ = true;
        if (read) {
            rows_ = std::move(*read);
        } else {
            showTextNotice(this, QStringLiteral("Could not read the library's tracks"), {.error = read.error(), .next = std::nullopt});
        }
        // A plain repaint would not do: fresh rows still need plans for the current rules, and the
        // selection may hold paths that are gone or can no longer be ticked.
        rulesChanged();
        qInfo().noquote() << u"TracksTab: " + tracksSummaryLine(rows_, selection_);
    });
}

// Runs one probe at a time; probing_ also disables the button and changes its text through
// repaint. The list is read again whether the probe succeeded or failed.
void TracksTab::probe() {
    if (!services_.probeLibrary || probing_) return;
    probing_ = true;
    repaint();
    continueOnThreadOf(this, services_.probeLibrary(), [this](Result<int> probed) {
        probing_ = false;
        if (!probed) {
            showTextNotice(this, QStringLiteral("Could not probe the library"), {.error = probed.error(), .next = std::nullopt});
        }
        load();
    });
}

// The order matters. Plans come first, since what can be ticked is judged from the planned rows;
// then the selection is trimmed; the refresh comes last, so that list, counts and button text
// agree.
void TracksTab::rulesChanged() {
    makeTrackPlans(rows_, rules_);
    dropUnselectable();
    repaint();
}

// Keeps selection_ within what the rules and the flag-only box allow. With three files ticked, one
// of them flag-only, hiding flag-only files leaves two and the button reads "Run on 2 selected".
void TracksTab::dropUnselectable() {
    selection_ = selectableOnly(rows_, selection_, view_.showFlagOnly);
}

// Brings the widgets in line with the tab's state. The pickers and the probe button are updated on
// every call; the header and the list only when there are rows to show, because the loading and
// empty pages return early.
void TracksTab::repaint() {
    audioPicker_->setOffered(offeredTrackLanguages(rows_, QStringLiteral("audio"), rules_.audioLanguages));
    subtitlePicker_->setOffered(offeredTrackLanguages(rows_, QStringLiteral("subtitle"), rules_.subtitleLanguages));
    OfferedAction::backedBy(services_.probeLibrary).applyTo(*probeButton_, QString(), !probing_);
    probeButton_->setText(probing_ ? QStringLiteral("Probing files…") : QStringLiteral("Probe the library now"));
    if (loading_ || !loaded_) {
        body_->setCurrentIndex(loadingPage);
        return;
    }
    if (rows_.empty()) {
        body_->setCurrentIndex(emptyPage);
        return;
    }
    body_->setCurrentIndex(resultsPage);
    const TracksRowCounts counts = countTrackRows(rows_, selection_);
    // Each box is offered only when it has something to reveal. The count goes into its text: 1
    // gives "Show 1 flag-only fix", 3 gives "Show 3 flag-only fixes".
    showFlagOnly_->setVisible(counts.flagOnly > 0);
    showFlagOnly_->setText(QStringLiteral("Show %1 flag-only fix%2")
                               .arg(counts.flagOnly)
                               .arg(counts.flagOnly == 1 ? QString() : QStringLiteral("es")));
    showNothing_->setVisible(counts.nothingToChange > 0);
    showNothing_->setText(QStringLiteral("Show %1 with nothing to change").arg(counts.nothingToChange));
    repaintHeader();
    fillList();
}

// Kept apart from repaint so that a single tick can update the note, the summary and the buttons
// without rebuilding the list.
void TracksTab::repaintHeader() {
    const std::optional<QString> note = lowSavingNote(rows_, selection_);
    lowSaving_->setVisible(note.has_value());
    if (note) {
        lowSaving_->setText(*note);
        setTextColour(lowSaving_, paletteOf(this).warningTextColor());
    }
    summary_->setText(tracksSummaryLine(rows_, selection_));
    const TracksRowCounts counts = countTrackRows(rows_, selection_);
    selectAll_->setEnabled(counts.runnable > 0);
    // The text says what the next press does: with 5 runnable files it reads "Clear selection"
    // when all 5 are ticked, and "Select all that change" when 4 are. Without the test for zero, 0
    // of 0 would count as all selected.
    selectAll_->setText(counts.runnable > 0 && counts.runnableSelected == counts.runnable
                            ? QStringLiteral("Clear selection")
                            : QStringLiteral("Select all that change"));
    run_->setEnabled(!selection_.isEmpty() && !queueing_);
    run_->setText(queueing_ ? QStringLiteral("Queueing…") : QStringLiteral("Run on %1 selected").arg(selection_.size()));
}

// Rebuilds the model from the rows that pass the filter and view options. Each file is a top-level
// item; its first child is the path, followed by one line per track. rowExpanded relies on the
// path staying first.
void TracksTab::fillList() {
    // While this is set, rowTicked ignores item changes, so ticks placed by the code are not taken
    // for the user's.
    filling_ = true;
    model_->clear();
    const std::vector<int> shown = shownTrackRows(rows_, view_);
    const AppPalette palette = paletteOf(this);
    for (int index : shown) {
        const TrackSurgeryCandidate& row = rows_[index];
        const QString status = tracksRowStatusLine(row);
        auto* file = new QStandardItem(status.isEmpty() ? candidateDisplayName(row)
                                                        : candidateDisplayName(row) + u" — " + status);
        file->setData(row.path, kPathRole);
        const bool selectable = isSelectableRow(row, view_.showFlagOnly);
        // A file that cannot be selected still gets a check state below, but without the checkable
        // flag the user cannot change it.
        file->setFlags(selectable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
        file->setCheckState(selection_.contains(row.path) ? Qt::Checked : Qt::Unchecked);
        if (tracksRowKindOf(row) == TracksRowKind::refused) file->setForeground(palette.dangerTextColor());
        // Shows the resolved path if rowExpanded has already found one, otherwise the path as
        // recorded.
        auto* where = new QStandardItem(displayPaths_.value(row.path, row.path));
        where->setFlags(Qt::ItemIsEnabled);
        where->setForeground(palette.textMutedColor());
        file->appendRow(where);
        if (row.inventory.empty()) {
            auto* none = new QStandardItem(QStringLiteral("No audio or subtitle tracks recorded yet."));
            none->setFlags(Qt::ItemIsEnabled);
            file->appendRow(none);
        }
        int audio = 0;
        int subtitles = 0;
        for (const MediaTrack& track : row.inventory) {
            const bool isAudio = track.kind == QLatin1String("audio");
            // Tracks are numbered per kind, so audio, audio, subtitle become 1, 2, 1. A kind other
            // than audio counts as a subtitle.
            const int ordinal = isAudio ? ++audio : ++subtitles;
            QString line = (isAudio ? QStringLiteral("♪ ") : QStringLiteral("▤ ")) + trackLabel(track, ordinal);
            bool dropped = false;
            if (row.plan) {
                // A track is matched to the plan by its index in the file, as two tracks can share
                // language and kind. A row without a plan gets neither "keep" nor "drop" and keeps
                // the normal colour.
                dropped = std::any_of(row.plan->dropped.begin(), row.plan->dropped.end(),
                                      [&track](const MediaTrack& gone) { return gone.index == track.index; });
                line += dropped ? QStringLiteral("   drop") : QStringLiteral("   keep");
            }
            auto* item = new QStandardItem(line);
            item->setFlags(Qt::ItemIsEnabled);
            if (row.plan) item->setForeground(dropped ? palette.dangerTextColor() : palette.successColor());
            if (dropped) {
                QFont struck = item->font();
                struck.setStrikeOut(true);
                item->setFont(struck);
            }
            file->appendRow(item);
        }
        model_->appendRow(file);
        // The item has a valid index only once it is in the model, so this follows appendRow.
        // Expanding runs rowExpanded again, which stops early for a path it already knows.
        if (expanded_.contains(row.path)) list_->expand(file->index());
    }
    filling_ = false;
    list_->setVisible(!shown.empty());
    listEmpty_->setVisible(shown.empty());
    // A filter of nothing but spaces counts as no filter, so the message then speaks of the rules.
    listEmpty_->setText(view_.filter.trimmed().isEmpty()
                            ? QStringLiteral("Nothing to remove with these rules. Every file already matches.")
                            : QStringLiteral("No files match the filter."));
}

// Remembers the open row and, the first time a file is opened, looks up its path on disk in the
// background. Opening a detail row does nothing, as it carries no path.
void TracksTab::rowExpanded(const QModelIndex& index) {
    const QString path = index.data(kPathRole).toString();
    if (path.isEmpty()) return;
    expanded_.insert(path);
    if (displayPaths_.contains(path) || !services_.canonicalPath) return;
    // Entered before the lookup starts, so closing and reopening the row does not start a second
    // one. It also remains as the text to show if the lookup brings nothing new.
    displayPaths_.insert(path, path);
    // The worker gets its own copy of the function and the path, so it does not touch the tab from
    // another thread.
    const auto resolve = services_.canonicalPath;
    const QFuture<QString> resolved = QtConcurrent::run([resolve, path] { return resolve(path); });
    continueOnThreadOf(this, resolved, [this, path](const QString& onDisk) {
        if (onDisk.isEmpty() || onDisk == path) return;
        displayPaths_.insert(path, onDisk);
        // The list may have been refilled during the lookup, so the item is found again by its
        // path; a pointer kept from before could be gone. If the file is filtered out now, the
        // stored path is used at the next refill.
        for (int i = 0; i < model_->rowCount(); ++i) {
            QStandardItem* file = model_->item(i);
            if (file->data(kPathRole).toString() == path && file->rowCount() > 0) file->child(0)->setText(onDisk);
        }
    });
}

// Copies a user's tick into selection_, which is what a run reads; the model only displays it.
void TracksTab::rowTicked(QStandardItem* item) {
    if (filling_) return;
    const QString path = item->data(kPathRole).toString();
    // The signal comes for other changes too, such as rowExpanded setting the text of a path row.
    // Those items have no path and must not alter the selection.
    if (path.isEmpty() || !item->isCheckable()) return;
    if (item->checkState() == Qt::Checked) {
        selection_.insert(path);
    } else {
        selection_.remove(path);
    }
    // Only the header is refreshed. A full repaint would clear the model and delete this item
    // while its own change signal is still being handled.
    repaintHeader();
}

void TracksTab::toggleSelectAll() {
    selection_ = toggledRunnableSelection(rows_, selection_);
    // The selection changed outside the model, so the list is filled again to make its check boxes
    // follow.
    repaint();
}

// Gives the paths in the order of the list, with filter, sorting and view options applied; ticks
// play no part.
QStringList TracksTab::shownPaths() const {
    QStringList paths;
    for (int index : shownTrackRows(rows_, view_)) paths << rows_[index].path;
    return paths;
}

// Collects the ticked rows, asks for the PIN if originals are to be deleted, then starts the chain
// in enqueueNext. Nothing is marked as queueing until the PIN has been accepted, so a refusal
// leaves selection and buttons as they were.
void TracksTab::runSelected() {
    auto pending = std::make_shared<std::vector<int>>();
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (selection_.contains(rows_[i].path) && isSelectableRow(rows_[i], view_.showFlagOnly)) pending->push_back(i);
    }
    if (pending->empty() || queueing_ || !services_.enqueueTrackSurgery) return;
    if (deleteOriginals_) {
        const bool allowed = confirmDeleteWithPin(this, trackSurgeryDeletionLeadText(), trackSurgeryDeletionRefusedText(),
                                                  QStringLiteral("Nothing was queued"));
        // The tab may have been left while the PIN was asked for.
        if (!allowed || !isVisible()) return;
    }
    // Set before the first request, so that another press on the run button returns early until
    // the chain has ended.
    queueing_ = true;
    repaintHeader();
    // enqueueNext takes rows from the back, so the list is turned round to queue them in the order
    // of rows_: rows 2, 5, 7 are stored as 7, 5, 2 and row 2 goes first.
    std::reverse(pending->begin(), pending->end());
    enqueueNext(pending, std::make_shared<int>(0), std::make_shared<QStringList>());
}

// Queues one row and calls itself again from that request's result, so there is never more than
// one request of a run open. The counters and the remaining rows are shared pointers because they
// must outlive each call until the next result arrives.
void TracksTab::enqueueNext(std::shared_ptr<std::vector<int>> pending, std::shared_ptr<int> queuedCount,
                            std::shared_ptr<QStringList> failed) {
    // The end of the chain, reached once whether files failed or not. The whole selection is
    // cleared, including files that could not be queued; their names appear in the notice, which
    // then becomes a warning.
    if (pending->empty()) {
        queueing_ = false;
        selection_.clear();
        qInfo().noquote() << u"TracksTab: " + tracksQueuedTitle(*queuedCount);
        showClosableNotice(this, tracksQueuedTitle(*queuedCount), tracksQueuedBody(*failed),
                           failed->isEmpty() ? NoticeSeverity::Success : NoticeSeverity::Warning);
        repaint();
        // Called last, when the tab's own state and widgets are settled, and also when the count
        // is 0.
        if (services_.queued) services_.queued(*queuedCount);
        return;
    }
    // A copy, because the name is needed again when the result arrives and rows_ can be replaced
    // by then.
    const TrackSurgeryCandidate row = rows_[pending->back()];
    pending->pop_back();
    // A row without a plan has nothing to queue. It is listed as failed and the chain moves on;
    // returning without the next call would leave queueing_ set and the run button disabled.
    if (!row.plan) {
        failed->append(candidateDisplayName(row));
        enqueueNext(pending, queuedCount, failed);
        return;
    }
    const auto queuing = services_.enqueueTrackSurgery(row.path, trackSurgeryLabel(rules_), *row.plan,
                                                       trackSurgeryOriginals(deleteOriginals_));
    continueOnThreadOf(this, queuing,
                       [this, row, pending, queuedCount, failed](Result<TranscodeJob, EnqueueError> queued) {
                           if (queued) {
                               ++*queuedCount;
                           } else {
                               failed->append(candidateDisplayName(row));
                           }
                           // Continues after a failure too, so one file that is refused does not
                           // hold up those behind it.
                           enqueueNext(pending, queuedCount, failed);
                       });
}

}  // namespace vlx
