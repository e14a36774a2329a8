#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QString>

#include <functional>
#include <memory>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class LibraryScanner;
class SettingsStore;

// The application's one library scanner, made on the first call over these
// services with the real probe (ffprobe), the local file system, the
// process-wide path guard and scan state; later calls return the same scanner.
// Every scan of the program goes through it, so one root is never scanned twice
// at the same time.
LibraryScanner& applicationLibraryScanner(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                          BackgroundWorkGate& gate, const Clock& clock, const QString& appDataFolder);

// The body of the hourly "library_rescan" job: rescans the roots that are due
// and yields the number of new items found. The scanner is asked for when the
// job first runs.
MaintenanceJob::Body libraryRescanJobBody(std::function<LibraryScanner&()> scanner);

}  // namespace vlx
