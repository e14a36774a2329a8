#include "app/platform/file_ops/interrupted_steps.h"

#include "tests/platform/file_ops_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

TEST(InterruptedSteps, ASourceGoesOnlyWhenAnotherFileHoldsExactlyItsBytes) {
    struct Case {
        const char* label;
        QByteArray copy;  // empty: the "copy" is a second name of the source
        bool sourceRemoved;
    };
    const Case cases[] = {
        {"a finished copy", "same bytes", true},
        {"a copy that differs", "same bytez", false},
        {"a shorter copy", "same", false},
        {"the source under a second name", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString source = dir.filePath(u"source.mkv"_s);
        const QString copy = dir.filePath(u"copy.mkv"_s);
        ASSERT_TRUE(writeTestFile(source, "same bytes"));
        if (c.copy.isEmpty()) {
            ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(copy).constData()), 0);
        } else {
            ASSERT_TRUE(writeTestFile(copy, c.copy));
        }
        EXPECT_EQ(removeSourceOfFinishedCopy(source, copy), c.sourceRemoved);
        EXPECT_EQ(QFileInfo::exists(source), !c.sourceRemoved);
        EXPECT_TRUE(QFileInfo::exists(copy));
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
