#include "app/automation/notifications/notification_service.h"
#include "app/automation/notifications/in_app_notice_center.h"
#include "tests/automation/fakes/fake_notification_receiver.h"
#include "tests/automation/fakes/fake_smtp_relay.h"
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

TEST_F(NotificationServiceTest, ClosingTheProgramAbandonsAMailUnderWayInsteadOfWaitingForTheRelay) {
    test::FakeSmtpRelay relay({test::FakeSmtpRelay::Behaviour::staysSilent, QStringLiteral("IP:127.0.0.1")});
    ASSERT_TRUE(relay.start());
    options.smtp.replyLimit = std::chrono::seconds(60);
    options.smtp.wholeLimit = std::chrono::seconds(120);
    const QString id = QStringLiteral("52");
    storeSecret(EndpointSecret::smtpHost, id, QStringLiteral("127.0.0.1"));
    storeSecret(EndpointSecret::smtpPort, id, QString::number(relay.port()));
    storeSecret(EndpointSecret::smtpUser, id, QStringLiteral("ann@example.com"));
    storeSecret(EndpointSecret::smtpRecipient, id, QStringLiteral("bob@example.com"));
    storeSecret(EndpointSecret::smtpPassword, id, QStringLiteral("secret"));
    NotificationEndpoint mail = endpoint(id, QStringLiteral("smtp"), QStringLiteral("127.0.0.1"));
    mail.enabledEvents = {NotificationEvent::libraryScanComplete};
    NotificationEndpoint after = endpoint(QStringLiteral("53"), QStringLiteral("webhook"), receiver.url());
    after.enabledEvents = {NotificationEvent::libraryScanComplete};
    // The mail comes first, in place of the fixture's endpoint.
    ASSERT_TRUE(settings->remove(QStringLiteral("notification_endpoints")));
    for (const NotificationEndpoint& each : {mail, after}) appendNotificationEndpoint(*settings, each);

    const QFuture<void> sent = service().notify(NotificationEvent::libraryScanComplete, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.connections() == 1; }, 10000));
    threads.requestStop();

    // Far within the relay's reply limit: the close does not wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.isFinished(); }, 10000));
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
