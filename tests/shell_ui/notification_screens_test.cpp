/*
 * Checks what the user sees when notifications are not running and when they are installed and
 * removed again. The first test leaves the service out and presses an endpoint's test button; the
 * second raises an event on another thread and follows it to the in-app notice center. That center
 * and the shared service outlive a single test, so the second test has to undo what it changes.
 */
#include "app/shell/ui/notification_screens.h"
#include "app/automation/notifications/in_app_notice_center.h"
#include "app/automation/notifications/notification_endpoints.h"
#include "app/automation/notifications/notification_service.h"
#include "app/automation/ui/endpoint_row.h"
#include "app/automation/ui/reports_notifications_page.h"
#include "app/core/notification_hook.h"
#include "app/shell/notification_wiring.h"
#include "app/ui_kit/notices.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

class NotificationScreensTest : public vlx::test::ShellUiFixture {};

TEST_F(NotificationScreensTest, AnEndpointTestWithoutTheNotificationServiceRunningSaysItFailedAndWhy) {
    vlx::NotificationEndpoint hook;
    hook.id = QStringLiteral("1700000000001");
    hook.type = QStringLiteral("webhook");
    hook.url = QStringLiteral("https://hooks.example.com/vlx");
    hook.enabledEvents = {vlx::NotificationEvent::renameError};
    // Stored before the page is made, so that the page has one endpoint row to show.
    vlx::appendNotificationEndpoint(providers->core().settings(), hook);

    auto* page = qobject_cast<vlx::ReportsNotificationsPage*>(vlx::makeReportsNotificationsPage(*shell));
    ASSERT_NE(page, nullptr);
    showInWindow(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChildren<vlx::EndpointRow*>().size() == 1; }, 5000));

    page->findChild<vlx::EndpointRow*>()->findChild<QAbstractButton*>(QStringLiteral("endpointTest"))->click();
    vlx::NoticeHost* host = vlx::NoticeHost::of(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->bars().isEmpty(); }, 5000));
    vlx::NoticeBar* bar = host->bars().front();
    EXPECT_EQ(bar->title(), QStringLiteral("Test failed"));
    auto* text = qobject_cast<QLabel*>(bar->content());
    ASSERT_NE(text, nullptr);
    // The label holds more than the reason, so only its last line is compared.
    EXPECT_TRUE(text->text().endsWith(QStringLiteral("\nNotifications are not running.")))
        << text->text().toStdString();
}

TEST_F(NotificationScreensTest, AnEventRaisedOnAWorkThreadShowsItsNoticeOnceNotificationsAreInstalled) {
    vlx::InAppNoticeCenter& center = vlx::InAppNoticeCenter::instance();
    // The join means the event has been raised when this returns, but the notice still needs this
    // thread's event loop to appear, hence the wait after the call.
    const auto raiseFromWorker = [] {
        std::thread worker([] {
            vlx::raiseNotification(QStringLiteral("libraryScanComplete"), {{"root", "/media/TV"}, {"found", 3}});
        });
        worker.join();
    };
    // Counts notices of this event alone, since the center is shared.
    const auto scanNotices = [&center] {
        int count = 0;
        for (const vlx::InAppNotice& notice : center.visibleNotices()) {
            if (notice.event == vlx::NotificationEvent::libraryScanComplete) ++count;
        }
        return count;
    };

    vlx::installNotifications(*providers);
    // Removes the notifications even when a failed assertion returns early. On the normal path
    // this is a second removal after the explicit one below.
    const struct Removal {
        ~Removal() { vlx::removeNotifications(); }
    } removal;
    ASSERT_NE(vlx::NotificationService::shared(), nullptr);
    raiseFromWorker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanNotices() == 1; }, 5000));
    const auto shown = center.visibleNotices().front();
    EXPECT_EQ(shown.title, QStringLiteral("Library scan finished"));
    // The text is built from the event's data: `found` is 3, and the root `/media/TV` is shortened
    // to its last folder.
    EXPECT_EQ(shown.summary, QStringLiteral("3 new items in TV"));

    // After the close nothing reaches the window any more.
    vlx::removeNotifications();
    EXPECT_EQ(vlx::NotificationService::shared(), nullptr);
    raiseFromWorker();
    // Gives a notice that was still queued the chance to appear; the count stays at 1, which is
    // the earlier notice.
    QCoreApplication::processEvents();
    EXPECT_EQ(scanNotices(), 1);
    // Empties the shared center so that the notice does not reach a later test.
    center.removeNoticesWhere([](const vlx::InAppNotice&) { return true; });
}

}  // namespace
