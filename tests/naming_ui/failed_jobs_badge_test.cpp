// The failed-jobs badge over a real scheduler and real run records.
#include "app/naming/ui/small/failed_jobs_badge.h"
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_scheduler.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QHBoxLayout>
#include <QLabel>

#include <stdexcept>

namespace {

using namespace vlx;

// Holds a scheduler with two jobs that throw whenever they run, so a real run produces a failed
// record. Tests either write run records straight into the settings or start a job.
class FailedJobsBadgeTest : public vlx::test::RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        scheduler = std::make_unique<BackgroundMaintenanceScheduler>(*settings, gate, clock);
        for (const char* id : {"cache_trim", "probe_backlog"}) {
            // The id also forms the settings key under which the runs are kept,
            // vlx_bg_job_<id>_runs, which the counting test writes by hand.
            scheduler->registerMaintenanceJob(
                {QLatin1String(id), QLatin1String(id), std::chrono::minutes(60), false, false,
                 [](std::stop_token) -> std::optional<qint64> { throw std::runtime_error("disk full"); }});
        }
    }
    void TearDown() override {
        // A job may still be running, so wait for it before anything it uses goes away. The
        // scheduler is destroyed last because the badge was built on it.
        EXPECT_TRUE(scheduler->waitForIdle(std::chrono::seconds(5)));
        RenameUiTest::TearDown();
        scheduler.reset();
    }
    // The badge at the start of a row, a label after it.
    std::pair<FailedJobsBadge*, QLabel*> badgeRow() {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // With no margin the label's x tells whether the badge takes room: 0 when hidden, the
        // badge width plus the spacing of 6 when shown.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* badge = new FailedJobsBadge(*scheduler, *settings, row);
        auto* label = new QLabel(QStringLiteral("Maintenance"), row);
        layout->addWidget(badge);
        layout->addWidget(label);
        layout->addStretch();
        show(row);
        return {badge, label};
    }

    // Declared before the scheduler, as is the clock, so both are destroyed after it.
    BackgroundWorkGate gate;
    test::ManualClock clock;
    std::unique_ptr<BackgroundMaintenanceScheduler> scheduler;
};

TEST_F(FailedJobsBadgeTest, CountsTheJobsWhoseLastRunFailed) {
    struct Case {
        const char* what;
        const char* cacheTrimRuns;
        const char* probeBacklogRuns;
        bool shown;
        const char* text;
    };
    // Runs are listed oldest first and only the last entry decides. A failure followed by a
    // success counts as 0; a success followed by a failure counts as 1.
    const Case cases[] = {
        {"nothing ran yet", "[]", "[]", false, ""},
        {"all ran well", R"([{"s":1,"f":2,"ok":true}])", R"([{"s":1,"f":2,"ok":true}])", false, ""},
        {"a failure that a later run made good", R"([{"s":1,"f":2,"ok":false},{"s":3,"f":4,"ok":true}])", "[]", false,
         ""},
        {"one last run failed", R"([{"s":1,"f":2,"ok":false}])", R"([{"s":1,"f":2,"ok":true}])", true, "1"},
        {"both last runs failed", R"([{"s":1,"f":2,"ok":false}])",
         R"([{"s":1,"f":2,"ok":true},{"s":3,"f":4,"ok":false,"e":"disk"}])", true, "2"},
    };
    auto [badge, label] = badgeRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->setString(QStringLiteral("vlx_bg_job_cache_trim_runs"), QString::fromLatin1(c.cacheTrimRuns));
        settings->setString(QStringLiteral("vlx_bg_job_probe_backlog_runs"), QString::fromLatin1(c.probeBacklogRuns));
        badge->refresh();
        // Recomputes geometry at once, outer layout before the row, since no event loop runs
        // between refresh() and the position checks.
        window->layout()->activate();
        badge->parentWidget()->layout()->activate();
        EXPECT_EQ(badge->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(badge->text(), QString::fromLatin1(c.text));
            EXPECT_GT(label->x(), badge->width());
        } else {
            // No gap where the badge would be.
            EXPECT_EQ(label->x(), 0);
        }
    }
}

TEST_F(FailedJobsBadgeTest, AppearsWhenAJobFailsWhileItIsShown) {
    auto [badge, label] = badgeRow();
    // Makes sure the appearance below comes from the run and not from an earlier record.
    ASSERT_FALSE(badge->isVisible());
    ASSERT_EQ(scheduler->runJobNow(QStringLiteral("probe_backlog")), BackgroundMaintenanceScheduler::JobStart::started);
    // A started job has not finished yet, and refresh() is not called here: the badge has to
    // notice the failure by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->isVisible(); }, 5000));
    EXPECT_EQ(badge->text(), QStringLiteral("1"));
}

}  // namespace
