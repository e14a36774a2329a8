// The small copies the tiles draw from: thumbnails of large pictures, JPEG
// renditions of pictures the UI cannot decode (TIFF through the real
// converter, HEIC through libheif), keyed by the picture's size and time so
// a changed picture gets new ones, and failures remembered for the run.
#include "app/media/photos/picture_caches.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <future>
#include <stdexcept>
#include <thread>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

constexpr auto kThumb = PictureCaches::Rendition::thumb;
constexpr auto kFull = PictureCaches::Rendition::full;
constexpr auto kGate = PictureCaches::Pace::throughGate;
constexpr auto kAtOnce = PictureCaches::Pace::atOnce;

// Draws one frame of FFmpeg's test pattern, with the format picked by the extension of the path.
// An existing file is overwritten, which the replacement test relies on. A failed run is reported
// with EXPECT because ASSERT needs a void function, so the path comes back even then.
QString generatedPicture(const QString& path, const QString& size, const QStringList& extra = {}) {
    QStringList arguments{u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s,
                          u"-i"_s, u"testsrc=size="_s + size, u"-frames:v"_s, u"1"_s};
    // FFmpeg applies options to the file named after them, so the extra ones must come before the
    // output path.
    arguments << extra << path;
    EXPECT_TRUE(ProcessRunner().run(ProcessRequest(u"/usr/bin/ffmpeg"_s, arguments, std::chrono::seconds(60))).succeeded());
    return path;
}

// An unreadable file gives an invalid size, so a comparison with the expected size fails.
QSize sizeOf(const QString& path) { return QImageReader(path).size(); }

// The shorter side comes down to 480, the longer side is capped at 4096, and nothing grows.
// 4000x3000 scales by 480/3000 = 0.16 to 640x480. 10000x100 is already short enough but too long:
// 4096/10000 turns its height into 40.96, rounded to 41. For 100000x10 the height would be 0.4, so
// it is held at 1. A size with a zero side comes back unchanged.
TEST(PictureCaches, ThumbnailsDecodeAtTheShorterSideAndNeverEnlarge) {
    EXPECT_EQ(thumbnailDecodeSize(QSize(4000, 3000)), QSize(640, 480));
    EXPECT_EQ(thumbnailDecodeSize(QSize(10000, 100)), QSize(4096, 41));
    EXPECT_EQ(thumbnailDecodeSize(QSize(300, 200)), QSize(300, 200));
    EXPECT_EQ(thumbnailDecodeSize(QSize(6000, 4000)), QSize(720, 480));
    EXPECT_EQ(thumbnailDecodeSize(QSize(100000, 10)), QSize(4096, 1));
    EXPECT_EQ(thumbnailDecodeSize(QSize(0, 100)), QSize(0, 100));
}

// GoogleTest builds a new fixture for every test, so neither cached files nor remembered failures
// carry over. The folder is declared before the caches because they are built from its path, and
// members are destroyed in reverse, so the caches end before the folder is removed.
class PictureCachesTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    PictureCaches caches{QDir(dir.path()).filePath(u"cache"_s)};
    QString photo(const QString& name) const { return dir.filePath(name); }
};

TEST_F(PictureCachesTest, LargePicturesGetAThumbnailAndSmallOnesDrawFromThemselves) {
    const QString large = generatedPicture(photo(u"large.jpg"_s), u"4000x3000"_s, {u"-q:v"_s, u"1"_s});
    // Checks the sample itself: the expectations below are about a file above this many bytes, and
    // quality 1 keeps the JPEG that large.
    ASSERT_GT(QFileInfo(large).size(), 262144);
    const std::optional<QString> source = caches.tileSource(large);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->startsWith(caches.thumbnailFolder()));
    EXPECT_TRUE(source->endsWith(u".jpg"_s));
    EXPECT_EQ(sizeOf(*source), QSize(640, 480));
    // A lookup alone finds the same file, since the picture has not changed since its thumbnail
    // was made.
    EXPECT_EQ(caches.cachedThumbnail(large), source);

    const QString small = generatedPicture(photo(u"small.jpg"_s), u"64x48"_s);
    EXPECT_EQ(caches.tileSource(small), std::optional(small));

    // A new picture under the same name gets a thumbnail of its own.
    generatedPicture(large, u"3000x2000"_s, {u"-vf"_s, u"noise=alls=40:allf=t"_s, u"-q:v"_s, u"1"_s});
    // The rewrite may fall so close to the first write that the times look alike, so the time is
    // moved a minute ahead. ReadWrite keeps the contents, where WriteOnly would truncate the
    // picture.
    QFile touched(large);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    const std::optional<QString> again = caches.tileSource(large);
    ASSERT_TRUE(again);
    EXPECT_NE(again, source);
    // 3000x2000 scales by 0.24 to 720x480, a different shape from the first thumbnail, so an old
    // copy could not pass for the new one.
    EXPECT_EQ(sizeOf(*again), QSize(720, 480));
}

TEST(PictureCachesRoom, ANearlyFullDriveKeepsNoThumbnailsAndTilesDrawFromThePhotos) {
    QTemporaryDir dir;
    // Declared before the caches, whose callback writes to it, so that it outlives them.
    int asked = 0;
    PictureCaches caches(dir.filePath(u"cache"_s), FfmpegLocator(), ProcessRunner(), [&asked](const QString&) {
        ++asked;
        // 2 GiB free, which the cache must treat as too little room to keep thumbnails.
        return std::optional<qint64>(2147483648LL);
    });
    const QString large = generatedPicture(dir.filePath(u"large.jpg"_s), u"2000x1500"_s,
                                           {u"-vf"_s, u"noise=alls=40:allf=t"_s, u"-q:v"_s, u"1"_s});
    // A second picture makes the cache decide about room again, so the count below shows that one
    // answer served both.
    const QString second = generatedPicture(dir.filePath(u"second.jpg"_s), u"2000x1500"_s,
                                            {u"-vf"_s, u"noise=alls=40:allf=t"_s, u"-q:v"_s, u"1"_s});
    EXPECT_EQ(caches.tileSource(large), std::optional(large));
    EXPECT_EQ(caches.tileSource(second), std::optional(second));
    // Either outcome is accepted: a folder that was never created or one that is empty.
    EXPECT_FALSE(QDir(caches.thumbnailFolder()).exists() &&
                 !QDir(caches.thumbnailFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(asked, 1);  // the answer stands for 30 s
}

TEST_F(PictureCachesTest, SeeThroughPicturesKeepTheirAlphaInAPngThumbnail) {
    QImage image(1200, 900, QImage::Format_RGBA8888);
    // Random pixels barely compress, which keeps the PNG above the size checked below. The OR sets
    // every alpha to 255, so the picture is opaque although its format has an alpha channel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000U);
    const QString opaque = photo(u"opaque.png"_s);
    ASSERT_TRUE(image.save(opaque));
    // One pixel at alpha 254 out of 1,080,000 must be enough to choose PNG, as JPEG cannot store
    // alpha. It is set after the opaque copy is saved, so the two files differ in this pixel
    // alone.
    image.setPixelColor(0, 0, QColor(1, 2, 3, 254));
    const QString seeThrough = photo(u"see-through.png"_s);
    ASSERT_TRUE(image.save(seeThrough));
    ASSERT_GT(QFileInfo(opaque).size(), 262144);
    EXPECT_TRUE(caches.tileSource(opaque)->endsWith(u".jpg"_s));
    EXPECT_TRUE(caches.tileSource(seeThrough)->endsWith(u".png"_s));
}

TEST_F(PictureCachesTest, PicturesTheUiCannotDecodeGetRenditions) {
    const QString tiff = generatedPicture(photo(u"scan.tif"_s), u"1200x800"_s);
    const std::optional<QString> thumb = caches.renderPicture(tiff, kThumb, kGate);
    ASSERT_TRUE(thumb);
    // 1200x800 scales by 480/800 = 0.6, the same rule as for thumbnails.
    EXPECT_EQ(sizeOf(*thumb), QSize(720, 480));
    EXPECT_EQ(caches.existingRendition(tiff, PictureCaches::Rendition::thumb), thumb);
    const std::optional<QString> full = caches.renderPicture(tiff, kFull, kAtOnce);
    ASSERT_TRUE(full);
    // The full rendition keeps the picture's own size and is a separate file from the small one,
    // so neither can stand in for the other.
    EXPECT_EQ(sizeOf(*full), QSize(1200, 800));
    EXPECT_NE(full, thumb);

    const QString png = generatedPicture(photo(u"source.png"_s), u"600x400"_s);
    const QString heic = photo(u"IMG_0004.HEIC"_s);
    ASSERT_TRUE(ProcessRunner()
                    .run(ProcessRequest(u"/usr/bin/heif-enc"_s, {u"-q"_s, u"50"_s, png, u"-o"_s, heic},
                                        std::chrono::seconds(60)))
                    .succeeded());
    // Here tileSource makes the rendition itself. The shorter side is 400, below 480, so the size
    // stays as it was.
    const std::optional<QString> fromHeic = caches.tileSource(heic);
    ASSERT_TRUE(fromHeic);
    EXPECT_EQ(sizeOf(*fromHeic), QSize(600, 400));
    // The UI decodes PNG itself, so no rendition is made of it.
    EXPECT_EQ(caches.renderPicture(png, kThumb, kGate), std::nullopt);

    const QString broken = test::writeFile(dir.path(), u"broken.tif"_s, "not a picture");
    // The failure is remembered per rendition: a failed thumb marks thumb and leaves full free to
    // be tried.
    EXPECT_FALSE(caches.renderPicture(broken, kThumb, kGate));
    EXPECT_TRUE(caches.renditionFailed(broken, PictureCaches::Rendition::thumb));
    EXPECT_FALSE(caches.renditionFailed(broken, PictureCaches::Rendition::full));

    // Without ffmpeg nothing is made, and it is tried again once ffmpeg is there.
    PictureCaches withoutFfmpeg(dir.filePath(u"other-cache"_s), FfmpegLocator(std::nullopt, dir.filePath(u"none"_s)));
    // A cache folder of its own keeps the TIFF renditions made above from answering here. A
    // missing converter says nothing about the picture, so the picture must not be marked as
    // failed.
    EXPECT_FALSE(withoutFfmpeg.renderPicture(tiff, kThumb, kGate));
    EXPECT_FALSE(withoutFfmpeg.renditionFailed(tiff, PictureCaches::Rendition::thumb));
}

// FFmpeg reads "%d" in a picture's name as a numbered sequence of other
// files: the rendition is made from the picture itself, not from the sibling
// such a name reads as.
TEST_F(PictureCachesTest, APercentSignInTheNameRendersThePictureItself) {
    // With "%d" read as the number 2, this name becomes 1002one.tif, the sibling made below.
    const QString odd = photo(u"100%done.tif"_s);
    // Made under a plain name and then renamed, because FFmpeg would read the pattern in an output
    // name too.
    ASSERT_TRUE(QFile::rename(generatedPicture(photo(u"made.tif"_s), u"1200x800"_s), odd));
    // The sibling has another size, so the size of the rendition tells which file was read.
    generatedPicture(photo(u"1002one.tif"_s), u"300x200"_s);
    const std::optional<QString> full = caches.renderPicture(odd, kFull, kAtOnce);
    ASSERT_TRUE(full);
    EXPECT_EQ(sizeOf(*full), QSize(1200, 800));
}

// Opens with ReadWrite because the file must be open to set its time and must keep its contents. A
// failed ASSERT leaves this helper, not the test that called it.
void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The file is closed before its time is set, so that the creation cannot overwrite the time given.
void emptyFile(const QString& path, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setModified(path, modified);
}

// The cache keeps the 20,000 thumbnails read last: one written long ago but
// shown just now stays, and the one read least recently goes.
TEST_F(PictureCachesTest, APruneKeepsTheThumbnailsReadLastAndDropsOldPartialFiles) {
    const QString large = generatedPicture(photo(u"large.jpg"_s), u"4000x3000"_s, {u"-q:v"_s, u"1"_s});
    const std::optional<QString> thumbnail = caches.tileSource(large);
    ASSERT_TRUE(thumbnail && thumbnail->startsWith(caches.thumbnailFolder()));
    const QDateTime now = QDateTime::currentDateTime();
    // Made the oldest file in the folder, so it would be the first to go if the read below did not
    // count.
    setModified(*thumbnail, now.addSecs(-7200));
    const QDir folder(caches.thumbnailFolder());
    // With the thumbnail and least.jpg this makes 20,001 pictures, one over the limit.
    for (int i = 0; i < 19999; ++i) emptyFile(folder.filePath(u"filler%1.jpg"_s.arg(i)), now.addSecs(-60));
    emptyFile(folder.filePath(u"least.jpg"_s), now.addSecs(-3600));
    // Nine and eleven minutes lie on either side of the age at which a partial file counts as
    // abandoned; a younger one may still be being written.
    emptyFile(folder.filePath(u"fresh.part"_s), now.addSecs(-9 * 60));
    emptyFile(folder.filePath(u"stale.part"_s), now.addSecs(-11 * 60));

    // Must come before the prune: this read makes the thumbnail recent and leaves least.jpg, an
    // hour old, as the one read least recently.
    EXPECT_EQ(caches.tileSource(large), thumbnail);
    // The two are least.jpg and stale.part.
    EXPECT_EQ(caches.prune(), 2);
    EXPECT_TRUE(QFileInfo::exists(*thumbnail));
    EXPECT_FALSE(folder.exists(u"least.jpg"_s));
    EXPECT_TRUE(folder.exists(u"fresh.part"_s));
    EXPECT_FALSE(folder.exists(u"stale.part"_s));
}

TEST_F(PictureCachesTest, TheTwoHundredFiftiethThumbnailWrittenStartsAPrune) {
    // 300 x 300 pixels of 3 bytes are 270,000 bytes, and noise hardly shrinks in a PNG, so the
    // file stays just above the size checked below.
    QImage image(300, 300, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, QRandomGenerator::global()->generate());
    const QString picture = photo(u"noise.png"_s);
    ASSERT_TRUE(image.save(picture));
    ASSERT_GT(QFileInfo(picture).size(), 262144);
    const QString stale = QDir(caches.thumbnailFolder()).filePath(u"left-over.part"_s);
    {
        // A second cache over the fixture's folder, in a scope of its own so that its destructor
        // runs before the final check.
        PictureCaches counted(QDir(dir.path()).filePath(u"cache"_s));
        // No thumbnail has been written yet, so the folder has to be created before the stale file
        // can go into it.
        ASSERT_TRUE(QDir().mkpath(counted.thumbnailFolder()));
        emptyFile(stale, QDateTime::currentDateTime().addSecs(-11 * 60));
        // Each name is a picture of its own to the cache.
        for (int i = 1; i <= 250; ++i) {
            const QString name = photo(u"link%1.png"_s.arg(i));
            // Links give 250 names without 250 copies of the picture.
            ASSERT_TRUE(QFile::link(picture, name));
            ASSERT_TRUE(counted.makeThumbnail(name));
            // Checked at 249, because after the 250th the prune may already be running and the
            // answer would depend on timing.
            if (i == 249) {
                ASSERT_TRUE(QFileInfo::exists(stale));
            }
        }
    }  // waits for the prune under way
    EXPECT_FALSE(QFileInfo::exists(stale));
}

// A cached thumbnail that no longer decodes is deleted; the tile draws the
// picture itself, and a good thumbnail takes its place.
TEST_F(PictureCachesTest, AThumbnailThatNoLongerDecodesIsReplacedAndThePictureDrawn) {
    const QString large = generatedPicture(photo(u"large.jpg"_s), u"4000x3000"_s, {u"-q:v"_s, u"1"_s});
    const std::optional<QString> thumbnail = caches.tileSource(large);
    ASSERT_TRUE(thumbnail);
    {
        // WriteOnly truncates the thumbnail, and the end of the scope flushes and closes it, so
        // the bad bytes are on disk before the tile reads them.
        QFile spoiled(*thumbnail);
        ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly));
        spoiled.write("not a picture");
    }
    QStringList decoded;
    // Records every source it is handed, so the order of attempts can be checked: the thumbnail
    // first, then the picture.
    const QImage shown = caches.tilePicture(large, [&decoded](const QString& source) {
        decoded << source;
        return QImageReader(source).read();
    });
    EXPECT_EQ(shown.size(), QSize(4000, 3000));
    EXPECT_EQ(decoded, QStringList({*thumbnail, large}));
    // The picture is unchanged, so the new thumbnail has the same path as the spoiled one.
    EXPECT_EQ(QImageReader(*thumbnail).size(), QSize(640, 480));
}

// A tile scrolled away while its rendition waits at the gate calls it off,
// and the rendition is made when the picture is asked for again.
TEST_F(PictureCachesTest, ATileGoneWhileItsRenditionWaitsCallsItOffUnmarked) {
    const QString tiff = generatedPicture(photo(u"waiting.tif"_s), u"800x600"_s);
    BackgroundWorkGate& gate = BackgroundWorkGate::instance();
    // Paused before the tile starts, so its rendition cannot slip through before the stop is
    // requested.
    gate.setPaused(true);
    std::stop_source tile;
    auto shown = std::async(std::launch::async, [&] {
        return caches.tilePicture(
            tiff, [](const QString& source) { return QImageReader(source).read(); }, tile.get_token());
    });
    tile.request_stop();
    // The gate is still paused during this wait, so the tile can finish only by being called off.
    // The stop may arrive before or after the tile reaches the gate; both must end it.
    const bool calledOff = shown.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Reopened before the ASSERT: the gate is shared by the whole process, and the future's
    // destructor waits for its thread, so leaving early with the gate paused could hang.
    gate.setPaused(false);
    ASSERT_TRUE(calledOff);
    EXPECT_TRUE(shown.get().isNull());
    EXPECT_FALSE(caches.renditionFailed(tiff, PictureCaches::Rendition::thumb));
    // Without a stop token and with the gate open, the same picture is now rendered.
    EXPECT_FALSE(caches.tilePicture(tiff, [](const QString& source) { return QImageReader(source).read(); }).isNull());
}

TEST_F(PictureCachesTest, TwoTilesAskingAtOnceMakeOneRendition) {
    const QString tiff = generatedPicture(photo(u"shared.tif"_s), u"800x600"_s);
    std::optional<QString> first, second;
    std::thread a([&] { first = caches.renderPicture(tiff, kThumb, kGate); });
    std::thread b([&] { second = caches.renderPicture(tiff, kThumb, kGate); });
    // Both joins come before the results are read, since the threads write them.
    a.join();
    b.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // Equal paths alone would not reveal a second or left-over file, so the folder is counted too.
    EXPECT_EQ(QDir(caches.renditionFolder()).entryList(QDir::Files).size(), 1);
}

// A maker that throws lets its key go: the next caller makes at once, where
// it would otherwise wait out the three minutes and get nothing.
TEST(PictureCachesKeyedOnce, AMakerThatThrowsLetsTheNextCallerMake) {
    KeyedOnce once;
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    EXPECT_THROW(once.run(u"k"_s, []() -> std::optional<QString> { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(once.run(u"k"_s, [] { return std::optional(u"made"_s); }), std::optional(u"made"_s));
}

}  // namespace
}  // namespace vlx
