/*
 * Builds and connects the services for renaming, the yard and duplicates. Each getter makes its
 * service on first request, and asking for one also builds the services it depends on. The
 * constructor fills hooks through which the library calls back into this object, and the
 * destructor clears them. Services reach each other through lambdas that hold `this` or a
 * reference to a sibling, so the order of teardown matters. Several getters throw DatabaseNotBound
 * when there is no database handle, while the background tasks at the end simply return.
 */
#include "app/yard/rename_provider.h"

#include "app/browse/duplicate_paths.h"
#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/process_runner.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/core/unavailable_action.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/home_media/library_provider.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/naming/item_facts/file_parameter_tags.h"
#include "app/naming/media_file_name.h"
#include "app/naming/profiles/ready_made_rename_profiles.h"
#include "app/servers/server_rescans.h"
#include "app/track_record/track_record_service.h"
#include "app/track_record/track_record_upkeep.h"
#include "app/trash/duplicates/duplicate_focus.h"
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/trash/duplicates/duplicate_scan_cache.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/folder_names/folder_name_check.h"
#include "app/yard/follow/match_checker_rename.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/organise/organise_choices_store.h"
#include "app/yard/queue/smart_rename_queue_service.h"
#include "app/yard/relations/cascade_rename_service.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/server_rescan_after_moves.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_items_feed.h"

#include <QDebug>
#include <QDir>

#include <stdexcept>

namespace vlx {
RenameProvider::RenameProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, QObject* parent)
    : QObject(parent), core_(core), db_(db), library_(library) {
    // This hook is reached through a free function rather than the library provider, so the
    // destructor clears it separately.
    videoTagDateHook().fill([](const QString& path) { return videoRecordingDate(ProcessRunner(), path); });
    LibraryProvider::LaterAreaHooks& roots = library_.laterAreas();
    // The service is asked for when the hook runs, not now, so constructing the provider does not
    // build it.
    roots.refreshCompliance.fill([this] { namingCompliance().invalidate(); });
    roots.loadDuplicateScanResults.fill([this] { DuplicateScanCache::instance().restore(db_.database()); });
    roots.forgetDuplicateScanRoot.fill(
        [](const QString& folder) { DuplicateScanCache::instance().forgetFolder(folder); });
    roots.persistDuplicateScanResults.fill([this] { DuplicateScanCache::instance().persist(db_.database()); });
    roots.nameMatchedFile.fill([](const match_audit::SuggestedNameFacts& facts) {
        // Copied field by field: a new fact reaches the file name only once it is copied here as
        // well.
        MediaFileNameInput input;
        input.title = facts.title;
        input.season = facts.season;
        input.episode = facts.episode;
        input.episodeTitle = facts.episodeTitle;
        input.year = facts.year;
        input.extension = facts.extension;
        input.kind = facts.kind;
        input.format = facts.format;
        input.platform = facts.platform;
        input.wordCapitalization = facts.wordCapitalization;
        return buildMediaFileName(input);
    });
    roots.renameMatchedFile.fill([this](const QString& oldPath, const QString& newPath) {
        return renameMatchCheckerFile(db_.database(), oldPath, newPath);
    });
}

RenameProvider::~RenameProvider() {
    // The library's scans and root changes may still run: they reach nothing
    // of this area from here on.
    videoTagDateHook().clear();
    // Clearing happens in the body because the members these lambdas use are destroyed after it.
    // The list mirrors the constructor: a hook filled there with `this` and not cleared here could
    // later call into a destroyed object.
    LibraryProvider::LaterAreaHooks& roots = library_.laterAreas();
    roots.refreshCompliance.clear();
    roots.loadDuplicateScanResults.clear();
    roots.forgetDuplicateScanRoot.clear();
    roots.persistDuplicateScanResults.clear();
    roots.nameMatchedFile.clear();
    roots.renameMatchedFile.clear();
}

void RenameProvider::aboutToShutdown() {
    // ifMade avoids building a Track Record only to dispose of it. It is disposed of but not
    // reset, so references handed out by trackRecord() still point to an object.
    if (TrackRecord* record = trackRecord_.ifMade()) record->dispose();
    // Its delete run stops before the next copy; it waits for its own work.
    duplicates_.reset();
    // The Yard's look-ups end after the items in hand; the intake's walks
    // stop with the background threads.
    yardIntake_.reset();
    // Goes after the intake, whose startEnrichment hook holds a reference to this service.
    yardEnrichment_.reset();
}

SwitchingYardState& RenameProvider::switchingYard() {
    return yard_.get([this] {
        LibraryStreamContext context;
        context.database = db_.databaseHandle();
        // Tested before anything is built, so an unbound database ends the request with an
        // exception instead of giving a yard that nothing feeds.
        if (!context.database) throw DatabaseNotBound();
        context.gate = &core_.gate();
        followLibraryScans(context, library_.libraryScanner());
        auto yard = std::make_unique<SwitchingYardState>();
        // The feed is attached before the state is returned, so callers get a yard that already
        // follows the library's items.
        followYardItems(yard.get(), context, *yard);
        return yard;
    });
}

ReviewDismissalStore& RenameProvider::reviewDismissals() {
    return dismissals_.get([this] { return std::make_unique<ReviewDismissalStore>(core_.appDataFolder()); });
}

FileNameIgnoreStore& RenameProvider::fileNameIgnores() {
    return fileNameIgnores_.get(
        [this] { return std::make_unique<FileNameIgnoreStore>(core_.appDataFolder(), core_.clock()); });
}

OrganiseChoicesStore& RenameProvider::organiseChoices() {
    return organiseChoices_.get(
        [this] { return std::make_unique<OrganiseChoicesStore>(core_.appDataFolder(), core_.clock()); });
}

BatchRenameRun& RenameProvider::batchRename() {
    return batchRename_.get([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        RenameRunHooks hooks;
        // The hook keeps a pointer to the core's store and reads it at each call, so a setting
        // changed after this object was built still counts for the next run.
        const SettingsStore* settings = &core_.settings();
        hooks.readSettings = [settings] { return readRenameRunSettings(*settings); };
        // Compliance is looked up when entries are dropped, which builds that service at that
        // point if nobody has asked for it before.
        hooks.dropComplianceEntries = [this](const QStringList& oldPaths) {
            namingCompliance().dropRenamedFromCompliance(oldPaths);
        };
        // This hook and the usage and NFO hooks below go through laterAreas_ at the time of the
        // call, so an area that fills its hook after this getter has run is still reached.
        hooks.embedMetadata = [this](const QString& path, const MediaItem& item) {
            laterAreas_.embedRenamedFile(path, item);
        };
        hooks.countRenameUsage = [this](const QString& kind) { laterAreas_.countRenameForUsage(kind); };
        hooks.writeEpisodeNfo = [this](const QString& videoPath, const MediaItem& item, const QString& showName) {
            laterAreas_.writeEpisodeNfo(videoPath, item, showName);
        };
        hooks.writeMovieNfo = [this](const QString& videoPath, const MediaItem& item, const QString& title,
                                     const std::optional<QString>& year) {
            laterAreas_.writeMovieNfo(videoPath, item, title, year);
        };
        // The core owns the secure store; the rescan only borrows it.
        hooks.refreshServersAfterRename =
            [database = db_.databaseHandle(),
             secrets = std::shared_ptr<VlxSecureStorage>(core_.secrets(), [](VlxSecureStorage*) {}),
             &clock = core_.clock()] { servers::startRescanOfAllServers(database, secrets, clock); };
        // Asking for switchingYard() here gives the run the same yard state that the intake and
        // the enrichment work on.
        return std::make_unique<BatchRenameRun>(db_.database(), switchingYard(), &reviewDismissals(), std::move(hooks));
    });
}

// The deleter does nothing, which turns the shared pointer into a plain loan: it fits the
// parameter type, but the core must outlive the returned function. The vlx:: picks the free
// function, since the bare name would find this method.
std::function<void()> RenameProvider::serverRescanAfterMoves() {
    // The core owns the secure store; the rescan only borrows it.
    return vlx::serverRescanAfterMoves(core_.settings(), db_.databaseHandle(),
                                       std::shared_ptr<VlxSecureStorage>(core_.secrets(), [](VlxSecureStorage*) {}),
                                       core_.clock());
}

FolderSuggestionNotifier& RenameProvider::folderSuggestions() {
    return folderSuggestions_.get([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        return std::make_unique<FolderSuggestionNotifier>(
            db_.databaseHandle(),
            FolderSuggestionStore(QDir(core_.appDataFolder()).filePath(QStringLiteral("folder_suggestions.json"))));
    });
}

ComplianceState& RenameProvider::complianceState() {
    return complianceState_.get([] { return std::make_unique<ComplianceState>(); });
}

NamingComplianceService& RenameProvider::namingCompliance() {
    return namingCompliance_.get([this] {
        // The handle is passed as a lambda instead of a value, so the service can be built before
        // the database is bound and ask for the handle later. That is why this getter has no
        // DatabaseNotBound test. The compliance state is passed as a pointer and stays owned by
        // this provider.
        return std::make_unique<NamingComplianceService>(NamingComplianceParts{
            [this] { return db_.databaseHandle(); }, &core_.settings(), &complianceState(), core_.appDataFolder()});
    });
}

// The reader is handed on by yardEnrichment() while it builds its service, so it should be set
// before the first call of that getter.
void RenameProvider::setPicturePixelSizeReader(PixelSizeReader reader) {
    pixelSizeReader_ = std::move(reader);
}

// One link in a one-way chain: the intake asks for the enrichment, the enrichment for the rename
// run, and the rename run for the yard state. A request in the other direction would re-enter a
// getter that is still building its service.
SwitchingYardEnrichment& RenameProvider::yardEnrichment() {
    return yardEnrichment_.get([this] {
        EnrichmentParts parts;
        parts.database = db_.databaseHandle();
        if (!parts.database) throw DatabaseNotBound();
        parts.settings = &core_.settings();
        parts.client = &library_.metadataClient();
        attachYardServices(parts, pixelSizeReader_);
        attachYardState(parts, switchingYard());
        // Watch-folder arrivals that the look-ups made "Ready" (a match the
        // metadata service confirmed; a guess stays in "Review") are renamed
        // at the end of the enrichment, in line behind any run under way.
        BatchRenameRun& rename = batchRename();
        // The lambda holds a reference to the rename run, so that object has to live at least as
        // long as the enrichment.
        parts.autoRenameWatchFolderArrivals = [&rename](const QList<qint64>& ids) { rename.renameReady(ids); };
        return std::make_unique<SwitchingYardEnrichment>(std::move(parts));
    });
}

SwitchingYardIntake& RenameProvider::yardIntake() {
    return yardIntake_.get([this] {
        if (!db_.databaseHandle()) throw DatabaseNotBound();
        // Both services are fetched up front because the hooks below capture references to them;
        // they must outlive the intake.
        SwitchingYardState& state = switchingYard();
        SwitchingYardEnrichment& enrichment = yardEnrichment();
        PathAccessGuard& guard = pathAccessGuardInstance();
        SwitchingYardIntakeHooks hooks;
        // The intake is given no yard state or enrichment of its own. It reports progress and
        // starts look-ups through these hooks, which only forward to the objects captured here.
        hooks.setBusy = [&state](bool busy) { state.setBusy(busy); };
        hooks.addingStarted = [&state](const QStringList& paths) { state.beginAddingFolders(paths); };
        hooks.folderAdded = [&state](const QString& path, int found) { state.setFolderAddedCount(path, found); };
        hooks.addingEnded = [&state](const QStringList& paths) { state.endAddingFolders(paths); };
        hooks.setIncomingCount = [&state](int count) { state.setIncomingCount(count); };
        hooks.setBatchTotal = [&state](int total) { state.setBatchTotal(total); };
        hooks.resetListFilter = [&state] { state.resetListFilter(); };
        hooks.startEnrichment = [&enrichment] { enrichment.enrichQueueItems(); };
        // The decisions are stored in a background job, so the hook returns without waiting for
        // the store. The paths are copied into the job because the caller's list may be gone when
        // it runs.
        hooks.markAccepted = [this](const QStringList& paths) {
            core_.runInBackground([this, paths](std::stop_token) {
                reviewDismissals().setReviewDecisions(paths, ReviewDecision::Accepted);
            });
        };
        // The guard refuses every path until it knows the allowed folders, so
        // an intake before the first scan collects them first.
        auto runner = [this, &guard](std::function<void(std::stop_token)> work) {
            // The guard is tested inside the job, when the work is about to start, so a guard
            // filled while the job was waiting is not collected for again.
            core_.runInBackground([this, &guard, work = std::move(work)](std::stop_token stop) {
                // A failure is logged there and leaves the guard refusing
                // every path with a reason the intake passes on.
                if (!guard.isActive())
                    (void)collectAllowedRoots(guard, db_.database(), core_.settings(), core_.appDataFolder());
                // Runs in the same job as the collecting, so the order holds without any waiting
                // or signalling between threads.
                work(stop);
            });
        };
        return std::make_unique<SwitchingYardIntake>(db_.databaseHandle(), std::move(runner), std::move(hooks), guard);
    });
}

CascadeRenameService& RenameProvider::cascadeRename() {
    return cascade_.get([this] { return std::make_unique<CascadeRenameService>(db_.database()); });
}

PreservedOriginals& RenameProvider::preservedOriginals() {
    return originals_.get(
        [this] { return std::make_unique<PreservedOriginals>(db_.database(), core_.settings(), core_.clock()); });
}

DuplicateScanParts RenameProvider::duplicateScanParts() {
    MediaProbe& probe = library_.scannerProbe();
    // result() waits for the recommendation and blocks the thread that asks for it.
    // duplicatesController() therefore runs the scan as a background job. The probe is borrowed
    // from the library and must outlive these parts.
    return DuplicateScanParts{db_.database(), core_.settings(), DuplicateScanCache::instance(),
                              [&probe](const DuplicateGroup& group) { return smartRecommend(group, probe).result(); }};
}

void RenameProvider::reloadDuplicatesFromCache() {
    // The refresh is handed to the thread this object lives on, so a caller on another thread does
    // not touch the controller directly. With no controller made there is nothing to refresh, and
    // none is built for it.
    callOnThreadOf(this, [this] {
        if (DuplicatesController* duplicates = duplicates_.ifMade()) duplicates->refreshFromCache();
    });
}

DuplicatesController& RenameProvider::duplicatesController() {
    return duplicates_.get([this] {
        // Filled by position, so the order must follow the fields of the struct. The callbacks are
        // assigned by name further down.
        DuplicatesControllerServices parts{db_.database(),
                                           core_.settings(),
                                           core_.processingCenter(),
                                           DuplicateScanCache::instance(),
                                           core_.backgroundThreads(),
                                           {},
                                           {},
                                           db_.auditLog(),
                                           library_.scanStorage(),
                                           {},
                                           {}};
        // The answer is an error message, not a result: nullopt means the scan went through, and a
        // text says why it did not.
        parts.scanPass = [this]() -> std::optional<QString> {
            return core_.gate().runBackgroundJob(
                [this]() -> std::optional<QString> {
                    // The parts are gathered anew for each pass, inside the job, and not kept
                    // between scans.
                    const auto scanned = runDuplicateScan(duplicateScanParts());
                    if (!scanned) return scanned.error().message;
                    return std::nullopt;
                },
                QStringLiteral("Duplicate scan"), core_.backgroundStopToken());
        };
        // The text the page's delete prompt gave, checked before anything is
        // deleted by the app lock's area; while that area is not there the
        // answer cannot be checked, which is no wrong answer.
        parts.credentialAccepted = [this](const QString& credential) {
            if (!laterAreas_.deleteCredentialAccepted.filled())
                throw std::runtime_error(notInThisBuildReason().toStdString());
            return laterAreas_.deleteCredentialAccepted(credential);
        };
        // FFmpeg is looked for at each save, so one installed meanwhile is used.
        parts.rescueSubtitles = [this](const QString& source, const QString& besideFile, const TrackInventory& tracks) {
            const std::optional<QString> ffmpeg = FfmpegLocator().ffmpegPath();
            if (auto saved =
                    laterAreas_.rescueSubtitles(ffmpeg, source, besideFile, tracks, core_.backgroundStopToken()))
                return std::move(*saved);
            // Without the subtitle area nothing can save a track: the copy stays.
            std::vector<SubtitleRescueOutcome> failed;
            // Each track gets its own failed outcome with a reason, so the caller has an answer
            // for every track it asked about. An empty list would leave them unexplained.
            for (const MediaTrack& track : tracks)
                failed.push_back({track, std::nullopt, QStringLiteral("subtitles cannot be saved here")});
            return failed;
        };
        // A run that removed copies changes the dashboard's figures.
        parts.refreshStatistics = [this] { library_.laterAreas().refreshStatsCache(); };
        return std::make_unique<DuplicatesController>(std::move(parts));
    });
}

DuplicatePaths& RenameProvider::duplicatePaths() {
    return duplicatePaths_.get([this] {
        auto paths = std::make_unique<DuplicatePaths>();
        DuplicatesController& controller = duplicatesController();
        // The raw pointer stays valid after `paths` is returned: moving a unique_ptr hands over
        // ownership but leaves the object at its address.
        const auto follow = [held = paths.get(), &controller] {
            held->setIndex(duplicatePathIndex(controller.state()));
        };
        // Passing paths.get() as the context ties the connection to both objects. Qt drops it when
        // either one is destroyed, so `follow` is not called for an index that is gone.
        connect(&controller, &DuplicatesController::stateChanged, paths.get(), follow);
        // Called once by hand, because the signal reports only later changes and the controller
        // may already hold results from an earlier scan.
        follow();
        return paths;
    });
}

DuplicateFocus& RenameProvider::duplicateFocus() {
    return duplicateFocus_.get([] { return std::make_unique<DuplicateFocus>(); });
}

TrackRecord& RenameProvider::trackRecord() {
    return trackRecord_.get([this] {
        // The handle is passed on without a test, so unlike several getters above this one does
        // not throw DatabaseNotBound itself when the database is unbound.
        return std::make_unique<TrackRecord>(db_.databaseHandle(), core_.settings(), core_.clock(),
                                             legacyTrackRecordFile());
    });
}

void RenameProvider::sweepSmartRenameQueue() {
    // Returns quietly where a getter would throw: without a database there is no queue to sweep,
    // and that is no error for the caller.
    if (!db_.databaseHandle()) return;
    core_.runInBackground([this](std::stop_token) {
        // The service is a temporary made inside the job. It lives just as long as the sweep, and
        // nothing is kept in the provider.
        SmartRenameQueueService(db_.databaseHandle(), core_.settings(), core_.clock()).sweepSmartRenameQueue();
    });
}

void RenameProvider::registerOriginalsFoldersOnce() {
    if (!db_.databaseHandle()) return;
    // This method keeps no record of earlier calls; running the scan only once is left to
    // runRetroactiveScanOnce, which is given the settings. The stop token is passed on so that the
    // scan can be told to end early.
    core_.runInBackground(
        [this](std::stop_token stop) { runRetroactiveScanOnce(preservedOriginals(), core_.settings(), stop); });
}

void RenameProvider::seedReadyMadeProfiles() {
    if (!db_.databaseHandle()) return;
    // Read before the job is queued and captured by value, so the profiles get the time of the
    // request and not the later moment when the database takes up the work.
    const QDateTime now = core_.clock().now();
    // What submit returns is not used here, so the caller is not told of a failure and the warning
    // below is this method's only report of it.
    db_.databaseHandle()->submit([now](DbSession& session) {
        auto seeded = seedReadyMadeRenameProfiles(session, now);
        if (!seeded)
            qWarning().noquote() << QStringLiteral("RenameProfiles: seeding failed: ") + seeded.error().message;
        // Returned after logging as well, so the database also sees that the job failed.
        return seeded;
    });
}

}  // namespace vlx
