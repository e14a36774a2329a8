/*
 * Checks on real files and folders that restrictToOwner and makePrivateFolder leave permissions
 * for the owner alone. The tests set a known mode with chmod or a fixed umask, call the function
 * and read the mode back with stat.
 */
#include "app/platform/owner_only.h"
#include "tests/support/environment_override.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using vlx::platform::makePrivateFolder;
using vlx::platform::restrictToOwner;

// When stat fails, the result is 07777, a mode no test here expects, so a missing path fails the
// comparison. stat follows links, so a link would give its target's mode.
mode_t permissionsOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

struct ModeCase {
    const char* name;
    bool folder;
    mode_t before;
    mode_t after;
};

class RestrictToOwner : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RestrictToOwner, TakesOffTheGroupsAndOthersPermissionsOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("item"));
    if (GetParam().folder) {
        ASSERT_TRUE(QDir().mkdir(path));
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The mode is set after creation, as the process's umask would otherwise change it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), GetParam().before), 0);

    EXPECT_TRUE(restrictToOwner(path));

    EXPECT_EQ(permissionsOf(path), GetParam().after);
    // Gives the owner full rights back before the temporary folder is cleaned up, as one case ends
    // at 0500.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
}

// The mode after is the mode before with the last two digits cleared: 0555 becomes 0500, not 0700,
// so no right is added.
INSTANTIATE_TEST_SUITE_P(Items, RestrictToOwner,
                         ::testing::Values(ModeCase{"OpenFolder", true, 0755, 0700},
                                           ModeCase{"GroupWritableFolder", true, 0775, 0700},
                                           ModeCase{"PrivateFolder", true, 0700, 0700},
                                           ModeCase{"ReadOnlyFolderStaysReadOnly", true, 0555, 0500},
                                           ModeCase{"OpenFile", false, 0644, 0600},
                                           ModeCase{"GroupWritableFile", false, 0664, 0600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RestrictToOwner, LeavesALinkAndWhatItLeadsToAloneAndAMissingPathIsNoError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link"))));

    EXPECT_TRUE(restrictToOwner(dir.filePath(QStringLiteral("link"))));
    EXPECT_TRUE(restrictToOwner(dir.filePath(QStringLiteral("missing"))));

    EXPECT_EQ(permissionsOf(target), 0755u);
}

TEST(MakePrivateFolder, MakesANewFolderPrivateAndTightensAnOpenOne) {
    // Under this umask a plainly made folder gets 0777 without 022, which is 0755. The 0700
    // expected below must therefore come from makePrivateFolder itself.
    const vlx::test::UmaskOverride mask(022);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // None of the three folders exists yet, so the parents have to be made too.
    const QString made = dir.filePath(QStringLiteral("share/Velmora/Velmora"));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);

    EXPECT_TRUE(makePrivateFolder(made));
    EXPECT_TRUE(makePrivateFolder(open));

    EXPECT_EQ(permissionsOf(made), 0700u);
    EXPECT_EQ(permissionsOf(open), 0700u);
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A regular file at the path cannot serve as the folder, and the call must report that.
    EXPECT_FALSE(makePrivateFolder(file.fileName()));
}

}  // namespace
