// The integrity scan over a real library: which rows it checks, what it
// stamps, which rows it deletes, what it leaves alone, and that it never runs
// beside another integrity pass.
#include "app/catalog/integrity/integrity_scan.h"
#include "tests/catalog/integrity_scan_fixture.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/support/recorded_notifications.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

using test::kLater;
using test::kLongAgo;

// Runs the whole scan on rows and files made for each test, then compares the places where it
// leaves its result: the returned number of flagged files, the row stamps, the processing entry,
// the log summary and the notification. The scan sorts rows into excluded, unreachable, unchanged
// and to be checked, and only the last group can be stamped or deleted. It takes the shared lock
// before it touches anything and gives it back even when it fails.
class IntegrityScanTest : public test::IntegrityPassFixture {};

TEST_F(IntegrityScanTest, ChecksNewChangedAndFlaggedRowsSkipsUnchangedAndPurgesGoneFiles) {
    const QString good = QDir(media).filePath(QStringLiteral("Show/good.mkv"));
    ASSERT_TRUE(test::makeClip(good));
    const QString junk = writeJunk(QStringLiteral("Show/junk.mkv"));
    const qint64 fresh = addRow("library_episodes", good);
    const qint64 damaged = addRow("library_movies", junk, QStringLiteral("OK"), kLongAgo, kLater);
    // Junk under an OK stamp that is newer than the file: if the scan opened it, the status would
    // turn into StructuralError. The OK found at the end therefore shows that it was skipped.
    const qint64 unchanged = addRow("library_episodes", writeJunkDated(QStringLiteral("Show/unchanged.mkv"), kLongAgo),
                                    QStringLiteral("OK"), kLater, kLongAgo);
    const qint64 gone = addRow("library_movies", QDir(media).filePath(QStringLiteral("gone.mkv")), QStringLiteral("OK"),
                               kLongAgo, kLater, true);
    std::vector<std::pair<int, int>> progress;
    // The progress callback may be called from worker threads, so the list needs a lock.
    std::mutex progressMutex;
    test::LogCapture log;

    IntegrityScan scan(services());
    const auto flagged = scan.runIntegrityScan({[&](int done, int total) {
        std::lock_guard guard(progressMutex);
        progress.emplace_back(done, total);
    }});

    ASSERT_TRUE(flagged.has_value()) << flagged.error().toStdString();
    // A purged row still counts as flagged, although no row is left to show it.
    EXPECT_EQ(*flagged, 2);  // the damaged file and the gone one
    const auto freshStamp = stampOf("library_episodes", fresh);
    ASSERT_TRUE(freshStamp);
    EXPECT_EQ(freshStamp->status, QStringLiteral("OK"));
    ASSERT_TRUE(freshStamp->hash);
    EXPECT_EQ(freshStamp->hash->size(), 64);
    EXPECT_TRUE(freshStamp->checkedAt);
    const auto damagedStamp = stampOf("library_movies", damaged);
    ASSERT_TRUE(damagedStamp);
    EXPECT_EQ(damagedStamp->status, QStringLiteral("StructuralError"));
    EXPECT_TRUE(damagedStamp->detail);
    const auto unchangedStamp = stampOf("library_episodes", unchanged);
    ASSERT_TRUE(unchangedStamp);
    EXPECT_EQ(unchangedStamp->status, QStringLiteral("OK"));
    EXPECT_EQ(unchangedStamp->checkedAt, kLater);
    // An empty result means that the row itself is gone, not just its stamp.
    EXPECT_FALSE(stampOf("library_movies", gone));

    ASSERT_FALSE(progress.empty());
    // Skipped rows count as progress too: three checked and one unchanged make 4 of 4.
    EXPECT_EQ(progress.back(), std::make_pair(4, 4));
    const auto entry = processing.findProcessingJob(QStringLiteral("integrity"));
    // The entry stays after the scan has ended, so its final state and counts can still be read.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, QStringLiteral("Integrity scan"));
    EXPECT_EQ(entry->state, ProcessingState::Done);
    EXPECT_EQ(entry->step, QStringLiteral("file 4 of 4"));
    EXPECT_EQ(entry->done, 4);
    EXPECT_EQ(entry->total, 4);
    EXPECT_TRUE(log.contains(QStringLiteral("IntegrityScan: purged 1 stale records (files not found on disk)")));
    // The groups add up to the four rows: 3 checked (good, junk, gone) and 1 skipped. Purged is a
    // part of checked, so it must not be added again.
    EXPECT_TRUE(log.contains(
        QStringLiteral("IntegrityScan: checked 3, skipped 1 (unchanged), 0 in excluded folders, 0 not reachable, 2 "
                       "flagged, 1 purged")));
    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].first, QStringLiteral("integrityFlagged"));
    // The payload is compared as text, so the order of the keys matters as well as their values.
    EXPECT_EQ(events[0].second.dump(), R"({"flagged":2,"checked":3,"purged":1})");
}

TEST_F(IntegrityScanTest, LeavesExcludedAndUnreachableFilesAloneAndNeverDeletesTheirRows) {
    settings->setString(QStringLiteral("cvn_integrity_exclude_dirs"), QStringLiteral(" Samples ,"));
    const QString offline = QDir(media).filePath(QStringLiteral("offline"));
    // The folder is reported as unreachable, so a file missing from it says nothing about whether
    // the file still exists.
    storage.setProblems({{offline, QStringLiteral("Drive not connected"), QStringLiteral("Connect it.")}});
    const qint64 sample = addRow("library_episodes", writeJunk(QStringLiteral("Show/samples/a.mkv")));
    const qint64 partial = addRow("library_episodes", writeJunk(QStringLiteral("Show/.partial/b.mkv")));
    // No folder here is excluded. The file's own name is, because the file name is matched like
    // any other part of the path.
    const qint64 namedTmp = addRow("library_movies", writeJunk(QStringLiteral("Films/tmp")));
    // This row already says FileNotFound and its file cannot be seen, which makes it the likeliest
    // to be purged by mistake while the drive is away.
    const qint64 away1 = addRow("library_movies", offline + QStringLiteral("/one.mkv"), QStringLiteral("FileNotFound"));
    const qint64 away2 = addRow("library_movies", offline + QStringLiteral("/two.mkv"));
    test::LogCapture log;
    UnreachableFilesReport report;

    IntegrityScan scan(services());
    // The empty first member means that no progress callback is given.
    const auto flagged = scan.runIntegrityScan({{}, &report});

    ASSERT_TRUE(flagged.has_value()) << flagged.error().toStdString();
    EXPECT_EQ(*flagged, 0);
    // The row stored as FileNotFound is left out because it never had the status Unknown. For that
    // one it is enough that it still exists.
    for (const auto& [table, id] : {std::pair{"library_episodes", sample}, std::pair{"library_episodes", partial},
                                    std::pair{"library_movies", namedTmp}, std::pair{"library_movies", away2}}) {
        const auto stamp = stampOf(table, id);
        ASSERT_TRUE(stamp) << id;
        EXPECT_EQ(stamp->status, QStringLiteral("Unknown")) << id;
        EXPECT_FALSE(stamp->checkedAt) << id;
    }
    ASSERT_TRUE(stampOf("library_movies", away1));
    // Only the two files on the missing drive are reported. The three excluded ones appear in the
    // log summary alone.
    EXPECT_EQ(totalSkipped(report), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("IntegrityScan: 2 files in ") + offline +
                             QStringLiteral(" were not checked because drive not connected.")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("IntegrityScan: checked 0, skipped 0 (unchanged), 3 in excluded folders, 2 not reachable, 0 "
                       "flagged, 0 purged")));
    // With nothing flagged the scan sends no notification at all, not one with zeros.
    EXPECT_TRUE(notifications.events().empty());
}

TEST_F(IntegrityScanTest, AFileThatCouldNotBeJudgedKeepsItsLastStamp) {
    // An ffprobe that never answers within the limit.
    const QString tools = dir.filePath(QStringLiteral("tools"));
    const QString fakeProbe = test::writeFile(tools, QStringLiteral("ffmpeg/ffprobe"), "#!/bin/sh\nsleep 20\n");
    // Without the execute permission the system would refuse to start the script, and the test
    // would meet a probe that did not run instead of one that timed out.
    QFile::setPermissions(fakeProbe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The limit of 1 second is far below the script's sleep of 20, so the timeout is reached even
    // on a slow machine. The checker is declared before the scan because the scan's lambda refers
    // to it.
    const IntegrityService slowChecker(FfmpegLocator(tools, QString()), std::chrono::seconds(1));
    const QString clip = QDir(media).filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(test::makeClip(clip));
    // The clip itself is fine, so a check that came to an end would replace HashMismatch. The old
    // status and time can only survive if an unfinished check writes nothing.
    const qint64 id = addRow("library_movies", clip, QStringLiteral("HashMismatch"), kLater, kLongAgo);

    IntegrityScan scan(services([&](const QString& path, const std::optional<QString>& expected, std::stop_token stop) {
        return slowChecker.checkNow(runner, path, expected, std::move(stop));
    }));
    const auto flagged = scan.runIntegrityScan();

    ASSERT_TRUE(flagged.has_value()) << flagged.error().toStdString();
    // The stored status is a fault, but the count covers only what this scan found out for itself.
    EXPECT_EQ(*flagged, 0);
    const auto stamp = stampOf("library_movies", id);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->status, QStringLiteral("HashMismatch"));
    EXPECT_EQ(stamp->checkedAt, kLater);
}

TEST_F(IntegrityScanTest, AFailingWriteFailsTheScanAfterTheEntryIsMarkedFailed) {
    for (int i = 0; i < 5; ++i) addRow("library_episodes", writeJunk(QStringLiteral("e%1.mkv").arg(i)));
    // The table goes away under the scan once the checks have started.
    std::atomic<bool> dropped{false};
    IntegrityScan scan(services([&](const QString& path, const std::optional<QString>& expected, std::stop_token stop) {
        // The table is renamed inside the first check, when the rows have already been read, so
        // the failure hits the write and not the query. exchange() returns the old value, so one
        // caller alone does the renaming, since a second attempt would find no table and fail.
        if (!dropped.exchange(true)) exec("ALTER TABLE library_episodes RENAME TO library_episodes_gone");
        // The real check still has to give a verdict, because a file that is not judged would
        // leave nothing to write.
        return realCheck()(path, expected, std::move(stop));
    }));

    const auto flagged = scan.runIntegrityScan();

    EXPECT_FALSE(flagged.has_value());
    const auto entry = processing.findProcessingJob(QStringLiteral("integrity"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, ProcessingState::Failed);
    // A lock kept after a failure would have later passes refused as busy.
    EXPECT_FALSE(lock.isHeld());
}

TEST_F(IntegrityScanTest, DoesNotStartWhileAnotherIntegrityPassRuns) {
    const qint64 id = addRow("library_episodes", writeJunk(QStringLiteral("a.mkv")));
    {
        const auto sweepRunning = lock.tryTake();
        ASSERT_TRUE(sweepRunning);
        IntegrityScan scan(services());
        const auto refused = scan.runIntegrityScan();
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), integrityPassBusyText());
        EXPECT_FALSE(stampOf("library_episodes", id)->checkedAt);
        // The refusal comes before the processing entry is made, so the running pass is not hidden
        // behind a scan that never began.
        EXPECT_FALSE(processing.findProcessingJob(QStringLiteral("integrity")));
    }
    // The block above has given the lock back, so the same row is now checked, and its junk
    // content is found damaged.
    IntegrityScan scan(services());
    ASSERT_TRUE(scan.runIntegrityScan().has_value());
    EXPECT_EQ(stampOf("library_episodes", id)->status, QStringLiteral("StructuralError"));
}

}  // namespace
}  // namespace vlx
