#include "app/shell/app_providers.h"

#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/core_provider.h"
#include "app/core/error_journal.h"
#include "app/core/future_delivery.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/library/duplicate_paths.h"
#include "app/library/identify/match_confidence_backfill.h"
#include "app/library/identify/metadata_kind_verifier.h"
#include "app/library/identify/show_name_repair.h"
#include "app/library/integrity/application_integrity_passes.h"
#include "app/library/integrity/integrity_schedule.h"
#include "app/library/integrity/unreadable_recheck.h"
#include "app/library/library_provider.h"
#include "app/library/maintenance/automatic_purges.h"
#include "app/library/media/codec_backfill.h"
#include "app/library/metadata/application_metadata_client.h"
#include "app/library/metadata/episode_title_backfill.h"
#include "app/library/metadata/local_artwork_sweep.h"
#include "app/library/metadata/missing_episode_service.h"
#include "app/library/metadata/movie_description_backfill.h"
#include "app/library/metadata/movie_tmdb_id_cache.h"
#include "app/library/metadata/poster_art_cache.h"
#include "app/library/metadata/poster_art_lookups.h"
#include "app/library/metadata/series_metadata_cache.h"
#include "app/library/missing/library_backfills.h"
#include "app/library/missing/post_scan_snapshot.h"
#include "app/library/roots/library_root_service.h"
#include "app/library/roots/root_operation_queue.h"
#include "app/library/roots/root_scan_hooks.h"
#include "app/library/roots/root_scan_launcher.h"
#include "app/library/roots/root_watcher.h"
#include "app/library/roots/scan_exclusions.h"
#include "app/library/scan/ffmpeg_tools.h"
#include "app/library/scan/file_enrichment.h"
#include "app/library/scan/library_rescan.h"
#include "app/library/scan/library_scanner.h"
#include "app/library/scan/path_access_guard.h"
#include "app/library/scan/scan_file_system.h"
#include "app/library/scan/scan_storage.h"
#include "app/library/storage/storage_health_controller.h"
#include "app/rename/batch/batch_rename_run.h"
#include "app/rename/compliance/compliance_state.h"
#include "app/rename/compliance/naming_compliance_service.h"
#include "app/rename/duplicates/duplicate_focus.h"
#include "app/rename/duplicates/duplicate_scan.h"
#include "app/rename/duplicates/duplicate_scan_cache.h"
#include "app/rename/duplicates/duplicate_subtitle_rescue.h"
#include "app/rename/duplicates/duplicates_controller.h"
#include "app/rename/duplicates/file_identity_backfill.h"
#include "app/rename/folder_names/folder_name_check.h"
#include "app/rename/organise/organise_choices_store.h"
#include "app/rename/originals/preserved_originals_service.h"
#include "app/rename/profiles/ready_made_rename_profiles.h"
#include "app/rename/queue/smart_rename_queue_service.h"
#include "app/rename/regeneration/name_regeneration.h"
#include "app/rename/relations/cascade_rename_service.h"
#include "app/rename/rename_provider.h"
#include "app/rename/track_record/track_record_service.h"
#include "app/rename/track_record/track_record_upkeep.h"
#include "app/rename/yard/enrichment/enrichment_wiring.h"
#include "app/rename/yard/enrichment/switching_yard_enrichment.h"
#include "app/rename/yard/intake/switching_yard_intake.h"
#include "app/rename/yard/review_dismissal_store.h"
#include "app/rename/yard/switching_yard_state.h"
#include "app/rename/yard/yard_items_feed.h"
#include "app/safety/lock/delete_authorization.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/lock/wrong_attempt_erase.h"
#include "app/safety/safety_provider.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "app/shell/application_identification.h"
#include "app/shell/maintenance_job_registration.h"
#include "app/views/dashboard/snapshots/daily_stats_snapshot.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/views_provider.h"

#include <QDebug>
#include <QDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <stdexcept>

namespace vlx {

AppProviders::AppProviders(Services services, QObject* parent)
    : QObject(parent),
      core_(std::make_unique<CoreProvider>(std::move(services))),
      db_(std::make_unique<DbProvider>(*core_)),
      library_(std::make_unique<LibraryProvider>(*core_, *db_)),
      rename_(std::make_unique<RenameProvider>(*core_, *db_, *library_)),
      safety_(std::make_unique<SafetyProvider>(*core_, *rename_)),
      views_(std::make_unique<ViewsProvider>(*core_, *db_, *library_)),
      controllerHooks_(std::make_unique<AppControllerHooks>()) {}

AppProviders::~AppProviders() {
    // Work on the background threads hears the stop before any area ends its
    // own, so that none waits for work the background-work gate holds back.
    core_->askBackgroundWorkToStop();
    // The scheduler's jobs use the services below it; they stop first.
    if (schedulerDisposal_) schedulerDisposal_->dispose();
    scheduler_.reset();
    rename_->aboutToShutdown();
    library_->aboutToShutdown();
    core_->aboutToShutdown();
}

void AppProviders::setAppControllerHooks(const AppControllerHooks& hooks) {
    *controllerHooks_ = hooks;
}

void AppProviders::makeOnOwnThread(std::once_flag& once, const char* service, const std::function<void()>& make) {
    std::call_once(once, [&] {
        if (QThread::currentThread() != thread()) throw ServiceMadeOffItsThread(service);
        make();
    });
}

AppController& AppProviders::appController() {
    makeOnOwnThread(controllerOnce_, "The settings facade", [this] {
        AppControllerHooks hooks = *controllerHooks_;
        hooks.configureMetadataClient = [this](bool originalLanguageTitles, const QString& languageCode) {
            VlxProxy& client = library_->metadataClient();
            client.setTitleOriginalLanguage(originalLanguageTitles);
            client.setClientLanguage(languageCode);
        };
        hooks.startShowNameRepair = [this] {
            core_->runInBackground([this](std::stop_token) {
                const auto repaired = runShowNameRepairOnce(db_->database(), core_->settings());
                if (!repaired)
                    qWarning().noquote() << QStringLiteral("Startup: show-name repair failed: ") +
                                                repaired.error().message;
            });
        };
        // The controller's saves run off the UI thread, and so does the regeneration they set going.
        hooks.regenerateNames = [this]() -> tl::expected<void, QString> {
            auto regenerated = regenerateNames(db_->database(), currentNamingSettings(core_->settings()));
            if (!regenerated) return tl::make_unexpected(regenerated.error());
            return {};
        };
        // Items put back to "Pending" by a settings change are looked up again.
        hooks.enrichQueueItems = [this] {
            QMetaObject::invokeMethod(this, [this] { rename_->yardEnrichment().enrichQueueItems(); });
        };
        hooks.invalidateCompliance = [this] { rename_->namingCompliance().invalidate(); };
        controller_ =
            std::make_unique<AppController>(core_->settings(), core_->secrets(), db_->databaseHandle(), hooks);
    });
    return *controller_;
}

BackgroundMaintenanceScheduler& AppProviders::maintenanceScheduler() {
    makeOnOwnThread(schedulerOnce_, "The maintenance scheduler", [this] {
        ProcessingCenter& center = core_->processingCenter();
        auto hook = [&center](const QString& id, const QString& title, const QString& event, const QString& error) {
            if (event == QLatin1String("start")) {
                center.startProcessingJob(id, title);
            } else if (event == QLatin1String("done")) {
                center.finishProcessingJob(id);
            } else {
                center.finishProcessingJob(id, error.isEmpty() ? QStringLiteral("failed") : error);
            }
        };
        scheduler_ =
            std::make_unique<BackgroundMaintenanceScheduler>(core_->settings(), core_->gate(), core_->clock(), hook);
        LibraryJobBodies library;
        library.libraryRescan =
            libraryRescanJobBody([this]() -> LibraryScanner& { return library_->libraryScanner(); });
        library.movieOverviewBackfill = movieOverviewBackfillJobBody(
            [this]() -> LibraryDatabase& { return db_->database(); },
            [this]() -> VlxProxy& { return library_->metadataClient(); }, core_->settings());
        library.missingEpisodeScan =
            missingEpisodeScanJobBody([this]() -> MissingEpisodeService& { return library_->missingEpisodes(); },
                                      library_->lastMissingEpisodeReport(), core_->clock());
        library.localArtworkSweep =
            localArtworkSweepJobBody([this] { return db_->databaseHandle(); }, core_->settings());
        library.matchConfidenceBackfill = matchConfidenceBackfillJobBody(
            [this]() -> LibraryDatabase& { return db_->database(); },
            [this]() -> VlxProxy& { return library_->metadataClient(); }, core_->settings());
        library.codecBackfill = codecBackfillJobBody([this]() -> CodecBackfill& { return library_->codecBackfill(); });
        library.fileHashBackfill = [this](std::stop_token stop) -> std::optional<qint64> {
            return library_->libraryBackfills().maybeBackfillFileHashes(stop);
        };
        library.fileDateBackfill = [this](std::stop_token stop) -> std::optional<qint64> {
            return library_->libraryBackfills().backfillFileDates(false, stop);
        };
        library.artCachePurge = artCachePurgeJobBody(
            core_->appDataFolder().isEmpty() ? std::nullopt : std::optional<QString>(core_->appDataFolder()));
        library.moveDetection = moveDetectionJobBody([this] { return library_->libraryMaintenance(); });
        library.integritySweep =
            readabilityCheckJobBody([this]() -> ReadabilitySweep& { return library_->integrityPasses().sweep(); });
        library.duplicateScan = duplicateScanJobBody([this] { return rename_->duplicateScanParts(); },
                                                     [this] { rename_->reloadDuplicatesFromCache(); });
        library.fileIdentityBackfill = fileIdentityBackfillJobBody(
            [this]() -> LibraryDatabase& { return db_->database(); },
            [this](const QString& path) { return !library_->scanStorage().knownProblem(path); },
            [this] { scheduler_->runJobNow(QStringLiteral("duplicate_scan")); });
        registerMaintenanceJobs(
            *scheduler_, core_->settings(), [this] { return core_->onboardingCompleted(); }, library,
            [this]() -> PreservedOriginals& { return rename_->preservedOriginals(); },
            [this]() -> LibraryDatabase& { return db_->database(); });
        scheduler_->startScheduler();
        schedulerMade_ = true;
        startReadabilityStampRepair();
    });
    return *scheduler_;
}

void AppProviders::startReadabilityStampRepair() {
    if (!db_->databaseHandle()) return;
    schedulerDisposal_ = std::make_shared<DisposalGuard>();
    const QString job = QStringLiteral("integrity_sweep");
    StampRepairFollowUp followUp{
        [this, guard = schedulerDisposal_, job] {
            bool on = false;
            guard->runUnlessDisposed(
                [&] { on = scheduler_->readSchedulerEnabled() && scheduler_->isMaintenanceJobEnabled(job); });
            return on;
        },
        [this, guard = schedulerDisposal_, job] { guard->runUnlessDisposed([&] { scheduler_->runJobNow(job); }); }};
    core_->runInBackground([this, followUp](std::stop_token stop) {
        runReadabilityStampRepair(db_->database(), core_->settings(), followUp, stop);
    });
}

LibraryIdentify& AppProviders::libraryIdentify() {
    makeOnOwnThread(identificationOnce_, "The library identification run",
                    [this] { identification_ = std::make_unique<ApplicationIdentification>(*this); });
    return identification_->run();
}

}  // namespace vlx
