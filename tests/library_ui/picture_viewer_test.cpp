// The picture viewer offscreen over pictures written to a temporary folder:
// stepping round the list, zoom reset by each step, and the words shown for a
// picture that is gone or of a format the program does not draw.
#include "app/library/home_media/home_media_browsing.h"
#include "app/library/ui/home_media/picture_viewer.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Members are destroyed in reverse order, so the threads go before the folder whose pictures they
// may be reading. A viewer held by a test body is gone before either of them.
class PictureViewerTest : public testing::Test {
protected:
    // The file format follows from the suffix in the name, as QImage::save is given none. EXPECT
    // is used because gtest's ASSERT macros cannot stand in a function that returns a value.
    QString picture(const QString& name, QColor colour) {
        const QString path = QDir(dir.path()).filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    std::unique_ptr<PictureViewerDialog> open(const QStringList& paths, int start) {
        auto viewer = std::make_unique<PictureViewerDialog>(paths, QHash<QString, QString>{}, start, threads.runner());
        // The spy is attached before show(), so a picture that settles during show() is counted.
        // The count has to be looked at first, since wait() reports only signals that arrive after
        // it starts.
        QSignalSpy settled(viewer.get(), &PictureViewerDialog::pictureSettled);
        viewer->show();
        EXPECT_TRUE(settled.count() > 0 || settled.wait(5000));
        return viewer;
    }
    // For use straight after a step whose picture is read in the background. The spy starts empty
    // here, so a signal sent inside step() itself is not seen and the wait would run its full five
    // seconds.
    bool settle(PictureViewerDialog& viewer) {
        QSignalSpy settled(&viewer, &PictureViewerDialog::pictureSettled);
        return settled.count() > 0 || settled.wait(5000);
    }
    // Finds the label by object name and uses it unchecked, so the viewer must have created it
    // even when it is hidden.
    static QString position(const PictureViewerDialog& viewer) {
        return viewer.findChild<QLabel*>(QStringLiteral("photo-viewer-position"))->text();
    }

    QTemporaryDir dir;
    test::BackgroundThreads threads;
};

TEST_F(PictureViewerTest, StepsRoundTheListAndResetsTheZoom) {
    const QStringList paths = {picture(QStringLiteral("a.png"), Qt::red), picture(QStringLiteral("b.png"), Qt::green),
                               picture(QStringLiteral("c.png"), Qt::blue)};
    // A start beyond the end is held at the last picture: 7 becomes index 2. Wrapping would have
    // given 1, as 7 modulo 3.
    auto viewer = open(paths, 7);
    EXPECT_EQ(viewer->index(), 2);
    EXPECT_EQ(position(*viewer), QStringLiteral("3 of 3"));
    EXPECT_TRUE(viewer->shownMessage().isEmpty());
    viewer->setZoom(3);
    // From index 2 the right key wraps to 0, and the zoom of 3 set just before falls back to 1.0.
    QTest::keyClick(viewer.get(), Qt::Key_Right);
    EXPECT_EQ(viewer->index(), 0);
    EXPECT_EQ(viewer->zoom(), 1.0);
    EXPECT_EQ(position(*viewer), QStringLiteral("1 of 3"));
    viewer->step(-1);
    EXPECT_EQ(viewer->index(), 2);
    // Zoom is capped, so 20 comes out as 8.0.
    viewer->setZoom(20);
    EXPECT_EQ(viewer->zoom(), 8.0);
}

// The position label still exists with one picture but is hidden, and stepping right from index 0
// lands on 0 again.
TEST_F(PictureViewerTest, OnePictureHasNoPositionAndTheKeysOnlyClose) {
    auto viewer = open({picture(QStringLiteral("a.png"), Qt::red)}, 0);
    EXPECT_FALSE(viewer->findChild<QLabel*>(QStringLiteral("photo-viewer-position"))->isVisible());
    QTest::keyClick(viewer.get(), Qt::Key_Right);
    EXPECT_EQ(viewer->index(), 0);
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
}

// The three paths fail for different reasons: no such file, a file whose content is no picture,
// and a format that is not drawn. The last path does not exist either, yet the format is what gets
// reported, so that check wins over the missing file.
TEST_F(PictureViewerTest, SaysWhyAPictureIsNotShown) {
    const QString gone = QDir(dir.path()).filePath(QStringLiteral("gone.jpg"));
    const QString broken = QDir(dir.path()).filePath(QStringLiteral("broken.png"));
    vlx::test::writeFile(dir.path(), QStringLiteral("broken.png"), "not a picture");
    auto viewer = open({gone, broken, QStringLiteral("/x/layers.psd")}, 0);
    EXPECT_EQ(viewer->shownMessage(), pictureNotFoundText());
    viewer->step(1);
    ASSERT_TRUE(settle(*viewer));
    EXPECT_EQ(viewer->shownMessage(), pictureNotReadText());
    // No settling is awaited this time: the message must be there as soon as step() returns,
    // because the format is known from the name without reading anything.
    viewer->step(1);
    EXPECT_EQ(viewer->shownMessage(), pictureFormatNotShownText());
}

// Both inputs matter. The extension is compared without regard to case, as B.JPG shows, and a kind
// other than Image gives no route even for a .jpg.
TEST(PictureRoutes, ByKindAndExtension) {
    EXPECT_EQ(pictureRouteOf(QStringLiteral("Image"), QStringLiteral("/a/B.JPG")), PictureRoute::direct);
    EXPECT_EQ(pictureRouteOf(QStringLiteral("Image"), QStringLiteral("/a/b.heic")), PictureRoute::ffmpeg);
    EXPECT_EQ(pictureRouteOf(QStringLiteral("Image"), QStringLiteral("/a/b.svg")), PictureRoute::none);
    EXPECT_EQ(pictureRouteOf(QStringLiteral("HomeVideo"), QStringLiteral("/a/b.jpg")), PictureRoute::none);
}

}  // namespace
