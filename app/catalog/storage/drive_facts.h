#pragma once

#include "app/catalog/scan/scan_storage.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// Facts about paths and the drives that hold them, read from the kernel's own
// sources (/proc/self/mountinfo, /sys/class/block, statvfs) and never by
// listing the path itself, so that a dead share cannot hang them (except the
// space functions, which ask the volume and must run off the UI thread).

// Whether the trimmed path begins with two slashes or two backslashes.
bool isNetworkPath(const QString& path);

// The thing whose absence means the whole drive is gone rather than only the
// folder: \\server\share of a network path, "X:\" of a drive-letter path, and
// for a POSIX path the deepest mount folder that holds it (not "/"); a path
// under no mount of its own that lies in /run/media/<user>/<volume>,
// /media/<user>/<volume> (when <user> is `user`), /media/<volume> or
// /mnt/<volume> has that folder as anchor. Anything else has none.
std::optional<QString> anchorIn(const QString& path, const std::vector<MountEntry>& mounts, const QString& user);
// The same with this process's mounts and the USER variable.
std::optional<QString> anchorOf(const QString& path);

// What kind of drive holds a path.
enum class DriveKind {
    unknown,     // a network path, a path with no anchor and no mount of its own, or unreadable facts
    notMounted,  // its anchor is a place where a drive is mounted, and none is
    removable,
    fixed,
    network,
    optical,
    memory,
};

// Whether a block device (its kernel name, "sdb1" or "sdb") sits on a disk that
// says it is removable; none when unknown.
using RemovableDiskLookup = std::function<std::optional<bool>(const QString& deviceName)>;
// The kernel's own answer from /sys/class/block.
std::optional<bool> isRemovableBlockDevice(const QString& deviceName);

DriveKind driveKindIn(const QString& path, const std::vector<MountEntry>& mounts, const QString& user,
                      const RemovableDiskLookup& removable);
DriveKind driveKindOf(const QString& path);

// Whether `path` is itself the mount point of a mounted file system.
bool isMountPointIn(const QString& path, const std::vector<MountEntry>& mounts);

// The mounts of this process; empty when the table cannot be read.
std::vector<MountEntry> currentMounts();

// The space of the volume that holds a path, in bytes.
struct VolumeSpace {
    qint64 available = 0;  // free to this user
    qint64 total = 0;
};

// The path itself when it is a folder, else its parent, and so on; none when
// the root is passed or after the path and 24 parents.
std::optional<QString> nearestExistingDirectory(const QString& path);
// The space of the volume of the nearest existing folder of `path`; none when
// it cannot be read.
std::optional<VolumeSpace> volumeSpaceOf(const QString& path);
// Bytes free to this user on the volume that holds `path`, or none.
std::optional<qint64> freeSpaceOf(const QString& path);

// Whether a piece of work fits the free space of its target.
struct SpaceCheck {
    bool fits = false;
    std::optional<qint64> available;
    qint64 needed = 0;
};

struct NotEnoughSpaceError {
    QString path;
    SpaceCheck check;
};

// "512 B", "1.5 KB", "12.0 MB", "1.0 GB" (1024-based, one decimal).
QString formatSpaceAmount(qint64 bytes);
// "Needs 1.0 GB free on /mnt/usb, 200.0 MB available." (the drive label is the
// path's anchor, else the path itself; "unknown" for unknown availability).
QString spaceShortfallText(const SpaceCheck& check, const QString& path);
// "Not enough disk space. " followed by the shortfall text.
QString notEnoughSpaceText(const NotEnoughSpaceError& error);

// A mounted partition of a removable disk.
struct RemovableDrive {
    QString serial;  // the disk's serial number
    QString name;    // the disk's model, may be empty
    QString root;    // where the partition is mounted
    std::optional<qint64> size;
    int partition = 0;  // 1..128, 0 when not known
    QString volume;     // the file-system label, may be empty

    bool operator==(const RemovableDrive&) const = default;
};

// The partition number of a block device by its kernel name; 0 when unknown.
using PartitionNumberLookup = std::function<int(const QString& deviceName)>;
int partitionNumberOfBlockDevice(const QString& deviceName);

// The mounted partitions of USB, SD and MMC disks (and of disks the kernel
// calls removable) in the JSON that `lsblk -J -b -o
// NAME,SERIAL,MODEL,SIZE,TRAN,RM,LABEL,MOUNTPOINT` writes. A partition without
// a valid serial on its disk (1 to 128 letters, digits, blanks and ". _ : -")
// is left out; anything unreadable gives an empty list.
std::vector<RemovableDrive> parseRemovableDrives(const QByteArray& lsblkJson,
                                                 const PartitionNumberLookup& partitionNumber);

// The sorted mount points of the mounted block devices that are removable or
// fixed disks, one per line: it changes when a drive comes or goes.
QString drivesFingerprintIn(const std::vector<MountEntry>& mounts, const QString& user,
                            const RemovableDiskLookup& removable);

// The removable drives and their fingerprint; another lister can stand in for
// the system's one.
class RemovableDriveLister {
public:
    virtual ~RemovableDriveLister() = default;
    // Never fails: a failure is an empty list.
    virtual std::vector<RemovableDrive> listRemovableDrives() = 0;
    // Never fails: a failure is "".
    virtual QString removableDrivesFingerprint() = 0;
};

// The system's drives through lsblk (taken from a system folder, never found
// through PATH, and run by the process runner, time-limited) and the mount
// table. Blocks while lsblk runs: call it off the UI thread.
class SystemRemovableDriveLister final : public RemovableDriveLister {
public:
    std::vector<RemovableDrive> listRemovableDrives() override;
    QString removableDrivesFingerprint() override;
};

}  // namespace vlx
