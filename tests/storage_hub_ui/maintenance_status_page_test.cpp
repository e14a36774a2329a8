// The hub's Maintenance page over a real scheduler: a job that failed shows
// its error and "Run again", and once it runs again the error goes and its
// button waits disabled until the run ends.
#include "app/storage_hub/ui/maintenance_status_page.h"

#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QLabel>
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

bool showsText(const QWidget& page, const QString& text) {
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&page) && label->text().contains(text)) return true;
    }
    return false;
}

TEST(MaintenanceStatusPageTest, WithoutARegisteredJobItSaysOnlyThat) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    MaintenanceStatusPage page(scheduler, settings, clock);
    page.show();
    EXPECT_TRUE(showsText(page, u"No scheduled jobs are registered on this build."_s));
    EXPECT_FALSE(showsText(page, u"Nothing has run yet"_s));
    EXPECT_FALSE(showsText(page, u"All 0 jobs"_s));
}

TEST(MaintenanceStatusPageTest, AFailedJobRunningAgainLosesItsErrorAndWaits) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    std::atomic_bool fail = true;
    std::atomic_bool release = false;
    scheduler.registerMaintenanceJob(
        {u"sweep"_s, u"Subtitle sidecar sweep"_s, 6h, false, false, [&](std::stop_token) -> std::optional<qint64> {
             if (fail) throw std::runtime_error("the share went away");
             while (!release) std::this_thread::sleep_for(5ms);
             return 0;
         }});
    // A failed check must not leave the run waiting for the scheduler to go.
    struct Release {
        std::atomic_bool& flag;
        ~Release() { flag = true; }
    } releaseAtEnd{release};
    MaintenanceStatusPage page(scheduler, settings, clock);
    page.show();
    EXPECT_TRUE(showsText(page, u"Nothing has run yet"_s));

    ASSERT_EQ(scheduler.runJobNow(u"sweep"_s), BackgroundMaintenanceScheduler::JobStart::started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, u"the share went away"_s); }, 5000));
    auto* button = page.findChild<QPushButton*>(u"run-sweep"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"Run again"_s);
    EXPECT_TRUE(showsText(page, u"Subtitle sidecar sweep · Failed"_s));

    fail = false;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, u"Running now"_s); }, 5000));
    EXPECT_FALSE(showsText(page, u"the share went away"_s));
    for (const QPushButton* run : page.findChildren<QPushButton*>(u"run-sweep"_s)) {
        if (!run->isVisibleTo(&page)) continue;
        EXPECT_EQ(run->text(), u"Running…"_s);
        EXPECT_FALSE(run->isEnabled());
    }
    release = true;
    ASSERT_TRUE(scheduler.waitForIdle(5s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(page, u"Running now"_s); }, 5000));
    EXPECT_FALSE(showsText(page, u"Run again"_s));
}

}  // namespace
}  // namespace vlx
