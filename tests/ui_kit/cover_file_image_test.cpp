/*
 * Checks when two cover pictures count as the same one, and how a file on disk is decoded for a
 * given side. The identity test needs no file, since it compares path and side. The decoding test
 * writes a large picture, a small one and a text page into a temporary folder, then judges the
 * result by its size or by a null image.
 */
#include "app/ui_kit/cover_file_image.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(CoverFileImage, IsOnePictureForOnePathAndSide) {
    const CoverFileImage poster(QStringLiteral("/media/Film/poster.jpg"), 300);
    EXPECT_EQ(poster, CoverFileImage(QStringLiteral("/media/Film/poster.jpg"), 300));
    EXPECT_NE(poster, CoverFileImage(QStringLiteral("/media/Film/poster.jpg"), 150));
    EXPECT_NE(poster, CoverFileImage(QStringLiteral("/media/Film/folder.jpg"), 300));
    // Equal values must also hash alike, or the set would hold two entries.
    EXPECT_EQ(QSet<CoverFileImage>({poster, CoverFileImage(QStringLiteral("/media/Film/poster.jpg"), 300)}).size(), 1);
    EXPECT_EQ(poster.toString(), QStringLiteral("CoverFileImage(\"/media/Film/poster.jpg\", side: 300)"));
}

TEST(CoverFileImage, DecodesByContentToFitItsSide) {
    QTemporaryDir dir;
    // A PNG kept under a ".jpg" name, as the poster art cache keeps every picture.
    const QString cached = dir.filePath(QStringLiteral("0123.jpg"));
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(cached, "PNG"));
    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(QImage(40, 60, QImage::Format_RGB32).save(small, "PNG"));
    const QString text = dir.filePath(QStringLiteral("page.jpg"));
    QFile page(text);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html>Not Found</html>");
    page.close();

    // The longer edge is brought to the side: 400 by 200 at 100 shrinks by four to 100 by 50.
    EXPECT_EQ(CoverFileImage(cached, 100).decode().size(), QSize(100, 50));
    // A picture that already fits is not enlarged.
    EXPECT_EQ(CoverFileImage(small, 100).decode().size(), QSize(40, 60));
    EXPECT_TRUE(CoverFileImage(text, 100).decode().isNull());
    EXPECT_TRUE(CoverFileImage(dir.filePath(QStringLiteral("absent.jpg")), 100).decode().isNull());
}

}  // namespace
}  // namespace vlx
