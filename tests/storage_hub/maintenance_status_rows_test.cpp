// The hub's summary of the housekeeping jobs: what needs attention and when
// each runs next, from a real scheduler and settings store.
#include "app/storage_hub/maintenance_status_rows.h"

#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

MaintenanceJobStatus job(const char* id, std::optional<MaintenanceRunRecord> last = std::nullopt,
                         std::optional<qint64> nextDue = std::nullopt) {
    return {QString::fromLatin1(id), QString::fromLatin1(id), last, nextDue, true, false, false};
}
MaintenanceRunRecord ran(qint64 finishedMs, bool ok = true) {
    return {finishedMs - 1000, finishedMs, ok, std::nullopt, ok ? std::nullopt : std::optional(u"disk full"_s)};
}

TEST(MaintenanceStatusRows, JobsWhoseLastRunFailedNeedAttentionEvenWhileTheyRunAgain) {
    const qint64 now = 1'000'000'000;
    // The ids of the jobs that need attention and run now, and of the one that
    // ran last and the one that runs next ("" for none).
    struct Case {
        const char* name;
        std::vector<MaintenanceJobStatus> jobs;
        QStringList failing;
        QStringList running = {};
        QString last = {};
        QString next = {};
    };
    auto blocked = job("online", ran(now - 10), now + 1);
    blocked.blocked = true;
    auto off = job("off");
    off.enabled = false;
    auto again = job("again", ran(now - 50, false), now + 600'000);
    again.running = true;
    auto blockedNeverRan = job("online");
    blockedNeverRan.blocked = true;
    const Case cases[] = {
        {"nothing ran yet", {job("a"), job("b")}, {}, {}, {}, u"a"_s},
        {"good runs ending together: the first ran last, the sooner due runs next",
         {job("a", ran(now), now + 60'000), job("b", ran(now), now + 30'000)},
         {},
         {},
         u"a"_s,
         u"b"_s},
        {"a job that never ran goes before one due in five minutes",
         {job("soon", ran(now - 1), now + 5 * 60'000), job("never")},
         {},
         {},
         u"soon"_s,
         u"never"_s},
        {"blocked, off and running jobs never run next",
         {blockedNeverRan, off, again},
         {u"again"_s},
         {u"again"_s},
         u"again"_s},
        {"a failed job running again, in table order",
         {blocked, job("first", ran(now - 5, false)), off, again, job("later", ran(now - 20), now + 900'000)},
         {u"first"_s, u"again"_s},
         {u"again"_s},
         u"first"_s,
         u"first"_s},
    };
    auto ids = [](const std::vector<MaintenanceJobStatus>& jobs) {
        QStringList names;
        for (const MaintenanceJobStatus& j : jobs) names << j.id;
        return names;
    };
    auto idOf = [](const std::optional<MaintenanceJobStatus>& j) { return j ? j->id : QString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(failingJobs(c.jobs)), c.failing);
        EXPECT_EQ(ids(runningJobs(c.jobs)), c.running);
        EXPECT_EQ(idOf(lastFinishedJob(c.jobs)), c.last);
        EXPECT_EQ(idOf(nextScheduledJob(c.jobs)), c.next);
    }

    const QDateTime at = QDateTime::fromMSecsSinceEpoch(now);
    EXPECT_EQ(maintenanceJobStatusText(again, at), u"Running now"_s) << "a failed job running again";
    EXPECT_EQ(nextRunText(job("x", ran(now), now + 5 * 60'000), at), u"in 5 minutes"_s);
    EXPECT_EQ(nextRunText(job("x", ran(now), now - 1), at), u"at the next check"_s);
    EXPECT_EQ(nextRunText(job("x"), at), u"at the next check"_s);
}

TEST(MaintenanceStatusRows, AGoodRunSaysWhatItsCountCountsAndHowLongItTook) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'000'000'000);
    const qint64 end = at.toMSecsSinceEpoch() - 3 * 3'600'000;
    auto counted = [end](const char* id, std::optional<qint64> count, qint64 tookMs) {
        return job(id, MaintenanceRunRecord{end - tookMs, end, true, count, std::nullopt});
    };
    const std::pair<MaintenanceJobStatus, const char*> cases[] = {
        {counted("library_rescan", 12, 245'000), "Ran 3 hours ago · 12 new items found · took 4m 5s"},
        {counted("library_rescan", 1, 1'000), "Ran 3 hours ago · 1 new item found · took 1s"},
        {counted("library_rescan", 0, 1'000), "Ran 3 hours ago · 0 new items found · took 1s"},
        {counted("preserved_originals_purge", 1, 500), "Ran 3 hours ago · 1 original removed · took under a second"},
        {counted("art_cache_purge", 4, 1'000), "Ran 3 hours ago · 4 cached images removed · took 1s"},
        {counted("integrity_sweep", 2, 3'725'000), "Ran 3 hours ago · 2 files checked · took 1h 2m"},
        {counted("duplicate_scan", 1, 1'000), "Ran 3 hours ago · 1 item · took 1s"},
        {counted("move_detection", std::nullopt, 1'000), "Ran 3 hours ago · took 1s"},
    };
    for (const auto& [status, expected] : cases) {
        EXPECT_EQ(maintenanceJobStatusText(status, at), QString::fromUtf8(expected)) << status.id.toStdString();
    }
}

TEST(MaintenanceStatusRows, StatusesComeFromTheSchedulerAndItsSettings) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    scheduler.registerMaintenanceJob({u"audit"_s, u"Server match audit"_s, 24h, true, false, {}});
    scheduler.registerMaintenanceJob({u"sweep"_s, u"Subtitle sidecar sweep"_s, 6h, false, false, {}});
    settings.setBool(u"use_online_mode"_s, false);
    settings.setInt(u"vlx_bg_job_sweep_last_run_ms"_s, 5'000);
    settings.setInt(u"vlx_bg_job_sweep_interval_min"_s, 30);
    settings.setBool(u"vlx_bg_job_audit_enabled"_s, false);

    const std::vector<MaintenanceJobStatus> jobs = readMaintenanceJobStatuses(scheduler, settings);
    QStringList ids;
    for (const MaintenanceJobStatus& j : jobs) ids << j.id;
    ASSERT_EQ(ids, QStringList({u"audit"_s, u"sweep"_s})) << "in registration order";
    EXPECT_EQ(jobs[0].label, u"Server match audit"_s);
    EXPECT_TRUE(jobs[0].blocked);
    EXPECT_FALSE(jobs[0].enabled);
    EXPECT_EQ(jobs[0].nextDueMs, std::nullopt);
    EXPECT_FALSE(jobs[1].blocked);
    EXPECT_EQ(jobs[1].nextDueMs, 5'000 + 30 * 60'000) << "the stored interval wins over the default";
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(MaintenanceScheduleTexts, TheScheduleLineSaysWhyAJobWaitsOrWhenItRuns) {
    const qint64 now = 1'000'000'000;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(now);
    MaintenanceJobStatus audit = job("server_audit");
    audit.enabled = false;
    MaintenanceJobStatus trash = job("trash_cleanup");
    trash.enabled = false;
    MaintenanceJobStatus offline = job("missing_episode_scan");
    offline.blocked = true;
    MaintenanceJobStatus running = job("library_rescan");
    running.running = true;
    const std::pair<MaintenanceJobStatus, const char*> cases[] = {
        {audit, "Automatic runs off: turn on in Match Checker"},
        {trash, "Automatic runs off"},
        {offline, "Skipped while offline mode is on"},
        {running, ""},
        {job("x"), "Due at the next check"},
        {job("x", ran(now), now - 1), "Due at the next check"},
        {job("x", ran(now), now + 3 * 3'600'000), "Next in 3 hours"},
    };
    for (const auto& [status, expected] : cases) {
        EXPECT_EQ(maintenanceJobScheduleText(status, at), QString::fromUtf8(expected)) << status.id.toStdString();
    }
    EXPECT_EQ(maintenanceJobDescription(u"pipeline_schedules"_s),
              u"Runs your scheduled pipelines when they are due."_s);
    EXPECT_FALSE(maintenanceJobDescription(u"match_confidence_backfill"_s).has_value());
}

}  // namespace
}  // namespace vlx
