#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// Lets file operations happen only inside the configured folders. Until its
// folders have been collected the guard is inactive; the scan collects them
// before it asks, so a guard that was never filled refuses rather than
// allows. Safe to use from any thread.
class PathAccessGuard {
public:
    void setAllowedFolders(const QStringList& folders);
    QStringList allowedFolders() const;
    bool isActive() const;

    // Nothing when the path may be used; otherwise the refusal message.
    std::optional<QString> checkPathAccess(const QString& path) const;

private:
    mutable std::mutex mutex_;
    QStringList folders_;  // canonical, each ending in "/"
    bool active_ = false;
};

// The process-wide guard, inactive until its folders are collected.
PathAccessGuard& pathAccessGuardInstance();

// Rebuilds the guard's folders from the application's own folder, every
// library root and the backup folder setting, and makes it active. Logs
// "PathAccessGuard: <n> allowed roots loaded". Blocks on the database.
void collectAllowedRoots(PathAccessGuard& guard, LibraryDatabase& database, const SettingsStore& settings,
                         const QString& appDataFolder);

// "Protected system path — files in "<folder>" cannot be imported or renamed"
// when the canonical path is one of the system's own folders or lies inside
// one; nothing otherwise.
std::optional<QString> protectedFolderReason(const QString& path);

// Why a path may not be taken in ("Path is empty.", invalid characters, a ".."
// segment, a blocked file type); nothing when it may.
std::optional<QString> rejectPathReason(const QString& path);

// A video file that is safe to hand to the probe and the renamer: no ".."
// segment, an extension of the probe's video list that is not blocked, and not
// a transcoder temporary.
bool isSafeVideoPath(const QString& path);

}  // namespace vlx
