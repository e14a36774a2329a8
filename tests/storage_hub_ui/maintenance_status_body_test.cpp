// The Dashboard's Maintenance card opened into its job details over a real
// scheduler: the failed job's row, the "Last run", "Running now" and "Next"
// lines, and the way to the hub's Maintenance page.
#include "app/storage_hub/ui/maintenance_status_body.h"

#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/notices.h"
#include "app/views/ui/dashboard/sections/maintenance_section.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The labelled lines shown, top to bottom, as "label: value".
QStringList linesShown(const QWidget& card) {
    QStringList lines;
    // findChildren searches the whole tree below the card, so the lines are found however deeply
    // the section nests them. The result is compared as a whole list, which makes a missing, extra
    // or swapped line fail the test.
    for (const QWidget* line : card.findChildren<QWidget*>(u"status-line"_s)) {
        // isVisibleTo asks whether the line would show if the card did, so a line hidden on its
        // own or inside a hidden parent drops out of the list.
        if (!line->isVisibleTo(&card)) continue;
        lines << line->findChild<QLabel*>(u"status-line-label"_s)->text() + u": "_s +
                     line->findChild<QLabel*>(u"status-line-value"_s)->text();
    }
    return lines;
}

// Matches the whole text, not a part of it. Error rows are asked separately through errorText(),
// so a failed job's message is found even if no plain label carries exactly that text.
bool cardShows(const QWidget& card, const QString& text) {
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&card) && label->text() == text) return true;
    }
    for (const ErrorDetailsRow* row : card.findChildren<ErrorDetailsRow*>()) {
        if (row->isVisibleTo(&card) && row->errorText() == text) return true;
    }
    return false;
}

// Returns null when no button of that name is shown, which lets the same call serve as the
// condition to wait on and as the proof that a job has no row. The button still belongs to the
// card.
QPushButton* shownButton(const QWidget& card, const QString& name) {
    for (QPushButton* button : card.findChildren<QPushButton*>(name)) {
        if (button->isVisibleTo(&card)) return button;
    }
    return nullptr;
}

TEST(MaintenanceStatusBody, TheCardOpensIntoTheFailedJobTheLastTheRunningAndTheNextJob) {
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
             // The exception's text is what the card later shows as the job's error. With fail
             // cleared, the job loops until release is set, so the running state lasts as long as
             // the test needs to look at it.
             if (fail) throw std::runtime_error("the share went away");
             while (!release) std::this_thread::sleep_for(5ms);
             return 0;
         }});
    // The fourth value is true for this job alone: it marks the need for online mode, which is
    // switched off below, so the audit is not offered as the next job.
    scheduler.registerMaintenanceJob({u"audit"_s, u"Server match audit"_s, 24h, true, false,
                                      [](std::stop_token) -> std::optional<qint64> { return std::nullopt; }});
    settings.setBool(u"use_online_mode"_s, false);
    // Setting the flag in a destructor covers an ASSERT that returns early as well. The looping
    // job ignores its stop token, so without this it would never end.
    struct Release {
        std::atomic_bool& flag;
        ~Release() { flag = true; }
    } releaseAtEnd{release};
    int opened = 0;
    bool expanded = true;
    MaintenanceSection card(
        &scheduler, &settings, &clock,
        [&] {
            return maintenanceStatusBody(scheduler, readMaintenanceJobStatuses(scheduler, settings), clock.now(),
                                         [&opened] { ++opened; });
        },
        &expanded);
    card.show();
    // Trash and sweep are both due, as neither has run; the one registered first is named. With
    // nothing running, the "Running now" line is absent altogether.
    EXPECT_EQ(linesShown(card),
              QStringList({u"Last run: Nothing has run yet"_s, u"Next: Trash cleanup · at the next check"_s}));
    EXPECT_TRUE(cardShows(card, u"All 3 jobs, what each last did, and Run now"_s));

    ASSERT_EQ(scheduler.runJobNow(u"trash"_s), BackgroundMaintenanceScheduler::JobStart::started);
    ASSERT_TRUE(scheduler.waitForIdle(5s));
    // The clock moves only here. The minute puts the sweep's run clearly after the trash's, and it
    // also shortens the trash's remaining wait, which the "Next" line shows further down.
    clock.advance(1min);
    ASSERT_EQ(scheduler.runJobNow(u"sweep"_s), BackgroundMaintenanceScheduler::JobStart::started);
    // qWaitFor keeps handling events while it polls, so the card can take in the finished run; a
    // plain blocking wait would hold up its updates.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownButton(card, u"run-sweep"_s) != nullptr; }, 5000));
    EXPECT_EQ(shownButton(card, u"run-trash"_s), nullptr) << "only a failed job has a row of its own";
    QPushButton* again = shownButton(card, u"run-sweep"_s);
    EXPECT_EQ(again->text(), u"Run again"_s);
    EXPECT_TRUE(cardShows(card, u"Subtitle sidecar sweep · Failed just now"_s));
    EXPECT_TRUE(cardShows(card, u"the share went away"_s));
    // The sweep failed a minute after the trash ran, so it ran last; the trash
    // waits a day, and the sweep never succeeded, so it is due at once; the
    // audit needs online mode, which is off.
    EXPECT_EQ(linesShown(card), QStringList({u"Last run: Subtitle sidecar sweep · Failed just now"_s,
                                             u"Next: Subtitle sidecar sweep · at the next check"_s}));

    // Must come before the click, since the new run reads the flag as it starts and would
    // otherwise fail again.
    fail = false;
    QTest::mouseClick(again, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return linesShown(card).contains(u"Running now: Subtitle sidecar sweep"_s); }, 5000))
        << linesShown(card).join(u" | "_s).toStdString();
    // The trash ran one minute ago on a 24 hour interval, so 23 hours and 59 minutes remain, shown
    // as "in 23 hours": part hours are cut, not rounded up. The running sweep is passed over as
    // the next job.
    EXPECT_EQ(linesShown(card),
              QStringList({u"Last run: Subtitle sidecar sweep · Running now"_s,
                           u"Running now: Subtitle sidecar sweep"_s, u"Next: Trash cleanup · in 23 hours"_s}));
    // Looked up anew instead of reusing the earlier pointer, so the check does not depend on the
    // card keeping the same button through its updates.
    QPushButton* running = shownButton(card, u"run-sweep"_s);
    ASSERT_NE(running, nullptr) << "a failed job running again keeps its row";
    EXPECT_EQ(running->text(), u"Running…"_s);
    EXPECT_FALSE(running->isEnabled());
    EXPECT_FALSE(cardShows(card, u"the share went away"_s));
    EXPECT_TRUE(cardShows(card, u"Subtitle sidecar sweep · Running now"_s));
    release = true;
    ASSERT_TRUE(scheduler.waitForIdle(5s));

    QPushButton* open = shownButton(card, u"open-maintenance"_s);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), u"Open Maintenance"_s);
    EXPECT_EQ(open->toolTip(), u"The Maintenance section in the Corvanta rail"_s);
    QTest::mouseClick(open, Qt::LeftButton);
    // Exactly one call is expected, so a click that fired the callback twice would fail too.
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace vlx
