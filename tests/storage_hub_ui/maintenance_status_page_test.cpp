// The hub's Maintenance page over a real scheduler: a job that failed is
// listed once, first, with its error and "Run again", and once it runs again
// the error goes and its button waits disabled until the run ends.
#include "app/storage_hub/ui/maintenance_status_page.h"

#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Matches part of a label's text, so a phrase is found inside a longer line. Only labels that
// would show with the page count, which lets the negative checks below prove that a text is gone
// even if its label still exists.
bool showsText(const QWidget& page, const QString& text) {
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&page) && label->text().contains(text)) return true;
    }
    return false;
}

// The object names of the job rows shown, top to bottom: the rows join the
// page's one column in the order they are laid out.
QStringList jobRowsShown(const QWidget& page) {
    QStringList names;
    for (const QWidget* row : page.findChildren<QWidget*>()) {
        // Hidden rows are left out, but a job shown in two rows would be listed twice. Comparing
        // the whole list therefore checks the order and that each job appears once.
        if (row->objectName().startsWith(u"job-"_s) && row->isVisibleTo(&page)) names << row->objectName();
    }
    return names;
}

// Asks for more than the text: the message must be the row's exact error, and the row's copy
// button must be shown beside it.
bool showsCopyableError(const QWidget& page, const QString& text) {
    for (const ErrorDetailsRow* row : page.findChildren<ErrorDetailsRow*>()) {
        if (row->isVisibleTo(&page) && row->errorText() == text && row->copyButton()->isVisibleTo(&page)) return true;
    }
    return false;
}

TEST(MaintenanceStatusPageTest, AFailedJobRunningAgainLosesItsErrorAndWaits) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    std::atomic_bool fail = true;
    std::atomic_bool release = false;
    scheduler.registerMaintenanceJob({u"trash"_s, u"Trash cleanup"_s, 24h, false, false,
                                      [](std::stop_token) -> std::optional<qint64> { return std::nullopt; }});
    scheduler.registerMaintenanceJob(
        {u"sweep"_s, u"Subtitle sidecar sweep"_s, 6h, false, false, [&](std::stop_token) -> std::optional<qint64> {
             // The first run fails with this text. Once fail is cleared, a run stays busy until
             // release is set, which holds the page in its running state while it is checked. Both
             // flags are atomic because the job runs beside the test's own thread.
             if (fail) throw std::runtime_error("the share went away");
             while (!release) std::this_thread::sleep_for(5ms);
             return 0;
         }});
    // A failed check must not leave the run waiting for the scheduler to go.
    struct Release {
        std::atomic_bool& flag;
        ~Release() { flag = true; }
    } releaseAtEnd{release};
    // The page takes the scheduler, settings and clock declared above it. Being declared last, it
    // is destroyed first, while all three still exist.
    MaintenanceStatusPage page(scheduler, settings, clock);
    page.show();
    EXPECT_TRUE(showsText(page, u"Has not run yet"_s));
    EXPECT_EQ(jobRowsShown(page), QStringList({u"job-trash"_s, u"job-sweep"_s})) << "in registration order";

    ASSERT_EQ(scheduler.runJobNow(u"sweep"_s), BackgroundMaintenanceScheduler::JobStart::started);
    // The job ends on its own time and the page learns of it through events, so the error is
    // waited for. Once it shows, the button and row order can be checked directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, u"the share went away"_s); }, 5000));
    auto* button = page.findChild<QPushButton*>(u"run-sweep"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"Run again"_s);
    // The manual clock is never advanced in this test, so the failure stays "just now" however
    // long the waits take.
    EXPECT_TRUE(showsText(page, u"Failed just now"_s));
    EXPECT_TRUE(showsCopyableError(page, u"the share went away"_s));
    EXPECT_EQ(jobRowsShown(page), QStringList({u"job-sweep"_s, u"job-trash"_s})) << "the failed job first, once";

    // Cleared before the click, because the run started by it reads the flag at once.
    fail = false;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, u"Running now"_s); }, 5000));
    EXPECT_FALSE(showsText(page, u"the share went away"_s));
    // Every button of this name is visited and the hidden ones skipped, so the check covers
    // whichever row shows the job while it runs.
    for (const QPushButton* run : page.findChildren<QPushButton*>(u"run-sweep"_s)) {
        if (!run->isVisibleTo(&page)) continue;
        EXPECT_EQ(run->text(), u"Running…"_s);
        EXPECT_FALSE(run->isEnabled());
    }
    // Released only after the running state has been checked; earlier, the run could end before
    // the page was looked at.
    release = true;
    ASSERT_TRUE(scheduler.waitForIdle(5s));
    // An idle scheduler does not mean the page has caught up, because waitForIdle says nothing
    // about the widgets. This second wait handles events until the page has dropped the running
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(page, u"Running now"_s); }, 5000));
    EXPECT_FALSE(showsText(page, u"Run again"_s));
    // The successful run clears the failure, so the sweep goes back behind the trash, to its place
    // in registration order. The order is polled because the rows may move later than the texts
    // change.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return jobRowsShown(page) == QStringList({u"job-trash"_s, u"job-sweep"_s});
        },
        5000))
        << jobRowsShown(page).join(u", "_s).toStdString();
}

TEST(MaintenanceStatusPageTest, ABuildWithoutJobsSaysSoAndShowsNoSummary) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    MaintenanceStatusPage page(scheduler, settings, clock);
    page.show();
    EXPECT_TRUE(showsText(page, u"No scheduled jobs are registered on this build."_s));
    // The summary label exists even with no jobs and is merely hidden, so it is its visibility
    // that is checked, not its absence.
    EXPECT_FALSE(page.findChild<QLabel*>(u"maintenance-summary"_s)->isVisibleTo(&page));
}

// The status line over the rows is the kit's: red in the theme's own shade
// and heavier while a job needs attention.
TEST(MaintenanceStatusPageTest, TheStatusLineTurnsRedWhileJobsNeedAttention) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    // The id doubles as the title, since only the number of failing jobs matters here.
    for (const QString& id : {u"cache_trim"_s, u"probe_backlog"_s}) {
        scheduler.registerMaintenanceJob({id, id, 1h, false, false, [](std::stop_token) { return std::optional<qint64>(); }});
    }
    // The run histories are written straight into the settings, under keys that contain the job
    // ids, before the page is built. No job has to run for the page to find failures.
    settings.setString(u"vlx_bg_job_cache_trim_runs"_s, uR"([{"s":1,"f":2,"ok":false}])"_s);
    // This job succeeded first and failed afterwards. It still counts, so the last entry decides
    // and an earlier success does not cover a later failure: one failing job from each key makes
    // the two in the status text.
    settings.setString(u"vlx_bg_job_probe_backlog_runs"_s, uR"([{"s":1,"f":2,"ok":true},{"s":3,"f":4,"ok":false}])"_s);
    MaintenanceStatusPage page(scheduler, settings, clock);
    page.show();
    const QLabel* status = page.findChild<QLabel*>(u"maintenance-summary"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), u"2 jobs need attention"_s);
    EXPECT_EQ(status->font().weight(), QFont::DemiBold);
    // The expected shade follows the theme the page has at the time, so the test holds under a
    // dark and a light one.
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(paletteOf(&page).isDark() ? 0xFCA5A5 : 0x991B1B));
}

}  // namespace
}  // namespace vlx
