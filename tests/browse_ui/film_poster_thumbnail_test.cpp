/*
 * Creates poster thumbnails from files or from bytes in memory and checks which picture or
 * placeholder they show. Files are decoded through the background runner and reported by
 * fileDecoded, so tests wait on a spy before they look at the picture. Bytes need no such wait.
 */
#include "app/browse/ui/movies/poster_thumbnail.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace vlx;

class PosterThumbnailTest : public test::FilmViewsTest {
protected:
    // Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    QString writePoster(const QString& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Encodes a plain 40 × 60 picture as PNG in memory; the buffer writes straight into bytes.
    static QByteArray pngBytes(QColor colour) {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The thumbnail, shown, with a spy on its decodes that was listening
    // before any decode could report.
    struct Shown {
        PosterThumbnail* poster;
        std::unique_ptr<QSignalSpy> decoded;
    };
    Shown thumbnail(PosterThumbnail::Source source, double height = 150) {
        auto* poster = new PosterThumbnail(std::move(source), filmFallbackIcon(), height, background.runner());
        // Created before show(), so that a decode that starts when the thumbnail appears is
        // counted as well.
        auto decoded = std::make_unique<QSignalSpy>(poster, &PosterThumbnail::fileDecoded);
        show(poster);
        return {poster, std::move(decoded)};
    }
};

TEST(PosterDecodeBoundsTest, FollowTheScreensPixelRatio) {
    // Both sides grow with the pixel ratio: 60 × 1.5 = 90 high and 220 × 1.5 = 330 wide. The width
    // starts from 220 whatever the height is, as the second case shows.
    EXPECT_EQ(posterDecodeBounds(60, 1.5), QSize(330, 90));
    EXPECT_EQ(posterDecodeBounds(150, 1.0), QSize(220, 150));
}

TEST_F(PosterThumbnailTest, AFileIsDecodedOffTheUiThreadAtThumbnailSize) {
    const QString path = writePoster(QStringLiteral("big.png"), QSize(1000, 1500), Qt::blue);
    auto [poster, decoded] = thumbnail({path, std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoded->size() == 1; }, 10000));
    EXPECT_TRUE(decoded->at(0).at(0).toBool());
    // Uses the ratio of the screen the test runs on. At 1.0 the bounds are 220 × 150, and the 1000
    // × 1500 poster shrinks to 100 × 150.
    const QSize bounds = posterDecodeBounds(150, poster->devicePixelRatioF());
    EXPECT_LE(poster->picture().width(), bounds.width());
    EXPECT_LE(poster->picture().height(), bounds.height());
    EXPECT_EQ(poster->picture().height(), bounds.height()) << "a tall poster fills the height";
    EXPECT_EQ(QColor(poster->picture().pixel(10, 10)), QColor(Qt::blue));
}

TEST_F(PosterThumbnailTest, MissingOrBrokenFilesAndNoSourceShowThePlaceholder) {
    // With neither a path nor bytes there is nothing to decode, so the placeholder is checked at
    // once.
    EXPECT_TRUE(thumbnail({}).poster->showsPlaceholder());
    const QString broken = test::writeFile(dir.path(), QStringLiteral("broken.jpg"), QByteArray("not a picture"));
    for (const QString& path : {broken, dir.filePath(QStringLiteral("absent.png"))}) {
        auto [poster, decoded] = thumbnail({path, std::nullopt});
        ASSERT_TRUE(QTest::qWaitFor([&] { return decoded->size() == 1; }, 10000)) << path.toStdString();
        // A failed decode is still reported, with false, so waiting for the signal ends for broken
        // and absent files too.
        EXPECT_FALSE(decoded->at(0).at(0).toBool());
        EXPECT_TRUE(poster->showsPlaceholder());
    }
}

TEST_F(PosterThumbnailTest, BytesTakePrecedenceOverAFile) {
    const QString path = writePoster(QStringLiteral("file.png"), QSize(40, 60), Qt::blue);
    // The file is blue and the bytes are green, so the colour tells which source was used.
    PosterThumbnail* poster = thumbnail({path, pngBytes(Qt::green)}).poster;
    ASSERT_FALSE(poster->showsPlaceholder());
    EXPECT_EQ(QColor(poster->picture().pixel(5, 5)), QColor(Qt::green));
}

TEST_F(PosterThumbnailTest, AnotherFileReplacesThePictureAtOnce) {
    const QString first = writePoster(QStringLiteral("first.png"), QSize(40, 60), Qt::blue);
    const QString second = writePoster(QStringLiteral("second.png"), QSize(40, 60), Qt::yellow);
    auto [poster, decoded] = thumbnail({first, std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoded->size() == 1; }, 10000));
    poster->setSource({second, std::nullopt});
    // Checked straight after setSource, before the event loop runs again and the new decode can be
    // delivered.
    EXPECT_TRUE(poster->showsPlaceholder()) << "the old film's poster is not shown for the new one";
    // The spy keeps counting across sources, so the second file's decode is the second entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoded->size() == 2; }, 10000));
    EXPECT_EQ(QColor(poster->picture().pixel(5, 5)), QColor(Qt::yellow));
}

}  // namespace
