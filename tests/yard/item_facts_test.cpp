// {meta:K} and {tag:K} over the facts of real files: library rows in a real
// encrypted database, media made by the real ffmpeg and read by the real
// ffprobe, photos with Exif written by Exiv2.
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/item_facts/file_item_facts.h"
#include "app/naming/item_facts/stored_item_facts.h"
#include "app/naming/recipes/photo_taken_date.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/templates/template_expander.h"
#include "app/yard/yard_list_operations.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

struct TokenCase {
    QString templateText;
    QString expected;
};

class ItemFactsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ProcessRunner runner;

    QString at(const QString& name) const { return dir.filePath(name); }

    QString ffmpeg(const QString& path, const QStringList& arguments) {
        const ProcessResult made = runner.run(ProcessRequest(
            u"ffmpeg"_s, QStringList{u"-nostdin"_s, u"-y"_s, u"-v"_s, u"error"_s} + arguments + QStringList{path},
            std::chrono::seconds(60)));
        EXPECT_TRUE(made.succeeded()) << made.standardError.toStdString();
        return path;
    }

    QString photo(const QString& name, const char* model, const char* taken) {
        const QString path = ffmpeg(at(name), {u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=c=red:s=64x48"_s, u"-frames:v"_s,
                                               u"1"_s, u"-f"_s, u"image2"_s});
        if (model != nullptr || taken != nullptr) {
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            image->readMetadata();
            if (model != nullptr) image->exifData()["Exif.Image.Model"] = model;
            if (taken != nullptr) image->exifData()["Exif.Photo.DateTimeOriginal"] = taken;
            image->writeMetadata();
        }
        return path;
    }

    ItemFacts factsOf(const QString& path, const ItemFacts& own) {
        auto stored = readStoredItemFacts(*database, path);
        EXPECT_TRUE(stored) << stored.error().toStdString();
        return combinedItemFacts(stored ? *stored : ItemFacts(), own);
    }

    static void expectTokens(const ItemFacts& facts, std::initializer_list<TokenCase> cases) {
        TemplateInputs inputs;
        inputs.subject = u"clip"_s;
        inputs.facts = &facts;
        for (const TokenCase& c : cases)
            EXPECT_EQ(expandTemplate(c.templateText, inputs), c.expected) << c.templateText.toStdString();
    }
};

TEST_F(ItemFactsTest, AnEpisodeReadsItsLibraryRowThenWhatTheFileItselfTells) {
    const QString video = ffmpeg(at(u"harbour.s02e05.mkv"_s),
                                 {u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=320x180:duration=0.2"_s, u"-metadata"_s,
                                  u"title=Harbour.Lights.S02E05.WEB"_s, u"-metadata"_s, u"artist=Uploader"_s});
    LibraryEpisode episode;
    episode.filePath = video;
    episode.fileName = u"harbour.s02e05.mkv"_s;
    episode.extension = u".mkv"_s;
    episode.showName = u"Harbour Lights"_s;
    episode.season = 2;
    episode.episode = 5;
    episode.episodeTitle = u"Low Tide {name}"_s;
    episode.seriesTmdbId = 4242;
    episode.resolution = u"1080p"_s;
    ASSERT_TRUE(saveLibraryEpisode(*database, episode));

    const ItemFacts facts = factsOf(video, probeItemFacts(runner, video));
    expectTokens(
        facts, {
                   {u"{meta:show} S{meta:season}E{meta:episode}"_s, u"Harbour Lights S2E5"_s},
                   // The row's title beats the file's title tag, and braces in it stay text.
                   {u"{meta:title}"_s, u"Low Tide {name}"_s},
                   {u"{meta:tmdb_id}"_s, u"4242"_s},
                   // The stored resolution beats the picture's; what the row lacks the file gives.
                   {u"{meta:resolution} {meta:video_codec}"_s, u"1080p h264"_s},
                   {u"{meta:width}x{meta:height}"_s, u"320x180"_s},
                   {u"{meta:file_size}"_s, QString::number(QFileInfo(video).size())},
                   {u"{meta:artist}"_s, u"Uploader"_s},
                   {u"{tag:TITLE}|{tag:title}"_s, u"Harbour.Lights.S02E05.WEB|Harbour.Lights.S02E05.WEB"_s},
                   {u"{if:eq:{meta:video_codec}:h264:AVC:other}"_s, u"AVC"_s},
                   // No value, no such key, a key in another case: all empty.
                   {u"[{meta:year}][{meta:camera_model}][{meta:nosuch}][{meta:Show}][{tag:nosuch}]"_s, u"[][][][][]"_s},
                   {u"{if:{meta:album}:{meta:album}:{name}}"_s, u"clip"_s},
               });
}

TEST_F(ItemFactsTest, ASongReadsItsOwnTagsBeforeTheNamesTheScanMadeUp) {
    const QString cover = photo(u"cover.jpg"_s, nullptr, nullptr);
    const QString song = ffmpeg(at(u"track03.mp3"_s), {u"-f"_s,
                                                       u"lavfi"_s,
                                                       u"-i"_s,
                                                       u"sine=duration=0.3"_s,
                                                       u"-i"_s,
                                                       cover,
                                                       u"-map"_s,
                                                       u"0:a"_s,
                                                       u"-map"_s,
                                                       u"1:v"_s,
                                                       u"-c:v"_s,
                                                       u"copy"_s,
                                                       u"-disposition:v"_s,
                                                       u"attached_pic"_s,
                                                       u"-metadata"_s,
                                                       u"artist=Ada Vale"_s,
                                                       u"-metadata"_s,
                                                       u"album=Night Train"_s,
                                                       u"-metadata"_s,
                                                       u"album_artist=Various"_s,
                                                       u"-metadata"_s,
                                                       u"track=3/12"_s,
                                                       u"-metadata"_s,
                                                       u"title=Slow Song"_s});
    LibraryMediaItem home;
    home.filePath = song;
    home.fileName = u"track03.mp3"_s;
    home.extension = u".mp3"_s;
    home.mediaType = u"Music"_s;
    home.album = u"in"_s;
    home.title = u"track03"_s;
    home.fileSize = 123456;
    ASSERT_TRUE(saveLibraryMediaItem(*database, home));

    expectTokens(factsOf(song, probeItemFacts(runner, song)),
                 {
                     {u"{meta:artist} - {meta:title}"_s, u"Ada Vale - Slow Song"_s},
                     {u"{meta:album_artist}/{meta:album}/{meta:track}"_s, u"Various/Night Train/3"_s},
                     {u"{meta:file_size}"_s, u"123456"_s},
                     // The cover picture is no video.
                     {u"[{meta:video_codec}][{meta:width}][{meta:resolution}]"_s, u"[][][]"_s},
                 });

    // Vorbis-style names as Matroska keeps them.
    const QString vorbis = ffmpeg(at(u"b.mka"_s), {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=duration=0.3"_s, u"-metadata"_s,
                                                   u"ALBUMARTIST=Va"_s, u"-metadata"_s, u"TRACKNUMBER=4/9"_s});
    expectTokens(factsOf(vorbis, probeItemFacts(runner, vorbis)),
                 {{u"{meta:album_artist} {meta:track} {tag:albumartist}"_s, u"Va 4 Va"_s}});
}

TEST_F(ItemFactsTest, APhotoIsDatedByItsCameraBeforeTheLibrary) {
    const QString tagged = photo(u"DSC_0001.jpg"_s, "Kestrel X100", "2026:08:04 18:30:05");
    const QString plain = photo(u"IMG_20230102_131415.jpg"_s, nullptr, nullptr);
    for (const QString& path : {tagged, plain}) {
        LibraryMediaItem home;
        home.filePath = path;
        home.fileName = QFileInfo(path).fileName();
        home.extension = u".jpg"_s;
        home.mediaType = u"Image"_s;
        home.dateTaken = QDateTime(QDate(2023, 1, 2), QTime(13, 14, 15));
        ASSERT_TRUE(saveLibraryMediaItem(*database, home));
    }
    const auto ownOf = [](const QString& path) {
        const auto exif = readPhotoExif(path);
        EXPECT_TRUE(exif) << exif.error().toStdString();
        return photoItemFacts(path, exif.value_or(PhotoExif{}));
    };
    expectTokens(factsOf(tagged, ownOf(tagged)),
                 {
                     {u"{meta:date_taken} {meta:camera_model}"_s, u"2026-08-04_183005 Kestrel X100"_s},
                     {u"{name} ({meta:width}x{meta:height}) {meta:resolution}"_s, u"clip (64x48) 48p"_s},
                     {u"{meta:file_size}"_s, QString::number(QFileInfo(tagged).size())},
                 });
    expectTokens(factsOf(plain, ownOf(plain)),
                 {
                     {u"{if:{meta:date_taken}:{meta:date_taken}:none}"_s, u"2023-01-02_131415"_s},
                     {u"[{meta:camera_model}]"_s, u"[]"_s},
                 });
}

TEST_F(ItemFactsTest, AFilmIsFoundThroughALinkToItsFile) {
    const QString film = test::writeFile(dir.path(), u"films/the.quiet.field.2019.mkv"_s, "not probed here");
    LibraryMovie movie;
    movie.filePath = QFileInfo(film).canonicalFilePath();
    movie.fileName = u"the.quiet.field.2019.mkv"_s;
    movie.extension = u".mkv"_s;
    movie.title = u"The Quiet Field"_s;
    movie.year = u"2019"_s;
    movie.tmdbId = 5150;
    movie.videoCodec = u"hevc"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    const QString link = at(u"watch.mkv"_s);
    ASSERT_TRUE(QFile::link(film, link));

    expectTokens(factsOf(link, ItemFacts()),
                 {
                     {u"{meta:title} ({meta:year}) [{meta:tmdb_id}]"_s, u"The Quiet Field (2019) [5150]"_s},
                     {u"{if:eq:{meta:video_codec}:hevc:HEVC_:}{name}"_s, u"HEVC_clip"_s},
                 });
}

TEST_F(ItemFactsTest, TheYardsRulesReadTheStoredFactsOfTheRealItem) {
    const QString path = photo(u"IMG_20240506_070809.jpg"_s, nullptr, nullptr);
    LibraryMediaItem home;
    home.filePath = path;
    home.fileName = u"IMG_20240506_070809.jpg"_s;
    home.extension = u".jpg"_s;
    home.mediaType = u"Image"_s;
    home.resolution = u"1080p"_s;
    ASSERT_TRUE(saveLibraryMediaItem(*database, home));

    RenameRule rule;
    rule.type = RenameRuleType::Template;
    rule.scope = RenameRuleScope::FilenameOnly;
    rule.replacement = u"{name} {meta:resolution}"_s;
    RenameProfile profile;
    profile.name = u"Resolution"_s;
    profile.rulesJson = encodeRenameRules({rule});
    ASSERT_TRUE(saveRenameProfile(*database, profile));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    settings.setStringList(u"naming_rules_photo"_s, {QString::number(profile.id)});

    const auto namer = fileBasedNamer(*database, settings, LibraryFileKind::photo, {});
    ASSERT_TRUE(namer) << namer.error().toStdString();
    // The stored resolution, not the 48p of the picture itself.
    EXPECT_EQ((*namer)(path), u"2024-05-06_07-08-09 1080p.jpg"_s);
}

}  // namespace
}  // namespace vlx
