// The facts a recipe reads about the chosen files: taken dates from the
// photos' own Exif data or their names, modification times, and the names
// already in their folders.
#include "app/naming/recipes/recipe_facts.h"
#include "app/naming/recipes/photo_taken_date.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A real JPEG whose Exif data says when it was taken.
QString photoTakenAt(const QString& path, const char* exifTime) {
    // The picture is saved by Qt first, because Exiv2 adds the tag to an existing image file. An
    // empty `exifTime` writes the tag without a date, which gives a readable photo that has no
    // taken date.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    EXPECT_TRUE(picture.save(path, "JPEG"));
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    image->exifData()["Exif.Photo.DateTimeOriginal"] = exifTime;
    image->writeMetadata();
    return path;
}

TEST(RecipeFacts, PhotosAreDatedByTheirOwnDataThenTheirNames) {
    QTemporaryDir dir;
    // The folder name is the only source of a date for plain.JPG, whose own name has none.
    QDir(dir.path()).mkpath(u"2023-05-06 Party"_s);
    const QString tagged = photoTakenAt(dir.filePath(u"DSC_0001.jpg"_s), "2026:08:04 18:30:05");
    const QString untagged = photoTakenAt(dir.filePath(u"2023-05-06 Party/plain.JPG"_s), "");
    const QString named = test::writeFile(dir.path(), u"IMG_20240102_131415.HEIC"_s, "not a picture Exiv2 reads");
    const QString video = test::writeFile(dir.path(), u"clip.mp4"_s, "video");

    // Three outcomes are kept apart: a date, a readable photo without one (a value holding
    // nullopt), and a file that cannot be read as a picture (no value at all).
    EXPECT_EQ(embeddedPhotoTakenDate(tagged).value(), QDateTime(QDate(2026, 8, 4), QTime(18, 30, 5)));
    EXPECT_EQ(embeddedPhotoTakenDate(untagged).value(), std::nullopt);
    EXPECT_FALSE(embeddedPhotoTakenDate(named).has_value());

    const RecipeFactsBatch batch =
        collectRecipeFacts({{1, tagged}, {2, untagged}, {3, named}, {4, video}, {5, dir.filePath(u"gone.jpg"_s)}});
    ASSERT_EQ(batch.files.size(), 5);
    EXPECT_EQ(batch.files[0].takenAt, QDateTime(QDate(2026, 8, 4), QTime(18, 30, 5)));
    // A name with only a day gives midnight, while IMG_20240102_131415 also gives the time,
    // 13:14:15.
    EXPECT_EQ(batch.files[1].takenAt, QDateTime(QDate(2023, 5, 6), QTime(0, 0)));
    EXPECT_EQ(batch.files[2].takenAt, QDateTime(QDate(2024, 1, 2), QTime(13, 14, 15)));
    // Neither the video nor its name holds a date, so takenAt stays empty and is not filled from
    // the modification time.
    EXPECT_EQ(batch.files[3].takenAt, std::nullopt);
    EXPECT_EQ(batch.files[3].modifiedAt, QFileInfo(video).lastModified());
    // A file that does not exist keeps its place and id in the batch, with both times empty.
    EXPECT_EQ(batch.files[4], (RecipeFileFacts{dir.filePath(u"gone.jpg"_s), 5, std::nullopt, std::nullopt}));
}

TEST(RecipeFacts, ExistingNamesAreListedWithTheirLetterCase) {
    QTemporaryDir dir;
    const QString upper = test::writeFile(dir.path(), u"A.jpg"_s, "a");
    // Needs a file system that tells upper from lower case; elsewhere this write would replace
    // A.jpg.
    test::writeFile(dir.path(), u"a.jpg"_s, "b");
    test::writeFile(dir.path(), u"sub/deep.jpg"_s, "c");
    const QString other = test::writeFile(dir.path(), u"sub/b.txt"_s, "d");
    test::LogCapture log;

    const RecipeFactsBatch batch = collectRecipeFacts({{1, upper}, {2, other}, {3, dir.filePath(u"nowhere/x.jpg"_s)}});
    // Everything in the folders of the chosen files is listed, including files that were not
    // chosen and the folder "sub" itself.
    const QSet<QString> expected = {upper, dir.filePath(u"a.jpg"_s), dir.filePath(u"sub"_s),
                                    dir.filePath(u"sub/deep.jpg"_s), other};
    EXPECT_EQ(batch.existingPaths, expected);
    // A folder that cannot be listed is logged, and the names from the other folders are still
    // returned.
    EXPECT_TRUE(log.contains(u"RecipeFacts: list "_s + dir.filePath(u"nowhere"_s) + u": "_s));
}

}  // namespace
}  // namespace vlx
