#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class SettingsStore;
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
    // Runs blocking work on the application's background threads; the token fires when the application closes.
    std::function<void(std::function<void(std::stop_token stop)> work)> runInBackground;
    // Fills the file creation and change dates of rows without them now, whatever the day's guard says; blocking;
    // yields the rows updated, throws on failure.
    std::function<int(std::stop_token stop)> backfillFileDates;
    // The Track Record whose entries the file activity section summarises; none shows an empty history.
    TrackRecord* trackRecord = nullptr;
};

}  // namespace vlx
