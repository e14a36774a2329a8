/*
 * Measures the audio balance of library files in a background run and hands its progress to a
 * controller on the UI thread. `start` creates a shared `Run` and gives it to the one-thread pool,
 * where the files are selected, measured behind the gate and stored. The run changes its own state
 * under a mutex and posts copies of it, which arrive in `publish` and at last in `finishRun`. The
 * controller's published and pending states are therefore changed only in its own methods and
 * timer, not by the workers.
 */
#include "app/media/audio/audio_balance_batch.h"

#include "app/core/background_work_gate.h"
#include "app/core/guarded_continuation.h"
#include "app/core/processing_center.h"
#include "app/db/library_database.h"
#include "app/db/tables/audio_balance_reports.h"
#include "app/media/audio/audio_balance_measurement.h"

#include <QDebug>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

const QString kJobId = QStringLiteral("audio_balance");
const QString kJobTitle = QStringLiteral("Audio balance analysis");

// `UNION ALL` keeps repeated paths, so `seen` drops them: a file listed for two episodes is
// measured once.
DbResult<QStringList> libraryVideoPaths(DbSession& session) {
    QStringList paths;
    QSet<QString> seen;
    auto done = session.query(
        "SELECT file_path FROM library_episodes WHERE is_missing = 0 UNION ALL "
        "SELECT file_path FROM library_movies WHERE is_missing = 0",
        {}, [&](const ResultRow& row) {
            const QString path = row.text(0);
            if (!path.isEmpty() && !seen.contains(path)) {
                seen.insert(path);
                paths << path;
            }
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return paths;
}

}  // namespace

// What a run shares between its threads and the controller. Its reports reach
// the controller only while the controller exists.
struct AudioBalanceBatchController::Run {
    explicit Run(AudioBalanceBatchController* controller) : post(controller), target(controller) {}

    std::stop_source cancel;    // no further file starts
    std::stop_source shutdown;  // running passes are stopped too
    GuardedPost post;
    AudioBalanceBatchController* target;
    std::mutex mutex;
    AudioBalanceBatchState state;
    // Held around `yieldRunSlot`, because all workers of a run share one slot.
    std::mutex slotMutex;

    // The copy is posted while the lock is still held, so states are posted in the order of their
    // changes. Posting after the unlock would let one worker's older count follow another's newer
    // one.
    template <typename Change>
    void change(Change&& apply) {
        std::lock_guard lock(mutex);
        apply(state);
        post([target = target, copy = state] { target->publish(copy); });
    }
    AudioBalanceBatchState snapshot() {
        std::lock_guard lock(mutex);
        return state;
    }
    void finish() {
        std::lock_guard lock(mutex);
        post([target = target, copy = state] { target->finishRun(copy); });
    }
};

AudioBalanceBatchController::AudioBalanceBatchController(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    if (!deps_.gate) deps_.gate = &BackgroundWorkGate::instance();
    if (!deps_.analyze) {
        deps_.analyze = [](const QString& path, const AudioBalanceThresholds& thresholds, std::stop_token stop) {
            return analyzeAudioBalanceFile(FfmpegLocator(), ProcessRunner(), path, thresholds, stop);
        };
    }
    // One thread is enough, as it only carries the run itself; extra measuring workers are threads
    // that `runSlice` starts.
    pool_.setMaxThreadCount(1);
    throttle_.setSingleShot(true);
    throttle_.setInterval(kPublishInterval);
    connect(&throttle_, &QTimer::timeout, this, [this] {
        // `pending_` is emptied as it is published, so a state goes out once. Three changes within
        // one interval give a single signal, with the last of them.
        if (!pending_) return;
        published_ = *std::exchange(pending_, std::nullopt);
        Q_EMIT stateChanged();
    });
}

AudioBalanceBatchController::~AudioBalanceBatchController() {
    if (run_) {
        run_->cancel.request_stop();
        run_->shutdown.request_stop();
    }
    // The run waits for nothing of this thread, and its passes stop on the
    // request above, so this ends within the runner's kill delay.
    pool_.waitForDone(15000);
}

// A state with an unchanged status waits for the timer, and a later one replaces it. The running
// timer is not restarted, or a steady stream of changes would put the signal off again and again.
// A new status goes out at once and drops the waiting state, which is older.
void AudioBalanceBatchController::publish(const AudioBalanceBatchState& state) {
    if (state.status == published_.status) {
        pending_ = state;
        if (!throttle_.isActive()) throttle_.start();
        return;
    }
    throttle_.stop();
    pending_.reset();
    published_ = state;
    Q_EMIT stateChanged();
}

void AudioBalanceBatchController::finishRun(const AudioBalanceBatchState& finalState) {
    // Cleared before the signal, so a slot on `stateChanged` finds `isRunning()` false and can
    // call `start()` at once.
    runActive_ = false;
    run_.reset();
    throttle_.stop();
    pending_.reset();
    published_ = finalState;
    qInfo().noquote() << QStringLiteral(
                             "AudioBalanceBatchService: run ended %1: %2 of %3 measured, %4 flagged, %5 failed")
                             .arg(finalState.status == AudioBalanceBatchStatus::cancelled ? QStringLiteral("cancelled")
                                                                                          : QStringLiteral("completed"))
                             .arg(finalState.done)
                             .arg(finalState.total)
                             .arg(finalState.flagged)
                             .arg(finalState.failed);
    Q_EMIT stateChanged();
    // Cancelled runs are judged too. With 20 files done, 10 failures are enough and 9 are not.
    if (finalState.hadManyFailures() && deps_.manyFailures) deps_.manyFailures();
}

// Workers take no further file, but one being measured runs to its end, since the analyzer is
// given the `shutdown` token instead. The run counts as active until `finishRun` arrives.
void AudioBalanceBatchController::cancel() {
    if (run_) run_->cancel.request_stop();
}

void AudioBalanceBatchController::resetToIdle() {
    if (runActive_) return;
    publish(AudioBalanceBatchState{});
}

void AudioBalanceBatchController::start() {
    if (isRunning()) return;
    // The status turns to running only after the files were selected on the pool thread. This flag
    // covers the time until then, so a second `start()` is refused.
    runActive_ = true;
    run_ = std::make_shared<Run>(this);
    // The sensitivity is read once, on the caller's thread; a change during the run takes effect
    // with the next one.
    const AudioBalanceThresholds thresholds =
        audioBalanceThresholdsFor(deps_.sensitivity ? deps_.sensitivity() : AudioBalanceSensitivity::standard);
    // The task owns a share of the run and a copy of the dependencies, so it does not read the
    // controller's members from the pool thread.
    pool_.start([run = run_, deps = deps_, thresholds] {
        const std::stop_token cancelled = run->cancel.get_token();
        const std::stop_token killed = run->shutdown.get_token();
        QStringList selected;
        const auto candidates = deps.database->run([](DbSession& session) { return libraryVideoPaths(session); });
        if (candidates) {
            const auto reports = deps.database->run(
                [&candidates](DbSession& session) { return audioBalanceReportsByPath(session, *candidates); });
            if (reports) {
                // The order of the pair matters: `selectAudioBalanceFiles` compares the first
                // value with the recorded size and the second with the modification time.
                selected = selectAudioBalanceFiles(*candidates, *reports, [](const QString& path) {
                    const auto facts = readAudioSourceFacts(path);
                    return facts ? std::optional(std::pair(facts->sizeBytes, facts->mtimeMs)) : std::nullopt;
                });
            } else {
                qWarning().noquote()
                    << QStringLiteral("AudioBalanceBatchService: reports not read: %1").arg(reports.error().message);
            }
        } else {
            qWarning().noquote()
                << QStringLiteral("AudioBalanceBatchService: library not read: %1").arg(candidates.error().message);
        }
        const QDateTime startedAt = QDateTime::currentDateTime();
        // With nothing to measure the run completes here, without a job in the processing center
        // and without waiting for the gate.
        if (selected.isEmpty()) {
            run->change([&](AudioBalanceBatchState& state) {
                state = AudioBalanceBatchState{};
                state.status = AudioBalanceBatchStatus::completed;
                state.startedAt = startedAt;
                state.finishedAt = startedAt;
            });
            run->finish();
            return;
        }
        run->change([&](AudioBalanceBatchState& state) {
            state = AudioBalanceBatchState{};
            state.status = AudioBalanceBatchStatus::running;
            state.total = static_cast<int>(selected.size());
            state.startedAt = startedAt;
        });
        if (deps.center) deps.center->startProcessingJob(kJobId, kJobTitle);

        // Runs on several workers at once, so it touches the shared state only through `change`
        // and `snapshot`. `currentPath` is then the file started last, and `done` leaves out those
        // still being measured.
        const auto measureOne = [&](const QString& path) {
            run->change([&](AudioBalanceBatchState& state) { state.currentPath = path; });
            if (deps.center) {
                const AudioBalanceBatchState now = run->snapshot();
                deps.center->updateProcessingJob(kJobId, QFileInfo(path).fileName(), now.done, now.total);
            }
            std::optional<AudioBalanceReportDocument> document;
            // Stands when the analyzer returns no document without throwing; an exception replaces
            // it with its classified text.
            QString reason = QStringLiteral("no readable audio stream");
            try {
                document = deps.analyze(path, thresholds, killed);
            } catch (const std::exception& error) {
                const QString text = QString::fromUtf8(error.what());
                qWarning().noquote()
                    << QStringLiteral("AudioBalanceBatchService: analyze threw for %1: %2").arg(path, text);
                reason = classifyAudioBalanceError(text);
            }
            if (!document) {
                run->change([&](AudioBalanceBatchState& state) { state.countFailed(path, reason); });
                return;
            }
            const QString json = encodeAudioBalanceReport(*document);
            const auto stored = deps.database->run([&](DbSession& session) {
                return storeAudioBalanceReport(session, path, json, audioBalanceSeverityName(document->severity),
                                               document->measuredAt);
            });
            // The file still counts as measured. Its stored report stays absent or outdated, so a
            // later run selects it again.
            if (!stored) {
                qWarning().noquote() << QStringLiteral("AudioBalanceBatchService: upsert failed for %1: %2")
                                            .arg(path, stored.error().message);
            }
            run->change([&](AudioBalanceBatchState& state) { state.countMeasured(document->severity); });
        };

        try {
            deps.gate->runBackgroundJob(
                [&](BackgroundWorkGate::RunSlot& slot) {
                    // Measures `count` files starting at `from` and returns only when they are
                    // finished. `next` gives each index to one worker: with 12 files the indexes 0
                    // to 11 are measured, and a worker that draws 12 or more leaves.
                    const auto runSlice = [&](qsizetype from, qsizetype count, int workers) {
                        std::atomic<qsizetype> next{0};
                        const auto loop = [&] {
                            while (!cancelled.stop_requested()) {
                                if (!deps.gate->waitIfPaused(cancelled)) return;
                                {
                                    std::lock_guard lock(run->slotMutex);
                                    (void)deps.gate->yieldRunSlot(slot, cancelled);
                                }
                                // Asked again because a cancel may have come during the waits
                                // above, and an index drawn now would still be measured.
                                if (cancelled.stop_requested()) return;
                                const qsizetype index = next++;
                                if (index >= count) return;
                                measureOne(selected[from + index]);
                            }
                        };
                        const int threads = static_cast<int>(std::min<qsizetype>(workers, count));
                        // The calling thread is a worker too, so four workers are three threads
                        // plus this one. The threads join when `others` is destroyed, which
                        // happens before `loop` and `next` go, as it is declared after them.
                        std::vector<std::jthread> others;
                        for (int i = 1; i < threads; ++i) others.emplace_back(loop);
                        if (threads > 0) loop();
                    };
                    qsizetype at = 0;
                    int workers = 1;
                    // The trials measure real files and nothing is repeated: 1, 2 and 4 workers
                    // take files 0 to 11, 12 to 23 and 24 to 35, and the rest starts at 36.
                    // Shorter selections stay with one worker.
                    if (selected.size() >= kCalibrationMinimum) {
                        std::vector<std::pair<int, double>> trials;
                        for (const int trialWorkers : {1, 2, 4}) {
                            const qsizetype count = std::min<qsizetype>(kCalibrationTrialFiles, selected.size() - at);
                            const auto began = std::chrono::steady_clock::now();
                            runSlice(at, count, trialWorkers);
                            // Elapsed time divided by files, not time per worker: 12 files in 6000
                            // ms give 500 whatever the number of workers, which makes the trials
                            // comparable.
                            const double ms =
                                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                                    .count() /
                                static_cast<double>(std::max<qsizetype>(count, 1));
                            qInfo().noquote()
                                << QStringLiteral("AudioBalanceBatchService: %1 worker(s) -> %2 ms per file")
                                       .arg(trialWorkers)
                                       .arg(qRound64(ms));
                            trials.emplace_back(trialWorkers, ms);
                            at += count;
                            // A cancelled trial may have measured fewer files than `count`, so its
                            // time must not decide anything.
                            if (cancelled.stop_requested()) return;
                        }
                        workers = fastestWorkerCount(trials);
                        qInfo().noquote()
                            << QStringLiteral(
                                   "AudioBalanceBatchService: measuring with %1 worker(s) for the remaining %2 files")
                                   .arg(workers)
                                   .arg(selected.size() - at);
                    }
                    runSlice(at, selected.size() - at, workers);
                },
                kJobTitle, cancelled);
        } catch (const BackgroundJobCancelled&) {
            // Cancelled while waiting for a run slot: nothing was measured.
        }
        // Read once, so the published state and the processing center agree even if a cancel comes
        // between them.
        const bool wasCancelled = cancelled.stop_requested();
        run->change([&](AudioBalanceBatchState& state) {
            state.status = wasCancelled ? AudioBalanceBatchStatus::cancelled : AudioBalanceBatchStatus::completed;
            state.finishedAt = QDateTime::currentDateTime();
            state.currentPath.reset();
        });
        if (deps.center) deps.center->finishProcessingJob(kJobId, std::nullopt, wasCancelled);
        // Has to be the last post, since `finishRun` lets go of the run and allows the next one to
        // start.
        run->finish();
    });
}

}  // namespace vlx
