#include "app/library/scan/library_rescan.h"

#include "app/core/process_runner.h"
#include "app/library/scan/library_scanner.h"
#include "app/library/scan/media_probe.h"
#include "app/library/scan/path_access_guard.h"
#include "app/library/scan/scan_file_system.h"
#include "app/library/scan/scan_storage.h"

#include <mutex>

namespace vlx {

LibraryScanner& applicationLibraryScanner(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                          BackgroundWorkGate& gate, const Clock& clock, const QString& appDataFolder) {
    static std::once_flag made;
    static std::unique_ptr<LibraryScanner> scanner;
    std::call_once(made, [&] {
        static const ProcessRunner runner(clock);
        static FfprobeMediaProbe probe(runner);
        static KnownProblemStorageHealth storage;
        scanner = std::make_unique<LibraryScanner>(
            LibraryScannerServices{std::move(database), settings, gate, clock, probe, localFileSystem(), storage,
                                   pathAccessGuardInstance(), libraryScanState(), appDataFolder});
    });
    return *scanner;
}

MaintenanceJob::Body libraryRescanJobBody(std::function<LibraryScanner&()> scanner) {
    return [scanner = std::move(scanner)](std::stop_token stop) -> std::optional<qint64> {
        return scanner().rescanLibraryRoots(stop);
    };
}

}  // namespace vlx
