/*
 * Runs the library-wide identification on a worker thread, one run at a time. identifyLibrary()
 * starts the thread, runLoop() repeats runOnce() while a follow-up is waiting, and runOnce()
 * prepares the database, then goes through the phases as a job of the gate. runMutex_ guards the
 * run's bookkeeping (flags, stop source, promises, worker) and stateMutex_ the state shown to
 * listeners; the code here releases one before it takes the other. State changes go through
 * updateState(), which also reports to the processing center and emits the signal.
 */
#include "app/identify/library_identify.h"

#include "app/core/background_work_gate.h"
#include "app/core/error_handlers.h"
#include "app/core/online_mode.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/series_metadata_cache.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace vlx {

namespace {

const QString kJobLabel = QStringLiteral("Identify and posters");
const QString kCenterId = QStringLiteral("identify");
const QString kCenterTitle = QStringLiteral("Identify library items");
// The least time between two plain progress reports to the processing center; a new phase or
// message is reported without waiting for it.
constexpr auto kProgressSpacing = std::chrono::milliseconds(200);

// Automatic matches that know the series but not the season or episode go
// back to review.
const QByteArray kShowOnlyRepairSql =
    "UPDATE library_episodes SET match_status = 'Unidentified' WHERE match_status = 'Matched' AND "
    "match_source = 'auto' AND series_tvdb_id IS NOT NULL AND (season IS NULL OR episode IS NULL)";

}  // namespace

QString notLookedUpNotice() {
    return QStringLiteral("Nothing was looked up: metadata lookups are off.");
}

LibraryIdentify::LibraryIdentify(LibraryIdentifyServices services, LibraryIdentifyPhases phases, QObject* parent)
    : QObject(parent), services_(std::move(services)), phases_(std::move(phases)) {
    // Queued connections copy the signal's argument by its meta type, so it is registered before a
    // signal can be emitted.
    qRegisterMetaType<LibraryIdentifyState>();
}

LibraryIdentify::~LibraryIdentify() {
    {
        std::lock_guard lock(runMutex_);
        // Set under the mutex that identifyLibrary() and runLoop() test it under, so neither
        // starts another run once closing has begun.
        closing_ = true;
        stop_.request_stop();
    }
    // Joined without the mutex, because the worker has to lock it to finish its last round.
    if (worker_.joinable()) worker_.join();
}

LibraryIdentifyState LibraryIdentify::state() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

bool LibraryIdentify::isRunning() const {
    std::lock_guard lock(runMutex_);
    return running_;
}

bool LibraryIdentify::waitForIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(runMutex_);
    // Waits on the bookkeeping flag and not on the shown state: after stop() the state reads idle
    // while the worker may still be winding down.
    return idle_.wait_for(lock, limit, [this] { return !running_; });
}

QFuture<void> LibraryIdentify::identifyLibrary(bool retryMisses) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    enum class Start { Ignored, Offline, FollowsStop, Now } start = Start::Ignored;
    std::thread finished;
    {
        std::lock_guard lock(runMutex_);
        if (closing_) {
            start = Start::Ignored;
        } else if (running_) {
            // A stopped run is still winding down: the new run follows it
            // instead of being lost.
            if (stop_.stop_requested()) {
                // Several requests after one stop merge into a single follow-up, and one that
                // retries misses is enough: false, then true, then false gives true.
                followUp_ = followUp_.value_or(false) || retryMisses;
                followUpPromises_.push_back(promise);
                start = Start::FollowsStop;
            }
        } else if (!readUseOnlineMode(services_.settings)) {
            start = Start::Offline;
        } else {
            running_ = true;
            stop_ = std::stop_source();
            runPromises_.push_back(promise);
            // Takes over the ended worker's thread object, as assigning to a std::thread that is
            // still joinable would terminate the program. The join waits until the mutex is free.
            finished = std::move(worker_);
            start = Start::Now;
        }
    }
    switch (start) {
    case Start::FollowsStop:
        return future;
    case Start::Offline:
        // The offline case shows its phase and then completes the future at once, as an ignored
        // call does.
        showOffline();
        [[fallthrough]];
    case Start::Ignored:
        promise->finish();
        return future;
    case Start::Now:
        break;
    }
    // The previous worker has cleared the running flag, so it is at its end.
    if (finished.joinable()) finished.join();
    // running_ already reads true here, so a second caller cannot get this far and replace worker_
    // at the same time.
    std::lock_guard lock(runMutex_);
    worker_ = std::thread([this, retryMisses] { runLoop(retryMisses); });
    return future;
}

void LibraryIdentify::showOffline() {
    updateState([](const LibraryIdentifyState&) {
        return LibraryIdentifyState::Changes{.phase = QStringLiteral("offline"), .notice = std::optional<QString>()};
    });
}

void LibraryIdentify::stop() {
    {
        std::lock_guard lock(runMutex_);
        // Requested before the state changes below: a beginPhase() that comes after the idle text
        // then sees the stop and leaves that text alone.
        stop_.request_stop();
    }
    updateState([](const LibraryIdentifyState& state) {
        // When no run is shown, the phase stays as it is, for example "done" or "offline".
        if (!state.running) return LibraryIdentifyState::Changes{};
        return LibraryIdentifyState::Changes{.running = false, .phase = QStringLiteral("idle")};
    });
}

void LibraryIdentify::runLoop(bool retryMisses) {
    for (;;) {
        std::stop_token stop;
        {
            std::lock_guard lock(runMutex_);
            // Read anew in each round, because a follow-up gets its own stop source.
            stop = stop_.get_token();
        }
        runOnce(retryMisses, stop);
        Promises done;
        bool again = false;
        bool offline = false;
        {
            std::lock_guard lock(runMutex_);
            done = std::move(runPromises_);
            runPromises_.clear();
            if (followUp_ && !closing_) {
                // Online mode may have been switched off since the follow-up was asked for, so it
                // is read again before that run starts.
                offline = !readUseOnlineMode(services_.settings);
                again = !offline;
            }
            if (again) {
                retryMisses = *followUp_;
                runPromises_ = std::move(followUpPromises_);
                // A stop request cannot be taken back, so the follow-up needs a fresh source; with
                // the old one it would count as stopped from the start.
                stop_ = std::stop_source();
            } else {
                // No further run comes, so the futures waiting for one complete together with
                // those of this run.
                for (auto& promise : followUpPromises_) done.push_back(promise);
                // Cleared under the same lock that tested followUp_. A call to identifyLibrary()
                // therefore either leaves its request in time for this round or finds no run and
                // starts one; none falls between.
                running_ = false;
                idle_.notify_all();
            }
            followUpPromises_.clear();
            followUp_.reset();
        }
        if (offline) showOffline();
        // Finished after the mutex is released, because code attached to a future can run inside
        // finish() and may ask for isRunning().
        for (auto& promise : done) promise->finish();
        if (!again) return;
    }
}

void LibraryIdentify::runOnce(bool retryMisses, const std::stop_token& stop) {
    try {
        prepareRun(retryMisses);
        // This reading only picks the first phase text, "queued" or "servers"; runPhases() sets
        // "servers" once the job is really running.
        const bool queued = services_.gate.runSlotsInUse() >= BackgroundWorkGate::kRunSlots;
        updateState([queued](const LibraryIdentifyState&) {
            return LibraryIdentifyState::Changes{.running = true,
                                                 .matched = 0,
                                                 .checked = 0,
                                                 .phase = queued ? QStringLiteral("queued") : QStringLiteral("servers"),
                                                 .message = QString(),
                                                 .notice = std::optional<QString>()};
        });
        if (services_.center) services_.center->startProcessingJob(kCenterId, kCenterTitle, state().phase);
        services_.gate.runBackgroundJob(
            [this, &stop](BackgroundWorkGate::RunSlot& slot) {
                IdentifyRun run(services_.gate, &slot, stop,
                                [this](const auto& change) { updateState(change); });
                runPhases(run);
            },
            kJobLabel, stop);
        if (services_.center) services_.center->finishProcessingJob(kCenterId, std::nullopt, stop.stop_requested());
    } catch (const BackgroundJobCancelled&) {
        // A cancelled job is no failure: it is reported as stopped, and no notice is set.
        if (services_.center) services_.center->finishProcessingJob(kCenterId, std::nullopt, true);
    } catch (...) {
        const QString error = exceptionText(std::current_exception(), QStringLiteral("unknown error"));
        qWarning().noquote() << QStringLiteral("LibraryIdentify: run failed: %1").arg(error);
        if (services_.center) services_.center->finishProcessingJob(kCenterId, error);
        updateState([&error](const LibraryIdentifyState&) {
            return LibraryIdentifyState::Changes{.notice = std::optional<QString>(error)};
        });
    }
    // Reached after success, cancellation and failure alike, so the shown state does not stay
    // running; phase and notice are kept.
    updateState([](const LibraryIdentifyState&) { return LibraryIdentifyState::Changes{.running = false}; });
}

void LibraryIdentify::prepareRun(bool& retryMisses) {
    SettingsStore& settings = services_.settings;
    const QString versionKey = QString::fromLatin1(kIdentifyMatcherVersionKey);
    // A missing key reads as 0, which is below 1, so the first run stores 1 and forces a retry of
    // all misses. Later runs read 1 and keep the caller's choice.
    if (settings.getInt(versionKey).value_or(0) < 1) {
        settings.setInt(versionKey, 1);
        retryMisses = true;
    }
    const QString repairKey = QString::fromLatin1(kIdentifyShowOnlyStatusFixedKey);
    if (!settings.getBool(repairKey).value_or(false)) {
        // An error is thrown here before the flag below is set, so the next run tries the repair
        // again. Repeating it is harmless, since repaired rows no longer have the status
        // 'Matched'.
        const int changed = valueOrThrow(services_.database.run([](DbSession& session) {
            return session.write(kShowOnlyRepairSql, {},
                                 {TableChange{QStringLiteral("library_episodes"), TableChangeKind::Update}});
        }));
        if (changed > 0)
            qInfo().noquote() << QStringLiteral("LibraryIdentify: %1 show-only matches back to review").arg(changed);
        settings.setBool(repairKey, true);
    }
    if (retryMisses) {
        const int deleted =
            valueOrThrow(services_.database.run([](DbSession& session) { return clearIdentifyAttempts(session); }));
        qInfo().noquote() << QStringLiteral("LibraryIdentify: retrying %1 earlier miss(es)").arg(deleted);
    }
    if (phases_.homeVideoBackfill) {
        // Caught here because the backfill is optional to the run; the database errors above leave
        // prepareRun() and end the run with a notice.
        try {
            phases_.homeVideoBackfill();
        } catch (...) {
            qWarning().noquote()
                << QStringLiteral("identify backfill skipped: %1").arg(exceptionText(std::current_exception(), QStringLiteral("unknown error")));
        }
    }
}

bool LibraryIdentify::beginPhase(const QString& phase, const std::stop_token& stop) {
    bool begun = false;
    updateState([&](const LibraryIdentifyState&) {
        // Decided under the state's lock, so a stop's "idle" is never
        // overwritten by the next phase's name.
        if (stop.stop_requested()) return LibraryIdentifyState::Changes{};
        begun = true;
        return LibraryIdentifyState::Changes{.phase = phase, .message = QString()};
    });
    return begun;
}

void LibraryIdentify::runPhases(IdentifyRun& run) {
    const std::stop_token stop = run.stopToken();
    // Replaces "queued" now that the job has its turn, unless a stop has already shown the run as
    // idle.
    updateState([&stop](const LibraryIdentifyState&) {
        if (stop.stop_requested()) return LibraryIdentifyState::Changes{};
        return LibraryIdentifyState::Changes{.phase = QStringLiteral("servers")};
    });
    if (phases_.serverPrePass) {
        try {
            // A failed pre-pass is only logged and the phases still follow. An exception that
            // leaves one of the later steps ends the whole run in runOnce().
            phases_.serverPrePass(run);
        } catch (...) {
            qWarning().noquote() << QStringLiteral("[LibraryIdentify] server pre-pass failed: %1")
                                        .arg(exceptionText(std::current_exception(), QStringLiteral("unknown error")));
        }
    }
    const auto runIfGiven = [&run](const std::function<void(IdentifyRun&)>& phase) {
        if (phase) phase(run);
    };
    // Without a service to ask, the look-up phases would each fail every
    // look-up in the log only; the local phases still have their work.
    const std::optional<QString> cannotLookUp = hostedLookUpsUnavailable(services_.settings);
    if (cannotLookUp)
        qInfo().noquote() << QStringLiteral("[LibraryIdentify] look-ups passed over: ") + *cannotLookUp;
    const auto lookUp = [&cannotLookUp](const std::function<void()>& phase) {
        // The phase is captured by value, because the parameter is gone by the time the returned
        // function is called.
        return [&cannotLookUp, phase] {
            if (!cannotLookUp) phase();
        };
    };
    const std::vector<std::pair<QString, std::function<void()>>> steps = {
        {QStringLiteral("movies"), lookUp([&] { runIfGiven(phases_.movies); })},
        {QStringLiteral("shows"), lookUp([&] { runIfGiven(phases_.shows); })},
        {QStringLiteral("artwork"), lookUp([&] { posterBackfill(run); })},
        {QStringLiteral("thumbnails"),
         [&] {
             runIfGiven(phases_.videoThumbnails);
             runIfGiven(phases_.pictureThumbnails);
         }},
        {QStringLiteral("confidence"), [&] { runIfGiven(phases_.confidence); }},
    };
    // The order is fixed and a stop is tested before each step; within a step, the work itself has
    // to watch the run's stop token. A look-up step that is passed over still shows its name.
    for (const auto& [name, work] : steps) {
        if (!beginPhase(name, stop)) break;
        work();
    }
    updateState([&stop, &cannotLookUp](const LibraryIdentifyState&) {
        LibraryIdentifyState::Changes changes{.phase = stop.stop_requested() ? QStringLiteral("idle")
                                                                             : QStringLiteral("done")};
        // Set at the end, also after a stop, because a notice set earlier could be replaced by a
        // phase.
        if (cannotLookUp) changes.notice = std::optional<QString>(notLookedUpNotice());
        return changes;
    });
}

int LibraryIdentify::posterBackfill(IdentifyRun& run) {
    if (!services_.refreshSeries) return 0;
    std::vector<qint64> wanted;
    for (const CachedSeriesTableData& series : valueOrThrow(selectCachedSeries(services_.database))) {
        // A poster address of blanks only counts as missing, and an id of 0 is left out because
        // there is nothing to refresh by.
        if (series.tvdbId != 0 && series.posterUrl.value_or(QString()).trimmed().isEmpty())
            wanted.push_back(series.tvdbId);
    }
    int gained = 0;
    for (const qint64 tvdbId : wanted) {
        if (run.stopRequested() || !run.waitAtGate()) return gained;
        try {
            services_.refreshSeries(tvdbId);
            // The stored record is read back, since a refresh can go through and still bring no
            // poster. With three series wanted, one failing and one still without a poster, the
            // result is 1.
            const auto stored = valueOrThrow(services_.database.run(
                [tvdbId](DbSession& session) { return cachedSeriesById(session, tvdbId); }));
            if (stored && !stored->posterUrl.value_or(QString()).trimmed().isEmpty()) ++gained;
        } catch (...) {
            qWarning().noquote() << QStringLiteral("[LibraryIdentify] poster backfill failed for %1: %2")
                                        .arg(tvdbId)
                                        .arg(exceptionText(std::current_exception(), QStringLiteral("unknown error")));
        }
    }
    return gained;
}

void LibraryIdentify::updateState(
    const std::function<LibraryIdentifyState::Changes(const LibraryIdentifyState&)>& change) {
    LibraryIdentifyState next;
    bool phaseChanged = false;
    {
        std::lock_guard lock(stateMutex_);
        // The change runs under stateMutex_, which makes read and write one step: two workers
        // adding 1 to a count of 4 give 6. It must not call state() or updateState(), which would
        // lock the mutex again.
        next = state_.with(change(state_));
        // A change that alters nothing ends here, without a progress report or a signal.
        if (next == state_) return;
        phaseChanged = next.phase != state_.phase || next.message != state_.message;
        state_ = next;
    }
    publishProgress(next, phaseChanged);
    // Emitted without the lock, so a directly connected listener can call state().
    Q_EMIT stateChanged(next);
}

void LibraryIdentify::publishProgress(const LibraryIdentifyState& state, bool force) {
    if (!services_.center || !state.running) return;
    {
        std::lock_guard lock(stateMutex_);
        const auto now = std::chrono::steady_clock::now();
        // Counter changes 150 ms after the last report are dropped, not stored up; the next report
        // carries the newer count. Listeners of stateChanged still get each change.
        if (!force && now - lastPublished_ < kProgressSpacing) return;
        lastPublished_ = now;
    }
    services_.center->updateProcessingJob(kCenterId, state.message.isEmpty() ? state.phase : state.message,
                                          state.checked);
}

AreaHook<void(IdentifyRun&)>& videoThumbnailPhaseHook() {
    // Created on first use and shared by later calls, so the hook can be filled at start-up
    // whatever the order in which other statics are set up.
    static AreaHook<void(IdentifyRun&)> hook;
    return hook;
}

AreaHook<void(IdentifyRun&)>& pictureThumbnailPhaseHook() {
    static AreaHook<void(IdentifyRun&)> hook;
    return hook;
}

}  // namespace vlx
