/*
 * Walks the steps of one pipeline in order over one file and keeps the run's row in the database
 * up to date. `run` stores the row, lets a local `RunWalk` go through the steps, then asks it for
 * the final status and the failure entries and stores both. For each step the walk first decides
 * whether it runs, then takes a lane slot if needed, calls the adapter and files the result. The
 * lists of open, handled and parked failures built on the way decide the final status, so `finish`
 * and `failures` make sense only after `walk`.
 */
#include "app/automation/pipelines/pipeline_executor.h"

#include "app/automation/pipelines/pipeline_failure_records.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/db/library_database.h"
#include "app/platform/crash_points.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <thread>

namespace vlx {
namespace {

// What later decisions are based on, kept apart from the status word in the step's record. The two
// can differ: a failed step with `continueOnFailure` is recorded as "failed" but has the state
// Skipped. NotTaken means that the step's `runWhen` rule kept it from running.
enum class StepState : quint8 { Pending, Succeeded, Skipped, Failed, Review, Cancelled, NotTaken };

// These words go into the stored JSON and are compared as text by the failure record functions, so
// a changed word must change there too. "waiting" and "running" are not among them, because they
// are written straight into a record and have no state.
QString stateKey(StepState state) {
    switch (state) {
        case StepState::Succeeded:
            return QStringLiteral("succeeded");
        case StepState::Skipped:
            return QStringLiteral("skipped");
        case StepState::Failed:
            return QStringLiteral("failed");
        case StepState::Review:
            return QStringLiteral("review");
        case StepState::Cancelled:
            return QStringLiteral("cancelled");
        case StepState::NotTaken:
            return QStringLiteral("notTaken");
        case StepState::Pending:
            break;
    }
    return QStringLiteral("pending");
}

// An adapter can't report Pending or NotTaken; those two come from the walk alone.
StepState stateOf(StepOutcome outcome) {
    switch (outcome) {
        case StepOutcome::Skipped:
            return StepState::Skipped;
        case StepOutcome::Failed:
            return StepState::Failed;
        case StepOutcome::Review:
            return StepState::Review;
        case StepOutcome::Cancelled:
            return StepState::Cancelled;
        case StepOutcome::Succeeded:
            break;
    }
    return StepState::Succeeded;
}

// The lane names double as step kinds: `runStep` passes the step's kind on as the name of the
// lane. A kind let through here without a lane of that name would be refused with NoLane and end
// the run with an error.
bool needsLaneKind(const QString& kind) {
    return kind == QLatin1StringView(kTranscodeLane) || kind == QLatin1StringView(kSubtitleGenerateLane);
}

// How the step loop ended.
enum class LoopEnd : quint8 { Completed, Cancelled, Unsatisfiable, Review };

// A slot given back however the step ends.
class HeldSlot {
public:
    // Takes an empty optional too, so steps with and without a slot share one path through
    // `runStep`.
    HeldSlot(PipelineLanes& lanes, std::optional<LaneSlot> slot) : lanes_(lanes), slot_(std::move(slot)) {}
    ~HeldSlot() {
        if (slot_) lanes_.releaseLaneSlot(*slot_);
    }
    // With a copy, the first of the two to go out of scope would free the slot while the step may
    // still be working.
    HeldSlot(const HeldSlot&) = delete;
    HeldSlot& operator=(const HeldSlot&) = delete;

private:
    PipelineLanes& lanes_;
    std::optional<LaneSlot> slot_;
};

// The private state of one run while it walks its steps.
class RunWalk {
public:
    // Keeps references to everything but the steps, so those objects must outlive the walk.
    // `resolved_` and the vectors sized by step count are built from the member `steps_`, not from
    // the parameter, which has been moved from by then. That works because `steps_` is declared
    // before them.
    RunWalk(LibraryDatabase& database, const PipelineStepAdapters& adapters, PipelineLanes& lanes,
            const Clock& clock, const PipelineProgressListener& listener, std::vector<PipelineStep> steps)
        : database_(database),
          adapters_(adapters),
          lanes_(lanes),
          clock_(clock),
          listener_(listener),
          steps_(std::move(steps)),
          resolved_(resolveStepInputs(steps_)),
          states_(steps_.size(), StepState::Pending),
          records_(steps_.size()),
          errors_(steps_.size()),
          givenPaths_(steps_.size()) {
        // Filled in before the walk, so that even the JSON stored at the start of the run names
        // the kind of each step.
        for (std::size_t i = 0; i < steps_.size(); ++i) records_[i].kind = steps_[i].kind;
    }

    QString recordsJson() const { return stepStatusesJson(records_); }

    // Returns an error only when progress could not be stored or a lane refused for a reason other
    // than cancelling. Other endings return normally and are told apart by `end_` and the failure
    // lists. Nothing is reset at the start, so an object serves for one walk.
    Result<void> walk(qint64 runId, const QString& path, PipelineCancelToken& cancel) {
        runId_ = runId;
        currentPath_ = path;
        const int count = static_cast<int>(steps_.size());
        for (int i = 0; i < count; ++i) {
            // Looked at before each step but not after the last one. A cancel that arrives during
            // the last step changes nothing if its adapter still reports success.
            if (cancel.isCancelled()) {
                cancelPending();
                end_ = LoopEnd::Cancelled;
                return {};
            }
            // Comes before the `runWhen` and `enabled` checks, so even a switched-off step with
            // such an input ends the run. Earlier steps have already run by then, and later ones
            // stay "pending".
            if (auto later = laterDeclaredInput(i)) {
                // This failure is kept out of `open_` and `failuresInOrder_`; `dependencyStep_`
                // and `dependencyError_` carry it to `finish` and `failures` instead.
                mark(i, StepState::Failed);
                records_[at(i)].finishedAt = clock_.nowUtc();
                dependencyError_ = QStringLiteral("pipeline has unsatisfiable dependencies (cycle or dangling input "
                                                  "reference). Inputs declared: ") +
                                   describeStepInputs(resolved_);
                records_[at(i)].error = dependencyError_;
                dependencyStep_ = i;
                end_ = LoopEnd::Unsatisfiable;
                return {};
            }
            if (auto reason = runWhenDecision(i)) {
                mark(i, StepState::NotTaken);
                // The record's error field also carries the reason a step did not run. `errors_`
                // is left empty, so the reason doesn't turn up as a failure of the run.
                records_[at(i)].error = *reason;
                continue;
            }
            // Reached only when the `runWhen` rule would let the step run. A switched-off fallback
            // never gets here, because `runWhenDecision` has already turned it down.
            if (!steps_[at(i)].enabled) {
                mark(i, StepState::Skipped);
                records_[at(i)].error = QStringLiteral("Switched off in this pipeline, so it did not run.");
                continue;
            }
            auto result = runStep(i, cancel);
            if (!result) return tl::make_unexpected(result.error());
            // Lies between the step's work and the filing of its result: the stored row still says
            // "running" for this step.
            crashPoint("pipeline-after-step");
            // The result changes the records in memory only; it reaches the database with the next
            // step's progress write or with the end of the run. When a failure stops the loop
            // here, `end_` stays Completed and `finish` finds the failure in `open_`.
            if (!takeResult(i, *result)) return {};
        }
        return {};
    }

    // The order of the checks is the order of precedence: cancelled, unsatisfiable, a failure
    // nobody made good, review, then succeeded or handled. A cancelled run therefore names no
    // failed step, even if one failed before the cancel.
    PipelineRunEnd finish(const QDateTime& finishedAt) const {
        PipelineRunEnd end;
        end.currentPath = currentPath_;
        end.stepStatusesJson = recordsJson();
        end.finishedAt = finishedAt;
        // Failures whose fallback stopped for review are left out, as they wait for that review.
        // If steps 0 and 1 fail and the fallback of step 0 asks for review, `open_` is {0, 1} and
        // `parked_` is {0}. Step 1 remains, and the run ends as "failed" rather than "review".
        std::vector<int> unresolved;
        for (int index : open_) {
            if (std::find(parked_.begin(), parked_.end(), index) == parked_.end()) unresolved.push_back(index);
        }
        if (end_ == LoopEnd::Cancelled) {
            end.status = QStringLiteral("cancelled");
        } else if (end_ == LoopEnd::Unsatisfiable) {
            end.status = QStringLiteral("failed");
            end.failedStepIndex = dependencyStep_;
            end.errorMessage = dependencyError_;
        } else if (!unresolved.empty()) {
            end.status = QStringLiteral("failed");
            // `open_` keeps the order of failing, so this is the earliest failure still standing.
            end.failedStepIndex = unresolved.front();
            end.errorMessage =
                failedStepErrorText(unresolved.front(), fallbackStepsOf(unresolved.front()), stateKeys(), errors_);
        } else if (end_ == LoopEnd::Review) {
            end.status = QStringLiteral("review");
            // Reached only when each open failure is parked, or when there is none.
            end.errorMessage = reviewReason_;
        } else if (handled_.empty()) {
            // Steps that failed with `continueOnFailure` are never added to `handled_`, so a run
            // with only such failures counts as succeeded.
            end.status = QStringLiteral("succeeded");
        } else {
            end.status = QStringLiteral("handled");
            // Can't be empty here: a step gets into `handled_` only from `open_`, and it enters
            // `open_` together with `failuresInOrder_`. With several handled failures, the first
            // one is named.
            end.failedStepIndex = failuresInOrder_.front();
            end.errorMessage = errors_[at(failuresInOrder_.front())];
        }
        return end;
    }

    // Lists handled and parked failures as well as open ones, and does so for cancelled runs too.
    // Each carries the time the run ended, not the time its step failed.
    std::vector<PipelineFailure> failures(const PipelineTemplate& pipeline, const QString& runPath,
                                          const QDateTime& finishedAt) const {
        std::vector<PipelineFailure> list;
        for (int index : failuresInOrder_) {
            PipelineFailure failure{finishedAt,           givenPaths_[at(index)], errors_[at(index)], index,
                                    steps_[at(index)].kind, runId_,                 runPath,            pipeline.id,
                                    pipeline.name,          fallbackStepsOf(index), {}};
            // Reads the final states, so a fallback that was never reached shows as "pending" or,
            // after a cancel, as "cancelled".
            for (int fallback : failure.fallbackIndexes) failure.fallbackStatuses.push_back(stateKey(states_[at(fallback)]));
            list.push_back(std::move(failure));
        }
        // The step was refused before it started and has no entry in `givenPaths_`, so the path
        // reached so far stands in for it.
        if (end_ == LoopEnd::Unsatisfiable) {
            list.push_back({finishedAt, currentPath_, dependencyError_, dependencyStep_,
                            steps_[at(dependencyStep_)].kind, runId_, runPath, pipeline.id, pipeline.name, {}, {}});
        }
        return list;
    }

private:
    static std::size_t at(int index) { return static_cast<std::size_t>(index); }

    std::vector<QString> stateKeys() const {
        std::vector<QString> keys;
        for (StepState state : states_) keys.push_back(stateKey(state));
        return keys;
    }

    // Looks at the inputs as declared in the template, not at `resolved_`. In a pipeline of three
    // steps, step 1 with input 2 gives 2. Inputs 0, 1 and 3 give nothing: 0 is earlier, 1 is the
    // step itself, and 3 is outside the pipeline.
    std::optional<int> laterDeclaredInput(int i) const {
        const int count = static_cast<int>(steps_.size());
        for (int input : steps_[at(i)].inputs) {
            if (input > i && input < count) return input;
        }
        return std::nullopt;
    }

    // The step's state, and its record says so.
    void mark(int i, StepState state) {
        states_[at(i)] = state;
        records_[at(i)].status = stateKey(state);
    }

    // Steps that already have an outcome keep it; only those not yet reached are changed.
    void cancelPending() {
        for (std::size_t i = 0; i < states_.size(); ++i) {
            if (states_[i] == StepState::Pending) mark(static_cast<int>(i), StepState::Cancelled);
        }
    }

    // Gives the reason for not running the step, or nothing when it may run. An Always step is let
    // through whatever has failed before it.
    std::optional<QString> runWhenDecision(int i) const {
        const PipelineStep& step = steps_[at(i)];
        if (step.runWhen == StepRunWhen::Always) return std::nullopt;
        if (step.runWhen == StepRunWhen::Failed) {
            // A fallback has to watch exactly one step; with none or several there is no single
            // outcome to react to.
            if (resolved_[at(i)].size() != 1)
                return QStringLiteral("This step runs when another step fails, but it does not name one step to "
                                      "watch.");
            const int watched = resolved_[at(i)].front();
            // Texts count steps from 1, indexes from 0: index 0 is "Step 1".
            const QString number = QString::number(watched + 1);
            // Kept apart from the next check for chained fallbacks. If step 0 succeeds, its
            // fallback, step 1, is not taken, and step 2, which watches step 1, is told that "Step
            // 2" did not run.
            if (states_[at(watched)] == StepState::NotTaken)
                return QStringLiteral("Step %1 did not run, so this fallback did not either.").arg(number);
            // A failure let through by `continueOnFailure` has the state Skipped, so it doesn't
            // start a fallback.
            if (states_[at(watched)] != StepState::Failed)
                return QStringLiteral("Step %1 did not fail, so this fallback did not run.").arg(number);
            if (!step.enabled) return QStringLiteral("Switched off in this pipeline, so this fallback did not run.");
            return std::nullopt;
        }
        // A step that needs success is held back by an open failure anywhere before it, not just
        // in its own inputs. Once a fallback has made the failure good, `open_` is empty again and
        // such steps run.
        if (!open_.empty()) return QStringLiteral("Step %1 failed, so this step did not run.").arg(open_.front() + 1);
        return std::nullopt;
    }

    // Uses the same rule as `runWhenDecision`: switched on, runs on failure, and watches this one
    // step alone. The indexes come out in ascending order.
    std::vector<int> fallbackStepsOf(int i) const {
        std::vector<int> fallbacks;
        for (std::size_t j = 0; j < steps_.size(); ++j) {
            if (steps_[j].enabled && steps_[j].runWhen == StepRunWhen::Failed && resolved_[j] == std::vector<int>{i})
                fallbacks.push_back(static_cast<int>(j));
        }
        return fallbacks;
    }

    // The steps that fallback `i` stands in for, nearest first. If step 1 watches step 0 and step
    // 2 watches step 1, the chain of 2 is {1, 0}, so a success of step 2 makes good both failures.
    std::vector<int> fallbackChain(int i) const {
        std::vector<int> chain;
        int a = i;
        while (steps_[at(a)].runWhen == StepRunWhen::Failed && resolved_[at(a)].size() == 1) {
            const int watched = resolved_[at(a)].front();
            // Ends the loop when steps watch each other in a circle.
            if (std::find(chain.begin(), chain.end(), watched) != chain.end()) break;
            chain.push_back(watched);
            a = watched;
        }
        return chain;
    }

    // Also called on the threads of other runs, when their requests or releases move this step's
    // place in the lane. An exception from the listener is logged and doesn't touch the run.
    void tellListener(const PipelineRunProgress& progress) const {
        if (!listener_) return;
        try {
            listener_(progress);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("PipelineExecutor: a progress listener threw: ") +
                                        QString::fromUtf8(error.what());
        }
    }

    // Writes the full list of step records each time, along with the path reached so far.
    DbResult<SaveOutcome> persistProgress() {
        const QString json = recordsJson();
        const QString path = currentPath_;
        const qint64 run = runId_;
        return database_.run(
            [&](DbSession& session) { return recordPipelineRunProgress(session, run, path, json); });
    }

    // A step without an adapter takes no slot, so it doesn't queue for a place only to fail. The
    // adapter is asked only for the kinds that have a lane.
    bool wantsSlot(const PipelineStepAdapter* adapter, const PipelineStepInput& input) const {
        if (!adapter || !needsLaneKind(input.step.kind)) return false;
        try {
            return adapter->needsLane(input);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("PipelineExecutor: needsLane threw, taking a slot: ") +
                                        QString::fromUtf8(error.what());
            // When the adapter can't say, the step queues like the others and the lane's limit
            // holds.
            return true;
        }
    }

    // What goes wrong inside an adapter comes back as a failed result, which fallbacks can answer.
    // Only a failed progress write or a lane refusal other than a cancel comes back as an error
    // and ends the walk.
    Result<PipelineStepResult> runStep(int i, PipelineCancelToken& cancel) {
        const PipelineStep& step = steps_[at(i)];
        const auto found = adapters_.find(step.kind);
        PipelineStepAdapter* adapter = found == adapters_.end() ? nullptr : found->second.get();
        const PipelineStepInput input{currentPath_, step, &cancel, runId_ > 0 ? std::optional(runId_) : std::nullopt};
        const int count = static_cast<int>(steps_.size());
        std::optional<LaneSlot> granted;
        if (wantsSlot(adapter, input)) {
            const std::thread::id runThread = std::this_thread::get_id();
            std::atomic<bool> recordedWait{false};
            // The lanes call this on the run's own thread when the request joins the queue, and on
            // other threads when the queue moves.
            const auto position = [&](int place) {
                tellListener({i, count, step.kind, step.kind, place});
                // `records_` has no lock, so only the run's own thread may change it. The thread
                // is checked first, so that a call from elsewhere can't use up the one recording.
                if (std::this_thread::get_id() != runThread || recordedWait.exchange(true)) return;
                records_[at(i)].status = QStringLiteral("waiting");
                records_[at(i)].waitingFor = step.kind;
                // A wait that can't be recorded is only logged, while the "running" write below
                // ends the run if it fails.
                if (auto written = persistProgress(); !written) {
                    qWarning().noquote() << QStringLiteral("PipelineExecutor: could not record a wait: ") +
                                                written.error().message;
                }
            };
            auto slot = lanes_.acquireLaneSlot(step.kind, cancel, QFileInfo(currentPath_).fileName(), position);
            if (!slot) {
                // Closed lanes give this refusal too. The step then ends as cancelled without a
                // start time, and `takeResult` cancels the rest of the run.
                if (slot.error().reason == LaneRefusal::Cancelled) return PipelineStepResult::cancelled();
                return tl::make_unexpected(slot.error().message);
            }
            granted = *slot;
        }
        // Set up before the next early return, so a failed progress write also gives the slot
        // back. It is held until this function returns, which covers the adapter's whole work.
        HeldSlot held(lanes_, granted);
        givenPaths_[at(i)] = currentPath_;
        records_[at(i)].status = QStringLiteral("running");
        records_[at(i)].startedAt = clock_.nowUtc();
        records_[at(i)].waitingFor.reset();
        // Stored before the adapter starts, so the row shows the step as running while it works.
        if (auto written = persistProgress(); !written) return tl::make_unexpected(written.error().message);
        tellListener({i, count, step.kind, std::nullopt, 0});
        PipelineStepResult result;
        if (!adapter) {
            // Treated as an ordinary failure of the step, so its fallback gets a chance.
            result = PipelineStepResult::failed(QStringLiteral("No adapter registered for step kind \"%1\"").arg(step.kind));
        } else {
            try {
                result = adapter->run(input);
            } catch (const std::exception& error) {
                result = PipelineStepResult::failed(QStringLiteral("Adapter threw: ") + QString::fromUtf8(error.what()));
            }
        }
        // A failed, cancelled or reviewed step doesn't move the run to another path. A fallback
        // thus gets the same path as the step it replaces, while the record still notes the path
        // the failed step reported.
        if ((result.status == StepOutcome::Succeeded || result.status == StepOutcome::Skipped) && result.newPath)
            currentPath_ = *result.newPath;
        return result;
    }

    // False when the loop ends here.
    bool takeResult(int i, const PipelineStepResult& result) {
        PipelineStepStatus& record = records_[at(i)];
        // Saved because the record is built afresh next, which clears what the waiting and running
        // phases left in it.
        const auto startedAt = record.startedAt;
        record = PipelineStepStatus{};
        record.kind = steps_[at(i)].kind;
        record.status = stateKey(stateOf(result.status));
        record.startedAt = startedAt;
        record.finishedAt = clock_.nowUtc();
        record.error = result.error;
        record.newPath = result.newPath;
        record.note = result.note;
        const PipelineStep& step = steps_[at(i)];
        switch (result.status) {
            case StepOutcome::Cancelled:
                states_[at(i)] = StepState::Cancelled;
                cancelPending();
                end_ = LoopEnd::Cancelled;
                return false;
            case StepOutcome::Failed: {
                // The record keeps the word "failed", but the state lets the run go on as if
                // nothing was open. A fallback doesn't get this treatment: its own failure always
                // counts.
                if (step.continueOnFailure && step.runWhen != StepRunWhen::Failed) {
                    states_[at(i)] = StepState::Skipped;
                    return true;
                }
                states_[at(i)] = StepState::Failed;
                errors_[at(i)] = result.error;
                failuresInOrder_.push_back(i);
                open_.push_back(i);
                record.fallbackSteps = fallbackStepsOf(i);
                // Goes on only if a later step could run in spite of an open failure, that is, an
                // Always step or a fallback of any step. If the rest all need success, the loop
                // stops and they stay "pending".
                for (std::size_t later = at(i) + 1; later < steps_.size(); ++later) {
                    if (steps_[later].enabled && steps_[later].runWhen != StepRunWhen::Succeeded) return true;
                }
                return false;
            }
            case StepOutcome::Review:
                states_[at(i)] = StepState::Review;
                if (step.runWhen == StepRunWhen::Failed) {
                    // Parks the failures this fallback stands in for, so that `finish` can report
                    // "review" instead of "failed".
                    for (int watched : fallbackChain(i)) parked_.push_back(watched);
                }
                reviewReason_ = result.error;
                end_ = LoopEnd::Review;
                return false;
            case StepOutcome::Succeeded:
            case StepOutcome::Skipped:
                states_[at(i)] = stateOf(result.status);
                // A skipped fallback had nothing to do, so the failure it watches stays open.
                if (result.status == StepOutcome::Succeeded && step.runWhen == StepRunWhen::Failed) {
                    for (int watched : fallbackChain(i)) {
                        const auto found = std::find(open_.begin(), open_.end(), watched);
                        // The chain can hold steps that are no longer open or never were, and
                        // those are passed over.
                        if (found == open_.end()) continue;
                        open_.erase(found);
                        // The failure stays in `failuresInOrder_`, so it still gets its own entry
                        // after the run.
                        handled_.push_back(watched);
                    }
                }
                return true;
        }
        return true;
    }

    LibraryDatabase& database_;
    const PipelineStepAdapters& adapters_;
    PipelineLanes& lanes_;
    const Clock& clock_;
    const PipelineProgressListener& listener_;
    std::vector<PipelineStep> steps_;
    // The inputs of each step as `resolveStepInputs` gave them. Like the four vectors below, it is
    // indexed by step.
    std::vector<std::vector<int>> resolved_;
    std::vector<StepState> states_;
    std::vector<PipelineStepStatus> records_;
    std::vector<std::optional<QString>> errors_;
    std::vector<QString> givenPaths_;
    // Only grows, unlike `open_`, from which handled failures are removed.
    std::vector<int> failuresInOrder_;
    std::vector<int> open_;  // insertion order
    std::vector<int> handled_;
    std::vector<int> parked_;
    qint64 runId_ = 0;
    QString currentPath_;
    LoopEnd end_ = LoopEnd::Completed;
    int dependencyStep_ = 0;
    QString dependencyError_;
    std::optional<QString> reviewReason_;
};

}  // namespace

// The adapters are owned here; the database, lanes and clock are borrowed and must outlive the
// executor.
PipelineExecutor::PipelineExecutor(LibraryDatabase& database, PipelineStepAdapters adapters, PipelineLanes& lanes,
                                   const Clock& clock)
    : database_(database), adapters_(std::move(adapters)), lanes_(lanes), clock_(clock) {}

// The state of a run lives in a local object, so runs under way at once share only the database,
// lanes, clock and adapters. One adapter may therefore be called from several threads at the same
// time.
Result<PipelineRun> PipelineExecutor::run(const PipelineTemplate& pipeline, const QString& path,
                                          const std::optional<QString>& startedBy, PipelineCancelTokenPtr cancel,
                                          const PipelineProgressListener& listener) const {
    // Gives the steps and lanes a token to read in every case; the caller has no hold on this one.
    if (!cancel) cancel = std::make_shared<PipelineCancelToken>();
    RunWalk walk(database_, adapters_, lanes_, clock_, listener, decodePipelineSteps(pipeline.stepsJson));
    PipelineRunStart start;
    // Only ids from 1 up are stored as a template reference. With id 0, the row keeps just the
    // template's name.
    if (pipeline.id >= 1) start.templateId = pipeline.id;
    start.templateName = pipeline.name;
    start.path = path;
    start.stepStatusesJson = walk.recordsJson();
    start.startedAt = clock_.now();
    start.startedBy = startedBy.value_or(QString());
    auto runId = database_.run([&](DbSession& session) { return startPipelineRun(session, start); });
    if (!runId) return tl::make_unexpected(QStringLiteral("PipelineExecutor: ") + runId.error().message);
    if (auto walked = walk.walk(*runId, path, *cancel); !walked) return tl::make_unexpected(walked.error());
    const QDateTime finishedAt = clock_.now();
    const PipelineRunEnd end = walk.finish(finishedAt);
    const auto failures = walk.failures(pipeline, path, finishedAt);
    // Stores the end and reads the row back in one call, so the caller gets the values as the
    // database holds them.
    auto stored = database_.run([&](DbSession& session) -> DbResult<std::optional<PipelineRun>> {
        if (auto finished = finishPipelineRun(session, *runId, end); !finished)
            return tl::make_unexpected(finished.error());
        return pipelineRunById(session, *runId);
    });
    if (!stored) return tl::make_unexpected(QStringLiteral("PipelineExecutor: ") + stored.error().message);
    // Runs after the end is stored, so an error here reaches the caller although the row already
    // has its final status.
    for (const PipelineFailure& failure : failures) {
        if (auto recorded = recordPipelineFailure(database_, failure); !recorded)
            return tl::make_unexpected(QStringLiteral("PipelineExecutor: ") + recorded.error().message);
    }
    if (!*stored) return tl::make_unexpected(QStringLiteral("PipelineExecutor: the run's row is gone"));
    return std::move(**stored);
}

}  // namespace vlx
