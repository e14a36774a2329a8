// When the scheduled integrity scan runs, and the one-off repair of doubtful
// "OK" stamps.
#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/integrity/integrity_schedule.h"
#include "tests/catalog/integrity_scan_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Runs the scheduled scan against a clock held at one moment, and the one-time repair of stored
// "OK" results against rows placed in both library tables. The schedule tests write the interval
// and last scan time into settings, call the scheduler, then read back the log and the same
// settings, because a scan that was not due also returns success. The repair tests share a marker
// setting that decides whether the repair does anything, so a test that wants a second run removes
// it first.
class IntegrityScheduleTest : public test::IntegrityPassFixture {
protected:
    // Whether the scheduled scan ran, seen by the summary it logs.
    bool scheduledScanRan(const test::ManualClock& at) {
        test::LogCapture log;
        IntegrityScan scan(services());
        // A scan that is not due is still a success, so this only rules out an error. Whether
        // anything ran has to be read from the log.
        EXPECT_TRUE(maybeRunScheduledIntegrityScan(scan, *settings, at).has_value());
        // The library is empty in the test that calls this, so a scan that ran logs zeros. The
        // text is the start of the summary line and stops before the later counts.
        return log.contains(QStringLiteral("IntegrityScan: checked 0, skipped 0"));
    }

    // The -1 stands for "never stored" and cannot be mistaken for a time these tests write.
    qint64 lastScanMs() const { return settings->getInt(QStringLiteral("cvn_last_integrity_scan_ms")).value_or(-1); }
};

// The limit is inclusive: weekly is due at exactly 7 * 86,400,000 = 604,800,000 ms and not one
// millisecond sooner. A month counts as a fixed 30 days. With no schedule stored, or with
// "manual", even 400 days do not start a scan.
TEST_F(IntegrityScheduleTest, ScansWhenTheIntervalHasPassedAndStoresTheTime) {
    test::ManualClock clock;
    const qint64 now = clock.now().toMSecsSinceEpoch();
    const qint64 day = 86'400'000;
    struct Case {
        std::optional<QString> schedule;
        qint64 lastAgo;  // how long before now the last scan finished
        bool runs;
    };
    const Case cases[] = {
        {std::nullopt, 400 * day, false},
        {QStringLiteral("manual"), 400 * day, false},
        {QStringLiteral("weekly"), 7 * day, true},
        {QStringLiteral("weekly"), 7 * day - 1, false},
        {QStringLiteral("monthly"), 30 * day, true},
        {QStringLiteral("monthly"), 29 * day, false},
        {QStringLiteral("daily"), 30 * day, true},
        {QStringLiteral("monthly"), -day, true},  // stored in the future: a clock set back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schedule.value_or(QStringLiteral("(none)")).toStdString() + " " + std::to_string(c.lastAgo));
        if (c.schedule) {
            settings->setString(QStringLiteral("cvn_integrity_scan_schedule"), *c.schedule);
        } else {
            // Settings outlive a pass through the loop, so the key is removed to make "no
            // schedule" hold wherever that case stands in the table.
            settings->remove(QStringLiteral("cvn_integrity_scan_schedule"));
        }
        // A negative lastAgo gives a time ahead of the clock: -day stores now + day. Such a time
        // counts as due, otherwise a clock set back would hold scans off until it caught up.
        settings->setInt(QStringLiteral("cvn_last_integrity_scan_ms"), now - c.lastAgo);
        EXPECT_EQ(scheduledScanRan(clock), c.runs);
        // The clock stands still, so a scan that ran stores exactly now, while one that did not
        // run must leave the old value untouched.
        EXPECT_EQ(lastScanMs(), c.runs ? now : now - c.lastAgo);
    }
    // Four of the cases ran a scan, and none of them wrote the file count that the dashboard
    // reads.
    EXPECT_FALSE(settings->contains(QStringLiteral("cvn_last_integrity_scan_file_count")));
}

TEST_F(IntegrityScheduleTest, AFailedScanLeavesTheLastScanTimeAlone) {
    test::ManualClock clock;
    settings->setString(QStringLiteral("cvn_integrity_scan_schedule"), QStringLiteral("weekly"));
    // The lock is held for as long as this variable lives, so it has to stay in scope across the
    // call below.
    const auto otherPass = lock.tryTake();
    IntegrityScan scan(services());

    const auto outcome = maybeRunScheduledIntegrityScan(scan, *settings, clock);

    // No last scan time is stored, yet the scan is attempted and refused. A missing time therefore
    // counts as due.
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), integrityPassBusyText());
    // Had the refused attempt stored a time, the next try would have waited a whole week.
    EXPECT_EQ(lastScanMs(), -1);
}

TEST_F(IntegrityScheduleTest, ReadsTheLastScanForTheDashboard) {
    // The two values report absence differently: a missing time reads as 0, a missing file count
    // as an empty optional.
    EXPECT_EQ(readLastIntegrityScan(*settings), std::make_pair(qint64{0}, std::optional<qint64>()));
    settings->setInt(QStringLiteral("cvn_last_integrity_scan_ms"), 1234);
    settings->setInt(QStringLiteral("cvn_last_integrity_scan_file_count"), 56);
    EXPECT_EQ(readLastIntegrityScan(*settings), std::make_pair(qint64{1234}, std::optional<qint64>(56)));
}

TEST_F(IntegrityScheduleTest, TellsTheDashboardWhetherFfprobeCanBeFound) {
    const QString tools = dir.filePath(QStringLiteral("tools"));
    EXPECT_FALSE(isProbeAvailable(FfmpegLocator(tools, QString())).result());
    const QString probe = test::writeFile(tools, QStringLiteral("ffmpeg/ffprobe"), "#!/bin/sh\n");
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(isProbeAvailable(FfmpegLocator(tools, QString())).result());
}

// One known bad value is enough to doubt a stamp, and an unknown one is not held against it. /a
// has a bit rate of 15, /b is one byte under 16 * 1024 * 1024 = 16,777,216, and /f is 1000 bytes
// with no bit rate, which makes the three rows in the log. /c sits exactly on the size limit and
// stays, as does /d with both values NULL.
TEST_F(IntegrityScheduleTest, RepairSendsDoubtfulOkStampsBackOnceAndThenStartsTheCheck) {
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, integrity_status, integrity_checked_at, "
        "bitrate_kbps, file_size) VALUES "
        "('/a.mkv', 'a.mkv', 'mkv', 'OK', 100, 15, 900000000),"       // bit rate too low
        "('/b.mkv', 'b.mkv', 'mkv', 'OK', 100, 4000, 16777215),"      // just under 16 MiB
        "('/c.mkv', 'c.mkv', 'mkv', 'OK', 100, 4000, 16777216),"      // fine
        "('/d.mkv', 'd.mkv', 'mkv', 'OK', 100, NULL, NULL),"          // nothing known
        "('/e.mkv', 'e.mkv', 'mkv', 'StructuralError', 100, 1, 1)");  // not marked readable
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, integrity_status, integrity_checked_at, "
        "bitrate_kbps, file_size) VALUES ('/f.mkv', 'f.mkv', 'mkv', 'OK', 100, NULL, 1000)");
    std::atomic<int> sweeps{0};
    // The first callable decides whether the check may start, the second starts it. The counter is
    // atomic so that the callable may run on another thread.
    const StampRepairFollowUp followUp{[] { return true; }, [&] { ++sweeps; }, 10ms};
    test::LogCapture log;

    // The counter is read straight after this call, so the call must not return before the
    // follow-up has been started.
    runReadabilityStampRepair(*database, *settings, followUp, {});

    EXPECT_EQ(sweeps.load(), 1);
    EXPECT_TRUE(log.contains(
        QStringLiteral("ReadabilityStampRepair: 3 row(s) marked readable go back to the readability check")));
    EXPECT_EQ(settings->getBool(QStringLiteral("vlx_readability_stamp_repair_v1")), true);
    // Both columns are tested because a repaired row has to lose its check time as well as its
    // status. ORDER BY 1 sorts the union of both tables by path, which gives the list comparison a
    // fixed order.
    const auto ids = database->run([](DbSession& session) -> DbResult<QStringList> {
        QStringList paths;
        auto done = session.query(
            "SELECT file_path FROM library_episodes WHERE integrity_status = 'Unknown' AND "
            "integrity_checked_at IS NULL UNION ALL SELECT file_path FROM library_movies WHERE "
            "integrity_status = 'Unknown' AND integrity_checked_at IS NULL ORDER BY 1",
            {}, [&](const ResultRow& row) {
                paths << row.text(0);
                return true;
            });
        if (!done) return tl::make_unexpected(done.error());
        return paths;
    });
    ASSERT_TRUE(ids.has_value());
    EXPECT_EQ(*ids, (QStringList{QStringLiteral("/a.mkv"), QStringLiteral("/b.mkv"), QStringLiteral("/f.mkv")}));

    // This makes /a and /b doubtful again, so only the stored marker can keep the second repair
    // from touching them.
    exec("UPDATE library_episodes SET integrity_status = 'OK', integrity_checked_at = 100");
    const auto again = repairReadabilityStamps(*database, *settings);
    ASSERT_TRUE(again.has_value());
    // The outer value says that nothing failed, the empty inner one that the repair did not run.
    // That is different from a count of 0.
    EXPECT_FALSE(again->has_value());
}

TEST_F(IntegrityScheduleTest, RepairThatChangedNothingOrWasStoppedStartsNoCheck) {
    std::atomic<int> sweeps{0};
    // An empty library gives the repair nothing to change. It still stores its marker, but starts
    // no check.
    runReadabilityStampRepair(*database, *settings, {[] { return true; }, [&] { ++sweeps; }, 10ms}, {});
    EXPECT_EQ(settings->getBool(QStringLiteral("vlx_readability_stamp_repair_v1")), true);

    // With the marker in place the next call would do nothing, and the stop below would not be put
    // to the test.
    settings->remove(QStringLiteral("vlx_readability_stamp_repair_v1"));
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, integrity_status, file_size) "
        "VALUES ('/f.mkv', 'f.mkv', 'mkv', 'OK', 1000)");
    // The stop is requested before the call, so the follow-up must not start although its first
    // callable says yes.
    std::stop_source disposed;
    disposed.request_stop();
    runReadabilityStampRepair(*database, *settings, {[] { return true; }, [&] { ++sweeps; }, 10s},
                              disposed.get_token());
    // Here the first callable says no. The default token can never be stopped, so a stop plays no
    // part in this call.
    runReadabilityStampRepair(*database, *settings, {[] { return false; }, [&] { ++sweeps; }, 10ms}, {});
    EXPECT_EQ(sweeps.load(), 0);
}

}  // namespace
}  // namespace vlx
