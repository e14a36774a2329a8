/*
 * Drives a MaintenanceSection over a real BackgroundMaintenanceScheduler with small hand-written
 * jobs and a clock moved by hand, then reads its headline, summary and details back as text. Jobs
 * are started with runJobNow and do their work apart from the test, so results are polled for
 * while the event loop turns. Each test also waits for the scheduler to go idle after its last
 * job. The section gets plain pointers to the scheduler, settings, clock and expanded flag, so
 * these are declared before it and outlive it.
 */
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/sections/maintenance_section.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <future>
#include <stdexcept>

namespace vlx {
namespace {

TEST(MaintenanceSection, FollowsTheJobsAsTheyRunAndOpensIntoTheirDetails) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    // This test never starts the vacuum job: it is there to make the summary count 2 jobs and to
    // show later that a job that has not run needs no attention.
    scheduler.registerMaintenanceJob({QStringLiteral("vacuum"), QStringLiteral("Vacuum"), std::chrono::minutes(60),
                                      false, true, [](std::stop_token) { return std::optional<qint64>(); }});
    // Throwing is how a job fails here: the exception stays inside the scheduler and comes back as
    // the "needs attention" headline.
    scheduler.registerMaintenanceJob(
        {QStringLiteral("trim"), QStringLiteral("Trim"), std::chrono::minutes(60), false, true,
         [](std::stop_token) -> std::optional<qint64> { throw std::runtime_error("disk full"); }});
    // Counts the calls of the details builder and numbers each label, so the text on screen tells
    // which build it came from.
    int built = 0;
    bool expanded = false;
    MaintenanceSection section(
        &scheduler, &settings, &clock,
        [&built] {
            ++built;
            return new QLabel(QStringLiteral("details %1").arg(built));
        },
        &expanded);
    section.show();
    EXPECT_EQ(section.headlineLabel()->text(), QStringLiteral("No maintenance has run yet"));
    EXPECT_EQ(section.summaryLabel()->text(), QStringLiteral("2 jobs · the first runs start shortly after VLX opens"));
    EXPECT_EQ(built, 0) << "closed when first drawn";

    auto* toggle = section.findChild<QToolButton*>();
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(expanded);
    // Labels of an earlier build can still be children of the section, so only those visible
    // within it count.
    auto detailsShown = [&section](const QString& text) {
        for (const QLabel* label : section.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&section) && label->text() == text) return true;
        }
        return false;
    };
    // The details show on the next turn of the event loop; the newest build is the one shown.
    auto newestShown = [&] { return built > 0 && detailsShown(QStringLiteral("details %1").arg(built)); };
    EXPECT_TRUE(QTest::qWaitFor(newestShown, 5000));
    // The count is noted, not assumed to be 1, so the later checks hold however often the details
    // were built before the run.
    const int builtBeforeTheRun = built;

    ASSERT_EQ(scheduler.runJobNow(QStringLiteral("trim")), BackgroundMaintenanceScheduler::JobStart::started);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return section.headlineLabel()->text() == QStringLiteral("1 job needs attention"); }, 5000));
    // The manual clock has not moved since the job failed, so the age is zero and reads "just
    // now".
    EXPECT_EQ(section.summaryLabel()->text(), QStringLiteral("Trim failed just now"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return built > builtBeforeTheRun && newestShown(); }, 5000))
        << "the details are built again as the jobs change";
    EXPECT_FALSE(detailsShown(QStringLiteral("details %1").arg(builtBeforeTheRun)));
    EXPECT_TRUE(scheduler.waitForIdle(std::chrono::seconds(5)));
}

// The details are built again as the jobs change: a keyboard user on one of
// their buttons stays on it.
TEST(MaintenanceSection, AButtonOfTheDetailsKeepsTheKeyboardWhenTheyAreBuiltAgain) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    scheduler.registerMaintenanceJob(
        {QStringLiteral("trim"), QStringLiteral("Trim"), std::chrono::minutes(60), false, true,
         [](std::stop_token) -> std::optional<qint64> { throw std::runtime_error("disk full"); }});
    // A QPointer turns null when its button is deleted. If the first button is gone by the time of
    // the comparison below, `newest != first` compares a live button with null and still holds.
    QPointer<QPushButton> newest;
    bool expanded = true;
    MaintenanceSection section(
        &scheduler, &settings, &clock,
        [&newest] {
            newest = new QPushButton(QStringLiteral("Open Maintenance"));
            // The buttons of all builds share text and object name, so the test tells them apart
            // by pointer alone.
            newest->setObjectName(QStringLiteral("open-maintenance"));
            return newest.data();
        },
        &expanded);
    section.show();
    // Qt gives keyboard focus only within the active window, so the activation is awaited before
    // setFocus.
    section.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&section));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newest != nullptr && newest->isVisible(); }, 5000));
    QPointer<QPushButton> first = newest;
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == first; }, 5000));

    ASSERT_EQ(scheduler.runJobNow(QStringLiteral("trim")), BackgroundMaintenanceScheduler::JobStart::started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newest != first && newest->isVisible(); }, 5000));
    // Read without another wait: the focus must already be on the new button once that button is
    // visible.
    EXPECT_EQ(QApplication::focusWidget(), newest.data());
    EXPECT_TRUE(scheduler.waitForIdle(std::chrono::seconds(5)));
}

// While a job runs nothing signals the section, yet its times move on.
TEST(MaintenanceSection, WhileAJobRunsItsTimesAreReadAgain) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    // Written on the job's thread and read on the test's, hence atomic.
    std::atomic<bool> started = false;
    // Keeps the vacuum job running until the test lets it go. A shared_future can be copied into
    // the job's lambda, a plain future cannot. If an assertion ends the test early, the promise is
    // destroyed before the scheduler, which makes the future ready and ends the wait.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    scheduler.registerMaintenanceJob(
        {QStringLiteral("trim"), QStringLiteral("Trim"), std::chrono::minutes(60), false, true,
         [](std::stop_token) -> std::optional<qint64> { throw std::runtime_error("disk full"); }});
    scheduler.registerMaintenanceJob({QStringLiteral("vacuum"), QStringLiteral("Vacuum"), std::chrono::minutes(60),
                                      false, true, [&started, released](std::stop_token) {
                                          started = true;
                                          released.wait();
                                          return std::optional<qint64>();
                                      }});
    // Trim fails before the section exists, so the summary has a past failure whose age can grow
    // while vacuum runs.
    ASSERT_EQ(scheduler.runJobNow(QStringLiteral("trim")), BackgroundMaintenanceScheduler::JobStart::started);
    ASSERT_TRUE(scheduler.waitForIdle(std::chrono::seconds(5)));
    bool expanded = false;
    MaintenanceSection section(&scheduler, &settings, &clock, {}, &expanded);
    section.show();
    ASSERT_EQ(scheduler.runJobNow(QStringLiteral("vacuum")), BackgroundMaintenanceScheduler::JobStart::started);
    // The start was announced before the job's work began: let it arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    // Uses up the queued start announcement now, so that it cannot be what changes the summary
    // later.
    QCoreApplication::processEvents();
    EXPECT_EQ(section.summaryLabel()->text(), QStringLiteral("Trim failed just now"));

    // The failure is now 14 minutes old by the manual clock, but moving that clock tells the
    // section nothing. The old text is therefore expected first, and the new one only after the
    // section reads the time again in real time, while the manual clock stands still.
    clock.advance(std::chrono::minutes(14));
    QCoreApplication::processEvents();
    EXPECT_EQ(section.summaryLabel()->text(), QStringLiteral("Trim failed just now")) << "no signal came";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return section.summaryLabel()->text() == QStringLiteral("Trim failed 14 minutes ago"); }, 8000));
    // The job has to be let go before the wait for idle, which would otherwise run out its 5
    // seconds.
    release.set_value();
    EXPECT_TRUE(scheduler.waitForIdle(std::chrono::seconds(5)));
}

// "All maintenance ran normally" reads on either theme's cards.
TEST(MaintenanceSection, ARunThatWentWellReadsOnBothThemes) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    scheduler.registerMaintenanceJob({QStringLiteral("vacuum"), QStringLiteral("Vacuum"), std::chrono::minutes(60),
                                      false, true, [](std::stop_token) { return std::optional<qint64>(); }});
    ASSERT_EQ(scheduler.runJobNow(QStringLiteral("vacuum")), BackgroundMaintenanceScheduler::JobStart::started);
    ASSERT_TRUE(scheduler.waitForIdle(std::chrono::seconds(5)));
    ThemeState theme(settings);
    UiScaleState scale;
    QWidget window;
    // The scope is put on the window, and the section, as its child, takes theme and scale from
    // there. The window also owns the section and deletes it.
    installUiScope(&window, &theme, &scale);
    bool expanded = false;
    auto* section = new MaintenanceSection(&scheduler, &settings, &clock, {}, &expanded, &window);
    window.show();
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        theme.setThemeMode(mode);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return section->headlineLabel()->text() == QStringLiteral("All maintenance ran normally"); }, 5000));
        // In the second round the headline already has the awaited text and the wait returns at
        // once, so this call is what lets queued work of the theme change run before the colour is
        // read.
        QCoreApplication::processEvents();
        const QColor text = section->headlineLabel()->palette().color(QPalette::WindowText);
        // Text and surface are both read after the switch, so a colour that suits only one theme
        // fails in the other round.
        EXPECT_GE(vlx::contrastRatio(text, paletteOf(section).surfaceColor()), 4.5)
            << (mode == ThemeMode::Dark ? "dark" : "light");
    }
}

}  // namespace
}  // namespace vlx
