#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class FileEnrichment;
class LibraryDatabase;
class SettingsStore;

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
    // The file-data pass, for the "File data" panel and the FFprobe next step.
    FileEnrichment* fileEnrichment = nullptr;
    // Runs blocking work off the UI thread; its stop token fires at close.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
};

}  // namespace vlx
