/*
 * Checks file and folder removal on real files in a temporary folder, with scripted system calls
 * where a failure or a folder sync has to be observed. The fixture places a file in a folder
 * called outside, and the tests point links at it: removal may take a link away but must not reach
 * through it. Most tests therefore end by checking that outside still holds its one file with the
 * same content.
 */
#include "app/platform/file_ops/file_removal.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace vlx;
using namespace vlx::test;

namespace {

class FileRemovalTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no removal is tried without a
    // valid temporary folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(path("outside")));
        ASSERT_TRUE(writeTestFile(path("outside/keep.mkv"), "keep"));
    }
    QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }
    // The first name is what the link points to, the second the link itself. The target need not
    // exist, which is how a dangling link is made.
    void link(const char* target, const char* name) const { ASSERT_TRUE(QFile::link(path(target), path(name))); }
    // Looks at the content and at the list of entries, so a file lost, changed or added in the
    // folder is noticed.
    void expectOutsideIntact() const {
        EXPECT_EQ(testFileContent(path("outside/keep.mkv")), "keep");
        EXPECT_EQ(folderEntries(path("outside")), QStringList{QStringLiteral("keep.mkv")});
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty folder of its
    // own, deleted with the fixture.
    QTemporaryDir dir_;
};

TEST_F(FileRemovalTest, RemovesFilesAndLinksAsThemselvesAndRefusesFolders) {
    ASSERT_TRUE(writeTestFile(path("film.mkv"), "film"));
    link("outside/keep.mkv", "link.mkv");
    // Nothing called gone.mkv is ever made. The removal has to act on the link itself, as a check
    // that followed it would find no file and report it as absent.
    link("outside/gone.mkv", "dangling.mkv");
    link("outside", "folder-link");
    struct Case {
        const char* name;
        RemovalOutcome outcome;
        bool remains;
    };
    const Case cases[] = {
        {"film.mkv", RemovalOutcome::Removed, false},     {"link.mkv", RemovalOutcome::Removed, false},
        {"dangling.mkv", RemovalOutcome::Removed, false}, {"folder-link", RemovalOutcome::Removed, false},
        {"outside", RemovalOutcome::NotAFile, true},      {"missing.mkv", RemovalOutcome::Absent, false},
    };
    for (const Case& item : cases) {
        const RemovalResult result = removeFile(path(item.name));
        EXPECT_EQ(result.outcome, item.outcome) << item.name << ": " << result.message.toStdString();
        // exists() follows a link and is false for a dangling one, so isSymLink() is asked as
        // well. Without it, a dangling link left behind would count as removed.
        EXPECT_EQ(QFileInfo(path(item.name)).exists() || QFileInfo(path(item.name)).isSymLink(), item.remains)
            << item.name;
    }
    expectOutsideIntact();
}

// A cache removes only its own regular files, and syncs no folder for them.
TEST_F(FileRemovalTest, ACacheFileIsRemovedUnsyncedAndALinkInItsPlaceIsLeft) {
    ASSERT_TRUE(writeTestFile(path("thumb.jpg"), "thumb"));
    link("outside/keep.mkv", "link.jpg");
    struct Case {
        const char* name;
        RemovalOutcome outcome;
        bool remains;
    };
    // Unlike removeFile, the cache removal refuses a link: link.jpg gives NotAFile and stays,
    // where the test above expects a link to be removed.
    const Case cases[] = {
        {"thumb.jpg", RemovalOutcome::Removed, false},
        {"link.jpg", RemovalOutcome::NotAFile, true},
        {"outside", RemovalOutcome::NotAFile, true},
        {"missing.jpg", RemovalOutcome::Absent, false},
    };
    // The script is declared before the object that installs it, so it is destroyed after it. The
    // other tests with scripted calls keep the same order.
    ScriptedFileCalls calls;
    const ScopedFileSystemCalls installed(calls);
    for (const Case& item : cases) {
        const RemovalResult result = removeCacheFile(path(item.name));
        EXPECT_EQ(result.outcome, item.outcome) << item.name << ": " << result.message.toStdString();
        EXPECT_EQ(QFileInfo(path(item.name)).exists() || QFileInfo(path(item.name)).isSymLink(), item.remains)
            << item.name;
    }
    EXPECT_TRUE(calls.syncedFolders().isEmpty()) << calls.syncedFolders().join(u',').toStdString();
    expectOutsideIntact();
}

TEST_F(FileRemovalTest, AFailedUnlinkReportsTheErrorAndKeepsTheFile) {
    ASSERT_TRUE(writeTestFile(path("film.mkv"), "film"));
    ScriptedFileCalls calls;
    // The scripted unlink reports EIO for whatever path it gets. The result must carry that same
    // number, and the file must still be readable with its old content.
    calls.onUnlink = [](const QByteArray&) -> std::optional<int> { return EIO; };
    const ScopedFileSystemCalls installed(calls);
    const RemovalResult result = removeFile(path("film.mkv"));
    EXPECT_EQ(result.outcome, RemovalOutcome::Failed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(testFileContent(path("film.mkv")), "film");
}

TEST_F(FileRemovalTest, AFolderThatIsALinkIsRefusedAndItsTargetKept) {
    link("outside", "trash");
    // Both ways of removal run on the same link. The second pass depends on the first having
    // refused, since the link is made only once.
    for (const bool tree : {false, true}) {
        const FolderRemovalResult result = tree ? removeFolderTree(path("trash")) : removeFolderContents(path("trash"));
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.filesRemoved, 0);
        EXPECT_TRUE(result.message.contains(path("trash"))) << result.message.toStdString();
        EXPECT_TRUE(QFileInfo(path("trash")).isSymLink());
        expectOutsideIntact();
    }
}

// The tree mixes nested folders, a sidecar and links to a file and to a folder, so one run covers
// the descent, the count and the treatment of links.
TEST_F(FileRemovalTest, EmptiesAFolderWithoutFollowingLinksAndCountsOnlyCountedFiles) {
    ASSERT_TRUE(QDir().mkpath(path("trash/2024-03-05/deeper")));
    ASSERT_TRUE(writeTestFile(path("trash/2024-03-05/a.mkv"), "a"));
    ASSERT_TRUE(writeTestFile(path("trash/2024-03-05/a.mkv.meta.json"), "{}"));
    ASSERT_TRUE(writeTestFile(path("trash/2024-03-05/deeper/b.mkv"), "b"));
    ASSERT_TRUE(writeTestFile(path("trash/top.mkv"), "top"));
    link("outside", "trash/2024-03-05/folder-link");
    link("outside/keep.mkv", "trash/file-link.mkv");

    // The second argument is a name ending that is left out of the count but not out of the
    // removal: the sidecar is gone afterwards, too. The folders removed on the way add nothing to
    // the 3.
    const FolderRemovalResult contents = removeFolderContents(path("trash"), QStringLiteral(".meta.json"));
    EXPECT_TRUE(contents.complete) << contents.message.toStdString();
    EXPECT_EQ(contents.filesRemoved, 3);  // a.mkv, b.mkv, top.mkv: not the sidecar, not the links
    EXPECT_TRUE(QFileInfo(path("trash")).isDir());
    EXPECT_TRUE(folderEntries(path("trash")).isEmpty());
    expectOutsideIntact();

    // The emptied folder is still there and is used again. removeFolderTree then takes the folder
    // away as well, and its count of 1 is again.mkv alone.
    ASSERT_TRUE(writeTestFile(path("trash/again.mkv"), "again"));
    const FolderRemovalResult tree = removeFolderTree(path("trash"));
    EXPECT_TRUE(tree.complete) << tree.message.toStdString();
    EXPECT_EQ(tree.filesRemoved, 1);
    EXPECT_FALSE(QFileInfo::exists(path("trash")));
    expectOutsideIntact();
}

TEST_F(FileRemovalTest, AFailureMidWayStopsTheWalkAndSaysWhere) {
    ASSERT_TRUE(QDir().mkpath(path("trash/day")));
    ASSERT_TRUE(writeTestFile(path("trash/day/stuck.mkv"), "stuck"));
    ScriptedFileCalls calls;
    // The name is compared without its folders, as unlinkat takes a name relative to an open
    // folder. Only stuck.mkv gets an error.
    calls.onUnlinkAt = [](const QByteArray& name, int) -> std::optional<int> {
        if (name == "stuck.mkv") return EIO;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    // One setup serves both passes, because the stuck file keeps its folder from being emptied or
    // removed.
    for (const bool tree : {false, true}) {
        const FolderRemovalResult result = tree ? removeFolderTree(path("trash")) : removeFolderContents(path("trash"));
        EXPECT_FALSE(result.complete);
        EXPECT_TRUE(result.message.contains(QStringLiteral("stuck.mkv"))) << result.message.toStdString();
        EXPECT_EQ(testFileContent(path("trash/day/stuck.mkv")), "stuck");
        EXPECT_TRUE(QFileInfo(path("trash/day")).isDir());
    }
}

}  // namespace
