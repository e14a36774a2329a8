#pragma once

#include "app/platform/file_lock.h"

#include <QString>

#include "app/base/result.h"

#include <memory>

namespace vlx {

// The lock that makes one running copy of the program the only one working in
// an application-data folder. Start-up takes it before the pre-flight and
// holds it until the database is closed; everything that converts, moves or
// removes the database's files runs under it, so a temporary file that looks
// stale is never another copy's work in progress.
class LibraryFolderLock {
public:
    // "<application-data folder>/velmora.lock".
    static QString lockFilePath(const QString& appDataFolder);

    // Takes the lock without waiting. Fails with FileLock::Failure::TimedOut
    // when another process holds it.
    static Result<std::shared_ptr<const LibraryFolderLock>, platform::FileLock::Error> acquire(
        const QString& appDataFolder);

    // Whether this is the held lock of `appDataFolder`.
    bool covers(const QString& appDataFolder) const;

private:
    LibraryFolderLock(QString folder, platform::FileLock lock);

    QString folder_;
    platform::FileLock lock_;
};

}  // namespace vlx
