#include "app/automation/notifications/notification_address_guard.h"
#include "app/automation/notifications/notification_delivery.h"
#include "tests/automation/fakes/fake_notification_receiver.h"
#include "tests/automation/notification_channel_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace vlx;
using Kind = NotificationSendOutcome::Kind;

TEST(NotificationHostTextTest, LoopbackPrivateLinkLocalAndMetadataHostsAreBlocked) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"::1", true},
        {"169.254.169.254", true},
        {"169.254.10.1", true},
        {"10.0.0.5", true},
        {"192.168.1.20", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"metadata.google.internal", true},
        {"metadata.azure.com", true},
        {"172.32.0.1", false},
        {"172.15.0.1", false},
        {"ntfy.sh", false},
        {"hooks.example.com", false},
        {"1720.16.0.1", false},
    };
    for (const auto& [host, blocked] : cases) {
        EXPECT_EQ(isBlockedNotificationHost(QString::fromLatin1(host)), blocked) << host;
    }
}

// The real policy, against a real peer on this machine: no spelling of a
// local address reaches it, whether the host text gives it away or only the
// address that would be connected to does.
class NotificationAddressGuardTest : public test::NotificationChannelFixture {
protected:
    void SetUp() override {
        NotificationChannelFixture::SetUp();
        options.addresses = NotificationAddressPolicy{};
        ASSERT_TRUE(receiver.start());
    }

    test::FakeNotificationReceiver receiver;
};

TEST_F(NotificationAddressGuardTest, NoSpellingOfThisMachineIsContacted) {
    const QString port = QString::number(receiver.port());
    const QStringList hosts = {QStringLiteral("LOCALHOST"),  QStringLiteral("127.0.0.1"),
                               QStringLiteral("127.0.0.2"),  QStringLiteral("[::ffff:127.0.0.1]"),
                               QStringLiteral("2130706433"), QStringLiteral("0.0.0.0")};
    for (const QString& host : hosts) {
        SCOPED_TRACE(host.toStdString());
        test::LogCapture log;
        const NotificationEndpoint hook = endpoint(QStringLiteral("1"), QStringLiteral("webhook"),
                                                   QStringLiteral("http://%1:%2/hook").arg(host, port));
        const NotificationEndpoint topic =
            endpoint(QStringLiteral("2"), QStringLiteral("ntfy"), QStringLiteral("http://%1:%2/topic").arg(host, port));

        const auto hookTest = sendTestNotification(context(), hook);
        const auto topicOutcome = sendNtfyNotification(context(), topic, NotificationEvent::renameError, {});

        ASSERT_FALSE(hookTest);
        EXPECT_THAT(hookTest.error().toStdString(), ::testing::HasSubstr("may not reach"));
        EXPECT_EQ(topicOutcome.kind, Kind::notSent);
        EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: blocked webhook to internal/metadata endpoint")));
        EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: blocked ntfy to internal/metadata endpoint")));
    }
    EXPECT_TRUE(receiver.requests().empty());
}

TEST_F(NotificationAddressGuardTest, AnAddressThatDoesNotParseIsSkippedWithoutALogLine) {
    test::LogCapture log;
    const NotificationEndpoint hook =
        endpoint(QStringLiteral("1"), QStringLiteral("webhook"), QStringLiteral("no scheme here"));

    const auto outcome = sendWebhookNotification(context(), hook, NotificationEvent::renameError, {});

    EXPECT_EQ(outcome.kind, Kind::notSent);
    EXPECT_FALSE(log.contains(QStringLiteral("NotificationService")));
}

}  // namespace
