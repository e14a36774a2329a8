#include "app/automation/notifications/notification_service.h"
#include "app/automation/notifications/in_app_notice_center.h"
#include "tests/automation/fakes/fake_notification_receiver.h"
#include "tests/automation/notification_channel_fixture.h"

#include <QTest>

namespace {

using namespace vlx;

class NotificationServiceTest : public test::NotificationChannelFixture {
protected:
    void SetUp() override {
        NotificationChannelFixture::SetUp();
        ASSERT_TRUE(receiver.start());
        NotificationEndpoint hook = endpoint(QStringLiteral("51"), QStringLiteral("webhook"), receiver.url());
        hook.enabledEvents = {NotificationEvent::libraryScanComplete, NotificationEvent::storageUnreachable};
        appendNotificationEndpoint(*settings, hook);
    }

    NotificationService service() {
        return NotificationService(*settings, secrets, notices, threads.runner(), clock, options);
    }

    static bool finishes(const QFuture<void>& future) {
        return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
    }

    test::FakeNotificationReceiver receiver;
    InAppNoticeCenter notices{[](std::chrono::milliseconds, std::function<void()>) {}};
    test::BackgroundThreads threads;
};

TEST_F(NotificationServiceTest, TheNoticeShowsAtOnceAndTheEndpointsAreServedInTheBackground) {
    NotificationDetails details = NotificationDetails::object();
    details["filesFound"] = 12;

    const QFuture<void> sent = service().notify(NotificationEvent::libraryScanComplete, details);

    ASSERT_EQ(notices.visibleNotices().size(), 1u);
    EXPECT_EQ(notices.visibleNotices().front().event, NotificationEvent::libraryScanComplete);
    ASSERT_TRUE(finishes(sent));
    ASSERT_EQ(receiver.requests().size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(receiver.requests().front().body.toStdString())["details"], details);
}

TEST_F(NotificationServiceTest, ANoticeThatCannotBeMadeIsLoggedAndTheEndpointsAreStillServed) {
    NotificationDetails details = NotificationDetails::object();
    details["folders"] = "not a list";
    test::LogCapture log;

    const QFuture<void> sent = service().notify(NotificationEvent::storageUnreachable, details);

    ASSERT_TRUE(finishes(sent));
    EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: in-app notice failed: ")));
    EXPECT_TRUE(notices.visibleNotices().empty());
    EXPECT_EQ(receiver.requests().size(), 1u);
}

TEST_F(NotificationServiceTest, OnceTheProgramClosesNoFurtherEndpointIsServed) {
    threads.requestStop();

    const QFuture<void> sent = service().notify(NotificationEvent::libraryScanComplete, {});

    ASSERT_TRUE(finishes(sent));
    EXPECT_TRUE(receiver.requests().empty());
}

TEST_F(NotificationServiceTest, TheEndpointTestAnswersWithTheReasonItFailed) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    const auto endpoints = loadNotificationEndpoints(*settings);
    ASSERT_EQ(endpoints.size(), 1u);

    const auto tested = service().sendTest(endpoints.front());

    ASSERT_TRUE(QTest::qWaitFor([&] { return tested.isFinished(); }, 10000));
    ASSERT_EQ(tested.resultCount(), 1);
    ASSERT_FALSE(tested.result());
    EXPECT_EQ(tested.result().error(), QStringLiteral("Online mode is off"));
}

TEST_F(NotificationServiceTest, BeforeStartUpInstalledTheServiceAnEventIsOnlyLogged) {
    NotificationService::installShared(nullptr);
    test::LogCapture log;

    const QFuture<void> sent = notify(NotificationEvent::libraryScanComplete, {});

    EXPECT_TRUE(sent.isFinished());
    EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: not started, event not sent: libraryScanComplete")));
    EXPECT_TRUE(receiver.requests().empty());
}

}  // namespace
