/*
 * Checks which directory entries count as another video beside a given one, using real files in a
 * temporary folder. SetUp writes the files anew for each test, among them two names that differ
 * only in case and a hard link, so the folder must be on a case-sensitive file system that
 * supports links. The second test swaps in scripted file calls to imitate a case-insensitive one.
 */
#include "app/catalog/scan/other_video_entry.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vlx;
using namespace vlx::test;

namespace {

class OtherVideoEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : {"show.mkv", "Show.mkv", "Other.mp4", "show.en.srt", "show_transcoding.mkv"}) {
            ASSERT_TRUE(writeTestFile(path(QString::fromUtf8(name)), name));
        }
        // A hard link gives one file two names, so comparing paths alone would wrongly report it
        // as another video.
        ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("show.mkv"))).constData(),
                         QFile::encodeName(path(QStringLiteral("show-link.mkv"))).constData()),
                  0);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(OtherVideoEntryTest, OnlyADifferentImportableVideoCounts) {
    const QString video = path(QStringLiteral("show.mkv"));
    struct Case {
        QString entry;
        bool other;
    };
    const Case cases[] = {
        {path(QStringLiteral("show.mkv")), false},
        {path(QStringLiteral("show-link.mkv")), false},  // a second name of the same file
        {path(QStringLiteral("Show.mkv")), true},        // another file on a case-sensitive folder
        {path(QStringLiteral("Other.mp4")), true},
        {path(QStringLiteral("show.en.srt")), false},
        {path(QStringLiteral("show_transcoding.mkv")), false},
        {dir_.path() + QStringLiteral("/../elsewhere/Other.mp4"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(isOtherVideoInFolder(video, c.entry), c.other);
    }
}

TEST_F(OtherVideoEntryTest, AnotherSpellingOfTheVideoOnACaseInsensitiveFolderIsTheVideoItself) {
    // On the real disk this is a separate file, which a case-insensitive folder could not hold
    // beside "show.mkv".
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Show.mkv"))));
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    // Declared after the calls it installs, so it is destroyed before them.
    const ScopedFileSystemCalls installed(calls);
    EXPECT_FALSE(isOtherVideoInFolder(path(QStringLiteral("show.mkv")), path(QStringLiteral("SHOW.mkv"))));
    EXPECT_TRUE(isOtherVideoInFolder(path(QStringLiteral("show.mkv")), path(QStringLiteral("other.MP4"))));
}

}  // namespace
