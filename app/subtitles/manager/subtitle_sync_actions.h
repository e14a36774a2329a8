#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/guarded_continuation.h"
#include "app/subtitles/manager/subtitle_sync_list.h"
#include "app/subtitles/manager/sync_action_notices.h"
#include "app/subtitles/sync/audio_sync_result.h"
#include "app/subtitles/sync/sync_result_store.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <optional>
#include <vector>

namespace vlx {

class ProcessingCenter;
class SubtitleOffsetLane;
class SubtitleSyncBatch;

// What an FFmpeg install the banner started came to.
struct FfmpegInstallOutcome {
    bool installed = false;
    std::optional<QString> error;  // the installer's error text
};

// The state of the program's one FFmpeg install, whoever started it.
struct FfmpegInstallProgress {
    bool busy = false;
    QString status;                // the installer's words while it runs
    std::optional<QString> error;  // after a failed install
};

// The program's FFmpeg installer as the "FFmpeg required" banner uses it (the
// tools area above this one hands it in); no `install` where the build
// cannot fetch signed tools.
struct FfmpegInstaller {
    // Downloads, verifies and installs FFmpeg beside the program; blocking.
    // `status` hears the installer's status text as it changes, on the
    // installing thread.
    std::function<FfmpegInstallOutcome(const std::function<void(const QString& status)>& status)> install;
    // Whether an install runs now, whoever started it.
    std::function<bool()> busy;
    // "use_online_mode"; none counts as off.
    std::function<bool()> onlineModeOn;
    // The program-wide state of the install, and a way to hear of each
    // change of it on `context`'s thread while `context` lives; both empty
    // where nothing publishes it. With them the banner follows every
    // install, this screen's own too, through them alone.
    std::function<FfmpegInstallProgress()> state;
    std::function<void(QObject* context, std::function<void()> changed)> follow;
};

struct SubtitleSyncServices {
    BackgroundRunner runInBackground;
    // Where the verdicts of earlier analyses are kept.
    QString resultFolder;
    FfmpegLocator tools;
    // The application's one apply lane and the Processing Center that shows
    // apply-all runs; without both no offset is offered.
    SubtitleOffsetLane* lane = nullptr;
    ProcessingCenter* processing = nullptr;
    // The library's one sync batch, which "Analyze all" starts, every single
    // "Analyze" goes through and the list follows; without it nothing is
    // measured.
    SubtitleSyncBatch* batch = nullptr;
    FfmpegInstaller ffmpegInstaller;
};

// The timing side of the "Audio sync" list: the verdict of each item, the
// analyses running, "Analyze all" and its progress, and every offset the list
// writes (a row's fix, a group shift, all suggested fixes), each through the
// lane so no two applies overlap and no file is shifted twice for one look at
// it. Says `changed` after every change of what it holds and `notice` with
// what an action came to. Dies with its screen; work it queued still ends.
class SubtitleSyncActions : public QObject {
    Q_OBJECT
public:
    explicit SubtitleSyncActions(SubtitleSyncServices services, QObject* parent = nullptr);

    // None while the tools are being looked for.
    std::optional<bool> ffmpegPresent() const { return ffmpegPresent_; }
    // Looks for the tools again, off the UI thread: another screen may have
    // installed them meanwhile.
    void recheckTools() { lookForTools(); }
    bool canInstallFfmpeg() const { return static_cast<bool>(services_.ffmpegInstaller.install); }
    // An install runs: this screen's, or, where the installer publishes its
    // state, one started anywhere.
    bool installingFfmpeg() const { return installingFfmpeg_; }
    // What the installer says while that install runs.
    const QString& ffmpegInstallStatus() const { return ffmpegStatus_; }
    // "Download FFmpeg": nothing while an install runs; with online mode off
    // only the notice that says so; else the install on a worker. The end of
    // any install it follows brings a fresh look for the tools and a notice
    // of what came of it.
    void installFfmpeg();
    bool canApply() const { return services_.lane != nullptr && services_.processing != nullptr; }
    // An offset is being written or waits its turn, from this screen or any
    // other: the apply buttons wait too.
    bool applying() const;

    // The verdict kept under the item's key, whatever file it was measured on.
    SharedAudioSyncResult resultFor(const SubtitleSyncItem& item) const;
    // The kept verdict when it was measured on the item's subtitle as it is
    // named now (exact path), else none: only such a verdict is ever applied.
    SharedAudioSyncResult currentResultFor(const SubtitleSyncItem& item) const;
    bool isAnalysed(const SubtitleSyncItem& item) const;
    bool needsAdjustment(const SubtitleSyncItem& item) const;
    // No verdict, a failed one, or one that needs adjustment.
    bool needsAttention(const SubtitleSyncItem& item) const;
    bool isAnalyzing(const SubtitleSyncItem& item) const {
        return analyzing_.contains(item.key()) || batchInFlight_.contains(item.key());
    }
    int batchDone() const { return batchDone_; }
    int batchTotal() const { return batchTotal_; }

    // Measures the item's audio again (never a kept verdict) in one of the
    // batch's two measurement slots and keeps the result; a second call while
    // the first runs does nothing.
    void analyze(const SubtitleSyncItem& item);
    // Every item measured afresh by the library's sync batch, one after
    // another; its progress shows in batchDone/Total and its results as the
    // items' verdicts. Ignored while a batch runs, from here or elsewhere.
    void analyzeAll(const std::vector<SubtitleSyncItem>& items);
    // Stops the batch after the item being measured.
    void stopAnalyzeAll();
    // The verdicts earlier sessions kept, once per screen, one item at a time.
    void loadPersistedResults(const std::vector<SubtitleSyncItem>& items);

    // Before a row's fix is asked about: the notice to show instead when the
    // shown verdict no longer describes the item's subtitle (the verdict is
    // then dropped); none when the fix may be offered.
    std::optional<SyncActionNotice> refuseStaleFix(const SubtitleSyncItem& item, const AudioSyncResult& shown);
    // Writes the item's current verdict into its subtitle.
    void applyFix(const SubtitleSyncItem& item);
    // Writes one typed offset into every item's subtitle.
    void shiftGroup(const std::vector<SubtitleSyncItem>& items, const QString& groupLabel, double offset);
    // The items whose verdict needs adjustment, in order.
    std::vector<SubtitleSyncItem> fixCandidates(const std::vector<SubtitleSyncItem>& items) const;
    // Writes the verdict of every candidate, shown as a Processing Center job.
    void applyAll(const std::vector<SubtitleSyncItem>& candidates);
    // A manual alignment or another writer rewrote the subtitle.
    void forget(const SubtitleSyncItem& item);
    // Where manual alignment of the item starts: the kept verdict's offset
    // when it measured one, else its guess, else 0.
    double manualAlignStart(const SubtitleSyncItem& item) const;

Q_SIGNALS:
    void changed();
    // `itemKey` names the item a notice's link acts on (empty for none).
    void notice(const vlx::SyncActionNotice& notice, const QString& itemKey);
    // An FFmpeg install ended well and the tools were found again: whatever
    // waits on them (the generation readiness) asks again.
    void toolsInstalled();

private:
    // `then` runs once the tools were looked for.
    void lookForTools(std::function<void()> then = {});
    void showInstallState(const FfmpegInstallProgress& state);
    void endInstall(const FfmpegInstallOutcome& outcome);
    struct Held {
        SharedAudioSyncResult result;
        quint64 seenAt = 0;  // the lane's stamp when the verdict arrived
    };
    void keep(const QString& key, SharedAudioSyncResult result);
    void runAnalysis(const SubtitleSyncItem& item);
    void followBatch();
    void loadNextPersisted();
    std::optional<SubtitleOffsetRequest> requestFor(const SubtitleSyncItem& item) const;

    SubtitleSyncServices services_;
    SyncResultStore store_;
    std::optional<bool> ffmpegPresent_;
    bool installingFfmpeg_ = false;
    QString ffmpegStatus_;
    QHash<QString, Held> results_;
    QSet<QString> analyzing_;
    QSet<QString> batchInFlight_;
    QHash<QString, SharedAudioSyncResult> batchSeen_;
    int batchDone_ = 0;
    int batchTotal_ = 0;
    bool batchWasRunning_ = false;
    bool persistedLoaded_ = false;
    std::vector<SubtitleSyncItem> toLoad_;
    BackgroundCalls calls_;
};

}  // namespace vlx
