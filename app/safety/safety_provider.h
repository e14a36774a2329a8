#pragma once

#include "app/core/lazy.h"

#include <functional>
#include <memory>

namespace vlx {

class CoreProvider;
class LibraryProvider;
class LibraryDatabase;
class PinService;
class RenameProvider;
class TelemetryService;
class UnlockSession;

namespace support {
class DiagnosticsService;
class OfflineReportSchedule;
class ServiceStatus;
class SupportService;
}  // namespace support
namespace tools {
class FfmpegInstallFeed;
class ToolBinariesService;
class ToolUpdateChecks;
}  // namespace tools
namespace updates {
struct ReleaseTrust;
class UpdateService;
}  // namespace updates

// The safety area's services: the app lock's credential service and unlock
// session, which also answer the rename area's delete prompts, and the
// telemetry opt-ins.
class SafetyProvider {
public:
    SafetyProvider(CoreProvider& core, RenameProvider& rename, LibraryProvider& library);
    ~SafetyProvider();
    SafetyProvider(const SafetyProvider&) = delete;
    SafetyProvider& operator=(const SafetyProvider&) = delete;

    // Created with the opt-ins read from the settings.
    TelemetryService& telemetry();
    // The app lock's one credential service and unlock session. Safe from any
    // thread; PinService blocks, so screens call it from a worker.
    PinService& pinService();
    UnlockSession& unlockSession();

    // The release key and hosts of this install, read once (the file beside
    // the program does not change while it runs). Safe from any thread.
    const updates::ReleaseTrust& releaseTrust();
    // Application updates: it has timers, so it is made on the provider's
    // thread only.
    updates::UpdateService& updates();
    // The program's own tool binaries; safe from any thread, blocking.
    tools::ToolBinariesService& toolBinaries();
    // The FFmpeg install's state for the whole program, whoever started it;
    // it tells of each change on the provider's thread.
    tools::FfmpegInstallFeed& ffmpegInstallFeed();
    // The tool update checks of this run and the notice of the tools banner:
    // it has timers, so it is made on the provider's thread only.
    tools::ToolUpdateChecks& toolUpdates();
    // At start: the update check 15 s later, the tools checks and the
    // weekly usage snapshot on a worker. UI thread.
    void startReleaseChecks();

    // The per-host latency statistics of every online exchange. Safe from any
    // thread.
    support::DiagnosticsService& diagnostics();
    // The vendor's service status; it has timers, so it is made on the
    // provider's thread only. It polls only when the build names a status
    // host.
    support::ServiceStatus& serviceStatus();
    // The support ticket client; safe from any thread, blocking.
    support::SupportService& supportService();
    // The bug-report sender over the open library database, from now on
    // following the crash-reporting choice. UI thread, once at start.
    void startBugReports(std::function<std::shared_ptr<LibraryDatabase>()> database);
    // From now on every HTTP exchange of the process is timed into
    // diagnostics(), until the provider goes.
    void startLatencyStatistics();

private:
    // The weekly usage snapshot, when the user allows it. Blocking.
    void weeklyUsageCheck();

    CoreProvider& core_;
    RenameProvider& rename_;
    LibraryProvider& library_;
    Lazy<updates::ReleaseTrust> releaseTrust_;
    Lazy<TelemetryService> telemetry_;
    Lazy<PinService> pins_;
    Lazy<UnlockSession> unlockSession_;
    Lazy<updates::UpdateService> updates_;
    // Before the tool service, which publishes to it, so it outlives it.
    std::unique_ptr<tools::FfmpegInstallFeed> ffmpegInstallFeed_;
    Lazy<tools::ToolBinariesService> toolBinaries_;
    Lazy<tools::ToolUpdateChecks> toolUpdates_;
    Lazy<support::ServiceStatus> serviceStatus_;
    Lazy<support::SupportService> supportService_;
    Lazy<support::OfflineReportSchedule> bugReports_;
    std::shared_ptr<support::DiagnosticsService> diagnostics_;
    bool timingExchanges_ = false;
};

}  // namespace vlx
