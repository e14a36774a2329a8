/*
 * Checks that the pixel size of a picture is read in the background from the file's content and
 * given as text such as "700x500", or as no value when there is none to read. Each test writes its
 * files to a temporary folder and waits for the result through pixelSize.
 */
#include "app/ui_kit/picture_pixel_size.h"

#include "tests/support/fixtures.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the read finishes. After ten seconds it reports a failure and returns
// a text instead of blocking in result(); the text also differs from nullopt, so tests that expect
// no value fail too.
std::optional<QString> pixelSize(const QString& path) {
    const auto future = vlx::readImagePixelSize(path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.isFinished() ? future.result() : std::optional<QString>(QStringLiteral("unfinished"));
}

// A failed ASSERT leaves only this helper, and the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(PicturePixelSize, ReadsALargePictureFromItsHeaderWhateverItsExtension) {
    QTemporaryDir dir;
    // Noise does not compress, so the file is far larger than the 128 KiB read.
    QImage noise(700, 500, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random->generate());
    const QString path = dir.filePath(QStringLiteral("holiday.dat"));
    ASSERT_TRUE(noise.save(path, "PNG"));
    // At three random bytes per pixel the file has about 1,050,000 bytes, well over the 524,288
    // required here.
    ASSERT_GT(QFileInfo(path).size(), 4 * 128 * 1024);
    EXPECT_EQ(pixelSize(path), QStringLiteral("700x500"));
}

TEST(PicturePixelSize, GivesNoneForEmptyMissingAndUnknownFiles) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    writeBytes(empty, {});
    EXPECT_EQ(pixelSize(empty), std::nullopt);
    EXPECT_EQ(pixelSize(dir.filePath(QStringLiteral("missing.png"))), std::nullopt);

    vlx::test::LogCapture log;
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    writeBytes(text, QByteArrayLiteral("just some words, not a picture"));
    EXPECT_EQ(pixelSize(text), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("FileParameterNaming: size read failed for ") + text));
}

}  // namespace
