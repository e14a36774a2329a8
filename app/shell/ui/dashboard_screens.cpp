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

DashboardServices dashboardServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    DashboardServices services;
    services.database = providers.db().databaseHandle();
    services.settings = &providers.core().settings();
    services.clock = &providers.core().clock();
    services.gate = &providers.core().gate();
    services.appDataFolder = providers.core().appDataFolder();
    if (providers.db().databaseHandle()) services.serverHealth = &providers.views().serverHealth();
    services.checkServers = [&providers] { providers.views().refreshServerHealthInBackground(); };
    services.summary = &providers.views().statsSummary();
    services.explorerViews = providers.views().explorerViews();
    services.snapshots = &providers.views().statsSnapshots();
    LibraryStreamContext scans;
    followLibraryScans(scans, providers.library().libraryScanner());
    services.scanRunning = std::move(scans.scanRunning);
    services.scanStateChanges = std::move(scans.scanStateChanges);
    services.goToPage = [&shell](const QString& name) { shell.pages().selectPageNamed(name); };
    services.openMatchChecker = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Match Checker")); };
    services.openSubtitleGeneration = [&shell] { openSubtitleGenerationFromDashboard(shell); };
    services.maintenance = &providers.shell().maintenanceScheduler();
    services.openUnreadableFiles = [&shell] {
        cleanupTabChoice(shell).choose(kUnreadableFilesTab);
        shell.pages().selectPageNamed(QStringLiteral("Cleanup"));
    };
    services.compliance = &providers.rename().complianceState();
    services.checkNamingCompliance = [&providers] { (void)providers.rename().namingCompliance().checkAndPublish(); };
    services.loadCachedCompliance = [&providers] {
        return providers.rename().namingCompliance().loadCachedComplianceIfEmpty();
    };
    services.loadCachedComplianceOverview = [&providers] {
        (void)providers.rename().namingCompliance().loadCachedOverviewIfEmpty();
    };
    services.runIntegrityScan = [&providers](const IntegrityScanOptions& options, std::stop_token stop) {
        return providers.core().gate().runBackgroundJob(
            [&] { return providers.library().integrityPasses().scan().runIntegrityScan(options, stop); },
            QStringLiteral("Integrity scan"), stop);
    };
    services.smartPurge = [&providers](std::stop_token stop) {
        return providers.core().gate().runBackgroundJob(
            [&] { return smartPurge(providers.library().libraryMaintenance(), stop); }, QStringLiteral("Smart Purge"),
            stop);
    };
    services.reloadStatistics = [&providers] { providers.views().refreshStatsCache(); };
    services.processPaths = [&providers](const QStringList& paths, std::function<void(const Result<int>&)> done) {
        providers.rename().yardIntake().processPaths(paths, [done = std::move(done)](const Result<IntakeAdded>& added) {
            if (added) {
                done(added->added);
            } else {
                done(tl::make_unexpected(added.error()));
            }
        });
    };
    services.renameComplianceFindings = [&providers](const QList<ComplianceFinding>& findings) {
        const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
        if (!database) throw std::runtime_error("The library database is not open.");
        RenameProvider& rename = providers.rename();
        return renameComplianceFindings(*database, rename.switchingYard(), rename.batchRename(), findings);
    };
    services.openTrackRecord = [&shell] { shell.openTrackRecord(); };
    services.openSwitchingYard = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Switching Yard")); };
    services.fileEnrichment = &providers.library().fileEnrichment();
    services.runInBackground = backgroundRunner(providers);
    services.backfillFileDates = [&providers](std::stop_token stop) {
        return providers.library().libraryBackfills().backfillFileDates(true, stop);
    };
    services.trackRecord = &providers.rename().trackRecord();
    const FfmpegInstaller installer = ffmpegInstallerOf(providers);
    services.ffmpegInstaller.busy = installer.busy;
    if (const auto install = installer.install) {
        services.ffmpegInstaller.install = [install](const std::function<void(const QString&)>& status) {
            const FfmpegInstallOutcome outcome = install(status);
            return FfprobeInstallOutcome{outcome.installed, outcome.error};
        };
    }
    services.ffmpegInstaller.state = [state = installer.state] {
        const FfmpegInstallProgress progress = state();
        return FfprobeInstallerState{progress.busy, progress.status, progress.error};
    };
    services.ffmpegInstaller.follow = installer.follow;
    services.backfillCodecData = [&providers](std::stop_token stop) {
        return providers.library().codecBackfill().backfillCodecData(stop);
    };
    services.openMaintenance = [&shell] { shell.pages().selectPageNamed(QStringLiteral("Maintenance")); };
    services.maintenanceDetails = [&providers](std::function<void()> openMaintenance) {
        BackgroundMaintenanceScheduler& scheduler = providers.shell().maintenanceScheduler();
        return maintenanceStatusBody(scheduler, readMaintenanceJobStatuses(scheduler, providers.core().settings()),
                                     providers.core().clock().now(), std::move(openMaintenance));
    };
    return services;
}

QWidget* makeMaintenancePage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    return new MaintenanceStatusPage(providers.shell().maintenanceScheduler(), providers.core().settings(),
                                     providers.core().clock());
}

QWidget* makeDashboardPage(ShellContext& shell) {
    auto* view = new StatsDashboardView(dashboardServices(shell));
    // The first showing of the dashboard in this window is a coach-tip
    // milestone; a moment after it the day's size record is taken, if due, at
    // the background-work gate so it never competes with the first drawing.
    QObject::connect(view, &StatsDashboardView::firstShown, &shell, [&shell, view] {
        shell.showCoachTipFor(coachMilestoneName(CoachMilestone::DashboardOpened));
        QTimer::singleShot(std::chrono::milliseconds(800), view,
                           [&shell] { shell.providers().views().takeDailyStatsSnapshotInBackground(); });
    });
    return view;
}

}  // namespace vlx
