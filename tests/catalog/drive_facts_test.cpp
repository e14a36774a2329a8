// Facts about paths and drives, read from captured mount tables and lsblk
// answers, and from this machine's own folders for the space functions.
#include "app/catalog/storage/drive_facts.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/environment_override.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// A laptop's mount table: the system disk, a separate home, a USB stick
// mounted by the desktop, an NFS share, a DVD and a RAM folder.
const QByteArray kLaptopMounts =
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "29 28 259:3 / /home rw,relatime shared:2 - ext4 /dev/nvme0n1p3 rw\n"
    "30 28 0:26 / /tmp rw,nosuid shared:3 - tmpfs tmpfs rw\n"
    "31 28 8:17 / /run/media/ann/USB\\040STICK rw,nosuid shared:4 - vfat /dev/sdb1 rw\n"
    "32 28 0:50 / /mnt/nas rw,relatime shared:5 - nfs4 nas:/export rw\n"
    "33 28 11:0 / /media/cd ro,nosuid shared:6 - iso9660 /dev/sr0 ro\n";

// A prefix match, so it holds for the disk sdb as well as for its partition sdb1 in the mount
// table.
bool isStickDisk(const QString& device) {
    return device.startsWith(QLatin1String("sdb"));
}

// Takes the place of the machine's own lookup, so the results do not depend on the disks present.
// It answers false for other devices, which means known to be fixed; nullopt would mean unknown.
const RemovableDiskLookup kStickIsRemovable = [](const QString& device) -> std::optional<bool> {
    return isStickDisk(device);
};

// An anchor of nullopt is expected for paths with no folder whose absence would show a missing
// drive.
struct AnchorCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* path;
    const char* user;
    std::optional<QString> anchor;
};

class AnchorOf : public testing::TestWithParam<AnchorCase> {};

// A share's anchor is its server and share name, in backslashes however the path was written. A
// path inside a mount other than the root takes the mount folder. Under /mnt, /media and
// /run/media a folder is named even when nothing is mounted, because that is where the drive would
// appear. Other paths on the system disk have none.
TEST_P(AnchorOf, IsTheFolderWhoseAbsenceMeansTheDriveIsGone) {
    const AnchorCase& c = GetParam();
    // parseMountInfo decodes the octal escape for a space in the stick's mount point, so the cases
    // spell the path with a plain space.
    EXPECT_EQ(anchorIn(QString::fromUtf8(c.path), parseMountInfo(kLaptopMounts), QString::fromUtf8(c.user)), c.anchor);
}

// Under /media the user decides the depth: if the first folder is the user's own, the anchor is
// the disk folder below it, otherwise that first folder itself, also when the user is empty. A
// mount matches at a folder boundary only, so /homework is not inside /home. Steps of ".." are
// resolved before the search, which takes the path out of the stick and gives the anchor of the
// folder beside it.
INSTANTIATE_TEST_SUITE_P(
    Paths, AnchorOf,
    testing::Values(AnchorCase{"share", "\\\\nas\\media\\tv", "ann", QStringLiteral("\\\\nas\\media")},
                    AnchorCase{"share_in_slashes", " //nas/media/tv ", "ann", QStringLiteral("\\\\nas\\media")},
                    AnchorCase{"server_alone", "//nas", "ann", std::nullopt},
                    AnchorCase{"drive_letter", "e:/films", "ann", QStringLiteral("E:\\")},
                    AnchorCase{"mounted_stick", "/run/media/ann/USB STICK/films", "ann",
                               QStringLiteral("/run/media/ann/USB STICK")},
                    AnchorCase{"mount_folder_itself", "/mnt/nas", "ann", QStringLiteral("/mnt/nas")},
                    AnchorCase{"unplugged_stick", "/run/media/ann/disk/x", "ann",
                               QStringLiteral("/run/media/ann/disk")},
                    AnchorCase{"unmounted_mnt_folder", "/mnt/usb/films", "ann", QStringLiteral("/mnt/usb")},
                    AnchorCase{"media_of_the_user", "/media/ann/disk/x", "ann", QStringLiteral("/media/ann/disk")},
                    AnchorCase{"media_of_another_user", "/media/ann/disk/x", "bob", QStringLiteral("/media/ann")},
                    AnchorCase{"media_without_user", "/media/ann/disk/x", "", QStringLiteral("/media/ann")},
                    AnchorCase{"separate_home", "/home/ann/Videos", "ann", QStringLiteral("/home")},
                    AnchorCase{"home_prefix_is_not_home", "/homework/x", "ann", std::nullopt},
                    AnchorCase{"system_disk", "/srv/media/tv", "ann", std::nullopt},
                    AnchorCase{"dot_dot_leaves_the_stick", "/run/media/ann/USB STICK/../other/x", "ann",
                               QStringLiteral("/run/media/ann/other")},
                    AnchorCase{"relative", "films/x", "ann", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
    const char* name;
    const char* path;
    DriveKind kind;
};

class DriveKindOf : public testing::TestWithParam<KindCase> {};

// The mount that holds a path is not the whole answer. The root mount holds both /mnt/usb/films
// and /srv/media, but the first has the anchor /mnt/usb with nothing mounted there and is
// notMounted, while the second has no anchor and is fixed.
TEST_P(DriveKindOf, FollowsTheMountThatHoldsThePath) {
    const KindCase& c = GetParam();
    EXPECT_EQ(
        driveKindIn(QString::fromUtf8(c.path), parseMountInfo(kLaptopMounts), QStringLiteral("ann"), kStickIsRemovable),
        c.kind);
}

// The nfs4 share, the iso9660 disc and the tmpfs folder have kinds of their own; the lookup tells
// the stick from the system disk. Share names and drive letters match no entry in a mount table,
// so their kind is unknown.
INSTANTIATE_TEST_SUITE_P(Paths, DriveKindOf,
                         testing::Values(KindCase{"stick", "/run/media/ann/USB STICK/films", DriveKind::removable},
                                         KindCase{"system_disk", "/srv/media", DriveKind::fixed},
                                         KindCase{"home", "/home/ann", DriveKind::fixed},
                                         KindCase{"share", "/mnt/nas/tv", DriveKind::network},
                                         KindCase{"dvd", "/media/cd/VIDEO_TS", DriveKind::optical},
                                         KindCase{"ram", "/tmp/x", DriveKind::memory},
                                         KindCase{"nothing_mounted_at_the_anchor", "/mnt/usb/films",
                                                  DriveKind::notMounted},
                                         KindCase{"unc_path", "//nas/media", DriveKind::unknown},
                                         KindCase{"drive_letter", "E:\\films", DriveKind::unknown}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fingerprint is one mount point per line. The share, the disc and the RAM folder stay out of
// it, so from this table only the disks, fixed and removable, can change it.
TEST(DrivesFingerprint, ListsTheDiskMountsAndChangesWhenTheStickGoes) {
    const std::vector<MountEntry> mounts = parseMountInfo(kLaptopMounts);
    EXPECT_EQ(drivesFingerprintIn(mounts, QStringLiteral("ann"), kStickIsRemovable),
              QStringLiteral("/\n/home\n/run/media/ann/USB STICK"));

    // Works on a copy, since other tests read the same table. The text must equal the table's line
    // exactly, or nothing is removed and the comparison below fails.
    const QByteArray withoutStick =
        QByteArray(kLaptopMounts)
            .replace("31 28 8:17 / /run/media/ann/USB\\040STICK rw,nosuid shared:4 - vfat /dev/sdb1 rw\n", "");
    EXPECT_EQ(drivesFingerprintIn(parseMountInfo(withoutStick), QStringLiteral("ann"), kStickIsRemovable),
              QStringLiteral("/\n/home"));
}

TEST(SpaceTexts, AmountsAndShortfalls) {
    // Units step by 1024 and show one decimal, except for plain bytes: 1536 / 1024 is 1.5 KB. The
    // unit is chosen before rounding, so one byte short of a gigabyte is still counted in
    // megabytes and reads 1024.0 MB.
    const std::pair<qint64, const char*> amounts[] = {
        {0, "0 B"},          {1023, "1023 B"},          {1024, "1.0 KB"},       {1536, "1.5 KB"},
        {1048576, "1.0 MB"}, {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}, {5368709120, "5.0 GB"}};
    for (const auto& [bytes, text] : amounts) EXPECT_EQ(formatSpaceAmount(bytes), QString::fromUtf8(text)) << bytes;

    // Nothing is mounted at /mnt/vlx-unplugged here, so the folder is its anchor.
    const QString path = QStringLiteral("/mnt/vlx-unplugged/films");
    // The second value is the space available and the third the space needed. With nullopt the
    // text says unknown, whereas 0 is a known amount and prints as 0 B.
    EXPECT_EQ(spaceShortfallText({false, std::nullopt, 1073741824}, path),
              QStringLiteral("Needs 1.0 GB free on /mnt/vlx-unplugged, unknown available."));
    // 209,715,200 / 1,048,576 gives the 200.0 MB; the path travels with the figures, so the text
    // can name the drive.
    EXPECT_EQ(notEnoughSpaceText({path, {false, 209715200, 1073741824}}),
              QStringLiteral("Not enough disk space. Needs 1.0 GB free on /mnt/vlx-unplugged, 200.0 MB available."));
    // A relative path has no anchor, so the text names the path itself.
    EXPECT_EQ(spaceShortfallText({false, 0, 10}, QStringLiteral("films")),
              QStringLiteral("Needs 10 B free on films, 0 B available."));
}

TEST(FreeSpace, AFolderNotYetMadeHasTheSpaceOfItsNearestParent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A path that exists but is no directory; the search has to answer with the folder that holds
    // it.
    QFile file(dir.filePath(QStringLiteral("film.mkv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(nearestExistingDirectory(dir.filePath(QStringLiteral("a/b/c"))), dir.path());
    EXPECT_EQ(nearestExistingDirectory(file.fileName()), dir.path());
    QString deep = dir.path();
    // Twenty-five missing levels are more than the search climbs, so it gives up with nullopt,
    // while the three levels of a/b/c are within its reach.
    for (int i = 0; i < 25; ++i) deep += QStringLiteral("/d");
    EXPECT_EQ(nearestExistingDirectory(deep), std::nullopt);

    const std::optional<VolumeSpace> here = volumeSpaceOf(dir.path());
    const std::optional<VolumeSpace> below = volumeSpaceOf(dir.filePath(QStringLiteral("a/b/c")));
    // Both are dereferenced below, so the test must stop here if either is absent.
    ASSERT_TRUE(here && below);
    EXPECT_GT(here->total, 0);
    EXPECT_LE(here->available, here->total);
    // Totals can be compared for equality because they belong to the same volume. The available
    // space may change between two calls, so for that only its presence is checked.
    EXPECT_EQ(below->total, here->total);
    EXPECT_EQ(freeSpaceOf(dir.filePath(QStringLiteral("a/b/c"))).has_value(), true);
    // Without an existing parent in reach there is no volume to ask, and the result is empty
    // instead of zero.
    EXPECT_EQ(volumeSpaceOf(deep), std::nullopt);
}

// lsblk's answer with a USB stick of two partitions (one mounted), a whole
// USB disk without a partition table, an SD card in a built-in reader, the
// system disk and drives whose serials cannot be trusted. Older lsblk writes
// numbers and flags as texts.
const QByteArray kLsblk = R"({
  "blockdevices": [
    {"name": "nvme0n1", "serial": "S4EW", "model": "Samsung SSD", "size": 512110190592, "tran": "nvme",
     "rm": false, "label": null, "mountpoint": null,
     "children": [{"name": "nvme0n1p2", "serial": null, "model": null, "size": 500000000000, "tran": "nvme",
                   "rm": false, "label": null, "mountpoint": "/"}]},
    {"name": "sdb", "serial": "4C530001", "model": "Cruzer\u200b Blade", "size": 32000000000, "tran": "usb",
     "rm": true, "label": null, "mountpoint": null,
     "children": [
       {"name": "sdb1", "serial": null, "model": null, "size": 16000000000, "tran": null, "rm": true,
        "label": "FILMS", "mountpoint": "/run/media/ann/FILMS"},
       {"name": "sdb2", "serial": null, "model": null, "size": 16000000000, "tran": null, "rm": true,
        "label": "SPARE", "mountpoint": null}]},
    {"name": "sdc", "serial": "WD-123:A_B.c", "model": "Elements", "size": "2000398934016", "tran": "usb",
     "rm": "0", "label": "BIG", "mountpoint": "/media/big"},
    {"name": "mmcblk0", "serial": "0x1234", "model": null, "size": 64000000000, "tran": null, "rm": "1",
     "label": null, "mountpoint": null,
     "children": [{"name": "mmcblk0p1", "size": 64000000000, "partn": 200, "label": "CARD",
                   "mountpoint": "/run/media/ann/CARD"}]},
    {"name": "sdd", "serial": "   ", "tran": "usb", "mountpoint": "/media/blank"},
    {"name": "sde", "serial": "bad/serial", "tran": "usb", "mountpoint": "/media/slash"},
    {"name": "sdf", "serial": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
     "tran": "usb", "mountpoint": "/media/long"}
  ]
})";

// A disk counts as removable through its usb transport or through its flag: BIG is on usb with the
// flag "0", the card has the flag "1" and no transport. The nvme disk has neither. The second
// stick partition is left out because it is not mounted, and the last three disks because of a
// blank serial, one with a slash and an overlong one.
TEST(RemovableDrives, MountedPartitionsOfRemovableDisksWithTrustedSerials) {
    // Partition numbers come from this lookup, 1 for sdb1 and 0 for the rest. The card is expected
    // with 0 although the answer gives 200 for it.
    const auto partitionNumber = [](const QString& device) { return device == QLatin1String("sdb1") ? 1 : 0; };
    const std::vector<RemovableDrive> drives = parseRemovableDrives(kLsblk, partitionNumber);
    // A partition takes serial and model from its disk but keeps its own size, label and mount
    // point: FILMS has 16,000,000,000 bytes of a disk twice that size. The zero-width space in the
    // model is dropped, a size written as text is read as a number, and a null model becomes an
    // empty string.
    const std::vector<RemovableDrive> expected = {
        {QStringLiteral("4C530001"), QStringLiteral("Cruzer Blade"), QStringLiteral("/run/media/ann/FILMS"),
         16000000000, 1, QStringLiteral("FILMS")},
        {QStringLiteral("WD-123:A_B.c"), QStringLiteral("Elements"), QStringLiteral("/media/big"), 2000398934016, 0,
         QStringLiteral("BIG")},
        {QStringLiteral("0x1234"), QString(), QStringLiteral("/run/media/ann/CARD"), 64000000000, 0,
         QStringLiteral("CARD")},
    };
    EXPECT_EQ(drives, expected);
}

TEST(RemovableDrives, AnUnreadableAnswerIsAnEmptyList) {
    // In turn: no text, only blanks, a blockdevices value that is no list, a list at the top level
    // and text that is not JSON. No drive gets as far as a partition number, so an empty lookup
    // will do.
    for (const QByteArray& text : {QByteArray(), QByteArray("  "), QByteArray("{\"blockdevices\": 3}"),
                                   QByteArray("[{\"serial\": \"A\"}]"), QByteArray("lsblk: unknown column")}) {
        EXPECT_TRUE(parseRemovableDrives(text, {}).empty()) << text.constData();
    }
}

TEST(RemovableDrives, AnLsblkEarlierInPathIsNeverRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QByteArray answer =
        R"({"blockdevices":[{"name":"sdz","serial":"FAKE0001","tran":"usb","mountpoint":"/media/fake"}]})";
    // If it were run, this script would leave the marker file and report a USB drive with a
    // made-up serial, so a run shows in two ways.
    ASSERT_FALSE(
        writeScript(bin, QStringLiteral("lsblk"), "touch '" + QFile::encodeName(marker) + "'\necho '" + answer + "'\n")
            .isEmpty());
    // PATH now holds the script's folder alone, so a search for lsblk by name would find the
    // script.
    const EnvironmentOverride path("PATH", QFile::encodeName(bin));

    const std::vector<RemovableDrive> drives = SystemRemovableDriveLister().listRemovableDrives();

    EXPECT_FALSE(QFileInfo::exists(marker));
    // The machine may have removable drives of its own, so the list need not be empty; it only
    // must not hold the made-up serial.
    for (const RemovableDrive& drive : drives) EXPECT_NE(drive.serial, QStringLiteral("FAKE0001"));
}

TEST(ThisMachine, TheDiskThatHoldsTheTemporaryFolderIsKnownFromSysfs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Mount points are listed as resolved paths, so a temporary folder reached through a link has
    // to be resolved before the comparison.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // Points into the mounts vector, which therefore must stay unchanged while this is in use.
    const MountEntry* holder = nullptr;
    const std::vector<MountEntry> mounts = currentMounts();
    for (const MountEntry& mount : mounts) {
        // The root needs its own test, because adding a slash to it gives "//", which no resolved
        // path starts with. For other mounts the added slash keeps /home from holding /homework.
        const bool holds = mount.mountPoint == QLatin1String("/") || folder == mount.mountPoint ||
                           folder.startsWith(mount.mountPoint + u'/');
        // The longest mount point is the closest one. On equal length the later entry wins,
        // because a mount made over the same folder hides the earlier one.
        if (holds && (!holder || mount.mountPoint.size() >= holder->mountPoint.size())) holder = &mount;
    }
    ASSERT_NE(holder, nullptr);
    // A source can be a link to the device, so it is resolved first; /dev/nvme0n1p2 then gives
    // nvme0n1p2.
    const QString device = QFileInfo(QFileInfo(holder->source).canonicalFilePath()).fileName();
    // The negation asks whether there is an answer, not what it is: a fixed disk answers false and
    // still goes on, and only an unknown device skips the test. The dereference below relies on
    // this.
    if (!holder->source.startsWith(QLatin1String("/dev/")) || !isRemovableBlockDevice(device)) {
        GTEST_SKIP() << "the temporary folder is not on a block device here";
    }
    const DriveKind kind = *isRemovableBlockDevice(device) ? DriveKind::removable : DriveKind::fixed;
    EXPECT_EQ(driveKindOf(folder), kind);
    // Split into lines so that a whole mount point has to match; a search in the full text would
    // find "/" inside any other path.
    EXPECT_TRUE(SystemRemovableDriveLister().removableDrivesFingerprint().split(u'\n').contains(holder->mountPoint));
    // Checks nothing on a machine without removable drives; any drive listed must have its root in
    // the mount table read above.
    for (const RemovableDrive& drive : SystemRemovableDriveLister().listRemovableDrives()) {
        EXPECT_TRUE(isMountPointIn(drive.root, mounts)) << drive.root.toStdString();
    }
}

}  // namespace
}  // namespace vlx::test
