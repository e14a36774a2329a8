#include "app/core/json.h"
#include "app/automation/notifications/notification_endpoints.h"
#include "app/automation/notifications/endpoint_form.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"
#include "tests/support/refusal_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace vlx;
using E = NotificationEvent;

const QString kListKey = QString::fromLatin1(kNotificationEndpointsKey);

SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> vlx::Result<QByteArray, SecureStoreError> { return bytes; };
}

NotificationEndpoint webhook(const char* id, std::vector<E> events = {E::renameBatchComplete}) {
    NotificationEndpoint endpoint;
    endpoint.id = QString::fromLatin1(id);
    endpoint.type = QStringLiteral("webhook");
    endpoint.url = QStringLiteral("https://hooks.example.com/") + endpoint.id;
    endpoint.enabledEvents = std::move(events);
    return endpoint;
}

class NotificationEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        secrets = std::make_unique<VlxSecureStorage>(dir.filePath(QStringLiteral("secrets")),
                                                     SecureStoreTransforms{passThrough(), passThrough()});
    }

    Json storedList() const { return Json::parse(settings->getString(kListKey).value_or(QString()).toStdString()); }

    std::optional<QString> secret(EndpointSecret which, const QString& id) const {
        auto value = secrets->readSecret(endpointSecretKey(which, id));
        EXPECT_TRUE(value);
        return value ? *value : std::nullopt;
    }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<VlxSecureStorage> secrets;
};

TEST_F(NotificationEndpointsTest, EndpointsRoundTripInStoredOrderWithTheirMembers) {
    NotificationEndpoint signedHook = webhook("1700000000001", {E::integrityFlagged, E::renameError});
    signedHook.hmacEnabled = true;
    signedHook.authMode = QStringLiteral("header");
    signedHook.authHeaderName = QStringLiteral("X-Api-Key");
    signedHook.redactPaths = false;
    NotificationEndpoint relay = webhook("1700000000002");
    relay.type = QStringLiteral("smtp");
    relay.url = QStringLiteral("mail.example.com:587");
    appendNotificationEndpoint(*settings, signedHook);
    appendNotificationEndpoint(*settings, relay);

    EXPECT_EQ(loadNotificationEndpoints(*settings), (std::vector<NotificationEndpoint>{signedHook, relay}));
    const Json stored = storedList();
    EXPECT_EQ(stored[0].dump(),
              R"({"id":"1700000000001","type":"webhook","url":"https://hooks.example.com/1700000000001",)"
              R"("enabledEvents":["integrityFlagged","renameError"],"hmacEnabled":true,"authMode":"header",)"
              R"("authHeaderName":"X-Api-Key","redactPaths":false})");
    EXPECT_FALSE(stored[1].contains("authHeaderName"));
    EXPECT_EQ(endpointDisplayName(relay), QStringLiteral("SMTP mail.example.com:587"));
    EXPECT_EQ(endpointDisplayName(signedHook), signedHook.url);
}

TEST_F(NotificationEndpointsTest, MissingOptionalMembersReadAsUnsignedWithoutAuthAndFileNamesOnly) {
    settings->setString(kListKey, QStringLiteral(R"([{"id":"7","type":"ntfy","url":"https://ntfy.sh/t",)"
                                                 R"("enabledEvents":["libraryScanComplete"]}])"));
    const auto endpoints = loadNotificationEndpoints(*settings);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_FALSE(endpoints[0].hmacEnabled);
    EXPECT_EQ(endpoints[0].authMode, QStringLiteral("none"));
    EXPECT_EQ(endpoints[0].authHeaderName, std::nullopt);
    EXPECT_TRUE(endpoints[0].redactPaths);
}

TEST_F(NotificationEndpointsTest, AnUnreadableEntryIsSetAsideAndNeverLostByTheNextSave) {
    // The middle entry lacks its id; the last holds a flag of the wrong kind.
    settings->setString(
        kListKey,
        QStringLiteral(R"([)"
                       R"({"id":"1","type":"webhook","url":"https://a.example/1","enabledEvents":["renameError"]},)"
                       R"({"type":"webhook","url":"https://b.example/2","enabledEvents":[]},)"
                       R"({"id":"3","type":"ntfy","url":"https://c.example/3","enabledEvents":[],"redactPaths":"yes"})"
                       R"(])"));
    test::LogCapture log;
    const auto endpoints = loadNotificationEndpoints(*settings);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].id, QStringLiteral("1"));
    EXPECT_TRUE(log.contains(QStringLiteral("\"id\" is not a text")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"redactPaths\" is not true or false")));

    appendNotificationEndpoint(*settings, webhook("4"));
    const Json stored = storedList();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0]["id"], "1");
    EXPECT_EQ(stored[1]["id"], "4");
    EXPECT_EQ(stored[2]["url"], "https://b.example/2");
    EXPECT_EQ(stored[3]["redactPaths"], "yes");

    ASSERT_TRUE(removeNotificationEndpoint(*settings, *secrets, QStringLiteral("1")));
    EXPECT_EQ(storedList().size(), 3u);
}

TEST_F(NotificationEndpointsTest, AStoredTextThatIsNoListIsKeptUnderItsOwnKeyBeforeASave) {
    const QString damaged = QStringLiteral(R"([{"id":"1","type":"webhook")");
    settings->setString(kListKey, damaged);
    test::LogCapture log;
    EXPECT_TRUE(loadNotificationEndpoints(*settings).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("NotificationService: failed to parse endpoints: ")));
    EXPECT_EQ(settings->getString(kListKey), damaged);

    appendNotificationEndpoint(*settings, webhook("2"));
    QStringList asideKeys;
    for (const QString& key : settings->keys()) {
        if (key.startsWith(kListKey + QStringLiteral("_unreadable_"))) asideKeys << key;
    }
    ASSERT_EQ(asideKeys.size(), 1);
    EXPECT_EQ(settings->getString(asideKeys.front()), damaged);
    EXPECT_EQ(loadNotificationEndpoints(*settings), std::vector<NotificationEndpoint>{webhook("2")});
}

TEST_F(NotificationEndpointsTest, EventNamesThisVersionDoesNotKnowAreKeptAndNeverDelivered) {
    settings->setString(kListKey,
                        QStringLiteral(R"([{"id":"1","type":"webhook","url":"https://a.example/1",)"
                                       R"("enabledEvents":["podcastFetched","renameError","renameError"]}])"));
    auto endpoints = loadNotificationEndpoints(*settings);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].enabledEvents, std::vector<E>{E::renameError});
    EXPECT_EQ(endpoints[0].otherEventNames, QStringList{QStringLiteral("podcastFetched")});
    EXPECT_FALSE(endpoints[0].subscribesTo(E::renameBatchComplete));

    // Editing through the form keeps the unknown subscription.
    EndpointWithSecrets loaded;
    loaded.endpoint = endpoints[0];
    EndpointForm form = endpointFormForEditing(loaded);
    form.tickedEvents.push_back(E::libraryScanComplete);
    ASSERT_EQ(refusalText(checkEndpointForm(form)), std::nullopt);
    replaceNotificationEndpoint(*settings, endpointFromForm(form, 99).endpoint);
    EXPECT_EQ(storedList()[0]["enabledEvents"].dump(), R"(["renameError","libraryScanComplete","podcastFetched"])");
}

TEST_F(NotificationEndpointsTest, AnEditedEndpointMovesToTheEnd) {
    for (const char* id : {"1", "2", "3"}) appendNotificationEndpoint(*settings, webhook(id));
    NotificationEndpoint edited = webhook("1", {E::transcodeComplete});
    replaceNotificationEndpoint(*settings, edited);
    const auto endpoints = loadNotificationEndpoints(*settings);
    EXPECT_EQ(endpoints, (std::vector<NotificationEndpoint>{webhook("2"), webhook("3"), edited}));
}

TEST_F(NotificationEndpointsTest, EndpointsAddedAtTheSameTimeFromTwoThreadsAreAllKept) {
    constexpr int kPerThread = 40;
    const auto addMany = [this](char prefix) {
        for (int i = 0; i < kPerThread; ++i) {
            const std::string id = prefix + std::to_string(i);
            appendNotificationEndpoint(*settings, webhook(id.c_str()));
        }
    };
    std::thread first(addMany, 'a');
    std::thread second(addMany, 'b');
    first.join();
    second.join();
    EXPECT_EQ(loadNotificationEndpoints(*settings).size(), std::size_t{2 * kPerThread});
}

TEST_F(NotificationEndpointsTest, SecretsLiveOnlyInTheSecureStore) {
    EndpointForm form;
    form.url = QStringLiteral("https://hooks.example.com/in");
    form.hmacEnabled = true;
    form.hmacSecret = QStringLiteral("hmac-Secret-4711");
    form.authMode = QStringLiteral("bearer");
    form.authCredential = QStringLiteral("bearer-Token-0815");
    form.tickedEvents = {E::renameBatchComplete};
    ASSERT_EQ(refusalText(checkEndpointForm(form)), std::nullopt);
    const EndpointWithSecrets made = endpointFromForm(form, 1700000000123);
    EXPECT_EQ(made.endpoint.id, QStringLiteral("1700000000123"));
    appendNotificationEndpoint(*settings, made.endpoint);
    ASSERT_TRUE(storeEndpointSecrets(*secrets, made));
    ASSERT_TRUE(settings->flush());

    QFile file(settings->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    EXPECT_TRUE(onDisk.contains("hooks.example.com"));
    EXPECT_FALSE(onDisk.contains("hmac-Secret-4711"));
    EXPECT_FALSE(onDisk.contains("bearer-Token-0815"));

    const auto loaded = loadEndpointSecrets(*secrets, loadNotificationEndpoints(*settings).at(0));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->webhookSecret, QStringLiteral("hmac-Secret-4711"));
    EXPECT_EQ(loaded->webhookAuth, QStringLiteral("bearer-Token-0815"));
    EXPECT_EQ(endpointFormForEditing(*loaded).authCredential, QStringLiteral("bearer-Token-0815"));
}

TEST_F(NotificationEndpointsTest, ClearingAWebhookSecretOrItsAuthDeletesTheirEntries) {
    EndpointWithSecrets hook;
    hook.endpoint = webhook("5");
    hook.endpoint.authMode = QStringLiteral("basic");
    hook.webhookSecret = QStringLiteral("s");
    hook.webhookAuth = QStringLiteral("user:pw");
    ASSERT_TRUE(storeEndpointSecrets(*secrets, hook));
    EndpointForm form = endpointFormForEditing(hook);
    form.hmacSecret.clear();
    form.authMode = QStringLiteral("none");
    ASSERT_TRUE(storeEndpointSecrets(*secrets, endpointFromForm(form, 0)));
    EXPECT_EQ(secret(EndpointSecret::webhookSecret, QStringLiteral("5")), std::nullopt);
    EXPECT_EQ(secret(EndpointSecret::webhookAuth, QStringLiteral("5")), std::nullopt);
}

TEST_F(NotificationEndpointsTest, EditingAnSmtpEndpointWithAnEmptyPasswordKeepsTheStoredOne) {
    EndpointForm adding;
    adding.type = QStringLiteral("smtp");
    adding.smtpHost = QStringLiteral(" mail.example.com ");
    adding.smtpUser = QStringLiteral("me@example.com");
    adding.smtpPassword = QStringLiteral("first password");
    adding.smtpRecipient = QStringLiteral("you@example.com");
    adding.tickedEvents = {E::storageUnreachable};
    ASSERT_EQ(refusalText(checkEndpointForm(adding)), std::nullopt);
    const EndpointWithSecrets added = endpointFromForm(adding, 42);
    EXPECT_EQ(added.endpoint.url, QStringLiteral("mail.example.com:587"));
    ASSERT_TRUE(storeEndpointSecrets(*secrets, added));

    const auto loaded = loadEndpointSecrets(*secrets, added.endpoint);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->smtpPassword, std::nullopt);
    EXPECT_EQ(loaded->smtpPort, 587);
    EndpointForm editing = endpointFormForEditing(*loaded);
    EXPECT_TRUE(editing.smtpPassword.isEmpty());
    editing.smtpHost = QStringLiteral("relay.example.com");
    editing.smtpPort = QStringLiteral("2525");
    ASSERT_EQ(refusalText(checkEndpointForm(editing)), std::nullopt);
    ASSERT_TRUE(storeEndpointSecrets(*secrets, endpointFromForm(editing, 43)));

    const QString id = QStringLiteral("42");
    EXPECT_EQ(secret(EndpointSecret::smtpHost, id), QStringLiteral("relay.example.com"));
    EXPECT_EQ(secret(EndpointSecret::smtpPort, id), QStringLiteral("2525"));
    EXPECT_EQ(secret(EndpointSecret::smtpPassword, id), QStringLiteral("first password"));
    EXPECT_EQ(secret(EndpointSecret::smtpRecipient, id), QStringLiteral("you@example.com"));
}

TEST_F(NotificationEndpointsTest, RemovingAnEndpointDeletesAllTenEntriesOfItsId) {
    NotificationEndpoint topic = webhook("9");
    topic.type = QStringLiteral("ntfy");
    appendNotificationEndpoint(*settings, topic);
    appendNotificationEndpoint(*settings, webhook("10"));
    for (const EndpointSecret which : kAllEndpointSecrets) {
        ASSERT_TRUE(secrets->writeSecret(endpointSecretKey(which, QStringLiteral("9")), QStringLiteral("v")));
    }
    ASSERT_TRUE(secrets->writeSecret(endpointSecretKey(EndpointSecret::webhookSecret, QStringLiteral("10")),
                                     QStringLiteral("kept")));

    ASSERT_TRUE(removeNotificationEndpoint(*settings, *secrets, QStringLiteral("9")));
    EXPECT_EQ(loadNotificationEndpoints(*settings), std::vector<NotificationEndpoint>{webhook("10")});
    const auto all = secrets->readAllSecrets();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->keys(), QStringList{QStringLiteral("webhook_secret_10")});
}

}  // namespace
