#pragma once

#include "app/base/result.h"
#include "app/db/db_error.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
struct PipelineTemplate;
struct PipelineTriggerRow;

// The form in which the guard compares paths: the part of the path that
// exists resolved as the system resolves it (links followed, "." and ".."
// taken in order), the rest cleaned of "." and "..". Letter case is kept and
// "\" is an ordinary name character. None for a path that is empty or not
// absolute: such a path names nothing the guard could judge.
std::optional<QString> resolvedGuardPath(const QString& path);

// The form of the entry a file operation acts on: the folder that holds it
// resolved as above, then its own name, so that a link is judged where it
// lies rather than where it leads (renames, removals and moves act on the
// link itself and never follow it). A path that ends in "/", "." or ".." is
// resolved in full.
std::optional<QString> resolvedEntryPath(const QString& path);

// Keeps the program's file operations inside the folders the user configured
// and the program's own. Until its folders are collected for the first time
// it refuses every path: an operation that starts before start-up collected
// them fails instead of touching a folder nobody allowed. Safe to use from any
// thread; a check never sees half of a new set of folders.
class PathAccessGuard {
public:
    // Replaces the allowed folders by the resolved form of `folders` and marks
    // the guard loaded. Empty and relative folders are skipped (they would
    // stand for whatever the working folder is), and so is a system folder
    // such as "/", which would open every path.
    void setAllowedFolders(const QStringList& folders);
    QStringList allowedFolders() const;
    // True once the folders have been set at least once.
    bool isActive() const;

    // Nothing when the path may be used; otherwise the refusal message. A
    // path is allowed when its resolved form is an allowed folder or lies
    // below one, compared segment by segment with letter case kept: a link
    // inside an allowed folder that leads out of them is refused.
    Result<void> checkPathAccess(const QString& path) const;
    bool isPathAccessAllowed(const QString& path) const { return checkPathAccess(path).has_value(); }
    // The same for the entry itself (see resolvedEntryPath): a link inside
    // an allowed folder may be renamed or removed wherever it leads, but
    // nothing is reached through it.
    Result<void> checkEntryAccess(const QString& path) const;

private:
    Result<void> accessOf(const QString& path, const std::optional<QString>& resolved) const;

    mutable std::mutex mutex_;
    QStringList folders_;  // resolved, without a trailing "/"
    bool active_ = false;
};

// The process-wide guard, refusing everything until its folders are collected.
PathAccessGuard& pathAccessGuardInstance();

// The program's own folders among the allowed ones; an empty one is left out.
// The temporary folder is not one of them: here it is shared by every account
// of the machine, and the program changes no file of its own there.
struct OwnFolders {
    QString appData;
    QString support;  // where the settings and the secure store live
    QString documents;

    QStringList paths() const { return {appData, support, documents}; }
};

// The application-data folder with the platform's application-support
// folder and the user's Documents folder.
OwnFolders ownFoldersWith(const QString& appDataFolder);

// The folders the pipelines use: the "folder" of every trigger that is not
// "drive_attached", and the "destinationDir" of every "move_to_library" step,
// each when it is an absolute path.
QStringList pipelineFolders(const std::vector<PipelineTriggerRow>& triggers,
                            const std::vector<PipelineTemplate>& templates);

// Rebuilds the guard's folders from the program's own folders, every library
// root, storage tier and storage source mount, watch folder and its
// destination, the backup folder setting and the pipelines' folders, and
// marks it loaded; logs "PathAccessGuard: <n> allowed roots loaded". When the
// roots, storage or watch-folder tables cannot be read the guard keeps the
// folders it had (refusing everything if it never had any) and the error is
// returned; pipeline folders that cannot be read are only left out. Blocks on
// the database: call it from a worker.
DbResult<void> collectAllowedRoots(PathAccessGuard& guard, LibraryDatabase& database, const SettingsStore& settings,
                                   const OwnFolders& own);
DbResult<void> collectAllowedRoots(PathAccessGuard& guard, LibraryDatabase& database, const SettingsStore& settings,
                                   const QString& appDataFolder);

// "Protected system path — files in "<folder>" cannot be imported or renamed"
// when the path, as written or resolved through its links, is one of the
// system's own folders or lies inside one; nothing otherwise.
std::optional<QString> protectedFolderReason(const QString& path);

// What a file operation asks before it touches a path: the protected-folder
// refusal, else the guard's, both for the entry the operation acts on;
// nothing when the path may be changed.
Result<void> checkFileOperation(const PathAccessGuard& guard, const QString& path);

// Why a path may not be taken in ("Path is empty.", invalid characters, a ".."
// segment, a blocked file type); nothing when it may.
std::optional<QString> rejectPathReason(const QString& path);

// Why a folder may not become one the program changes files in (a library
// root, a storage tier's or remote source's mount, a watch folder), whether
// the user typed it or a backup brought it back: it refuses a folder refused
// as a path, one not absolute, or a system folder.
[[nodiscard]] Result<void> checkConfiguredFolder(const QString& path);

// Whether a part of `path` between two of `separators` (or before the first,
// or after the last) is "..": "/" alone, or "/\\" where "\\" parts a path too.
bool hasParentPart(const QString& path, QLatin1StringView separators);

// A video file that is safe to hand to the probe and the renamer: no ".."
// segment, an extension of the probe's video list that is not blocked, and not
// a transcoder temporary.
bool isSafeVideoPath(const QString& path);

}  // namespace vlx
