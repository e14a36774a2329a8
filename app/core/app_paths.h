#pragma once

#include "app/core/clock.h"

#include <QString>

#include "app/base/result.h"

#include <mutex>

namespace vlx {

// Present in the application-data folder once the one-time copy from the
// application-support folder is done; holds the local time of the copy.
inline constexpr auto kFlatPathMarkerName = ".vlx-flat-path-migrated";

// The application-data folder: where all feature state outside the database
// lives (JSON state files, caches, the stall log, markers). It is the
// grandparent of the application-support folder joined with "Velmora"; the
// settings store and the secure store stay in the application-support folder.
class AppDataFolder {
public:
    explicit AppDataFolder(QString applicationSupportFolder, const Clock& clock = SystemClock::instance());

    // The first call creates the folder and runs the one-time copy; every call
    // yields the same path. Safe to call from any thread.
    QString path();

private:
    QString support_;
    const Clock& clock_;
    std::once_flag once_;
    QString path_;
};

// The application-data folder that belongs to an application-support folder.
QString appDataFolderFor(const QString& applicationSupportFolder);

// The backup folder used until the user picks one: "backup" inside the
// application-data folder; empty when that folder is not known.
QString defaultBackupFolder(const QString& appDataFolder);

// Copies the files and folders of `source` into `target` once: files that
// already exist in the target are never overwritten, links are skipped, and
// nothing in the source is changed. Lock files and the secure-store file with
// its companions are never copied, so no second copy of a secret is left
// behind. Writes the marker when done; an error that prevents the copy as a
// whole (the source cannot be listed) leaves no marker, so the copy is tried
// again at the next start.
Result<void> copyApplicationSupportOnce(const QString& source, const QString& target,
                                                       const Clock& clock);

// The process-wide application-data folder, computed once per process from the
// platform's application-support folder.
QString appDataDirectory();

// The number of parallel workers for batch work: VLX_FORCE_CONCURRENCY when it
// holds a whole number above 0 (at most kMaxForcedConcurrency), else half the
// processors, between 2 and 6.
inline constexpr int kMaxForcedConcurrency = 64;
int forcedConcurrency();
int forcedConcurrencyFor(const QString& variable, int processorCount);

}  // namespace vlx
