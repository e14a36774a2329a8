#pragma once

#include "app/automation/pipelines/pipeline_cancel_token.h"
#include "app/core/clock.h"
#include "app/core/listener_set.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vlx {

class LibraryDatabase;
class PipelineExecutor;
class PipelineLanes;
class SettingsStore;

enum class RunQueueStatus : quint8 { Pending, Running, Done, Handled, Review, Failed, Cancelled };

// One file waiting for, going through or back from a pipeline run.
struct RunQueueItem {
    qint64 id = 0;  // this session's number of the item
    QString path;
    QString pathKey;  // the path made absolute and clean: one file, one key
    std::optional<qint64> templateId;  // none: a file added by hand, waiting for `run`
    QString startedBy;
    RunQueueStatus status = RunQueueStatus::Pending;
    std::optional<QString> message;
    std::optional<QString> note;
    std::vector<std::pair<int, QString>> handledSteps;
    std::optional<int> stepIndex;
    std::optional<int> stepCount;
    std::optional<QString> stepKind;
    std::optional<QString> waitingFor;
    int queuePosition = 0;
    std::optional<qint64> runId;  // the run under way or last made
};

// Whether the item is one of the files added by hand ("Manual run"): only
// those make the Pipelines page's run, which its Stop, Clear and counters
// concern. Watch folders' and triggers' files run on their own.
bool belongsToManualRun(const RunQueueItem& item);

// Of the manual run.
struct RunQueueCounters {
    int done = 0;
    int failed = 0;
    int handled = 0;
};

// What the screens and the Processing Center read.
struct RunQueueSnapshot {
    std::vector<RunQueueItem> items;
    RunQueueCounters counters;
    bool stopping = false;
    std::optional<qint64> templateId;  // of the last manual run
};

// What the Processing Center shows of the queue: read under the queue's lock
// without copying its items, which a full queue makes costly at every change.
struct RunQueueSummary {
    QStringList running;  // the file names of the items under way, in queue order
    int pending = 0;      // items waiting for their run to start
    int items = 0;
    RunQueueCounters counters;
};
RunQueueSummary runQueueSummary(const std::vector<RunQueueItem>& items, const RunQueueCounters& counters);

// The one queue of pipeline runs, whoever asks for them: files added by hand
// and run with one template ("Manual run"), and runs that triggers and watch
// folders enqueue with their own template and started-by text. Works on up
// to the lanes' number of files at once, each on a worker thread of its own,
// never two with the same path at once. Waiting and running items are kept
// in the settings store, so the queue survives a restart; `restore` repairs
// the runs a crash left "running" and queues their files again. Safe from any
// thread; listeners are called on whichever thread changed the queue.
class PipelineRunQueue {
public:
    static constexpr int kMaxItems = 5000;
    static constexpr const char* kSettingsKey = "pipeline_run_queue";

    struct Dependencies {
        LibraryDatabase* database = nullptr;
        const PipelineExecutor* executor = nullptr;
        PipelineLanes* lanes = nullptr;
        SettingsStore* settings = nullptr;
        // The template of an id (blocking, called on a worker); none when gone.
        std::function<std::optional<PipelineTemplate>(qint64 id)> findTemplate;
        // The id of the built-in template (below 1) of a name, none when no
        // built-in has it: a run's row keeps a built-in's name only (blocking).
        std::function<std::optional<qint64>(const QString& name)> findBuiltInNamed = {};
        const Clock* clock = &SystemClock::instance();
    };
    explicit PipelineRunQueue(Dependencies dependencies);
    // Cancels every run under way and waits for their workers, which stop at
    // their next cancel check (a lane wait or a step's job wait ends at once).
    ~PipelineRunQueue();
    PipelineRunQueue(const PipelineRunQueue&) = delete;
    // What the destructor does, earlier: the runs are cancelled and waited
    // for, and nothing starts any more; the files under way stay queued for
    // the next start.
    void close();
    PipelineRunQueue& operator=(const PipelineRunQueue&) = delete;

    // Start-up: ends the runs left "running", then queues the stored items
    // again (an interrupted one from the path its run reached) and starts
    // them. Blocking (database): call it from a worker.
    void restore();

    // The entry point of triggers and watch folders: runs `templateId` on
    // `path` as soon as a place is free. Refused (false) while the path is
    // already listed and not finished, or the list is full.
    bool enqueueRun(qint64 templateId, const QString& path, const QString& startedBy);
    // Files added by hand; each path not listed yet becomes "pending".
    int addFiles(const QStringList& paths);
    void removeAt(int index);
    // Removes the finished items and the manual run's pending ones.
    void clear();
    // Runs the hand-added pending files through `templateId`.
    void run(qint64 templateId);
    // Cancels the manual run's running files; its pending ones become
    // "cancelled". Watch folders' and triggers' files go on.
    void stop();
    // The same for one item (its `id`). Nothing while the queue closes: its
    // runs then stay queued for the next start.
    void cancelRun(qint64 itemId);

    RunQueueSnapshot snapshot() const;
    RunQueueSummary summary() const;
    int listen(std::function<void()> listener);
    void unlisten(int id);
    // Called on the worker when a file's run has ended, with the item as it
    // ended and the run's row (its `currentPath` is where the file is now).
    // As with `listen`, a listener copied before `unlistenRunEnded` may still
    // be called once.
    using RunEndedListener = std::function<void(const RunQueueItem&, const PipelineRun&)>;
    int listenRunEnded(RunEndedListener listener);
    void unlistenRunEnded(int id);

    // Waits up to `limit` until nothing is in flight; for close and tests.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;

    // The step notes of a run and the failed steps that had fallbacks.
    static QStringList stepNotes(const PipelineRun& run);
    static std::vector<std::pair<int, QString>> handledSteps(const PipelineRun& run);

private:
    struct Flight;
    RunQueueItem* itemById(qint64 id);
    bool isListed(const QString& key) const;
    bool manualRunInProgressLocked() const;
    // Starts what fits; `lock` is held and is released to notify.
    void fill(std::unique_lock<std::mutex>& lock);
    void runFile(qint64 itemId, PipelineTemplate pipeline, PipelineCancelTokenPtr cancel);
    void endFile(qint64 itemId, const Result<PipelineRun>& ended);
    void persistLocked() const;
    void notify() const;
    // The ended runs whose threads can be joined (not the calling one).
    std::vector<std::shared_ptr<Flight>> takeFinishedLocked();

    Dependencies deps_;
    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::vector<RunQueueItem> items_;
    RunQueueCounters counters_;
    std::optional<qint64> manualTemplate_;
    bool stopping_ = false;
    bool closing_ = false;
    qint64 nextId_ = 1;
    QSet<QString> inFlight_;  // path keys
    std::map<qint64, std::shared_ptr<Flight>> flights_;
    std::vector<std::shared_ptr<Flight>> finished_;
    ListenerSet<> listeners_;
    ListenerSet<RunQueueItem, PipelineRun> runEndedListeners_;
    int lanesListener_ = 0;
};

}  // namespace vlx
