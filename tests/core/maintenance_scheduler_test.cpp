/*
 * Drives the maintenance scheduler with a settings file in a temporary directory, a clock the
 * tests leave standing, and jobs that mostly just note their id. The settings are both input and
 * result: tests seed a job's last run, interval or enabled flag under keys built from its id, and
 * read back the last run and the run history. runTick and runJobNow start work on other threads,
 * so waitForIdle has to come before the results are checked. runMaintenanceJob has finished the
 * run when it returns.
 */
#include "app/core/maintenance_scheduler.h"
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_jobs.h"
#include "app/core/maintenance_status.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <future>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using vlx::BackgroundMaintenanceScheduler;
using vlx::MaintenanceJob;

// Members are constructed in the order declared, so dir must stand before settings, and settings,
// gate and clock before the scheduler that is built from them.
class SchedulerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    vlx::BackgroundWorkGate gate;
    vlx::test::ManualClock clock;
    QStringList events;
    std::mutex eventsMutex;
    BackgroundMaintenanceScheduler scheduler{
        settings, gate, clock, [this](const QString& id, const QString&, const QString& event, const QString& error) {
            // Each report becomes one string, such as a:start or bad:failed:disk gone. The lock is
            // needed because jobs report from worker threads.
            std::lock_guard lock(eventsMutex);
            events << id + QLatin1Char(':') + event + (error.isEmpty() ? QString() : QLatin1Char(':') + error);
        }};
    QStringList ran;
    std::mutex ranMutex;

    // The body holds a pointer to the fixture, so its run must be over before the test ends. The
    // count it returns ends up in the run's record; nullopt means there is nothing to count.
    MaintenanceJob::Body recordingBody(const QString& id, std::optional<qint64> count = std::nullopt) {
        return [this, id, count](std::stop_token) {
            std::lock_guard lock(ranMutex);
            ran << id;
            return count;
        };
    }
    // With needsOnline a tick passes the job over while online mode is off; with skipsSlot it runs
    // after the jobs that take a slot, whatever its place in the registration.
    void add(const char* id, std::chrono::minutes interval, bool needsOnline = false, bool skipsSlot = false) {
        const QString name = QString::fromLatin1(id);
        scheduler.registerMaintenanceJob(
            {name, name + QStringLiteral(" title"), interval, needsOnline, skipsSlot, recordingBody(name)});
    }
    QStringList ranJobs() {
        // Hands out a copy made under the lock, so the caller can compare it while workers still
        // append.
        std::lock_guard lock(ranMutex);
        return ran;
    }
    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }
};

TEST_F(SchedulerTest, FirstTickRunsEveryJobOnlineModeAllows) {
    // No job has a stored last run yet, so all are due. use_online_mode is not set either, which
    // counts as online.
    add("a", 60min);
    add("online", 60min, true);
    add("skip", 60min, false, true);
    add("b", 60min);
    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    // Slot-taking jobs run first, in registration order; the skipping job after.
    EXPECT_EQ(ranJobs(), (QStringList{QStringLiteral("a"), QStringLiteral("online"), QStringLiteral("b"),
                                      QStringLiteral("skip")}));
    EXPECT_EQ(settings.getInt(QStringLiteral("vlx_bg_job_a_last_run_ms")), nowMs());
    EXPECT_TRUE(events.contains(QStringLiteral("a:start")));
    EXPECT_TRUE(events.contains(QStringLiteral("a:done")));
}

TEST_F(SchedulerTest, OnlineJobsWaitForOnlineMode) {
    settings.setBool(QStringLiteral("use_online_mode"), false);
    add("offline", 60min);
    add("online", 60min, true);
    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_EQ(ranJobs(), QStringList{QStringLiteral("offline")});
}

struct DueCase {
    int minutesSinceLastRun;
    bool due;
};

class DueRule : public SchedulerTest, public ::testing::WithParamInterface<DueCase> {};

// A job may run a little early: of its 60 minutes, 53 are enough and 52 are not, so the grace is
// at least 7 and less than 8 minutes. Without it, a job looked at just short of its interval would
// wait for another whole tick.
TEST_P(DueRule, HalfATickOfGrace) {
    add("hourly", 60min);
    settings.setInt(QStringLiteral("vlx_bg_job_hourly_last_run_ms"),
                    nowMs() - GetParam().minutesSinceLastRun * 60'000LL);
    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_EQ(ranJobs().contains(QStringLiteral("hourly")), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(Cases, DueRule,
                         ::testing::Values(DueCase{53, true}, DueCase{52, false}, DueCase{0, false},
                                           DueCase{600, true}));

TEST_F(SchedulerTest, StoredIntervalAndEnabledFlagsRule) {
    add("a", 60min);
    add("b", 60min);
    // The stored 10 minutes replace the registered 60. The last run was 5 minutes ago, which the
    // grace makes due for 10 but not for 60, so a run proves that the stored value is used.
    settings.setInt(QStringLiteral("vlx_bg_job_a_interval_min"), 10);
    settings.setInt(QStringLiteral("vlx_bg_job_a_last_run_ms"), nowMs() - 5 * 60'000LL);
    // Job b has never run and would be due; only this flag holds it back.
    settings.setBool(QStringLiteral("vlx_bg_job_b_enabled"), false);
    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_EQ(ranJobs(), QStringList{QStringLiteral("a")});
}

TEST_F(SchedulerTest, DisabledSchedulerRunsNothingButRunJobNowStillRuns) {
    add("a", 60min);
    settings.setBool(QStringLiteral("vlx_bg_scheduler_enabled"), false);
    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_TRUE(ranJobs().isEmpty());
    // The switch stops ticks only, not a run that is asked for by id.
    EXPECT_EQ(scheduler.runJobNow(QStringLiteral("a")), BackgroundMaintenanceScheduler::JobStart::started);
    EXPECT_EQ(scheduler.runJobNow(QStringLiteral("unknown")), BackgroundMaintenanceScheduler::JobStart::notRegistered);
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_EQ(ranJobs(), QStringList{QStringLiteral("a")});
}

TEST_F(SchedulerTest, FailingJobKeepsItsLastRunAndIsRecorded) {
    vlx::test::LogCapture log;
    // Long overdue at an interval of one minute, so the tick runs the job, and easy to recognise
    // afterwards as untouched.
    settings.setInt(QStringLiteral("vlx_bg_job_bad_last_run_ms"), 1234);
    scheduler.registerMaintenanceJob(
        {QStringLiteral("bad"), QStringLiteral("Bad"), 1min, false, false,
         [](std::stop_token) -> std::optional<qint64> { throw std::runtime_error("disk gone"); }});
    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    // Only a successful run moves the last run forward, so a failed job is due again at the next
    // tick.
    EXPECT_EQ(settings.getInt(QStringLiteral("vlx_bg_job_bad_last_run_ms")), 1234);
    EXPECT_TRUE(log.contains(QStringLiteral("BackgroundMaintenanceScheduler: job bad failed: disk gone")));
    EXPECT_TRUE(events.contains(QStringLiteral("bad:failed:disk gone")));
    const auto runs = vlx::readMaintenanceRuns(settings, QStringLiteral("bad"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].ok);
    EXPECT_EQ(runs[0].error, QStringLiteral("disk gone"));
}

TEST_F(SchedulerTest, RunHistoryKeepsTenRecordsWithCounts) {
    scheduler.registerMaintenanceJob({QStringLiteral("count"), QStringLiteral("Count"), 1min, false, false,
                                      recordingBody(QStringLiteral("count"), 7)});
    // Twelve runs against a limit of ten, so the two oldest records must be gone.
    for (int i = 0; i < 12; ++i) scheduler.runMaintenanceJob(QStringLiteral("count"));
    const auto runs = vlx::readMaintenanceRuns(settings, QStringLiteral("count"));
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_TRUE(runs.back().ok);
    EXPECT_EQ(runs.back().count, 7);
    // Every run moves the revision twice, and 12 runs make 24, although only ten records are kept.
    EXPECT_EQ(scheduler.revision(), 24);
}

TEST_F(SchedulerTest, StoredRunsCountOnlyAsTheyWereWritten) {
    const QString key = QStringLiteral("vlx_bg_job_odd_runs");
    // Values are not converted. In the first record the text "true" is not taken as true and 2.5
    // is not a count, but the record stays. The second has text where a number belongs and is
    // dropped whole, which leaves two of three.
    settings.setString(key, QStringLiteral(R"([{"s":1,"f":2,"ok":"true","n":2.5,"e":"late"},)"
                                           R"({"s":"3","f":4,"ok":true},{"s":5,"f":6,"ok":true,"n":3}])"));
    const auto runs = vlx::readMaintenanceRuns(settings, QStringLiteral("odd"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].ok);
    EXPECT_EQ(runs[0].count, std::nullopt);
    EXPECT_EQ(runs[0].error, QStringLiteral("late"));
    EXPECT_TRUE(runs[1].ok);
    EXPECT_EQ(runs[1].count, 3);
    // How it last ran is the record written last, even when its end time is
    // not later than an earlier one's (same millisecond, clock set back).
    settings.setString(key, QStringLiteral(R"([{"s":1,"f":9,"ok":false,"e":"gone"},{"s":3,"f":9,"ok":true}])"));
    ASSERT_TRUE(vlx::lastMaintenanceRun(settings, QStringLiteral("odd")));
    EXPECT_TRUE(vlx::lastMaintenanceRun(settings, QStringLiteral("odd"))->ok);
    // The older failure no longer counts once a later record is a success.
    EXPECT_EQ(vlx::readMaintenanceStatus(settings, {QStringLiteral("odd")}).jobsNeedingAttention, 0);
    EXPECT_FALSE(vlx::lastMaintenanceRun(settings, QStringLiteral("never")).has_value());

    // A damaged history reads as none, and the next run starts a new one.
    settings.setString(key, QStringLiteral(R"([{"s":1,)"));
    EXPECT_TRUE(vlx::readMaintenanceRuns(settings, QStringLiteral("odd")).empty());
    scheduler.registerMaintenanceJob(
        {QStringLiteral("odd"), QStringLiteral("Odd"), 1min, false, false, recordingBody(QStringLiteral("odd"), 1)});
    scheduler.runMaintenanceJob(QStringLiteral("odd"));
    const auto fresh = vlx::readMaintenanceRuns(settings, QStringLiteral("odd"));
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].count, 1);
}

// The histories grow with every run: they have a file of their own, which a
// change of the user's settings does not rewrite.
TEST_F(SchedulerTest, RunHistoriesAreKeptApartFromTheSettings) {
    // A file that is replaced by a new one gets another inode number, so an equal number shows
    // that it was not replaced. A path that cannot be read gives 0, which the assertion below
    // rules out.
    const auto inodeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    scheduler.registerMaintenanceJob({QStringLiteral("count"), QStringLiteral("Count"), 1min, false, false,
                                      recordingBody(QStringLiteral("count"), 7)});
    scheduler.runMaintenanceJob(QStringLiteral("count"));
    // Nothing can be expected on disk before the flush.
    ASSERT_TRUE(settings.flush());
    const QString histories = dir.filePath(QStringLiteral("settings-maintenance_runs.json"));
    const ino_t historiesFile = inodeOf(histories);
    ASSERT_NE(historiesFile, 0u);
    // Only the histories use keys with _runs. The last run stays in the main file, and its key,
    // ending in _last_run_ms, does not match.
    EXPECT_FALSE(vlx::test::readFile(settings.filePath()).contains("_runs"));

    settings.setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
    ASSERT_TRUE(settings.flush());
    EXPECT_EQ(inodeOf(histories), historiesFile);
    // A second store, given only the main path, must find the values of both files.
    const vlx::SettingsStore reader(settings.filePath());
    EXPECT_EQ(vlx::readMaintenanceRuns(reader, QStringLiteral("count")).at(0).count, 7);
    EXPECT_EQ(reader.getInt(QStringLiteral("vlx_bg_job_count_last_run_ms")), nowMs());
}

TEST_F(SchedulerTest, AJobNeverRunsTwiceAtOnce) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs{0};
    scheduler.registerMaintenanceJob({QStringLiteral("slow"), QStringLiteral("Slow"), 1min, false, false,
                                      [&](std::stop_token) -> std::optional<qint64> {
                                          ++runs;
                                          // Holds the run open until the test releases it. The
                                          // limit of 10 seconds keeps a failing test from hanging.
                                          released.wait_for(10s);
                                          return std::nullopt;
                                      }});
    // A started job counts as running at once, so a second ask is answered
    // truthfully even before the first run's worker has begun.
    EXPECT_EQ(scheduler.runJobNow(QStringLiteral("slow")), BackgroundMaintenanceScheduler::JobStart::started);
    EXPECT_TRUE(scheduler.isRunning(QStringLiteral("slow")));
    EXPECT_EQ(scheduler.runJobNow(QStringLiteral("slow")), BackgroundMaintenanceScheduler::JobStart::alreadyRunning);
    // Both calls meet the job while it is held open and must pass it over. If the direct call ran
    // the body, it would block here until the wait timed out, and runs would be 2.
    scheduler.runTick();
    scheduler.runMaintenanceJob(QStringLiteral("slow"));
    release.set_value();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_EQ(runs.load(), 1);
}

// Jobs outside the job table are registered in the order offered; a job without work
// is not part of the build, and guarded work does nothing until its condition
// holds, yet still counts as a run.
TEST_F(SchedulerTest, RegistryRegistersOfferedJobsThatHaveWorkInOrder) {
    vlx::test::LogCapture log;
    bool setupDone = false;
    bool enabled = false;
    // The condition is asked at each run and reads the variable by reference, so changing
    // setupDone later takes effect without registering again.
    vlx::MaintenanceJobRegistry registry([&] { return setupDone; });
    registry.offer({QStringLiteral("later"), QStringLiteral("Later"), 60min, false, false,
                    registry.afterSetup(recordingBody(QStringLiteral("later")))});
    // Wrapping an empty body must give an empty body again; otherwise the registry would take the
    // job for one that has work.
    registry.offer({QStringLiteral("absent"), QStringLiteral("Absent"), 60min, false, false, registry.afterSetup({})});
    registry.offer({QStringLiteral("guarded"), QStringLiteral("Guarded"), 60min, false, false,
                    vlx::runOnlyWhen([&] { return enabled; }, recordingBody(QStringLiteral("guarded")))});
    registry.offer(
        {QStringLiteral("plain"), QStringLiteral("Plain"), 60min, false, true, recordingBody(QStringLiteral("plain"))});
    registry.registerWith(scheduler);
    EXPECT_EQ(scheduler.jobIds(),
              (QStringList{QStringLiteral("later"), QStringLiteral("guarded"), QStringLiteral("plain")}));
    EXPECT_TRUE(log.contains(QStringLiteral("BackgroundMaintenanceScheduler: absent is not part of this build")));

    scheduler.runTick();
    ASSERT_TRUE(scheduler.waitForIdle(10s));
    EXPECT_EQ(ranJobs(), QStringList{QStringLiteral("plain")});
    // The guarded runs store a last run although they did nothing, so later ticks leave these jobs
    // alone until their interval has passed.
    EXPECT_TRUE(settings.getInt(QStringLiteral("vlx_bg_job_later_last_run_ms")).has_value());
    EXPECT_TRUE(settings.getInt(QStringLiteral("vlx_bg_job_guarded_last_run_ms")).has_value());

    setupDone = true;
    enabled = true;
    // Run directly, because the clock has not moved and a tick would find neither job due.
    scheduler.runMaintenanceJob(QStringLiteral("later"));
    scheduler.runMaintenanceJob(QStringLiteral("guarded"));
    EXPECT_EQ(ranJobs(), (QStringList{QStringLiteral("plain"), QStringLiteral("later"), QStringLiteral("guarded")}));
}

}  // namespace
