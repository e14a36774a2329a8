#pragma once

#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/library/library_provider.h"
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
    LibraryProvider& library() const { return *library_; }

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

    // Cancels, on a worker, the pipeline holds that waited for the user longer
    // than the retention time; its failures are only logged.
    void sweepSmartRenameQueue();
    // Registers, on a worker, the files lying in `_originals` folders until
    // one such run has succeeded; its failures are only logged.
    void registerOriginalsFoldersOnce();

    // Stores the ready-made rename profiles that are not stored yet; runs on
    // the database worker and returns at once.
    void seedReadyMadeProfiles();

    // The library identification run (it has signals: made on the graph's
    // thread only).
    LibraryIdentify& libraryIdentify();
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
    std::unique_ptr<LibraryProvider> library_;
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
    std::unique_ptr<AppControllerHooks> controllerHooks_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<BackgroundMaintenanceScheduler> scheduler_;
    std::unique_ptr<TelemetryService> telemetry_;
    std::unique_ptr<PinService> pins_;
    std::unique_ptr<UnlockSession> unlockSession_;
    // Before the rename runs whose hooks reach them, so they end after those.
    std::unique_ptr<ComplianceState> complianceState_;
    std::unique_ptr<NamingComplianceService> namingCompliance_;
    // Marked before the scheduler goes, so the stamp repair's late run of the
    // readability check never reaches a scheduler that is gone.
    std::shared_ptr<DisposalGuard> schedulerDisposal_;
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
    std::once_flag pinsOnce_;
    std::once_flag unlockSessionOnce_;
    std::once_flag duplicatesOnce_;
    std::once_flag duplicatePathsOnce_;
    std::once_flag duplicateFocusOnce_;
    std::once_flag controllerOnce_;
    std::once_flag schedulerOnce_;
    std::once_flag telemetryOnce_;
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
    std::atomic_bool schedulerMade_{false};
};

}  // namespace vlx
