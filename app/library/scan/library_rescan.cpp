#include "app/library/scan/library_rescan.h"

#include "app/library/scan/library_scan_state.h"
#include "app/library/scan/path_access_guard.h"
#include "app/library/scan/scan_file_system.h"

namespace vlx {

ApplicationLibraryScanner::ApplicationLibraryScanner(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                                     BackgroundWorkGate& gate, const Clock& clock,
                                                     const QString& appDataFolder)
    : runner_(clock),
      probe_(runner_),
      scanner_(LibraryScannerServices{std::move(database), settings, gate, clock, probe_, localFileSystem(), storage_,
                                      pathAccessGuardInstance(), libraryScanState(), appDataFolder}) {}

MaintenanceJob::Body libraryRescanJobBody(std::function<LibraryScanner&()> scanner) {
    return [scanner = std::move(scanner)](std::stop_token stop) -> std::optional<qint64> {
        return scanner().rescanLibraryRoots(stop);
    };
}

}  // namespace vlx
