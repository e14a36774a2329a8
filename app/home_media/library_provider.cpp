/*
 * Makes the library area's services when they are first asked for and ties them together. The
 * accessors pass a factory to a Lazy member, and the factories call other accessors, so asking for
 * one service also makes those it is built on. The scanner is the centre: its probe and storage
 * health are lent to the backfills, the integrity passes and the purges. It needs the metadata
 * client, which throws DatabaseNotBound when no database is bound, so whatever reaches the scanner
 * needs a database too. Calls to areas built on top go through laterAreas_, and long work goes to
 * the core's background threads.
 */
#include "app/home_media/library_provider.h"

#include "app/home_media/legacy_home_move_import.h"

#include "app/browse/missing/library_backfills.h"
#include "app/browse/missing/post_scan_snapshot.h"
#include "app/catalog/integrity/application_integrity_passes.h"
#include "app/catalog/integrity/integrity_schedule.h"
#include "app/catalog/integrity/unreadable_recheck.h"
#include "app/catalog/maintenance/automatic_purges.h"
#include "app/catalog/media/codec_backfill.h"
#include "app/catalog/roots/library_root_service.h"
#include "app/catalog/roots/root_operation_queue.h"
#include "app/catalog/roots/root_scan_hooks.h"
#include "app/catalog/roots/root_scan_launcher.h"
#include "app/catalog/roots/root_watcher.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/file_enrichment.h"
#include "app/catalog/scan/library_rescan.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/probe_backlog_drain.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/storage/storage_destination_quick_add.h"
#include "app/catalog/storage/storage_health_controller.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/core_provider.h"
#include "app/core/error_journal.h"
#include "app/core/processing_center.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/application_metadata_client.h"
#include "app/identify/metadata/episode_title_backfill.h"
#include "app/identify/metadata/missing_episode_service.h"
#include "app/identify/metadata/movie_tmdb_id_cache.h"
#include "app/identify/metadata/poster_art_cache.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/identify/metadata/series_metadata_cache.h"
#include "app/identify/metadata_kind_verifier.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_checker_parts.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

namespace vlx {

LibraryProvider::LibraryProvider(CoreProvider& core, DbProvider& db, QObject* parent)
    : QObject(parent), core_(core), db_(db) {}

// Defined here because the header only forward-declares most of the services, and destroying them
// needs their full types. Members go in reverse order of declaration, which is what the header's
// notes on their order rely on.
LibraryProvider::~LibraryProvider() = default;

// Uses ifMade() and not fileEnrichment(), which would make the service, and the scanner with it,
// during shutdown just to stop it.
void LibraryProvider::aboutToShutdown() {
    // A file-details run on the background threads has its own stop.
    if (FileEnrichment* enrichment = enrichment_.ifMade()) enrichment->stop();
}

// Makes the scanner, its probe and its storage health as one object, which the accessors below
// share. The factory also makes the exclusions, the root operation queue, the snapshot import and
// the metadata client, so none of those may ask for the scanner while being made.
ApplicationLibraryScanner& LibraryProvider::scannerParts() {
    return scanner_.get([this] {
        auto parts = std::make_unique<ApplicationLibraryScanner>(db_.databaseHandle(), core_.settings(), core_.gate(),
                                                                 core_.clock(), core_.appDataFolder());
        LibraryScanHooks hooks = rootScanHooks(scanExclusions(), rootOperations());
        // The import is made now and the hook keeps a reference to it. That holds because
        // homeMoveImport_ is declared before scanner_ and so is destroyed after it.
        hooks.ensureHomeMoveSnapshotsImported = [&import = homeMoveImport()] { import.runOnce(); };
        hooks.takeLibrarySnapshot = [this](const QString& rootPath) {
            // The root path is captured by value, since the caller's string may be gone by the
            // time the worker runs. The scan does not wait for the snapshot.
            core_.runInBackground([this, rootPath](std::stop_token) {
                capturePostScanSnapshot(db_.database(), core_.clock(), rootPath);
            });
        };
        // The lambdas go through laterAreas_ when they are called, not when they are made, so an
        // area that fills its hook after the scanner exists is still reached.
        hooks.refreshStatsCache = [this] { laterAreas_.refreshStatsCache(); };
        hooks.takeDailyStatsSnapshot = [this] { laterAreas_.takeDailyStatsSnapshot(); };
        hooks.libraryScanHook = [this](const QString& rootPath, int found) {
            laterAreas_.afterLibraryScan(rootPath, found);
        };
        // The hooks and the kind verifier are set before the factory returns, so no caller can get
        // hold of a scanner that lacks them.
        parts->scanner().setHooks(std::move(hooks));
        parts->scanner().setKindVerifier(std::make_shared<MetadataKindVerifier>(metadataClient()));
        return parts;
    });
}

LegacyHomeMoveImport& LibraryProvider::homeMoveImport() {
    return homeMoveImport_.get([this] {
        return std::make_unique<LegacyHomeMoveImport>(db_.databaseHandle(), core_.appDataFolder(), core_.clock());
    });
}

LibraryScanner& LibraryProvider::libraryScanner() {
    return scannerParts().scanner();
}

MediaProbe& LibraryProvider::scannerProbe() {
    return scannerParts().probe();
}

ScanStorageHealth& LibraryProvider::scanStorage() {
    return scannerParts().storage();
}

StorageHealthController& LibraryProvider::storageHealthController() {
    return storageController_.get([this] {
        return std::make_unique<StorageHealthController>(scannerParts().storageHealth(), core_.clock(),
                                                         StorageNoticeSink{});
    });
}

LibraryBackfills& LibraryProvider::libraryBackfills() {
    return backfills_.get([this] {
        // The busy hold is passed as a function, so it is taken when a backfill asks for it and
        // not while the service is being made.
        return std::make_unique<LibraryBackfills>(LibraryBackfills::Services{
            db_.database(), core_.settings(), core_.clock(), scanStorage(), [this] { laterAreas_.refreshStatsCache(); },
            [this] { return libraryScanner().holdBusy(); }});
    });
}

StorageDestinationQuickAdd& LibraryProvider::storageDestinations() {
    return storageDestinations_.get([this] {
        return std::make_unique<StorageDestinationQuickAdd>(StorageDestinationQuickAdd::Services{
            db_.database(), core_.settings(), ownFoldersWith(core_.appDataFolder()), pathAccessGuardInstance()});
    });
}

FileEnrichment& LibraryProvider::fileEnrichment() {
    return enrichment_.get([this] {
        return std::make_unique<FileEnrichment>(FileEnrichment::Services{db_.databaseHandle(),
                                                                         scannerProbe(),
                                                                         localFileSystem(),
                                                                         core_.gate(),
                                                                         core_.clock(),
                                                                         0,
                                                                         [this] { laterAreas_.refreshStatsCache(); },
                                                                         {}});
    });
}

CodecBackfill& LibraryProvider::codecBackfill() {
    return codecBackfill_.get([this] {
        return std::make_unique<CodecBackfill>(CodecBackfill::Services{db_.databaseHandle(), scannerProbe(),
                                                                       localFileSystem(), core_.settings(),
                                                                       [this] { laterAreas_.refreshStatsCache(); }});
    });
}

ProbeBacklogDrain& LibraryProvider::probeBacklogDrain() {
    return probeDrain_.get([this] {
        // The drain gets three functions: how many rows still need codec data, one batch of the
        // backfill with the number it handled, and whether first-run setup is done.
        return std::make_unique<ProbeBacklogDrain>(
            core_.settings(),
            [this] {
                auto pending = db_.database().run([](DbSession& session) { return countRowsNeedingCodecData(session); });
                // The function yields a plain number, which has no room for an error, so a
                // database failure leaves as an exception. Returning 0 instead would read as an
                // empty backlog.
                if (!pending) throw std::runtime_error(pending.error().message.toStdString());
                return *pending;
            },
            [this] {
                Result<int> handled = codecBackfill().backfillCodecData();
                // As with the count, a failed batch is thrown so that it cannot pass for one that
                // handled nothing.
                if (!handled) throw std::runtime_error(handled.error().toStdString());
                return qint64(*handled);
            },
            [this] { return core_.onboardingCompleted(); });
    });
}

ApplicationIntegrityPasses& LibraryProvider::integrityPasses() {
    return integrity_.get([this] {
        ScanStorageHealth& storage = scanStorage();
        return std::make_unique<ApplicationIntegrityPasses>(
            IntegrityPassContext{db_.databaseHandle(), core_.settings(), core_.gate(), core_.clock(), storage,
                                 core_.processingCenter(), [this] { laterAreas_.refreshStatsCache(); }});
    });
}

// The bundle is put together at each call and not kept in a Lazy member. Asking for it makes the
// scanner if that has not happened yet, so it needs a bound database.
LibraryMaintenanceServices LibraryProvider::libraryMaintenance() {
    ScanStorageHealth& storage = scanStorage();
    return {db_.database(),   storage,       localFileSystem(), core_.gate(),
            core_.settings(), core_.clock(), purgeActivity_,    {}};
}

void LibraryProvider::backfillEpisodeTitlesOncePerDay(std::stop_token stop) {
    // One cache object serves the whole run. The callback below holds it by reference, so it must
    // not be called after this function returns.
    SeriesMetadataCache series(db_.database(), metadataClient(), core_.clock());
    const auto updated = backfillEpisodeTitles(
        {db_.database(), core_.settings(), core_.clock(),
         [&series](qint64 tvdbId) { return series.seedSeries(tvdbId); }, [this] { laterAreas_.refreshStatsCache(); },
         [this] { return libraryScanner().holdBusy(); }},
        stop);
    // A failure that comes with a stop request is taken as the effect of quitting, and is neither
    // logged nor journalled.
    if (!updated && !stop.stop_requested()) {
        qWarning().noquote() << QStringLiteral("backfillEpisodeTitles: ") + updated.error();
        recordError(updated.error(), QStringLiteral("backfillEpisodeTitles"));
    }
}

ScanExclusions& LibraryProvider::scanExclusions() {
    return exclusions_.get([this] { return std::make_unique<ScanExclusions>(core_.settings(), core_.clock()); });
}

// The scanner's hooks and the root service are given this same queue; with one each, neither would
// see the operations of the other.
RootOperationQueue& LibraryProvider::rootOperations() {
    return rootOperations_.get([] { return std::make_unique<RootOperationQueue>(); });
}

RootScanLauncher& LibraryProvider::rootScans() {
    return rootScans_.get([this] { return std::make_unique<RootScanLauncher>(libraryScanner()); });
}

LibraryRootService& LibraryProvider::libraryRoots() {
    return roots_.get([this] {
        // Making the launcher makes the scanner first, so the scan hooks are in place before the
        // root service can start a scan.
        RootScanLauncher& launcher = rootScans();
        LibraryRootHooks hooks;
        hooks.refreshCompliance = [this] { laterAreas_.refreshCompliance(); };
        hooks.loadDuplicateScanResults = [this] { laterAreas_.loadDuplicateScanResults(); };
        hooks.forgetDuplicateScanRoot = [this](const QString& folder) { laterAreas_.forgetDuplicateScanRoot(folder); };
        hooks.persistDuplicateScanResults = [this] { laterAreas_.persistDuplicateScanResults(); };
        hooks.refreshStatsCache = [this] { laterAreas_.refreshStatsCache(); };
        // This is the import object that the scanner's hook holds too. Whichever comes first does
        // the work, and the other waits for it or finds it done.
        hooks.importHomeMoveSnapshotsOnce = [&import = homeMoveImport()] { import.runOnce(); };
        return std::make_unique<LibraryRootService>(launcher, rootOperations(), core_.clock(), hooks);
    });
}

void LibraryProvider::resumeIncompleteScans() {
    // Without a database there is nothing to resume, and making the scanner on the next line would
    // throw.
    if (!db_.databaseHandle()) return;
    // The scanner is made on the calling thread, so the job carries only a reference to it and an
    // error in the making reaches the caller, not the worker.
    LibraryScanner& scanner = libraryScanner();
    core_.runInBackground([&scanner](std::stop_token stop) { scanner.resumeIncompleteScans(stop); });
}

LibraryRootWatcher& LibraryProvider::libraryRootWatcher() {
    return watcher_.get([this] {
        // Called only so that the root service exists before the watcher does; its result is not
        // needed here.
        libraryRoots();
        auto watcher = std::make_unique<LibraryRootWatcher>(scanRootByIdAction(db_.databaseHandle(), rootScans()));
        // The watcher already has its scan action at this point, so a change in a root it follows
        // has somewhere to go.
        watcher->followRoots(db_.databaseHandle());
        return watcher;
    });
}

UnreadableRecheckJob& LibraryProvider::unreadableRecheck() {
    return unreadableRecheck_.get([this] {
        return std::make_unique<UnreadableRecheckJob>(
            db_.database(), core_.processingCenter(), standardIntegrityChecker(),
            [this](std::function<void(std::stop_token)> work) { core_.runInBackground(std::move(work)); },
            [this] { laterAreas_.refreshStatsCache(); });
    });
}

VlxProxy& LibraryProvider::metadataClient() {
    return metadata_
        .get([this] {
            // Stops here instead of building a client on a null handle. Services whose factories
            // call metadataClient() pass this exception on, which is why the start-up entry points
            // test the handle first.
            if (!db_.databaseHandle()) throw DatabaseNotBound();
            auto client = std::make_unique<ApplicationMetadataClient>(db_.databaseHandle(), core_.settings(),
                                                                      core_.secrets(), core_.clock(),
                                                                      [this] { laterAreas_.refreshServiceStatus(); });
            // Screens watch the client's health: it lives on the provider's
            // thread whichever thread made it.
            ProxyHealthState& health = client->transport().breaker().healthState();
            // Qt lets an object be moved only from the thread it currently lives in, so this has
            // to happen here, on the thread that has just made it.
            health.moveToThread(thread());
            health.setServiceNoticeSource([this] { return laterAreas_.metadataServiceNotice(); });
            return client;
        })
        .proxy();
}

ProxyHealthState& LibraryProvider::metadataHealth() {
    (void)metadataClient();
    // The call above has made the client or thrown, so ifMade() cannot be null here.
    return metadata_.ifMade()->transport().breaker().healthState();
}

void LibraryProvider::metadataServiceNoticeChanged() {
    // Does not make the client: with none made, there is no health object for a screen to be
    // watching.
    if (ApplicationMetadataClient* client = metadata_.ifMade())
        client->transport().breaker().healthState().serviceNoticeChanged();
}

std::shared_ptr<PosterArtLookups> LibraryProvider::posterArtLookups() {
    return posters_.share([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        // The store belongs to start-up and outlives the look-ups.
        SecretReader secrets = core_.secrets() != nullptr
                                   ? secureStoreReader(std::shared_ptr<VlxSecureStorage>(core_.secrets(), [](auto*) {}))
                                   : sharedSecureStoreReader();
        return std::make_shared<PosterArtLookups>(
            std::make_shared<PosterArtService>(db_.databaseHandle(), core_.settings(),
                                               std::make_unique<PosterArtCache>(), std::move(secrets), core_.clock()));
    });
}

MovieTmdbIdCache& LibraryProvider::movieTmdbIds() {
    return tmdbIds_.get([this] {
        return std::make_unique<MovieTmdbIdCache>(
            QDir(core_.appDataFolder()).filePath(QString::fromLatin1(kMovieTmdbIdsFileName)), core_.clock(),
            std::make_unique<ThreadOneShotTimer>());
    });
}

match_audit::MatchCheckerParts& LibraryProvider::matchChecker() {
    // Becomes true only in the call whose factory runs, so later calls do not emit the signal
    // again.
    bool made = false;
    match_audit::MatchCheckerParts& checker = matchChecker_.get([this, &made] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        made = true;
        // The store belongs to start-up and outlives the checker.
        const std::shared_ptr<VlxSecureStorage> secrets =
            core_.secrets() != nullptr ? std::shared_ptr<VlxSecureStorage>(core_.secrets(), [](VlxSecureStorage*) {})
                                       : VlxSecureStorage::shared();
        auto parts = std::make_unique<match_audit::MatchCheckerParts>(match_audit::MatchCheckerParts::Collaborators{
            db_.databaseHandle(), secrets, core_.settings(), core_.clock(), metadataClient(), movieTmdbIds(),
            &core_.processingCenter(),
            [this](const match_audit::SuggestedNameFacts& facts) { return laterAreas_.nameMatchedFile(facts); },
            [this] { laterAreas_.refreshStatsCache(); }});
        // Its state is watched by screens: it lives on the provider's thread
        // whichever thread made it.
        parts->checker().moveToThread(thread());
        return parts;
    });
    // Emitted after get() has returned and not inside the factory, so that a listener that calls
    // matchCheckerIfMade() finds the finished checker.
    if (made) Q_EMIT matchCheckerMade();
    return checker;
}

match_audit::IssueFileRename LibraryProvider::issueFileRename() {
    if (!db_.databaseHandle()) throw DatabaseNotBound();
    // A new object for each call, with nothing kept in the provider. The rename hook is looked up
    // when a rename is carried out.
    return match_audit::IssueFileRename(db_.databaseHandle(), [this](const QString& oldPath, const QString& newPath) {
        return laterAreas_.renameMatchedFile(oldPath, newPath);
    });
}

bool LibraryProvider::seedSeries(qint64 seriesTvdbId) {
    // The cache object lives for this one call, unlike in the title backfill, where a single one
    // serves the whole run.
    return SeriesMetadataCache(db_.database(), metadataClient(), core_.clock()).seedSeries(seriesTvdbId);
}

MissingEpisodeService& LibraryProvider::missingEpisodes() {
    return missing_.get([this] {
        return std::make_unique<MissingEpisodeService>(MissingEpisodeService::Collaborators{
            db_.database(), metadataClient(), core_.settings(), [this](qint64 id) { return seedSeries(id); },
            core_.clock(), errorJournalReporter()});
    });
}

void LibraryProvider::scheduleDelayedStartWork(DelayTimer after) {
    if (!db_.databaseHandle()) return;
    if (!after) {
        after = [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            // With the provider as context object, the callback runs on the provider's thread and
            // is dropped if the provider is destroyed before the delay ends.
            QTimer::singleShot(delay, this, std::move(fire));
        };
    }
    after(kTitleBackfillDelay, [this] {
        // Read when the timer fires, not when it is set, so a setup completed within the 800 ms
        // still counts. If it is not complete by then, this call's backfill is skipped, not
        // postponed.
        if (!core_.onboardingCompleted()) return;
        core_.runInBackground([this](std::stop_token stop) {
            try {
                // The gate ends a cancelled job with an exception. That is an ordinary end when
                // the program quits, so it is caught here and not reported.
                core_.gate().runBackgroundJob([&] { backfillEpisodeTitlesOncePerDay(stop); },
                                              QStringLiteral("Episode title backfill"), stop);
            } catch (const BackgroundJobCancelled&) {
            }
        });
    });
    // Unlike the title backfill, this job neither tests for first-run setup nor takes a turn at
    // the gate here. The stop token goes into the refresh so that quitting can cut it short.
    after(kStaleSeriesRefreshDelay, [this] {
        core_.runInBackground([this](std::stop_token stop) {
            const int refreshed = SeriesMetadataCache(db_.database(), metadataClient(), core_.clock())
                                      .refreshStaleSeries(core_.settings(), stop);
            if (refreshed > 0)
                qInfo().noquote() << QStringLiteral("Background TVDB refresh: %1 series updated").arg(refreshed);
        });
    });
}

}  // namespace vlx
