/*
 * Answers which drive holds a path, what kind of drive it is, how much space it has and which
 * removable drives are mounted. The functions ending in "In" work on a mount table and user name
 * passed to them, while their "Of" partners read /proc/self/mountinfo and the USER variable afresh
 * on each call, so nothing is cached between calls. A path first goes to its anchor and deepest
 * mount, and the kind then follows from the file-system type and finally from the device's
 * removable flag. The lister runs lsblk for the drive list but builds its fingerprint from the
 * mount table, without starting a program.
 */
#include "app/catalog/storage/drive_facts.h"

#include "app/core/process_runner.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"
#include "app/platform/system_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/statvfs.h>

#include <algorithm>

namespace vlx {
namespace {

constexpr int kMostParentsTried = 24;
constexpr int kLongestDriveText = 128;
// The names must match the lower-case keys that parseRemovableDrives looks up. No partition number
// is requested here, so listRemovableDrives gets it from the lookup by device name.
constexpr auto kLsblkColumns = "NAME,SERIAL,MODEL,SIZE,TRAN,RM,LABEL,MOUNTPOINT";
constexpr std::chrono::seconds kLsblkTimeLimit{10};

// Compares whole path components: "/mnt/usb" holds "/mnt/usb/films", but not "/mnt/usb2", where
// the character after the prefix is "2". The root needs its own case because in "/home" the
// character after "/" is "h", not a slash. Both arguments must already be clean paths.
bool mountHolds(const QString& mountPoint, const QString& path) {
    if (mountPoint == QLatin1String("/")) return path.startsWith(u'/');
    return path.startsWith(mountPoint) && (path.size() == mountPoint.size() || path.at(mountPoint.size()) == u'/');
}

// The mount with the longest mount point that holds `cleaned`; the last one
// listed wins when mounts are stacked.
const MountEntry* deepestMount(const QString& cleaned, const std::vector<MountEntry>& mounts) {
    // The result points into `mounts`, so it is valid only while that vector lives unchanged; null
    // means that no mount holds the path.
    const MountEntry* deepest = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!mountHolds(mount.mountPoint, cleaned)) continue;
        if (!deepest || mount.mountPoint.size() >= deepest->mountPoint.size()) deepest = &mount;
    }
    return deepest;
}

// The folder of a removable drive by where desktops and people mount them.
std::optional<QString> conventionalMountFolder(const QString& cleaned, const QString& user) {
    // With empty parts skipped, "/run/media/<user>/STICK/films" has five parts and join(4) gives
    // "/run/media/<user>/STICK".
    const QStringList parts = cleaned.split(u'/', Qt::SkipEmptyParts);
    const auto join = [&](int count) -> QString { return u'/' + parts.mid(0, count).join(u'/'); };
    if (parts.size() >= 4 && parts[0] == QLatin1String("run") && parts[1] == QLatin1String("media")) return join(4);
    if (parts.size() >= 2 && parts[0] == QLatin1String("media")) {
        // Tested before the two-part form, since "/media/<user>" is the parent of that user's
        // volumes and not a volume itself. For another user's name the second part is taken as the
        // volume.
        if (parts.size() >= 3 && !user.isEmpty() && parts[1] == user) return join(3);
        return join(2);
    }
    if (parts.size() >= 2 && parts[0] == QLatin1String("mnt")) return join(2);
    return std::nullopt;
}

// Accepts either kind of slash and gives one spelling: "//server/share/films" becomes
// "\\server\share". A server without a share has no root.
std::optional<QString> networkShareRoot(const QString& trimmed) {
    QString slashed = trimmed;
    slashed.replace(u'/', u'\\');
    const QStringList parts = slashed.split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() < 2) return std::nullopt;
    return QStringLiteral("\\\\") + parts[0] + u'\\' + parts[1];
}

// Gives the kernel name that /sys/class/block uses. Links are followed, so a /dev/mapper name that
// links to /dev/dm-0 yields "dm-0"; when the node cannot be resolved, the last part of the source
// is used. Sources outside /dev, such as "tmpfs" or "server:/export", give an empty name, which
// callers read as "no block device".
QString deviceNameOf(const QString& source) {
    if (!source.startsWith(QLatin1String("/dev/"))) return {};
    const QFileInfo device(source);
    const QString resolved = device.canonicalFilePath();
    return QFileInfo(resolved.isEmpty() ? source : resolved).fileName();
}

QString userName() {
    return qEnvironmentVariable("USER");
}

// Made for the one-value files of /sys, which end in a newline: without the trim, a comparison
// with "1" would fail. An unreadable file gives the same empty text as an empty one.
QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

// lsblk writes numbers quoted or bare depending on its release, so both forms are read. Null,
// missing or non-numeric values give none, which stays distinct from a real 0.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (value.isDouble()) return static_cast<qint64>(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok) return number;
    }
    return std::nullopt;
}

bool truthy(const QJsonValue& value) {
    if (value.isBool()) return value.toBool();
    if (value.isString()) return value.toString().trimmed() == QLatin1String("1");
    if (value.isDouble()) return value.toDouble() == 1.0;
    return false;
}

QString textMember(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? stripInvisibleCharacters(value.toString(), kLongestDriveText) : QString();
}

// A serial that is too long or holds other characters is refused whole, not shortened or cleaned,
// since an altered serial would no longer be the disk's own. Blanks around it are trimmed before
// the length is checked.
std::optional<QString> validSerial(const QJsonValue& value) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9 ._:\\-]+$"));
    if (!value.isString()) return std::nullopt;
    const QString serial = value.toString().trimmed();
    if (serial.isEmpty() || serial.size() > kLongestDriveText || !allowed.match(serial).hasMatch()) return std::nullopt;
    return serial;
}

// The bus is checked as well as the flag because USB hard disks commonly report themselves as not
// removable. A null transport reads as empty text and leaves the decision to the flag.
bool isRemovableBus(const QJsonObject& disk) {
    const QString transport = disk.value(QLatin1String("tran")).toString().toLower();
    return transport == QLatin1String("usb") || transport == QLatin1String("mmc") || transport == QLatin1String("sd") ||
           truthy(disk.value(QLatin1String("rm")));
}

}  // namespace

bool isNetworkPath(const QString& path) {
    const QString trimmed = path.trimmed();
    return trimmed.startsWith(QLatin1String("\\\\")) || trimmed.startsWith(QLatin1String("//"));
}

std::optional<QString> anchorIn(const QString& path, const std::vector<MountEntry>& mounts, const QString& user) {
    const QString trimmed = path.trimmed();
    // Must come before the test for a leading "/", which "//server/share" would also pass.
    if (isNetworkPath(trimmed)) return networkShareRoot(trimmed);
    static const QRegularExpression driveLetter(QStringLiteral("^([A-Za-z]):"));
    if (const QRegularExpressionMatch match = driveLetter.match(trimmed); match.hasMatch()) {
        return match.captured(1).toUpper() + QStringLiteral(":\\");
    }
    if (!trimmed.startsWith(u'/')) return std::nullopt;
    // Mount points are compared as text, so "..", "." and doubled slashes have to go first.
    // Symbolic links are not resolved.
    const QString cleaned = QDir::cleanPath(trimmed);
    const MountEntry* mount = deepestMount(cleaned, mounts);
    // "/" holds every absolute path and so says nothing about a drive. With nothing mounted at
    // /mnt/usb, "/mnt/usb/films" has "/" as its deepest mount and falls through to the folder
    // convention, which still gives "/mnt/usb".
    if (mount && mount->mountPoint != QLatin1String("/")) return mount->mountPoint;
    return conventionalMountFolder(cleaned, user);
}

std::optional<QString> anchorOf(const QString& path) {
    return anchorIn(path, currentMounts(), userName());
}

std::optional<bool> isRemovableBlockDevice(const QString& deviceName) {
    // The name is appended to a /sys path, so one with a slash could lead to a different folder.
    if (deviceName.isEmpty() || deviceName.contains(u'/')) return std::nullopt;
    // A partition's folder lies inside its disk's folder, and only the disk
    // says whether it is removable.
    QString folder = QFileInfo(QStringLiteral("/sys/class/block/") + deviceName).canonicalFilePath();
    // The class entry is a link: for "sdb1" it leads to a folder ending in "block/sdb/sdb1", whose
    // "partition" file sends the next step up to "block/sdb".
    if (folder.isEmpty()) return std::nullopt;
    if (QFileInfo::exists(folder + QStringLiteral("/partition"))) folder = QFileInfo(folder).path();
    const QString flag = readSmallFile(folder + QStringLiteral("/removable"));
    if (flag == QLatin1String("1")) return true;
    if (flag == QLatin1String("0")) return false;
    return std::nullopt;
}

bool isMountPointIn(const QString& path, const std::vector<MountEntry>& mounts) {
    const QString cleaned = QDir::cleanPath(path.trimmed());
    return std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& m) { return m.mountPoint == cleaned; });
}

DriveKind driveKindIn(const QString& path, const std::vector<MountEntry>& mounts, const QString& user,
                      const RemovableDiskLookup& removable) {
    const QString trimmed = path.trimmed();
    if (isNetworkPath(trimmed) || !trimmed.startsWith(u'/')) return DriveKind::unknown;
    const QString cleaned = QDir::cleanPath(trimmed);
    const std::optional<QString> anchor = anchorIn(cleaned, mounts, user);
    // An anchor taken from the mount table passes this test, so only one from the folder
    // convention can fail it. It must precede the mount lookup, which would find "/" for an
    // unplugged /mnt/usb and report the system disk's kind.
    if (anchor && !isMountPointIn(*anchor, mounts)) return DriveKind::notMounted;
    const MountEntry* mount = deepestMount(cleaned, mounts);
    if (!mount) return DriveKind::unknown;
    const QByteArray& type = mount->fileSystemType;
    // The file-system type decides before the device does: memory and network mounts usually have
    // no /dev source and would end as unknown, and a disc in a drive would be judged by its
    // removable flag.
    if (isNetworkFileSystem(type)) return DriveKind::network;
    if (type == "tmpfs" || type == "ramfs") return DriveKind::memory;
    if (type == "iso9660" || type == "udf") return DriveKind::optical;
    const QString device = deviceNameOf(mount->source);
    if (device.isEmpty()) return DriveKind::unknown;
    // The lookup may be empty, and it may not know the device; both cases count as fixed.
    const std::optional<bool> isRemovable = removable ? removable(device) : std::nullopt;
    return isRemovable.value_or(false) ? DriveKind::removable : DriveKind::fixed;
}

DriveKind driveKindOf(const QString& path) {
    return driveKindIn(path, currentMounts(), userName(), isRemovableBlockDevice);
}

std::vector<MountEntry> currentMounts() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return {};
    return parseMountInfo(table.readAll());
}

std::optional<QString> nearestExistingDirectory(const QString& path) {
    // A relative path is resolved against the current folder, so the climb ends at "/", whose
    // parent is itself.
    QString current = QDir::cleanPath(QFileInfo(path.trimmed()).absoluteFilePath());
    for (int tried = 0; tried <= kMostParentsTried; ++tried) {
        // A path to a file fails this test too and continues with the folder that contains it.
        if (QFileInfo(current).isDir()) return current;
        const QString parent = QFileInfo(current).path();
        if (parent == current) return std::nullopt;
        current = parent;
    }
    return std::nullopt;
}

std::optional<VolumeSpace> volumeSpaceOf(const QString& path) {
    const std::optional<QString> folder = nearestExistingDirectory(path);
    if (!folder) return std::nullopt;
    struct statvfs facts {};
    if (::statvfs(QFile::encodeName(*folder).constData(), &facts) != 0) return std::nullopt;
    // statvfs counts blocks in f_frsize units; f_bsize stands in when that is 0. With a unit of
    // 4096, 262144 blocks are 1 GiB. The casts come before the multiplication so that it is done
    // in 64 bits.
    const auto unit = static_cast<qint64>(facts.f_frsize ? facts.f_frsize : facts.f_bsize);
    return VolumeSpace{static_cast<qint64>(facts.f_bavail) * unit, static_cast<qint64>(facts.f_blocks) * unit};
}

std::optional<qint64> freeSpaceOf(const QString& path) {
    const std::optional<VolumeSpace> space = volumeSpaceOf(path);
    if (!space) return std::nullopt;
    return space->available;
}

// The unit is chosen by 1024 steps and GB is the largest: 1536 gives "1.5 KB" and 2 TiB gives
// "2048.0 GB". Below 1024 the count is printed whole.
QString formatSpaceAmount(qint64 bytes) {
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = kilo * 1024;
    constexpr qint64 giga = mega * 1024;
    const auto inUnit = [&](qint64 unit, const char* name) -> QString {
        return QString::number(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 1) + u' ' +
               QLatin1String(name);
    };
    if (bytes < kilo) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mega) return inUnit(kilo, "KB");
    if (bytes >= giga) return inUnit(giga, "GB");
    return inUnit(mega, "MB");
}

QString spaceShortfallText(const SpaceCheck& check, const QString& path) {
    const QString label = anchorOf(path).value_or(path);
    // An amount that could not be read is "unknown", while a full volume reads "0 B".
    const QString available = check.available ? formatSpaceAmount(*check.available) : QStringLiteral("unknown");
    return QStringLiteral("Needs ") + formatSpaceAmount(check.needed) + QStringLiteral(" free on ") + label +
           QStringLiteral(", ") + available + QStringLiteral(" available.");
}

QString notEnoughSpaceText(const NotEnoughSpaceError& error) {
    return QStringLiteral("Not enough disk space. ") + spaceShortfallText(error.check, error.path);
}

// The kernel provides the "partition" file for partitions only, so a whole disk such as "sdb"
// reads as empty text and becomes 0.
int partitionNumberOfBlockDevice(const QString& deviceName) {
    if (deviceName.isEmpty() || deviceName.contains(u'/')) return 0;
    return readSmallFile(QStringLiteral("/sys/class/block/") + deviceName + QStringLiteral("/partition")).toInt();
}

std::vector<RemovableDrive> parseRemovableDrives(const QByteArray& lsblkJson,
                                                 const PartitionNumberLookup& partitionNumber) {
    const QJsonDocument document = parseUntrustedJsonDocument(lsblkJson.trimmed());
    if (!document.isObject()) return {};
    std::vector<RemovableDrive> drives;
    // Members of the wrong type convert to empty arrays, objects or text, so malformed parts of
    // the listing lead to skipped entries and not to an error.
    for (const QJsonValue& diskValue : document.object().value(QLatin1String("blockdevices")).toArray()) {
        const QJsonObject disk = diskValue.toObject();
        if (!isRemovableBus(disk)) continue;
        const std::optional<QString> serial = validSerial(disk.value(QLatin1String("serial")));
        if (!serial) continue;
        const QJsonArray children = disk.value(QLatin1String("children")).toArray();
        // A disk formatted without a partition table is mounted whole.
        const QJsonArray partitions = children.isEmpty() ? QJsonArray{disk} : children;
        for (const QJsonValue& partitionValue : partitions) {
            const QJsonObject part = partitionValue.toObject();
            const QString mountPoint = part.value(QLatin1String("mountpoint")).toString();
            if (mountPoint.isEmpty()) continue;
            RemovableDrive drive;
            drive.serial = *serial;
            // Serial and model are properties of the disk, whereas size, label and mount point are
            // read from the partition, so two mounted partitions of one stick share a serial and
            // differ in root.
            drive.name = textMember(disk, "model");
            drive.root = mountPoint;
            drive.size = wholeNumber(part.value(QLatin1String("size")));
            drive.volume = textMember(part, "label");
            // A number in the listing wins over the lookup, which may be empty. A result outside 1
            // to 128, such as 200, is stored as 0, meaning not known.
            const std::optional<qint64> listed = wholeNumber(part.value(QLatin1String("partn")));
            const qint64 number = listed            ? *listed
                                  : partitionNumber ? partitionNumber(part.value(QLatin1String("name")).toString())
                                                    : 0;
            drive.partition = number >= 1 && number <= 128 ? static_cast<int>(number) : 0;
            drives.push_back(std::move(drive));
        }
    }
    return drives;
}

QString drivesFingerprintIn(const std::vector<MountEntry>& mounts, const QString& user,
                            const RemovableDiskLookup& removable) {
    QStringList kept;
    for (const MountEntry& mount : mounts) {
        // Skips mounts such as proc or tmpfs before the costlier kind check, which scans the
        // mounts again and may read /sys.
        if (deviceNameOf(mount.source).isEmpty()) continue;
        const DriveKind kind = driveKindIn(mount.mountPoint, mounts, user, removable);
        if (kind == DriveKind::removable || kind == DriveKind::fixed) kept.append(mount.mountPoint);
    }
    // Sorting and removing duplicates make the text depend on the set of mount points alone, not
    // on mount order or on mounts stacked at one place.
    kept.sort();
    kept.removeDuplicates();
    return kept.join(u'\n');
}

std::vector<RemovableDrive> SystemRemovableDriveLister::listRemovableDrives() {
    const std::optional<QString> lsblk = platform::systemProgramPath(QStringLiteral("lsblk"));
    if (!lsblk) {
        qWarning().noquote() << QStringLiteral("removable drives: lsblk is not installed in a system folder");
        return {};
    }
    // -b asks for sizes in plain bytes; a size like "28.9G" would not parse in wholeNumber.
    ProcessRequest request(
        *lsblk, {QStringLiteral("-J"), QStringLiteral("-b"), QStringLiteral("-o"), QLatin1String(kLsblkColumns)},
        kLsblkTimeLimit);
    const ProcessResult result = ProcessRunner().run(request);
    if (result.status != ProcessStatus::Finished) {
        qWarning().noquote() << QStringLiteral("removable drives: listing failed: %1").arg(result.errorMessage);
        return {};
    }
    // A run that finished can still have failed, so the exit code is checked before the output is
    // parsed.
    if (result.exitCode != 0) return {};
    return parseRemovableDrives(result.standardOutput, partitionNumberOfBlockDevice);
}

QString SystemRemovableDriveLister::removableDrivesFingerprint() {
    // Opens the table itself instead of calling currentMounts, which returns an empty list on
    // failure and would lose the error text logged here.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("removable drives: fingerprint failed: %1").arg(table.errorString());
        return {};
    }
    return drivesFingerprintIn(parseMountInfo(table.readAll()), userName(), isRemovableBlockDevice);
}

}  // namespace vlx
