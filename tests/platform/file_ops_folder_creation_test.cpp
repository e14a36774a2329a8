/*
 * Checks on real folders that makeFolders reports exactly the levels it created, and that
 * removeMadeFolders, given that list, removes only those still empty. The list has to leave out
 * folders that were there before, because it decides what may be removed later. The middle test
 * also installs a path access check to see where links may lead.
 */
#include "app/platform/file_ops/folder_creation.h"

#include "app/platform/file_ops/path_access_check.h"

#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // Outermost folder first; Shows existed already and is not named.
    EXPECT_EQ(*made, (QStringList{dir.filePath(u"Shows/Show"_s), dir.filePath(u"Shows/Show/Season 01"_s)}));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"Shows/Show/Season 01"_s)).isDir());
    // A path that is already complete is a success with an empty list, not an error.
    const auto again = makeFolders(dir.filePath(u"Shows/Show/Season 01"_s));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEmpty());
}

// The user's folder may be reached through a link they set up, as long as its
// real place is one the program may change; a link that leads nowhere, or to
// a place the path check refuses, makes nothing.
TEST(FolderCreation, ALinkedFolderIsFollowedOnlyToAnAllowedPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"media"_s) && QDir(dir.path()).mkdir(u"outside"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"media"_s), dir.filePath(u"Videos"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside"_s), dir.filePath(u"Show"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"Film"_s)));
    // The check compares real places, and the temporary path may itself run through a link, so it
    // is resolved first.
    const QString outside = QFileInfo(dir.filePath(u"outside"_s)).canonicalFilePath();
    installPathAccessCheck([outside](const QString& path) -> Result<void> {
        // The added slash keeps a sibling such as "outside2" from matching.
        if (path == outside || path.startsWith(outside + u'/')) return tl::make_unexpected(u"outside the library"_s);
        return {};
    });

    const auto throughUsersLink = makeFolders(dir.filePath(u"Videos/Films/Heat (1995)"_s));
    const auto toARefusedPlace = makeFolders(dir.filePath(u"Show/Season 01"_s));
    const auto throughDanglingLink = makeFolders(dir.filePath(u"Film/Extras"_s));
    const auto linkedFolder = makeFolders(dir.filePath(u"Videos"_s));
    // Taken out before the assertions, since one that fails returns at once and would leave the
    // check in place for later tests.
    installPathAccessCheck({});

    ASSERT_TRUE(throughUsersLink) << throughUsersLink.error().message.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(u"media/Films/Heat (1995)"_s)).isDir());
    ASSERT_FALSE(toARefusedPlace);
    EXPECT_EQ(toARefusedPlace.error().error, EACCES);
    EXPECT_TRUE(folderEntries(dir.filePath(u"outside"_s)).isEmpty());
    ASSERT_FALSE(throughDanglingLink);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"nowhere"_s)));
    ASSERT_TRUE(linkedFolder);
    EXPECT_TRUE(linkedFolder->isEmpty());
}

TEST(FolderCreation, OnlyTheMadeFoldersThatStayedEmptyAreRemoved) {
    QTemporaryDir dir;
    const auto made = makeFolders(dir.filePath(u"a/b/c"_s));
    ASSERT_TRUE(made);
    ASSERT_TRUE(writeTestFile(dir.filePath(u"a/kept.txt"_s), "kept"));

    // a/b is empty only once a/b/c is gone, so the deepest folder has to go first. The file keeps
    // a in place.
    removeMadeFolders(*made);

    EXPECT_EQ(folderEntries(dir.path()), QStringList{u"a"_s});
    EXPECT_EQ(folderEntries(dir.filePath(u"a"_s)), QStringList{u"kept.txt"_s});
}

}  // namespace
}  // namespace vlx::test
