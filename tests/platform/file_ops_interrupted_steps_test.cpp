#include "app/platform/file_ops/interrupted_steps.h"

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

}  // namespace
}  // namespace vlx::test
