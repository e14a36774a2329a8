/*
 * Checks readMediaTags in two ways: with the real ffprobe on a song made by ffmpeg and on a junk
 * file, and with a shell script in ffprobe's place that shows whether the probe was started at
 * all. The fixture's temporary folder holds the files, the script and its mark, so each test
 * starts without a mark.
 */
#include "app/core/process_runner.h"
#include "app/rename/yard/analysis/file_parameter_tags.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

class MediaTagsProbeTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A stand-in ffprobe that leaves a mark when it runs and prints a title.
    QString markingProbe() {
        // The script finds its own folder through $0, so its mark lands where path("ran") looks
        // for it.
        const QString program = path(QStringLiteral("ffprobe"));
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n"
            "echo '{\"format\":{\"tags\":{\"TITLE\":\"Marked\"}}}'\n");
        // Closing flushes the script before it is run; Linux can also refuse to execute a file
        // still open for writing.
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return program;
    }

    QTemporaryDir dir;
    ProcessRunner runner;
};

TEST_F(MediaTagsProbeTest, RealFfprobeReadsTheTagsOfAGeneratedSong) {
    const QString song = path(QStringLiteral("song.mka"));
    // Generates a 0.2 second tone carrying the three tags. Where ffmpeg is missing, the assertion
    // below fails the test instead of skipping it.
    const ProcessResult made = runner.run(ProcessRequest(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=0.2"),
         QStringLiteral("-metadata"), QStringLiteral("title=Night Train"), QStringLiteral("-metadata"),
         QStringLiteral("artist=Ada Vale"), QStringLiteral("-metadata"), QStringLiteral("date=2019-05-03"), song},
        std::chrono::seconds(30)));
    ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();

    const MediaTags tags = readMediaTags(runner, song);
    EXPECT_EQ(tags.title, QStringLiteral("Night Train"));
    EXPECT_EQ(tags.artist, QStringLiteral("Ada Vale"));
    // An assertion, because the next check dereferences the date.
    ASSERT_TRUE(tags.date.has_value());
    EXPECT_EQ(tags.date->time.date(), QDate(2019, 5, 3));

    // A file ffprobe cannot read has no tags, and is no failure.
    QFile junk(path(QStringLiteral("junk.mka")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The .mka name lets the file through to ffprobe, which then finds no media in its content.
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    const MediaTags none = readMediaTags(runner, junk.fileName());
    EXPECT_FALSE(none.title || none.artist || none.date);
}

TEST_F(MediaTagsProbeTest, FilesOfABlockedTypeAreNeverHandedToTheProbe) {
    const QString probe = markingProbe();
    // None of these files exists, so the name alone decides. "song.mka.sh" shows that the last
    // extension counts, and ".ts" is blocked although transport streams use it too.
    for (const char* name : {"song.exe", "song.mka.sh", "disk.img", "stream.ts"}) {
        const MediaTags tags = readMediaTags(runner, path(QString::fromLatin1(name)), probe);
        EXPECT_FALSE(tags.title.has_value()) << name;
        // Checked beside the title, since a probe that ran but had its output dropped would leave
        // the title empty as well.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("ran")))) << name;
    }
    // The same stand-in does run for a media file, so the checks above can fail.
    EXPECT_EQ(readMediaTags(runner, path(QStringLiteral("song.mka")), probe).title, QStringLiteral("Marked"));
    // The mark stays once made, so the media file has to come after the blocked names.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("ran"))));
}

}  // namespace
}  // namespace vlx
