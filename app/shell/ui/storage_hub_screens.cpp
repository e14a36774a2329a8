/*
 * Assembles the storage hub from the application's providers. makeCorvantaHub() turns the
 * registered pages into hub pages with live badges and hands the hub its banners, dialogs and
 * routine jobs as callbacks, so the hub itself need not know the shell. The backup functions do
 * the same for the backups section. Nearly all callbacks capture the shell or its providers by
 * reference, so these must outlive the widgets made here.
 */
#include "app/shell/ui/storage_hub_screens.h"

#include "app/backups/library/scheduled_backup.h"
#include "app/catalog/roots/empty_library_state.h"
#include "app/catalog/scan/indexing_banner_state.h"
#include "app/catalog/scan/library_scan_state.h"
#include "app/catalog/ui/empty_library_view.h"
#include "app/catalog/ui/indexing_status_banner.h"
#include "app/catalog/ui/library_questions.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/shell/app_providers.h"
#include "app/shell/hub_routine_jobs.h"
#include "app/shell/page_navigation.h"
#include "app/shell/settings_categories.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_provider.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/backup_settings_wiring.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/shell/ui/corvanta_setup_wizard.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/settings_shell.h"
#include "app/shell/ui/shell_registry.h"
#include "app/shell/ui/storage_health_notices.h"
#include "app/storage_hub/maintenance_status_rows.h"
#include "app/storage_hub/ui/corvanta_backups_section.h"
#include "app/storage_hub/ui/corvanta_hub.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/views/dashboard/cards/card_figures.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/views_provider.h"

#include <QCoreApplication>
#include <QPointer>

namespace vlx {
namespace {

// A count of the statistics summary, shown again whenever the summary changes.
void followSummaryCount(StatsSummaryState& summary, QWidget* entry, std::function<void(qint64)> show,
                        qint64 (*count)(const StatsSummary&)) {
    // While the summary has no value nothing is shown, which keeps an unknown count apart from a
    // count of zero.
    const auto publish = [&summary, show, count] {
        if (summary.value()) show(count(*summary.value()));
    };
    // The entry is the connection's context, so updates stop when the entry is destroyed.
    // Connecting before read() means a change that the read causes is not missed, and the direct
    // publish() covers a value that is already there.
    QObject::connect(&summary, &StatsSummaryState::changed, entry, publish);
    summary.read();
    publish();
}

// Goes through the registry in navigation order. The callbacks keep pointers to the registry's own
// pages, so the registry must outlive the hub and its pages must stay registered.
std::vector<CorvantaHubPage> hubPages(ShellContext& shell, const ShellPageRegistry& registry) {
    std::vector<CorvantaHubPage> pages;
    for (const int index : registry.indexes()) {
        // Positions from kHubPageCount on are left out of the hub, even when a page is registered
        // there.
        if (index >= kHubPageCount) continue;
        const ShellPage* page = registry.page(index);
        CorvantaHubPage hubPage{index, page->name, page->icon, [&shell, page] { return page->create(shell); }, {}, {}};
        // A badge registered with the page takes precedence; the built-in counts below apply only
        // to pages without one.
        if (page->badge) {
            // Needs review: every item waiting, in the warning tone.
            hubPage.followBadge = [&shell, page](QWidget* entry, std::function<void(qint64)> show) {
                // The registered badge reports an int while the hub expects a qint64, so the
                // callback is wrapped to widen the count.
                page->badge(shell, entry, [show](int count) { show(count); });
            };
            hubPage.badgeStyle = {HubBadgeTone::warning, false};
        } else if (index == kHubDefaultPage) {
            // The Dashboard: the files the integrity check flagged.
            hubPage.followBadge = [&shell](QWidget* entry, std::function<void(qint64)> show) {
                followSummaryCount(shell.providers().views().statsSummary(), entry, std::move(show), &integrityFlagged);
            };
            hubPage.badgeStyle = {HubBadgeTone::error, true};
        } else if (index == navigationIndexOfPage(QStringLiteral("Match Checker"))) {
            // The server match issues still open.
            hubPage.followBadge = [&shell](QWidget* entry, std::function<void(qint64)> show) {
                followSummaryCount(shell.providers().views().statsSummary(), entry, std::move(show), &openMatchIssues);
            };
            hubPage.badgeStyle = {HubBadgeTone::caution, true};
        } else if (index == navigationIndexOfPage(QStringLiteral("Maintenance"))) {
            // The housekeeping jobs whose last run failed.
            hubPage.followBadge = [&shell](QWidget* entry, std::function<void(qint64)> show) {
                BackgroundMaintenanceScheduler& scheduler = shell.providers().shell().maintenanceScheduler();
                const SettingsStore& settings = shell.providers().core().settings();
                // Counts the failing jobs anew on each revision instead of adjusting a running
                // number. The first call fills the badge before any job has run.
                const auto publish = [&scheduler, &settings, show] {
                    show(static_cast<qint64>(failingJobs(readMaintenanceJobStatuses(scheduler, settings)).size()));
                };
                QObject::connect(&scheduler, &BackgroundMaintenanceScheduler::revisionChanged, entry, publish);
                publish();
            };
            hubPage.badgeStyle = {HubBadgeTone::error, false};
        }
        pages.push_back(std::move(hubPage));
    }
    return pages;
}

}  // namespace

CorvantaHub* makeCorvantaHub(ShellContext& shell, const ShellPageRegistry& registry, CorvantaHubRoutes routes) {
    AppProviders& providers = shell.providers();
    // Created without a parent because the hub does not exist yet; it is handed over to the hub at
    // the end.
    auto* roots = new EmptyLibraryState(providers.db().databaseHandle(),
                                        [&providers] { return providers.core().onboardingCompleted(); });
    // Some callbacks need the hub before it is constructed. They share this holder, which is empty
    // until the hub is assigned below and becomes empty again when the hub is destroyed, so they
    // test it before use.
    auto hub = std::make_shared<QPointer<CorvantaHub>>();
    CorvantaHubParts parts{
        .pages = hubPages(shell, registry),
        .pageIndex = &shell.hubPage(),
        .roots = roots,
        .banners =
            [&providers](QWidget* over) {
                return std::vector<QWidget*>{
                    makeStorageHealthBanner(providers.library().storageHealthController()),
                    new IndexingStatusBanner(*new IndexingBannerState(libraryScanState(), providers.core().gate(),
                                                                      providers.db().databaseHandle(), over)),
                    makeMissingEntriesBanner(over, providers),
                };
            },
        .emptyLibraryPrompt = [&shell](QWidget* over) { return makeEmptyLibraryView(shell, over); },
        .setupWizard = [&shell](QWidget*) -> QWidget* { return new CorvantaSetupWizard(shell); },
        .runSmartPurge = [&providers](QWidget* over) { runLibrarySmartPurge(over, providers); },
        .openLibraryRoots = std::move(routes.openLibraryRoots),
        .openSettings =
            [hub] {
                if (*hub) openSettingsDialog(*hub);
            },
        .processingChip = [&providers] { return makeProcessingChip(providers); },
        .anchorCoachTip = [](const QString& tipId, QWidget* control) -> QWidget* {
            return new CoachTipAnchor(tipId, control);
        },
        .back = std::move(routes.back),
        .signalOpened = [&shell] { shell.showCoachTipFor(QStringLiteral("libraryOpened")); },
        .refreshServerHealth = [&providers] { providers.views().refreshServerHealthInBackground(); },
        .routineJobs =
            [&providers, hub] {
                // Heard on a worker: the hub is looked at only on the UI thread.
                return hubRoutineJobs(providers, [hub](const QString& title, const QString& text) {
                    // Only the shared holder is copied on the worker. It is read after the hop to
                    // the application's thread, and the message is dropped if the hub is gone or
                    // hidden by then.
                    postToThreadOf(QCoreApplication::instance(), [hub, title, text] {
                        if (*hub && (*hub)->isVisible()) showClosableNotice(*hub, title, text, NoticeSeverity::Warning);
                    });
                });
            },
        .handToGate =
            [&providers](std::vector<HubRoutineJob> jobs) {
                handRoutineToGate(jobs, providers.core().gate(), backgroundRunner(providers));
            },
    };
    *hub = new CorvantaHub(std::move(parts));
    // From here on the state is deleted together with the hub.
    roots->setParent(*hub);
    return *hub;
}

CorvantaBackupHooks corvantaBackupHooks(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    return CorvantaBackupHooks{
        .readBackupInterval = [&providers]() -> BackupInterval {
            const SettingsStore& settings = providers.core().settings();
            // A switched-off schedule is reported as no interval, whatever number of hours is
            // stored, so the section can tell "off" from an interval.
            if (!readBackupScheduleEnabled(settings)) return std::nullopt;
            return static_cast<int>(readBackupIntervalHours(settings));
        },
        .saveBackupSettings =
            [&providers](QWidget* page, const QString& folder, BackupInterval interval) {
                // The page is passed along so that the save knows which widget it was started
                // from; the folder and interval are the ones chosen there.
                saveChosenBackupSettings(providers, page, folder, interval);
            },
        .exportDatabaseNow =
            [&providers](QWidget* page) { exportLibraryNow(page, programExportLibraryNowSteps(providers)); },
        .backUpNow = [&providers](QWidget* page,
                                  const QString& folder) { backUpNow(page, folder, programBackUpNowSteps(providers)); },
        .restoreFromBackup = [&providers](QWidget* page) { runRestoreFlow(page, programRestoreSteps(providers)); },
        .openStorageBackups = [](QWidget* page) { openSettingsDialog(page, SettingsCategory::StorageBackups); },
    };
}

// Builds the section from the hooks above, a starting folder, the library's standard folder picker
// and the background runner.
CorvantaBackupsSection* makeCorvantaBackupsSection(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // A setting that was never stored and one stored as empty text both end up as the default
    // folder inside the application's data folder. The default is only passed to the section here,
    // not written to the settings.
    QString folder = providers.core().settings().getString(QStringLiteral("cvn_backup_folder")).value_or(QString());
    if (folder.isEmpty()) folder = defaultBackupFolder(providers.core().appDataFolder());
    return new CorvantaBackupsSection(corvantaBackupHooks(shell), folder, LibraryFolderQuestions::standard().pickFolder,
                                      backgroundRunner(providers));
}

}  // namespace vlx
