#pragma once

#include "app/views/dashboard/next_steps.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QWidget;

namespace vlx {

class BackgroundMaintenanceScheduler;
class BackgroundWorkGate;
class Clock;
class ComplianceState;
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
    StatsSummaryState* summary = nullptr;      // the statistics summary (AppProviders::statsSummary)
    StatsSnapshotsState* snapshots = nullptr;  // the daily snapshot rows (AppProviders::statsSnapshots)
    // Whether a library scan runs now (the row lists reload less often then).
    std::function<bool()> scanRunning;
    // Shows a page of the home shell by its navigation name; unknown names do nothing.
    std::function<void(const QString& pageName)> goToPage;
    // The housekeeping jobs the Maintenance section sums up; none hides its jobs.
    BackgroundMaintenanceScheduler* maintenance = nullptr;
    // Opens the Maintenance page with the job details; none hides its button.
    std::function<void()> openMaintenance;
    // Next steps that lead to other features; an empty hook hides the step.
    std::function<void(QWidget* parent)> sendNamingDeviationsToSwitchingYard;
    std::function<void()> openUnreadableFiles;
    std::function<void()> openSubtitleGeneration;
    std::function<void()> openMatchChecker;
    // The latest naming-check result, read by the compliance stat card.
    ComplianceState* compliance = nullptr;
    // The file-data pass, for the "File data" panel and the FFprobe next step.
    FileEnrichment* fileEnrichment = nullptr;
    // Runs blocking work off the UI thread; its stop token fires at close.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
    // Fills the file creation and change dates of rows without them now, whatever the day's guard says; blocking;
    // yields the rows updated, throws on failure.
    std::function<int(std::stop_token stop)> backfillFileDates;
    // The Track Record whose entries the file activity section summarises; none shows an empty history.
    TrackRecord* trackRecord = nullptr;
};

}  // namespace vlx
