#pragma once

#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/maintenance/smart_purge.h"
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "app/views/dashboard/next_steps.h"
#include "app/yard/batch/compliance_rename.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QWidget;

namespace vlx::servers {
class MediaServerHealth;
}

namespace vlx {

class BackgroundMaintenanceScheduler;
class BackgroundWorkGate;
class Clock;
class ComplianceState;
class ExplorerViewsStore;
class FileEnrichment;
class LibraryDatabase;
class SettingsStore;
class StatsSnapshotsState;
class StatsSummaryState;
class TrackRecord;

// What the dashboard needs of the rest of the program. The shell fills it
// when it makes the dashboard page; the work of other features that the
// dashboard starts reaches them through the hooks here, each named for what
// it does. An empty hook means the feature is not in this build, and the
// section that needs it says so.
struct DashboardServices {
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore* settings = nullptr;
    const Clock* clock = nullptr;
    BackgroundWorkGate* gate = nullptr;
    QString appDataFolder;
    // Which media servers answered when last tried; none: every server reads
    // "Not checked". `checkServers` tries them again ("Check now").
    servers::MediaServerHealth* serverHealth = nullptr;
    std::function<void()> checkServers;
    StatsSummaryState* summary = nullptr;      // the statistics summary (ViewsProvider::statsSummary)
    StatsSnapshotsState* snapshots = nullptr;  // the daily snapshot rows (ViewsProvider::statsSnapshots)
    // Whether a library scan runs now (the row lists reload less often then),
    // and the scan state's change notices (see TableStreamOptions).
    std::function<bool()> scanRunning;
    std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> changed)> scanStateChanges;
    // Shows a page of the home shell by its navigation name; unknown names do nothing.
    std::function<void(const QString& pageName)> goToPage;
    // The housekeeping jobs the Maintenance section sums up; none hides its jobs.
    BackgroundMaintenanceScheduler* maintenance = nullptr;
    // Opens the Maintenance page with the job details.
    std::function<void()> openMaintenance;
    // What the Maintenance section opens into, read from the jobs now, its
    // "Open Maintenance" running the given action; none leaves the section
    // without details.
    std::function<QWidget*(std::function<void()> openMaintenance)> maintenanceDetails;
    // Next steps that lead to other features; an empty hook hides the step.
    std::function<void()> openUnreadableFiles;
    std::function<void()> openSubtitleGeneration;
    std::function<void()> openMatchChecker;
    // The latest naming-compliance result the whole program shares.
    ComplianceState* compliance = nullptr;
    // Checks the library against the naming rules and publishes the result and its cache; blocks, throws.
    std::function<void()> checkNamingCompliance;
    // Publishes the cached naming-compliance result while none is published; returns at once, the future
    // finishing when the cache has been read.
    std::function<QFuture<void>()> loadCachedCompliance;
    // Publishes the cached result's overview while neither it nor a result is published; returns at once.
    std::function<void()> loadCachedComplianceOverview;
    // The library-wide integrity scan behind the background-work gate until `stop` fires; blocks; the flagged
    // count or why not.
    std::function<Result<int>(const IntegrityScanOptions& options, std::stop_token stop)> runIntegrityScan;
    // Smart Purge behind the background-work gate until `stop` fires; blocks.
    std::function<DbResult<SmartPurgeResult>(std::stop_token stop)> smartPurge;
    // Makes the statistics summary read again (after a scan changed the library).
    std::function<void()> reloadStatistics;
    // Queues files in the Switching Yard; `done` gets how many were queued, on the UI thread.
    std::function<void(const QStringList& paths, std::function<void(const Result<int>&)> done)> processPaths;
    // Renames the files of naming-compliance findings at once through the
    // batch rename (the compliance view's "Rename"); blocks, throws when the
    // run fails. None hides the action.
    std::function<ComplianceRenameResult(const QList<ComplianceFinding>& findings)> renameComplianceFindings;
    // Opens Track Record; none hides the "View" of a rename's notice.
    std::function<void()> openTrackRecord;
    // Shows the Switching Yard (the dashboard's screen gives way to it).
    std::function<void()> openSwitchingYard;
    // The file-data pass, for the "File data" panel and the FFprobe next step.
    FileEnrichment* fileEnrichment = nullptr;
    // Runs blocking work off the UI thread; its stop token fires at close, and
    // the work is waited for before the library closes. The dashboard's runs
    // (naming check, integrity scan, Smart Purge) go through it.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
    // Downloads, verifies and installs FFmpeg beside the program (its
    // `install` is empty where this build cannot fetch signed tools), and
    // tells of installs started on any screen.
    FfprobeInstaller ffmpegInstaller;
    // Where the probe looks for FFprobe; the FFprobe next step looks there too.
    FfmpegLocator ffmpegTools;
    // Probes the indexed files whose codec data is missing; blocking; the
    // rows updated. Run after FFmpeg was installed from the dashboard.
    std::function<Result<int>(std::stop_token stop)> backfillCodecData;
    // Fills the file creation and change dates of rows without them now, whatever the day's guard says; blocking;
    // yields the rows updated, throws on failure.
    std::function<int(std::stop_token stop)> backfillFileDates;
    // The Track Record whose entries the file activity section summarises; none shows an empty history.
    TrackRecord* trackRecord = nullptr;
    // The Library Explorer's saved views (ViewsProvider::explorerViews); none hides the card.
    std::shared_ptr<ExplorerViewsStore> explorerViews;
};

}  // namespace vlx
