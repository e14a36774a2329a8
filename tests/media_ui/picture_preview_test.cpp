// The picture preview beside lists and details: nothing for a file no route
// shows, a ring while a real picture decodes, then the picture within the
// decode limit, a TIFF through its rendition, and the
// failure sentence for a file that holds no picture.
#include "app/core/process_runner.h"
#include "app/home_media/picture_routes.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/picture_decode.h"
#include "app/media/photos/ui/picture_preview.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QString previewPhoto(const QString& path, const QString& source) {
    ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                           {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                            source, u"-frames:v"_s, u"1"_s, path},
                           std::chrono::seconds(60));
    EXPECT_TRUE(ProcessRunner().run(request).succeeded());
    return path;
}

TEST(PicturePreviewScreen, ShowsNothingARingThenThePictureOrWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PictureCaches caches(dir.filePath(u"cache"_s));
    PicturePreview preview(caches);
    preview.resize(500, 10);
    preview.show();

    preview.showPreview(u"Image"_s, dir.filePath(u"raw.cr2"_s));
    EXPECT_EQ(preview.showing(), PicturePreview::Showing::nothing);
    EXPECT_EQ(preview.height(), 0);

    // A picture larger than the decode limit is decoded down to it.
    const int limit = preview.decodeLimit();
    ASSERT_GT(limit, 0);
    const QString big = previewPhoto(dir.filePath(u"big.png"_s),
                                     QStringLiteral("testsrc=size=%1x%2").arg(limit * 2).arg(limit));
    QSignalSpy settled(&preview, &PicturePreview::settled);
    preview.showPreview(u"Image"_s, big);
    EXPECT_EQ(preview.showing(), PicturePreview::Showing::loading);
    EXPECT_GT(preview.height(), 0);
    ASSERT_TRUE(settled.wait(20000));
    EXPECT_EQ(preview.showing(), PicturePreview::Showing::picture);
    EXPECT_EQ(preview.picture().size(), QSize(limit, limit / 2));
    const int wide = preview.height();
    EXPECT_LE(wide, limit);

    // A TIFF only FFmpeg reads shows through its "full" rendition.
    const QString tiff = previewPhoto(dir.filePath(u"scan.tif"_s), u"testsrc=size=320x240"_s);
    ASSERT_EQ(pictureRouteOf(u"Image"_s, tiff), PictureRoute::ffmpeg);
    preview.showPreview(u"Image"_s, tiff);
    ASSERT_TRUE(settled.wait(30000));
    EXPECT_EQ(preview.showing(), PicturePreview::Showing::picture);
    EXPECT_EQ(preview.picture().size(), QSize(320, 240));

    QFile broken(dir.filePath(u"broken.jpg"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    preview.showPreview(u"Image"_s, broken.fileName());
    ASSERT_TRUE(settled.wait(20000));
    EXPECT_EQ(preview.showing(), PicturePreview::Showing::failure);
    EXPECT_EQ(preview.failureText(), pictureFailureText(true));
    EXPECT_TRUE(preview.picture().isNull());
}

// An answer for a file shown before is dropped.
TEST(PicturePreviewScreen, ALateAnswerForAnEarlierFileIsDropped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PictureCaches caches(dir.filePath(u"cache"_s));
    PicturePreview preview(caches);
    preview.resize(400, 10);
    const QString first = previewPhoto(dir.filePath(u"first.tif"_s), u"testsrc=size=640x480"_s);
    const QString second = previewPhoto(dir.filePath(u"second.png"_s), u"color=c=blue:size=64x48"_s);
    QSignalSpy settled(&preview, &PicturePreview::settled);
    preview.showPreview(u"Image"_s, first);
    preview.showPreview(u"Image"_s, second);
    ASSERT_TRUE(settled.wait(30000));
    EXPECT_EQ(preview.picture().size(), QSize(64, 48));
    // The first file's rendition ends later and changes nothing.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(preview.picture().size(), QSize(64, 48));
}

}  // namespace
}  // namespace vlx
