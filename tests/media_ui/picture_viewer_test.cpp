// The picture viewer pages through real pictures (wrapping at both ends, the
// arrow keys counting as handled even for one picture, the zoom reset on
// every page), shows a HEIC picture through its rendition and says why a
// file cannot be shown; the tiles show a picture, a failure with its reason,
// and a video's poster and hover frames.
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/home_media/picture_routes.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/compare_photos_dialog.h"
#include "app/media/photos/ui/media_tiles.h"
#include "app/media/photos/ui/picture_decode.h"
#include "app/media/photos/ui/picture_viewer.h"
#include "app/media/photos/video_thumbnails.h"
#include "app/ui_kit/picture_thumbnail.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A file under a picture's name that holds no picture.
QString notAPicture(const QString& path) {
    // The file is closed and its text written out by the destructor on return, before the caller
    // uses the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
    return path;
}

// Writes one frame of an FFmpeg lavfi source, given in full, such as "color=c=red:size=64x48". The
// extension of the path selects the picture format.
QString viewerPhoto(const QString& path, const QString& source) {
    ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                           {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                            source, u"-frames:v"_s, u"1"_s, path},
                           std::chrono::seconds(60));
    EXPECT_TRUE(ProcessRunner().run(request).succeeded());
    return path;
}

TEST(PictureRoutes, FollowTheMediaTypeAndTheLowerCasedExtension) {
    EXPECT_EQ(pictureRouteOf(u"Image"_s, u"/p/IMG.HEIC"_s), PictureRoute::ffmpeg);
    EXPECT_EQ(pictureRouteOf(u"Image"_s, u"/p/B.JPG"_s), PictureRoute::direct);
    EXPECT_EQ(pictureRouteOf(u"Image"_s, u"/p/a.png"_s), PictureRoute::direct);
    // The extension alone is not enough: the same .png that is direct as "Image" has no route as
    // "Other".
    EXPECT_EQ(pictureRouteOf(u"Other"_s, u"/p/a.png"_s), PictureRoute::none);
    EXPECT_EQ(pictureRouteOf(u"HomeVideo"_s, u"/p/a.jpg"_s), PictureRoute::none);
    EXPECT_EQ(pictureRouteOf(u"Image"_s, u"/p/a.cr2"_s), PictureRoute::none);
    EXPECT_EQ(pictureRouteOf(u"Image"_s, u"/p/a.svg"_s), PictureRoute::none);
    // Arguments are the index, the step and the count. 2 + 1 wraps to 0 of 3, and 0 - 1 wraps to
    // 2, where a plain C++ remainder would give -1.
    EXPECT_EQ(pagedIndex(2, 1, 3), 0);
    EXPECT_EQ(pagedIndex(0, -1, 3), 2);
}

TEST(PictureViewerScreen, PagesWrapAndResetTheZoom) {
    QTemporaryDir dir;
    PictureCaches caches(dir.filePath(u"cache"_s));
    // Two readable pictures and a broken one. The viewer opens on the last, so the first answer is
    // a failure and the first step to the right already wraps.
    const QStringList paths{viewerPhoto(dir.filePath(u"a.jpg"_s), u"color=c=red:size=64x48"_s),
                            viewerPhoto(dir.filePath(u"b.png"_s), u"color=c=green:size=64x48"_s),
                            notAPicture(dir.filePath(u"c.jpg"_s))};
    PictureViewer viewer(caches, paths, {{paths[1], u"Garden"_s}}, 2);
    viewer.show();
    QLabel* counter = viewer.findChild<QLabel*>(u"photo-viewer-counter"_s);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), u"3 of 3"_s);
    // The test relies on the first answer arriving through the event loop, so a spy attached after
    // show() still catches it.
    QSignalSpy settled(&viewer.picture(), &ViewerPicture::settled);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(viewer.picture().message(), pictureFailureText(true));

    QTest::keyClick(&viewer, Qt::Key_Right);
    EXPECT_EQ(viewer.index(), 0);
    EXPECT_EQ(counter->text(), u"1 of 3"_s);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_FALSE(viewer.picture().picture().isNull());
    // An angle delta of 120 is one notch of a usual mouse wheel. It is sent once a picture is
    // there, and straight to the picture widget.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer.picture(), &wheel);
    EXPECT_GT(viewer.picture().zoom(), 1);
    QTest::keyClick(&viewer, Qt::Key_Left);
    EXPECT_EQ(viewer.index(), 2);
    // The zoom is back at 1 as soon as the page turns, before the new page has settled.
    EXPECT_EQ(viewer.picture().zoom(), 1);
    // Two presses without a wait between them: the index follows the keys at once, 2 to 0 to 1,
    // whatever is still being decoded.
    QTest::keyClick(&viewer, Qt::Key_Right);
    QTest::keyClick(&viewer, Qt::Key_Right);
    EXPECT_EQ(viewer.index(), 1);
    ASSERT_TRUE(settled.wait(10000));

    // With one picture the counter is hidden and the index wraps onto itself. The viewer is shown
    // first, since isVisible() would be false for any child of an unshown window.
    PictureViewer single(caches, {paths[0]}, {}, 0);
    single.show();
    EXPECT_FALSE(single.findChild<QLabel*>(u"photo-viewer-counter"_s)->isVisible());
    QTest::keyClick(&single, Qt::Key_Right);
    EXPECT_EQ(single.index(), 0);
    QSignalSpy singleSettled(&single.picture(), &ViewerPicture::settled);
    // Lets the decode finish before the viewer and the temporary directory go away.
    ASSERT_TRUE(singleSettled.wait(10000));
}

TEST(PictureViewerScreen, SaysWhyAPictureIsNotShown) {
    QTemporaryDir dir;
    PictureCaches caches(dir.filePath(u"cache"_s));
    // One file for each reason: gone.jpg is not created, broken.png exists but holds no picture,
    // and layers.psd has an extension that is not shown. The last is not created either, yet the
    // format is named as the reason, so the format must win over the missing file.
    const QStringList paths{dir.filePath(u"gone.jpg"_s), notAPicture(dir.filePath(u"broken.png"_s)),
                            dir.filePath(u"layers.psd"_s)};
    // The viewer is not shown in this test; loading starts and settles without that.
    PictureViewer viewer(caches, paths, {}, 0);
    QSignalSpy settled(&viewer.picture(), &ViewerPicture::settled);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(viewer.picture().message(), pictureNotFoundText());
    QTest::keyClick(&viewer, Qt::Key_Right);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(viewer.picture().message(), pictureNotReadText());
    QTest::keyClick(&viewer, Qt::Key_Right);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(viewer.picture().message(), pictureFormatNotShownText());
    EXPECT_TRUE(viewer.picture().picture().isNull());
}

TEST(PictureViewerScreen, HeicPicturesShowThroughTheirFullRendition) {
    QTemporaryDir dir;
    PictureCaches caches(dir.filePath(u"cache"_s));
    const QString png = viewerPhoto(dir.filePath(u"src.png"_s), u"testsrc=size=320x240"_s);
    const QString heic = dir.filePath(u"IMG_0009.heic"_s);
    // heif-enc turns the PNG into the HEIC file, so this test needs that tool as well as FFmpeg.
    ASSERT_TRUE(ProcessRunner()
                    .run(ProcessRequest(u"/usr/bin/heif-enc"_s, {u"-q"_s, u"50"_s, png, u"-o"_s, heic},
                                        std::chrono::seconds(60)))
                    .succeeded());
    PictureViewer viewer(caches, {heic}, {}, 0);
    QSignalSpy settled(&viewer.picture(), &ViewerPicture::settled);
    ASSERT_TRUE(settled.wait(30000));
    EXPECT_EQ(viewer.picture().picture().size(), QSize(320, 240));
    // The size alone would not tell how the picture was read; the stored rendition shows that it
    // took that way.
    EXPECT_TRUE(caches.existingRendition(heic, PictureCaches::Rendition::full));
}

// The user waits on the viewer: its rendition is made while background work
// is held, as during playback.
TEST(PictureViewerScreen, ATiffShowsWhileBackgroundWorkIsHeld) {
    QTemporaryDir dir;
    PictureCaches caches(dir.filePath(u"cache"_s));
    const QString tiff = viewerPhoto(dir.filePath(u"scan.tif"_s), u"testsrc=size=320x240"_s);
    BackgroundWorkGate& gate = BackgroundWorkGate::instance();
    gate.setPaused(true);
    PictureViewer viewer(caches, {tiff}, {}, 0);
    QSignalSpy settled(&viewer.picture(), &ViewerPicture::settled);
    // The gate is one instance shared by the whole process. The result is kept so that the gate is
    // opened again before a failed assertion can leave the test; otherwise later tests would run
    // with background work held.
    const bool shown = settled.wait(30000);
    gate.setPaused(false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(viewer.picture().picture().size(), QSize(320, 240));
}

TEST(MediaTiles, APictureThatCannotBeReadSaysWhyAndAVideoShowsItsPosterAndFrames) {
    QTemporaryDir dir;
    const QString broken = notAPicture(dir.filePath(u"broken.jpg"_s));
    PictureTile tile(broken, QIcon(), 48);
    QSignalSpy settled(&tile, &PictureTile::settled);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_FALSE(settled.at(0).at(0).toBool());
    EXPECT_TRUE(tile.failed());
    auto* failure = tile.findChild<PictureFailureIcon*>();
    ASSERT_NE(failure, nullptr);
    QSignalSpy told(failure, &PictureFailureIcon::toldWhy);
    // The reason is found separately from the tile's own answer and may already be there. The
    // tooltip is looked at first, so that the test does not wait for a signal that has already
    // come.
    ASSERT_TRUE(failure->toolTip() == pictureFailureText(true) || told.wait(10000));
    EXPECT_EQ(failure->toolTip(), pictureFailureText(true));

    const QString video = dir.filePath(u"clip.mp4"_s);
    // A clip of 4 seconds at 10 frames per second, long enough for the tile to take several hover
    // frames from it.
    ASSERT_TRUE(ProcessRunner()
                    .run(ProcessRequest(u"/usr/bin/ffmpeg"_s,
                                        {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s,
                                         u"-i"_s, u"testsrc2=size=320x240:rate=10:duration=4"_s, u"-c:v"_s,
                                         u"libx264"_s, u"-preset"_s, u"ultrafast"_s, video},
                                        std::chrono::seconds(60)))
                    .succeeded());
    VideoThumbnails videos(dir.filePath(u"cache"_s));
    VideoTile videoTile(video, QIcon(), 48, videos);
    QSignalSpy poster(&videoTile, &VideoTile::posterShown);
    ASSERT_TRUE(poster.wait(30000));
    EXPECT_FALSE(videoTile.shown().isNull());
    QSignalSpy frames(&videoTile, &VideoTile::framesKnown);
    // Hovering is what asks for the frames, so the spy is attached before this event is sent.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&videoTile, &enter);
    ASSERT_TRUE(frames.wait(30000));
    EXPECT_EQ(videoTile.frameCount(), 4);
    EXPECT_EQ(videoTile.frameIndex(), 0);
    // While the pointer stays on the tile the frames advance by themselves; leaving puts the tile
    // back on frame 0 at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return videoTile.frameIndex() == 1; }, 5000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&videoTile, &leave);
    EXPECT_EQ(videoTile.frameIndex(), 0);
}

// A rendition never made (no ffmpeg) leaves the kind icon on the tile; one
// that failed says why.
TEST(MediaTiles, ATiffTileSaysWhyOnlyWhenItsRenditionFailed) {
    QTemporaryDir dir;
    const QString tiff = viewerPhoto(dir.filePath(u"scan.tif"_s), u"testsrc=size=320x240"_s);
    const QString broken = notAPicture(dir.filePath(u"broken.tif"_s));
    // The locator gets no path and a directory that the test does not create, so this cache finds
    // no ffmpeg.
    PictureCaches withoutFfmpeg(dir.filePath(u"bare"_s), FfmpegLocator(std::nullopt, dir.filePath(u"none"_s)));
    PictureCaches caches(dir.filePath(u"cache"_s));
    // The hook reads through this pointer, so changing it switches the cache for later tiles
    // without filling the hook again.
    PictureCaches* serving = &withoutFfmpeg;
    thumbnailPictureHook().fill([&serving](const QString& path, int pixels, std::stop_token shown) {
        return serving->tilePicture(
            path, [pixels](const QString& source) { return decodeSquareThumbnail(source, pixels); }, shown);
    });
    // True when the tile settled without a picture. A timeout gives false, and the order of the
    // two conditions keeps at(0) from being called on an empty spy.
    const auto settledUnshown = [](PictureTile& tile) {
        QSignalSpy settled(&tile, &PictureTile::settled);
        return settled.wait(30000) && !settled.at(0).at(0).toBool();
    };
    PictureTile neverMade(tiff, QIcon(), 48, &withoutFfmpeg);
    EXPECT_TRUE(settledUnshown(neverMade));
    EXPECT_FALSE(neverMade.failed());
    // Switched after the first tile has settled, so its request is not served by the other cache.
    serving = &caches;
    PictureTile unreadable(broken, QIcon(), 48, &caches);
    EXPECT_TRUE(settledUnshown(unreadable));
    EXPECT_TRUE(unreadable.failed());
    // The lambda holds a reference to a local pointer, so the hook is emptied before the test
    // returns.
    thumbnailPictureHook().clear();
}

TEST(ComparePhotosScreen, PanesZoomTogetherAndAPaneHandsItsRowBack) {
    QTemporaryDir dir;
    PictureCaches caches(dir.filePath(u"cache"_s));
    LibraryMediaItem a;
    a.id = 1;
    a.filePath = viewerPhoto(dir.filePath(u"a.jpg"_s), u"color=c=red:size=64x48"_s);
    // Only the first item has a stored resolution. Its pane shows that text as it stands, "64x48",
    // while the other pane gets "80 × 60" from the decoded picture, which is why the test waits
    // for it.
    a.resolution = u"64x48"_s;
    LibraryMediaItem b;
    b.id = 2;
    b.filePath = viewerPhoto(dir.filePath(u"b.jpg"_s), u"color=c=blue:size=80x60"_s);
    ComparePhotosDialog dialog(caches, a, b);
    dialog.show();
    QLabel* bSize = dialog.findChild<QLabel*>(u"photo-compare-dimensions-B"_s);
    ASSERT_NE(bSize, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bSize->text() == u"80 × 60"_s; }, 10000));
    EXPECT_EQ(dialog.findChild<QLabel*>(u"photo-compare-dimensions-A"_s)->text(), u"64x48"_s);
    QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel goes to the first pane alone; the second must take over exactly the same zoom.
    QApplication::sendEvent(&dialog.pane(0), &wheel);
    EXPECT_GT(dialog.pane(1).zoom(), 1);
    EXPECT_EQ(dialog.pane(1).zoom(), dialog.pane(0).zoom());
    dialog.findChild<QPushButton*>(u"photo-compare-remove-B"_s)->click();
    // The button accepts the dialog and leaves its pane's row in chosen(), which is checked for a
    // value before it is read.
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(dialog.chosen()->id, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vlx
