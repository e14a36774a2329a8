/*
 * Checks a cache of poster pictures on real files in a temporary folder: storing, looking up,
 * ageing out, making room and staying clear of files and links that are not its own. putCached
 * plants files of a chosen size and age under the names the cache would give them; a test then
 * stores, looks up or purges and checks what is left on disk. makeCache runs on the system clock,
 * while the test that must hit the age limit exactly passes a manual one.
 */
#include "app/identify/metadata/poster_art_cache.h"
#include "app/identify/metadata/poster_art_picture.h"
#include "tests/identify/metadata_poster_fixture.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using test::ageFile;
using test::filesIn;
using test::pictureBytes;

constexpr qint64 kMiB = 1024 * 1024;

class PosterArtCacheTest : public ::testing::Test {
protected:
    // The default probe returns no value, as when the free space is unknown; storing still works
    // then.
    PosterArtCache makeCache(FreeSpaceProbe freeSpace = [](const QString&) { return std::optional<qint64>{}; }) {
        return PosterArtCache(PosterArtCache::Options{dir.path(), &SystemClock::instance(), std::move(freeSpace)});
    }
    QString folder() const { return dir.filePath(QStringLiteral("cache/poster_art")); }
    // A cache file of `bytes` bytes (sparse) for `address`, `days` old.
    QString putCached(const QString& address, qint64 bytes, int days) {
        QDir().mkpath(folder());
        const QString path = QDir(folder()).filePath(PosterArtCache::artCacheFileName(address));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Extends the file with zeros and no picture signature, so tests built on it show how
        // files are handled by name, size and age, not by content.
        EXPECT_TRUE(file.resize(bytes));
        file.close();
        EXPECT_TRUE(ageFile(path, days));
        return path;
    }
    static qint64 totalSize(const QString& folder) {
        qint64 total = 0;
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) total += info.size();
        return total;
    }

    QTemporaryDir dir;
};

TEST_F(PosterArtCacheTest, StoresAPictureUnderTheDigestOfItsAddress) {
    PosterArtCache cache = makeCache();
    const QString address = QStringLiteral("https://artworks.example/p/1.png");
    const QByteArray picture = pictureBytes("PNG");

    const ArtStoreResult stored = cache.storeArt(address, picture);

    // The name ends in .jpg whatever the format; the picture here is a PNG.
    const QString expected = QDir(folder()).filePath(
        QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex()) +
        QStringLiteral(".jpg"));
    ASSERT_TRUE(stored.file.has_value());
    EXPECT_EQ(*stored.file, expected);
    EXPECT_FALSE(stored.stop);
    EXPECT_EQ(test::readFile(expected), picture);
    EXPECT_EQ(cache.cachedArtFile(address), expected);
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(expected).fileName()});
    // Pins the name to the well-known SHA-1 of "abc". Under another naming rule, files already in
    // a cache would no longer be found.
    EXPECT_EQ(PosterArtCache::artCacheFileName(QStringLiteral("abc")),
              QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d.jpg"));
}

TEST_F(PosterArtCacheTest, KeepsOnlyPicturesOfAtMostTwentyMebibytesAndLeavesNothingElseBehind) {
    PosterArtCache cache = makeCache();
    QByteArray largest = pictureBytes("PNG");
    // Padding behind the signature keeps it a PNG to the format check and brings it up to the
    // limit to the byte.
    largest.append(QByteArray(kArtPictureLimitBytes - largest.size(), '\0'));
    const QByteArray tooLarge = largest + QByteArray(1, '\0');

    const struct {
        const char* name;
        QByteArray bytes;
        bool kept;
    } cases[] = {
        {"exactly 20 MiB", largest, true},
        {"one byte more", tooLarge, false},
        {"a JPEG", pictureBytes("JPEG"), true},
        {"an error page", QByteArrayLiteral("<html><body>Not Found</body></html>"), false},
        {"JSON", QByteArrayLiteral("{\"error\":\"not_found\"}"), false},
        {"nothing", QByteArray(), false},
    };
    for (const auto& c : cases) {
        const QString address = QStringLiteral("https://artworks.example/%1").arg(QLatin1String(c.name));
        const ArtStoreResult stored = cache.storeArt(address, c.bytes);
        EXPECT_EQ(stored.file.has_value(), c.kept) << c.name;
        // A refused picture does not set stop: the next one may still be stored, unlike on a
        // nearly full volume.
        EXPECT_FALSE(stored.stop) << c.name;
        EXPECT_EQ(cache.cachedArtFile(address).has_value(), c.kept) << c.name;
    }
    // Two pictures and no temporary or partial file.
    EXPECT_EQ(filesIn(folder()).size(), 2);
}

TEST_F(PosterArtCacheTest, AFileOlderThanOneHundredFiftyDaysIsDeletedWhenLookedUp) {
    PosterArtCache cache = makeCache();
    // One day on either side of the 150-day limit, so the time the test takes to run does not
    // matter.
    const QString fresh = putCached(QStringLiteral("https://a.example/fresh"), 10, 149);
    const QString stale = putCached(QStringLiteral("https://a.example/stale"), 10, 151);

    // Asked before the lookup below, which deletes the stale file.
    EXPECT_TRUE(cache.isArtFileStale(stale));
    EXPECT_FALSE(cache.isArtFileStale(fresh));
    EXPECT_EQ(cache.cachedArtFile(QStringLiteral("https://a.example/fresh")), fresh);
    EXPECT_FALSE(cache.cachedArtFile(QStringLiteral("https://a.example/stale")).has_value());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
}

TEST_F(PosterArtCacheTest, AFullCacheLetsItsOldestPicturesGoUntilTheNewOneFits) {
    PosterArtCache cache = makeCache();
    // 21 pictures of 10 MiB, the first the oldest: 210 MiB.
    QStringList files;
    // Ages run from 100 days down to 80, all within the age limit, so these files can go for lack
    // of room but not for age.
    for (int i = 0; i < 21; ++i) files << putCached(QStringLiteral("https://a.example/%1").arg(i), 10 * kMiB, 100 - i);
    const QString gone = putCached(QStringLiteral("https://a.example/old"), 10, 160);

    QByteArray picture = pictureBytes("PNG");
    picture.append(QByteArray(kMiB - picture.size(), '\0'));
    ASSERT_TRUE(cache.storeArt(QStringLiteral("https://a.example/new"), picture).file.has_value());

    // The stale file and the two oldest went: 190 MiB were left before the write.
    EXPECT_FALSE(QFileInfo::exists(gone));
    // Removing files[0] leaves 200 MiB, which with the new picture's 1 MiB is still too much, so
    // files[1] goes too: 190 + 1 = 191 MiB.
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_FALSE(QFileInfo::exists(files[1]));
    for (int i = 2; i < 21; ++i) EXPECT_TRUE(QFileInfo::exists(files[i])) << i;
    EXPECT_EQ(totalSize(folder()), 190 * kMiB + kMiB);
    // More than the whole capacity cannot fit even in an empty cache, so the answer is false.
    EXPECT_FALSE(cache.makeRoomInArtCache(kArtCacheCapacityBytes + 1));
}

TEST_F(PosterArtCacheTest, ANearlyFullVolumeStopsCachingAndSaysSoOnce) {
    const qint64 size = pictureBytes().size();
    // One byte short: writing size bytes would leave the reserve less one. The roomy cache below
    // is left with exactly the reserve, and that is enough.
    PosterArtCache cache =
        makeCache([size](const QString&) { return std::optional<qint64>{kArtFreeSpaceReserveBytes + size - 1}; });
    test::LogCapture log;

    const ArtStoreResult first = cache.storeArt(QStringLiteral("https://a.example/1"), pictureBytes());
    const ArtStoreResult second = cache.storeArt(QStringLiteral("https://a.example/2"), pictureBytes());

    EXPECT_FALSE(first.file.has_value());
    EXPECT_TRUE(first.stop);
    EXPECT_TRUE(second.stop);
    EXPECT_TRUE(filesIn(folder()).isEmpty());
    const QString warning = QStringLiteral(
                                "[PosterArtCache] not caching art: the volume at %1 is within 2147483648 "
                                "bytes of full. Posters will be fetched each time they are shown.")
                                .arg(folder());
    EXPECT_EQ(log.lines().filter(QStringLiteral("[PosterArtCache]")), QStringList{warning});

    PosterArtCache roomy =
        makeCache([size](const QString&) { return std::optional<qint64>{kArtFreeSpaceReserveBytes + size}; });
    EXPECT_TRUE(roomy.storeArt(QStringLiteral("https://a.example/3"), pictureBytes()).file.has_value());
}

TEST_F(PosterArtCacheTest, TheDailyPurgeDeletesWhatIsPastTheAgeLimitAndCountsIt) {
    putCached(QStringLiteral("https://a.example/1"), 10, 151);
    putCached(QStringLiteral("https://a.example/2"), 10, 400);
    const QString kept = putCached(QStringLiteral("https://a.example/3"), 10, 10);
    test::LogCapture log;

    // A default stop_token can never signal a stop, so the job is not cut short.
    const auto purged = artCachePurgeJobBody(dir.path())(std::stop_token{});

    EXPECT_EQ(purged, 2);
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(kept).fileName()});
    EXPECT_TRUE(log.contains(QStringLiteral("Artwork cache: purged 2 image(s) past the 150-day limit")));
    EXPECT_EQ(artCachePurgeJobBody(dir.path())(std::stop_token{}), 0);

    // A cache folder that cannot be made purges nothing.
    const QString blocked = test::writeFile(dir.path(), QStringLiteral("blocked"), "a file, not a folder");
    // Its root is a plain file, so no folder can be made below it.
    PosterArtCache nowhere(PosterArtCache::Options{blocked});
    EXPECT_EQ(purgeAgedArtwork(nowhere), 0);
}

TEST_F(PosterArtCacheTest, ThePurgeKeepsAPictureExactlyAtTheLimitAndDeletesOneAMillisecondOlder) {
    const QDateTime written(QDate(2026, 1, 10), QTime(8, 30, 15, 250));
    auto putWrittenAt = [&](const char* address, const QDateTime& at) {
        const QString path = putCached(QString::fromLatin1(address), 10, 0);
        QFile file(path);
        // ReadWrite, because WriteOnly alone would empty the file; setFileTime needs it open.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(at, QFileDevice::FileModificationTime));
        return path;
    };
    const QString atLimit = putWrittenAt("https://a.example/at-limit", written);
    const QString past = putWrittenAt("https://a.example/past", written.addMSecs(-1));
    // At this time the first file's age is exactly kArtStaleSeconds and the second's is 1 ms more.
    // A file is past the limit when it is strictly older, and a comparison in whole seconds could
    // miss the difference.
    test::ManualClock clock(written.addSecs(kArtStaleSeconds));
    PosterArtCache cache(PosterArtCache::Options{dir.path(), &clock});

    EXPECT_EQ(purgeAgedArtwork(cache), 1);
    EXPECT_TRUE(QFileInfo::exists(atLimit));
    EXPECT_FALSE(QFileInfo::exists(past));
}

TEST_F(PosterArtCacheTest, OnlyFilesTheCacheWroteAreEverDeleted) {
    const QString stale = putCached(QStringLiteral("https://a.example/1"), 10, 400);
    const QString someoneElses = test::writeFile(folder(), QStringLiteral("holiday.jpg"), "not the cache's");
    // Old enough to be purged and inside the cache folder, but its name is not one the cache
    // gives, so it must stay.
    ASSERT_TRUE(ageFile(someoneElses, 400));
    PosterArtCache cache = makeCache();

    EXPECT_EQ(purgeAgedArtwork(cache), 1);
    // Asking for the whole capacity leaves no room for other pictures, yet it succeeds with
    // holiday.jpg still in place.
    EXPECT_TRUE(cache.makeRoomInArtCache(kArtCacheCapacityBytes));
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(someoneElses));
}

TEST_F(PosterArtCacheTest, ALinkUnderACacheNameIsNeitherServedNorFollowed) {
    QTemporaryDir elsewhere;
    const QString users = test::writeFile(elsewhere.path(), QStringLiteral("poster.jpg"), "a picture of someone's");
    QDir().mkpath(folder());
    const QString address = QStringLiteral("https://a.example/linked");
    // The link has the very name the lookup asks for, so the refusal comes from its being a link.
    ASSERT_TRUE(QFile::link(users, QDir(folder()).filePath(PosterArtCache::artCacheFileName(address))));
    PosterArtCache cache = makeCache();

    EXPECT_FALSE(cache.cachedArtFile(address).has_value());
    // Aged after the lookup, so that one was not refused for age. From here on, a purge that
    // followed the link would find a file past the limit.
    ASSERT_TRUE(ageFile(users, 400));
    EXPECT_EQ(purgeAgedArtwork(cache), 0);
    EXPECT_TRUE(QFileInfo::exists(users));
}

TEST_F(PosterArtCacheTest, ACacheFolderLinkedElsewhereIsNeitherFilledNorPurged) {
    QTemporaryDir elsewhere;
    // Has a valid cache name and is made 400 days old below, so a purge that went through the
    // linked folder would delete it.
    const QString picture = QDir(elsewhere.path()).filePath(PosterArtCache::artCacheFileName(QStringLiteral("x")));
    test::writeFile(elsewhere.path(), QFileInfo(picture).fileName(), "a picture of someone's");
    ASSERT_TRUE(ageFile(picture, 400));
    // Makes just the parent, since a link cannot be created where a folder already stands.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cache"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder()));
    PosterArtCache cache = makeCache();

    EXPECT_EQ(purgeAgedArtwork(cache), 0);
    EXPECT_FALSE(cache.storeArt(QStringLiteral("https://a.example/1"), pictureBytes()).file.has_value());
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_EQ(filesIn(elsewhere.path()).size(), 1);
}

TEST(PictureFormat, IsReadFromTheSignatureOfTheBytes) {
    EXPECT_EQ(pictureFormatOf(pictureBytes("PNG")), QStringLiteral("png"));
    EXPECT_EQ(pictureFormatOf(pictureBytes("JPEG")), QStringLiteral("jpeg"));
    // QByteArrayLiteral takes the length of the literal, so the bytes after the zeros count. Read
    // as a C string, it would end before WEBP.
    EXPECT_EQ(pictureFormatOf(QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ")), QStringLiteral("webp"));
    EXPECT_EQ(pictureFormatOf(QByteArrayLiteral("GIF89a\x01\0\x01\0")), QStringLiteral("gif"));
    EXPECT_FALSE(pictureFormatOf(QByteArrayLiteral("<!DOCTYPE html>")).has_value());
    // Two of the three bytes that open a JPEG (FF D8 FF) are not enough.
    EXPECT_FALSE(pictureFormatOf(QByteArrayLiteral("\xFF\xD8")).has_value());
}

}  // namespace
}  // namespace vlx
