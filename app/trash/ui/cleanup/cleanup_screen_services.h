#pragma once

#include <functional>
#include <stop_token>

namespace vlx {

class AuditLog;
class LibraryDatabase;
class PreservedOriginals;
class ProcessingCenter;
class SettingsStore;

// What the Cleanup page and its tabs work with; the shell fills it from the
// application's services. Each reference outlives the page.
struct CleanupScreenServices {
    LibraryDatabase& database;
    SettingsStore& settings;
    AuditLog& audit;
    ProcessingCenter& processing;
    PreservedOriginals& originals;
    // Runs blocking work (disk, database) off the UI thread; the token asks it
    // to stop when the application closes.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
    // Opens the settings at "Storage & Backups", where the trash and the
    // retention of preserved originals are set.
    std::function<void()> openStorageSettings;
};

}  // namespace vlx
