#include "app/automation/notifications/notification_delivery.h"
#include "tests/automation/fakes/fake_smtp_relay.h"
#include "tests/automation/notification_channel_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace vlx;
using test::FakeSmtpRelay;
using Kind = NotificationSendOutcome::Kind;
using ::testing::HasSubstr;

const QString kId = QStringLiteral("1700000000009");

class NotificationSmtpChannelTest : public test::NotificationChannelFixture {
protected:
    // Stores a complete relay for the fake and returns the endpoint.
    NotificationEndpoint relayEndpoint(const FakeSmtpRelay& relay) {
        options.smtp.trustedCertificatesFile = relay.certificateFile();
        options.smtp.replyLimit = std::chrono::seconds(5);
        options.smtp.wholeLimit = std::chrono::seconds(20);
        storeSecret(EndpointSecret::smtpHost, kId, QStringLiteral("127.0.0.1"));
        storeSecret(EndpointSecret::smtpPort, kId, QString::number(relay.port()));
        storeSecret(EndpointSecret::smtpUser, kId, QStringLiteral("ann@example.com"));
        storeSecret(EndpointSecret::smtpRecipient, kId, QStringLiteral("bob@example.com"));
        storeSecret(EndpointSecret::smtpPassword, kId, QStringLiteral("pässword"));
        return endpoint(kId, QStringLiteral("smtp"), QStringLiteral("127.0.0.1:%1").arg(relay.port()));
    }

    static QByteArray base64(const QString& text) { return text.toUtf8().toBase64(); }
};

TEST_F(NotificationSmtpChannelTest, TheMailGoesOverStartTlsWithLoginSenderRecipientAndTheMessage) {
    FakeSmtpRelay relay;
    ASSERT_TRUE(relay.start());
    NotificationEndpoint mail = relayEndpoint(relay);
    mail.redactPaths = true;
    // Online mode does not hold back mail to the user's own relay.
    settings->setBool(QStringLiteral("use_online_mode"), false);
    NotificationDetails details = NotificationDetails::object();
    details["path"] = "/home/ann/Videos/Film.mkv";
    details["items"] = NotificationDetails::array({1, 2});
    test::LogCapture log;

    const auto outcome = sendSmtpNotification(context(), mail, NotificationEvent::transcodeComplete, details);

    ASSERT_EQ(outcome.kind, Kind::delivered) << outcome.reason.toStdString();
    ASSERT_TRUE(relay.waitForEndedConnections(1));
    EXPECT_EQ(relay.clearLines(), (QList<QByteArray>{"EHLO vlx", "STARTTLS"}));
    EXPECT_EQ(relay.secureLines(),
              (QList<QByteArray>{"EHLO vlx", "AUTH LOGIN", base64(QStringLiteral("ann@example.com")),
                                 base64(QStringLiteral("pässword")), "MAIL FROM:<ann@example.com>",
                                 "RCPT TO:<bob@example.com>", "DATA", "QUIT"}));
    EXPECT_EQ(relay.message().toStdString(),
              "Subject: VLX Notification: transcodeComplete\r\n"
              "From: ann@example.com\r\n"
              "To: bob@example.com\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "\r\n"
              "Event: transcodeComplete\r\n"
              "Time: 2026-03-14T08:26:53.120Z\r\n"
              "\r\n"
              "Details:\r\n"
              "{\r\n"
              "  \"path\": \"Film.mkv\",\r\n"
              "  \"items\": [\r\n"
              "    1,\r\n"
              "    2\r\n"
              "  ]\r\n"
              "}\r\n");
    EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: SMTP sent to bob@example.com")));
}

TEST_F(NotificationSmtpChannelTest, AnEmptyDetailsMapEndsTheBodyWithBraces) {
    FakeSmtpRelay relay;
    ASSERT_TRUE(relay.start());

    EXPECT_TRUE(sendTestNotification(context(), relayEndpoint(relay)));
    ASSERT_EQ(sendSmtpNotification(context(), relayEndpoint(relay), NotificationEvent::renameError, {}).kind,
              Kind::delivered);

    ASSERT_TRUE(relay.waitForEndedConnections(2));
    EXPECT_TRUE(relay.message().endsWith("Details:\r\n{}\r\n"));
}

TEST_F(NotificationSmtpChannelTest, RefusalsOfTheRelayFailTheTestWithItsAnswerAndNoCredentialGoesOutInTheClear) {
    struct Case {
        const char* name;
        FakeSmtpRelay::Options relay;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"no STARTTLS", {FakeSmtpRelay::Behaviour::offersNoStartTls, QStringLiteral("IP:127.0.0.1")}, "STARTTLS"},
        {"wrong password", {FakeSmtpRelay::Behaviour::refusesLogin, QStringLiteral("IP:127.0.0.1")}, "535"},
        {"refused recipient", {FakeSmtpRelay::Behaviour::refusesRecipient, QStringLiteral("IP:127.0.0.1")}, "550"},
        {"certificate for another host",
         {FakeSmtpRelay::Behaviour::acceptsAll, QStringLiteral("DNS:other.example")},
         "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpRelay relay(c.relay);
        ASSERT_TRUE(relay.start());
        test::LogCapture log;

        const auto tested = sendTestNotification(context(), relayEndpoint(relay));

        ASSERT_FALSE(tested);
        EXPECT_THAT(tested.error().toStdString(), HasSubstr(c.reason));
        EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: SMTP error: ")));
        EXPECT_FALSE(log.contains(QStringLiteral("SMTP sent to")));
        ASSERT_TRUE(relay.waitForEndedConnections(1));
        for (const QByteArray& line : relay.clearLines()) {
            EXPECT_FALSE(line.startsWith("AUTH")) << line.toStdString();
            EXPECT_NE(line, base64(QStringLiteral("pässword")));
        }
        EXPECT_TRUE(relay.message().isEmpty());
    }
}

TEST_F(NotificationSmtpChannelTest, IncompleteOrUnsafeSettingsContactNoRelay) {
    FakeSmtpRelay relay;
    ASSERT_TRUE(relay.start());
    struct Case {
        const char* name;
        EndpointSecret entry;
        std::optional<QString> value;  // none: the entry is removed
        std::string reason;
        const char* logLine;
    };
    const std::vector<Case> cases = {
        {"no password", EndpointSecret::smtpPassword, std::nullopt, "incomplete", "SMTP config incomplete for "},
        {"port not a number", EndpointSecret::smtpPort, QStringLiteral("abc"), "not a whole number", "SMTP error: "},
        {"recipient with a line break", EndpointSecret::smtpRecipient,
         QStringLiteral("bob@example.com>\r\nRCPT TO:<eve@example.com"), "recipient", "SMTP error: "},
        {"user with an angle bracket", EndpointSecret::smtpUser, QStringLiteral("ann@example.com> X"), "username",
         "SMTP error: "},
        {"host with a NUL", EndpointSecret::smtpHost, QStringLiteral("127.0.0.1") + QChar(u'\0') + u'x', "host",
         "SMTP error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotificationEndpoint mail = relayEndpoint(relay);
        if (c.value) {
            storeSecret(c.entry, kId, *c.value);
        } else {
            ASSERT_TRUE(secrets->deleteSecret(endpointSecretKey(c.entry, kId)));
        }
        test::LogCapture log;

        const auto tested = sendTestNotification(context(), mail);

        ASSERT_FALSE(tested);
        EXPECT_THAT(tested.error().toStdString(), HasSubstr(c.reason));
        EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: ") + QString::fromLatin1(c.logLine)));
    }
    EXPECT_EQ(relay.connections(), 0);
}

}  // namespace
