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
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "app/shell/application_identification.h"
#include "app/shell/maintenance_job_registration.h"
#include "app/views/dashboard/snapshots/daily_stats_snapshot.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"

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
      controllerHooks_(std::make_unique<AppControllerHooks>()) {
    LibraryProvider::LaterAreaHooks& library = library_->laterAreas();
    library.refreshStatsCache.fill([this] { refreshStatsCache(); });
    library.takeDailyStatsSnapshot.fill([this] { takeDailyStatsSnapshot(); });
    library.refreshCompliance.fill([this] { namingCompliance().invalidate(); });
    library.loadDuplicateScanResults.fill([this] { DuplicateScanCache::instance().restore(db_->database()); });
    library.forgetDuplicateScanRoot.fill(
        [](const QString& folder) { DuplicateScanCache::instance().forgetFolder(folder); });
    library.persistDuplicateScanResults.fill([this] { DuplicateScanCache::instance().persist(db_->database()); });
}

AppProviders::~AppProviders() {
    // The scheduler's jobs use the services below it; they stop first.
    if (schedulerDisposal_) schedulerDisposal_->dispose();
    scheduler_.reset();
    if (trackRecord_) trackRecord_->dispose();
    core_->askBackgroundWorkToStop();
    // Its delete run stops before the next copy; it waits for its own work.
    duplicates_.reset();
    library_->aboutToShutdown();
    // The Yard's look-ups end after the items in hand; the intake's walks
    // stop with the background threads.
    yardIntake_.reset();
    yardEnrichment_.reset();
    core_->aboutToShutdown();
    // The services below go before the library's, whose scans may still call them.
    LibraryProvider::LaterAreaHooks& library = library_->laterAreas();
    library.refreshStatsCache.clear();
    library.takeDailyStatsSnapshot.clear();
    library.refreshCompliance.clear();
    library.loadDuplicateScanResults.clear();
    library.forgetDuplicateScanRoot.clear();
    library.persistDuplicateScanResults.clear();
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

StatsSummaryRefresher& AppProviders::statsRefresher() {
    std::call_once(statsRefresherOnce_, [this] {
        statsRefresher_ = std::make_unique<StatsSummaryRefresher>([this] { return db_->databaseHandle(); },
                                                                  core_->clock(), core_->appDataFolder());
    });
    return *statsRefresher_;
}

StatsSummaryState& AppProviders::statsSummary() {
    StatsSummaryRefresher& refresher = statsRefresher();
    makeOnOwnThread(statsSummaryOnce_, "The statistics summary",
                    [&] { statsSummary_ = std::make_unique<StatsSummaryState>(refresher); });
    return *statsSummary_;
}

StatsSnapshotsState& AppProviders::statsSnapshots() {
    makeOnOwnThread(statsSnapshotsOnce_, "The statistics snapshots", [this] {
        statsSnapshots_ = std::make_unique<StatsSnapshotsState>([this] { return db_->databaseHandle(); });
    });
    return *statsSnapshots_;
}

void AppProviders::refreshStatsCache() {
    const QFuture<StatsComputation> computed = statsRefresher().refresh();
    // The states live on this object's thread; a caller on a worker hands
    // the delivery over to it.
    QMetaObject::invokeMethod(this, [this, computed] {
        whenFinished(computed, this, [this](const StatsComputation& result) {
            if (!result) {
                qWarning().noquote() << QStringLiteral("refreshStatsCache skipped (container/DB unavailable): ") +
                                            result.error();
                return;
            }
            if (statsSummary_ && statsSummary_->created()) statsSummary_->invalidate();
            if (statsSnapshots_ && statsSnapshots_->created()) statsSnapshots_->invalidate();
        });
    });
}

void AppProviders::takeDailyStatsSnapshot() {
    std::call_once(dailySnapshotsOnce_, [this] {
        dailySnapshots_ = std::make_unique<DailyStatsSnapshots>([this] { return db_->databaseHandle(); },
                                                                core_->settings(), core_->clock());
    });
    const auto taken = dailySnapshots_->takeDailyStatsSnapshot();
    if (!taken) throw std::runtime_error(taken.error().toStdString());
    if (*taken == DailySnapshotOutcome::taken) {
        QMetaObject::invokeMethod(this, [this] {
            if (statsSnapshots_ && statsSnapshots_->created()) statsSnapshots_->invalidate();
        });
    }
}

void AppProviders::takeDailyStatsSnapshotInBackground() {
    core_->runInBackground([this](std::stop_token stop) {
        try {
            core_->gate().runBackgroundJob([this] { takeDailyStatsSnapshot(); }, QStringLiteral("Stats snapshot"),
                                           stop);
        } catch (const BackgroundJobCancelled&) {
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("takeDailyStatsSnapshot: ") + QString::fromUtf8(error.what());
        }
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
            QMetaObject::invokeMethod(this, [this] { yardEnrichment().enrichQueueItems(); });
        };
        hooks.invalidateCompliance = [this] { namingCompliance().invalidate(); };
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
        library.duplicateScan = duplicateScanJobBody([this] { return duplicateScanParts(); },
                                                     [this] {
                                                         QMetaObject::invokeMethod(this, [this] {
                                                             if (duplicates_) duplicates_->refreshFromCache();
                                                         });
                                                     });
        library.fileIdentityBackfill = fileIdentityBackfillJobBody(
            [this]() -> LibraryDatabase& { return db_->database(); },
            [this](const QString& path) { return !library_->scanStorage().knownProblem(path); },
            [this] { scheduler_->runJobNow(QStringLiteral("duplicate_scan")); });
        registerMaintenanceJobs(
            *scheduler_, core_->settings(), [this] { return core_->onboardingCompleted(); }, library,
            [this]() -> PreservedOriginals& { return preservedOriginals(); },
            [this]() -> LibraryDatabase& { return db_->database(); });
        scheduler_->startScheduler();
        schedulerMade_ = true;
        startReadabilityStampRepair();
    });
    return *scheduler_;
}

TelemetryService& AppProviders::telemetry() {
    std::call_once(telemetryOnce_, [this] {
        telemetry_ = std::make_unique<TelemetryService>(core_->settings());
        telemetry_->initialize();
    });
    return *telemetry_;
}

PinService& AppProviders::pinService() {
    std::call_once(pinsOnce_, [this] {
        pins_ = std::make_unique<PinService>(core_->secrets(), core_->settings(), core_->clock(),
                                             eraseThroughProcessHook());
    });
    return *pins_;
}

UnlockSession& AppProviders::unlockSession() {
    std::call_once(unlockSessionOnce_, [this] { unlockSession_ = std::make_unique<UnlockSession>(core_->settings()); });
    return *unlockSession_;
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

void AppProviders::sweepSmartRenameQueue() {
    if (!db_->databaseHandle()) return;
    core_->runInBackground([this](std::stop_token) {
        SmartRenameQueueService(db_->databaseHandle(), core_->settings(), core_->clock()).sweepSmartRenameQueue();
    });
}

void AppProviders::registerOriginalsFoldersOnce() {
    if (!db_->databaseHandle()) return;
    core_->runInBackground(
        [this](std::stop_token stop) { runRetroactiveScanOnce(preservedOriginals(), core_->settings(), stop); });
}

void AppProviders::seedReadyMadeProfiles() {
    if (!db_->databaseHandle()) return;
    const QDateTime now = core_->clock().now();
    db_->databaseHandle()->submit([now](DbSession& session) {
        auto seeded = seedReadyMadeRenameProfiles(session, now);
        if (!seeded)
            qWarning().noquote() << QStringLiteral("RenameProfiles: seeding failed: ") + seeded.error().message;
        return seeded;
    });
}

LibraryIdentify& AppProviders::libraryIdentify() {
    makeOnOwnThread(identificationOnce_, "The library identification run",
                    [this] { identification_ = std::make_unique<ApplicationIdentification>(*this); });
    return identification_->run();
}

SwitchingYardState& AppProviders::switchingYard() {
    makeOnOwnThread(yardOnce_, "The Switching Yard state", [this] {
        LibraryStreamContext context;
        context.database = db_->databaseHandle();
        if (!context.database) throw DatabaseNotBound();
        context.gate = &core_->gate();
        yard_ = std::make_unique<SwitchingYardState>();
        followYardItems(yard_.get(), context, *yard_);
    });
    return *yard_;
}

ReviewDismissalStore& AppProviders::reviewDismissals() {
    std::call_once(dismissalsOnce_,
                   [this] { dismissals_ = std::make_unique<ReviewDismissalStore>(core_->appDataFolder()); });
    return *dismissals_;
}

OrganiseChoicesStore& AppProviders::organiseChoices() {
    std::call_once(organiseChoicesOnce_, [this] {
        organiseChoices_ = std::make_unique<OrganiseChoicesStore>(core_->appDataFolder(), core_->clock());
    });
    return *organiseChoices_;
}

BatchRenameRun& AppProviders::batchRename() {
    std::call_once(batchRenameOnce_, [this] {
        if (!db_->databaseHandle()) throw DatabaseNotBound();
        RenameRunHooks hooks;
        const SettingsStore* settings = &core_->settings();
        hooks.readSettings = [settings] { return readRenameRunSettings(*settings); };
        hooks.dropComplianceEntries = [this](const QStringList& oldPaths) {
            namingCompliance().dropRenamedFromCompliance(oldPaths);
        };
        batchRename_ =
            std::make_unique<BatchRenameRun>(db_->database(), switchingYard(), &reviewDismissals(), std::move(hooks));
    });
    return *batchRename_;
}

FolderSuggestionNotifier& AppProviders::folderSuggestions() {
    std::call_once(folderSuggestionsOnce_, [this] {
        if (!db_->databaseHandle()) throw DatabaseNotBound();
        folderSuggestions_ = std::make_unique<FolderSuggestionNotifier>(
            db_->databaseHandle(),
            FolderSuggestionStore(QDir(core_->appDataFolder()).filePath(QStringLiteral("folder_suggestions.json"))));
    });
    return *folderSuggestions_;
}

ComplianceState& AppProviders::complianceState() {
    std::call_once(complianceStateOnce_, [this] { complianceState_ = std::make_unique<ComplianceState>(); });
    return *complianceState_;
}

NamingComplianceService& AppProviders::namingCompliance() {
    std::call_once(namingComplianceOnce_, [this] {
        namingCompliance_ = std::make_unique<NamingComplianceService>(NamingComplianceParts{
            [this] { return db_->databaseHandle(); }, &core_->settings(), &complianceState(), core_->appDataFolder()});
    });
    return *namingCompliance_;
}

void AppProviders::setPicturePixelSizeReader(PixelSizeReader reader) {
    pixelSizeReader_ = std::move(reader);
}

SwitchingYardEnrichment& AppProviders::yardEnrichment() {
    makeOnOwnThread(yardEnrichmentOnce_, "The Switching Yard enrichment", [this] {
        EnrichmentParts parts;
        parts.database = db_->databaseHandle();
        if (!parts.database) throw DatabaseNotBound();
        parts.settings = &core_->settings();
        parts.client = &library_->metadataClient();
        attachYardServices(parts, pixelSizeReader_);
        attachYardState(parts, switchingYard());
        // Watch-folder arrivals that the look-ups made "Ready" (a match the
        // metadata service confirmed; a guess stays in "Review") are renamed
        // at the end of the enrichment, in line behind any run under way.
        BatchRenameRun& rename = batchRename();
        parts.autoRenameWatchFolderArrivals = [&rename](const QList<qint64>& ids) { rename.renameReady(ids); };
        yardEnrichment_ = std::make_unique<SwitchingYardEnrichment>(std::move(parts));
    });
    return *yardEnrichment_;
}

SwitchingYardIntake& AppProviders::yardIntake() {
    makeOnOwnThread(yardIntakeOnce_, "The Switching Yard intake", [this] {
        if (!db_->databaseHandle()) throw DatabaseNotBound();
        SwitchingYardState& state = switchingYard();
        SwitchingYardEnrichment& enrichment = yardEnrichment();
        PathAccessGuard& guard = pathAccessGuardInstance();
        SwitchingYardIntakeHooks hooks;
        hooks.setBusy = [&state](bool busy) { state.setBusy(busy); };
        hooks.addingStarted = [&state](const QStringList& paths) { state.beginAddingFolders(paths); };
        hooks.folderAdded = [&state](const QString& path, int found) { state.setFolderAddedCount(path, found); };
        hooks.addingEnded = [&state](const QStringList& paths) { state.endAddingFolders(paths); };
        hooks.setIncomingCount = [&state](int count) { state.setIncomingCount(count); };
        hooks.setBatchTotal = [&state](int total) { state.setBatchTotal(total); };
        hooks.resetListFilter = [&state] { state.resetListFilter(); };
        hooks.startEnrichment = [&enrichment] { enrichment.enrichQueueItems(); };
        hooks.markAccepted = [this](const QStringList& paths) {
            core_->runInBackground([this, paths](std::stop_token) {
                reviewDismissals().setReviewDecisions(paths, ReviewDecision::Accepted);
            });
        };
        // The guard refuses every path until it knows the allowed folders, so
        // an intake before the first scan collects them first.
        auto runner = [this, &guard](std::function<void(std::stop_token)> work) {
            core_->runInBackground([this, &guard, work = std::move(work)](std::stop_token stop) {
                if (!guard.isActive())
                    collectAllowedRoots(guard, db_->database(), core_->settings(), core_->appDataFolder());
                work(stop);
            });
        };
        yardIntake_ =
            std::make_unique<SwitchingYardIntake>(db_->databaseHandle(), std::move(runner), std::move(hooks), guard);
    });
    return *yardIntake_;
}

CascadeRenameService& AppProviders::cascadeRename() {
    makeOnOwnThread(cascadeOnce_, "The cascade rename",
                    [this] { cascade_ = std::make_unique<CascadeRenameService>(db_->database()); });
    return *cascade_;
}

PreservedOriginals& AppProviders::preservedOriginals() {
    std::call_once(originalsOnce_, [this] {
        originals_ = std::make_unique<PreservedOriginals>(db_->database(), core_->settings(), core_->clock());
    });
    return *originals_;
}

DuplicateScanParts AppProviders::duplicateScanParts() {
    MediaProbe& probe = library_->scannerProbe();
    return DuplicateScanParts{db_->database(), core_->settings(), DuplicateScanCache::instance(),
                              [&probe](const DuplicateGroup& group) { return smartRecommend(group, probe).result(); }};
}

DuplicatesController& AppProviders::duplicatesController() {
    makeOnOwnThread(duplicatesOnce_, "The duplicates controller", [this] {
        DuplicatesControllerServices parts{db_->database(),
                                           core_->settings(),
                                           core_->processingCenter(),
                                           DuplicateScanCache::instance(),
                                           core_->backgroundThreads(),
                                           {},
                                           {},
                                           db_->auditLog(),
                                           library_->scanStorage(),
                                           {},
                                           {}};
        parts.scanPass = [this]() -> std::optional<QString> {
            return core_->gate().runBackgroundJob(
                [this]() -> std::optional<QString> {
                    const auto scanned = runDuplicateScan(duplicateScanParts());
                    if (!scanned) return scanned.error().message;
                    return std::nullopt;
                },
                QStringLiteral("Duplicate scan"), core_->backgroundStopToken());
        };
        // The text the page's delete prompt gave ("" when none was needed),
        // checked before anything is deleted; a store that cannot be read
        // fails the check rather than reading as a wrong entry.
        parts.credentialAccepted = [this](const QString& credential) {
            const CredentialCheck check =
                ActionAuthorization(pinService(), unlockSession(), core_->secrets()).checkDeleteCredential(credential);
            if (check.outcome == CheckOutcome::StoreUnavailable && check.storeError)
                throw std::runtime_error(secureStoreProblemText(*check.storeError).toStdString());
            return check.accepted();
        };
        // FFmpeg is looked for at each save, so one installed meanwhile is used.
        parts.rescueSubtitles = [this](const QString& source, const QString& besideFile, const TrackInventory& tracks) {
            if (const std::optional<QString> ffmpeg = FfmpegLocator().ffmpegPath())
                return rescueSubtitleTracks(db_->database(), *ffmpeg, source, besideFile, tracks);
            std::vector<SubtitleRescueOutcome> failed;
            for (const MediaTrack& track : tracks)
                failed.push_back({track, std::nullopt, QStringLiteral("FFmpeg is not available")});
            return failed;
        };
        duplicates_ = std::make_unique<DuplicatesController>(std::move(parts));
    });
    return *duplicates_;
}

DuplicatePaths& AppProviders::duplicatePaths() {
    makeOnOwnThread(duplicatePathsOnce_, "The duplicate paths", [this] {
        duplicatePaths_ = std::make_unique<DuplicatePaths>();
        DuplicatesController& controller = duplicatesController();
        const auto follow = [this, &controller] { duplicatePaths_->setIndex(duplicatePathIndex(controller.state())); };
        connect(&controller, &DuplicatesController::stateChanged, duplicatePaths_.get(), follow);
        follow();
    });
    return *duplicatePaths_;
}

DuplicateFocus& AppProviders::duplicateFocus() {
    makeOnOwnThread(duplicateFocusOnce_, "The duplicates focus",
                    [this] { duplicateFocus_ = std::make_unique<DuplicateFocus>(); });
    return *duplicateFocus_;
}

TrackRecord& AppProviders::trackRecord() {
    makeOnOwnThread(trackRecordOnce_, "The Track Record", [this] {
        trackRecord_ = std::make_unique<TrackRecord>(db_->databaseHandle(), core_->settings(), core_->clock(),
                                                     legacyTrackRecordFile());
    });
    return *trackRecord_;
}

}  // namespace vlx
