/*
 * Exercises webhook and ntfy sending over HTTP against a receiver on the loopback address, then
 * compares the recorded requests, the returned outcomes and the captured log. The single-channel
 * send functions return an outcome, sendTestNotification returns an error text on failure, and
 * deliverToEndpoints works from the endpoints stored in the settings and reports failures in the
 * log. Secrets are stored under the endpoint's id and must be there before the send. Requests are
 * read straight after a call without waiting, so the tests depend on sends having finished when
 * they return.
 */
#include "app/automation/notifications/notification_delivery.h"
#include "app/automation/notifications/notification_messages.h"
#include "tests/automation/fakes/fake_notification_receiver.h"
#include "tests/automation/notification_channel_fixture.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <gmock/gmock.h>

namespace {

using namespace vlx;
using test::FakeNotificationReceiver;
using Kind = NotificationSendOutcome::Kind;
using ::testing::HasSubstr;
using ::testing::Not;

// Calculates HMAC-SHA256 separately from the send call, so an error there cannot cancel itself out
// in the comparison. HMAC() sets length to 32, and just those bytes become 64 lower-case hex
// digits; the rest of the buffer is uninitialised.
std::string opensslHmacHex(const QByteArray& body, const QByteArray& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(body.constData()), static_cast<size_t>(body.size()), digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex().toStdString();
}

class NotificationHttpChannelsTest : public test::NotificationChannelFixture {
protected:
    // The base fixture is set up first. A fatal failure here makes GoogleTest skip the test body,
    // so no test runs without a listening receiver.
    void SetUp() override {
        NotificationChannelFixture::SetUp();
        ASSERT_TRUE(receiver.start());
    }

    NotificationEndpoint webhook(const QString& id = QStringLiteral("1700000000001")) const {
        return endpoint(id, QStringLiteral("webhook"), receiver.url(QStringLiteral("/hook/s3cr3t-path")));
    }
    NotificationEndpoint ntfy(const QString& id = QStringLiteral("1700000000002")) const {
        return endpoint(id, QStringLiteral("ntfy"), receiver.url(QStringLiteral("/velmora-topic")));
    }

    // GoogleTest builds a new fixture object for each test, so the request list starts empty and
    // totals such as 1 or 3 can be checked directly.
    FakeNotificationReceiver receiver;
};

TEST_F(NotificationHttpChannelsTest, WebhookPostsTheEventAsJsonSignedOverTheExactBodyBytes) {
    NotificationEndpoint hook = webhook();
    hook.hmacEnabled = true;
    hook.authMode = QStringLiteral("bearer");
    // The é takes two bytes in UTF-8, so a key converted with another encoding would give a
    // different digest from the one expected below.
    storeSecret(EndpointSecret::webhookSecret, hook.id, QStringLiteral("signing-key-é"));
    storeSecret(EndpointSecret::webhookAuth, hook.id, QStringLiteral("tok-123"));
    test::LogCapture log;

    NotificationDetails details = NotificationDetails::object();
    details["count"] = 3;
    details["file"] = "/srv/media/Show/S01E01.mkv";
    const auto outcome = sendWebhookNotification(context(), hook, NotificationEvent::renameBatchComplete, details);

    EXPECT_EQ(outcome.kind, Kind::delivered) << outcome.reason.toStdString();
    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.path, "/hook/s3cr3t-path");
    // Comparing the body as text needs a fixed clock in the context and details that keep their
    // insertion order. The trailing zero of .120 has to survive too.
    EXPECT_EQ(request.body.toStdString(), R"({"event":"renameBatchComplete","timestamp":"2026-03-14T08:26:53.120Z",)"
                                          R"("details":{"count":3,"file":"/srv/media/Show/S01E01.mkv"}})");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // Signs the bytes as received, not a rebuilt JSON text: any change of spacing or key order
    // between signing and sending would break the match.
    EXPECT_EQ(request.header("x-vlx-signature"), "sha256=" + opensslHmacHex(request.body, "signing-key-é"));
    EXPECT_EQ(request.header("authorization"), "Bearer tok-123");
    // The log names where it went, never the path that may hold a token.
    EXPECT_TRUE(log.contains(
        QStringLiteral("NotificationService: webhook http://127.0.0.1:%1 responded 204").arg(receiver.port())));
    EXPECT_FALSE(log.contains(QStringLiteral("s3cr3t-path")));
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING — sending webhook over plaintext HTTP")));
}

TEST_F(NotificationHttpChannelsTest, WebhookAuthorisationFollowsTheModeAndItsStoredCredential) {
    struct Case {
        const char* name;
        bool hmacEnabled;
        const char* mode;
        std::optional<QString> headerName;
        std::optional<QString> credential;
        std::string headerSent;  // lower-case name
        std::string valueSent;   // empty: no such header
    };
    // For basic, CR and LF are dropped before encoding: "ann:pa\r\nss" becomes "ann:pass" and is
    // sent as YW5uOnBhc3M=. Mode names are case-sensitive, so "Bearer" matches no mode. In the
    // rows with an empty valueSent the header is left out, yet the notification still counts as
    // delivered.
    const std::vector<Case> cases = {
        {"basic loses its line break",
         false,
         "basic",
         {},
         QStringLiteral("ann:pa\r\nss"),
         "authorization",
         "Basic " + QByteArray("ann:pass").toBase64().toStdString()},
        {"custom header", false, "header", QStringLiteral("X-Api-Key"), QStringLiteral("k1"), "x-api-key", "k1"},
        {"invalid header name", false, "header", QStringLiteral("X Api"), QStringLiteral("k1"), "x api", ""},
        {"header without a name", false, "header", std::nullopt, QStringLiteral("k1"), "authorization", ""},
        {"unknown mode", false, "Bearer", {}, QStringLiteral("k1"), "authorization", ""},
        {"signing without a secret", true, "none", {}, {}, "x-vlx-signature", ""},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Secrets belong to an endpoint id, so a new id per case keeps the credential of an
        // earlier row out of the next one.
        NotificationEndpoint hook = webhook(QString::number(id++));
        // No case stores a webhookSecret, so turning signing on here gives an unsigned request
        // rather than a failed send.
        hook.hmacEnabled = c.hmacEnabled;
        hook.authMode = QString::fromLatin1(c.mode);
        hook.authHeaderName = c.headerName;
        if (c.credential) storeSecret(EndpointSecret::webhookAuth, hook.id, *c.credential);
        // The receiver keeps its requests across the loop, hence the check for one more than
        // before.
        const auto before = receiver.requests().size();

        EXPECT_EQ(sendWebhookNotification(context(), hook, NotificationEvent::renameError, {}).kind, Kind::delivered);

        const auto requests = receiver.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& request = requests.back();
        EXPECT_EQ(request.header(c.headerSent), c.valueSent);
        // header() gives an empty string for a missing header, so the comparison above cannot tell
        // missing from empty; hasHeader() can.
        if (c.valueSent.empty()) {
            EXPECT_FALSE(request.hasHeader("authorization"));
            EXPECT_FALSE(request.hasHeader("x-vlx-signature"));
        }
    }
}

TEST_F(NotificationHttpChannelsTest, NtfyPostsPlainTextWithTitleValidPriorityTagsAndToken) {
    // 0 and 6 lie just outside the accepted range and "high" is not a number. For these, as for an
    // empty value, the header is omitted and the message is still sent.
    const std::vector<std::pair<QString, std::string>> priorities = {
        {QStringLiteral("3"), "3"}, {QStringLiteral("5"), "5"},   {QStringLiteral("0"), ""},
        {QStringLiteral("6"), ""},  {QStringLiteral("high"), ""}, {QString(), ""},
    };
    NotificationDetails details = NotificationDetails::object();
    // At 250 letters this exceeds the limit of 200 per value: the body ends up with 200 letters
    // and an ellipsis, and count still follows on its own line.
    details["summary"] = std::string(250, 'x');
    details["count"] = 2;
    int id = 10;
    for (const auto& [stored, sent] : priorities) {
        SCOPED_TRACE(stored.toStdString());
        const NotificationEndpoint topic = ntfy(QString::number(id++));
        storeSecret(EndpointSecret::ntfyPriority, topic.id, stored);
        storeSecret(EndpointSecret::ntfyTags, topic.id, QStringLiteral("movie,white_check_mark"));
        storeSecret(EndpointSecret::ntfyToken, topic.id, QStringLiteral("tk_abc"));

        EXPECT_EQ(sendNtfyNotification(context(), topic, NotificationEvent::libraryScanComplete, details).kind,
                  Kind::delivered);

        const auto request = receiver.requests().back();
        EXPECT_EQ(request.header("priority"), sent);
        EXPECT_EQ(request.hasHeader("priority"), !sent.empty());
        EXPECT_EQ(request.header("title"), "VLX: libraryScanComplete");
        EXPECT_EQ(request.header("content-type"), "text/plain; charset=utf-8");
        EXPECT_EQ(request.header("tags"), "movie,white_check_mark");
        EXPECT_EQ(request.header("authorization"), "Bearer tk_abc");
        EXPECT_EQ(request.body.toStdString(),
                  "Event: libraryScanComplete\nsummary: " + std::string(200, 'x') + "…\ncount: 2");
    }
}

TEST_F(NotificationHttpChannelsTest, LineBreaksInStoredHeaderValuesAreRefusedBeforeAnythingIsSent) {
    const NotificationEndpoint taggedTopic = ntfy(QStringLiteral("21"));
    // Written out unchanged, this value would end the tags header and begin another one. Basic
    // credentials lose their line breaks before encoding, but here the whole send is refused.
    storeSecret(EndpointSecret::ntfyTags, taggedTopic.id, QStringLiteral("tag\r\nX-Injected: 1"));
    const NotificationEndpoint tokenTopic = ntfy(QStringLiteral("22"));
    storeSecret(EndpointSecret::ntfyToken, tokenTopic.id, QStringLiteral("tk\nX-Injected: 1"));
    NotificationEndpoint hook = webhook(QStringLiteral("23"));
    hook.authMode = QStringLiteral("header");
    hook.authHeaderName = QStringLiteral("X-Api-Key");
    // NUL is refused as well. It sits in the middle because code that stopped reading there would
    // see just "key" and send it.
    storeSecret(EndpointSecret::webhookAuth, hook.id, QStringLiteral("key") + QChar(u'\0') + QStringLiteral("more"));

    const auto tagged = sendNtfyNotification(context(), taggedTopic, NotificationEvent::renameError, {});
    const auto tokened = sendNtfyNotification(context(), tokenTopic, NotificationEvent::renameError, {});
    const auto nul = sendWebhookNotification(context(), hook, NotificationEvent::renameError, {});

    EXPECT_EQ(tagged.kind, Kind::failed);
    EXPECT_THAT(tagged.reason.toStdString(), HasSubstr("tags hold a line break"));
    EXPECT_EQ(tokened.kind, Kind::failed);
    EXPECT_EQ(nul.kind, Kind::failed);
    // A failed outcome could also come from a connection problem; the empty list shows that no
    // request reached the receiver.
    EXPECT_TRUE(receiver.requests().empty());
}

TEST_F(NotificationHttpChannelsTest, FileNamesOnlyEndpointsReceiveNoFolderAtAnyDepth) {
    NotificationDetails details = NotificationDetails::object();
    details["path"] = "/home/ann/Videos/Film.mkv";
    // Here the path is part of a sentence, so redaction has to find paths inside text and not just
    // values that are a path as a whole.
    details["error"] = "File not found: /home/ann/Videos/Gone.mkv";
    details["items"] = NotificationDetails::array({NotificationDetails{{"path", "/srv/x/y/Z.mkv"}}});
    // Serves as the control: its folders must arrive, which proves that the details really carried
    // them.
    NotificationEndpoint whole = webhook(QStringLiteral("31"));
    NotificationEndpoint names = ntfy(QStringLiteral("32"));
    names.redactPaths = true;
    NotificationEndpoint namesHook = webhook(QStringLiteral("33"));
    namesHook.redactPaths = true;

    sendWebhookNotification(context(), whole, NotificationEvent::renameError, details);
    sendNtfyNotification(context(), names, NotificationEvent::renameError, details);
    sendWebhookNotification(context(), namesHook, NotificationEvent::renameError, details);

    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_THAT(requests[0].body.toStdString(), HasSubstr("/home/ann/Videos/Film.mkv"));
    // Covers both formats, plain text from ntfy and JSON from the webhook. File names stay,
    // including the one nested in an array, while the folders disappear.
    for (const auto& request : {requests[1], requests[2]}) {
        EXPECT_THAT(request.body.toStdString(), HasSubstr("Film.mkv"));
        EXPECT_THAT(request.body.toStdString(), HasSubstr("Z.mkv"));
        EXPECT_THAT(request.body.toStdString(), ::testing::Not(HasSubstr("/home")));
        EXPECT_THAT(request.body.toStdString(), ::testing::Not(HasSubstr("/srv")));
    }
}

TEST_F(NotificationHttpChannelsTest, AnyReplyStatusCountsAsDeliveredAndNoPeerIsAFailure) {
    // Delivered means that a reply came back, whatever its status, so a 500 is not a failure.
    receiver.answerWith(500);
    EXPECT_EQ(sendWebhookNotification(context(), webhook(), NotificationEvent::renameError, {}).kind, Kind::delivered);

    NotificationEndpoint nobody = webhook();
    // Relies on nothing listening on local port 1, which makes the connection fail without any
    // outside network.
    nobody.url = QStringLiteral("http://127.0.0.1:1/hook");
    const auto refused = sendWebhookNotification(context(), nobody, NotificationEvent::renameError, {});
    EXPECT_EQ(refused.kind, Kind::failed);
    EXPECT_FALSE(refused.reason.isEmpty());

    NotificationEndpoint ftp = webhook();
    ftp.url = QStringLiteral("ftp://example.com/drop");
    EXPECT_EQ(sendWebhookNotification(context(), ftp, NotificationEvent::renameError, {}).kind, Kind::failed);
}

TEST_F(NotificationHttpChannelsTest, AFailedSendNamesTheHostButNoSecretOfTheAddress) {
    const QString address = QStringLiteral("http://127.0.0.1:1/hook/pAtH-s3cr3t?key=qK3y&auth=au7h");
    const NotificationEndpoint hook = endpoint(QStringLiteral("51"), QStringLiteral("webhook"), address);
    const NotificationEndpoint topic = endpoint(QStringLiteral("52"), QStringLiteral("ntfy"), address);
    // sendTestNotification is handed the endpoint, while deliverToEndpoints reads the settings, so
    // both endpoints must be stored for the last call.
    for (const NotificationEndpoint& each : {hook, topic}) appendNotificationEndpoint(*settings, each);
    test::LogCapture log;

    const auto hookTest = sendTestNotification(context(), hook);
    const auto topicTest = sendTestNotification(context(), topic);
    deliverToEndpoints(context(), NotificationEvent::renameBatchComplete, NotificationDetails::object());

    ASSERT_FALSE(hookTest);
    ASSERT_FALSE(topicTest);
    EXPECT_TRUE(log.contains(QStringLiteral("failed to notify 51: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("failed to notify 52: ")));
    // The two returned errors and the joined log obey the same rule: scheme, host and port are
    // named so the failing server can be recognised, but nothing from the path or query appears.
    for (const QString& said : {hookTest.error(), topicTest.error(), log.lines().join(u'\n')}) {
        EXPECT_THAT(said.toStdString(), HasSubstr("(http://127.0.0.1:1)"));
        for (const char* secret : {"pAtH-s3cr3t", "qK3y", "au7h"}) {
            EXPECT_THAT(said.toStdString(), Not(HasSubstr(secret)));
        }
    }
}

TEST_F(NotificationHttpChannelsTest, WithOnlineModeOffNothingIsSentAndTheTestSaysWhy) {
    // The receiver is running and both endpoints point at it, so this setting alone accounts for
    // the missing requests.
    settings->setBool(QStringLiteral("use_online_mode"), false);

    const auto hookTest = sendTestNotification(context(), webhook());
    const auto topicTest = sendTestNotification(context(), ntfy());

    ASSERT_FALSE(hookTest);
    EXPECT_EQ(hookTest.error(), QStringLiteral("Online mode is off"));
    ASSERT_FALSE(topicTest);
    EXPECT_TRUE(receiver.requests().empty());
}

TEST_F(NotificationHttpChannelsTest, TheTestMessageCarriesTheTestDetailsUnderRenameBatchComplete) {
    NotificationEndpoint hook = webhook();
    // Leaves out renameBatchComplete, the event the test message is sent under, to show that a
    // test send does not depend on subscriptions.
    hook.enabledEvents = {NotificationEvent::storageUnreachable};

    EXPECT_TRUE(sendTestNotification(context(), hook));

    ASSERT_EQ(receiver.requests().size(), 1u);
    // ordered_json keeps the keys as they were sent. The default json type sorts them, and the
    // dump would then start with "message" instead of "test".
    const auto body = nlohmann::ordered_json::parse(receiver.requests().front().body.toStdString());
    EXPECT_EQ(body["event"], "renameBatchComplete");
    EXPECT_EQ(body["details"].dump(), R"({"test":true,"message":"Test notification from Velmora"})");
}

TEST_F(NotificationHttpChannelsTest, UnknownTypesAreNotTestedAndNeverDelivered) {
    const auto tested = sendTestNotification(context(), endpoint(QStringLiteral("9"), QStringLiteral("pager"), {}));
    ASSERT_FALSE(tested);
    EXPECT_THAT(tested.error().toStdString(), HasSubstr("pager"));
}

TEST_F(NotificationHttpChannelsTest, DeliveryServesOnlySubscribedEndpointsInOrderAndGoesOnAfterAFailure) {
    NotificationEndpoint unsubscribed = webhook(QStringLiteral("41"));
    unsubscribed.enabledEvents = {NotificationEvent::renameError};
    NotificationEndpoint none = endpoint(QStringLiteral("42"), QStringLiteral("none"), receiver.url());
    NotificationEndpoint broken = webhook(QStringLiteral("43"));
    // Stored ahead of two working endpoints, whose requests then show that a failure does not end
    // the loop.
    broken.url = QStringLiteral("http://127.0.0.1:1/hook");
    const NotificationEndpoint topic = ntfy(QStringLiteral("44"));
    const NotificationEndpoint hook = webhook(QStringLiteral("45"));
    // Stored order is delivery order: 41 and 42 are skipped, 43 fails, then 44 and 45 arrive as
    // requests 0 and 1.
    for (const NotificationEndpoint& each : {unsubscribed, none, broken, topic, hook}) appendNotificationEndpoint(*settings, each);
    test::LogCapture log;

    deliverToEndpoints(context(), NotificationEvent::renameBatchComplete, NotificationDetails::object());

    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/velmora-topic");
    EXPECT_EQ(requests[1].path, "/hook/s3cr3t-path");
    EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: failed to notify 43: ")));
    // Being skipped is not a failure, so type "none" and a missing subscription leave no such line
    // in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("failed to notify 42")));
    EXPECT_FALSE(log.contains(QStringLiteral("failed to notify 41")));
}

}  // namespace
