/*
 * Wires the shell's long-lived services out of the core, database, library, rename and other
 * providers, and makes each one at its first request. Most dependencies are passed as lambdas that
 * ask a provider when they run, so making one service does not pull in all the others.
 * maintenanceScheduler() is the hub: its first call builds the job bodies, registers them, brings
 * in the pipeline triggers, starts the schedule and launches two background start-up tasks.
 * aboutToShutdown() takes the running services down in a fixed order, and the destructor removes
 * the hooks left in the rename provider.
 */
#include "app/shell/shell_provider.h"
#include "app/subtitles/speech/installed_models.h"
#include "app/subtitles/speech/model_downloader.h"

#include "app/automation/pipelines/pipeline_provider.h"
#include "app/automation/triggers/pipeline_trigger_runner.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/automation/triggers/watchfolder_service.h"
#include "app/browse/missing/library_backfills.h"
#include "app/catalog/integrity/application_integrity_passes.h"
#include "app/catalog/integrity/integrity_schedule.h"
#include "app/catalog/integrity/readability_sweep.h"
#include "app/catalog/maintenance/automatic_purges.h"
#include "app/catalog/media/codec_backfill.h"
#include "app/catalog/scan/library_rescan.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/probe_backlog_drain.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/processing_center.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "app/home_media/library_provider.h"
#include "app/identify/match_confidence_backfill.h"
#include "app/identify/metadata/local_artwork_sweep.h"
#include "app/identify/metadata/missing_episode_service.h"
#include "app/identify/metadata/movie_description_backfill.h"
#include "app/identify/metadata/poster_art_cache.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/identify/show_name_repair.h"
#include "app/match_audit/match_checker_parts.h"
#include "app/match_audit/server_audit_job.h"
#include "app/media/metadata_writer/metadata_writer_jobs.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/naming/regeneration/name_regeneration.h"
#include "app/naming/settings/naming_settings.h"
#include "app/safety/safety_provider.h"
#include "app/shell/app_controller.h"
#include "app/shell/application_identification.h"
#include "app/shell/maintenance_job_registration.h"
#include "app/shell/subtitle_generation_wiring.h"
#include "app/shell/watchfolder_wiring.h"
#include "app/subtitles/files/duplicate_subtitle_rescue_hook.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/trash/duplicates/file_identity_backfill.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/rename_provider.h"

#include <QDebug>

namespace vlx {

ShellProvider::ShellProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, RenameProvider& rename,
                             SafetyProvider& safety, ViewsProvider& views, PipelineProvider& pipelines, QObject* parent)
    : QObject(parent),
      core_(core),
      db_(db),
      library_(library),
      rename_(rename),
      safety_(safety),
      views_(views),
      pipelines_(pipelines) {
    // The hooks receive lambdas that fetch the database when called, so this constructor does not
    // need an open library.
    fillDuplicateSubtitleRescue(rename_, [this]() -> LibraryDatabase& { return db_.database(); });
    fillRenameMetadataHooks(
        rename_, [this] { return db_.databaseHandle(); }, core_.settings());
    // generationContext() throws DatabaseNotBound without an open library, so a pipeline's
    // subtitle step can end in that exception when the generator is called.
    pipelines_.setSubtitleGenerator([this](const SubtitleGenerationAsk& ask, const std::function<bool()>& cancelled) {
        return generateForPipeline(generationContext(), defaultModelStore(), ask, cancelled);
    });
}

// The rename provider is held by reference and can outlive this object, while its hooks capture
// this; clearing them stops later calls into a destroyed provider.
ShellProvider::~ShellProvider() {
    clearRenameMetadataHooks(rename_);
    clearDuplicateSubtitleRescue(rename_);
}

void ShellProvider::aboutToShutdown() {
    // Goes first because the hook holds a plain reference to the trigger runner and a scan
    // finishing during shutdown would call it.
    library_.laterAreas().afterLibraryScan.clear();
    watchfolders_.reset();
    // ifMade() avoids creating the writer just to stop it.
    if (MetadataWriterJobs* jobs = metadataWriterJobs_.ifMade()) jobs->stopEmbed();
    // Must come before the scheduler is reset: the stamp repair's callbacks hold a reference to
    // the scheduler, and the guard is what keeps them from using it afterwards. The pointer is
    // null if the scheduler was not made or was made without an open library.
    if (schedulerDisposal_) schedulerDisposal_->dispose();
    scheduler_.reset();
    subtitleSync_.reset();
    // Running generations stop here; their jobs stay to be resumed.
    subtitleGeneration_.reset();
}

// Shared by the pipeline generator and the generation queue. The context looks the downloader up
// through ifMade(), so it sees one that is created later but does not create one itself.
const GenerationContext& ShellProvider::generationContext() {
    return generationContext_.get([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        // The downloader is made on this provider's thread: a generation run
        // off it before then finds none and names the model to install.
        return std::make_unique<GenerationContext>(
            makeGenerationContext(core_, db_, [this] { return modelDownloader_.ifMade(); }));
    });
}

SubtitleGenerationQueue& ShellProvider::subtitleGeneration() {
    // Tells a first call from later ones, because the maker lambda runs just when the queue has to
    // be built.
    bool made = false;
    SubtitleGenerationQueue& queue = subtitleGeneration_.get([this, &made] {
        (void)modelDownloader();
        made = true;
        return makeSubtitleGenerationQueue(generationContext());
    });
    // Emitted after get() has returned, so a slot that calls subtitleGeneration() receives the
    // finished queue instead of entering its construction again.
    if (made) Q_EMIT subtitleGenerationMade();
    return queue;
}

// There is no check for an open library here; the database handle is passed on as it is, empty or
// not.
ModelDownloader& ShellProvider::modelDownloader() {
    return modelDownloader_.get([this] {
        return std::make_unique<ModelDownloader>(
            applicationDownloadEnvironment(defaultModelStore(), db_.databaseHandle()));
    });
}

// The database is given as a function and looked up when the batch asks for it, whereas the
// verdict folder is fixed at creation. That folder comes from syncResultFolderIn, as it does for
// the subtitle offset lane, so an offset written there can drop the verdict this batch stored.
SubtitleSyncBatch& ShellProvider::subtitleSyncBatch() {
    return subtitleSync_.get([this] {
        return std::make_unique<SubtitleSyncBatch>(SubtitleSyncBatchServices{
            .database = [this]() -> LibraryDatabase& { return db_.database(); },
            .gate = &core_.gate(),
            .verdictFolder = syncResultFolderIn(core_.appDataFolder()),
            .tools = FfmpegLocator(),
            // Left empty, finished runs are told through the program's notifications.
            .notify = {},
        });
    });
}

// Needs an open library and throws DatabaseNotBound without one. The pipeline run sink is passed
// in by address, so the pipeline provider has to outlive the service, which aboutToShutdown()
// resets.
WatchfolderService& ShellProvider::watchfolders() {
    return watchfolders_.get([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        return makeWatchfolderService(core_, db_, rename_, &pipelines_.runSink());
    });
}

PipelineTriggerStore& ShellProvider::pipelineTriggerStore() {
    // This check stands outside the maker, so it runs on each call, even when the store already
    // exists.
    if (!db_.databaseHandle()) throw DatabaseNotBound();
    return triggerStore_.get(
        [this] { return std::make_unique<PipelineTriggerStore>(db_.databaseHandle(), core_.clock()); });
}

// Needs an open library, since pipelineTriggerStore() throws without one. Making the runner also
// fills the after-scan hook, so scans do not reach the triggers until this has been called once;
// with a library open, maintenanceScheduler() does that.
PipelineTriggerRunner& ShellProvider::pipelineTriggers() {
    return triggers_.get([this] {
        auto runner = std::make_unique<PipelineTriggerRunner>(PipelineTriggerRunner::Parts{
            .store = &pipelineTriggerStore(),
            .pipelines = &pipelines_.runSink(),
            .database = db_.databaseHandle(),
            .center = &core_.processingCenter(),
            .settings = &core_.settings(),
            .guard = &pathAccessGuardInstance(),
            .clock = &core_.clock(),
        });
        // A scan that added files checks the new-files triggers.
        library_.laterAreas().afterLibraryScan.fill(
            [&made = *runner](const QString&, int found) { made.afterLibraryScan(found); });
        // Returning moves the pointer and not the runner, so the reference captured by the scan
        // hook stays valid until the runner is destroyed.
        return runner;
    });
}

// Throws DatabaseNotBound without an open library. The writer gets its background runner as a
// function, which forwards each piece of work with its stop token to the core provider.
MetadataWriterJobs& ShellProvider::metadataWriterJobs() {
    return metadataWriterJobs_.get([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        return std::make_unique<MetadataWriterJobs>(
            db_.databaseHandle(), core_.settings(), &core_.processingCenter(),
            [this](std::function<void(std::stop_token)> work) { core_.runInBackground(std::move(work)); });
    });
}

// Has to be called before the first appController(), which copies the function into its hooks; an
// applier set later does not reach a controller already made.
void ShellProvider::setThemeApplier(std::function<void(const ThemeSelection&)> applyTheme) {
    applyTheme_ = std::move(applyTheme);
}

// The hooks let the controller reach other areas without knowing their providers. They can be
// called off the UI thread, which is why the queue look-up is passed through callOnThreadOf to
// this object's thread.
AppController& ShellProvider::appController() {
    return controller_.get([this] {
        return std::make_unique<AppController>(
            core_.settings(), core_.secrets(), db_.databaseHandle(), safety_.telemetry(),
            AppControllerHooks{
                .applyTheme = applyTheme_,
                // Items put back to "Pending" by a settings change are looked up again.
                .enrichQueueItems =
                    [this] { callOnThreadOf(this, [this] { rename_.yardEnrichment().enrichQueueItems(); }); },
                // The controller's saves run off the UI thread, and so does the regeneration they set going.
                .regenerateNames = [this]() -> Result<void> {
                    // The naming settings are read at the moment of the call, so the new names
                    // follow what has just been saved.
                    auto regenerated = regenerateNames(db_.database(), currentNamingSettings(core_.settings()));
                    // Just the error is passed on; the details of a successful regeneration are
                    // dropped, as the hook returns Result<void>.
                    if (!regenerated) return tl::make_unexpected(regenerated.error());
                    return {};
                },
                .invalidateCompliance = [this] { rename_.namingCompliance().invalidate(); },
                .configureMetadataClient =
                    [this](bool originalLanguageTitles, const QString& languageCode) {
                        // This is the library provider's own client, which the overview and
                        // match-confidence backfills also use, so both settings take effect there
                        // too.
                        VlxProxy& client = library_.metadataClient();
                        client.setTitleOriginalLanguage(originalLanguageTitles);
                        client.setClientLanguage(languageCode);
                    },
                .startShowNameRepair =
                    [this] {
                        // Runs in the background so the controller does not wait for it; a failure
                        // is logged and goes no further.
                        core_.runInBackground([this](std::stop_token) {
                            const auto repaired = runShowNameRepairOnce(db_.database(), core_.settings());
                            if (!repaired)
                                qWarning().noquote()
                                    << QStringLiteral("Startup: show-name repair failed: ") + repaired.error().message;
                        });
                    },
            });
    });
}

// The first call does far more than return an object: it registers the jobs and sets them running.
// Code inside the maker must use the local scheduler reference, as calling maintenanceScheduler()
// from there would enter the unfinished construction again.
BackgroundMaintenanceScheduler& ShellProvider::maintenanceScheduler() {
    return scheduler_.get([this] {
        ProcessingCenter& center = core_.processingCenter();
        // Translates scheduler events into Processing Center entries. Any event other than "start"
        // and "done" counts as a failure, and an empty error text becomes "failed" so that the
        // entry is not taken for a normal finish.
        auto hook = [&center](const QString& id, const QString& title, const QString& event, const QString& error) {
            if (event == QLatin1String("start")) {
                center.startProcessingJob(id, title);
            } else if (event == QLatin1String("done")) {
                center.finishProcessingJob(id);
            } else {
                center.finishProcessingJob(id, error.isEmpty() ? QStringLiteral("failed") : error);
            }
        };
        auto made =
            std::make_unique<BackgroundMaintenanceScheduler>(core_.settings(), core_.gate(), core_.clock(), hook);
        // The object stays at the same address when the unique_ptr is returned, so callbacks may
        // keep this reference for as long as the scheduler exists.
        BackgroundMaintenanceScheduler& scheduler = *made;
        // The bodies mostly take accessors, so services such as the scanner or the match checker
        // are fetched when a job needs them. The file-identity backfill is given two follow-ups,
        // one that asks this scheduler for "duplicate_scan" and one that refreshes the stats
        // cache. An empty app data folder is handed to the art cache purge as nullopt, so it does
        // not get an empty path to work on.
        const LibraryJobBodies library{
            .serverAudit = match_audit::serverAuditJobBody(
                [this]() -> match_audit::MatchChecker& { return library_.matchChecker().checker(); }),
            .libraryRescan = libraryRescanJobBody([this]() -> LibraryScanner& { return library_.libraryScanner(); }),
            .moveDetection = moveDetectionJobBody([this] { return library_.libraryMaintenance(); }),
            .duplicateScan = duplicateScanJobBody([this] { return rename_.duplicateScanParts(); },
                                                  [this] { rename_.reloadDuplicatesFromCache(); }),
            .fileIdentityBackfill = fileIdentityBackfillJobBody(
                [this]() -> LibraryDatabase& { return db_.database(); },
                [this](const QString& path) { return !library_.scanStorage().knownProblem(path); },
                {[&scheduler] { scheduler.runJobNow(QStringLiteral("duplicate_scan")); },
                 [this] { views_.refreshStatsCache(); }}),
            .codecBackfill = codecBackfillJobBody([this]() -> CodecBackfill& { return library_.codecBackfill(); }),
            .movieOverviewBackfill = movieOverviewBackfillJobBody(
                [this]() -> LibraryDatabase& { return db_.database(); },
                [this]() -> VlxProxy& { return library_.metadataClient(); }, core_.settings()),
            .localArtworkSweep = localArtworkSweepJobBody([this] { return db_.databaseHandle(); }, core_.settings()),
            .missingEpisodeScan =
                missingEpisodeScanJobBody([this]() -> MissingEpisodeService& { return library_.missingEpisodes(); },
                                          library_.lastMissingEpisodeReport(), core_.clock()),
            .artCachePurge = artCachePurgeJobBody(
                core_.appDataFolder().isEmpty() ? std::nullopt : std::optional<QString>(core_.appDataFolder())),
            .integritySweep =
                readabilityCheckJobBody([this]() -> ReadabilitySweep& { return library_.integrityPasses().sweep(); }),
            .matchConfidenceBackfill = matchConfidenceBackfillJobBody(
                [this]() -> LibraryDatabase& { return db_.database(); },
                [this]() -> VlxProxy& { return library_.metadataClient(); }, core_.settings()),
            .fileHashBackfill = [this](std::stop_token stop) -> std::optional<qint64> {
                return library_.libraryBackfills().maybeBackfillFileHashes(stop);
            },
            .fileDateBackfill = [this](std::stop_token stop) -> std::optional<qint64> {
                return library_.libraryBackfills().backfillFileDates(false, stop);
            },
        };
        // The onboarding state is passed as a function, so jobs see its current value and not the
        // one at start-up.
        registerMaintenanceJobs(
            scheduler, core_.settings(), [this] { return core_.onboardingCompleted(); }, library,
            [this]() -> PreservedOriginals& { return rename_.preservedOriginals(); },
            [this]() -> LibraryDatabase& { return db_.database(); },
            [this, keys = std::make_shared<SecureStoreDatabaseKeys>(VlxSecureStorage::shared())] {
                // Put together for each request, while the key store is shared: the lambda owns it
                // through a shared_ptr, so it lasts as long as the registered callable.
                return BackupServices{db_.database(), core_.settings(), *keys, core_.clock()};
            });
        // The triggers need the open library; without one the job is not offered.
        if (db_.databaseHandle()) scheduler.registerMaintenanceJob(pipelineTriggers().maintenanceJob());
        // Comes after the registrations, so the schedule starts with the complete set of jobs.
        scheduler.startScheduler();
        // Takes the scheduler as an argument because the provider does not hold it until this
        // maker returns.
        startReadabilityStampRepair(scheduler);
        startProbeBacklogResume();
        return made;
    });
}

// Starts the repair in the background and gives it two callbacks, one that says whether the
// integrity sweep may run and one that runs it. Without an open library nothing starts and no
// guard is made.
void ShellProvider::startReadabilityStampRepair(BackgroundMaintenanceScheduler& scheduler) {
    if (!db_.databaseHandle()) return;
    // Shared between this provider and the callbacks, so a repair still running after shutdown
    // holds a live guard and finds it disposed, even though the scheduler is gone.
    schedulerDisposal_ = std::make_shared<DisposalGuard>();
    const QString job = QStringLiteral("integrity_sweep");
    StampRepairFollowUp followUp{
        [&scheduler, guard = schedulerDisposal_, job] {
            // Stays false when the guard is already disposed, so the repair is told that the sweep
            // is off. Otherwise both the scheduler as a whole and this job must be enabled.
            bool on = false;
            guard->runUnlessDisposed(
                [&] { on = scheduler.readSchedulerEnabled() && scheduler.isMaintenanceJobEnabled(job); });
            return on;
        },
        [&scheduler, guard = schedulerDisposal_, job] { guard->runUnlessDisposed([&] { scheduler.runJobNow(job); }); }};
    // followUp is copied into the task, which keeps the guard alive beyond this function; the stop
    // token lets the core provider ask the repair to end early.
    core_.runInBackground([this, followUp](std::stop_token stop) {
        runReadabilityStampRepair(db_.database(), core_.settings(), followUp, stop);
    });
}

// Hands the drain the scheduler's own first delay, so changing kFirstDelay affects this resume as
// well as the scheduler. Does nothing without an open library.
void ShellProvider::startProbeBacklogResume() {
    if (!db_.databaseHandle()) return;
    core_.runInBackground([this](std::stop_token stop) {
        library_.probeBacklogDrain().resumeIfPending(BackgroundMaintenanceScheduler::kFirstDelay, stop);
    });
}

// What is kept is the ApplicationIdentification; run() is called on it each time, and callers get
// the LibraryIdentify it returns.
LibraryIdentify& ShellProvider::libraryIdentify() {
    return identification_
        .get([this] { return std::make_unique<ApplicationIdentification>(core_, db_, library_, views_); })
        .run();
}

}  // namespace vlx
