#pragma once

#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/library/maintenance/smart_purge.h"
#include "app/library/metadata/missing_episode_report.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace vlx {

class AppController;
class ApplicationIdentification;
class ApplicationIntegrityPasses;
class ApplicationLibraryScanner;
class StorageHealthController;
class StatsSummaryRefresher;
class StatsSummaryState;
class StatsSnapshotsState;
class DailyStatsSnapshots;
class LibraryBackfills;
class ApplicationMetadataClient;
class BackgroundMaintenanceScheduler;
class BatchRenameRun;
class FolderSuggestionNotifier;
class BackgroundWorkGate;
class CascadeRenameService;
class ChildProcesses;
class CodecBackfill;
class ComplianceState;
class DisposalGuard;
class DuplicateFocus;
class DuplicatePaths;
class DuplicatesController;
struct DuplicateScanParts;
class FileEnrichment;
class Clock;
class LibraryDatabase;
class LibraryIdentify;
class MissingEpisodeService;
class NamingComplianceService;
class LibraryRootService;
class LibraryRootWatcher;
class LibraryScanner;
class MovieTmdbIdCache;
class PosterArtLookups;
class RootOperationQueue;
class RootScanLauncher;
class ScanExclusions;
class ScanStorageHealth;
class PinService;
class PreservedOriginals;
class TrackRecord;
class AuditLog;
class ProcessingCenter;
class ReviewDismissalStore;
class OrganiseChoicesStore;
class SettingsStore;
class SwitchingYardEnrichment;
class SwitchingYardIntake;
class SwitchingYardState;
class TelemetryService;
class UnlockSession;
class UnreadableRecheckJob;
class VlxProxy;
class VlxSecureStorage;
struct AppControllerHooks;

// The application's services, created once for the life of the process. Each
// shared service is made at its first read; reading is how the start list
// brings services up, in its order. The core provider, built first and gone
// last, holds what start-up hands in and the background threads.
//
// The getters are safe from any thread: a service is made exactly once, and a
// caller that asks while another thread makes it waits for that one. Services
// with signals or timers (the settings facade, the maintenance scheduler, the
// root watcher) live on the graph's own thread, so
// they are made only there; asking for one elsewhere before it exists throws
// ServiceMadeOffItsThread.
class AppProviders : public QObject {
    Q_OBJECT
public:
    using Services = CoreProvider::Services;

    explicit AppProviders(Services services, QObject* parent = nullptr);
    ~AppProviders() override;

    CoreProvider& core() const { return *core_; }
    DbProvider& db() const { return *db_; }

    // Hooks that later layers (theme, Switching Yard) give the settings facade;
    // set before the controller's first read.
    void setAppControllerHooks(const AppControllerHooks& hooks);
    AppController& appController();
    // Created with the built-in jobs whose work this build has, and started.
    BackgroundMaintenanceScheduler& maintenanceScheduler();
    bool hasMaintenanceScheduler() const { return schedulerMade_; }
    // Created with the opt-ins read from the settings.
    TelemetryService& telemetry();
    // The app lock's one credential service and unlock session. Safe from any
    // thread; PinService blocks, so screens call it from a worker.
    PinService& pinService();
    UnlockSession& unlockSession();

    // The one scanner every scan of the program goes through, tied to the
    // user's scan exclusions, the queue of root operations and the post-index
    // jobs. It belongs to this graph: when the graph goes, its running scans
    // are stopped and waited for before the services they use go.
    LibraryScanner& libraryScanner();
    // The periodic storage checks and what the storage banner and notices
    // show, over the scanner's storage health. Made on the UI thread.
    StorageHealthController& storageHealthController();
    // The daily hash and file-date backfills of episode and film rows.
    LibraryBackfills& libraryBackfills();
    // Reads the file details (codec, bitrate, tracks) of library rows with
    // the scanner's probe; "Fetch missing" starts it.
    FileEnrichment& fileEnrichment();
    // Fills in the media facts that library rows still lack, with the
    // scanner's probe; the daily "codec_backfill" job runs it.
    CodecBackfill& codecBackfill();
    ScanExclusions& scanExclusions();
    // The scanner's storage health (its checks block: use them on a worker).
    ScanStorageHealth& scanStorage();
    // The integrity scan and the readability sweep, with the scanner's
    // storage health (blocking: use them on a worker; made once the
    // processing center exists).
    ApplicationIntegrityPasses& integrityPasses();
    // Runs, on a worker at the background-work gate as "Integrity scan", the
    // integrity scan when its schedule says one is due; failures are logged.
    void runScheduledIntegrityScan();
    // Smart Purge and the purges of the library index, with the scanner's
    // storage health (blocking: use them on a worker).
    LibraryMaintenanceServices libraryMaintenance();
    // Runs, on a worker at the background-work gate, the scheduled purge as
    // "Scheduled purge" and then the automatic Smart Purge when they are due;
    // failures are logged.
    void runLibraryPurgesWhenDue();
    RootOperationQueue& rootOperations();
    // Adding, removing and re-kinding library roots (blocking: use a worker).
    LibraryRootService& libraryRoots();
    // Watches every library root and scans one after it has been quiet for a
    // while; created only where automatic watching is switched on.
    LibraryRootWatcher& libraryRootWatcher();
    // Scans, on a worker, the roots whose first scan never completed; stopped
    // and waited for when the graph goes away.
    void resumeIncompleteScans();
    // Cancels, on a worker, the pipeline holds that waited for the user longer
    // than the retention time; its failures are only logged.
    void sweepSmartRenameQueue();
    // Registers, on a worker, the files lying in `_originals` folders until
    // one such run has succeeded; its failures are only logged.
    void registerOriginalsFoldersOnce();
    // The re-check of unreadable files, which keeps running when its screen
    // closes (it has signals: made on the graph's thread only).
    UnreadableRecheckJob& unreadableRecheck();

    // Stores the ready-made rename profiles that are not stored yet; runs on
    // the database worker and returns at once.
    void seedReadyMadeProfiles();

    // The one client of the hosted metadata service, with the session token
    // from the secure store and its season cache in the database; it follows
    // the online-mode setting. Blocking: use it on a worker.
    VlxProxy& metadataClient();
    // The answers of "movie_tmdb_ids.json" in the application-data folder.
    MovieTmdbIdCache& movieTmdbIds();
    // Refreshes one series of the series cache from the hosted service;
    // blocking, on a worker.
    bool seedSeries(qint64 seriesTvdbId);
    // The missing-episode check and the last report it made (the scheduled
    // job's and the view's). Blocking: use the service on a worker.
    MissingEpisodeService& missingEpisodes();
    LastMissingEpisodeReport& lastMissingEpisodeReport() { return lastMissingReport_; }
    // The library identification run (it has signals: made on the graph's
    // thread only).
    LibraryIdentify& libraryIdentify();
    // The poster and artwork look-ups of the screens (their own workers; any
    // thread may ask).
    std::shared_ptr<PosterArtLookups> posterArtLookups();
    // The Switching Yard's shared state, its items following media_items (it
    // has signals: made on the graph's thread only, once the database is bound).
    SwitchingYardState& switchingYard();
    // The review list's decisions in "review_dismissals.json" (blocking: use
    // it on a worker; any thread may ask).
    ReviewDismissalStore& reviewDismissals();
    // The files Organise leaves alone, in "organize_choices.json" (UI thread only).
    OrganiseChoicesStore& organiseChoices();
    // The Switching Yard's batch rename, one run at a time on its own thread
    // (any thread may ask, once the Yard's state is made).
    BatchRenameRun& batchRename();
    // The folder-name check and its stored result (it has signals: made on the
    // graph's thread only, once the database is bound; then any thread may
    // start a check).
    FolderSuggestionNotifier& folderSuggestions();
    // The latest naming-compliance result the screens watch; it starts empty
    // (any thread may ask).
    ComplianceState& complianceState();
    // The naming-compliance check, its cache file and the shared result
    // (blocking calls: use it on a worker; any thread may ask).
    NamingComplianceService& namingCompliance();
    // How photos get their pixel size in file-based names; the decoders live
    // with the GUI module, so start-up hands the reader in before the Yard's
    // enrichment is first made. Without one, photo names carry no size.
    using PixelSizeReader = std::function<std::optional<QString>(const QString& path)>;
    void setPicturePixelSizeReader(PixelSizeReader reader);
    // The Switching Yard's look-ups of its "Pending" items, one run at a time
    // on its own threads, against the metadata client when the settings allow
    // (made on the graph's thread only). Stopped and waited for when the graph goes.
    SwitchingYardEnrichment& yardEnrichment();
    // The Switching Yard's intake: paths inside the allowed folders and files
    // from the library become items, then the enrichment starts (made on the
    // graph's thread only).
    SwitchingYardIntake& yardIntake();
    // Renames the files made from a renamed file (subtitles, transcodes) to
    // match it; its own worker, answers on the graph's thread (made there
    // only, once the database is bound).
    CascadeRenameService& cascadeRename();
    // Restores, deletes, keeps and purges preserved originals and registers the
    // ones found in `_originals` folders (any thread may ask, once the
    // database is bound; its actions are blocking).
    PreservedOriginals& preservedOriginals();
    // The Duplicates page's controller: the last duplicate scan, its scans at
    // the background-work gate and the delete runs, on the background threads
    // (made on the graph's thread only, once the database is bound).
    DuplicatesController& duplicatesController();
    // The library paths in a group of the controller's last scan, following
    // its state, and the request that focuses the Duplicates page (both made
    // on the graph's thread).
    DuplicatePaths& duplicatePaths();
    DuplicateFocus& duplicateFocus();
    // The Track Record in memory, following its table; made on the graph's
    // thread, where it brings in an older version's file and runs the
    // automatic clearing once.
    TrackRecord& trackRecord();

    // The statistics summary: its computation (any thread may ask), and the
    // summary and snapshot rows the dashboard watches (made on the graph's
    // thread only).
    StatsSummaryRefresher& statsRefresher();
    StatsSummaryState& statsSummary();
    StatsSnapshotsState& statsSnapshots();
    // Recomputes the statistics summary and rewrites its cache after a library
    // change; then the summary and the snapshot rows load again where
    // something has read them. Any thread; returns at once; a failure is
    // only logged.
    void refreshStatsCache();
    // Records the library's size when the last record is a day old or more,
    // then thins the older records. Blocking: call it on a worker.
    void takeDailyStatsSnapshot();
    // The same on the background threads, at the background-work gate as
    // "Stats snapshot"; failures are logged.
    void takeDailyStatsSnapshotInBackground();

    // Runs a callback once after a delay, on the graph's thread.
    using DelayTimer = std::function<void(std::chrono::milliseconds delay, std::function<void()> fire)>;
    static constexpr std::chrono::milliseconds kTitleBackfillDelay{800};
    static constexpr std::chrono::milliseconds kStaleSeriesRefreshDelay{30000};
    // The work that waits a while after the first frame, on the graph's
    // background threads: the episode-title backfill (once first-run setup is
    // done, at the background-work gate as "Episode title backfill") and the
    // refresh of cached series not refreshed for a week. `after` defaults to
    // a Qt single shot.
    void scheduleDelayedStartWork(DelayTimer after = {});

private:
    // Sends doubtful "OK" stamps back to the readability check once per
    // installation, on a worker, when the scheduler is made.
    void startReadabilityStampRepair();
    // What a duplicate scan works with: the library, the shared last scan and
    // the recommendation of a copy to keep.
    DuplicateScanParts duplicateScanParts();
    // Runs `make` once, on the graph's own thread only.
    void makeOnOwnThread(std::once_flag& once, const char* service, const std::function<void()>& make);

    // First, so that it goes last.
    std::unique_ptr<CoreProvider> core_;
    std::unique_ptr<DbProvider> db_;
    // The statistics; they go after every service that asks for a refresh,
    // and the states before the computation they use.
    std::unique_ptr<StatsSummaryRefresher> statsRefresher_;
    std::unique_ptr<DailyStatsSnapshots> dailySnapshots_;
    std::unique_ptr<StatsSummaryState> statsSummary_;
    std::unique_ptr<StatsSnapshotsState> statsSnapshots_;
    std::once_flag statsRefresherOnce_;
    std::once_flag dailySnapshotsOnce_;
    std::once_flag statsSummaryOnce_;
    std::once_flag statsSnapshotsOnce_;
    // Before the services that use it, so it goes after them.
    std::unique_ptr<ApplicationMetadataClient> metadata_;
    std::shared_ptr<PosterArtLookups> posters_;
    std::unique_ptr<MovieTmdbIdCache> tmdbIds_;
    std::unique_ptr<MissingEpisodeService> missing_;
    LastMissingEpisodeReport lastMissingReport_;
    std::unique_ptr<AppControllerHooks> controllerHooks_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<BackgroundMaintenanceScheduler> scheduler_;
    std::unique_ptr<TelemetryService> telemetry_;
    std::unique_ptr<PinService> pins_;
    std::unique_ptr<UnlockSession> unlockSession_;
    std::unique_ptr<ScanExclusions> exclusions_;
    // Before the rename runs and the root service whose hooks reach them, so
    // they end after those.
    std::unique_ptr<ComplianceState> complianceState_;
    std::unique_ptr<NamingComplianceService> namingCompliance_;
    std::unique_ptr<RootOperationQueue> rootOperations_;
    // After the parts its hooks use, before the parts that start its scans.
    std::unique_ptr<ApplicationLibraryScanner> scanner_;
    // Watches the scanner's storage health, so it ends before the scanner.
    std::unique_ptr<StorageHealthController> storageController_;
    // Uses the scanner's probe, so it ends before the scanner.
    std::unique_ptr<FileEnrichment> enrichment_;
    std::unique_ptr<CodecBackfill> codecBackfill_;
    std::unique_ptr<LibraryBackfills> backfills_;
    // Uses the scanner's storage health, so it ends before the scanner.
    std::unique_ptr<ApplicationIntegrityPasses> integrity_;
    // Marked before the scheduler goes, so the stamp repair's late run of the
    // readability check never reaches a scheduler that is gone.
    std::shared_ptr<DisposalGuard> schedulerDisposal_;
    std::unique_ptr<RootScanLauncher> rootScans_;
    std::unique_ptr<LibraryRootService> roots_;
    std::unique_ptr<LibraryRootWatcher> watcher_;
    std::unique_ptr<ApplicationIdentification> identification_;
    std::unique_ptr<SwitchingYardState> yard_;
    PixelSizeReader pixelSizeReader_;
    std::unique_ptr<SwitchingYardEnrichment> yardEnrichment_;
    std::unique_ptr<SwitchingYardIntake> yardIntake_;
    std::unique_ptr<ReviewDismissalStore> dismissals_;
    std::unique_ptr<OrganiseChoicesStore> organiseChoices_;
    std::unique_ptr<CascadeRenameService> cascade_;
    // After the Yard's state and the dismissals: it goes first and waits for
    // the runs still in line.
    std::unique_ptr<BatchRenameRun> batchRename_;
    std::unique_ptr<FolderSuggestionNotifier> folderSuggestions_;
    std::unique_ptr<PreservedOriginals> originals_;
    std::unique_ptr<DuplicatesController> duplicates_;
    std::unique_ptr<DuplicatePaths> duplicatePaths_;
    std::unique_ptr<DuplicateFocus> duplicateFocus_;
    std::unique_ptr<TrackRecord> trackRecord_;
    std::unique_ptr<UnreadableRecheckJob> unreadableRecheck_;
    std::once_flag pinsOnce_;
    std::once_flag unlockSessionOnce_;
    std::once_flag duplicatesOnce_;
    std::once_flag duplicatePathsOnce_;
    std::once_flag duplicateFocusOnce_;
    std::once_flag controllerOnce_;
    std::once_flag schedulerOnce_;
    std::once_flag telemetryOnce_;
    std::once_flag exclusionsOnce_;
    std::once_flag rootOperationsOnce_;
    std::once_flag rootsOnce_;
    std::once_flag watcherOnce_;
    std::once_flag scannerOnce_;
    std::once_flag enrichmentOnce_;
    std::once_flag codecBackfillOnce_;
    std::once_flag backfillsOnce_;
    std::once_flag integrityOnce_;
    std::once_flag metadataOnce_;
    std::once_flag postersOnce_;
    std::once_flag tmdbIdsOnce_;
    std::once_flag missingOnce_;
    std::once_flag identificationOnce_;
    std::once_flag yardOnce_;
    std::once_flag yardEnrichmentOnce_;
    std::once_flag yardIntakeOnce_;
    std::once_flag dismissalsOnce_;
    std::once_flag organiseChoicesOnce_;
    std::once_flag cascadeOnce_;
    std::once_flag batchRenameOnce_;
    std::once_flag folderSuggestionsOnce_;
    std::once_flag complianceStateOnce_;
    std::once_flag namingComplianceOnce_;
    std::once_flag originalsOnce_;
    std::once_flag trackRecordOnce_;
    std::once_flag unreadableRecheckOnce_;
    std::atomic_bool schedulerMade_{false};
    LibraryPurgeActivity purgeActivity_;
};

}  // namespace vlx
