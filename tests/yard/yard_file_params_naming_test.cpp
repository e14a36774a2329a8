// Pictures and songs named from what the files themselves carry: Exif dates,
// dates in their names, audio tags read by the real ffprobe, file times.
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/naming/item_facts/file_parameter_tags.h"
#include "app/naming/rules/rule_json.h"
#include "app/yard/analysis/file_parameter_naming.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

bool runFfmpeg(const QStringList& arguments) {
    // Needs a real ffmpeg that can be started by name. The -y flag lets it overwrite a file
    // without asking, which would otherwise stall the run until the 60 second limit.
    const ProcessRunner runner;
    ProcessRequest request(u"ffmpeg"_s, QStringList{u"-y"_s, u"-v"_s, u"error"_s} + arguments,
                           std::chrono::seconds(60));
    return runner.run(request).succeeded();
}

// A short real song with the given tags ("artist=Band" and so on).
QString songWithTags(const QString& path, const QStringList& tags) {
    // The lavfi input generates a 0.3 second tone, so no sample file has to be kept with the
    // tests. The extension of the path decides the audio format.
    QStringList arguments{u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=0.3"_s};
    for (const QString& tag : tags) arguments << u"-metadata"_s << tag;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a string. After a failure the test goes on with a path that may not
    // exist.
    EXPECT_TRUE(runFfmpeg(arguments << path)) << path.toStdString();
    return path;
}

// A real JPEG, with an Exif taken date when one is given.
QString photoAt(const QString& path, const char* exifTime = nullptr) {
    EXPECT_TRUE(runFfmpeg(
        {u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=c=red:s=64x48"_s, u"-frames:v"_s, u"1"_s, u"-f"_s, u"image2"_s, path}));
    if (exifTime != nullptr) {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // The existing metadata is read first so that writing back adds the date to what the
        // picture already holds.
        image->readMetadata();
        image->exifData()["Exif.Photo.DateTimeOriginal"] = exifTime;
        image->writeMetadata();
    }
    return path;
}

// Call this after the last write to the file, since a later write would move the time again. A
// failed ASSERT here leaves only this helper, not the test that called it.
void setModified(const QString& path, const QDateTime& time) {
    // Qt can set a file time only on an open file, hence the open without any reading or writing.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Built without a time zone, so it is local time, and the names expected from it hold in whichever
// zone the tests run.
const QDateTime kFileTime(QDate(2020, 1, 2), QTime(3, 4, 5));

TEST(FileParameterNaming, SongNamesComeFromArtistAndTitle) {
    struct Case {
        std::optional<QString> artist;
        QString extension;
        std::optional<QString> title;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"Band"_s, u".mp3"_s, u"Song"_s, u"Band - Song.mp3"_s},
        {std::nullopt, u".mp3"_s, u"  Song "_s, u"Song.mp3"_s},
        {u"  "_s, u".FLAC"_s, u"Song"_s, u"Song.flac"_s},
        {u"Band"_s, u".mp3"_s, std::nullopt, std::nullopt},
        {u"Band"_s, u".mp3"_s, u"   "_s, std::nullopt},
        {std::nullopt, u".mp3"_s, u"???"_s, std::nullopt},
        {u"AC/DC"_s, u".mp3"_s, u"What: Now?"_s, u"ACDC - What Now.mp3"_s},
        {u"Кино"_s, u".JPEG"_s, u"Группа крови"_s, u"Кино - Группа крови.jpeg"_s},
        {std::nullopt, u".$$$"_s, u"Song"_s, u"Song.dat"_s},
        {std::nullopt, u".abcdefghijkl"_s, u"Song"_s, u"Song.abcdefghij"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(artistTitleName(c.artist, c.extension, c.title), c.expected)
            << c.title.value_or(u"(none)"_s).toStdString();
    }
}

TEST(FileParameterNaming, TagDatesNeedADay) {
    const auto withTime = parseTagDate(u"2019-05-03T10:11:12"_s);
    ASSERT_TRUE(withTime.has_value());
    EXPECT_EQ(withTime->time, QDateTime(QDate(2019, 5, 3), QTime(10, 11, 12)));
    EXPECT_TRUE(withTime->hasTime);
    const auto dayOnly = parseTagDate(u"2019-05-03"_s);
    ASSERT_TRUE(dayOnly.has_value());
    EXPECT_EQ(dayOnly->time.date(), QDate(2019, 5, 3));
    EXPECT_FALSE(dayOnly->hasTime);
    // A trailing Z makes the result a UTC moment, unlike the first case, which is local time.
    const auto zoned = parseTagDate(u"2019-05-03T10:11:12Z"_s);
    ASSERT_TRUE(zoned.has_value());
    EXPECT_EQ(zoned->time, QDateTime(QDate(2019, 5, 3), QTime(10, 11, 12), Qt::UTC));
    EXPECT_TRUE(zoned->hasTime);
    // In the Exif form the fraction and the +02:00 offset are dropped: the clock reading 10:11:12
    // is kept as local time, not shifted.
    const auto exif = parseTagDate(u" 2019:05:03 10:11:12.250+02:00"_s);
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(exif->time, QDateTime(QDate(2019, 5, 3), QTime(10, 11, 12)));
    EXPECT_TRUE(exif->hasTime);
    // A year or a month alone is too coarse, and 30 February is refused rather than rolled over
    // into March. A day without a time is accepted with dashes but not with Exif colons.
    for (const QString& text :
         {u"2019"_s, u"2019-05"_s, u"2019-02-30"_s, u"yesterday"_s, u"2019:02:30 10:11:12"_s, u"2019:05:03"_s})
        EXPECT_FALSE(parseTagDate(text).has_value()) << text.toStdString();
}

// Each test gets its own temporary folder and default options, so changes to the options in one
// test do not reach another.
class FileParameterFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FileParameterOptions options;

    QString at(const QString& name) const { return dir.filePath(name); }
};

TEST_F(FileParameterFiles, SongsAreNamedByTagsElseByRecordingOrFileDate) {
    struct Case {
        QString file;
        QStringList tags;
        QString expected;
    };
    // The sources are tried in order: title with artist, title alone, recording date, file time.
    // Track 4 has an artist but no title, so its DATE tag names it, without a time because the tag
    // holds only a day.
    const Case cases[] = {
        {u"track01.mp3"_s, {u"artist=Band"_s, u"title=Song"_s}, u"Band - Song.mp3"_s},
        {u"track02.flac"_s, {u"TITLE=Only Title"_s}, u"Only Title.flac"_s},
        {u"track03.mp3"_s,
         {u"artist=Кино"_s, u"title=Звезда по имени Солнце"_s},
         u"Кино - Звезда по имени Солнце.mp3"_s},
        {u"track04.flac"_s, {u"ARTIST=Nobody"_s, u"DATE=2021-06-07"_s}, u"2021-06-07.flac"_s},
        {u"track05.mp3"_s, {}, u"2020-01-02_03-04-05.mp3"_s},
    };
    for (const Case& c : cases) {
        const QString path = songWithTags(at(c.file), c.tags);
        // Set for every song, yet only track 5 shows it, which proves that tags win over the file
        // time.
        setModified(path, kFileTime);
        EXPECT_EQ(fileParameterName(path, options), c.expected) << c.file.toStdString();
    }
    // The style applies to names made from dates. Track 5 is still on disk with its file time set,
    // so it can be named again.
    options.local.captureDateFormat = DateStampStyle::Compact;
    EXPECT_EQ(fileParameterName(at(u"track05.mp3"_s), options), u"20200102_030405.mp3"_s);
}

TEST_F(FileParameterFiles, PhotosAreDatedByExifThenTheirNameThenTheFileTime) {
    // DSC_0001 holds a counter and no date, so the expected name can come only from the Exif
    // value.
    const QString tagged = photoAt(at(u"DSC_0001.JPEG"_s), "2026:08:04 18:30:05");
    const QString named = photoAt(at(u"IMG_20230102_131415.jpg"_s));
    // A name with only a day gives a stamp with only a day; no midnight is made up.
    const QString dayNamed = photoAt(at(u"scan 2023-01-02.jpg"_s));
    const QString plain = photoAt(at(u"holiday.jpg"_s));
    // This picture has no Exif date and no date in its name, so the file time is the last source
    // left.
    setModified(plain, kFileTime);
    // Not a picture Exiv2 can read: the failure is logged and the name dates it.
    const QString broken = test::writeFile(dir.path(), u"IMG_20240506_070809.png"_s, "not a picture");

    // Must exist before the calls below, or the message about the broken picture would not be
    // caught.
    test::LogCapture log;
    EXPECT_EQ(fileParameterName(tagged, options), u"2026-08-04_18-30-05.jpeg"_s);
    EXPECT_EQ(fileParameterName(named, options), u"2023-01-02_13-14-15.jpg"_s);
    EXPECT_EQ(fileParameterName(dayNamed, options), u"2023-01-02.jpg"_s);
    EXPECT_EQ(fileParameterName(plain, options), u"2020-01-02_03-04-05.jpg"_s);
    EXPECT_EQ(fileParameterName(broken, options), u"2024-05-06_07-08-09.png"_s);
    EXPECT_TRUE(log.contains(u"PhotoTakenDate: "_s + broken + u" — "_s));
}

TEST_F(FileParameterFiles, PixelSizeFollowsTheDateWhenWantedAndReadable) {
    const QString photo = photoAt(at(u"IMG_20230102_131415.jpg"_s));
    QStringList asked;
    // The reader is passed in as a function, so the size in the name is the 4032x3024 returned
    // here, not the 64x48 of the generated picture. It records its calls in a local list that has
    // to outlive it.
    options.pixelSize = [&asked](const QString& path) -> std::optional<QString> {
        asked << path;
        return u"4032x3024"_s;
    };
    EXPECT_EQ(fileParameterName(photo, options), u"2023-01-02_13-14-15_4032x3024.jpg"_s);
    EXPECT_EQ(asked, QStringList{photo});

    // A size that cannot be read costs only the suffix; the file still gets its dated name.
    options.pixelSize = [](const QString&) { return std::optional<QString>(); };
    EXPECT_EQ(fileParameterName(photo, options), u"2023-01-02_13-14-15.jpg"_s);

    // The setting wins over the reader: a size is on offer here and still stays out of the name.
    options.local.photoAppendDimensions = false;
    options.pixelSize = [](const QString&) { return std::optional<QString>(u"10x10"_s); };
    EXPECT_EQ(fileParameterName(photo, options), u"2023-01-02_13-14-15.jpg"_s);
}

TEST_F(FileParameterFiles, VideosOtherFilesAndVanishedFilesGetNoName) {
    const QString video = test::writeFile(dir.path(), u"clip.mkv"_s, "video");
    const QString document = test::writeFile(dir.path(), u"notes.pdf"_s, "%PDF");
    // The first two exist but are neither song nor picture. The last two have fitting extensions
    // but no file behind them, so the extension alone is not enough.
    for (const QString& path : {video, document, at(u"gone.mp3"_s), at(u"gone.jpg"_s)})
        EXPECT_EQ(fileParameterName(path, options), std::nullopt) << path.toStdString();
}

TEST_F(FileParameterFiles, TheAppendTextAndThenTheProfilesRunOverTheNameInTheirOrder) {
    RenameProfile upper;
    upper.id = 3;
    RenameRule toUpper;
    toUpper.type = RenameRuleType::CaseTransform;
    toUpper.replacement = u"upper"_s;
    upper.rulesJson = encodeRenameRules({toUpper});
    RenameProfile dashes;
    dashes.id = 7;
    RenameRule spaces;
    spaces.type = RenameRuleType::RegexReplace;
    spaces.pattern = u" "_s;
    spaces.replacement = u"_"_s;
    dashes.rulesJson = encodeRenameRules({spaces});

    // "Band - Slow Song" becomes "Band - Slow Song trip" and then goes through both profiles. The
    // added text comes out as "_TRIP", so it was in place before they ran. The extension stays in
    // lower case, and the date style has no effect because tags name this song.
    FileParameterOptions audio;
    audio.local.appendText = u"trip"_s;
    audio.local.captureDateFormat = DateStampStyle::Dotted;
    audio.local.profiles = {dashes, upper};
    const QString song = songWithTags(at(u"a.mp3"_s), {u"artist=Band"_s, u"title=Slow Song"_s});
    // Append text, then spaces to underscores, then upper case: each over the one before.
    EXPECT_EQ(fileParameterName(song, audio), u"BAND_-_SLOW_SONG_TRIP.mp3"_s);

    FileParameterOptions photo;
    photo.local.appendText = u"trip"_s;
    photo.local.captureDateFormat = DateStampStyle::Dotted;
    photo.local.photoAppendDimensions = false;
    const QString picture = photoAt(at(u"IMG_20230102_131415.jpg"_s));
    // The added text follows a date stamp as well, after a space.
    EXPECT_EQ(fileParameterName(picture, photo), u"2023.01.02_13.14.15 trip.jpg"_s);
}

TEST_F(FileParameterFiles, TheLibraryIsAskedForFactsOncePerFileAndOnlyForRulesThatReadThem) {
    RenameRule byArtist;
    byArtist.type = RenameRuleType::Template;
    byArtist.scope = RenameRuleScope::FilenameOnly;
    byArtist.replacement = u"{meta:album} - {name}"_s;
    // Copied after its fields are set, so it shares the type and scope and differs only in text
    // and condition.
    RenameRule onlyWhenTagged = byArtist;
    onlyWhenTagged.replacement = u"{name} ({meta:show})"_s;
    onlyWhenTagged.condition = u"{tag:artist}"_s;
    RenameProfile reading;
    // With "Band - Song" as the start, the first rule gives "Live - Band - Song". The second takes
    // that as its {name} and gives "Live - Band - Song (Kept)", since the artist tag it depends on
    // is present.
    reading.rulesJson = encodeRenameRules({byArtist, onlyWhenTagged});
    RenameProfile plain;
    RenameRule upper;
    upper.type = RenameRuleType::CaseTransform;
    upper.replacement = u"upper"_s;
    plain.rulesJson = encodeRenameRules({upper});

    QStringList asked;
    // Stands in for the library. It returns only the show, so the album in the expected name has
    // to come from the file's own tags.
    options.storedFacts = [&asked](const QString& path) -> Result<ItemFacts> {
        asked << path;
        ItemFacts facts;
        facts.set(ItemFact::show, u"Kept"_s);
        return facts;
    };
    const QString song = songWithTags(at(u"a.mp3"_s), {u"artist=Band"_s, u"album=Live"_s, u"title=Song"_s});
    options.local.profiles = {plain};
    EXPECT_EQ(fileParameterName(song, options), u"BAND - SONG.mp3"_s);
    // An upper case rule reads no facts, so the library is not asked even though a source is set.
    EXPECT_TRUE(asked.isEmpty());

    // The file's own album and the library's show, each read once for both rules.
    options.local.profiles = {reading};
    EXPECT_EQ(fileParameterName(song, options), u"Live - Band - Song (Kept).mp3"_s);
    EXPECT_EQ(asked, QStringList{song});

    // Named without the facts its rules read, the file would get a wrong name: it gets none.
    options.storedFacts = [](const QString&) -> Result<ItemFacts> {
        return tl::make_unexpected(u"database closed"_s);
    };
    test::LogCapture log;
    EXPECT_EQ(fileParameterName(song, options), std::nullopt);
    EXPECT_TRUE(log.contains(u"library facts unreadable for "_s + song + u" — database closed"_s));
}

}  // namespace
}  // namespace vlx
