#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"
#include "app/subtitles/sync/audio_sync_result.h"
#include "app/subtitles/sync/batch/sync_run_slots.h"
#include "app/subtitles/sync/sync_result_store.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;

enum class SyncBatchKind { episode, movie };
QString syncBatchKindName(SyncBatchKind kind);  // "episode", "movie"

// One library row whose subtitle a batch checks.
struct SyncBatchItem {
    SyncBatchKind kind = SyncBatchKind::episode;
    qint64 id = 0;  // the row of library_episodes or library_movies
    QString label;  // shown while the item runs
    // "episode:12", "movie:3": how the batch's results are keyed.
    QString key() const;
};
QString syncBatchItemKey(SyncBatchKind kind, qint64 id);

// What a batch shows, replaced as a whole on every change, so a watcher never
// sees half of an update.
struct SubtitleSyncBatchState {
    bool running = false;
    int done = 0;
    int total = 0;
    QString currentLabel;
    QSet<QString> inFlightKeys;
    QHash<QString, SharedAudioSyncResult> results;  // latest result per item key
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    bool cancelled = false;  // the last batch was stopped before its end
};
using SharedSyncBatchState = std::shared_ptr<const SubtitleSyncBatchState>;

struct SubtitleSyncBatchServices {
    std::function<LibraryDatabase&()> database;
    BackgroundWorkGate* gate = nullptr;  // the batch waits for a background run slot; none: runs at once
    QString verdictFolder;               // syncResultFolderIn(appDataFolder)
    FfmpegLocator tools;
    // Told "backgroundJobFinished" at the end of a batch; defaults to the
    // application's notification hook.
    std::function<void(const QString& event, const QVariantMap& details)> notify;
};

// Checks the subtitles of many library episodes and films against their
// audio, one item after another, as one background job ("Subtitle audio
// sync"), and keeps the latest result of each item for the screens. One per
// application. The batch, and single checks through `syncLibraryItem`, take
// turns in the same two measurement slots.
//
// `state()` may be read on any thread; `stateChanged` is emitted on the thread
// that changed it (queued to watchers on the UI thread).
class SubtitleSyncBatch : public QObject {
    Q_OBJECT
public:
    explicit SubtitleSyncBatch(SubtitleSyncBatchServices services, QObject* parent = nullptr);
    // Stops a running batch after its current item and waits for it.
    ~SubtitleSyncBatch() override;

    SharedSyncBatchState state() const;
    const SyncResultStore& store() const { return store_; }

    // Runs the items in order on a worker; `finished` ends with the batch.
    // `fresh` clears the earlier results and measures every item again;
    // otherwise earlier results stay and each item may answer from its kept
    // verdict. Ignored (not `started`, an ended future) while a batch runs or
    // for no items.
    struct Run {
        bool started = false;
        QFuture<void> finished;
    };
    Run start(std::vector<SyncBatchItem> items, bool fresh);
    // The running batch stops after the item it measures; its results stay.
    void cancel();

    // One row's check, kept and published like a batch item's (a single
    // "Analyze" passes force). None when the row is gone or has no subtitle.
    // Blocking: call it off the UI thread.
    Result<std::optional<SharedAudioSyncResult>> syncLibraryItem(SyncBatchKind kind, qint64 id, bool force);
    // The same on a worker of the batch's own, so none outlives the batch.
    QFuture<Result<std::optional<SharedAudioSyncResult>>> syncLibraryItemLater(SyncBatchKind kind, qint64 id,
                                                                               bool force);

    // The subtitle of the row whose video is `videoPath` has disappeared:
    // the row forgets it. Nothing when the video itself is gone. Blocking.
    Result<void> forgetMissingSubtitle(const QString& videoPath);

    // The post-index job's work: the kept verdicts of videos that are gone
    // removed, then a batch over every present row with a subtitle and no
    // valid kept verdict, waited for. Returns how many items
    // it queued; 0 while another batch runs. Blocking; `stop` cancels.
    int queueUnsyncedSubtitles(std::stop_token stop = {});

    // What the apply step calls once it rewrote a subtitle: drops the kept
    // verdict and the batch's result of that subtitle.
    ForgetSyncVerdict forgetVerdictHook();

Q_SIGNALS:
    void stateChanged();

private:
    void runBatch(std::vector<SyncBatchItem> items, bool fresh, std::stop_token stop);
    Result<std::optional<AudioSyncResult>> measureItem(SyncBatchKind kind, qint64 id, bool force);
    void publish(const std::function<void(SubtitleSyncBatchState&)>& change);

    SubtitleSyncBatchServices services_;
    SyncResultStore store_;
    SyncRunSlots slots_;
    mutable std::mutex mutex_;
    SharedSyncBatchState state_;
    std::stop_source stop_;
    QFuture<void> running_;
    // Single checks; last, so it is joined while everything they use lives.
    QThreadPool singles_;
};

// The post-index "subtitle_sync" job's detail when it found nothing to check.
QString nothingToAnalyzeDetail();

// The request that writes a measured result's offset (the apply step's input).
SubtitleOffsetRequest offsetRequestFromSyncResult(const AudioSyncResult& result,
                                                  SubtitleOffsetSource source = SubtitleOffsetSource::automatic);

}  // namespace vlx
