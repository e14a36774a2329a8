/*
 * Checks how maintenance run records turn into one status sentence, first through the summary
 * function alone and then through a page frame that reads stored runs. The frame test registers
 * two jobs and stores their run lists before it builds the frame, so the first text on screen
 * already has to count both failures.
 */
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_status.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/maintenance_page_frame.h"
#include "app/ui_kit/ui_scope.h"

#include "tests/support/fixtures.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::MaintenanceRunRecord;

// Start and finish are fixed, so ok is the one thing that differs between records. The optional
// return type lets the result stand in a list beside std::nullopt, a job with no run.
std::optional<MaintenanceRunRecord> run(bool ok) {
    MaintenanceRunRecord record;
    record.startedMs = 1;
    record.finishedMs = 2;
    record.ok = ok;
    return record;
}

TEST(MaintenanceStatus, SummaryByTheLatestRuns) {
    EXPECT_EQ(vlx::summarizeMaintenanceStatus({}).text,
              QStringLiteral("No scheduled jobs are registered on this build"));
    EXPECT_EQ(vlx::summarizeMaintenanceStatus({std::nullopt, std::nullopt}).text,
              QStringLiteral("No maintenance has run yet"));
    EXPECT_EQ(vlx::summarizeMaintenanceStatus({std::nullopt, run(true)}).text,
              QStringLiteral("All maintenance ran normally"));
    EXPECT_EQ(vlx::summarizeMaintenanceStatus({run(false), run(true)}).text, QStringLiteral("1 job needs attention"));
    // The job without a run is not counted: two failures and one nullopt give 2.
    const vlx::MaintenanceStatus two = vlx::summarizeMaintenanceStatus({run(false), run(false), std::nullopt});
    EXPECT_EQ(two.text, QStringLiteral("2 jobs need attention"));
    EXPECT_EQ(two.jobsNeedingAttention, 2);
}

TEST(MaintenancePageFrame, StatusLineTurnsRedWhileJobsNeedAttention) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    vlx::BackgroundWorkGate gate;
    vlx::test::ManualClock clock;
    vlx::BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    for (const char* id : {"cache_trim", "probe_backlog"}) {
        scheduler.registerMaintenanceJob({QLatin1String(id), QLatin1String(id), std::chrono::minutes(60), false, false,
                                          [](std::stop_token) { return std::optional<qint64>(); }});
    }
    // The middle of each key is a job id registered above; the two must match.
    settings.setString(QStringLiteral("vlx_bg_job_cache_trim_runs"), QStringLiteral(R"([{"s":1,"f":2,"ok":false}])"));
    // The last entry decides: this job succeeded first and failed later, so it counts.
    settings.setString(QStringLiteral("vlx_bg_job_probe_backlog_runs"),
                       QStringLiteral(R"([{"s":1,"f":2,"ok":true},{"s":3,"f":4,"ok":false,"e":"disk"}])"));
    vlx::MaintenancePageFrame frame(scheduler, settings, new QLabel(QStringLiteral("jobs")));
    frame.show();
    EXPECT_EQ(frame.statusLabel()->text(), QStringLiteral("2 jobs need attention"));
    EXPECT_EQ(frame.statusLabel()->font().weight(), QFont::DemiBold);
    const bool dark = vlx::paletteOf(&frame).isDark();
    EXPECT_EQ(frame.statusLabel()->palette().color(QPalette::WindowText), QColor(dark ? 0xFCA5A5 : 0x991B1B));
}

}  // namespace
