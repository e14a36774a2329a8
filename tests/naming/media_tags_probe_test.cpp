#include "app/core/process_runner.h"
#include "app/naming/item_facts/file_item_facts.h"
#include "app/naming/item_facts/file_parameter_tags.h"
#include "app/naming/recipes/photo_taken_date.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class MediaTagsProbeTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A stand-in ffprobe that leaves a mark when it runs and prints a title.
    QString markingProbe() {
        const QString program = path(QStringLiteral("ffprobe"));
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n"
            "echo '{\"format\":{\"tags\":{\"TITLE\":\"Marked\"}}}'\n");
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return program;
    }

    QTemporaryDir dir;
    ProcessRunner runner;
};

TEST_F(MediaTagsProbeTest, RealFfprobeReadsTheTagsOfAGeneratedSong) {
    const QString song = path(QStringLiteral("song.mka"));
    const ProcessResult made = runner.run(ProcessRequest(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=0.2"),
         QStringLiteral("-metadata"), QStringLiteral("title=Night Train"), QStringLiteral("-metadata"),
         QStringLiteral("artist=Ada Vale"), QStringLiteral("-metadata"), QStringLiteral("date=2019-05-03"), song},
        std::chrono::seconds(30)));
    ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();

    const MediaTags tags = readMediaTags(runner, song);
    EXPECT_EQ(tags.title, QStringLiteral("Night Train"));
    EXPECT_EQ(tags.artist, QStringLiteral("Ada Vale"));
    ASSERT_TRUE(tags.date.has_value());
    EXPECT_EQ(tags.date->time.date(), QDate(2019, 5, 3));

    // A file ffprobe cannot read has no tags, and is no failure.
    QFile junk(path(QStringLiteral("junk.mka")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    const MediaTags none = readMediaTags(runner, junk.fileName());
    EXPECT_FALSE(none.title || none.artist || none.date);
}

// A video as a phone or camera leaves it, with its tags written by ffmpeg.
struct CameraVideo {
    const char* name;
    QStringList metadata;  // key=value pairs handed to -metadata
    const char* make;
    const char* model;
    const char* location;
};

TEST_F(MediaTagsProbeTest, RealFfprobeReadsTheCameraOfAGeneratedVideoFromItsTags) {
    const CameraVideo videos[] = {
        {"phone.mov",
         {u"com.apple.quicktime.make=Apple"_s, u"com.apple.quicktime.model=iPhone 12"_s,
          u"com.apple.quicktime.location.iso6709=+48.8583+002.2945+035.000/"_s},
         "Apple",
         "iPhone 12",
         "+48.8583+002.2945+035.000/"},
        // Matroska keeps its tag names in capitals; the first key of a field wins.
        {"camera.mkv",
         {u"MAKE=Canon"_s, u"MANUFACTURER=Canon Inc."_s, u"MODEL=EOS R6"_s, u"LOCATION=+51.5007-000.1246/"_s},
         "Canon",
         "EOS R6",
         "+51.5007-000.1246/"},
        // A blank key gives way to the next; a file without camera tags has none.
        {"drone.mp4",
         {u"make= "_s, u"manufacturer=DJI"_s, u"gps_coordinates=+22.3+114.1"_s},
         "DJI",
         nullptr,
         "+22.3+114.1"},
        {"plain.mkv", {u"title=Beach"_s}, nullptr, nullptr, nullptr},
    };
    const auto expected = [](const char* text) {
        return text == nullptr ? std::nullopt : std::optional<QString>(QString::fromUtf8(text));
    };
    for (const CameraVideo& video : videos) {
        const QString file = path(QString::fromLatin1(video.name));
        QStringList arguments{
            u"-nostdin"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=duration=0.2:size=64x48"_s};
        // MP4 and QuickTime keep keys of their own only when asked to.
        if (!file.endsWith(u".mkv"_s)) arguments << u"-movflags"_s << u"use_metadata_tags"_s;
        for (const QString& pair : video.metadata) arguments << u"-metadata"_s << pair;
        const ProcessResult made = runner.run(ProcessRequest(u"ffmpeg"_s, arguments << file, std::chrono::seconds(30)));
        ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();

        const MediaTags tags = readMediaTags(runner, file);
        EXPECT_EQ(tags.make, expected(video.make)) << video.name;
        EXPECT_EQ(tags.model, expected(video.model)) << video.name;
        EXPECT_EQ(tags.location, expected(video.location)) << video.name;
        // Rename rules read the model as {meta:camera_model}, as they do a photo's.
        EXPECT_EQ(probeItemFacts(runner, file).metaValue(u"camera_model"), expected(video.model).value_or(QString()))
            << video.name;
    }
}

// A camera video's recording date is the first of its date tags that holds
// a value (the original capture time before the container's creation time,
// QuickTime's and Exif's spellings too); a video without one has none. When
// it was taken: the date in its name, else that recording date, else its
// file time.
TEST_F(MediaTagsProbeTest, AVideoIsDatedByItsContainersCreationTime) {
    const auto local = [](int year, int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
    };
    const struct {
        const char* name;
        QStringList metadata;
        std::optional<qint64> recorded;  // seconds since the epoch
        std::optional<QDateTime> taken;  // none: the file's time
    } videos[] = {
        {"GX010123.mp4",
         {u"creation_time=2023-07-14T10:11:12Z"_s},
         1689329472,
         QDateTime::fromSecsSinceEpoch(1689329472)},
        {"plain.mp4", {}, std::nullopt, std::nullopt},
        {"original.mkv",
         {u"DATETIMEORIGINAL=2020-01-02T03:04:05Z"_s, u"creation_time=2023-07-14T10:11:12Z"_s},
         1577934245,
         QDateTime::fromSecsSinceEpoch(1577934245)},
        {"phone.mkv",
         {u"COM.APPLE.QUICKTIME.CREATIONDATE=2022-03-04T05:06:07Z"_s},
         1646370367,
         QDateTime::fromSecsSinceEpoch(1646370367)},
        // Exif's colons name a local time; a zone after the seconds is ignored.
        {"camera.mkv",
         {u"DATE=2021:06:01 08:09:10"_s},
         local(2021, 6, 1, 8, 9, 10),
         QDateTime::fromSecsSinceEpoch(local(2021, 6, 1, 8, 9, 10))},
        {"zoned.mkv",
         {u"CREATIONDATE=2019:08:07 06:05:04+02:00"_s},
         local(2019, 8, 7, 6, 5, 4),
         QDateTime::fromSecsSinceEpoch(local(2019, 8, 7, 6, 5, 4))},
        // A date in the name comes first.
        {"VID_20240101_120000.mp4",
         {u"creation_time=2023-07-14T10:11:12Z"_s},
         1689329472,
         QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
    };
    for (const auto& video : videos) {
        const QString file = path(QString::fromLatin1(video.name));
        QStringList arguments{
            u"-nostdin"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=duration=0.2:size=64x48"_s};
        for (const QString& pair : video.metadata) arguments << u"-metadata"_s << pair;
        const ProcessResult made = runner.run(ProcessRequest(u"ffmpeg"_s, arguments << file, std::chrono::seconds(30)));
        ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();

        const std::optional<QDateTime> date = videoRecordingDate(runner, file);
        EXPECT_EQ(date ? std::optional(date->toSecsSinceEpoch()) : std::nullopt, video.recorded) << video.name;
        const std::optional<QDateTime> taken = takenDateOfCameraFile(runner, file);
        ASSERT_TRUE(taken) << video.name;
        EXPECT_EQ(taken->toSecsSinceEpoch(), video.taken.value_or(QFileInfo(file).lastModified()).toSecsSinceEpoch())
            << video.name;
    }
}

// The first value a tag name is given decides, even a blank one: a stream's
// tag does not stand in for one the container left empty.
TEST(MediaTagsMapTest, TheFirstValueOfATagNameIsKeptEvenWhenBlank) {
    const ItemFacts facts = parseProbedItemFacts(QByteArrayLiteral(
        R"({"format":{"tags":{"TITLE":" ","MAKE":"Sony"}},)"
        R"("streams":[{"codec_type":"video","tags":{"title":"Main track","make":"Other","artist":"Ada Vale"}}]})"));
    EXPECT_EQ(facts.tag(u"title"), QString());
    EXPECT_EQ(facts.value(ItemFact::title), QString());
    const MediaTags tags = mediaTagsOf(facts);
    EXPECT_EQ(tags.title, std::nullopt);
    EXPECT_EQ(tags.make, u"Sony"_s);
    EXPECT_EQ(tags.artist, u"Ada Vale"_s);
}

TEST_F(MediaTagsProbeTest, FilesOfABlockedTypeAreNeverHandedToTheProbe) {
    const QString probe = markingProbe();
    for (const char* name : {"song.exe", "song.mka.sh", "disk.img", "stream.ts"}) {
        const MediaTags tags = readMediaTags(runner, path(QString::fromLatin1(name)), probe);
        EXPECT_FALSE(tags.title.has_value()) << name;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("ran")))) << name;
    }
    // The same stand-in does run for a media file, so the checks above can fail.
    EXPECT_EQ(readMediaTags(runner, path(QStringLiteral("song.mka")), probe).title, QStringLiteral("Marked"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("ran"))));
}

}  // namespace
}  // namespace vlx
