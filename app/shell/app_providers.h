#pragma once

#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/library/library_provider.h"
#include "app/library/maintenance/smart_purge.h"
#include "app/library/metadata/missing_episode_report.h"
#include "app/rename/rename_provider.h"
#include "app/safety/safety_provider.h"
#include "app/views/views_provider.h"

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
    RenameProvider& rename() const { return *rename_; }
    SafetyProvider& safety() const { return *safety_; }
    ViewsProvider& views() const { return *views_; }

    // Hooks that later layers (theme, Switching Yard) give the settings facade;
    // set before the controller's first read.
    void setAppControllerHooks(const AppControllerHooks& hooks);
    AppController& appController();
    // Created with the built-in jobs whose work this build has, and started.
    BackgroundMaintenanceScheduler& maintenanceScheduler();
    bool hasMaintenanceScheduler() const { return schedulerMade_; }
    // The library identification run (it has signals: made on the graph's
    // thread only).
    LibraryIdentify& libraryIdentify();

private:
    // Sends doubtful "OK" stamps back to the readability check once per
    // installation, on a worker, when the scheduler is made.
    void startReadabilityStampRepair();
    // Runs `make` once, on the graph's own thread only.
    void makeOnOwnThread(std::once_flag& once, const char* service, const std::function<void()>& make);

    // First, so that it goes last.
    std::unique_ptr<CoreProvider> core_;
    std::unique_ptr<DbProvider> db_;
    std::unique_ptr<LibraryProvider> library_;
    std::unique_ptr<RenameProvider> rename_;
    std::unique_ptr<SafetyProvider> safety_;
    std::unique_ptr<ViewsProvider> views_;
    std::unique_ptr<AppControllerHooks> controllerHooks_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<BackgroundMaintenanceScheduler> scheduler_;
    // Marked before the scheduler goes, so the stamp repair's late run of the
    // readability check never reaches a scheduler that is gone.
    std::shared_ptr<DisposalGuard> schedulerDisposal_;
    std::unique_ptr<ApplicationIdentification> identification_;
    std::once_flag controllerOnce_;
    std::once_flag schedulerOnce_;
    std::once_flag identificationOnce_;
    std::atomic_bool schedulerMade_{false};
};

}  // namespace vlx
