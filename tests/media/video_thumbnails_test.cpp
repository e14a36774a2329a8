// Video posters and hover frames from the real converter over a generated
// clip, and what a converter that fails half way leaves: nothing that counts
// as a poster, so the next request makes one again.
#include "app/catalog/scan/file_kinds.h"
#include "app/core/process_runner.h"
#include "app/media/photos/video_thumbnails.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <thread>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Encodes a 640x360 test pattern at 10 frames a second with x264 and blocks until ffmpeg exits, at
// most 60 seconds. The extension of the path picks the container, so the same call makes an mp4 or
// an asf. A failed run is recorded as a test failure, but the path is still returned.
QString clip(const QString& path, int seconds) {
    ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                           {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                            u"testsrc2=size=640x360:rate=10:duration="_s + QString::number(seconds), u"-c:v"_s,
                            u"libx264"_s, u"-preset"_s, u"ultrafast"_s, path},
                           std::chrono::seconds(60));
    EXPECT_TRUE(ProcessRunner().run(request).succeeded());
    return path;
}

TEST(VideoThumbnails, PostersAreTriedAQuarterInThenATenthThenAtTheStart) {
    // A quarter of 120 s would be 30 s, yet the first position is 10 s: the quarter is capped
    // there, while the tenth, 12 s, is not. At 20 s the cap does not bite and the quarter is 5 s.
    EXPECT_EQ(posterSeekPositions(120000), (QStringList{u"10.000"_s, u"12.000"_s, u"0"_s}));
    EXPECT_EQ(posterSeekPositions(20000), (QStringList{u"5.000"_s, u"2.000"_s, u"0"_s}));
    // With no known length there is nothing to divide, so a fixed 10 s is tried and then the
    // start.
    EXPECT_EQ(posterSeekPositions(std::nullopt), (QStringList{u"10"_s, u"0"_s}));
    EXPECT_TRUE(isLibraryVideoFile(u"/p/Holiday.MP4"_s));
    // A file named just "mp4" has no suffix and is no video, while the suffix above counts in
    // upper case.
    EXPECT_FALSE(isLibraryVideoFile(u"/p/mp4"_s));
}

TEST(VideoThumbnails, AClipGetsOnePosterAndFourHoverFrames) {
    QTemporaryDir dir;
    VideoThumbnails thumbnails(dir.filePath(u"cache"_s));
    const QString video = clip(dir.filePath(u"holiday.mp4"_s), 5);
    EXPECT_EQ(thumbnails.readDurationMs(video), std::optional<qint64>(5000));
    std::optional<QString> first, second;
    // Two threads ask for the same poster at once and must get the same path. Each writes its own
    // variable, and both are read after the joins, so the test itself has no data race.
    std::thread a([&] { first = thumbnails.requestPoster(video, false); });
    std::thread b([&] { second = thumbnails.requestPoster(video, false); });
    a.join();
    b.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // The poster is 480 wide with the shape of the video kept: 360 * 480 / 640 = 270.
    EXPECT_EQ(QImageReader(*first).size(), QSize(480, 270));
    EXPECT_EQ(thumbnails.existingPoster(video), first);
    const QStringList frames = thumbnails.requestHoverFrames(video);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_TRUE(frames[0].endsWith(u"_20.jpg"_s));
    EXPECT_TRUE(frames[3].endsWith(u"_80.jpg"_s));
    EXPECT_FALSE(thumbnails.requestPoster(dir.filePath(u"gone.mp4"_s), false));
}

// The tiles draw a poster for every file the scan lists as a home video,
// not only for the commonest kinds.
TEST(VideoThumbnails, AHomeVideoOfALessCommonKindGetsAPoster) {
    QTemporaryDir dir;
    VideoThumbnails thumbnails(dir.filePath(u"cache"_s));
    const QString video = clip(dir.filePath(u"tape.asf"_s), 3);
    ASSERT_TRUE(isLibraryVideoFile(video));
    EXPECT_TRUE(thumbnails.requestPoster(video, false));
}

// Two tiles of one video hovered at once make its four frames once.
TEST(VideoThumbnails, HoverFramesAskedForTwiceAtOnceAreMadeOnce) {
    QTemporaryDir tools;
    QDir().mkpath(tools.filePath(u"ffmpeg"_s));
    const QString runs = tools.filePath(u"runs.txt"_s);
    // Writes an executable shell script into the ffmpeg folder below tools. The file is closed
    // before anything starts it, because Linux refuses to run a file that is still open for
    // writing.
    const auto script = [&](const QString& name, const QByteArray& body) {
        QFile file(tools.filePath(u"ffmpeg/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // The real converter, slowed down so that the two requests overlap.
    script(u"ffmpeg"_s, "echo run >> '" + runs.toUtf8() + "'\nsleep 0.3\nexec /usr/bin/ffmpeg \"$@\"\n");
    script(u"ffprobe"_s, "exec /usr/bin/ffprobe \"$@\"\n");
    QTemporaryDir dir;
    // clip() calls /usr/bin/ffmpeg directly, not the script above, so making the video adds no
    // line to runs.txt.
    const QString video = clip(dir.filePath(u"holiday.mp4"_s), 5);
    VideoThumbnails thumbnails(dir.filePath(u"cache"_s), FfmpegLocator(tools.path(), QString()));
    QStringList first, second;
    std::thread a([&] { first = thumbnails.requestHoverFrames(video); });
    std::thread b([&] { second = thumbnails.requestHoverFrames(video); });
    a.join();
    b.join();
    EXPECT_EQ(first.size(), 4);
    EXPECT_EQ(first, second);
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One converter run per frame gives four lines; if each request had made its own frames there
    // would be eight.
    EXPECT_EQ(log.readAll().count("run"), 4);
}

TEST(VideoThumbnails, AConverterThatFailsHalfWayLeavesNoPoster) {
    QTemporaryDir tools;
    QDir().mkpath(tools.filePath(u"ffmpeg"_s));
    const auto script = [&](const QString& name, const QByteArray& body) {
        QFile file(tools.filePath(u"ffmpeg/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // Writes part of a picture where it was told to, then fails.
    script(u"ffmpeg"_s, "for last; do :; done\nprintf 'half a jpeg that counts for nothing' > \"$last\"\nexit 1\n");
    // A fixed length of four seconds, whatever the file holds, so the empty clip below gets as far
    // as the converter.
    script(u"ffprobe"_s, "echo 4.0\n");
    QTemporaryDir dir;
    const QString video = dir.filePath(u"clip.mp4"_s);
    // Creates an empty file; the temporary QFile closes it again at the end of the statement.
    QFile(video).open(QIODevice::WriteOnly);
    VideoThumbnails failing(dir.filePath(u"cache"_s), FfmpegLocator(tools.path(), QString()));
    EXPECT_FALSE(failing.requestPoster(video, false));
    EXPECT_FALSE(failing.existingPoster(video));
    // Hidden files are listed too, so a partial picture left under a name with a leading dot would
    // also fail the test.
    EXPECT_TRUE(QDir(failing.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(failing.requestHoverFrames(video).isEmpty());
}

}  // namespace
}  // namespace vlx
