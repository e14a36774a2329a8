#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace vlx {

using WaitFunction = std::function<void(std::chrono::milliseconds)>;

// Deletes one of the application's own files (a link as itself, never its
// target), trying 10 times, 200 ms apart (`wait` sleeps between attempts).
// True when the file is gone or was never there; after the last failed attempt
// it logs "FactoryResetService: could not delete <path> — <error> (left for
// the next launch)" and yields false. Blocking; never throws.
bool deleteFileWithRetries(const QString& path, const WaitFunction& wait);

// Factory reset: deletes the application's state files from `folder` (the
// application-data folder) in a fixed order, then "track_record.json" from the
// user's documents folder. The secure-store file is not one of them. A file
// that resists deletion is tried 10 times, 200 ms apart (`wait` sleeps between
// attempts), and is then left for the next launch with a log line. Blocks for
// the attempts: run it off the UI thread.
void deleteAppStateFiles(const QString& folder, const QString& documentsFolder, const WaitFunction& wait);

// The same with the user's documents folder and a real sleep.
void deleteAppStateFiles(const QString& folder);

}  // namespace vlx
