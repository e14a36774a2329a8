// The integrity scan as the dashboard starts it: its progress throttle, its
// notice, its record in the settings, and that it never runs beside another
// integrity pass nor deletes the rows of a drive that is not mounted.
#include "app/views/dashboard/integrity/integrity_run.h"
#include "tests/catalog/integrity_scan_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vlx {
namespace {

using namespace std::chrono_literals;

TEST(IntegrityRunTexts, TitleSeverityAndRunningLabel) {
    struct Case {
        IntegrityScanOutcome outcome;
        QString title;
        bool warning;
    };
    // Either a flagged file or a note about unchecked files makes the notice a warning, so the
    // third case warns although its title reports 0 issues. Only a count of 1 takes the singular.
    const Case cases[] = {
        {{0, std::nullopt}, QStringLiteral("Integrity scan complete — 0 issues found"), false},
        {{1, std::nullopt}, QStringLiteral("Integrity scan complete — 1 issue found"), true},
        {{0, QStringLiteral("3 files in /mnt/tv were not checked because drive not connected.")},
         QStringLiteral("Integrity scan complete — 0 issues found"),
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integrityNoticeTitle(c.outcome.flagged), c.title);
        EXPECT_EQ(integrityNoticeIsWarning(c.outcome), c.warning) << c.title.toStdString();
    }
    // With nothing skipped there is no text at all, rather than an empty one.
    EXPECT_EQ(integrityNoticeText({0, std::nullopt}), std::nullopt);
    // The third value is the number of files skipped as unchanged. Its sentence comes before the
    // note, on a line of its own.
    EXPECT_EQ(integrityNoticeText({0, std::nullopt, 7}),
              QStringLiteral("7 skipped as unchanged since their last check."));
    EXPECT_EQ(integrityNoticeText({1, QStringLiteral("2 files in /mnt/tv were not checked because drive not connected."), 7}),
              QStringLiteral("7 skipped as unchanged since their last check.\n"
                             "2 files in /mnt/tv were not checked because drive not connected."));
    EXPECT_FALSE(integrityNoticeIsWarning({0, std::nullopt, 7})) << "files left alone as unchanged are no warning";
    // A total of 0 means that the number of files is not known yet, so no "0 / 0" is shown.
    EXPECT_EQ(integrityRunningLabel(0, 0), QStringLiteral("Starting…"));
    EXPECT_EQ(integrityRunningLabel(12, 500), QStringLiteral("Scanning 12 / 500…"));
}

// Adds to the integrity pass fixture what the dashboard hands to a run, and counts the calls that
// come back: scans started and statistics reloaded.
class IntegrityRunTest : public test::IntegrityPassFixture {
protected:
    // Runs the real scan on the fixture's library. The counter goes up before the scan is entered,
    // so a scan that is refused because the lock is taken counts as well.
    IntegrityRunServices dashboardServices() {
        return {[this](const IntegrityScanOptions& options, std::stop_token stop) {
                    ++scans;
                    IntegrityScan scan(services());
                    return scan.runIntegrityScan(options, stop);
                },
                settings.get(), &runClock, [this] { ++statisticsReloads; }, threads.runner()};
    }

    // The wait keeps processing events, so results queued for this thread can arrive meanwhile. It
    // returns false if the run is still going after 20 seconds.
    bool waitIdle(IntegrityRun& run) {
        return QTest::qWaitFor([&] { return !run.running(); }, 20000);
    }

    bool rowExists(const char* table, qint64 id) { return stampOf(table, id).has_value(); }

    test::ManualClock runClock;
    QObject owner;
    // Atomic because the scan function that raises it is handed to the background threads, while
    // the test reads it here.
    std::atomic<int> scans = 0;
    int statisticsReloads = 0;
    // Last: it waits for the scans, which use the members above.
    test::BackgroundThreads threads;
};

TEST_F(IntegrityRunTest, ProgressRedrawsAtMostFourTimesASecondAndAlwaysForTheLastReport) {
    // Holds the scan open until the test lets it go, so that no end of the run mixes its own
    // signals into the reports fed in by hand.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    IntegrityRunServices blocked = dashboardServices();
    blocked.runIntegrityScan = [released](const IntegrityScanOptions&, std::stop_token) -> Result<int> {
        released.wait();
        return 0;
    };
    IntegrityRun run(&owner);
    run.start(runClock, settings.get());
    ASSERT_TRUE(run.run(blocked));
    bool redrew = false;
    // Connected after the start, so a change signalled by run() itself is not taken for a redraw.
    QObject::connect(&run, &IntegrityRun::changed, &owner, [&] { redrew = true; });

    struct Report {
        int done;
        qint64 atMs;
        bool redraws;
    };
    const qint64 t0 = 1'000'000;
    // The limit is 250 ms since the last redraw: +249 is too early and +250 redraws. The report at
    // +261 comes only 11 ms later but redraws because 500 of 500 is the last one.
    const Report reports[] = {{0, t0, true},         {1, t0 + 100, false},  {499, t0 + 249, false},
                              {499, t0 + 250, true}, {10, t0 + 260, false}, {500, t0 + 261, true}};
    for (const Report& report : reports) {
        redrew = false;
        run.onProgress(report.done, 500, report.atMs);
        EXPECT_EQ(redrew, report.redraws) << report.done << " at +" << report.atMs - t0;
        // The numbers are stored with every report, also when the redraw is held back and when the
        // count falls from 499 to 10. A later redraw thus shows the current state.
        EXPECT_EQ(run.done(), report.done);
        EXPECT_EQ(run.total(), 500);
    }
    // Must come before the wait, since the blocked scan cannot end without it.
    release.set_value();
    ASSERT_TRUE(waitIdle(run));
}

TEST_F(IntegrityRunTest, AScanRunningElsewhereRefusesTheDashboardsAndNothingIsRecorded) {
    IntegrityRun run(&owner);
    run.start(runClock, settings.get());
    QSignalSpy failed(&run, &IntegrityRun::failed);
    QSignalSpy finished(&run, &IntegrityRun::finished);
    {
        // The scheduled sweep holds the integrity lock.
        const auto sweep = lock.tryTake();
        ASSERT_TRUE(sweep.has_value());
        ASSERT_TRUE(run.run(dashboardServices()));
        EXPECT_FALSE(run.run(dashboardServices()));  // a second start from the view while one runs
        ASSERT_TRUE(waitIdle(run));
    }
    // The first start reached the scan and was refused there; the second was turned away by the
    // run itself and never got that far.
    EXPECT_EQ(scans.load(), 1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().front().toString(), integrityPassBusyText());
    EXPECT_EQ(finished.count(), 0);
    // A refused scan must not look like a completed one, so neither the settings nor the run gets
    // a scan time.
    EXPECT_FALSE(settings->contains(QString::fromLatin1(kLastIntegrityScanMsKey)));
    EXPECT_FALSE(run.lastScanAt().has_value());

    // The lock was released with the block above, and the same run can start again after a
    // failure.
    ASSERT_TRUE(run.run(dashboardServices()));
    ASSERT_TRUE(waitIdle(run));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastIntegrityScanMsKey)), runClock.now().toMSecsSinceEpoch());
    EXPECT_EQ(run.lastScanAt(), runClock.now());
    // Counted over both runs: the refused one did not reload the statistics, the completed one did
    // so once.
    EXPECT_EQ(statisticsReloads, 1);
}

TEST_F(IntegrityRunTest, RowsUnderAnEmptyMountFolderAreKeptAndTheNoticeNamesIt) {
    // A drive that is not mounted leaves its empty mount folder behind; a
    // file deleted from a folder that still holds others is really gone.
    const QString mountFolder = QDir(media).filePath(QStringLiteral("Disk"));
    // Only the mount folder itself is created. The Films folder in the row's path does not exist,
    // just as on a drive that is away.
    ASSERT_TRUE(QDir().mkpath(mountFolder));
    const qint64 unmounted = addRow("library_movies", mountFolder + QStringLiteral("/Films/film.mkv"));
    // This file has no row. It is there so that the Show folder is not empty, which makes the
    // missing gone.mkv a deleted file and not an absent drive.
    writeJunk(QStringLiteral("Show/other.mkv"));
    const qint64 deleted = addRow("library_episodes", QDir(media).filePath(QStringLiteral("Show/gone.mkv")));
    IntegrityRun run(&owner);
    run.start(runClock, settings.get());
    // The run does not count the library here but is told its size, which it records with the
    // finished scan as checked at the end.
    run.setLibraryFileCount(2);
    QSignalSpy finished(&run, &IntegrityRun::finished);

    ASSERT_TRUE(run.run(dashboardServices()));
    ASSERT_TRUE(waitIdle(run));

    ASSERT_EQ(finished.count(), 1);
    // The spy stores signal arguments as variants, so the outcome has to be taken out by its type.
    const auto outcome = finished.front().front().value<IntegrityScanOutcome>();
    EXPECT_TRUE(rowExists("library_movies", unmounted));
    EXPECT_FALSE(rowExists("library_episodes", deleted));
    ASSERT_TRUE(outcome.skippedNote.has_value());
    EXPECT_TRUE(outcome.skippedNote->contains(mountFolder)) << outcome.skippedNote->toStdString();
    EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastIntegrityScanFileCountKey)), 2);
}

TEST_F(IntegrityRunTest, TheNoticeCountsTheFilesLeftAloneAsUnchanged) {
    for (const char* name : {"a.mkv", "b.mkv"}) {
        // The file's date and the one in its row agree, and the row already has the result OK, so
        // the scan has no reason to open the file again.
        addRow("library_episodes", writeJunkDated(QString::fromLatin1(name), test::kLongAgo), QStringLiteral("OK"),
               test::kLater, test::kLongAgo);
    }
    // This row has no earlier result, so the file is checked, and its junk content gets it
    // flagged.
    addRow("library_episodes", writeJunk(QStringLiteral("new.mkv")));
    IntegrityRun run(&owner);
    run.start(runClock, settings.get());
    QSignalSpy finished(&run, &IntegrityRun::finished);

    ASSERT_TRUE(run.run(dashboardServices()));
    ASSERT_TRUE(waitIdle(run));

    ASSERT_EQ(finished.count(), 1);
    const auto outcome = finished.front().front().value<IntegrityScanOutcome>();
    EXPECT_EQ(outcome.flagged, 1);
    EXPECT_EQ(outcome.unchanged, 2);
    // The flagged file does not appear in this text, because the notice gives that number in its
    // title.
    EXPECT_EQ(integrityNoticeText(outcome), QStringLiteral("2 skipped as unchanged since their last check."));
}

}  // namespace
}  // namespace vlx
