#include "app/platform/file_ops/interrupted_steps.h"

#include "app/platform/file_ops/file_identity.h"
#include "tests/platform/file_ops_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// The source of a cut-off move goes only when it is still the step's file and
// the target is the step's own copy, byte for byte.
TEST(InterruptedSteps, ASourceGoesOnlyWhenTheStepsOwnCopyHoldsExactlyItsBytes) {
    enum class Copy { Ours, AStrangersFile, ASecondNameOfTheSource };
    struct Case {
        const char* label;
        QByteArray copy;
        Copy whose;
        bool sourceChanged;  // another file took the source's name after the step was written down
        bool sourceRemoved;
    };
    const Case cases[] = {
        {"the step's finished copy", "same bytes", Copy::Ours, false, true},
        {"the step's copy that differs", "same bytez", Copy::Ours, false, false},
        {"the step's shorter copy", "same", Copy::Ours, false, false},
        {"an identical file that is not the step's copy", "same bytes", Copy::AStrangersFile, false, false},
        {"the source under a second name", {}, Copy::ASecondNameOfTheSource, false, false},
        {"another file now at the source's name", "same bytes", Copy::Ours, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString source = dir.filePath(u"source.mkv"_s);
        const QString copy = dir.filePath(u"copy.mkv"_s);
        ASSERT_TRUE(writeTestFile(source, "same bytes"));
        const FileRecordFacts original{*fileIdentity(source), 10, 1};
        if (c.whose == Copy::ASecondNameOfTheSource) {
            ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(copy).constData()), 0);
        } else {
            ASSERT_TRUE(writeTestFile(copy, c.copy));
        }
        FileIdentity journalledCopy = *fileIdentity(copy);
        if (c.whose == Copy::AStrangersFile) journalledCopy.inode += 1;
        if (c.sourceChanged) {
            ASSERT_TRUE(writeTestFile(dir.filePath(u"other.mkv"_s), "same bytes"));
            ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(u"other.mkv"_s)).constData(),
                               QFile::encodeName(source).constData()),
                      0);
        }
        EXPECT_EQ(removeSourceOfFinishedCopy(source, original, copy, journalledCopy), c.sourceRemoved);
        EXPECT_EQ(QFileInfo::exists(source), !c.sourceRemoved);
        EXPECT_TRUE(QFileInfo::exists(copy));
    }
}

// A second name is taken away only when it is the one link the cut-off rename
// added; a hard link the file had before the step stays.
TEST(InterruptedSteps, AnExtraNameGoesOnlyWhenTheStepsLinkMadeIt) {
    struct Case {
        const char* label;
        qint64 linksBefore;
        bool removed;
    };
    const Case cases[] = {
        {"the rename's own link", 1, true},
        {"a hard link the user had made", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString oldName = dir.filePath(u"old.mkv"_s);
        const QString newName = dir.filePath(u"new.mkv"_s);
        ASSERT_TRUE(writeTestFile(oldName, "video"));
        ASSERT_EQ(::link(QFile::encodeName(oldName).constData(), QFile::encodeName(newName).constData()), 0);
        EXPECT_EQ(removeExtraName(oldName, newName, c.linksBefore), c.removed);
        EXPECT_EQ(QFileInfo::exists(oldName), !c.removed);
        EXPECT_EQ(testFileContent(newName), "video");
    }
}

TEST(InterruptedSteps, OnlyPartialCopiesAreClearedFromAFolder) {
    QTemporaryDir dir;
    for (const QString& name : {u".vlx-partial-a1"_s, u".vlx-partial-b2"_s, u"vlx-partial-c3"_s, u"Movie.mkv"_s}) {
        ASSERT_TRUE(writeTestFile(dir.filePath(name), "x"));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(u".vlx-partial-folder"_s));

    EXPECT_EQ(removeLeftoverPartialCopies(dir.path()), 2);
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{u".vlx-partial-folder"_s, u"Movie.mkv"_s, u"vlx-partial-c3"_s}));
}

// A folder a drive took with it is away; so is the bare mount point it left,
// an empty folder on another file system than the step's file. A folder
// missing where the nearest folder that is there lies on the step's own file
// system was removed or renamed. A folder that is there is never away,
// whatever is missing in it; a drive plugged back under another device
// number is the step's own file system still.
TEST(InterruptedSteps, AFolderIsAwayOnlyWhenTheDriveUnderItIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"Library/Films"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"Mount point"_s));
    ASSERT_TRUE(writeTestFile(dir.filePath(u"Library/Films/film.mkv"_s), "film"));
    const FileIdentity here = *lastingFileIdentity(dir.filePath(u"Library/Films/film.mkv"_s));
    ASSERT_NE(here.fileSystem, 0u) << "the file system gives no identifier of its own";
    const FileIdentity elsewhere{here.device + 1, here.inode, here.fileSystem + 1};
    const FileIdentity pluggedBack{here.device + 1, here.inode, here.fileSystem};
    struct Case {
        const char* label;
        QString folder;
        std::optional<FileIdentity> file;
        FolderReach reach;
        QString reported;
        QString nearest;
    };
    const Case cases[] = {
        {"a folder that is there", dir.filePath(u"Library/Films"_s), here, FolderReach::There, {}, {}},
        {"a folder that is there, file unknown",
         dir.filePath(u"Library/Films"_s),
         std::nullopt,
         FolderReach::There,
         {},
         {}},
        {"a missing folder below one on the file's own file system", dir.filePath(u"Library/Shows/Season 1"_s), here,
         FolderReach::Gone, dir.filePath(u"Library/Shows"_s), dir.filePath(u"Library"_s)},
        {"the same, its drive plugged back elsewhere", dir.filePath(u"Library/Shows/Season 1"_s), pluggedBack,
         FolderReach::Gone, dir.filePath(u"Library/Shows"_s), dir.filePath(u"Library"_s)},
        {"a missing folder below one on another file system",
         dir.filePath(u"Library/Shows/Season 1"_s),
         elsewhere,
         FolderReach::Away,
         dir.filePath(u"Library/Shows"_s),
         {}},
        {"a missing folder, file unknown",
         dir.filePath(u"Mount point/Films/A"_s),
         std::nullopt,
         FolderReach::Away,
         dir.filePath(u"Mount point/Films"_s),
         {}},
        {"an empty folder on another file system",
         dir.filePath(u"Mount point"_s),
         elsewhere,
         FolderReach::Away,
         dir.filePath(u"Mount point"_s),
         {}},
        {"an empty folder on the file's own file system",
         dir.filePath(u"Mount point"_s),
         here,
         FolderReach::There,
         {},
         {}},
        {"an empty folder on the file's file system plugged back elsewhere",
         dir.filePath(u"Mount point"_s),
         pluggedBack,
         FolderReach::There,
         {},
         {}},
        {"a folder with files on another file system",
         dir.filePath(u"Library/Films"_s),
         elsewhere,
         FolderReach::There,
         {},
         {}},
        {"a file where the folder was", dir.filePath(u"Library/Films/film.mkv"_s), here, FolderReach::There, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FolderLook look = lookAtFolder(c.folder, c.file);
        EXPECT_EQ(look.reach, c.reach);
        EXPECT_EQ(look.folder, c.reported);
        EXPECT_EQ(look.nearest, c.nearest);
    }
}

// A file whose folder was renamed or moved is found by its identity below the
// nearest folder that is there, never by its name; a file of the same name
// and bytes is not it.
TEST(InterruptedSteps, AFileIsFoundBelowAFolderByItsIdentityAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"Library/Show (2019)/Season 1"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"Library/Copies"_s));
    const QString moved = dir.filePath(u"Library/Show (2019)/Season 1/E01.mkv"_s);
    ASSERT_TRUE(writeTestFile(moved, "episode"));
    ASSERT_TRUE(writeTestFile(dir.filePath(u"Library/Copies/E01.mkv"_s), "episode"));
    const FileIdentity identity = *lastingFileIdentity(moved);

    EXPECT_EQ(FilesBelowFolder(dir.filePath(u"Library"_s)).find(identity), moved);
    EXPECT_EQ(FilesBelowFolder(dir.filePath(u"Library/Copies"_s)).find(identity), std::nullopt);
    EXPECT_EQ(FilesBelowFolder(dir.filePath(u"Library"_s), 2).find(identity), std::nullopt);
    const FileIdentity elsewhere{identity.device + 1, identity.inode, identity.fileSystem + 1};
    EXPECT_EQ(FilesBelowFolder(dir.filePath(u"Library"_s)).find(elsewhere), std::nullopt);
}

}  // namespace
}  // namespace vlx::test
