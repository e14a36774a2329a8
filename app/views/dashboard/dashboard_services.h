#pragma once

#include "app/library/integrity/integrity_scan.h"
#include "app/library/maintenance/smart_purge.h"

#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <functional>
#include <memory>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class ComplianceState;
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
    // The latest naming-compliance result the whole program shares.
    ComplianceState* compliance = nullptr;
    // Checks the library against the naming rules and publishes the result and its cache; blocks, throws.
    std::function<void()> checkNamingCompliance;
    // Publishes the cached naming-compliance result while none is published; returns at once.
    std::function<void()> loadCachedCompliance;
    // The library-wide integrity scan behind the background-work gate; blocks; the flagged count or why not.
    std::function<tl::expected<int, QString>(const IntegrityScanOptions& options)> runIntegrityScan;
    // Smart Purge behind the background-work gate; blocks.
    std::function<DbResult<SmartPurgeResult>()> smartPurge;
    // Makes the statistics summary read again (after a scan changed the library).
    std::function<void()> reloadStatistics;
    // Queues files in the Switching Yard; `done` gets how many were queued, on the UI thread.
    std::function<void(const QStringList& paths, std::function<void(const tl::expected<int, QString>&)> done)>
        processPaths;
    // Shows the Switching Yard (the dashboard's screen gives way to it).
    std::function<void()> openSwitchingYard;
    // Switches the Corvanta screen to the page of that number (its position in corvantaPageLabels()).
    std::function<void(int page)> selectCorvantaPage;
    // Selects the tab of that number on the Cleanup page.
    std::function<void(int tab)> selectCleanupTab;
};

}  // namespace vlx
