/*
 * Checks the square thumbnails that show a fallback icon until a picture has been decoded on a
 * thread pool. The first tests cover the plain geometry; the others build a PictureThumbnail, let
 * the event loop run and read the outcome from its decoded signal, whose argument tells success
 * from failure. The last test replaces the process-wide picture hook to count reads and has to
 * clear it again.
 */
#include "app/ui_kit/picture_thumbnail.h"

#include <QTemporaryDir>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

namespace {

TEST(ThumbnailFallback, IconTakesEightTenthsOfTheSideCentred) {
    // The icon side is 0.8 of the square and the rest is split evenly: 100 gives 80 with a margin
    // of 10, added to the corner at (10, 20).
    EXPECT_EQ(vlx::thumbnailFallbackRect(QRectF(0, 0, 50, 50)), QRectF(5, 5, 40, 40));
    EXPECT_EQ(vlx::thumbnailFallbackRect(QRectF(10, 20, 100, 100)), QRectF(20, 30, 80, 80));
}

// A wide picture: red on the left quarter, green in the middle half, blue on
// the right quarter.
QString writeWidePicture(const QString& folder, const QString& name) {
    QImage image(80, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 40, Qt::red);
    painter.fillRect(20, 0, 40, 40, Qt::green);
    painter.fillRect(60, 0, 20, 40, Qt::blue);
    painter.end();
    const QString path = folder + u'/' + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST(PictureThumbnail, TilesDecodeAtTheirCapOnTheShorterSideAndNeverEnlarge) {
    // The shorter side is brought to the cap and the other follows: 3000 to 300 turns 4000 into
    // 400. A picture already below the cap and an invalid size come back unchanged.
    EXPECT_EQ(vlx::capShorterSide(QSize(4000, 3000), 300), QSize(400, 300));
    EXPECT_EQ(vlx::capShorterSide(QSize(3000, 4000), 300), QSize(300, 400));
    EXPECT_EQ(vlx::capShorterSide(QSize(200, 100), 300), QSize(200, 100));
    EXPECT_EQ(vlx::capShorterSide(QSize(), 300), QSize());
}

TEST(PictureThumbnail, DecodesOffTheUiThreadAndCropsToTheCentredSquare) {
    QTemporaryDir dir;
    const QString path = writeWidePicture(dir.path(), QStringLiteral("holiday.png"));
    vlx::PictureThumbnail thumbnail(path, QIcon(), 20);
    // The spy is connected after the constructor has started the work, so the test relies on the
    // result arriving only once the event loop runs.
    QSignalSpy decoded(&thumbnail, &vlx::PictureThumbnail::decoded);
    EXPECT_TRUE(thumbnail.showsFallback());
    ASSERT_TRUE(decoded.wait(5000));
    EXPECT_TRUE(decoded.at(0).at(0).toBool());
    const QImage& picture = thumbnail.picture();
    // The 80x40 picture scales to 40x20, and the middle 20 columns match columns 20 to 59 of the
    // source, exactly the green band.
    ASSERT_EQ(picture.size(), QSize(20, 20));
    // Only the green middle is left once the square is cut from the centre.
    EXPECT_EQ(QColor(picture.pixel(0, 10)), QColor(Qt::green));
    EXPECT_EQ(QColor(picture.pixel(19, 10)), QColor(Qt::green));
}

TEST(PictureThumbnail, KeepsTheFallbackForUnreadableAndRenderedFormats) {
    QTemporaryDir dir;
    const QString broken = dir.path() + QStringLiteral("/broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    vlx::PictureThumbnail unreadable(broken, QIcon(), 20);
    QSignalSpy decoded(&unreadable, &vlx::PictureThumbnail::decoded);
    ASSERT_TRUE(decoded.wait(5000));
    EXPECT_FALSE(decoded.at(0).at(0).toBool());
    EXPECT_TRUE(unreadable.showsFallback());

    // A real picture under a name only FFmpeg would render: never decoded here.
    const QString heic = writeWidePicture(dir.path(), QStringLiteral("phone.heic"));
    // A pool of its own lets the test wait for just this thumbnail's work. Events are processed
    // afterwards, so a result that was queued would be counted before the check for zero.
    QThreadPool pool;
    vlx::PictureThumbnail rendered(heic, QIcon(), 20, &pool);
    QSignalSpy renderedSpy(&rendered, &vlx::PictureThumbnail::decoded);
    pool.waitForDone(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(renderedSpy.count(), 0);
    EXPECT_TRUE(rendered.showsFallback());
}

// A thumbnail gone before the pool came to it is never read: scrolling past
// a thousand photos starts no thousand decodes.
TEST(PictureThumbnail, OneThatWentBeforeItsTurnIsNeverRead) {
    QTemporaryDir dir;
    const QString path = writeWidePicture(dir.path(), QStringLiteral("holiday.png"));
    std::atomic<int> read{0};
    // The hook runs on a pool thread, hence the atomic counter. It holds a reference to a local
    // variable and must be cleared before the test returns.
    vlx::thumbnailPictureHook().fill([&read](const QString& picture, int pixels, std::stop_token) {
        ++read;
        return vlx::decodeSquareThumbnail(picture, pixels);
    });
    QThreadPool pool;
    // With a single thread held by the semaphore, both thumbnails have to queue, and the first is
    // destroyed before its turn can come.
    pool.setMaxThreadCount(1);
    QSemaphore busy;
    pool.start([&busy] { busy.acquire(); });
    { vlx::PictureThumbnail scrolledPast(path, QIcon(), 20, &pool); }
    vlx::PictureThumbnail shown(path, QIcon(), 20, &pool);
    QSignalSpy decoded(&shown, &vlx::PictureThumbnail::decoded);
    busy.release();
    // The outcome is kept and asserted only after the hook is cleared, because a failing ASSERT
    // here would return with the hook still in place.
    const bool arrived = decoded.wait(5000);
    pool.waitForDone(5000);
    vlx::thumbnailPictureHook().clear();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(read.load(), 1);
}

}  // namespace
