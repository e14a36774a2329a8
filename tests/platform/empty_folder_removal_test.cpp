/*
 * Runs removeEmptyFolder on real paths and checks both the outcome it reports and what remains on
 * disk. One test walks a table of path kinds and then tries relative names, one injects a failing
 * system call, and one uses a mount point of the host, skipping itself where there is none.
 */
#include "app/platform/file_ops/empty_folder_removal.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vlx;

namespace {

// The field stays tells whether something must still be at the path afterwards. It is false both
// for a folder that was removed and for a path that never existed.
struct FolderCase {
    const char* name;
    const char* path;
    EmptyFolderOutcome expected;
    bool stays;
};

TEST(EmptyFolderRemoval, RemovesOnlyAnEmptyRealFolder) {
    QTemporaryDir dir;
    auto at = [&](const char* relative) { return dir.filePath(QString::fromUtf8(relative)); };
    ASSERT_TRUE(QDir().mkpath(at("empty")));
    ASSERT_TRUE(QDir().mkpath(at("full")));
    ASSERT_TRUE(test::writeTestFile(at("full/film.mkv"), "film"));
    ASSERT_TRUE(QDir().mkpath(at("target")));
    ASSERT_TRUE(QFile::link(at("target"), at("link")));
    ASSERT_TRUE(test::writeTestFile(at("file.mkv"), "film"));

    const std::vector<FolderCase> cases = {
        {"an empty folder goes", "empty", EmptyFolderOutcome::Removed, false},
        {"a folder holding a file stays", "full", EmptyFolderOutcome::NotEmpty, true},
        {"a link to an empty folder is not a folder", "link", EmptyFolderOutcome::NotAFolder, true},
        {"a file is not a folder", "file.mkv", EmptyFolderOutcome::NotAFolder, true},
        {"nothing there", "missing", EmptyFolderOutcome::Absent, false},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removeEmptyFolder(at(c.path)).outcome, c.expected);
        // exists() follows links, so a link whose target had been removed would count as gone;
        // isSymLink() still sees the link itself. The target is checked after the loop.
        EXPECT_EQ(QFileInfo(at(c.path)).exists() || QFileInfo(at(c.path)).isSymLink(), c.stays);
    }
    EXPECT_TRUE(QFileInfo(at("target")).isDir());

    // A relative name never reaches the working folder, however empty it is.
    ASSERT_TRUE(QDir().mkpath(at("empty-too")));
    // The working folder belongs to the whole process, so it is saved here and put back before the
    // temporary directory is deleted.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(at("empty-too")));
    EXPECT_EQ(removeEmptyFolder(QStringLiteral(".")).outcome, EmptyFolderOutcome::Failed);
    EXPECT_EQ(removeEmptyFolder(QString()).outcome, EmptyFolderOutcome::Failed);
    ASSERT_TRUE(QDir::setCurrent(working));
    EXPECT_TRUE(QFileInfo(at("empty-too")).isDir());
    EXPECT_EQ(test::testFileContent(at("full/film.mkv")), "film");
}

TEST(EmptyFolderRemoval, ARefusedRemovalIsAFailureThatKeepsTheFolder) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Season 1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    test::ScriptedFileCalls calls;
    // Answers every unlinkat with EIO. The result must carry that same error, and no folder is
    // synced because nothing changed.
    calls.onUnlinkAt = [](const QByteArray&, int) -> std::optional<int> { return EIO; };
    const ScopedFileSystemCalls installed(calls);

    const EmptyFolderRemovalResult result = removeEmptyFolder(folder);

    EXPECT_EQ(result.outcome, EmptyFolderOutcome::Failed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(calls.syncedFolders().isEmpty());
}

TEST(EmptyFolderRemoval, NeverRemovesAFolderAnotherFileSystemIsMountedOn) {
    struct stat shm {};
    struct stat parent {};
    // A folder on another device than its parent is a mount point. Where the two devices match, or
    // /dev/shm is missing or a link, there is nothing to test.
    if (::lstat("/dev/shm", &shm) != 0 || ::lstat("/dev", &parent) != 0 || !S_ISDIR(shm.st_mode) ||
        shm.st_dev == parent.st_dev)
        GTEST_SKIP() << "/dev/shm is not a mount point here";

    const EmptyFolderRemovalResult result = removeEmptyFolder(QStringLiteral("/dev/shm"));

    EXPECT_EQ(result.outcome, EmptyFolderOutcome::MountPoint);
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/shm")).isDir());
}

}  // namespace
