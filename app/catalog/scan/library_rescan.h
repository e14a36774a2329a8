#pragma once

#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/storage/storage_health.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/process_runner.h"

#include <QString>

#include <functional>
#include <memory>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class SettingsStore;

// The application's one library scanner with the parts it owns: the real
// probe (ffprobe) and its process runner, and the storage check; it also uses
// the local file system, the process-wide path guard and scan state. Every
// scan of the program goes through it, so one root is never scanned twice at
// the same time. Whoever owns it ends it before the services it was given:
// destroying it stops the running scans and waits for them, and only then do
// the probe, the runner and the storage check go.
class ApplicationLibraryScanner {
public:
    ApplicationLibraryScanner(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                              BackgroundWorkGate& gate, const Clock& clock, const QString& appDataFolder);
    ApplicationLibraryScanner(const ApplicationLibraryScanner&) = delete;
    ApplicationLibraryScanner& operator=(const ApplicationLibraryScanner&) = delete;

    LibraryScanner& scanner() { return scanner_; }
    MediaProbe& probe() { return probe_; }
    ScanStorageHealth& storage() { return storage_; }
    StorageHealth& storageHealth() { return storage_; }

private:
    // Members end in reverse order: the scanner first.
    const ProcessRunner runner_;
    FfprobeMediaProbe probe_;
    StorageHealth storage_;
    LibraryScanner scanner_;
};

// The body of the hourly "library_rescan" job: rescans the roots that are due
// and yields the number of new items found. The scanner is asked for when the
// job first runs.
MaintenanceJob::Body libraryRescanJobBody(std::function<LibraryScanner&()> scanner);

}  // namespace vlx
