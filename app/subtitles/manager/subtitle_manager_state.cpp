/*
 * Turns the review queue and the episode and film tables into what the screen reads, and answers
 * its list queries from them on demand. Episode and film rows meet in rebuildSyncItems, while the
 * verdicts that decide which items are visible stay with the sync actions, whose changed signal is
 * passed on. The first review rows may pick the tab unless the user picked one before them. The
 * rescan and the span check work in background calls and report through notices.
 */
#include "app/subtitles/manager/subtitle_manager_state.h"

#include "app/db/library_database.h"
#include "app/subtitles/files/subtitle_sweep.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace vlx {

// services_ is declared before the other members, so it is already filled when their initialisers
// read from it; the parameter itself is moved from by then.
SubtitleManagerState::SubtitleManagerState(SubtitleManagerServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      sync_(new SubtitleSyncActions(services_.sync, this)),
      verify_(new EpisodeVerifyState(services_.verify, this)),
      calls_(this, services_.runInBackground) {
    connect(sync_, &SubtitleSyncActions::changed, this, &SubtitleManagerState::changed);
    if (services_.pendingAction) {
        connect(services_.pendingAction, &PendingSubtitleManagerAction::requested, this,
                &SubtitleManagerState::actionRequested);
    }
    pendingSubtitleReviewsWatch(this, services_.streams.database,
                                [this](const DbResult<std::vector<SubtitleReviewItem>>& rows) { takeReviews(rows); });
    libraryEpisodesStream(this, services_.streams, [this](DbResult<std::vector<LibraryEpisode>> rows) {
        // A table that cannot be read shows as empty rather than as it was.
        episodes_ = rows ? std::move(*rows) : std::vector<LibraryEpisode>{};
        verify_->setEpisodes(episodes_);
        rebuildSyncItems();
    });
    libraryMoviesStream(this, services_.streams, [this](DbResult<std::vector<LibraryMovie>> rows) {
        movies_ = rows ? std::move(*rows) : std::vector<LibraryMovie>{};
        rebuildSyncItems();
    });
}

void SubtitleManagerState::chooseTab(SubtitleManagerTab tab) {
    tabChosen_ = true;
    firstDataSwitchDue_ = false;
    // Picking the tab already shown still counts as a choice: both flags are set before this
    // return, so a switch queued by takeReviews finds nothing due.
    if (selectedTab_ == tab) return;
    selectedTab_ = tab;
    Q_EMIT changed();
}

bool SubtitleManagerState::takeGenerateRequest() {
    // Taking clears whatever waited, and an empty slot compares unequal to generate, so both cases
    // answer false.
    if (!services_.pendingAction || services_.pendingAction->take() != SubtitleManagerAction::generate) return false;
    chooseTab(SubtitleManagerTab::audioSync);
    return true;
}

void SubtitleManagerState::takeReviews(const DbResult<std::vector<SubtitleReviewItem>>& rows) {
    reviews_ = rows ? *rows : std::vector<SubtitleReviewItem>{};
    reviewsLoaded_ = true;
    // A slot of this signal may call chooseTab, so tabChosen_ is read only after it.
    Q_EMIT changed();
    if (tabChosen_) return;
    // Whoever opens the screen with generated subtitles waiting is most
    // likely here to decide on them.
    tabChosen_ = true;
    // With one item waiting this is the review queue; with none it is the tab the screen starts
    // on, and nothing is queued. A first read that failed counts as none and uses up the one
    // automatic choice as well.
    const SubtitleManagerTab wanted =
        reviews_.empty() ? SubtitleManagerTab::audioSync : SubtitleManagerTab::reviewQueue;
    if (wanted == selectedTab_) return;
    // A pick made before the switch comes wins over it.
    firstDataSwitchDue_ = true;
    QTimer::singleShot(0, this, [this, wanted] {
        // The flag is cleared as it is read; chooseTab clears it earlier when the user was
        // quicker.
        if (!std::exchange(firstDataSwitchDue_, false)) return;
        selectedTab_ = wanted;
        Q_EMIT changed();
    });
}

// Runs for either table's rows, so until both have arrived the list holds only the items of the
// one that has.
void SubtitleManagerState::rebuildSyncItems() {
    syncItems_ = subtitleSyncItems(episodes_, movies_);
    Q_EMIT changed();
}

std::vector<SubtitleSyncItem> SubtitleManagerState::visibleSyncItems() const {
    std::vector<SubtitleSyncItem> shown;
    for (const SubtitleSyncItem& item : syncItems_) {
        if (showInSync_ || sync_->needsAttention(item)) shown.push_back(item);
    }
    return filteredSyncItems(shown, syncFilter_);
}

std::vector<SyncListRow> SubtitleManagerState::visibleSyncRows() const {
    return flattenedSyncList(visibleSyncItems(), foldedGroups_);
}

std::vector<SubtitleSyncItem> SubtitleManagerState::visibleItemsOfGroup(const QString& groupKey) const {
    std::vector<SubtitleSyncItem> items;
    for (const SubtitleSyncItem& item : visibleSyncItems()) {
        if (syncGroupOf(item).key == groupKey) items.push_back(item);
    }
    return items;
}

int SubtitleManagerState::inSyncCount() const {
    return static_cast<int>(std::count_if(syncItems_.begin(), syncItems_.end(), [this](const SubtitleSyncItem& item) {
        return !sync_->needsAttention(item);
    }));
}

void SubtitleManagerState::setShowInSync(bool show) {
    if (showInSync_ == show) return;
    showInSync_ = show;
    Q_EMIT changed();
}

void SubtitleManagerState::setSyncFilter(const QString& text) {
    if (syncFilter_ == text) return;
    syncFilter_ = text;
    Q_EMIT changed();
}

void SubtitleManagerState::toggleGroupFolded(const QString& groupKey) {
    // remove tells whether the key was there, so a folded group unfolds and any other is added.
    if (!foldedGroups_.remove(groupKey)) foldedGroups_.insert(groupKey);
    Q_EMIT changed();
}

void SubtitleManagerState::rescan() {
    if (rescanning_ || !services_.settings) return;
    rescanning_ = true;
    Q_EMIT changed();
    using Swept = Result<SubtitleRescanResult>;
    calls_.run<Swept>(
        [database = services_.streams.database, settings = services_.settings](std::stop_token stop) -> Swept {
            const DbResult<SubtitleSweepResult> swept = runSubtitleSweep(*database, *settings, std::nullopt, stop);
            if (!swept) return tl::make_unexpected(swept.error().message);
            return SubtitleRescanResult{static_cast<int>(swept->scanned), static_cast<int>(swept->marked)};
        },
        [this](const Swept& swept) {
            // The flag falls on failure too, and before the signals, so a slot of either can
            // already start the next rescan.
            rescanning_ = false;
            Q_EMIT changed();
            Q_EMIT rescanFinished(rescanResultNotice(swept));
        });
}

void SubtitleManagerState::checkSubtitleSpans() {
    Q_EMIT syncCheckNotice(spanCheckStartedNotice());
    using Checked = Result<std::vector<SubtitleSpanCheck>>;
    calls_.run<Checked>(
        [database = services_.streams.database, tools = services_.sync.tools](std::stop_token) {
            return checkLibrarySubtitleSpans(*database, SpanCheckTools{tools});
        },
        [this](const Checked& checks) { Q_EMIT syncCheckNotice(spanCheckNotice(checks)); });
}

}  // namespace vlx
