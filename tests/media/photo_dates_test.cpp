// Taken dates of photos and home videos, and the back-fill that keeps
// `date_taken` filled: EXIF first (JPEG and HEIC), then the file name, then
// the file's time; only the one column is written, so a row renamed while
// the back-fill waits at the gate keeps its new name. Over real files, real
// pictures with Exiv2-written details and a real encrypted database.
#include "app/catalog/scan/home_media_rows.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_media_items.h"
#include "app/media/photos/photo_exif.h"
#include "app/media/photos/photo_shrink_estimate.h"
#include "app/media/photos/photo_taken_dates.h"
#include "app/media/photos/photos_provider.h"
#include "app/naming/recipes/photo_taken_date.h"
#include "tests/catalog/test_database.h"
#include "tests/support/central_european_time.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <exiv2/exiv2.hpp>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Makes a real 64 × 48 JPEG with ffmpeg and, unless `original` is null, writes that text as the
// EXIF taken date. ffmpeg picks the format from the path's extension, so the path has to end in
// one for JPEG. The text is written unparsed. Failures are reported with EXPECT because the ASSERT
// macros cannot be used in a function that returns a value.
QString datedJpeg(const QString& path, const char* original) {
    ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                           {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                            u"color=c=red:size=64x48"_s, u"-frames:v"_s, u"1"_s, path},
                           std::chrono::seconds(30));
    EXPECT_TRUE(ProcessRunner().run(request).succeeded());
    if (original != nullptr) {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // Reading comes before writing because writeMetadata saves the whole set held in memory;
        // without it, details already in the file would be lost instead of added to.
        image->readMetadata();
        image->exifData()["Exif.Photo.DateTimeOriginal"] = original;
        image->writeMetadata();
    }
    return path;
}

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // With no zone given, Qt takes the date and time as local time, which is also how the parser
    // under test gives its results.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(PhotoTakenDates, ExifDatesAreReadAsLocalTimesOnlyWhenTheDayExists) {
    // A leading space, a "T" and a closing "Z" are tolerated, and the "Z" does not shift the time.
    // Minutes above 59 carry over: 12:75 is 13:15. Hour 24, days that do not exist, years before
    // 1826 and dashes in the date give no value.
    const std::vector<std::pair<const char*, std::optional<QDateTime>>> cases{
        {"2023:05:10 08:00:00", at(2023, 5, 10, 8)},
        {" 2023:05:10T08:00:00Z", at(2023, 5, 10, 8)},
        {"2023:05:10 12:75:00", at(2023, 5, 10, 13, 15)},
        {"2023:02:30 10:00:00", std::nullopt},
        {"2023:05:10 24:30:00", std::nullopt},
        {"0000:00:00 00:00:00", std::nullopt},
        {"1825:12:31 23:59:59", std::nullopt},
        {"1826:01:01 00:00:00", at(1826, 1, 1)},
        {"2023-05-10 08:00:00", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseExifDateTime(QString::fromLatin1(text)), expected) << text;
}

TEST(PhotoTakenDates, ExifTimesKeepTheirClockTimeOnTheDaysTheClocksChange) {
    // Declared before the table because at() builds its values in the zone that is local at that
    // moment, and the parser has to run in the same one.
    const test::CentralEuropeanTime zone;
    // On 26 March 2023 the clocks skip an hour, so 10:00 is only nine hours after midnight; adding
    // ten hours to midnight would give 11:00. On 29 October the day has 25 hours, and the same sum
    // would turn 18:30 into 17:30. The second case joins the carried minutes with such a day:
    // 09:75 is 10:15.
    const std::vector<std::pair<const char*, std::optional<QDateTime>>> cases{
        {"2023:03:26 10:00:00", at(2023, 3, 26, 10)},
        {"2023:03:26 09:75:00", at(2023, 3, 26, 10, 15)},
        {"2023:10:29 18:30:00", at(2023, 10, 29, 18, 30)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseExifDateTime(QString::fromLatin1(text)), expected) << text;
}

TEST(PhotoTakenDates, ThePhotoSaysFirstThenItsNameThenItsFileTime) {
    QTemporaryDir dir;
    // The name carries a 2020 date and the EXIF a 2024 one, so the result shows which of the two
    // wins.
    const QString withExif = datedJpeg(dir.filePath(u"IMG_20200101_101010.jpg"_s), "2024:05:01 13:45:10");
    EXPECT_EQ(takenDateOfPhoto(withExif), std::optional(at(2024, 5, 1, 13, 45, 10)));
    // The text after the time stamp in the name must not stop it from being read.
    const QString named = datedJpeg(dir.filePath(u"IMG_20200101_101010 (copy).jpg"_s), nullptr);
    EXPECT_EQ(takenDateOfPhoto(named), std::optional(at(2020, 1, 1, 10, 10, 10)));
    // Neither the EXIF nor the name offers a date here, which leaves the file's last change.
    const QString plain = datedJpeg(dir.filePath(u"holiday.jpg"_s), nullptr);
    EXPECT_EQ(takenDateOfPhoto(plain), std::optional(QFileInfo(plain).lastModified()));
    // A missing file has no time to fall back on, so the result is empty rather than an invalid
    // date.
    EXPECT_EQ(takenDateOfPhoto(dir.filePath(u"gone.jpg"_s)), std::nullopt);
}

// What this process has read through system calls so far ("rchar").
qint64 bytesReadSoFar() {
    // /proc/self/io is a Linux file that counts for the whole process. The count covers bytes
    // handed over by read calls, even when they come from the cache. Any failure gives -1, which
    // the caller checks before it measures.
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly)) return -1;
    // "rchar: " is seven characters long, so cutting seven leaves just the number.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: ")) return line.mid(7).toLongLong();
    return -1;
}

// A photo of RAW size (its EXIF first, then a sparse tail) is dated from the
// segments before its picture data: the rest of the file is never read.
TEST(PhotoTakenDates, ALargePhotoIsDatedWithoutReadingThePictureData) {
    QTemporaryDir dir;
    // Two tails, 64 MiB and 300 MiB, are held to the same 4 MiB bound, so the bytes read must not
    // grow with the file.
    for (const qint64 tail : {64LL << 20, 300LL << 20}) {
        const QString path = datedJpeg(dir.filePath(u"large-%1.jpg"_s.arg(tail)), "2019:08:03 17:20:05");
        QFile file(path);
        // Growing the file adds the tail without writing its bytes, so even the 300 MiB case is
        // quick to make and takes little disk space.
        ASSERT_TRUE(file.resize(file.size() + tail));
        // Taken after the picture is made and grown, so that the reads of that work do not count;
        // only exifTakenDate runs between the two readings.
        const qint64 before = bytesReadSoFar();
        ASSERT_GE(before, 0);
        EXPECT_EQ(exifTakenDate(path), std::optional(at(2019, 8, 3, 17, 20, 5))) << tail;
        EXPECT_LT(bytesReadSoFar() - before, 4LL << 20) << tail;
    }
}

// A name that Exiv2 would open as a web address is never handed to it as
// such: every EXIF reader asks the server nothing and reads no date, while a
// local file of that relative name is read as the file it is.
TEST(PhotoTakenDates, AWebAddressForAPathIsNeverFetched) {
    QTemporaryDir dir;
    // The picture is read into memory once, and the server's handler answers from these bytes.
    const QByteArray jpeg = [&] {
        QFile file(datedJpeg(dir.filePath(u"served.jpg"_s), "2021:03:04 05:06:07"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    // Atomic because the handler counts on the server's side while the test's thread reads the
    // number.
    std::atomic<int> requests = 0;
    test::LoopbackHttpServer server;
    // Every path is answered with a properly dated picture, so a reader that did fetch the address
    // would both find a date and raise the count; neither could go unnoticed.
    server.create().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content(jpeg.toStdString(), "image/jpeg");
    });
    ASSERT_TRUE(server.listen());
    const QString address = server.baseUrl() + u"/x.jpg"_s;
    const QString previous = QDir::currentPath();
    // The address has no leading slash, so as a file name it is relative to the current folder.
    // Moving into the temporary folder makes sure that nothing lies there under that name at
    // first.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    // The four readers return different types, so each is wrapped to answer one question: did it
    // find anything at this path?
    const struct {
        const char* reader;
        std::function<bool(const QString&)> reads;  // whether it found details
    } readers[] = {
        {"readPhotoExif", [](const QString& path) { return readPhotoExif(path).has_value(); }},
        {"embeddedPhotoTakenDate",
         [](const QString& path) {
             // This reader returns an optional inside an optional, so both have to hold a value
             // before a date counts as found.
             const auto date = embeddedPhotoTakenDate(path);
             return date && date->has_value();
         }},
        {"readExif", [](const QString& path) { return readExif(path, u"jpeg"_s).has_value(); }},
        {"exifTakenDate", [](const QString& path) { return exifTakenDate(path).has_value(); }},
    };
    // This first round has to run before the local copy is made below, while the address matches
    // no file.
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.reader);
        EXPECT_FALSE(reader.reads(address));
        EXPECT_EQ(requests.load(), 0);
    }
    // "http://127.0.0.1:<port>/x.jpg" read as a relative path: folders "http:"
    // and the server's address, and a local photo in them.
    const QString local = dir.filePath(u"http:/"_s + server.baseUrl().mid(7) + u"/x.jpg"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local).path()));
    ASSERT_TRUE(QFile::copy(dir.filePath(u"served.jpg"_s), local));
    // The same address is asked for again and now has to be found, so the readers do not simply
    // refuse names that look like web addresses.
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.reader);
        EXPECT_TRUE(reader.reads(address));
    }
    EXPECT_EQ(requests.load(), 0);
    // The current folder belongs to the whole process, and the temporary one is deleted when the
    // test ends, so the old one is put back for later tests.
    EXPECT_TRUE(QDir::setCurrent(previous));
}

TEST(PhotoTakenDates, HeicPhotosAreDatedFromTheirExif) {
    QTemporaryDir dir;
    // The date is written to a JPEG first and reaches the HEIC through heif-enc, which carries the
    // EXIF across. The HEIC's own name holds no date that could be mistaken for it.
    const QString jpeg = datedJpeg(dir.filePath(u"source.jpg"_s), "2022:07:04 09:08:07");
    const QString heic = dir.filePath(u"IMG_0002.heic"_s);
    ProcessRequest encode(u"/usr/bin/heif-enc"_s, {u"-q"_s, u"50"_s, jpeg, u"-o"_s, heic}, std::chrono::seconds(60));
    ASSERT_TRUE(ProcessRunner().run(encode).succeeded());
    EXPECT_EQ(exifTakenDate(heic), std::optional(at(2022, 7, 4, 9, 8, 7)));
}

// Gives each test its own folder, database, settings and gate. The back-fill is built from
// references to the last three, so the tests create it as a local, which ends before the fixture
// does.
class PhotoDateBackfillTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
    }
    // Adds a row without a taken date and returns the id that saving filled in. The file does not
    // have to exist, which is how the tests make unreadable rows. The extension is stored in lower
    // case, so "IMG_0003.HEIC" is kept as ".heic".
    qint64 addRow(const QString& path, const QString& type) {
        LibraryMediaItem row;
        row.filePath = path;
        row.fileName = QFileInfo(path).fileName();
        row.extension = u'.' + QFileInfo(path).suffix().toLower();
        row.mediaType = type;
        EXPECT_TRUE(saveLibraryMediaItem(*database, row));
        return row.id;
    }
    // Reads the table afresh on each call, so what a test sees is what was really stored and not a
    // row it still holds. A failed query is reported and then gives an empty map.
    std::map<qint64, LibraryMediaItem> rows() {
        auto all = database->run([](DbSession& s) { return allLibraryMediaItems(s); });
        EXPECT_TRUE(all);
        std::map<qint64, LibraryMediaItem> byId;
        for (const LibraryMediaItem& row : all.value_or(std::vector<LibraryMediaItem>{})) byId[row.id] = row;
        return byId;
    }

    // Declared first so that it is destroyed last, after the database and the settings whose files
    // lie in it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    BackgroundWorkGate gate;
};

TEST_F(PhotoDateBackfillTest, ARowRenamedWhileTheBackfillWaitsKeepsItsNewNameAndGetsItsDate) {
    const qint64 photo = addRow(datedJpeg(dir.filePath(u"a.jpg"_s), "2024:05:01 13:45:10"), u"Image"_s);
    // The content is a single letter, not a video, so the date can come only from the name.
    const qint64 video = addRow(test::writeFile(dir.path(), u"VID_20210304_050607.mp4"_s, "v"), u"HomeVideo"_s);
    const qint64 missing = addRow(dir.filePath(u"gone.jpg"_s), u"Image"_s);

    // The gate is closed before the worker starts; otherwise the back-fill could finish before the
    // rename.
    gate.setPaused(true);
    PhotoDateBackfill backfill(*database, *settings, gate);
    PhotoDateCounts counts;
    // The back-fill blocks while the gate is closed, so it needs a thread of its own; the test's
    // thread has to stay free to rename the row and open the gate.
    std::thread worker([&] { counts = backfill.backfillMissingDates(); });
    // One waiter at the gate means the worker has stopped there, so the rename cannot come too
    // early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.pauseWaiterCount() == 1; }, 10000));
    // Only the row is renamed; no file called renamed.jpg exists. The date checked below can
    // therefore come only from a.jpg, the path the back-fill knew before it waited.
    const QString renamed = dir.filePath(u"renamed.jpg"_s);
    ASSERT_TRUE(database->run([&](DbSession& s) {
        return s.write("UPDATE library_media_items SET file_path = ? WHERE id = ?", {renamed, photo},
                       {TableChange{u"library_media_items"_s}});
    }));
    gate.setPaused(false);
    // The join has to come before `counts` is read, since the worker writes it.
    worker.join();

    const auto after = rows();
    EXPECT_EQ(after.at(photo).filePath, renamed);
    EXPECT_EQ(after.at(photo).dateTaken, std::optional(at(2024, 5, 1, 13, 45, 10)));
    EXPECT_EQ(after.at(video).dateTaken, std::optional(at(2021, 3, 4, 5, 6, 7)));
    EXPECT_FALSE(after.at(missing).dateTaken);
    // The photo and the video make two dated rows; the row without a file is counted as unreadable
    // and keeps an empty date.
    EXPECT_EQ(counts.dated, 2);
    EXPECT_EQ(counts.unreadable, 1);
}

// While the photos area lives, a photo's new Home media row takes its EXIF
// date; once it has gone, the date in the name.
TEST_F(PhotoDateBackfillTest, ANewPhotoRowTakesItsExifDateWhileThePhotosAreaLives) {
    // The name says 2020 and the EXIF 2019, so each answer below shows its source.
    const QString photo = datedJpeg(dir.filePath(u"IMG_20200101_101010.jpg"_s), "2019:08:03 17:20:05");
    const QDateTime modified = QFileInfo(photo).lastModified();
    {
        test::ManualClock clock;
        ProcessingCenter center{QString(), &clock};
        // The provider is never passed to homeMediaTakenDate, so its being alive is what changes
        // the answer. The block ends its life before the second call, and the locals are declared
        // so that the clock and the center outlive it.
        PhotosProvider photos(PhotosProvider::Services{*database, center, *settings, gate, dir.filePath(u"appdata"_s)});
        EXPECT_EQ(homeMediaTakenDate(photo, u"Image"_s, modified), std::optional(at(2019, 8, 3, 17, 20, 5)));
    }
    EXPECT_EQ(homeMediaTakenDate(photo, u"Image"_s, modified), std::optional(at(2020, 1, 1, 10, 10, 10)));
}

TEST_F(PhotoDateBackfillTest, TheHeicPassRedatesOnceEveryHeicWasReadable) {
    const QString jpeg = datedJpeg(dir.filePath(u"src.jpg"_s), "2022:07:04 09:08:07");
    const QString heic = dir.filePath(u"IMG_0003.HEIC"_s);
    ProcessRequest encode(u"/usr/bin/heif-enc"_s, {u"-q"_s, u"50"_s, jpeg, u"-o"_s, heic}, std::chrono::seconds(60));
    ASSERT_TRUE(ProcessRunner().run(encode).succeeded());
    const qint64 id = addRow(heic, u"Image"_s);
    // The row gets a wrong date first: this pass has to replace dates that are already there,
    // whereas the other back-fill fills in missing ones.
    ASSERT_TRUE(database->run([&](DbSession& s) {
        return s.write("UPDATE library_media_items SET date_taken = ? WHERE id = ?", {toSqlValue(at(2026, 1, 1)), id},
                       {TableChange{u"library_media_items"_s}});
    }));
    // No file exists at this path, so the first pass meets one HEIC that it cannot read.
    const qint64 unreadable = addRow(dir.filePath(u"lost.heic"_s), u"Image"_s);

    PhotoDateBackfill backfill(*database, *settings, gate);
    EXPECT_EQ(backfill.redateHeifPhotos(), 1);
    EXPECT_EQ(rows().at(id).dateTaken, std::optional(at(2022, 7, 4, 9, 8, 7)));
    // One unreadable HEIC keeps the pass from being marked as done, so it can run again once that
    // file can be read.
    EXPECT_FALSE(settings->getBool(kHeifRedatedKey).value_or(false));

    ASSERT_TRUE(database->run([&](DbSession& s) {
        return s.execute("DELETE FROM library_media_items WHERE id = ?", {unreadable},
                         {TableChange{u"library_media_items"_s}});
    }));
    // The good row is still there but already has its EXIF date, so nothing counts as redated.
    // With no unreadable row left, the pass is now marked as done.
    EXPECT_EQ(backfill.redateHeifPhotos(), 0);
    EXPECT_TRUE(settings->getBool(kHeifRedatedKey).value_or(false));
}

TEST(PhotoShrinkEstimate, SaysWhatReSavingWouldSaveOrWhyItIsLeftAlone) {
    PictureFacts jpeg;
    jpeg.format = u"jpeg"_s;
    jpeg.width = 4000;
    jpeg.height = 3000;
    jpeg.jpegQuality = 85;
    EXPECT_EQ(estimatePhotoShrink(u".jpg"_s, u"/p/a.jpg"_s, 3000000, jpeg).recommendation,
              u"Already saved at quality 85; re-saving would not shrink it"_s);
    jpeg.jpegQuality = 95;
    // The path uses backslashes, yet the file name has to come out as "a.jpg". The estimate halves
    // the file: 3,000,000 bytes become 1,500,000.
    const TranscodeEstimate worth = estimatePhotoShrink(u".jpg"_s, u"C:\\p\\a.jpg"_s, 3000000, jpeg);
    EXPECT_FALSE(worth.notWorthwhile);
    EXPECT_EQ(worth.fileName, u"a.jpg"_s);
    EXPECT_EQ(worth.estimatedTargetSizeBytes, 1500000);
    EXPECT_EQ(worth.recommendation, u"Re-saved as a quality-85 JPEG at the same size, about 50% smaller"_s);
    EXPECT_EQ(worth.kind, u"photo"_s);
    // A smaller file at a quality closer to 85 still has something to gain, but too little to be
    // worthwhile, and the note then says how little.
    jpeg.jpegQuality = 90;
    const TranscodeEstimate small = estimatePhotoShrink(u".jpg"_s, u"/p/a.jpg"_s, 300000, jpeg);
    EXPECT_TRUE(small.notWorthwhile);
    EXPECT_TRUE(small.recommendation.startsWith(u"Would save only "_s));

    PictureFacts png;
    png.format = u"png"_s;
    png.width = 4000;
    png.height = 3000;
    png.hasAlpha = false;
    // For a PNG the estimate comes from the pixels, not from the 20,000,000 bytes: 4000 × 3000 is
    // 12 MP, and 3,300,000 bytes for that is 0.275 bytes a pixel.
    const TranscodeEstimate flat = estimatePhotoShrink(u".png"_s, u"/p/b.png"_s, 20000000, png);
    EXPECT_EQ(flat.estimatedTargetSizeBytes, 3300000);
    EXPECT_EQ(flat.estimateBasis, std::optional(u"a quality-85 JPEG of 12 MP"_s));
    png.hasAlpha = true;
    EXPECT_TRUE(
        estimatePhotoShrink(u".png"_s, u"/p/b.png"_s, 20000000, png).recommendation.startsWith(u"Has transparency"_s));
    // The extension says .jpg but the facts say WebP; the format that was found decides, not the
    // name.
    PictureFacts webp;
    webp.format = u"webp"_s;
    EXPECT_EQ(estimatePhotoShrink(u".jpg"_s, u"/p/c.jpg"_s, 1000, webp).recommendation, u"Already a compact format"_s);
    EXPECT_EQ(megapixelsText(8300000), u"8.3 MP"_s);
}

}  // namespace
}  // namespace vlx
