// The codec backfill on a real encrypted library with real files: what it
// picks, how far one run goes and where the next one goes on, that a failed
// probe keeps what the row knew, and that two runs never overlap.
#include "app/catalog/media/codec_backfill.h"

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/clock.h"
#include "app/core/once_per_day.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Answers a full report for every file whose name lacks "broken", and a
// failure for the others; can hold its calls until released.
class ScriptedProbe final : public MediaProbe {
public:
    // Records the name and counts itself in flight before it waits, so waitUntilHeld can see a
    // call that is blocked. Without a hold the predicate is already true and the wait returns at
    // once.
    Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token) override {
        std::unique_lock lock(mutex_);
        probed_ << QFileInfo(path).fileName();
        ++inFlight_;
        changed_.notify_all();
        // Waiting gives up the mutex, which lets release() and probed() in from the test's thread.
        changed_.wait(lock, [this] { return !holding_; });
        --inFlight_;
        if (path.contains(QLatin1String("broken"))) return tl::make_unexpected(QStringLiteral("Invalid data found"));
        MediaQualityReport report;
        report.videoCodec = QStringLiteral("h264");
        report.audioCodec = QStringLiteral("aac");
        report.height = 1080;
        report.resolution = QStringLiteral("1080p");
        report.frameRate = 25.0;
        report.bitrateKbps = 4000;
        // A name with "silent" gets a full report but no track inventory, like a file without
        // audio or subtitle streams.
        if (!path.contains(QLatin1String("silent"))) {
            MediaTrack sound;
            sound.index = 1;
            sound.kind = QStringLiteral("audio");
            report.tracksJson = encodeTrackInventory({sound});
        }
        return report;
    }
    // Stops calls that have yet to reach the wait, so it has to come before the run is started.
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Gives false after ten seconds, so a run that never reaches the probe fails the test instead
    // of hanging it.
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return inFlight_ > 0; });
    }
    // Returns a copy made under the lock, because a run on another thread may still be appending.
    QStringList probed() const {
        std::lock_guard lock(mutex_);
        return probed_;
    }

private:
    // Guards the hold flag, the counter and the list, and is the mutex changed_ waits with. It is
    // mutable so that the const probed() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int inFlight_ = 0;
    QStringList probed_;
};

// Joins a CodecBackfill to the fixture's database, the scripted probe and the real file system.
// Tests add files with matching rows, run the backfill, and compare the count it returns, the
// order of probed names and the rows still in need.
class CodecBackfillTest : public test::LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        // The base SetUp has to run first, since the services take the fixture's database.
        codecs = std::make_unique<CodecBackfill>(
            CodecBackfill::Services{database, probe, localFileSystem(), settings, [this] { ++statisticsChanges; }});
    }

    QString media(const QString& name) const { return dir.filePath(QStringLiteral("media/") + name); }

    // A file on disk for each name, and a row that needs codec data for it.
    void addRows(const char* table, const QStringList& names) {
        // mkpath also succeeds when the folder exists, so a test may call addRows more than once.
        QDir().mkpath(dir.filePath(QStringLiteral("media")));
        for (const QString& name : names) {
            QFile file(media(name));
            // Opening for writing creates an empty file. That is enough here, because the scripted
            // probe looks only at the path.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const auto done = database->run([&](DbSession& session) {
                return session.execute(QByteArrayLiteral("INSERT INTO ") + table +
                                           " (file_path, file_name, extension) VALUES (?, ?, 'mkv')",
                                       {media(name), name});
            });
            ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
        }
    }

    // Pads the number to three digits, so the names sort in numeric order: stem "film" and count 2
    // give film001.mkv and film002.mkv.
    static QStringList numbered(const QString& stem, int count) {
        QStringList names;
        for (int i = 1; i <= count; ++i) names << QStringLiteral("%1%2.mkv").arg(stem).arg(i, 3, 10, QLatin1Char('0'));
        return names;
    }

    // A failed query gives -1, which no expected count can equal.
    qint64 needingData() {
        const auto counted = database->run([](DbSession& session) { return countRowsNeedingCodecData(session); });
        EXPECT_TRUE(counted.has_value());
        return counted.value_or(-1);
    }

    int backfill() {
        const auto updated = codecs->backfillCodecData();
        // The message after the check is evaluated only when the check fails, so error() is not
        // touched on a successful result.
        EXPECT_TRUE(updated.has_value()) << updated.error().toStdString();
        return updated.value_or(-1);
    }

    // Ordered by id, which follows the order of insertion, so the first and last rows belong to
    // the first and last names given to addRows.
    std::vector<LibraryEpisode> episodes() {
        return database->run([](DbSession& session) { return selectWhere<LibraryEpisodes>(session, "ORDER BY id"); })
            .value();
    }

    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    ScriptedProbe probe;
    // Raised by the callback handed over in SetUp. A run that updates rows raises it once, however
    // many rows there were; a run that finds nothing leaves it alone.
    int statisticsChanges = 0;
    // Declared after the settings, probe and counter it works with, so it is destroyed before
    // them.
    std::unique_ptr<CodecBackfill> codecs;
};

TEST_F(CodecBackfillTest, ProbesAtMost300FilesARunAndTheNextRunGoesOnWhereItStopped) {
    // 500 episodes and 200 films against a limit of 300 a run make runs of 300, 300 and 100.
    addRows("library_episodes", numbered(QStringLiteral("episode"), 500));
    addRows("library_movies", numbered(QStringLiteral("film"), 200));
    ASSERT_EQ(needingData(), 700);

    EXPECT_EQ(backfill(), 300);
    EXPECT_EQ(needingData(), 400);
    EXPECT_EQ(probe.probed().first(), QStringLiteral("episode001.mkv"));
    EXPECT_EQ(probe.probed().last(), QStringLiteral("episode300.mkv"));
    EXPECT_EQ(statisticsChanges, 1);

    // The rest of the episodes, then the films with what they left.
    EXPECT_EQ(backfill(), 300);
    // Index 300 is the first probe of the second run. That run takes the 200 remaining episodes,
    // indexes 300 to 499, and then 100 films from index 500 on.
    EXPECT_EQ(probe.probed().at(300), QStringLiteral("episode301.mkv"));
    EXPECT_EQ(probe.probed().at(500), QStringLiteral("film001.mkv"));
    EXPECT_EQ(backfill(), 100);
    EXPECT_EQ(needingData(), 0);
    // With nothing left, a run probes no file and reports no change, so the totals below stay at
    // 700 probes and 3 changes.
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(probe.probed().size(), 700);
    EXPECT_EQ(statisticsChanges, 3);
}

TEST_F(CodecBackfillTest, FilesThatCannotBeProbedKeepTheirFactsAndDoNotHoldUpTheRest) {
    // 301 files no probe can read come before one it can: a run probes 300
    // and the next one reaches the readable file.
    addRows("library_episodes", numbered(QStringLiteral("broken"), 301) << QStringLiteral("fine.mkv"));
    // Gives one broken row known facts. Its empty codec still counts as lacking one, so the row is
    // picked and later shows whether a failed probe overwrote anything.
    exec(
        "UPDATE library_episodes SET video_codec = '', audio_codec = 'ac3', frame_rate = 23.976, resolution = '720p', "
        "quality_verdict = 'good', show_name = 'Kept by hand' WHERE file_name = 'broken001.mkv'");
    test::LogCapture log;

    // The result counts rows updated, not files probed: 300 failures give 0, yet they use up the
    // whole limit of the run.
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(probe.probed().size(), 300);
    EXPECT_TRUE(log.contains(QStringLiteral("backfillCodecData: episode broken001.mkv failed — Invalid data found")));
    // Two files are left for this run and only fine.mkv can be read, so 302 rows in need become
    // 301.
    EXPECT_EQ(backfill(), 1);
    EXPECT_EQ(probe.probed().mid(300), (QStringList{QStringLiteral("broken301.mkv"), QStringLiteral("fine.mkv")}));
    EXPECT_EQ(needingData(), 301);

    const std::vector<LibraryEpisode> rows = episodes();
    const LibraryEpisode& broken = rows.front();
    // The column is optional, and an absent value would not equal the empty text; the row must
    // keep its empty string and not fall back to NULL.
    EXPECT_EQ(broken.videoCodec, QStringLiteral(""));
    EXPECT_EQ(broken.audioCodec, QStringLiteral("ac3"));
    EXPECT_EQ(broken.frameRate, 23.976);
    EXPECT_EQ(broken.resolution, QStringLiteral("720p"));
    EXPECT_EQ(broken.qualityVerdict, QStringLiteral("good"));
    const LibraryEpisode& fine = rows.back();
    EXPECT_EQ(fine.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(fine.frameRate, 25.0);
    EXPECT_EQ(fine.resolution, QStringLiteral("1080p"));

    // Once through the table, the next run starts again at its beginning.
    EXPECT_EQ(backfill(), 0);
    // The first two runs made 300 and 2 probes, so index 302 is the first probe of the third.
    EXPECT_EQ(probe.probed().at(302), QStringLiteral("broken001.mkv"));
}

TEST_F(CodecBackfillTest, PicksOnlyRowsOnDiskThatLackACodecTracksOrAFrameRate) {
    addRows("library_movies",
            {QStringLiteral("complete.mkv"), QStringLiteral("empty-codec.mkv"), QStringLiteral("no-tracks.mkv"),
             QStringLiteral("no-rate.mkv"), QStringLiteral("marked-missing.mkv"), QStringLiteral("gone.mkv"),
             QStringLiteral("silent.mkv")});
    // All rows start with the three facts, and the statements that follow take facts from named
    // rows. What remains untouched is complete.mkv, the row that must not be picked.
    const QByteArray complete = "video_codec = 'hevc', tracks_json = '{}', frame_rate = 24";
    exec("UPDATE library_movies SET " + complete);
    exec("UPDATE library_movies SET video_codec = '' WHERE file_name = 'empty-codec.mkv'");
    exec("UPDATE library_movies SET tracks_json = NULL WHERE file_name IN ('no-tracks.mkv', 'silent.mkv')");
    exec("UPDATE library_movies SET frame_rate = NULL WHERE file_name = 'no-rate.mkv'");
    exec("UPDATE library_movies SET video_codec = NULL, is_missing = 1 WHERE file_name = 'marked-missing.mkv'");
    exec("UPDATE library_movies SET video_codec = NULL WHERE file_name = 'gone.mkv'");
    // Only the file goes; the row is not marked missing, so the database alone cannot tell that it
    // is gone.
    ASSERT_TRUE(QFile::remove(media(QStringLiteral("gone.mkv"))));
    // Five of seven: the empty codec, the two without tracks, the one without a frame rate, and
    // gone.mkv. The count reads only the database, so it includes the deleted file, but it leaves
    // out the row marked missing.
    ASSERT_EQ(needingData(), 5);

    test::LogCapture log;
    // One fewer than the count above, because the deleted file is passed over before the probe and
    // without a log line.
    EXPECT_EQ(backfill(), 4);
    EXPECT_EQ(probe.probed(), (QStringList{QStringLiteral("empty-codec.mkv"), QStringLiteral("no-tracks.mkv"),
                                           QStringLiteral("no-rate.mkv"), QStringLiteral("silent.mkv")}));
    EXPECT_FALSE(log.contains(QStringLiteral("gone.mkv")));
    // The file without audio or subtitle streams stores an empty inventory
    // and so stops needing data; only the file that is gone still does.
    EXPECT_EQ(needingData(), 1);
    const auto silent = database->run(
        [](DbSession& session) { return selectWhere<LibraryMovies>(session, "WHERE file_name = 'silent.mkv'"); });
    ASSERT_EQ(silent->size(), 1u);
    EXPECT_EQ(silent->front().tracksJson, encodeTrackInventory({}));
    // An empty inventory reads back as a list with no tracks, which differs from no inventory at
    // all. That difference is what keeps the row from being picked in later runs.
    EXPECT_EQ(readTrackInventory(silent->front().tracksJson), TrackInventory{});
}

TEST_F(CodecBackfillTest, ACallDuringARunWaitsForItAndGetsItsResult) {
    addRows("library_episodes", numbered(QStringLiteral("episode"), 3));
    // The hold must be in place before the first call starts, or its three quick probes could be
    // over before the second call begins.
    probe.hold();
    auto first = std::async(std::launch::async, [this] { return codecs->backfillCodecData(); });
    // Once a probe is blocked the first run is certainly under way, so the second call meets it
    // and cannot become the first itself.
    ASSERT_TRUE(probe.waitUntilHeld());
    EXPECT_TRUE(codecs->isRunning());
    auto second = std::async(std::launch::async, [this] { return codecs->backfillCodecData(); });
    // The timeout is the passing result: the second call has to stay blocked for as long as the
    // first run is held.
    EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout);
    probe.release();
    ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(first.get(), 3);
    // Three probes in total and 3 from both calls show a shared result. A run of its own after the
    // first would have found nothing to do and returned 0.
    EXPECT_EQ(second.get(), 3);
    EXPECT_EQ(probe.probed().size(), 3);
    EXPECT_FALSE(codecs->isRunning());

    // The daily job's body is a run like any other, and reports no count.
    addRows("library_episodes", {QStringLiteral("later.mkv")});
    // The job body is given a function that hands it the backfill. It returns nullopt even though
    // a row was updated, so the fourth probe is the evidence that a run took place.
    EXPECT_EQ(codecBackfillJobBody([this]() -> CodecBackfill& { return *codecs; })({}), std::nullopt);
    EXPECT_EQ(probe.probed().size(), 4);
}

TEST_F(CodecBackfillTest, TheRealProbeFillsRowsAndAFileItCannotReadKeepsItsFacts) {
    QDir().mkpath(dir.filePath(QStringLiteral("media")));
    const ProcessRunner runner;
    // Writes one second of generated media with ffmpeg and returns whether it succeeded. The -t 1
    // stands after the inputs and so limits the output, which is needed because the picture source
    // has no end of its own.
    const auto make = [&](const QString& name, const QStringList& inputs) {
        QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"),
                              QStringLiteral("error")};
        arguments << inputs << QStringLiteral("-t") << QStringLiteral("1") << media(name);
        return runner.run(ProcessRequest(QStringLiteral("ffmpeg"), arguments, 60s)).succeeded();
    };
    const QStringList picture{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=size=320x180:rate=25")};
    ASSERT_TRUE(make(QStringLiteral("with-sound.mkv"),
                     picture + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("sine=duration=1")}));
    ASSERT_TRUE(make(QStringLiteral("picture-only.mkv"), picture));
    QFile broken(media(QStringLiteral("broken.mkv")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Bytes that form no media container, so ffprobe has to fail on a file that does exist.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    for (const char* name : {"with-sound.mkv", "picture-only.mkv", "broken.mkv"}) {
        // All three rows start with the audio codec "kept", which shows afterwards whether a probe
        // replaced, cleared or spared it.
        exec(QByteArrayLiteral("INSERT INTO library_episodes (file_path, file_name, extension, audio_codec) "
                               "VALUES ('") +
             media(QString::fromLatin1(name)).toUtf8() + "', '" + name + "', 'mkv', 'kept')");
    }

    FfprobeMediaProbe ffprobe(runner);
    // The last service, the callback for changed statistics, is left empty; a run that updates
    // rows has to manage without it.
    CodecBackfill real({database, ffprobe, localFileSystem(), settings, {}});
    const auto updated = real.backfillCodecData();
    ASSERT_TRUE(updated.has_value()) << updated.error().toStdString();
    EXPECT_EQ(*updated, 2);

    const std::vector<LibraryEpisode> rows = episodes();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(rows[0].frameRate, 25.0);
    // Only the sound is listed, as the picture stream is not part of the inventory. A missing
    // inventory would count as 0 tracks here and fail the check.
    EXPECT_EQ(readTrackInventory(rows[0].tracksJson).value_or(TrackInventory{}).size(), 1u);
    // The name comes from the height: a picture of 320x180 is 180p.
    EXPECT_EQ(rows[1].resolution, QStringLiteral("180p"));
    // A successful probe also clears: this file has no sound, so "kept" gives way to no codec. The
    // broken file's row below still has it.
    EXPECT_EQ(rows[1].audioCodec, std::nullopt);
    EXPECT_EQ(rows[1].tracksJson, encodeTrackInventory({}));
    EXPECT_EQ(rows[2].videoCodec, std::nullopt);
    EXPECT_EQ(rows[2].audioCodec, QStringLiteral("kept"));
    EXPECT_EQ(needingData(), 1);
}

// The once-a-day gate that a daily caller of the backfill keeps its last run under.
TEST(OncePerDay, PassesOnceADayUnlessForced) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    test::ManualClock clock;
    const QString key = QString::fromLatin1(kLastCodecBackfillKey);
    const qint64 start = clock.now().toMSecsSinceEpoch();

    EXPECT_TRUE(runOncePerDay(settings, key, clock));
    EXPECT_EQ(settings.getInt(key), start);
    clock.advance(1h);
    EXPECT_FALSE(runOncePerDay(settings, key, clock));
    // Forcing passes within the day but leaves the stored time as it was, so a forced run does not
    // move the next regular one.
    EXPECT_TRUE(runOncePerDay(settings, key, clock, true));
    EXPECT_EQ(settings.getInt(key), start);
    clock.advance(24h);
    EXPECT_TRUE(runOncePerDay(settings, key, clock));
    // 1 h and 24 h after the start, 90,000,000 ms in all; an unforced pass stores the new time.
    EXPECT_EQ(settings.getInt(key), start + std::chrono::milliseconds(25h).count());
}

}  // namespace
}  // namespace vlx
