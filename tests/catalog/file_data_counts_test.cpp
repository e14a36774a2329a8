// The "File data" counts on a real encrypted library with real files: the
// nine sums over episodes and films, pending meaning exactly the rows the
// only-missing file-data pass works on, and the counts following a pass.
#include "app/catalog/media/file_data_counts.h"

#include "app/catalog/scan/file_enrichment.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/db/tables/library_movies.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

namespace vlx {
namespace {

// Gives every file a codec, bitrate, frame rate and track list, so a pass can fill rows from empty
// files without starting a tool. The HDR format is left unset.
class CompleteProbe final : public MediaProbe {
public:
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        MediaQualityReport report;
        report.videoCodec = QStringLiteral("hevc");
        report.bitrateKbps = 2000;
        report.frameRate = 24.0;
        report.tracksJson = QStringLiteral("{}");
        return report;
    }
};

// Fails like the real probe when its run is stopped: it waits (at most 10 s)
// for the stop and then reports the killed tool.
class StoppedProbe final : public MediaProbe {
public:
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token stop) override {
        // Signals the test before the wait begins, so that the stop is requested while a probe is
        // under way.
        started.release();
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        // The predicate is never true, so only a stop request or the 10 seconds end the wait. The
        // mutex is local because the wait needs a lock, not because anything is shared.
        stopped.wait_for(lock, stop, std::chrono::seconds(10), [] { return false; });
        return tl::make_unexpected(QStringLiteral("ffprobe was stopped."));
    }
    std::binary_semaphore started{0};
};

class FileDataCountsTest : public test::LibraryDatabaseFixture {
protected:
    void SetUp() override {
        // The base class comes first, since the database handed to the enrichment below is its
        // work.
        LibraryDatabaseFixture::SetUp();
        enrichment = std::make_unique<FileEnrichment>(
            FileEnrichment::Services{database, probe, localFileSystem(), gate, SystemClock::instance(), 1, {}, {}});
    }

    // Rows of both tables, each lacking something else; every file is on disk.
    void fillLibrary() {
        const QByteArray columns =
            " (file_path, file_name, extension, video_codec, bitrate_kbps, frame_rate, tracks_json, hdr_format, "
            "file_data_checked_at, is_missing) VALUES ";
        const QByteArray checked = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        // The first three values of each row come from file(), the other seven follow the column
        // list. Four episodes are present; "gone" is absent only by its is_missing flag of 1, as
        // its file is created like the others.
        exec("INSERT INTO library_episodes" + columns + "(" + file("complete") +
             ", 'h264', 100, 25, '{}', 'none', NULL, 0),(" + file("no-rate") +
             ", 'h264', 100, NULL, '{}', 'none', NULL, 0),(" + file("no-rate-no-hdr") +
             ", 'h264', 100, NULL, '{}', NULL, NULL, 0),(" + file("unreadable") + ", NULL, NULL, NULL, NULL, 'none', " +
             checked + ", 0),(" + file("gone") + ", NULL, NULL, NULL, NULL, NULL, NULL, 1)");
        // Empty text in a column must count as missing just as NULL does. "checked-no-bitrate"
        // lacks a value but carries a check time, which keeps it out of the pending rows.
        exec("INSERT INTO library_movies" + columns + "(" + file("empty-codec") +
             ", '', 100, 25, '{}', 'none', NULL, 0),(" + file("empty-hdr") + ", 'hevc', 100, 25, '{}', '', NULL, 0),(" +
             file("checked-no-bitrate") + ", 'hevc', NULL, 25, '{}', 'none', " + checked + ", 0)");
    }

    // Creates an empty file and returns the quoted path, name and extension as SQL text. Nothing
    // is escaped, so neither the stem nor the folder may contain an apostrophe.
    QByteArray file(const char* stem) {
        const QString path = dir.filePath(QString::fromLatin1(stem) + QStringLiteral(".mkv"));
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        return "'" + path.toUtf8() + "', '" + QByteArray(stem) + ".mkv', 'mkv'";
    }

    FileDataCounts counted() {
        const auto counts = database->run([](DbSession& session) { return countFileData(session); });
        EXPECT_TRUE(counts.has_value()) << counts.error().message.toStdString();
        // A failed count is recorded above and then gives empty counts, so the caller's comparison
        // still runs.
        return counts.value_or(FileDataCounts{});
    }

    CompleteProbe probe;
    BackgroundWorkGate gate;
    // Declared last and therefore destroyed first, while the probe and gate it was given still
    // exist.
    std::unique_ptr<FileEnrichment> enrichment;
};

TEST_F(FileDataCountsTest, SumsBothTablesAndPendingIsWhatTheOnlyMissingPassWorksOn) {
    // SQL's SUM over no rows is NULL, yet an empty library must come out as zeros.
    EXPECT_EQ(counted(), FileDataCounts{});
    fillLibrary();
    FileDataCounts expected;
    // Four episodes and three films. The gone row has NULL in every data column but raises none of
    // the lacking counts below.
    expected.present = 7;
    expected.noCodec = 2;      // unreadable, empty-codec
    expected.noBitrate = 2;    // unreadable, checked-no-bitrate
    expected.noFrameRate = 3;  // no-rate, no-rate-no-hdr, unreadable
    expected.noTracks = 1;     // unreadable
    expected.noHdr = 2;        // no-rate-no-hdr, empty-hdr
    // These are no-rate, no-rate-no-hdr, empty-codec and empty-hdr. The unreadable and
    // checked-no-bitrate rows lack values too, but were already checked.
    expected.pending = 4;      // the unchecked rows that lack something
    expected.gone = 1;
    expected.unreadable = 1;
    EXPECT_EQ(counted(), expected);

    const auto toDo =
        database->run([](DbSession& session) { return countFilesForEnrichment(session, true, std::nullopt); });
    // The pass's own query must select as many files as the panel calls pending.
    EXPECT_EQ(toDo, 4);
    enrichment->enrichFileData(true);
    const FileEnrichmentState done = enrichment->state();
    EXPECT_EQ(done.total, 4);
    EXPECT_EQ(done.processed, 4);
    EXPECT_EQ(done.updated, 4);
    const FileDataCounts after = counted();
    EXPECT_EQ(after.pending, 0);
    // The pass gives both no-rate rows 24.0, so 3 falls to 1. The one left is the unreadable row,
    // which an only-missing pass does not visit again.
    EXPECT_EQ(after.noFrameRate, 1);
    EXPECT_EQ(after.unreadable, 1);
}

TEST_F(FileDataCountsTest, AProbeCutShortByStopLeavesTheFileAsItWas) {
    fillLibrary();
    StoppedProbe stopping;
    FileEnrichment pass({database, stopping, localFileSystem(), gate, SystemClock::instance(), 1, {}, {}});
    // enrichFileData does not return until the pass ends, so it needs its own thread for stop() to
    // be called meanwhile.
    std::thread running([&] { pass.enrichFileData(true); });
    ASSERT_TRUE(stopping.started.try_acquire_for(std::chrono::seconds(10)));
    pass.stop();
    running.join();
    const FileEnrichmentState done = pass.state();
    EXPECT_TRUE(done.stopped);
    // The interrupted file counts neither as processed nor as failed, so the next pass finds it
    // pending again.
    EXPECT_EQ(done.processed, 0);
    EXPECT_EQ(done.failed, 0);
    EXPECT_EQ(counted().pending, 4);
    // AND binds tighter than OR here: a row counts if it is marked as damaged, or if it has a
    // check time and is not the unreadable one, whose time fillLibrary set itself.
    const auto damaged = database->run([](DbSession& session) {
        return session.queryValue(
            "SELECT COUNT(*) FROM library_episodes WHERE integrity_status = 'StructuralError' OR "
            "file_data_checked_at IS NOT NULL AND file_name <> 'unreadable.mkv'");
    });
    ASSERT_TRUE(damaged.has_value() && damaged->has_value());
    EXPECT_EQ(std::get<qint64>(**damaged), 0);
}

TEST_F(FileDataCountsTest, TheStateLoadsWhenAskedAndAgainAfterEveryPass) {
    fillLibrary();
    FileDataCountsState state(database, *enrichment);
    EXPECT_EQ(state.phase(), FileDataCountsState::Phase::loading);
    state.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.phase() == FileDataCountsState::Phase::loaded; }, 5000));
    EXPECT_EQ(state.counts().pending, 4);

    enrichment->enrichFileData(true);
    // The phase alone would not do, since it may still be "loaded" from the earlier count; pending
    // reaching 0 shows that a new count came in without a call to load().
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state.phase() == FileDataCountsState::Phase::loaded && state.counts().pending == 0; }, 5000));

    (void)closeLibraryDatabase(database);
    state.load();
    // This wait ends at once if the phase is still "loaded", so the test relies on load() leaving
    // that phase before it returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.phase() != FileDataCountsState::Phase::loading; }, 5000));
    EXPECT_EQ(state.phase(), FileDataCountsState::Phase::failed);
}

// A scan that adds rows while the panel is shown (the folder was added on the
// same page) is counted without waiting for a file-data pass.
TEST_F(FileDataCountsTest, TheStateCountsAgainWhenTheLibraryRowsChange) {
    FileDataCountsState state(database, *enrichment);
    state.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.phase() == FileDataCountsState::Phase::loaded; }, 5000));
    // Waiting for the empty count first means that the 1 seen later can only come from a recount
    // after the save.
    EXPECT_EQ(state.counts().present, 0);

    LibraryMovie film;
    film.filePath = dir.filePath(QStringLiteral("Heat.1995.mkv"));
    film.fileName = QStringLiteral("Heat.1995.mkv");
    film.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.counts().present == 1; }, 5000));
    EXPECT_EQ(state.phase(), FileDataCountsState::Phase::loaded);
    // The film was saved without codec, bitrate or other file data, so it is pending at once.
    EXPECT_EQ(state.counts().pending, 1);
}

}  // namespace
}  // namespace vlx
