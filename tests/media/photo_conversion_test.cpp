// Converting real pictures with the real converter: copies land under free
// names in a "Converted" folder with their details carried over as the recipe
// says (read back with Exiv2), HEIC pictures come in through libheif, and a
// picture replaced in place keeps its original in the trash, from where the
// Track Record's undo puts it back. Over real files and a real encrypted
// database.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/media_probe.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/media/photos/photo_convert_job.h"
#include "app/media/photos/photo_convert_service.h"
#include "app/media/photos/photo_exif.h"
#include "app/media/photos/photo_shrink_estimate.h"
#include "app/media/photos/picture_facts.h"
#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_analysis_service.h"
#include "app/media/transcode/transcode_sample_cache.h"
#include "app/media/transcode/transcode_sample_service.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/unprivileged_thread.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>

#include <exiv2/exiv2.hpp>
#include <nlohmann/json.hpp>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Runs one command-line tool to its end, with at most a minute to finish. Only success or failure
// comes back, so a caller that needs to know why a tool failed has to run it by hand.
bool runTool(const QString& program, const QStringList& arguments) {
    ProcessRequest request(program, arguments, std::chrono::seconds(60));
    return ProcessRunner().run(request).succeeded();
}

// A test picture from the converter's own pattern source.
QString makePicture(const QString& path, const QString& size, const QStringList& extra = {}) {
    // The pattern is generated by FFmpeg's lavfi input, so no picture files have to be kept with
    // the tests. "-y" overwrites a file already at the path, and a single frame makes the output a
    // still picture.
    QStringList arguments{u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s,
                          u"-f"_s,           u"lavfi"_s,     u"-i"_s,    u"testsrc=size="_s + size + u":rate=1"_s,
                          u"-frames:v"_s,    u"1"_s};
    // FFmpeg applies options to the output file named after them, so the extra ones have to come
    // before the path. For a JPEG a low "-q:v" means high quality and a large file: 2 is near the
    // best, 31 the worst.
    arguments << extra << path;
    // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded and
    // the path is still returned.
    EXPECT_TRUE(runTool(u"/usr/bin/ffmpeg"_s, arguments)) << path.toStdString();
    return path;
}

// Gives a picture details of both kinds: make, model and date, which the web recipe carries over,
// and artist, comment and location, which it drops. The file is rewritten in place, so a test
// comparing bytes has to read them after this call.
void writeCameraDetails(const QString& path) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // What the file already holds is loaded first, because writing later stores the whole set in
    // memory and would drop anything not read.
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Velmora Camera";
    exif["Exif.Image.Model"] = "VC-1";
    // Orientation 6 tells a viewer to turn the picture a quarter clockwise; the pixels stay as
    // they are. A 2400x1600 file is therefore seen as 1600x2400. The cast makes Exiv2 store the
    // 16-bit type that Exif asks for here.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.Artist"] = "Someone who should not travel with the copy";
    exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 13:45:10";
    exif["Exif.Photo.UserComment"] = "charset=Ascii a private note";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // Three fractions for degrees, minutes and seconds: 52° 22' 0".
    exif["Exif.GPSInfo.GPSLatitude"] = "52/1 22/1 0/1";
    image->writeMetadata();
}

// Flattens the Exif data into key and text so tests can look details up by name. Callers use at()
// for a detail that must be there: a missing one throws, which GoogleTest reports as a failure of
// that test.
std::map<std::string, std::string> detailsOf(const QString& path) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    std::map<std::string, std::string> details;
    for (const Exiv2::Exifdatum& datum : image->exifData()) details[datum.key()] = datum.toString();
    return details;
}

class PhotoConversionTest : public ::testing::Test {
public:
    // Every test gets its own folder, database and service, so names under "Converted" and Track
    // Record entries start from nothing each time.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        QDir().mkpath(dir.filePath(u"Photos"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        service = std::make_unique<PhotoConvertService>(*database);
    }
    QString photo(const QString& name) const { return dir.filePath(u"Photos/"_s + name); }
    // Reads the whole Track Record in id order. A failed read is reported as a test failure before
    // the empty list is returned, so a test expecting no entries cannot pass just because the
    // database was unreadable.
    std::vector<TrackRecordEntry> entries() const {
        auto rows = database->run([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    // Converts on the calling thread and insists that the service gave a result at all. A refused
    // or failed conversion is still a result, with its error set, and is left for the test to
    // judge.
    PhotoConvertResult convert(const QString& path, const PhotoConvertSpec& spec) {
        const std::optional<PhotoConvertResult> result = service->convertPhoto(path, spec, std::nullopt);
        EXPECT_TRUE(result);
        return result.value_or(PhotoConvertResult{});
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // service goes before the database it was built on, and the folder is deleted after both.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<PhotoConvertService> service;
};

TEST_F(PhotoConversionTest, AWebCopyIsUprightSmallerAndKeepsOnlyDateAndCamera) {
    const QString source = makePicture(photo(u"photo.jpg"_s), u"2400x1600"_s, {u"-q:v"_s, u"2"_s});
    writeCameraDetails(source);
    // Taken after the camera details are written, since those change the file; the comparison
    // below then shows that making a copy leaves the source untouched byte for byte.
    const QByteArray before = test::readFile(source);

    const PhotoConvertResult result = convert(source, builtInPhotoSpec(u"web"_s));
    ASSERT_FALSE(result.error) << result.error->toStdString();
    ASSERT_TRUE(result.outputPath);
    EXPECT_EQ(*result.outputPath, photo(u"Converted/photo (web).jpg"_s));
    EXPECT_EQ(test::readFile(source), before);

    const PictureFacts facts = readPictureFacts(*result.outputPath);
    EXPECT_EQ(facts.format, u"jpeg"_s);
    // Orientation 6 makes the 2400x1600 pixels 1600x2400; bringing 2400 down to 1920 is a factor
    // of 0.8, and 1600 x 0.8 = 1280.
    EXPECT_EQ(facts.width, std::optional(1280));  // turned upright, then 1920 on the long edge
    EXPECT_EQ(facts.height, std::optional(1920));
    const auto details = detailsOf(*result.outputPath);
    EXPECT_EQ(details.at("Exif.Image.Make"), "Velmora Camera");
    // The pixels of the copy are already turned, so the tag has to say 1, "as stored". Carrying
    // over the 6 would make viewers turn the copy a second time.
    EXPECT_EQ(details.at("Exif.Image.Orientation"), "1");
    EXPECT_EQ(details.at("Exif.Photo.DateTimeOriginal"), "2024:05:01 13:45:10");
    for (const char* gone : {"Exif.Image.Artist", "Exif.Photo.UserComment", "Exif.GPSInfo.GPSLatitude"})
        EXPECT_FALSE(details.contains(gone)) << gone;

    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].changeType, u"photo_convert"_s);
    EXPECT_EQ(recorded[0].sourcePath, source);
    EXPECT_EQ(recorded[0].targetPath, *result.outputPath);
    EXPECT_EQ(nlohmann::json::parse(recorded[0].details->toStdString()).at("format"), "jpeg");
    // The entry also holds a stamp of the copy. Its identity is compared with the file on disk, so
    // the entry is tied to that very file and not only to its path.
    const std::optional<FileStamp> copyStamp = leftFileStampOf(recorded[0].details);
    ASSERT_TRUE(copyStamp);
    EXPECT_EQ(std::optional(copyStamp->identity), fileIdentity(*result.outputPath));

    // The same conversion again finds its name taken. It must not overwrite the first copy, so the
    // number goes after the recipe's own suffix.
    const PhotoConvertResult second = convert(source, builtInPhotoSpec(u"web"_s));
    EXPECT_EQ(second.outputPath, std::optional(photo(u"Converted/photo (web) (2).jpg"_s)));
}

TEST_F(PhotoConversionTest, KeepingEverythingCarriesTheLocationIntoPngAndWebpCopies) {
    const QString source = makePicture(photo(u"trip.jpg"_s), u"320x240"_s);
    writeCameraDetails(source);
    // PNG and WebP each embed Exif in their own container structure, so carrying it over is
    // checked for both.
    for (const PhotoFormat format : {PhotoFormat::png, PhotoFormat::webp}) {
        PhotoConvertSpec spec = builtInPhotoSpec(u"custom"_s);
        spec.format = format;
        const PhotoConvertResult result = convert(source, spec);
        ASSERT_TRUE(result.outputPath) << result.error.value_or(QString()).toStdString();
        const auto details = detailsOf(*result.outputPath);
        EXPECT_EQ(details.at("Exif.GPSInfo.GPSLatitudeRef"), "N") << result.outputPath->toStdString();
        EXPECT_EQ(details.at("Exif.Image.Artist"), "Someone who should not travel with the copy");
        EXPECT_EQ(details.at("Exif.Image.Orientation"), "1");
        const PictureFacts facts = readPictureFacts(*result.outputPath);
        // The 320x240 source with orientation 6 is 240x320 when upright, hence a width of 240.
        EXPECT_EQ(facts.width, std::optional(240));
    }
}

TEST_F(PhotoConversionTest, SeeThroughPicturesBecomeWhiteAsJpegAndStaySeeThroughAsPng) {
    const QString source = photo(u"logo.png"_s);
    // The left half, x below 32, is opaque blue and the right half fully transparent. The samples
    // below are taken at x = 10 and x = 60, well away from the border between them.
    QImage image(64, 48, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 48; ++y) image.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(image.save(source));

    const PhotoConvertResult jpeg = convert(source, builtInPhotoSpec(u"thumbnail"_s));
    ASSERT_TRUE(jpeg.outputPath);
    EXPECT_EQ(jpeg.note, std::optional(u"Transparency became white."_s));
    const QImage flat(*jpeg.outputPath);
    // JPEG is lossy, so near-white and near-blue are accepted in place of exact colours. The
    // sample also relies on the copy not being enlarged: at 512 wide, x = 60 would fall in the
    // blue half and this check would fail.
    EXPECT_GT(flat.pixelColor(60, 24).lightness(), 240);
    EXPECT_LT(flat.pixelColor(10, 24).red(), 40);

    PhotoConvertSpec png = builtInPhotoSpec(u"custom"_s);
    png.format = PhotoFormat::png;
    const PhotoConvertResult kept = convert(source, png);
    ASSERT_TRUE(kept.outputPath);
    EXPECT_EQ(QImage(*kept.outputPath).pixelColor(60, 24).alpha(), 0);
    EXPECT_EQ(readPictureFacts(*kept.outputPath).hasAlpha, std::optional(true));
}

// Icons never replace the picture: an ICO holds every size up to the
// picture's smaller side, and an icon set is a folder of one PNG a size,
// the second run taking a free folder name.
TEST_F(PhotoConversionTest, IconsStopAtTheSmallerSideAndASecondSetTakesAFreeName) {
    const QString square = makePicture(photo(u"badge.png"_s), u"300x300"_s);
    const QString small = makePicture(photo(u"logo.png"_s), u"100x80"_s);
    // The smaller side decides. The 100x80 picture offers 80 px, so its icons end at 64 with 5
    // entries and a note saying so; the 300x300 one gets 7 entries and no such note.
    const struct {
        QString source;
        int entries;
        bool sizeNote;
    } icos[] = {{square, 7, false}, {small, 5, true}};
    for (const auto& c : icos) {
        const PhotoConvertResult result = convert(c.source, builtInPhotoSpec(u"icon"_s));
        ASSERT_FALSE(result.error) << result.error->toStdString();
        ASSERT_TRUE(result.outputPath);
        EXPECT_TRUE(result.outputPath->startsWith(photo(u"Converted/"_s))) << result.outputPath->toStdString();
        EXPECT_TRUE(result.outputPath->endsWith(u".ico"_s)) << result.outputPath->toStdString();
        const QByteArray ico = test::readFile(*result.outputPath);
        // An ICO file starts with a 6-byte header, and the checks below index into it, so a
        // shorter file has to end the test here.
        ASSERT_GE(ico.size(), 6);
        // The header holds little-endian 16-bit numbers: bytes 2 and 3 give the type, bytes 4 and
        // 5 the number of images. For 7 images the bytes are 7 and 0, so 7 | 0 << 8 = 7. The casts
        // keep a byte of 128 or more from turning negative where char is signed.
        EXPECT_EQ(quint8(ico[2]) | quint8(ico[3]) << 8, 1);  // an icon file
        EXPECT_EQ(quint8(ico[4]) | quint8(ico[5]) << 8, c.entries) << c.source.toStdString();
        EXPECT_EQ(result.note.value_or(QString()).contains(u"so the icons stop at 64 px"_s), c.sizeNote)
            << result.note.value_or(QString()).toStdString();
    }

    const PhotoConvertResult first = convert(small, builtInPhotoSpec(u"icon_set"_s));
    ASSERT_FALSE(first.error) << first.error->toStdString();
    ASSERT_TRUE(first.outputPath);
    // Listing the whole folder proves both that the three sizes are there and that nothing else
    // was left among them. The sizes stop at 64 because the picture's smaller side is 80.
    EXPECT_EQ(QDir(*first.outputPath).entryList(QDir::Files, QDir::Name),
              (QStringList{u"logo-16.png"_s, u"logo-32.png"_s, u"logo-64.png"_s}));
    const PhotoConvertResult second = convert(small, builtInPhotoSpec(u"icon_set"_s));
    ASSERT_TRUE(second.outputPath);
    EXPECT_EQ(*second.outputPath, *first.outputPath + u" (2)"_s);
    // Checks that no ".vlx-icon" working file or folder stays behind. The names start with a dot,
    // so without QDir::Hidden the list would be empty whatever was there.
    EXPECT_TRUE(QDir(photo(u"Converted"_s)).entryList({u".vlx-icon*"_s}, QDir::Hidden | QDir::AllEntries).isEmpty());
}

TEST_F(PhotoConversionTest, HeicPicturesAreReadThroughLibheif) {
    // The PNG is only the raw material for the encoder, so it stays outside "Photos" and the HEIC
    // file is the one picture in there.
    const QString png = makePicture(dir.filePath(u"heic-source.png"_s), u"640x480"_s);
    const QString heic = photo(u"IMG_0001.heic"_s);
    ASSERT_TRUE(runTool(u"/usr/bin/heif-enc"_s, {u"-q"_s, u"60"_s, png, u"-o"_s, heic}));
    const PictureFacts facts = readPictureFacts(heic);
    // The facts report the format as "heif" although the extension is "heic", so code comparing
    // formats should not expect the extension's spelling.
    EXPECT_EQ(facts.format, u"heif"_s);
    EXPECT_EQ(facts.width, std::optional(640));

    const PhotoConvertResult result = convert(heic, builtInPhotoSpec(u"web"_s));
    ASSERT_TRUE(result.outputPath) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(*result.outputPath, photo(u"Converted/IMG_0001 (web).jpg"_s));
    // The web recipe's limit of 1920 on the long edge only makes pictures smaller; one of 640
    // keeps its width.
    EXPECT_EQ(readPictureFacts(*result.outputPath).width, std::optional(640));
}

// FFmpeg reads "%03d" or "%d" in a picture's name as a numbered sequence of
// other files; the photo itself is converted all the same.
TEST_F(PhotoConversionTest, APercentSignInTheNameDoesNotMakeTheConverterReadOtherFiles) {
    // Each sibling is a file the odd name would match as a number pattern. "%03d" becomes "001"
    // for 1, and in "100%done" the "%d" becomes 2, which leaves "100" + "2" + "one".
    const struct {
        QString name;
        QString sibling;  // what the name reads as a sequence
        QString copy;
    } cases[] = {
        {u"scan%03d.jpg"_s, u"scan001.jpg"_s, u"Converted/scan%03d-512.jpg"_s},
        {u"100%done.jpg"_s, u"1002one.jpg"_s, u"Converted/100%done-512.jpg"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The converter would read such a name as a pattern when writing it too.
        const QString odd = photo(c.name);
        ASSERT_TRUE(QFile::rename(makePicture(photo(u"made.jpg"_s), u"320x240"_s), odd));
        makePicture(photo(c.sibling), u"64x48"_s);
        const PhotoConvertResult result = convert(odd, builtInPhotoSpec(u"thumbnail"_s));
        ASSERT_TRUE(result.outputPath) << result.error.value_or(QString()).toStdString();
        EXPECT_EQ(*result.outputPath, photo(c.copy));
        // The width tells which file was read: 320 is the photo itself, 64 would be the sibling.
        EXPECT_EQ(readPictureFacts(*result.outputPath).width, std::optional(320));
    }
}

TEST_F(PhotoConversionTest, FilesThatAreNotPicturesFailWithoutTouchingAnything) {
    const QString text = test::writeFile(dir.path(), u"Photos/notes.txt"_s, "hello");
    EXPECT_EQ(convert(text, builtInPhotoSpec(u"web"_s)).error,
              std::optional(u"VLX cannot convert this kind of file."_s));
    const QString empty = test::writeFile(dir.path(), u"Photos/empty.jpg"_s, "");
    const PhotoConvertResult result = convert(empty, builtInPhotoSpec(u"web"_s));
    EXPECT_EQ(result.error, std::optional(u"The file is empty."_s));
    // A size of zero is reported as a known value, which is different from leaving the size unset.
    EXPECT_EQ(result.originalBytes, std::optional<qint64>(0));
    // The extension is one the converter accepts and the file is not empty, so this one can only
    // fail once its content is looked at. The exact message is left open here.
    const QString broken = test::writeFile(dir.path(), u"Photos/broken.jpg"_s, "this is not a picture at all");
    EXPECT_TRUE(convert(broken, builtInPhotoSpec(u"web"_s)).error);
    // None of the three failures may leave a Track Record entry, since there is no change to undo.
    EXPECT_TRUE(entries().empty());
}

// A copy that cannot be written says why, in the user's words.
TEST_F(PhotoConversionTest, AFullDriveAndAFolderItMayNotWriteInAreToldAsSuch) {
    const QString source = makePicture(photo(u"beach.jpg"_s), u"1600x1200"_s, {u"-q:v"_s, u"2"_s});
    PhotoConvertSpec spec = builtInPhotoSpec(u"web"_s);

    const QString full = dir.filePath(u"Full"_s);
    ASSERT_TRUE(QDir().mkpath(full));
    // Mounting needs root, so the test is skipped without it, including its second half. The drive
    // holds 16 KiB, too little for a 1600x1200 JPEG; the web recipe would not scale that size
    // down, as it is within 1920.
    if (::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "this machine mounts no small drive: " << std::strerror(errno);
    spec.outputFolder = full;
    const PhotoConvertResult onFullDrive = convert(source, spec);
    // An icon set that does not fit leaves no folder for it behind.
    PhotoConvertSpec icons = builtInPhotoSpec(u"icon_set"_s);
    icons.outputFolder = full;
    const PhotoConvertResult setOnFullDrive = convert(source, icons);
    // Listed before unmounting, because afterwards the path shows the plain empty folder
    // underneath and the check would prove nothing. Hidden entries are included so that a
    // half-written dot file would show up too.
    const QStringList leftOnFullDrive =
        QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    ::umount(QFile::encodeName(full).constData());
    EXPECT_EQ(onFullDrive.error, std::optional(u"The disk is full."_s));
    EXPECT_EQ(setOnFullDrive.error, std::optional(u"The disk is full."_s));
    EXPECT_EQ(leftOnFullDrive, QStringList());

    // Only the owner may write in "Locked"; the conversion runs as another user.
    const QString locked = dir.filePath(u"Locked"_s);
    ASSERT_TRUE(QDir().mkpath(locked));
    // A temporary folder is open to its owner alone. With 0755 the other user can reach and read
    // the source but not write, so "Locked" is the only obstacle the conversion meets. Root would
    // not do here, as permission bits do not stop it.
    for (const QString& open : {dir.path(), photo(QString()), locked})
        ::chmod(QFile::encodeName(open).constData(), 0755);
    ::chmod(QFile::encodeName(source).constData(), 0644);
    // Both recipes are tried because one writes a single file and the other has to create a folder
    // of files.
    for (const QString& recipe : {u"web"_s, u"icon_set"_s}) {
        spec = builtInPhotoSpec(recipe);
        spec.outputFolder = locked;
        std::optional<PhotoConvertResult> refused;
        test::runAsOrdinaryUser([&] { refused = service->convertPhoto(source, spec, std::nullopt); });
        // Separates a conversion that gave no result from one that was refused; only the second is
        // what this test is about.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->error, std::optional(u"VLX was not allowed to write in that folder."_s))
            << recipe.toStdString();
    }
    EXPECT_TRUE(QDir(locked).isEmpty());
}

// The trash's "trash_enabled" and the undo read the settings and the library.
class PhotoReplaceTest : public PhotoConversionTest {
public:
    // The order follows the dependencies: the exclusions are built from the settings, and the
    // removal from the database and the exclusions.
    void SetUp() override {
        PhotoConversionTest::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
    }
    // The undo runs in the background. Waiting with qWaitFor keeps this thread's event loop going,
    // so work delivered to it can still finish. After 20 seconds a failure is recorded, and
    // result() then blocks until the undo ends.
    TrackRecordUndoResult undo(const QList<qint64>& ids) {
        QFuture<TrackRecordUndoResult> run =
            undoTrackRecordEntries(database, removal, ids, false, trashRetentionDays(*settings));
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 20000));
        return run.result();
    }
    // Looks at any depth in the trash folder inside "Photos" and counts pictures only, so other
    // files kept there do not disturb the numbers. Name filters ignore case by default, which lets
    // "*.jpg" find a trashed "IMG.JPG" as well.
    QStringList trashedFiles() const {
        QStringList files;
        QDirIterator it(photo(u".vlx-trash"_s), {u"*.jpg"_s, u"*.png"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        return files;
    }

    // Declared before the objects built from it, so it is still alive when they are destroyed. The
    // same holds for the settings, the exclusions and the removal in turn.
    test::ManualClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
};

// An icon set is one entry naming each icon with the stamp of what it left;
// its undo takes those to the trash and leaves an icon the user put in the
// folder since, saying so.
TEST_F(PhotoReplaceTest, AnIconSetsUndoTakesOnlyTheIconsItLeft) {
    const QString logo = makePicture(photo(u"logo.png"_s), u"100x80"_s);
    const PhotoConvertResult set = convert(logo, builtInPhotoSpec(u"icon_set"_s));
    ASSERT_TRUE(set.outputPath) << set.error.value_or(QString()).toStdString();
    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    const auto files = nlohmann::json::parse(recorded[0].details.value_or(QString()).toStdString())["files"];
    ASSERT_EQ(files.size(), 3u);
    // Every element of "files" is shaped like the details of a single-file entry, so the same
    // function reads its stamp once the element is turned back into text.
    for (const auto& file : files) EXPECT_TRUE(leftFileStampOf(QString::fromStdString(file.dump()))) << file.dump();

    // The icon is deleted and written anew under the same name, so the undo cannot go by the name
    // and has to notice that this is no longer the file it left.
    const QString mine = QDir(*set.outputPath).filePath(u"logo-32.png"_s);
    ASSERT_TRUE(QFile::remove(mine));
    test::writeFile(*set.outputPath, u"logo-32.png"_s, "the user's own icon");

    const TrackRecordUndoResult undone = undo({recorded[0].id});
    // The entry counts as undone although one icon stayed; the message is what tells the user
    // about it.
    EXPECT_EQ(undone.undone, 1);
    ASSERT_EQ(undone.messages.size(), 1);
    EXPECT_TRUE(undone.messages[0].contains(u"\"logo-32.png\""_s)) << undone.messages[0].toStdString();
    EXPECT_EQ(QDir(*set.outputPath).entryList(QDir::Files), QStringList{u"logo-32.png"_s});
    EXPECT_EQ(test::readFile(mine), QByteArray("the user's own icon"));
    QStringList trashed;
    // QDir::Hidden is needed to go down into the trash, whose folder name starts with a dot. The
    // user's own "logo-32.png" also matches this search, so only paths inside the trash are
    // collected.
    QDirIterator it(photo(u"Converted"_s), {u"logo-*.png"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(u"/.vlx-trash/"_s)) trashed << QFileInfo(path).fileName();
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{u"logo-16.png"_s, u"logo-64.png"_s}));
}

TEST_F(PhotoReplaceTest, AShrunkPhotoKeepsItsNameAndItsOriginalWaitsInTheTrashForUndo) {
    // High quality makes the file large, so there is something to gain by shrinking. The
    // upper-case extension is deliberate: the result has to land at exactly this path, not at
    // "IMG.jpg".
    const QString source = makePicture(photo(u"IMG.JPG"_s), u"1600x1200"_s, {u"-q:v"_s, u"1"_s});
    writeCameraDetails(source);
    const QByteArray original = test::readFile(source);
    LibraryMediaItem row;
    row.filePath = source;
    row.fileName = u"IMG.JPG"_s;
    row.extension = u".jpg"_s;
    row.mediaType = u"Image"_s;
    row.fileSize = original.size();
    row.resolution = u"1600 x 1200"_s;
    // The row has to be there before the conversion, which brings it up to date with the new file.
    // Size and resolution are the values checked afterwards.
    ASSERT_TRUE(saveLibraryMediaItem(*database, row));

    const PhotoConvertResult result = convert(source, builtInPhotoSpec(u"shrink"_s));
    // A picture left as it is has a note but no error, so the failure message falls back from one
    // to the other.
    ASSERT_TRUE(result.converted()) << result.error.value_or(result.note.value_or(QString())).toStdString();
    EXPECT_EQ(result.outputPath, std::optional(source));
    const QByteArray smaller = test::readFile(source);
    EXPECT_LT(smaller.size(), original.size());
    EXPECT_EQ(detailsOf(source).at("Exif.Image.Make"), "Velmora Camera");
    const QStringList trashed = trashedFiles();
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(test::readFile(trashed[0]), original);

    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].changeType, u"photo_shrink"_s);
    const auto details = nlohmann::json::parse(recorded[0].details->toStdString());
    EXPECT_EQ(QString::fromStdString(details.at("trashPath").get<std::string>()), trashed[0]);
    EXPECT_EQ(details.at("itemId"), row.id);
    // The stamp describes the smaller file now at the source path, not the original, whose place
    // is given by "trashPath".
    const std::optional<FileStamp> smallerStamp = leftFileStampOf(recorded[0].details);
    ASSERT_TRUE(smallerStamp);
    EXPECT_EQ(std::optional(smallerStamp->identity), fileIdentity(source));
    auto rows = database->run([](DbSession& s) { return allLibraryMediaItems(s); });
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front().fileSize, std::optional<qint64>(smaller.size()));
    // Orientation 6 turns 1600x1200 into 1200x1600, and the row takes the upright size of the new
    // file.
    EXPECT_EQ(rows->front().resolution, std::optional(u"1200x1600"_s));

    const TrackRecordUndoResult undone = undo({recorded[0].id});
    EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(source), original);
    rows = database->run([](DbSession& s) { return allLibraryMediaItems(s); });
    ASSERT_TRUE(rows && rows->size() == 1);
    // The undo restores the library row along with the file; otherwise the row would go on showing
    // the smaller size.
    EXPECT_EQ(rows->front().fileSize, std::optional<qint64>(original.size()));
}

TEST_F(PhotoReplaceTest, APngReplacedByAJpegTakesAFreeNameAndAPictureThatWouldGrowIsKept) {
    // Noise hardly compresses without loss, so the PNG is large and a JPEG of it has room to be
    // smaller. A result that grew would leave the original in place and nothing here would be
    // tested.
    const QString logo = makePicture(photo(u"logo.png"_s), u"800x600"_s, {u"-vf"_s, u"noise=alls=60:allf=t"_s});
    test::writeFile(dir.path(), u"Photos/logo.jpg"_s, "someone else's file");
    PhotoConvertSpec replaceAsJpeg = builtInPhotoSpec(u"web"_s);
    // The web recipe makes a copy by itself. With this flag the result lands beside the original
    // rather than in "Converted", and the original goes to the trash.
    replaceAsJpeg.replaceOriginal = true;
    const PhotoConvertResult result = convert(logo, replaceAsJpeg);
    ASSERT_TRUE(result.converted()) << result.error.value_or(result.note.value_or(QString())).toStdString();
    // The new extension makes the wanted name "logo.jpg", which belongs to another file. That file
    // must survive, so the result takes the next free name.
    EXPECT_EQ(result.outputPath, std::optional(photo(u"logo (2).jpg"_s)));
    EXPECT_FALSE(QFileInfo::exists(logo));
    EXPECT_EQ(test::readFile(photo(u"logo.jpg"_s)), "someone else's file");
    EXPECT_EQ(trashedFiles().size(), 1);

    // 32x32 at the strongest compression leaves next to nothing to save, so shrinking it again
    // would not make the file smaller.
    const QString tiny = makePicture(photo(u"tiny.jpg"_s), u"32x32"_s, {u"-q:v"_s, u"31"_s});
    const QByteArray before = test::readFile(tiny);
    const PhotoConvertResult kept = convert(tiny, builtInPhotoSpec(u"shrink"_s));
    // This is an outcome of its own, neither converted nor failed, and the bytes on disk stay as
    // they were.
    EXPECT_TRUE(kept.leftAsIs);
    EXPECT_EQ(kept.note, std::optional(u"Already as small as it gets."_s));
    EXPECT_EQ(test::readFile(tiny), before);
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

// The application's one conversion: a second start while it runs does
// nothing, the same path given twice converts once, and the Processing
// Center follows it to its summary.
TEST_F(PhotoConversionTest, TheJobRunsOneConversionAtATimeAndEndsInTheProcessingCenter) {
    const QString first = makePicture(photo(u"one.jpg"_s), u"320x240"_s);
    const QString second = makePicture(photo(u"two.jpg"_s), u"320x240"_s);
    ProcessingCenter center(QString{});
    PhotoConvertJob job(*database, center);

    PhotoConvertSpec invalid = builtInPhotoSpec(u"web"_s);
    // One below the allowed range of 1 to 100. The recipe is refused before the job starts, so the
    // Processing Center has no entry for it.
    invalid.quality = 0;
    job.startPhotoConversion({first}, invalid);
    EXPECT_EQ(job.state().error, std::optional(u"Quality has to be between 1 and 100."_s));
    EXPECT_FALSE(center.findProcessingJob(u"photo_convert"_s));

    // Three paths with one of them repeated give a total of 2. The state says "running" as soon as
    // the call returns, so the second start below is certain to meet a running conversion.
    job.startPhotoConversion({first, second, first}, builtInPhotoSpec(u"web"_s));
    EXPECT_TRUE(job.state().running);
    EXPECT_EQ(job.state().total, 2);
    job.startPhotoConversion({second}, builtInPhotoSpec(u"thumbnail"_s));
    // The thumbnail request must not replace the recipe of the conversion under way.
    EXPECT_EQ(job.state().spec->id, u"web"_s);
    // The wait runs the event loop, through which the job can report back to this thread; a plain
    // sleep would block that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !job.state().running; }, 60000));

    ASSERT_TRUE(job.state().lastRun);
    EXPECT_EQ(job.state().lastRun->results.size(), 2u);
    const std::optional<ProcessingJob> entry = center.findProcessingJob(u"photo_convert"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, ProcessingState::Done);
    EXPECT_EQ(entry->step, u"Converted 2 photos."_s);
    EXPECT_TRUE(QFileInfo::exists(photo(u"Converted/one (web).jpg"_s)));
    EXPECT_TRUE(QFileInfo::exists(photo(u"Converted/two (web).jpg"_s)));
    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 2u);
    // Two empty ids would also compare equal, so the first has to be present. Photos converted in
    // one run share their batch id.
    EXPECT_TRUE(recorded[0].batchId && recorded[0].batchId == recorded[1].batchId);
}

// Pictures are estimated without probing; a probe call would be a fault.
class PictureOnlyProbe final : public MediaProbe {
public:
    // Records the failure and then answers with an ordinary error, so the analysis can run to its
    // end rather than stop in the middle of a test.
    Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token) override {
        ADD_FAILURE() << "probed " << path.toStdString();
        return tl::make_unexpected(u"not a video"_s);
    }
};

// The Shrink & Convert analysis over the test library, its pictures
// estimated by the photos area as in the program.
class PhotoAnalysisTest : public PhotoReplaceTest {
public:
    void SetUp() override {
        PhotoReplaceTest::SetUp();
        // The hook is reached through a free function and outlives this fixture, so it is filled
        // before the controller exists and cleared again in TearDown. The estimate takes the
        // extension and title before the path, unlike the hook.
        pictureEstimateHook().fill(
            [](const QString& path, const QString& extension, const std::optional<QString>& title,
               std::optional<qint64> size) { return estimatePictureFile(extension, title, path, size); });
        services.database = database;
        services.probe = &probe;
        // An empty report keeps the results from depending on the graphics hardware of the machine
        // running the tests.
        services.capabilities = [](std::stop_token) -> std::optional<GpuCapabilityReport> {
            return GpuCapabilityReport::empty();
        };
        // The services hold plain pointers to members of this fixture and own none of them, so
        // those members have to outlive the controller.
        services.sampleCache = &samples;
        services.sampler = &sampler;
        services.gate = &gate;
        services.cacheFile = dir.filePath(u"transcode_analysis.json"_s);
        controller = std::make_unique<TranscodeAnalysisController>(services);
    }
    void TearDown() override {
        // The controller goes first, while the hook and the services it uses are still there.
        // Clearing the hook before that could take the estimate away from work still running.
        controller.reset();
        pictureEstimateHook().clear();
        PhotoReplaceTest::TearDown();
    }
    // A picture of the library, as a scan stores it.
    QString libraryPicture(const QString& name) {
        // A large file for its dimensions, so that the estimate finds savings and the picture gets
        // a row among the candidates.
        const QString source = makePicture(photo(name), u"1600x1200"_s, {u"-q:v"_s, u"1"_s});
        LibraryMediaItem row;
        row.filePath = source;
        row.fileName = name;
        row.extension = u".jpg"_s;
        row.mediaType = u"Image"_s;
        row.fileSize = QFileInfo(source).size();
        EXPECT_TRUE(saveLibraryMediaItem(*database, row));
        return source;
    }
    // Walks the library; true once the list and its cache file are there.
    bool walked() {
        controller->scan();
        // The list in memory and the cache file are awaited separately, since the file may appear
        // later than the list. Each wait may take up to 20 seconds.
        return QTest::qWaitFor([&] { return controller->state().lastScanAt && !controller->isWalking(); }, 20000) &&
               QTest::qWaitFor([&] { return readTranscodeAnalysisCache(services.cacheFile).has_value(); }, 20000);
    }
    // Returns a copy, so a row taken before a change can be compared with the list after it. No
    // value means the path has no row, which lets callers see a changed row and a removed one with
    // the same comparison.
    static std::optional<TranscodeEstimate> rowOf(const std::vector<TranscodeEstimate>& rows, const QString& path) {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&](const TranscodeEstimate& e) { return e.filePath == path; });
        return found == rows.end() ? std::optional<TranscodeEstimate>() : std::optional(*found);
    }
    // No value means that the cache could not be read, which is not the same as a cache without
    // rows. Callers that poll it try again in that case.
    std::optional<std::vector<TranscodeEstimate>> cachedRows() const {
        std::optional<TranscodeAnalysisCache> cached = readTranscodeAnalysisCache(services.cacheFile);
        if (!cached) return std::nullopt;
        return std::move(cached->estimates);
    }

    // The controller is declared last because the services point at the members above it, and the
    // sampler comes after the runner it is built on.
    PictureOnlyProbe probe;
    BackgroundWorkGate gate;
    const ProcessRunner runner;
    const TranscodeSampleService sampler{runner, [] { return std::optional<QString>(); }};
    TranscodeSampleCache samples{dir.filePath(kTranscodeSamplesFileName)};
    TranscodeAnalysisServices services;
    std::unique_ptr<TranscodeAnalysisController> controller;
};

// Once a shrink replaced a picture, its Shrink & Convert row takes the new
// file's estimate at once, in the list and in the analysis cache, without
// another walk of the library.
TEST_F(PhotoAnalysisTest, AShrunkPhotosRowTakesTheNewFilesEstimateWithoutAnotherWalk) {
    const QString source = libraryPicture(u"IMG_0002.jpg"_s);
    ASSERT_TRUE(walked());
    const std::optional<TranscodeEstimate> before = rowOf(controller->state().candidates, source);
    ASSERT_TRUE(before);

    const PhotoConvertResult shrunk = convert(source, builtInPhotoSpec(u"shrink"_s));
    ASSERT_TRUE(shrunk.converted());
    // Worked out with the same function the hook calls, on the file as it is now. It may yield
    // nothing, so the test follows either outcome below.
    const std::optional<TranscodeEstimate> expected =
        estimatePictureFile(u".jpg"_s, std::nullopt, source, QFileInfo(source).size());
    controller->refreshReplacedPictures({{source, *shrunk.outputPath}});
    // The comparison is between optionals, so the wait ends both when the row has new values and
    // when it has disappeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(controller->state().candidates, source) != before; }, 20000));
    const std::optional<TranscodeEstimate> after = rowOf(controller->state().candidates, source);
    if (expected) {
        ASSERT_TRUE(after);
        EXPECT_EQ(after->currentSizeBytes, QFileInfo(source).size());
        EXPECT_LT(after->estimatedSavingsBytes, before->estimatedSavingsBytes);
    } else {
        // A new file without an estimate has nothing left to offer, so its row has to go rather
        // than keep the old numbers.
        EXPECT_FALSE(after);
    }
    ASSERT_TRUE(controller->state().summary);
    // The totals have to follow the changed row, so they are compared with a summary worked out
    // afresh from the current list.
    EXPECT_EQ(*controller->state().summary, summarizeTranscodeEstimates(controller->state().candidates));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The cache is written apart from the list, so it is read again until it agrees. An
            // unreadable cache does not count, even when the expected row is itself absent.
            const auto cached = cachedRows();
            return cached && rowOf(*cached, source) == after;
        },
        20000));
}

// Conversions ending one after the other each have their rows renewed, even
// when the next asks while the renewal of the one before is under way.
TEST_F(PhotoAnalysisTest, ARenewalAskedWhileAnotherRunsLeavesNeitherConversionsRowsBehind) {
    const QString first = libraryPicture(u"IMG_0003.jpg"_s);
    const QString second = libraryPicture(u"IMG_0004.jpg"_s);
    ASSERT_TRUE(walked());
    // Both rows have to be there at the start, or their absence at the end would prove nothing.
    ASSERT_TRUE(rowOf(controller->state().candidates, first) && rowOf(controller->state().candidates, second));

    // Replaced by files that are gone, so their rows go; the first renewal is
    // long enough to be under way when the second is asked.
    std::vector<TranscodeAnalysisController::ReplacedPicture> earlier;
    for (int i = 0; i < 300; ++i) earlier.push_back({photo(u"elsewhere-%1.jpg"_s.arg(i)), photo(u"none.jpg"_s)});
    earlier.push_back({first, photo(u"gone-3.jpg"_s)});
    controller->refreshReplacedPictures(std::move(earlier));
    // Asked straight after the first call, with no wait in between.
    controller->refreshReplacedPictures({{second, photo(u"gone-4.jpg"_s)}});

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !rowOf(controller->state().candidates, first) && !rowOf(controller->state().candidates, second); },
        20000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The file is checked as well as the list, and for both rows in one reading: a last
            // write that knew only of the second renewal would still hold the first picture's row.
            const auto cached = cachedRows();
            return cached && !rowOf(*cached, first) && !rowOf(*cached, second);
        },
        20000));
}

}  // namespace
}  // namespace vlx
