/*
 * Runs the follow-up jobs of a library scan as passes on one worker thread. A request enters
 * through `runPostIndexJobs`, which either starts that worker or leaves its root and file count in
 * the pending fields guarded by `mutex_`. `runRequests` drains those fields into one pass after
 * another until none is left, then raises a single notice. Within a pass some jobs run in
 * sequence, then two branches run side by side, then the rest follow. `runJob` turns each outcome
 * into a Processing Center entry, and those entries are what the notice's failures are read from.
 */
#include "app/identify/post_index_jobs.h"

#include "app/catalog/scan/file_enrichment.h"

#include "app/core/background_work_gate.h"
#include "app/core/error_handlers.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/notification_hook.h"
#include "app/core/online_mode.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/identify/library_identify.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <thread>

namespace vlx {

namespace {

const QString kNothingNew = QStringLiteral("nothing new");
const QString kWaitsForSetup = QStringLiteral("waits for setup to finish");
const QString kOfflineMode = QStringLiteral("offline mode");
// The note of a job whose subsystem this build does not have.
const QString kNotInThisBuild = QStringLiteral("not in this build");
// The measuring of dialogue loudness after a scan is switched off in this
// release; "Scan now" on the Audio quality page still measures.
const QString kNotInThisRelease = QStringLiteral("not in this release");

// Callers can invoke the result unchecked: calling an empty `std::function` would throw, and
// `runJob` would record that as a failed job instead of a note.
PostIndexJobBody orNotInThisBuild(const PostIndexJobBody& body) {
    if (body) return body;
    return [](PostIndexJobRun& run) { run.finishWithNote(kNotInThisBuild); };
}

}  // namespace

const std::vector<PostIndexJobInfo>& postIndexListedJobs() {
    // The positions matter: `runPass` picks jobs by index, 0 for compliance up to 10 for audio
    // balance, so inserting or moving an entry means renumbering its `runListed` calls.
    static const std::vector<PostIndexJobInfo> jobs{
        {QStringLiteral("compliance"), QStringLiteral("Naming compliance")},
        {QStringLiteral("duplicate_scan"), QStringLiteral("Duplicate scan")},
        {QStringLiteral("move_detection"), QStringLiteral("Moved-file detection")},
        {QStringLiteral("file_data"), QStringLiteral("File data")},
        {QStringLiteral("transcode_analysis"), QStringLiteral("Shrink & Convert analysis")},
        {QStringLiteral("subtitle_sync"), QStringLiteral("Subtitle audio sync")},
        {QStringLiteral("missing_episode_scan"), QStringLiteral("Missing-episode scan")},
        {QStringLiteral("find_posters"), QStringLiteral("Find posters")},
        {QStringLiteral("server_audit"), QStringLiteral("Server match audit")},
        {QStringLiteral("match_confidence_backfill"), QStringLiteral("Match confidence")},
        {QStringLiteral("audio_balance"), QStringLiteral("Audio balance analysis")},
    };
    return jobs;
}

// The body must return after this, since `runJob` then finishes the same id itself, without a
// note.
void PostIndexJobRun::finishWithNote(const QString& note) {
    center_.finishProcessingJob(id_, std::nullopt, false, note);
}

void PostIndexJobRun::setDetail(const QString& detail) {
    center_.updateProcessingJob(id_, detail);
}

PostIndexJobs::PostIndexJobs(PostIndexServices services, PostIndexJobBodies bodies, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      bodies_(std::move(bodies)),
      threads_(std::make_unique<QThreadPool>()) {
    // `running_` turns false shortly before the worker's task returns, so a new request can queue
    // its task in that gap; the single thread still makes it wait its turn.
    threads_->setMaxThreadCount(1);
}

PostIndexJobs::~PostIndexJobs() {
    // The stop comes first so that the wait is short. The wait has to happen here because `mutex_`
    // and `idle_` are declared after `threads_` and so are destroyed before it, while a pass still
    // uses them.
    requestStop();
    threads_->waitForDone();
}

void PostIndexJobs::requestStop() { stop_.request_stop(); }

bool PostIndexJobs::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool PostIndexJobs::waitForIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Returns true once no run is under way, false if the limit passes first.
    return idle_.wait_for(lock, limit, [this] { return !running_; });
}

QFuture<void> PostIndexJobs::runPostIndexJobs(int newFiles, const std::optional<QString>& root) {
    {
        // The test and the setting of `running_` share one lock, so two callers can't both start a
        // run. Requests for 3 files in A and 2 in B arriving during a pass lead to one follow-up
        // pass with 5 new files over A and B.
        std::lock_guard lock(mutex_);
        if (running_) {
            requestedAgain_ = true;
            pendingNewFiles_ += newFiles;
            pendingRoots_.push_back(root);
            return QtFuture::makeReadyFuture();
        }
        running_ = true;
    }
    // A `QPromise` can only be moved; the shared pointer lets the task's lambda be copied.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    threads_->start([this, promise, root, newFiles] {
        try {
            runRequests({root}, newFiles);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Needed after an exception too: `setException` stores the error, but the future only
        // completes with `finish`.
        promise->finish();
    });
    return future;
}

void PostIndexJobs::runRequests(std::vector<std::optional<QString>> roots, int newFiles) {
    // The follow-up passes of requests merged on the way are one run for the
    // user: one notice at its end, with every pass's new files and failures.
    int runNewFiles = 0;
    QSet<QString> runFailures;
    for (;;) {
        int taken = 0;
        {
            // Requests that arrived between the start and this point join the first pass: 4 files
            // from the caller and 2 pending give 6. In later rounds the pending fields are the
            // only source.
            std::lock_guard lock(mutex_);
            requestedAgain_ = false;
            taken = pendingNewFiles_;
            pendingNewFiles_ = 0;
            roots.insert(roots.end(), pendingRoots_.begin(), pendingRoots_.end());
            pendingRoots_.clear();
        }
        PostIndexPass pass;
        pass.newFiles = newFiles + taken;
        QStringList distinct;
        bool allRoots = false;
        for (const auto& root : roots) {
            // A request without a root covers everything and outweighs named ones: A, none, B
            // leaves `pass.roots` unset, while A, B, A gives A and B.
            if (!root) {
                allRoots = true;
            } else if (!distinct.contains(*root)) {
                distinct.append(*root);
            }
        }
        if (!allRoots) pass.roots = distinct;
        try {
            runPass(pass);
            runNewFiles += pass.newFiles;
            // Read right after each pass, because the next one queues the same entries again and
            // their failed state would be lost.
            runFailures.unite(failedListedJobs());
        } catch (...) {
            // Without this reset each later request would be merged into a run that has ended, and
            // `waitForIdle` would wait out its limit.
            std::lock_guard lock(mutex_);
            running_ = false;
            idle_.notify_all();
            throw;
        }
        roots.clear();
        newFiles = 0;
        {
            std::lock_guard lock(mutex_);
            if (requestedAgain_) continue;
        }
        // Sent without the lock held, so a request made while the notice goes out can be recorded
        // instead of blocking.
        notifyRunEnd(runNewFiles, runFailures);
        std::lock_guard lock(mutex_);
        // A request that came while the notice went out runs a pass of its own.
        if (requestedAgain_) {
            // The notice has already reported these totals; the next one starts from zero.
            runNewFiles = 0;
            runFailures.clear();
            continue;
        }
        // Still under the lock of the last check, so a request either was seen there or finds
        // `running_` false and starts its own run.
        running_ = false;
        idle_.notify_all();
        return;
    }
}

PostIndexJobBody PostIndexJobs::scheduledJob(const QString& id) const {
    BackgroundMaintenanceScheduler* scheduler = services_.scheduler;
    // Checked when the body is built, so a job registered between two passes is picked up by the
    // later one.
    if (!scheduler || !scheduler->job(id)) return orNotInThisBuild({});
    return [scheduler, id](PostIndexJobRun& run) { scheduler->runMaintenanceJob(id, run.stopToken()); };
}

void PostIndexJobs::runJob(const QString& id, const QString& label, const PostIndexPass& pass,
                           const std::optional<QString>& skipNote, const PostIndexJobBody& body) {
    // Jobs not yet begun when the stop comes leave their entries untouched.
    if (stop_.stop_requested()) return;
    ProcessingCenter& center = services_.center;
    center.startProcessingJob(id, label);
    if (skipNote) {
        center.finishProcessingJob(id, std::nullopt, false, *skipNote);
        return;
    }
    PostIndexJobRun run(center, id, pass, stop_.get_token());
    try {
        body(run);
        center.finishProcessingJob(id);
    } catch (...) {
        // A failure ends here as text on the entry, so one failing job doesn't keep the following
        // ones from running.
        const QString error = exceptionText(std::current_exception(), QStringLiteral("unknown error"));
        qWarning().noquote() << QStringLiteral("PostIndexJobs: %1 failed: %2").arg(id, error);
        center.finishProcessingJob(id, error);
    }
}

void PostIndexJobs::runPass(const PostIndexPass& request) {
    ProcessingCenter& center = services_.center;
    for (const PostIndexJobInfo& job : postIndexListedJobs()) {
        const auto existing = center.findProcessingJob(job.id);
        // An entry that is already active, such as a run started elsewhere, keeps its state
        // instead of going back to queued.
        if (existing && existing->isActive()) continue;
        ProcessingJob queued;
        queued.id = job.id;
        queued.title = job.label;
        queued.state = ProcessingState::Queued;
        center.putProcessingJob(queued);
    }
    PostIndexPass pass = request;
    // Read once for the whole pass, so setup finishing midway counts from the next pass on; an
    // unset value counts as unfinished.
    pass.setupComplete = services_.settings.getBool(QStringLiteral("onboarding_completed")).value_or(false);
    const bool nothingNew = pass.newFiles < 1;
    const auto skipWhenNothingNew = nothingNew ? std::optional<QString>(kNothingNew) : std::nullopt;
    SettingsStore& settings = services_.settings;
    const auto listed = [](int index) { return postIndexListedJobs()[static_cast<std::size_t>(index)]; };
    const auto runListed = [&](int index, const std::optional<QString>& skipNote, const PostIndexJobBody& body) {
        runJob(listed(index).id, listed(index).label, pass, skipNote, body);
    };

    try {
        runListed(0, std::nullopt, orNotInThisBuild(bodies_.compliance));
        runListed(1, std::nullopt, scheduledJob(QStringLiteral("duplicate_scan")));
        runListed(2, std::nullopt, scheduledJob(QStringLiteral("move_detection")));

        // An exception leaving a `std::thread` ends the program, so each branch stores its own and
        // the pass rethrows it after the join.
        std::exception_ptr branchFailure;
        std::thread branchB([&] {
            try {
                const PostIndexJobBody missingEpisodes = scheduledJob(QStringLiteral("missing_episode_scan"));
                runListed(6, std::nullopt, [&](PostIndexJobRun& run) {
                    // Online mode is read as the job begins, so switching it during the pass still
                    // affects jobs that haven't started.
                    if (!readUseOnlineMode(settings)) return run.finishWithNote(kOfflineMode);
                    missingEpisodes(run);
                });
                const PostIndexJobBody posters = orNotInThisBuild(bodies_.findPosters);
                runListed(7, std::nullopt, [&](PostIndexJobRun& run) {
                    // The first condition that holds supplies the note: with no new files and
                    // offline mode on, the entry says "nothing new".
                    if (nothingNew) return run.finishWithNote(kNothingNew);
                    if (!pass.setupComplete) return run.finishWithNote(kWaitsForSetup);
                    if (!readUseOnlineMode(settings)) return run.finishWithNote(kOfflineMode);
                    posters(run);
                });
                const PostIndexJobBody audit = scheduledJob(QStringLiteral("server_audit"));
                runListed(8, std::nullopt, [&](PostIndexJobRun& run) {
                    if (nothingNew) return run.finishWithNote(kNothingNew);
                    if (!readUseOnlineMode(settings)) return run.finishWithNote(kOfflineMode);
                    audit(run);
                });
            } catch (...) {
                branchFailure = std::current_exception();
            }
        });
        std::exception_ptr branchAFailure;
        try {
            // This job and the folder names are outside the listed eleven, so their failures show
            // on their own entries but not in the notice.
            runJob(QStringLiteral("photo_dates"), QStringLiteral("Photograph dates"), pass, std::nullopt,
                   orNotInThisBuild(bodies_.photoDates));
            // With no new files the check still runs until a result is stored; a missing
            // `folderNamesStored` counts as none stored.
            const bool folderNamesKnown = bodies_.folderNamesStored && bodies_.folderNamesStored();
            runJob(QStringLiteral("folder_names"), QStringLiteral("Folder names"), pass,
                   nothingNew && folderNamesKnown ? std::optional<QString>(kNothingNew) : std::nullopt,
                   orNotInThisBuild(bodies_.folderNames));
            runListed(3, skipWhenNothingNew, orNotInThisBuild(bodies_.fileData));
            const PostIndexJobBody transcode = orNotInThisBuild(bodies_.transcodeAnalysis);
            runListed(4, skipWhenNothingNew, [&](PostIndexJobRun& run) {
                // A missing body only leaves its note, so it doesn't take a gate slot for that.
                if (!bodies_.transcodeAnalysis) return transcode(run);
                services_.gate.runBackgroundJob([&] { transcode(run); }, QStringLiteral("Shrink & Convert analysis"),
                                                stop_.get_token());
            });
            runListed(5, pass.setupComplete ? std::nullopt : std::optional<QString>(kWaitsForSetup),
                      orNotInThisBuild(bodies_.subtitleSync));
        } catch (...) {
            branchAFailure = std::current_exception();
        }
        // Reached even when branch A failed: the thread uses this function's locals by reference,
        // and destroying it unjoined would end the program. If both branches failed, A's error is
        // the one passed on.
        branchB.join();
        if (branchAFailure) std::rethrow_exception(branchAFailure);
        if (branchFailure) std::rethrow_exception(branchFailure);

        runListed(9, std::nullopt, scheduledJob(QStringLiteral("match_confidence_backfill")));
        // The Audio quality page's own measuring run shares this entry; while
        // it runs, the note would mark it done before it has ended.
        const auto measuring = center.findProcessingJob(listed(10).id);
        if (!measuring || measuring->state != ProcessingState::Running) {
            runListed(10, std::nullopt, [](PostIndexJobRun& run) { run.finishWithNote(kNotInThisRelease); });
        }
    } catch (...) {
        const QString error = exceptionText(std::current_exception(), QStringLiteral("unknown error"));
        for (const PostIndexJobInfo& job : postIndexListedJobs()) {
            const auto entry = center.findProcessingJob(job.id);
            // Entries still queued would otherwise look as if they were waiting. The exception
            // goes no further, so `runRequests` carries on and finds these entries as failures.
            if (entry && entry->state != ProcessingState::Done) {
                center.finishProcessingJob(job.id, QStringLiteral("The pass stopped before this ran: ") + error);
            }
        }
        qWarning().noquote() << QStringLiteral("PostIndexJobs: pass aborted \u2014 ") + error;
    }
}

QSet<QString> PostIndexJobs::failedListedJobs() const {
    QSet<QString> failed;
    for (const PostIndexJobInfo& job : postIndexListedJobs()) {
        const auto entry = services_.center.findProcessingJob(job.id);
        if (entry && entry->state == ProcessingState::Failed) failed.insert(job.id);
    }
    return failed;
}

void PostIndexJobs::notifyRunEnd(int newFiles, const QSet<QString>& failedIds) {
    QStringList failed;
    // Walking the list instead of the set gives the labels a fixed order.
    for (const PostIndexJobInfo& job : postIndexListedJobs()) {
        if (failedIds.contains(job.id)) failed.append(job.label);
    }
    if (newFiles < 1 && failed.isEmpty()) return;
    const int listed = static_cast<int>(postIndexListedJobs().size());
    QVariantMap payload;
    payload.insert(QStringLiteral("title"), QStringLiteral("Library pass finished"));
    if (failed.isEmpty()) {
        payload.insert(QStringLiteral("summary"), QStringLiteral("%1 steps ran after the scan").arg(listed));
    } else {
        const QString labels = failed.join(QStringLiteral(", "));
        // With 11 listed jobs and 2 failures this reads "9 steps ran; failed:" and the two labels.
        payload.insert(
            QStringLiteral("summary"),
            QStringLiteral("%1 steps ran; failed: %2").arg(listed - static_cast<int>(failed.size())).arg(labels));
        payload.insert(QStringLiteral("error"), QString(QStringLiteral("Failed: ") + labels));
    }
    raiseNotificationFromMap(QStringLiteral("backgroundJobFinished"), payload);
}

PostIndexJobBody fileDataJobBody(FileEnrichment& enrichment) {
    return [&enrichment](PostIndexJobRun& run) {
        // Registered before the work starts and removed when the body returns. If the stop was
        // already requested, the callback runs at once, here.
        const std::stop_callback stopping(run.stopToken(), [&enrichment] { enrichment.stop(); });
        enrichment.enrichFileData(true, run.pass().roots);
    };
}

std::function<void(const QString& rootPath, int found)> postIndexHookFor(PostIndexJobs& jobs) {
    return [&jobs](const QString& rootPath, int found) {
        // A merged request's future is ready at once, so the log line comes only from the request
        // that started the run. `jobs` must outlive the hook.
        jobs.runPostIndexJobs(found, rootPath).onFailed([rootPath](const std::exception& error) {
            qWarning().noquote()
                << QStringLiteral("post-index jobs failed for %1: %2").arg(rootPath, QString::fromUtf8(error.what()));
        });
    };
}

PostIndexJobBody identifyLibraryJobBody(LibraryIdentify& identify) {
    // Waiting keeps the job's entry running until the identification ends.
    return [&identify](PostIndexJobRun&) { identify.identifyLibrary(false).waitForFinished(); };
}

}  // namespace vlx
