#pragma once

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

// The answer of one probe of a folder.
enum class StorageProbeAnswer { ok, empty, missing, anchorMissing, denied, failed, timedOut };

// A storage problem that the storage-health service knows for a folder, in the
// words a notice shows.
struct KnownStorageProblem {
    QString folder;
    QString label;   // "Drive not connected", "Folder not found", ...
    QString advice;  // one sentence
};

// What the scan asks of storage health before it walks a root and before it
// marks files missing. Safe to call from any thread.
class ScanStorageHealth {
public:
    virtual ~ScanStorageHealth() = default;
    // The current problem of the watched folder that holds `path`, if any.
    virtual std::optional<KnownStorageProblem> knownProblem(const QString& path) const = 0;
    // Runs a check of all watched folders, or joins the one running; blocks.
    virtual void runStorageCheck() = 0;
    // Runs the check when the last one is older than a minute; blocks.
    virtual void checkStorageIfStale() = 0;
    // Probes a folder (on its own worker, answering within 6 s).
    virtual StorageProbeAnswer probeFolder(const QString& path) = 0;
};

// Storage health as far as this build has it: the problems it was told (none
// at start), a check that only re-reads them, and a real probe of the folder on
// a worker thread that is given up after 6 s.
class KnownProblemStorageHealth final : public ScanStorageHealth {
public:
    void setProblems(std::vector<KnownStorageProblem> problems);

    std::optional<KnownStorageProblem> knownProblem(const QString& path) const override;
    void runStorageCheck() override {}
    void checkStorageIfStale() override {}
    StorageProbeAnswer probeFolder(const QString& path) override;

private:
    mutable std::mutex mutex_;
    std::vector<KnownStorageProblem> problems_;
};

// One line of /proc/self/mountinfo: where a file system is mounted, its type
// and what is mounted there.
struct MountEntry {
    QString mountPoint;  // escapes decoded ("\040" is a blank)
    QByteArray fileSystemType;
    QString source = {};  // the device ("/dev/sdb1") or share, escapes decoded

    bool operator==(const MountEntry&) const = default;
};

// The mounts in the text of /proc/self/mountinfo, in the order listed; lines
// that do not have the fields of a mount are left out.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);

// Whether a mount of this file-system type (NFS, SMB/CIFS, SSHFS and the like)
// reaches over the network.
bool isNetworkFileSystem(const QByteArray& type);

// Whether `path` lies on a network file system (NFS, SMB/CIFS, SSHFS and the
// like) by the mounts listed in `mountInfo`: the path's "." and ".." parts are
// resolved as text, never on the disk, and the mount with the longest mount
// point that holds it decides (the last one listed when mounts are stacked).
bool isOnNetworkMount(const QString& path, const QByteArray& mountInfo);

// Whether the path lies on a network location: a path that begins with two
// slashes or backslashes, or one on a network file system by this process's
// mount table. Reads only /proc/self/mountinfo and never touches the path, so
// a dead share cannot hang it. Never fails; an unknown answer is false.
bool isNetworkLocation(const QString& path);

// Probes a folder on a worker thread and answers within `limit` (timedOut
// when the folder does not answer; the stuck worker is left to end on its own).
StorageProbeAnswer probeFolderWithin(const QString& path, std::chrono::milliseconds limit);

}  // namespace vlx
