// What a picture is, read from its header alone: its format whatever its
// name says, its size, a JPEG's quality and whether it can be see-through.
// Over pictures that QImageWriter writes (libjpeg's standard tables, so a
// JPEG's quality must come back as it was written).
#include "app/media/photos/picture_facts.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QString writePicture(const QString& path, const QByteArray& format, int quality, bool seeThrough) {
    QImage image(40, 30, seeThrough ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    if (seeThrough) image.setPixelColor(3, 4, QColor(200, 120, 40, 254));
    QImageWriter writer(path, format);
    if (quality > 0) writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

TEST(PictureFacts, FormatSizeQualityAndAlphaComeFromTheHeader) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* format;
        int quality;
        bool seeThrough;
        const char* expectedFormat;
        std::optional<int> expectedQuality;
        std::optional<bool> expectedAlpha;
    } cases[] = {
        {"q50.jpg", "jpeg", 50, false, "jpeg", 50, false},
        {"q75.jpg", "jpeg", 75, false, "jpeg", 75, false},
        {"q92.jpg", "jpeg", 92, false, "jpeg", 92, false},
        {"q100.jpg", "jpeg", 100, false, "jpeg", 100, false},
        {"opaque.png", "png", 0, false, "png", std::nullopt, false},
        {"one-pixel-254.png", "png", 0, true, "png", std::nullopt, true},
        {"named-wrong.png", "jpeg", 80, false, "jpeg", 80, false},
    };
    for (const auto& c : cases) {
        const QString path = writePicture(dir.filePath(QString::fromLatin1(c.name)), c.format, c.quality, c.seeThrough);
        const PictureFacts facts = readPictureFacts(path);
        EXPECT_EQ(facts.format, QString::fromLatin1(c.expectedFormat)) << c.name;
        EXPECT_EQ(facts.width, std::optional(40)) << c.name;
        EXPECT_EQ(facts.height, std::optional(30)) << c.name;
        EXPECT_EQ(facts.jpegQuality, c.expectedQuality) << c.name;
        EXPECT_EQ(facts.hasAlpha, c.expectedAlpha) << c.name;
    }
    EXPECT_EQ(readPictureFacts(dir.filePath(u"gone.jpg"_s)).format, u"unknown"_s);
}

}  // namespace
}  // namespace vlx
