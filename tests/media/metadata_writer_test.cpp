// Tags written into a video by stream copy with the real ffmpeg, read back
// with ffprobe; the tagged copy takes the video's place only when nothing was
// lost, and the Track Record's undo gives the original back byte for byte.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/media/metadata_writer/metadata_writer_service.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;

const QString kFfmpeg = QStringLiteral("/usr/bin/ffmpeg");
const QString kFfprobe = QStringLiteral("/usr/bin/ffprobe");

// The checks are EXPECT and not ASSERT because a fatal assertion cannot be used in a function that
// returns a value. After a failure the caller goes on with whatever output there was.
QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    // The error output is read only when the check fails, since the streamed message is not
    // evaluated otherwise.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// A tag of the container as ffprobe reads it (Matroska keeps the names in
// upper case, ffprobe shows them as written).
QString containerTag(const QString& path, const QString& key) {
    // A tag the file does not have prints nothing, so the result is then an empty string and not a
    // failure.
    const QByteArray out = runTool(kFfprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("format_tags=") + key, QStringLiteral("-of"),
                                              QStringLiteral("default=nw=1:nk=1"), path});
    return QString::fromUtf8(out).trimmed();
}

class MetadataWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The application's data lies beside the Shows folder and not in it, so its database files
        // never appear in the listings of that folder.
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        QDir().mkpath(dir.filePath(QStringLiteral("Shows")));
        database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        // Shows is stored as a library root, so the clips made there are files inside a known
        // root.
        LibraryRoot root;
        root.path = dir.filePath(QStringLiteral("Shows"));
        root.type = StoredRootKind::fromText(QStringLiteral("TV"));
        ASSERT_TRUE(saveLibraryRoot(*database, root));
    }
    // TearDown runs before the members are destroyed, so the database is closed while its folder
    // still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A one-second clip with a picture and a sound track.
    QString clip(const QString& name) {
        const QString path = dir.filePath(QStringLiteral("Shows/") + name);
        // One picture and one sound source give the two streams that the stream counts rely on.
        // The title "Old" is there to be replaced, and to be found again after an undo.
        // Overwriting is allowed because one test makes the same file name in two rounds.
        runTool(kFfmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=duration=1:size=160x120:rate=10"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
                          QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                          QStringLiteral("aac"), QStringLiteral("-metadata"), QStringLiteral("title=Old"), path});
        return path;
    }

    // Hidden files are listed as well, because the temporary copy of an embed is hidden and a
    // leftover would otherwise go unseen. Sorting by name gives the comparisons a fixed order.
    QStringList showsFolder() const {
        return QDir(dir.filePath(QStringLiteral("Shows"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QStringList entryTypes() const {
        // Held here: a range-for over `.value()` of the returned result would
        // walk a vector already destroyed with that temporary.
        const std::vector<TrackRecordEntry> entries = loadTrackRecordEntries(*database).value();
        QStringList types;
        for (const TrackRecordEntry& entry : entries) types << entry.changeType;
        return types;
    }

    // A folder whose "ffmpeg/" holds the real ffmpeg and, when given, a
    // stand-in ffprobe script.
    FfmpegLocator toolsWithProbe(const std::optional<QByteArray>& probeScript) {
        const QString folder = dir.filePath(QStringLiteral("program/ffmpeg"));
        QDir().mkpath(folder);
        // Only ffmpeg is linked. When no script is given, the folder has no ffprobe at all, which
        // is the case where streams cannot be counted.
        QFile::link(kFfmpeg, folder + QStringLiteral("/ffmpeg"));
        if (probeScript) {
            test::writeFile(folder, QStringLiteral("ffprobe"), *probeScript);
            // The script is started as a program, so it needs the execute permission that a newly
            // written file lacks.
            QFile::setPermissions(folder + QStringLiteral("/ffprobe"), QFile::ReadOwner | QFile::ExeOwner);
        }
        return FfmpegLocator(dir.filePath(QStringLiteral("program")), QString());
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(MetadataWriterTest, TagsAreWrittenByStreamCopyAndTheUndoGivesTheOriginalBack) {
    const QString video = clip(QStringLiteral("Show S01E02.mkv"));
    // Taken before the embed: the trashed file and the file after the undo are both compared with
    // these bytes.
    const QByteArray original = test::readFile(video);
    MetadataWriterService writer(*database, FfmpegLocator(std::nullopt));
    EmbedTags tags;
    tags.title = QStringLiteral("S01E02 \u2014 Pilot\nsecond line");
    tags.show = QStringLiteral("Show & Co");
    tags.season = QStringLiteral("1");
    tags.episode = QStringLiteral("2");
    tags.tvdbId = QStringLiteral("81189");
    ASSERT_TRUE(writer.embedMetadata(video, tags));

    EXPECT_EQ(containerTag(video, QStringLiteral("title")), QStringLiteral("S01E02 \u2014 Pilot second line"));
    EXPECT_EQ(containerTag(video, QStringLiteral("show")), QStringLiteral("Show & Co"));
    EXPECT_EQ(containerTag(video, QStringLiteral("tvdb_id")), QStringLiteral("81189"));
    // Both tracks of the clip must still be there after the tags were written.
    EXPECT_EQ(writer.countStreams(video), std::optional(2));
    // The tagged copy has taken the video's name, and no temporary file is left beside it.
    EXPECT_EQ(showsFolder(), QStringList{QStringLiteral("Show S01E02.mkv")});
    // The embed's own entry names the trashed original.
    ASSERT_EQ(entryTypes(), QStringList{QStringLiteral("metadata_embed")});
    // With exceptions turned off, broken JSON gives a discarded value that is not an object, so
    // the assertion below fails and nothing is thrown.
    const auto details = nlohmann::json::parse(
        loadTrackRecordEntries(*database).value().back().details.value_or(QString()).toStdString(), nullptr, false);
    ASSERT_TRUE(details.is_object() && details.contains("trashPath"));
    // The recorded path must lead to the untouched original, since the undo needs those bytes to
    // bring it back.
    EXPECT_EQ(test::readFile(QString::fromStdString(details["trashPath"].get<std::string>())), original);

    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    ScanExclusions exclusions(settings, SystemClock::instance());
    auto removal = std::make_shared<LibraryRemoval>(database, exclusions, SystemClock::instance());
    const qint64 embedId = loadTrackRecordEntries(*database).value().back().id;
    QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, removal, {embedId});
    // Waiting this way keeps this thread's events running while it polls, and gives up after 20
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 20000));
    // An undo reports a message for an entry it refuses, so an empty list means the embed was
    // taken back.
    EXPECT_TRUE(run.result().messages.isEmpty()) << run.result().messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(video), original);
    EXPECT_EQ(containerTag(video, QStringLiteral("title")), QStringLiteral("Old"));
}

// In both cases ffmpeg itself works and makes a copy. The embed must fail at the stream check,
// before the copy takes the video's place.
TEST_F(MetadataWriterTest, ACopyThatLostAStreamOrCannotBeCountedKeepsTheFile) {
    struct Case {
        const char* name;
        // The script looks at its last argument, the file to probe. It prints one line for each
        // stream: "0" and "1" for the video, but only "0" for a path with ".vlx-partial-" in it.
        // Two streams against one means the copy lost a stream. Without a script there is no
        // ffprobe to ask.
        std::optional<QByteArray> probe;
    };
    // The copy is FFmpeg's hidden temporary; the stand-in counts one stream
    // fewer there, or cannot count at all.
    const std::vector<Case> cases{
        {"lost a stream",
         QByteArray("#!/bin/sh\nfor a; do last=$a; done\ncase \"$last\" in *.vlx-partial-*) echo 0;; *) printf "
                    "'0\\n1\\n';; esac\n")},
        {"ffprobe missing", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString video = clip(QStringLiteral("Film.mp4"));
        // Read again in each round, because the clip is made anew each time.
        const QByteArray original = test::readFile(video);
        MetadataWriterService writer(*database, toolsWithProbe(c.probe));
        EmbedTags tags;
        tags.title = QStringLiteral("New");
        EXPECT_FALSE(writer.embedMetadata(video, tags)) << c.name;
        EXPECT_EQ(test::readFile(video), original) << c.name;
        EXPECT_EQ(showsFolder(), QStringList{QStringLiteral("Film.mp4")}) << c.name;
        // A refused embed changes nothing, so it must not leave an entry that could be undone.
        EXPECT_TRUE(entryTypes().isEmpty()) << c.name;
        // Without this the second case would still find the first one's script and would not test
        // a missing ffprobe.
        QDir(dir.filePath(QStringLiteral("program"))).removeRecursively();
    }
}

TEST_F(MetadataWriterTest, AFileFfmpegCannotReadAUnknownContainerOrABusyFileIsLeftAlone) {
    const QString broken = test::writeFile(dir.filePath(QStringLiteral("Shows")), QStringLiteral("Broken.mkv"),
                                           "not a video");
    const QString avi = test::writeFile(dir.filePath(QStringLiteral("Shows")), QStringLiteral("Old.avi"), "riff");
    // A real clip, so the reservation is the only thing that can make its embed fail.
    const QString busy = clip(QStringLiteral("Busy.mkv"));
    const QByteArray busyBytes = test::readFile(busy);
    // The reservation stays in scope until the test ends and so covers the embed attempts below.
    std::optional<TargetPathReservation> held = reserveTargetPath(busy);
    ASSERT_TRUE(held);
    MetadataWriterService writer(*database, FfmpegLocator(std::nullopt));
    EmbedTags tags;
    tags.title = QStringLiteral("New");
    for (const QString& path : {broken, avi, busy}) EXPECT_FALSE(writer.embedMetadata(path, tags)) << path.toStdString();
    EXPECT_EQ(test::readFile(broken), QByteArray("not a video"));
    EXPECT_EQ(test::readFile(busy), busyBytes);
    // The names are in sorted order, and the hidden files that would show an abandoned copy are
    // included in the listing.
    EXPECT_EQ(showsFolder(),
              (QStringList{QStringLiteral("Broken.mkv"), QStringLiteral("Busy.mkv"), QStringLiteral("Old.avi")}));
    EXPECT_TRUE(entryTypes().isEmpty());
}

}  // namespace
