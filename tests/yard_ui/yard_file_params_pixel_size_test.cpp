// Photos named with the pixel size the picture decoders read from the file.
#include "app/yard/ui/file_parameter_pixel_size.h"
#include "tests/support/fixtures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(FileParameterPixelSize, PhotoNamesCarryTheDecodedSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"IMG_20230102_131415.jpg"_s);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path, "JPEG"));
    // The name has a valid date and a picture's extension, but the content is text, so only
    // reading the size can fail.
    const QString broken = test::writeFile(dir.path(), u"IMG_20240506_070809.png"_s, "not a picture");

    FileParameterOptions options;
    options.pixelSize = picturePixelSizeReader();
    test::LogCapture log;
    // The digits 20230102_131415 become 2023-01-02_13-14-15, and the 64 by 48 picture adds _64x48.
    EXPECT_EQ(fileParameterName(path, options), u"2023-01-02_13-14-15_64x48.jpg"_s);
    // A failed size read leaves out the size part and keeps the date; the failure shows up only in
    // the log.
    EXPECT_EQ(fileParameterName(broken, options), u"2024-05-06_07-08-09.png"_s);
    EXPECT_TRUE(log.contains(u"FileParameterNaming: size read failed for "_s + broken + u" — "_s));
}

}  // namespace
}  // namespace vlx
