// The support ticket client against a fake intake and status webhook on
// 127.0.0.1: the anonymous id, what each exchange sends, how every answer is
// read, the one repeat after a refused credential, and the ticket cache.
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/safety/support/support_service.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// Hands out its credential until it is forgotten, then a fresh one.
class SupportCredentials final : public BearerTokenSource {
public:
    // Asking leaves the credential as it is, so the same one comes back until it is discarded.
    // Each call is recorded, which lets a test prove that none was made.
    std::optional<QString> token(const QString& audience) override {
        const std::lock_guard lock(mutex);
        asked.append(audience);
        return current;
    }
    // Puts the fresh credential in place even if there was none before; the test without a
    // credential relies on this for its second request.
    void discardCachedToken(const QString& audience) override {
        const std::lock_guard lock(mutex);
        discarded.append(audience);
        current = u"fresh-credential"_s;
    }
    std::mutex mutex;
    std::optional<QString> current = u"stale-credential"_s;
    QStringList asked;
    QStringList discarded;
};

// What the fake server saw of one request. httplib returns an empty string for a missing header or
// parameter, so an empty field can mean it was not sent.
struct SeenRequest {
    std::string path;
    std::string body;
    std::string authorization;
    std::string anonId;
    std::string queryId;
};

// Left at its defaults, this is a plain success, and the handler falls back on it when no answer
// is queued.
struct Answer {
    int status = 200;
    std::string body = R"({"ok":true})";
};

// Runs a real SupportService against a loopback server. A test queues answers, calls the service,
// then checks what arrived in seen and what was reported in journal. Settings and secrets live in
// a temporary folder, so no test sees another's anonymous id or cached tickets.
class SupportServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
        secrets = test::plainSecureStoreIn(folder.filePath(u"support"_s));
        httplib::Server& server = peer.create();
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            // httplib runs handlers on its own threads, so the request list and the answer queue
            // are touched under the lock.
            const std::lock_guard lock(mutex);
            seen.push_back({request.path, request.body, request.get_header_value("Authorization"),
                            request.get_header_value("X-VLX-Anon-Id"), request.get_param_value("support_uuid")});
            // Answers are used up in order, one per request. Once the queue is empty each further
            // request succeeds, so an unexpected extra request shows in the size of seen, not as a
            // failed exchange.
            const Answer answer = answers.empty() ? Answer{} : answers.front();
            if (!answers.empty()) answers.pop_front();
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
        };
        server.Post("/webhook/vlx-support-intake", handle);
        server.Get("/webhook/vlx-support-status", handle);
        ASSERT_TRUE(peer.listen());
        // The service reads this setting at each exchange, which is why tests can change the
        // address after the service has been built.
        settings->setString(QLatin1String(kMetadataServiceUrlKey), peer.baseUrl());
        // The service gets plain pointers to the settings and the secret store, so both must be
        // made first and outlive it.
        service = std::make_unique<SupportService>(SupportServiceConfig{
            settings.get(), secrets.get(), credentials,
            [this](const ErrorReport& report) {
                const std::lock_guard lock(mutex);
                journal.push_back(report);
            },
            u"2.4.0+0"_s});
    }

    // Replaces the whole queue instead of adding to it, so answers left over from an earlier step
    // cannot leak into the next.
    void answer(std::initializer_list<Answer> next) {
        const std::lock_guard lock(mutex);
        answers = next;
    }

    // Lists the keys in the order they appear in the body. The expected lists are not
    // alphabetical, so this works only while Json keeps insertion order.
    static std::vector<std::string> keysOf(const std::string& body) {
        std::vector<std::string> keys;
        const Json parsed = Json::parse(body);
        for (const auto& [key, value] : parsed.items()) keys.push_back(key);
        return keys;
    }

    // Declared first and so destroyed last, after the stores that keep their files in it.
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::shared_ptr<SupportCredentials> credentials = std::make_shared<SupportCredentials>();
    test::LoopbackHttpServer peer;
    // Guards answers, seen and journal, which the server's threads or the error callback may
    // write.
    std::mutex mutex;
    std::deque<Answer> answers;
    std::vector<SeenRequest> seen;
    std::vector<ErrorReport> journal;
    // Declared last so that it is destroyed first, while the stores it points to still exist.
    std::unique_ptr<SupportService> service;
};

TEST_F(SupportServiceTest, OfflineOrWithoutAnAddressNothingIsSentAskedOrMade) {
    const struct {
        const char* name;
        bool online;
        QString address;
        SupportErrorKind kind;
    } cases[] = {
        {"offline", false, peer.baseUrl(), SupportErrorKind::offline},
        {"no address", true, QString(), SupportErrorKind::notConfigured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeUseOnlineMode(*settings, c.online);
        settings->setString(QLatin1String(kMetadataServiceUrlKey), c.address);
        EXPECT_EQ(service->createTicket(u"bug"_s, u"Title"_s, u"Body"_s).kind,
                  c.kind);
        EXPECT_EQ(service->replyToTicket(u"C-1"_s, u"More"_s).kind, c.kind);
        const SupportStatusResult status = service->checkStatus();
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.kind, c.kind);
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(credentials->asked.isEmpty());
        // No id in the store shows that the refusal comes before the anonymous id is made: a user
        // who never gets online never receives one.
        EXPECT_EQ(secrets->readSecret(QLatin1String(kSupportAnonIdKey)).value(), std::nullopt);
    }
}

TEST_F(SupportServiceTest, EveryExchangeSendsTheOneAnonymousId) {
    // The answers are matched to the calls below by order: create, reply, status.
    answer({{200, R"({"ok":true,"case_id":"C-17"})"}, {200, R"({"ok":true})"}, {200, R"({"ok":true})"}});
    const SupportResult created = service->createTicket(u"setup"_s, u"Cannot scan"_s, u"The scan stops."_s);
    ASSERT_TRUE(created.ok);
    EXPECT_EQ(created.kind, SupportErrorKind::none);
    EXPECT_EQ(created.caseId, u"C-17"_s);
    EXPECT_TRUE(service->replyToTicket(u"C-17"_s, u"Still stops."_s).ok);
    EXPECT_TRUE(service->checkStatus().ok);

    const auto stored = secrets->readSecret(QLatin1String(kSupportAnonIdKey)).value();
    ASSERT_TRUE(stored);
    // The form of a random UUID: the fixed 4 marks version 4, and the digit from 8 to b marks the
    // variant.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s)
                    .match(*stored)
                    .hasMatch())
        << stored->toStdString();
    const std::string id = stored->toStdString();
    ASSERT_EQ(seen.size(), 3u);
    // The id also travels as a header, on the status request too, and must equal the one stored.
    for (const SeenRequest& request : seen) {
        EXPECT_EQ(request.anonId, id);
        EXPECT_EQ(request.authorization, "Bearer stale-credential");
    }
    const Json create = Json::parse(seen[0].body);
    // The full key list is compared, so any field added to what leaves the machine fails here
    // until the list is changed on purpose.
    EXPECT_EQ(keysOf(seen[0].body), (std::vector<std::string>{"action", "support_uuid", "category", "title", "body",
                                                               "app_version", "platform"}));
    EXPECT_EQ(create["action"], "create");
    EXPECT_EQ(create["support_uuid"], id);
    EXPECT_EQ(create["category"], "setup");
    EXPECT_EQ(create["app_version"], "2.4.0+0");
    // A reply carries the case id instead of the category and title, and leaves out the app
    // version and platform.
    EXPECT_EQ(keysOf(seen[1].body), (std::vector<std::string>{"action", "support_uuid", "case_id", "body"}));
    EXPECT_EQ(Json::parse(seen[1].body)["support_uuid"], id);
    EXPECT_EQ(Json::parse(seen[1].body)["case_id"], "C-17");
    EXPECT_EQ(seen[2].path, "/webhook/vlx-support-status");
    // The status request is a GET, so its id goes in the query string, where intake calls put it
    // in the body.
    EXPECT_EQ(seen[2].queryId, id);
}

TEST_F(SupportServiceTest, IntakeAnswersAreReadAsTheirKinds) {
    // One answer and all that must be read from it. An unset optional means the field must stay
    // unset, not merely empty.
    struct Case {
        Answer answer;
        SupportErrorKind kind;
        std::optional<QString> message;
        std::optional<qint64> retryAfter;
        std::optional<QString> detail;
    };
    // The error code can refine the status: 429 is a rate limit unless the code says
    // quota_exceeded, and 404 is notFound only with unknown_case. A wait of 1.2 s rounds up to 2.
    // A 429 whose body is not JSON still counts as a rate limit, but a field of the wrong type
    // makes the answer unexpected, even under 429. The text "true" does not pass for a real true,
    // and an empty error code adds nothing after "HTTP 403".
    const std::vector<Case> cases = {
        {{429, R"({"error":"quota_exceeded","message":"Too many open tickets","retry_after_sec":90})"},
         SupportErrorKind::quotaExceeded, u"Too many open tickets"_s, 90, std::nullopt},
        {{429, R"({"error":"slow_down","retry_after_sec":1.2})"}, SupportErrorKind::rateLimited, std::nullopt, 2,
         std::nullopt},
        {{429, "busy"}, SupportErrorKind::rateLimited, std::nullopt, std::nullopt, std::nullopt},
        {{400, R"({"error":"missing_body","message":"No"})"}, SupportErrorKind::invalidRequest, std::nullopt,
         std::nullopt, std::nullopt},
        {{404, R"({"error":"unknown_case"})"}, SupportErrorKind::notFound, std::nullopt, std::nullopt, std::nullopt},
        {{404, R"({"error":"gone"})"}, SupportErrorKind::serverError, std::nullopt, std::nullopt, u"HTTP 404, gone"_s},
        {{403, R"({"error":""})"}, SupportErrorKind::serverError, std::nullopt, std::nullopt, u"HTTP 403"_s},
        {{200, R"({"ok":"true"})"}, SupportErrorKind::unexpected, std::nullopt, std::nullopt, u"HTTP 200"_s},
        {{503, ""}, SupportErrorKind::serverError, std::nullopt, std::nullopt, u"request badResponse, HTTP 503"_s},
        {{200, R"({"ok":true,"case_id":7})"}, SupportErrorKind::unexpected, std::nullopt, std::nullopt,
         uR"(request badResponse, HTTP 200, the reply's "case_id" is not a text)"_s},
        {{429, R"({"retry_after_sec":"soon"})"}, SupportErrorKind::unexpected, std::nullopt, std::nullopt,
         uR"(request badResponse, HTTP 429, the reply's "retry_after_sec" is not a number)"_s},
    };
    for (const Case& expected : cases) {
        answer({expected.answer});
        const SupportResult result = service->replyToTicket(u"C-2"_s, u"Hello"_s);
        SCOPED_TRACE(expected.answer.status);
        SCOPED_TRACE(expected.answer.body);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.kind, expected.kind);
        EXPECT_EQ(result.message, expected.message);
        EXPECT_EQ(result.retryAfterSec, expected.retryAfter);
        EXPECT_EQ(result.detail, expected.detail);
        // Even the reply with the numeric case_id must leave no id behind.
        EXPECT_EQ(result.caseId, std::nullopt);
    }
}

TEST_F(SupportServiceTest, BrokenExchangesAreLoggedAndJournalled) {
    answer({{502, R"({"error":"upstream"})"}});
    test::LogCapture log;
    EXPECT_EQ(service->createTicket(u"bug"_s, u"T"_s, u"B"_s).kind, SupportErrorKind::serverError);
    // The log and the journal carry the same description; the journal puts the failing action in
    // front of it.
    EXPECT_TRUE(log.contains(u"SupportService intake call failed: request badResponse, HTTP 502"_s));
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].message, u"support create: request badResponse, HTTP 502"_s);
    EXPECT_EQ(journal[0].source, u"action"_s);
    EXPECT_EQ(journal[0].code, u"serverError"_s);
    EXPECT_TRUE(journal[0].where.startsWith(u"app/safety/support/support_service.cpp:"_s)) << journal[0].where.toStdString();

    // A port nothing listens on: no connection, no detail.
    auto closed = std::make_unique<test::LoopbackHttpServer>();
    // The port is opened first to get an address that is known to be local, then closed again
    // below.
    closed->create();
    ASSERT_TRUE(closed->listen());
    // The address has to be read before the server is destroyed.
    settings->setString(QLatin1String(kMetadataServiceUrlKey), closed->baseUrl());
    closed.reset();
    const SupportResult unreachable = service->replyToTicket(u"C-3"_s, u"B"_s);
    EXPECT_EQ(unreachable.kind, SupportErrorKind::network);
    // With no HTTP answer there is nothing to quote to the user, so the cause goes to the journal
    // alone.
    EXPECT_EQ(unreachable.detail, std::nullopt);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[1].message.startsWith(u"support reply: "_s)) << journal[1].message.toStdString();
    // For a failed connection the code names the transport failure; for the 502 above it was the
    // kind.
    EXPECT_EQ(journal[1].code, u"connection"_s);
    const SupportStatusResult status = service->checkStatus();
    EXPECT_EQ(status.kind, SupportErrorKind::network);
    EXPECT_TRUE(log.contains(u"SupportService.checkStatus failed: "_s));
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_TRUE(journal[2].message.startsWith(u"support status: "_s)) << journal[2].message.toStdString();
    EXPECT_EQ(journal[2].source, u"action"_s);
    // The anonymous id must not reach the log, including through the status address, which carries
    // it in the query.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(secrets->readSecret(QLatin1String(kSupportAnonIdKey)).value().value())) << line.toStdString();
}

TEST_F(SupportServiceTest, ARefusedCredentialIsRenewedOnceForIntakeOnly) {
    // The 401 is used up by the first attempt and the 200 by the repeat, so one call by the user
    // makes two requests.
    answer({{401, "{}"}, {200, R"({"ok":true,"case_id":"C-5"})"}});
    const SupportResult renewed = service->createTicket(u"bug"_s, u"T"_s, u"B"_s);
    EXPECT_TRUE(renewed.ok);
    EXPECT_EQ(renewed.caseId, u"C-5"_s);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].authorization, "Bearer stale-credential");
    EXPECT_EQ(seen[1].authorization, "Bearer fresh-credential");
    // The repeat must send the same body; only the credential differs.
    EXPECT_EQ(seen[0].body, seen[1].body);
    EXPECT_EQ(credentials->discarded, QStringList{u"support"_s});

    // The fresh credential is refused as well. The call gives up after its second attempt, so seen
    // grows from 2 to 4, the third answer stays unused, and only one more discard is recorded.
    answer({{401, "{}"}, {401, "{}"}, {200, R"({"ok":true})"}});
    EXPECT_EQ(service->replyToTicket(u"C-5"_s, u"B"_s).kind, SupportErrorKind::unauthorized);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(credentials->discarded.size(), 2);

    // A status check drops the refused credential but does not repeat: one more request, one more
    // discard, and the waiting 200 is not fetched. The next check would start with a new
    // credential.
    answer({{401, "{}"}, {200, R"({"ok":true})"}});
    const SupportStatusResult status = service->checkStatus();
    EXPECT_EQ(status.kind, SupportErrorKind::unauthorized);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(credentials->discarded.size(), 3);
}

TEST_F(SupportServiceTest, WithoutACredentialTheRequestGoesWithoutOne) {
    credentials->current = std::nullopt;
    // Create uses both refusals: the first without a credential, the second with the one that the
    // discard brought in. The 200 is left for the status check.
    answer({{401, "{}"}, {401, "{}"}, {200, R"({"ok":true})"}});
    EXPECT_EQ(service->createTicket(u"bug"_s, u"T"_s, u"B"_s).kind, SupportErrorKind::unauthorized);
    // An empty credential is treated like a missing one, so no bare "Bearer" is sent.
    credentials->current = u""_s;
    EXPECT_EQ(service->checkStatus().kind, SupportErrorKind::none);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].authorization, "");
    EXPECT_EQ(seen[1].authorization, "Bearer fresh-credential");
    EXPECT_EQ(seen[2].authorization, "");
}

TEST_F(SupportServiceTest, OnlyAGoodStatusReplacesTheCache) {
    // The second case has only an id and a title; the missing status, dates and replies must not
    // cause the list to be refused.
    answer({{200, R"({"ok":true,"cases":[
        {"case_id":"C-1","title":"Scan","status":"answered","created_at":"2026-03-01T10:00:00Z",
         "responses":[{"body":"Hi","author":"user","created_at":"2026-03-01T10:00:00Z"},
                      {"body":"Try again","author":"agent","created_at":"2026-03-02T08:30:00Z"}]},
        {"case_id":"C-2","title":"Rename"}]})"}});
    const SupportStatusResult first = service->checkStatus();
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.cases.size(), 2);
    EXPECT_EQ(first.cases[0].status, u"answered"_s);
    ASSERT_EQ(first.cases[0].responses.size(), 2);
    EXPECT_EQ(first.cases[0].responses[1].author, u"agent"_s);
    const QList<SupportTicket> cached = readCachedTickets(*settings);
    ASSERT_EQ(cached.size(), 2);
    // Comparing the JSON forms checks every stored field at once, not just the number of tickets.
    EXPECT_EQ(supportTicketsToJson(cached), supportTicketsToJson(first.cases));

    // Three ways to fail: a title of the wrong type, a server error, and a 200 that says it is not
    // ok. One bad ticket refuses the whole list, so no partial result is returned.
    answer({{200, R"({"ok":true,"cases":[{"case_id":"C-3","title":42}]})"}, {500, "{}"}, {200, R"({"ok":false})"}});
    const SupportStatusResult numericTitle = service->checkStatus();
    EXPECT_EQ(numericTitle.kind, SupportErrorKind::unexpected);
    EXPECT_TRUE(numericTitle.cases.isEmpty());
    EXPECT_EQ(service->checkStatus().kind, SupportErrorKind::serverError);
    const SupportStatusResult notOk = service->checkStatus();
    EXPECT_EQ(notOk.kind, SupportErrorKind::unexpected);
    EXPECT_EQ(notOk.detail, u"HTTP 200"_s);
    // After all three failures the cache still holds the first list, so the screen keeps something
    // to show.
    EXPECT_EQ(supportTicketsToJson(readCachedTickets(*settings)), supportTicketsToJson(first.cases));

    // A good answer without a cases field means no tickets. It is a success and so empties the
    // cache, unlike the failures above.
    answer({{200, R"({"ok":true})"}});
    EXPECT_TRUE(service->checkStatus().ok);
    EXPECT_TRUE(readCachedTickets(*settings).isEmpty());
}

TEST_F(SupportServiceTest, TheUnreadCountChangesOnlyOnRefresh) {
    answer({{200, R"({"ok":true,"cases":[{"case_id":"C-1",
        "responses":[{"body":"Fixed","author":"bot","created_at":"2026-03-02T08:30:00Z"}]}]})"}});
    EXPECT_EQ(service->supportUnreadCount(), 0);
    // Without the argument the count is worked out locally and no request goes out; the cache is
    // still empty, so it stays at 0.
    service->refreshSupportUnread();
    EXPECT_EQ(service->supportUnreadCount(), 0);
    EXPECT_TRUE(seen.empty());
    // Passing true fetches the status first. The last reply is the bot's and has not been seen, so
    // the case counts as 1.
    service->refreshSupportUnread(true);
    EXPECT_EQ(service->supportUnreadCount(), 1);
    markTicketSeen(*settings, u"C-1"_s);
    // Marking the ticket seen changes the settings only. The count is held by the service until
    // the next refresh.
    EXPECT_EQ(service->supportUnreadCount(), 1);
    answer({{500, "{}"}});
    // The fetch fails, but the count is still taken again from the tickets kept in the cache. C-1
    // is now marked seen, which gives 0.
    service->refreshSupportUnread(true);
    EXPECT_EQ(service->supportUnreadCount(), 0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SupportServiceTest, AStoreThatCannotBeReadStopsTheExchange) {
    // Serves as both transforms of the store, so neither reading nor writing a secret can succeed.
    const auto refuse = [](const QByteArray&) -> Result<QByteArray, SecureStoreError> {
        return tl::unexpected(SecureStoreError{SecureStoreErrorKind::KeyUnavailable, u"keyring locked"_s, {}});
    };
    SecureStoreTiming timing;
    // Any pause the store makes between attempts returns at once, so the test does not have to sit
    // through it.
    timing.wait = [](std::chrono::milliseconds) {};
    const auto locked = std::make_shared<VlxSecureStorage>(folder.filePath(u"locked"_s),
                                                           SecureStoreTransforms{refuse, refuse}, SecureStoreErrorReporter{},
                                                           nullptr, timing);
    SupportService blocked(SupportServiceConfig{settings.get(), locked.get(), credentials, {}, {}});
    const SupportResult result = blocked.createTicket(u"bug"_s, u"T"_s, u"B"_s);
    EXPECT_EQ(result.kind, SupportErrorKind::unexpected);
    ASSERT_TRUE(result.detail);
    // The store's own reason has to survive into the detail, as it is the only clue to why nothing
    // was sent.
    EXPECT_TRUE(result.detail->contains(u"keyring locked"_s)) << result.detail->toStdString();
    // Without a readable id the exchange stops before the network. Going on with a new id would
    // cut the user off from the tickets filed under the old one.
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace vlx::support
