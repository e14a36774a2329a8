#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class SettingsStore;
class StatsSnapshotsState;
class StatsSummaryState;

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
};

}  // namespace vlx
