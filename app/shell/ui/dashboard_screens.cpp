/*
 * Gathers the application's services and callbacks into the one struct the dashboard works from,
 * and builds the Dashboard and Maintenance pages. Most hooks are closures that go back to the
 * shell or the providers at the moment they are called, and the rest are pointers into the same
 * objects, so both must outlive the pages. Navigation hooks select a page by its name. The
 * integrity scan and the purge run through the background-work gate, while the two backfill hooks
 * call their services directly with the caller's stop token.
 */
#include "app/shell/ui/dashboard_screens.h"

#include "app/browse/missing/library_backfills.h"
#include "app/catalog/integrity/application_integrity_passes.h"
#include "app/catalog/media/codec_backfill.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/db/streams/library_providers.h"
#include "app/home_media/library_provider.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/safety/safety_provider.h"
#include "app/safety/tools/tool_binaries_service.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tips.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/cleanup_screens.h"
#include "app/shell/ui/subtitle_screens.h"
#include "app/storage_hub/ui/maintenance_status_body.h"
#include "app/storage_hub/ui/maintenance_status_page.h"
#include "app/trash/cleanup/cleanup_tabs.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/stats_dashboard_view.h"
#include "app/yard/batch/compliance_rename.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/rename_provider.h"

#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace vlx {

namespace {

// The dashboard's FFprobe step follows the one FFmpeg install the whole
// program shares; the install brings FFprobe with it.
FfprobeInstaller ffprobeInstallerOf(const FfmpegInstaller& installer) {
    using Install = decltype(FfprobeInstaller::install);
    // Both installers describe the same install: busy and follow are handed over unchanged, while
    // install and state are wrapped to convert the result types field by field. The lambdas
    // capture copies of the hooks, not the installer, so they stay valid after the argument is
    // gone.
    return FfprobeInstaller{
        .busy = installer.busy,
        // Only a build that can fetch the signed tools installs them; elsewhere
        // the hook stays empty and the step points to the system package.
        .install = installer.install
                       ? Install([install = installer.install](const std::function<void(const QString&)>& status) {
                             // Status texts go straight to the caller's callback, and the shared
                             // install's success flag and error are reported as the FFprobe step's
                             // own.
                             const FfmpegInstallOutcome outcome = install(status);
                             return FfprobeInstallOutcome{outcome.installed, outcome.error};
                         })
                       : Install(),
        .state =
            [state = installer.state] {
                // Asked once per call, so that busy, status and error all come from the same
                // reading.
                const FfmpegInstallProgress progress = state();
                return FfprobeInstallerState{progress.busy, progress.status, progress.error};
            },
        .follow = installer.follow,
    };
}

}  // namespace

// Builds a fresh set of hooks for one dashboard. The initialisers name their members and must stay
// in the order DashboardServices declares them; a new hook therefore goes in at its declared
// place, and a member left out takes its default.
DashboardServices dashboardServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    LibraryStreamContext scans;
    // Fills in the two scan hooks that are moved into the result below; the context itself is a
    // local and ends with this function.
    followLibraryScans(scans, providers.library().libraryScanner());
    // The database handle and the choice of server health are settled here, once. The rename hook
    // further down asks for the handle again on each call, so the two can differ if the database
    // is opened or closed in between.
    return DashboardServices{
        .database = providers.db().databaseHandle(),
        .settings = &providers.core().settings(),
        .clock = &providers.core().clock(),
        .gate = &providers.core().gate(),
        .appDataFolder = providers.core().appDataFolder(),
        // The server checks read the library; without one every server reads "Not checked".
        .serverHealth = providers.db().databaseHandle() ? &providers.views().serverHealth() : nullptr,
        .checkServers = [&providers] { providers.views().refreshServerHealthInBackground(); },
        .summary = &providers.views().statsSummary(),
        .snapshots = &providers.views().statsSnapshots(),
        .scanRunning = std::move(scans.scanRunning),
        .scanStateChanges = std::move(scans.scanStateChanges),
        .goToPage = [&shell](const QString& name) { shell.pages().selectPageNamed(name); },
        .maintenance = &providers.shell().maintenanceScheduler(),
        .openMaintenance = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Maintenance")); },
        .maintenanceDetails =
            [&providers](std::function<void()> openMaintenance) {
                // Job statuses and the current time are read on each call, so the body shows the
                // state at the moment the details are asked for.
                BackgroundMaintenanceScheduler& scheduler = providers.shell().maintenanceScheduler();
                return maintenanceStatusBody(scheduler,
                                             readMaintenanceJobStatuses(scheduler, providers.core().settings()),
                                             providers.core().clock().now(), std::move(openMaintenance));
            },
        .openUnreadableFiles =
            [&shell] {
                // The tab is chosen before the page is selected, so the choice is already in place
                // when Cleanup comes up.
                cleanupTabChoice(shell).choose(kUnreadableFilesTab);
                shell.pages().selectPageNamed(QStringLiteral("Cleanup"));
            },
        .openSubtitleGeneration = [&shell] { openSubtitleGenerationFromDashboard(shell); },
        .openMatchChecker = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Match Checker")); },
        .compliance = &providers.rename().complianceState(),
        .checkNamingCompliance = [&providers] { (void)providers.rename().namingCompliance().checkAndPublish(); },
        .loadCachedCompliance =
            [&providers] { return providers.rename().namingCompliance().loadCachedComplianceIfEmpty(); },
        .loadCachedComplianceOverview =
            [&providers] { (void)providers.rename().namingCompliance().loadCachedOverviewIfEmpty(); },
        .runIntegrityScan =
            [&providers](const IntegrityScanOptions& options, std::stop_token stop) {
                // The inner lambda borrows options and the stop token by reference, so the job
                // must not outlive this call. The same token goes to the gate and to the scan,
                // which lets one stop request reach both.
                return providers.core().gate().runBackgroundJob(
                    [&] { return providers.library().integrityPasses().scan().runIntegrityScan(options, stop); },
                    QStringLiteral("Integrity scan"), stop);
            },
        .smartPurge =
            [&providers](std::stop_token stop) {
                // Arranged like the integrity scan, with the token given to both the gate and the
                // purge, but under the gate's default label.
                return providers.core().gate().runBackgroundJob(
                    [&] { return smartPurge(providers.library().libraryMaintenance(), stop); },
                    BackgroundWorkGate::defaultJobLabel(), stop);
            },
        .reloadStatistics = [&providers] { providers.views().refreshStatsCache(); },
        .processPaths =
            [&providers](const QStringList& paths, std::function<void(const Result<int>&)> done) {
                // The answer comes through done and not as a return value. The callback is moved
                // into the inner lambda, which keeps it alive until the intake reports.
                providers.rename().yardIntake().processPaths(
                    paths, [done = std::move(done)](const Result<IntakeAdded>& added) {
                        // Reduces the intake's result to the bare count the dashboard expects: an
                        // intake whose added is 3 calls done with 3, and a failed one passes its
                        // error on unchanged.
                        if (added) {
                            done(added->added);
                        } else {
                            done(tl::make_unexpected(added.error()));
                        }
                    });
            },
        .renameComplianceFindings =
            [&providers](const QList<ComplianceFinding>& findings) {
                // Holding the shared pointer in a local keeps the database object alive until the
                // renames have returned.
                const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
                // A missing database is reported as an exception, not as an empty outcome, so
                // whoever calls this hook has to be ready to catch it.
                if (!database) throw std::runtime_error("The library database is not open.");
                RenameProvider& rename = providers.rename();
                return renameComplianceFindings(*database, rename.switchingYard(), rename.batchRename(), findings);
            },
        .openTrackRecord = [&shell] { shell.openTrackRecord(); },
        .openSwitchingYard = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Switching Yard")); },
        .fileEnrichment = &providers.library().fileEnrichment(),
        .runInBackground = backgroundRunner(providers),
        .ffmpegInstaller = ffprobeInstallerOf(ffmpegInstallerOf(providers)),
        // The program's own tools folder first, then the system's.
        .ffmpegTools = FfmpegLocator(),
        .backfillCodecData =
            [&providers](std::stop_token stop) { return providers.library().codecBackfill().backfillCodecData(stop); },
        .backfillFileDates =
            [&providers](std::stop_token stop) {
                return providers.library().libraryBackfills().backfillFileDates(true, stop);
            },
        .trackRecord = &providers.rename().trackRecord(),
        .explorerViews = providers.views().explorerViews(),
    };
}

// The page comes back without a parent, so the caller has to place it in a widget that will own
// it. It is given the scheduler, settings and clock of the providers, not its own.
QWidget* makeMaintenancePage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    return new MaintenanceStatusPage(providers.shell().maintenanceScheduler(), providers.core().settings(),
                                     providers.core().clock());
}

// Returns the view without a parent, for the caller to place. The connection below uses the shell
// as its context, so it is dropped if either the view or the shell goes first.
QWidget* makeDashboardPage(ShellContext& shell) {
    auto* view = new StatsDashboardView(dashboardServices(shell));
    // The first showing of the dashboard in this window is a coach-tip
    // milestone; a moment after it the day's size record is taken, if due, at
    // the background-work gate so it never competes with the first drawing.
    QObject::connect(view, &StatsDashboardView::firstShown, &shell, [&shell, view] {
        shell.showCoachTipFor(coachMilestoneName(CoachMilestone::DashboardOpened));
        // With the view as the timer's context, a dashboard closed within the 800 ms takes no
        // snapshot.
        QTimer::singleShot(std::chrono::milliseconds(800), view,
                           [&shell] { shell.providers().views().takeDailyStatsSnapshotInBackground(); });
    });
    return view;
}

}  // namespace vlx
