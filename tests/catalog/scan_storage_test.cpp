// The scan's network check: read from the text of the mount table, never from
// the path itself, so that a dead share cannot hang it.
#include "app/catalog/scan/scan_storage.h"
#include "tests/catalog/qt_printing.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlx::test {
namespace {

// One mountinfo line for a mount point (as the kernel escapes it) and a type.
QByteArray mount(const char* point, const char* type, const char* optional = "shared:1") {
    // The mount point is the fifth field, and the number of optional fields after the options
    // varies, so a reader has to look for the lone hyphen to find the type and source. An empty
    // optional leaves two blanks before that hyphen.
    return QByteArray("36 25 0:42 / ") + point + " rw,relatime " + optional + " - " + type + " server:/x rw\n";
}

// Gives paths outside a share a local mount to fall back on, so a false result comes from a real
// match.
const QByteArray kRoot = mount("/", "ext4");

struct MountCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    QByteArray mountInfo;
    const char* path;
    bool network;
};

class NetworkMountTest : public ::testing::TestWithParam<MountCase> {};

TEST_P(NetworkMountTest, TheDeepestMountThatHoldsThePathDecides) {
    EXPECT_EQ(isOnNetworkMount(QString::fromUtf8(GetParam().path), GetParam().mountInfo), GetParam().network);
}

// Of the mounts holding a path the longest wins, and of equal ones the last: "/mnt/x" as nfs and
// then as ext4 is local. Paths are resolved as text first, so "/srv/../mnt/./nas//TV" becomes
// "/mnt/nas/TV". Matches end at a separator, which keeps "/mnt/nas2" out of "/mnt/nas". The line
// without a hyphen has no type and is passed over, leaving "/mnt/nas/TV" to the ext4 root. A
// relative path or an empty table gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkMountTest,
    ::testing::Values(
        MountCase{"nfs_share", kRoot + mount("/mnt/nas", "nfs4"), "/mnt/nas/TV/Show", true},
        MountCase{"the_mount_point_itself", kRoot + mount("/mnt/nas", "nfs"), "/mnt/nas", true},
        MountCase{"trailing_separator", kRoot + mount("/mnt/nas", "cifs"), "/mnt/nas/", true},
        MountCase{"local_disk", kRoot + mount("/mnt/nas", "nfs"), "/home/user/TV", false},
        MountCase{"longer_sibling_name", kRoot + mount("/mnt/nas", "smb3"), "/mnt/nas2/TV", false},
        MountCase{"local_disk_mounted_inside_a_share",
                  kRoot + mount("/mnt/nas", "cifs") + mount("/mnt/nas/cache", "ext4"), "/mnt/nas/cache/TV", false},
        MountCase{"share_mounted_inside_a_local_disk",
                  kRoot + mount("/data", "xfs") + mount("/data/remote", "fuse.sshfs"), "/data/remote/TV", true},
        MountCase{"escaped_blank_in_the_mount_point", kRoot + mount("/media/My\\040Share", "smbfs"),
                  "/media/My Share/TV", true},
        MountCase{"escaped_blank_is_not_a_prefix_match", kRoot + mount("/media/My\\040Share", "smbfs"), "/media/My/TV",
                  false},
        MountCase{"escaped_backslash", kRoot + mount("/media/a\\134b", "9p"), "/media/a\\b/TV", true},
        MountCase{"dot_dot_leaves_the_share", kRoot + mount("/mnt/nas", "nfs"), "/mnt/nas/../local/TV", false},
        MountCase{"dot_dot_enters_the_share", kRoot + mount("/mnt/nas", "nfs"), "/srv/../mnt/./nas//TV", true},
        MountCase{"stacked_mounts_last_one_counts", kRoot + mount("/mnt/x", "nfs") + mount("/mnt/x", "ext4"),
                  "/mnt/x/TV", false},
        MountCase{"stacked_share_on_top", kRoot + mount("/mnt/x", "ext4") + mount("/mnt/x", "ceph"), "/mnt/x/TV", true},
        MountCase{"several_optional_fields", kRoot + mount("/mnt/g", "glusterfs", "shared:3 master:1 propagate_from:2"),
                  "/mnt/g/TV", true},
        MountCase{"no_optional_fields", kRoot + mount("/mnt/a", "afs", ""), "/mnt/a/TV", true},
        MountCase{"network_root", mount("/", "nfs"), "/home/user/TV", true},
        MountCase{"unreadable_lines_are_skipped", QByteArray("garbage\n\n36 25 0:42 / /mnt/nas rw\n") + kRoot,
                  "/mnt/nas/TV", false},
        MountCase{"fuse_type_not_on_the_list", kRoot + mount("/mnt/usb", "fuseblk"), "/mnt/usb/TV", false},
        MountCase{"relative_path", kRoot + mount("/mnt/nas", "nfs"), "mnt/nas/TV", false},
        MountCase{"empty_table", QByteArray(), "/mnt/nas/TV", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MountTable, FieldsAreReadWithTheirEscapesDecoded) {
    // Escapes are octal bytes: \040 is a blank, \011 a tab and \134 a backslash. \303\251 is one
    // letter in two UTF-8 bytes, so the bytes must be decoded before the text is converted.
    const QByteArray text = mount("/", "ext4") + mount("/media/a\\040b\\011c\\134d", "cifs", "") +
                            mount("/media/\\303\\251t\\303\\251", "nfs", "shared:1 master:2");
    const QString source = QStringLiteral("server:/x");
    // The entries must keep the order of the table, because the rule for stacked mounts depends on
    // which one comes last.
    EXPECT_EQ(parseMountInfo(text), (std::vector<MountEntry>{{QStringLiteral("/"), "ext4", source},
                                                             {QStringLiteral("/media/a b\tc\\d"), "cifs", source},
                                                             {QStringLiteral("/media/\u00e9t\u00e9"), "nfs", source}}));
}

TEST(MountTable, ThisProcessTableIsReadAndSharePathsNeedNoTable) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // Files under /proc report a size of zero, so the table has to be read to its end instead of
    // by its size.
    const std::vector<MountEntry> mounts = parseMountInfo(table.readAll());
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(),
                            [](const MountEntry& entry) { return entry.mountPoint == QLatin1String("/"); }));

    // A double slash or double backslash at the start marks a share by its form alone, even after
    // a leading blank. The relative "TV/Show" has no such mark and counts as local.
    EXPECT_TRUE(isNetworkLocation(QStringLiteral("//server/share/TV")));
    EXPECT_TRUE(isNetworkLocation(QStringLiteral(" \\\\server\\share\\TV")));
    EXPECT_FALSE(isNetworkLocation(QStringLiteral("TV/Show")));
}

}  // namespace
}  // namespace vlx::test
