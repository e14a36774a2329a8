#include "app/platform/file_ops/folder_creation.h"

#include "tests/platform/file_ops_test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

TEST(FolderCreation, MakesTheMissingLevelsAndNamesOnlyThose) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Shows"_s));

    const auto made = makeFolders(dir.filePath(u"Shows/Show/Season 01"_s));

    ASSERT_TRUE(made) << made.error().message.toStdString();
    EXPECT_EQ(*made, (QStringList{dir.filePath(u"Shows/Show"_s), dir.filePath(u"Shows/Show/Season 01"_s)}));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"Shows/Show/Season 01"_s)).isDir());
    const auto again = makeFolders(dir.filePath(u"Shows/Show/Season 01"_s));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEmpty());
}

// A level that is a link is never walked through to make a folder, whether
// the link leads to a folder or nowhere; an existing folder reached through
// a link is accepted as the user set it up.
TEST(FolderCreation, NothingIsMadeThroughALink) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"elsewhere"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u"Show"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"Film"_s)));

    const auto throughFolderLink = makeFolders(dir.filePath(u"Show/Season 01"_s));
    const auto throughDanglingLink = makeFolders(dir.filePath(u"Film/Extras"_s));
    const auto linkedFolder = makeFolders(dir.filePath(u"Show"_s));

    ASSERT_FALSE(throughFolderLink);
    EXPECT_EQ(throughFolderLink.error().error, ELOOP);
    ASSERT_FALSE(throughDanglingLink);
    EXPECT_TRUE(folderEntries(dir.filePath(u"elsewhere"_s)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"nowhere"_s)));
    ASSERT_TRUE(linkedFolder);
    EXPECT_TRUE(linkedFolder->isEmpty());
}

TEST(FolderCreation, OnlyTheMadeFoldersThatStayedEmptyAreRemoved) {
    QTemporaryDir dir;
    const auto made = makeFolders(dir.filePath(u"a/b/c"_s));
    ASSERT_TRUE(made);
    ASSERT_TRUE(writeTestFile(dir.filePath(u"a/kept.txt"_s), "kept"));

    removeMadeFolders(*made);

    EXPECT_EQ(folderEntries(dir.path()), QStringList{u"a"_s});
    EXPECT_EQ(folderEntries(dir.filePath(u"a"_s)), QStringList{u"kept.txt"_s});
}

}  // namespace
}  // namespace vlx::test
