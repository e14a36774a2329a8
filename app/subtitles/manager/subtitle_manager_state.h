#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/streams/library_providers.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/manager/episode_verify_state.h"
#include "app/subtitles/manager/pending_manager_action.h"
#include "app/subtitles/manager/subtitle_sync_actions.h"
#include "app/subtitles/manager/subtitle_sync_list.h"
#include "app/subtitles/speech/model_on_demand.h"

#include <QObject>
#include <QSet>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// The tabs of the Subtitle Manager, by their place in its tab strip.
enum class SubtitleManagerTab { reviewQueue = 0, audioSync = 1, batchSyncCheck = 2, episodeVerify = 3 };

struct SubtitleManagerServices {
    LibraryStreamContext streams;
    BackgroundRunner runInBackground;
    // What the sidecar sweep behind "Rescan subtitles" is handed.
    SettingsStore* settings = nullptr;
    SubtitleSyncServices sync;
    EpisodeVerifyServices verify;
    // The speech engine's crash-guard file, whose notice the screen shows;
    // empty: none shown.
    QString speechGuardPath;
    // Whether generation could run (blocking), and "Enable online mode";
    // without both no "AI model not downloaded" banner is shown.
    std::function<GenerationReadiness()> generationReadiness;
    std::function<void()> enableOnlineMode;
    // What other screens hand over; none: nothing is.
    PendingSubtitleManagerAction* pendingAction = nullptr;
};

// What one open Subtitle Manager shows: the pending review items, the
// library's episodes and films with a subtitle, the chosen tab, the filter and
// folded groups of the "Audio sync" list, and the rescan. Follows the review
// queue and the library tables for as long as it lives and says `changed`
// after each of them; dies with its screen.
class SubtitleManagerState : public QObject {
    Q_OBJECT
public:
    explicit SubtitleManagerState(SubtitleManagerServices services, QObject* parent = nullptr);

    SubtitleManagerTab selectedTab() const { return selectedTab_; }
    // The user's pick: from now on the first review items never move the tab.
    void chooseTab(SubtitleManagerTab tab);
    // Takes the action another screen handed over. "generate" picks the
    // "Audio sync" tab as the user would and answers true: the screen then
    // starts the Generate-with-AI flow.
    bool takeGenerateRequest();

    // Empty while the review queue is loading or could not be read.
    const std::vector<SubtitleReviewItem>& pendingReviews() const { return reviews_; }
    bool reviewsLoaded() const { return reviewsLoaded_; }

    // Every episode and film with a subtitle, whatever the filter shows.
    const std::vector<SubtitleSyncItem>& syncItems() const { return syncItems_; }
    // The items the "Audio sync" list shows, in item order: those that need
    // attention (all of them while in-sync items are shown), through the filter.
    std::vector<SubtitleSyncItem> visibleSyncItems() const;
    // The "Audio sync" list as shown: filtered, grouped, folded.
    std::vector<SyncListRow> visibleSyncRows() const;
    // The shown items of one group, folded or not.
    std::vector<SubtitleSyncItem> visibleItemsOfGroup(const QString& groupKey) const;
    // Items that need no attention, over all items.
    int inSyncCount() const;
    bool showInSync() const { return showInSync_; }
    void setShowInSync(bool show);
    SubtitleSyncActions& sync() const { return *sync_; }
    // The "Episode verify" tab, which follows the same episode rows.
    EpisodeVerifyState& episodeVerify() const { return *verify_; }
    const QString& syncFilter() const { return syncFilter_; }
    void setSyncFilter(const QString& text);
    void toggleGroupFolded(const QString& groupKey);
    bool isGroupFolded(const QString& groupKey) const { return foldedGroups_.contains(groupKey); }

    const QString& speechGuardPath() const { return services_.speechGuardPath; }
    const BackgroundRunner& runner() const { return services_.runInBackground; }
    const std::function<GenerationReadiness()>& generationReadiness() const { return services_.generationReadiness; }
    const std::function<void()>& enableOnlineMode() const { return services_.enableOnlineMode; }

    // The sweep is handed the settings store; without one no rescan is offered.
    bool canRescan() const { return services_.settings != nullptr; }
    bool rescanning() const { return rescanning_; }
    // Looks beside every video without a recorded subtitle for one and records
    // what it finds; `rescanFinished` words the outcome.
    void rescan();

    // "Run batch sync check": the span estimate of every episode, then every
    // film, with a subtitle, one after another; changes nothing and stores
    // nothing. `syncCheckNotice` says when it starts and what it came to. A
    // second call while one runs starts a second run.
    void checkSubtitleSpans();

Q_SIGNALS:
    void changed();
    // Another screen handed over an action (`takeGenerateRequest`).
    void actionRequested();
    void rescanFinished(const vlx::RescanNotice& notice);
    void syncCheckNotice(const vlx::SyncActionNotice& notice);

private:
    void takeReviews(const DbResult<std::vector<SubtitleReviewItem>>& rows);
    void rebuildSyncItems();

    SubtitleManagerServices services_;
    SubtitleManagerTab selectedTab_ = SubtitleManagerTab::audioSync;
    bool tabChosen_ = false;
    bool firstDataSwitchDue_ = false;  // the first review items' switch waits for the next turn
    bool reviewsLoaded_ = false;
    std::vector<SubtitleReviewItem> reviews_;
    std::vector<LibraryEpisode> episodes_;
    std::vector<LibraryMovie> movies_;
    std::vector<SubtitleSyncItem> syncItems_;
    QString syncFilter_;
    QSet<QString> foldedGroups_;
    bool showInSync_ = false;
    SubtitleSyncActions* sync_;
    EpisodeVerifyState* verify_;
    bool rescanning_ = false;
    BackgroundCalls calls_;
};

}  // namespace vlx
