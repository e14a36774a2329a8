/*
 * Keeps the list of files waiting for a pipeline and runs each on a thread of its own, as many at
 * once as the lanes allow. Calls that add, start or stop files change the list under one mutex and
 * pass the held lock to `fill`, which starts threads, saves the list, gives the lock back, joins
 * ended threads and tells the listeners. A worker goes through `runFile` to `endFile`, which
 * records the outcome and calls `fill` again, so each ending can start the next file. Closing
 * cancels and joins the workers, and unfinished files stay stored for `restore`.
 */
#include "app/automation/pipelines/pipeline_run_queue.h"

#include "app/automation/pipelines/interrupted_runs.h"
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/platform/file_ops/target_path_registry.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace vlx {

// A file under way. It sits in `flights_` while it runs and in `finished_` from its end until its
// thread is joined; `done` tells other threads that they may join it.
struct PipelineRunQueue::Flight {
    std::thread thread;
    PipelineCancelTokenPtr cancel;
    std::atomic<bool> done{false};
};

namespace {

// Duplicates are judged by this key and not by the text of the path, so new lookups should go
// through it too.
QString pathKey(const QString& path) {
    return TargetPathRegistry::keyOf(path);
}

const QString kStoppedBeforeStart = QStringLiteral("Run stopped before this file started.");

// Whatever is neither pending nor running counts as finished, handled and review included. Such
// entries are left out of the saved list, and `enqueueRun` may replace them.
bool isFinished(RunQueueStatus status) {
    return status != RunQueueStatus::Pending && status != RunQueueStatus::Running;
}

}  // namespace

bool belongsToManualRun(const RunQueueItem& item) {
    return item.startedBy == QLatin1StringView(kManualRunStartedBy);
}

RunQueueSummary runQueueSummary(const std::vector<RunQueueItem>& items, const RunQueueCounters& counters) {
    RunQueueSummary summary;
    summary.items = static_cast<int>(items.size());
    summary.counters = counters;
    for (const RunQueueItem& item : items) {
        // Files still without a template count as pending here too.
        if (item.status == RunQueueStatus::Pending) ++summary.pending;
        if (item.status == RunQueueStatus::Running) summary.running << QFileInfo(item.path).fileName();
    }
    return summary;
}

PipelineRunQueue::PipelineRunQueue(Dependencies dependencies) : deps_(std::move(dependencies)) {
    // The lanes call this on the thread that changed them: one of this
    // queue's runs (all joined in close) or the owner's, so it never runs on
    // after the queue is gone. A change of the files at once starts more.
    lanesListener_ = deps_.lanes->listen([this] {
        // The mutex is not recursive, so nothing in this class may change the lanes while holding
        // it: the change would come back here on the same thread and block.
        std::unique_lock lock(mutex_);
        fill(lock);
    });
}

PipelineRunQueue::~PipelineRunQueue() {
    close();
}

// Must be called from outside the queue's own workers, since it joins them. A second call finds no
// joinable thread and does no harm.
void PipelineRunQueue::close() {
    deps_.lanes->unlisten(lanesListener_);
    std::vector<std::shared_ptr<Flight>> all;
    {
        std::lock_guard lock(mutex_);
        // From here on `fill` returns at once, so no new thread can start while the present ones
        // are joined.
        closing_ = true;
        for (auto& [id, flight] : flights_) {
            flight->cancel->cancel();
            all.push_back(flight);
        }
        all.insert(all.end(), finished_.begin(), finished_.end());
        finished_.clear();
    }
    // Joined without the lock, because an ending worker needs it in `endFile`.
    for (const auto& flight : all) {
        if (flight->thread.joinable()) flight->thread.join();
    }
}

// The pointer leads into the vector and is good only until the list changes or the lock is
// released. Code that gave up the lock must look the item up again by id.
RunQueueItem* PipelineRunQueue::itemById(qint64 id) {
    const auto found = std::find_if(items_.begin(), items_.end(), [id](const RunQueueItem& item) { return item.id == id; });
    return found == items_.end() ? nullptr : &*found;
}

bool PipelineRunQueue::isListed(const QString& key) const {
    return std::any_of(items_.begin(), items_.end(), [&key](const RunQueueItem& item) { return item.pathKey == key; });
}

void PipelineRunQueue::restore() {
    auto repaired = repairInterruptedPipelineRuns(*deps_.database, deps_.clock->now());
    if (!repaired) {
        qWarning().noquote() << QStringLiteral("PipelineRunQueue: could not repair interrupted runs: ") +
                                    repaired.error().message;
    }
    // Parsed without exceptions: malformed text gives a discarded value, which fails the array
    // test below, and the queue starts from the interrupted runs alone.
    const Json stored =
        Json::parse(deps_.settings->getString(QString::fromLatin1(kSettingsKey)).value_or(QString()).toStdString(),
                    nullptr, false);
    std::vector<InterruptedRun> interrupted = repaired ? std::move(*repaired) : std::vector<InterruptedRun>{};
    if (deps_.findBuiltInNamed) {
        for (InterruptedRun& run : interrupted) {
            if (!run.templateId) run.templateId = deps_.findBuiltInNamed(run.templateName);
        }
    }
    // Expects the lock to be held. A duplicate or an item beyond the maximum is dropped; its id is
    // used up, which leaves a harmless gap.
    const auto add = [this](RunQueueItem item) {
        item.id = nextId_++;
        item.pathKey = pathKey(item.path);
        if (isListed(item.pathKey) || static_cast<int>(items_.size()) >= kMaxItems) return;
        items_.push_back(std::move(item));
    };
    std::unique_lock lock(mutex_);
    if (stored.is_array()) {
        for (const Json& entry : stored) {
            if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) continue;
            RunQueueItem item;
            item.path = QString::fromStdString(entry["path"].get<std::string>());
            if (entry.contains("templateId") && entry["templateId"].is_number_integer())
                item.templateId = entry["templateId"].get<qint64>();
            if (entry.contains("startedBy") && entry["startedBy"].is_string())
                item.startedBy = QString::fromStdString(entry["startedBy"].get<std::string>());
            const auto run = std::find_if(interrupted.begin(), interrupted.end(),
                                          [&item](const InterruptedRun& cut) { return cut.sourcePath == item.path; });
            if (run != interrupted.end()) {
                // A step may have moved the file before the run was cut. If /in/a.mkv is stored
                // and the run had got it to /out/a.mkv, the item goes on with /out/a.mkv, provided
                // that file exists.
                if (QFileInfo::exists(run->currentPath)) item.path = run->currentPath;
                // Taken out so that the loop below does not queue the same run a second time.
                interrupted.erase(run);
            }
            add(std::move(item));
        }
    }
    // The list is written behind, so a kill soon after a run started can
    // leave it without the file: the run's own row names its pipeline, by id
    // or, for a built-in, by name.
    for (const InterruptedRun& run : interrupted) {
        // Without a template there is nothing to run, and a file that has gone cannot be resumed.
        if (!run.templateId || !QFileInfo(run.currentPath).isFile()) continue;
        RunQueueItem item;
        item.path = run.currentPath;
        item.templateId = run.templateId;
        item.startedBy = run.startedBy;
        add(std::move(item));
    }
    fill(lock);
}

// Returns false when the path is already waiting or running, or when the list is full. A finished
// entry for the path is replaced by a new one at the end of the list. The template is known, so
// the file can start without `run`.
bool PipelineRunQueue::enqueueRun(qint64 templateId, const QString& path, const QString& startedBy) {
    std::unique_lock lock(mutex_);
    const QString key = pathKey(path);
    const auto listed = std::find_if(items_.begin(), items_.end(),
                                     [&key](const RunQueueItem& item) { return item.pathKey == key; });
    if (listed != items_.end()) {
        if (!isFinished(listed->status)) return false;
        items_.erase(listed);
    }
    if (static_cast<int>(items_.size()) >= kMaxItems) return false;
    RunQueueItem item;
    item.id = nextId_++;
    item.path = path;
    item.pathKey = key;
    item.templateId = templateId;
    item.startedBy = startedBy;
    items_.push_back(std::move(item));
    fill(lock);
    return true;
}

int PipelineRunQueue::addFiles(const QStringList& paths) {
    std::unique_lock lock(mutex_);
    int added = 0;
    for (const QString& path : paths) {
        if (static_cast<int>(items_.size()) >= kMaxItems) break;
        const QString key = pathKey(path);
        // Unlike in `enqueueRun`, a finished entry blocks its path here as well. Of three paths
        // with one already listed, two are added and 2 is returned.
        if (isListed(key)) continue;
        RunQueueItem item;
        item.id = nextId_++;
        item.path = path;
        item.pathKey = key;
        item.startedBy = QString::fromLatin1(kManualRunStartedBy);
        // Files added during a manual run join it with its template; otherwise they wait without
        // one until `run` is called.
        if (manualTemplate_ && manualRunInProgressLocked()) item.templateId = manualTemplate_;
        items_.push_back(std::move(item));
        ++added;
    }
    if (added == 0) return 0;
    fill(lock);
    return added;
}

void PipelineRunQueue::removeAt(int index) {
    std::unique_lock lock(mutex_);
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // A running item must stay, since its worker reports progress and its end through the item's
    // id.
    if (items_[static_cast<std::size_t>(index)].status == RunQueueStatus::Running) return;
    items_.erase(items_.begin() + index);
    persistLocked();
    // Listeners may read the queue, which takes the lock, so it is released before they are told.
    // No `fill` is needed, as removing an entry frees no place.
    lock.unlock();
    notify();
}

void PipelineRunQueue::clear() {
    std::unique_lock lock(mutex_);
    // Running files stay, and so do waiting files that a trigger or watch folder queued.
    std::erase_if(items_, [](const RunQueueItem& item) {
        return isFinished(item.status) || (item.status == RunQueueStatus::Pending && belongsToManualRun(item));
    });
    persistLocked();
    lock.unlock();
    notify();
}

// Gives the template to each waiting file that has none; files queued with their own template keep
// it. With no such file the counters and the remembered template stay as they are.
void PipelineRunQueue::run(qint64 templateId) {
    std::unique_lock lock(mutex_);
    bool any = false;
    for (RunQueueItem& item : items_) {
        if (item.status != RunQueueStatus::Pending || item.templateId) continue;
        item.templateId = templateId;
        any = true;
    }
    if (!any) return;
    manualTemplate_ = templateId;
    // Must be reset before `fill`, which would otherwise cancel the files just given a template.
    stopping_ = false;
    counters_ = {};
    fill(lock);
}

// Ends the manual run and leaves the others alone. With manual file A running, manual file B
// waiting and a triggered file C running, A's token is cancelled, `fill` marks B as cancelled and
// C goes on. The flag drops once A has ended.
void PipelineRunQueue::stop() {
    std::unique_lock lock(mutex_);
    if (stopping_ || !manualRunInProgressLocked()) return;
    stopping_ = true;
    for (auto& [id, flight] : flights_) {
        const RunQueueItem* item = itemById(id);
        if (item && belongsToManualRun(*item)) flight->cancel->cancel();
    }
    fill(lock);
}

// A waiting file without a template does not count, because no run has claimed it yet.
bool PipelineRunQueue::manualRunInProgressLocked() const {
    return std::any_of(items_.begin(), items_.end(), [](const RunQueueItem& item) {
        return belongsToManualRun(item) &&
               (item.status == RunQueueStatus::Running || (item.status == RunQueueStatus::Pending && item.templateId));
    });
}

void PipelineRunQueue::cancelRun(qint64 itemId) {
    std::unique_lock lock(mutex_);
    if (closing_) return;
    RunQueueItem* item = itemById(itemId);
    if (!item) return;
    // A waiting file has no worker, so its end is recorded here. For a running one only the token
    // is cancelled, and `endFile` sets the status when the worker comes back.
    if (item->status == RunQueueStatus::Pending) {
        item->status = RunQueueStatus::Cancelled;
        item->message = kStoppedBeforeStart;
        fill(lock);
        return;
    }
    if (const auto flight = flights_.find(itemId); flight != flights_.end()) flight->second->cancel->cancel();
}

// Skips the calling thread, since a thread cannot join itself. A worker's own flight therefore
// stays in `finished_` until a later `fill` or `close` takes it.
std::vector<std::shared_ptr<PipelineRunQueue::Flight>> PipelineRunQueue::takeFinishedLocked() {
    const auto self = std::this_thread::get_id();
    std::vector<std::shared_ptr<Flight>> ended;
    std::erase_if(finished_, [&](const std::shared_ptr<Flight>& flight) {
        if (!flight->done || flight->thread.get_id() == self) return false;
        ended.push_back(flight);
        return true;
    });
    return ended;
}

// Enter with the lock held. It comes back released, except when the queue is closing, so callers
// must not touch guarded state afterwards.
void PipelineRunQueue::fill(std::unique_lock<std::mutex>& lock) {
    if (closing_) return;
    // Joined only once the lock is given back: an ending run still tells the
    // listeners, and a listener reads the queue.
    const auto ended = takeFinishedLocked();
    if (stopping_) {
        for (RunQueueItem& item : items_) {
            if (item.status != RunQueueStatus::Pending || !belongsToManualRun(item)) continue;
            item.status = RunQueueStatus::Cancelled;
            item.message = kStoppedBeforeStart;
        }
    }
    // The limit counts all flights, manual or not. With a limit of 3 and two flights one more file
    // starts; if the limit drops to 1 while three run, none is stopped and the next starts when
    // all three have ended.
    const int room = deps_.lanes->filesAtOnce();
    while (static_cast<int>(flights_.size()) < room) {
        // Takes the first match, so files start in list order, passing over those without a
        // template.
        const auto next = std::find_if(items_.begin(), items_.end(), [this](const RunQueueItem& item) {
            return item.status == RunQueueStatus::Pending && item.templateId && !inFlight_.contains(item.pathKey);
        });
        if (next == items_.end()) break;
        next->status = RunQueueStatus::Running;
        next->message.reset();
        inFlight_.insert(next->pathKey);
        auto flight = std::make_shared<Flight>();
        flight->cancel = std::make_shared<PipelineCancelToken>();
        const qint64 id = next->id;
        const qint64 templateId = *next->templateId;
        // Entered before the thread starts. The worker needs the lock to end its file, so it
        // cannot look for its flight before this one is stored with its thread.
        flights_.emplace(id, flight);
        // The worker gets the id and not a pointer to the item, because the vector may move its
        // items while the run goes on.
        flight->thread = std::thread([this, id, templateId, cancel = flight->cancel] {
            auto pipeline = deps_.findTemplate ? deps_.findTemplate(templateId) : std::nullopt;
            if (!pipeline) {
                endFile(id, tl::make_unexpected(QStringLiteral("The pipeline template no longer exists.")));
                return;
            }
            runFile(id, std::move(*pipeline), cancel);
        });
    }
    // Stopping lasts until the last manual file has ended; after that, newly added files are no
    // longer cancelled.
    if (stopping_ && !manualRunInProgressLocked()) stopping_ = false;
    persistLocked();
    lock.unlock();
    for (const auto& flight : ended) flight->thread.join();
    notify();
    idle_.notify_all();
}

void PipelineRunQueue::runFile(qint64 itemId, PipelineTemplate pipeline, PipelineCancelTokenPtr cancel) {
    QString path;
    QString startedBy;
    {
        // The values are copied so that the run can work without the lock. If the item has gone
        // the path is empty, and the file test below ends the run as failed.
        std::lock_guard lock(mutex_);
        const RunQueueItem* item = itemById(itemId);
        path = item ? item->path : QString();
        startedBy = item ? item->startedBy : QString();
    }
    if (!QFileInfo(path).isFile()) {
        endFile(itemId, tl::make_unexpected(QStringLiteral("File not found: ") + path));
        return;
    }
    // Called while the executor runs. The lock covers only the copying, as the listeners may read
    // the queue in turn.
    const auto progress = [this, itemId](const PipelineRunProgress& at) {
        {
            std::lock_guard lock(mutex_);
            RunQueueItem* item = itemById(itemId);
            if (!item) return;
            item->stepIndex = at.stepIndex;
            item->stepCount = at.stepCount;
            item->stepKind = at.kind;
            item->waitingFor = at.waitingFor;
            item->queuePosition = at.queuePosition;
        }
        notify();
    };
    endFile(itemId, deps_.executor->run(pipeline, path, startedBy, cancel, progress));
}

// The last step of each worker. It records the result, tells the run-ended listeners and lets
// `fill` start the next file on the way out.
void PipelineRunQueue::endFile(qint64 itemId, const Result<PipelineRun>& ended) {
    std::unique_lock lock(mutex_);
    // Listed as finished at once (so that close joins it), but marked done
    // only in the same hold of the lock as the fill that follows: a run
    // ending meanwhile never joins this one while this one joins it.
    std::shared_ptr<Flight> ending;
    if (const auto flight = flights_.find(itemId); flight != flights_.end()) {
        ending = flight->second;
        finished_.push_back(ending);
        flights_.erase(flight);
    }
    const auto markDone = [&ending] {
        if (ending) ending->done = true;
    };
    RunQueueItem* item = itemById(itemId);
    if (!item) {
        markDone();
        fill(lock);
        return;
    }
    // Released together with the change of status, so a run-ended listener can queue the same path
    // again.
    inFlight_.remove(item->pathKey);
    item->stepIndex.reset();
    item->stepCount.reset();
    item->stepKind.reset();
    item->waitingFor.reset();
    item->queuePosition = 0;
    std::optional<RunQueueItem> endedItem;
    RunQueueCounters none;
    // Runs that were not started by hand count into a throwaway, which leaves the manual counters
    // untouched.
    RunQueueCounters& counted = belongsToManualRun(*item) ? counters_ : none;
    // An error means there is no run to report, so `endedItem` stays empty and the run-ended
    // listeners are not called.
    if (!ended) {
        item->status = RunQueueStatus::Failed;
        item->message = ended.error();
        ++counted.failed;
    } else {
        const PipelineRun& run = *ended;
        item->runId = run.id;
        item->message = run.errorMessage;
        const QString status = run.status;
        if (status == QLatin1StringView("succeeded")) {
            const QStringList notes = stepNotes(run);
            item->status = RunQueueStatus::Done;
            if (!notes.isEmpty()) item->note = notes.join(QStringLiteral(" "));
        } else if (status == QLatin1StringView("handled")) {
            item->status = RunQueueStatus::Handled;
            item->handledSteps = handledSteps(run);
            ++counted.handled;
        } else if (status == QLatin1StringView("cancelled")) {
            // A run cut short by the program closing runs again next time.
            item->status = closing_ ? RunQueueStatus::Pending : RunQueueStatus::Cancelled;
        } else if (status == QLatin1StringView("review")) {
            item->status = RunQueueStatus::Review;
        } else {
            item->status = RunQueueStatus::Failed;
            ++counted.failed;
        }
        // Copied before the item may be erased, and because the lock is given up while the
        // listeners read it.
        endedItem = *item;
        // A success without notes leaves the list and remains only in the counter; one with notes
        // stays listed. After the erase `item` must not be used.
        if (item->status == RunQueueStatus::Done && !item->note) {
            ++counted.done;
            items_.erase(items_.begin() + (item - items_.data()));
        }
    }
    if (closing_) {
        markDone();
        // Saved here because `fill` returns early while closing; this keeps a cancelled run's file
        // in the stored list as pending.
        persistLocked();
        return;
    }
    if (endedItem) {
        // Listeners run without the lock and may call back into the queue. The flight is not yet
        // marked done, so no other run waits to join this thread meanwhile.
        lock.unlock();
        runEndedListeners_.notify(*endedItem, *ended);
        lock.lock();
    }
    markDone();
    fill(lock);
}

// The caller holds the lock. Running files are written like waiting ones, which lets a file cut
// off by a crash be queued again. Neither status nor id is stored; `restore` hands out new ids.
void PipelineRunQueue::persistLocked() const {
    Json stored = Json::array();
    for (const RunQueueItem& item : items_) {
        if (isFinished(item.status)) continue;
        Json entry = Json::object();
        entry["path"] = item.path.toStdString();
        entry["templateId"] = item.templateId ? Json(*item.templateId) : Json();
        entry["startedBy"] = item.startedBy.toStdString();
        stored.push_back(std::move(entry));
    }
    // A failed save is logged and the queue carries on; the next change writes the whole list
    // again.
    if (!deps_.settings->setString(QString::fromLatin1(kSettingsKey), QString::fromStdString(stored.dump())))
        qWarning().noquote() << QStringLiteral("PipelineRunQueue: the queue could not be saved yet");
}

// Copies everything under one hold of the lock, so the items, counters and flags belong to the
// same moment.
RunQueueSnapshot PipelineRunQueue::snapshot() const {
    std::lock_guard lock(mutex_);
    return {items_, counters_, stopping_, manualTemplate_};
}

RunQueueSummary PipelineRunQueue::summary() const {
    std::lock_guard lock(mutex_);
    return runQueueSummary(items_, counters_);
}

// Listeners are called without the queue's lock, on the thread that made the change, which may be
// a worker.
int PipelineRunQueue::listen(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
}

void PipelineRunQueue::unlisten(int id) {
    listeners_.remove(id);
}

int PipelineRunQueue::listenRunEnded(RunEndedListener listener) {
    return runEndedListeners_.add(std::move(listener));
}

void PipelineRunQueue::unlistenRunEnded(int id) {
    runEndedListeners_.remove(id);
}

void PipelineRunQueue::notify() const {
    listeners_.notify();
}

// Returns false if the time runs out first. Files without a template do not keep the queue busy,
// so a list of unassigned files counts as idle.
bool PipelineRunQueue::waitUntilIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] {
        return flights_.empty() && std::none_of(items_.begin(), items_.end(), [this](const RunQueueItem& item) {
                   return item.status == RunQueueStatus::Pending && item.templateId && !stopping_;
               });
    });
}

QStringList PipelineRunQueue::stepNotes(const PipelineRun& run) {
    QStringList notes;
    for (const PipelineStepStatus& step : readStepStatuses(run.stepStatusesJson)) {
        if (step.note && !step.note->isEmpty()) notes << *step.note;
    }
    return notes;
}

// Pairs the index and kind of each step that failed but had fallback steps. If step 0 succeeded
// and step 1, a "transcode", failed with a fallback, the result is (1, "transcode").
std::vector<std::pair<int, QString>> PipelineRunQueue::handledSteps(const PipelineRun& run) {
    std::vector<std::pair<int, QString>> handled;
    const std::vector<PipelineStepStatus> steps = readStepStatuses(run.stepStatusesJson);
    for (std::size_t j = 0; j < steps.size(); ++j) {
        if (steps[j].status == QLatin1StringView("failed") && !steps[j].fallbackSteps.empty()) {
            handled.emplace_back(static_cast<int>(j), steps[j].kind);
        }
    }
    // With no such step, the run's own failed index is used. An index outside the list keeps its
    // number and gets an empty kind: index 5 of three steps gives 5 and no name.
    if (handled.empty() && run.failedStepIndex) {
        const auto k = static_cast<std::size_t>(*run.failedStepIndex);
        handled.emplace_back(static_cast<int>(k), k < steps.size() ? steps[k].kind : QString());
    }
    return handled;
}

}  // namespace vlx
