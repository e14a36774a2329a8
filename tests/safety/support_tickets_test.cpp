// Support tickets as the cache keeps them (defaults, time stamps, the
// documents that cannot be read) and which of them carry a reply the user
// has not looked at.
#include "app/core/settings_store.h"
#include "app/safety/support/support_tickets.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// The literal has to be well-formed JSON; an empty result stands for a document that parses but
// does not fit a ticket.
std::optional<SupportTicket> ticketOf(const char* json) { return supportTicketFromJson(Json::parse(json)); }

TEST(SupportTicketJson, MissingFieldsTakeTheirDefaults) {
    // createdAt is filled from the clock while the ticket is read. The second of slack keeps the
    // comparison true even if the stamp is cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The first response uses the names sender and timestamp, which are read in place of author
    // and created_at.
    const auto ticket = ticketOf(R"({"case_id":"C-1","issues":[{"gh_issue_ref":""}],
        "responses":[{"sender":"agent","timestamp":"2026-03-02T08:30:00+02:00"},{"created_at":17}]})");
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->title, u""_s);
    EXPECT_EQ(ticket->category, u"bug"_s);
    EXPECT_EQ(ticket->status, u"open"_s);
    EXPECT_GE(ticket->createdAt, before);
    // Exact equality holds because a missing updated_at takes over createdAt; a second look at the
    // clock could differ by a millisecond.
    EXPECT_EQ(ticket->updatedAt, ticket->createdAt);
    ASSERT_EQ(ticket->issues.size(), 1);
    EXPECT_EQ(ticket->issues[0].kind, u"question"_s);
    EXPECT_EQ(ticket->issues[0].status, u"open"_s);
    // An empty reference reads as no reference, so the key is also absent from the issue written
    // back below.
    EXPECT_EQ(ticket->issues[0].ghIssueRef, std::nullopt);
    ASSERT_EQ(ticket->responses.size(), 2);
    EXPECT_EQ(ticket->responses[0].author, u"agent"_s);
    // 08:30 at +02:00 is 06:30 UTC.
    EXPECT_EQ(ticket->responses[0].createdAt, QDateTime(QDate(2026, 3, 2), QTime(6, 30), QTimeZone::utc()));
    EXPECT_EQ(ticket->responses[1].author, u"user"_s);
    EXPECT_GE(ticket->responses[1].createdAt, before);  // a number is no time stamp
    EXPECT_EQ(supportIssueToJson(ticket->issues[0]).dump(), R"({"summary":"","kind":"question","status":"open"})");
}

TEST(SupportTicketJson, TimeStampsAreWrittenInTheFormTheyWereRead) {
    const auto ticket = ticketOf(R"({"created_at":"2026-03-01T10:00:00+01:00","updated_at":"2026-03-04T12:15:00",
        "issues":[{"summary":"Crash","gh_issue_ref":"https://tracker.example/1"}],
        "responses":[{"body":"Hi","author":"bot","created_at":"2026-03-01T10:00:00.250Z"}]})");
    ASSERT_TRUE(ticket);
    const Json written = supportTicketToJson(*ticket);
    // The offset is folded into UTC, 10:00+01:00 becoming 09:00Z. The stamp without a zone stays
    // without one: adding a Z would shift it by the machine's own offset.
    EXPECT_EQ(written["created_at"], "2026-03-01T09:00:00.000Z");
    EXPECT_EQ(written["updated_at"], "2026-03-04T12:15:00.000");
    EXPECT_EQ(written["responses"][0].dump(), R"({"body":"Hi","author":"bot","created_at":"2026-03-01T10:00:00.250Z"})");
    EXPECT_EQ(written["issues"][0]["gh_issue_ref"], "https://tracker.example/1");
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"case_id", "title", "category", "status", "created_at", "updated_at",
                                               "issues", "responses"}));
    const auto again = supportTicketFromJson(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(supportTicketToJson(*again), written);
}

TEST(SupportTicketJson, AWrongTypeMakesTheTicketUnreadable) {
    // A missing field is filled in, but these present ones of the wrong type refuse the ticket. A
    // numeric created_at does so on the ticket itself, whereas in a response it falls back to the
    // current time.
    for (const char* json : {R"({"title":42})", R"({"created_at":1700000000})", R"({"issues":{}})",
                             R"({"responses":["Hi"]})", R"({"responses":[{"author":3}]})",
                             R"({"issues":[{"gh_issue_ref":7}]})", R"(["C-1"])"}) {
        EXPECT_EQ(ticketOf(json), std::nullopt) << json;
        // The first ticket of the list is good, so the refusal shows that one unreadable ticket
        // costs the whole list instead of being left out.
        const Json list = Json::array({Json::parse(R"({"case_id":"C-1"})"), Json::parse(json)});
        EXPECT_EQ(supportTicketsFromJson(list), std::nullopt) << json;
    }
}

// Gives each test its own store with three cached tickets. folder is declared before settings, so
// the store is destroyed before its directory is removed.
class SupportUnreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
        // In "answered" the newest message is the user's of 6 March and the last in the list is
        // the bot's of 2 March. Neither may decide: the newest message from someone other than the
        // user is the agent's of 3 March.
        settings->setString(QLatin1String(kSupportCasesCacheKey), QString::fromUtf8(R"([
            {"case_id":"mine","responses":[{"author":"user","created_at":"2026-03-05T09:00:00Z"}]},
            {"case_id":"answered","responses":[
                {"author":"agent","created_at":"2026-03-03T09:00:00Z"},
                {"author":"user","created_at":"2026-03-06T09:00:00Z"},
                {"author":"bot","created_at":"2026-03-02T09:00:00Z"}]},
            {"case_id":"botted","responses":[{"author":"bot","created_at":"2026-03-04T09:00:00Z"}]}])"));
    }

    QStringList unreadIds() const {
        QStringList ids;
        for (const SupportTicket& ticket : unreadTickets(*settings)) ids << ticket.caseId;
        return ids;
    }

    static qint64 msOf(const char* stamp) { return QDateTime::fromString(QLatin1String(stamp), Qt::ISODate).toMSecsSinceEpoch(); }

    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
};

TEST_F(SupportUnreadTest, ASupportReplyNewerThanItsSeenMarkIsUnread) {
    EXPECT_EQ(unreadIds(), (QStringList{u"answered"_s, u"botted"_s}));
    EXPECT_EQ(unreadTicketCount(*settings), 2);

    markTicketSeen(*settings, u"answered"_s);
    EXPECT_EQ(unreadIds(), QStringList{u"botted"_s});
    // The mark is the time of the newest support reply, not the time of looking, so a reply with a
    // later stamp makes the ticket unread again.
    EXPECT_EQ(readSeenTickets(*settings).value(u"answered"_s), msOf("2026-03-03T09:00:00Z"));

    // The user's own message and an unknown id leave the map as it is.
    markTicketSeen(*settings, u"mine"_s);
    markTicketSeen(*settings, u"elsewhere"_s);
    EXPECT_EQ(readSeenTickets(*settings).keys(), QStringList{u"answered"_s});
}

TEST_F(SupportUnreadTest, SeenMarksThatCannotBeReadCountAsNothing) {
    // A mark equal to the reply's time counts as seen, one a millisecond lower does not. The
    // quoted number for "botted" is dropped alone while its numeric neighbour still counts; text
    // that is no JSON object voids the whole map.
    const struct {
        QString seen;
        QStringList unread;
    } cases[] = {
        {QString::fromLatin1(R"({"answered":%1,"botted":"%2"})")
             .arg(msOf("2026-03-03T09:00:00Z"))
             .arg(msOf("2026-03-04T09:00:00Z")),
         {u"botted"_s}},
        {QString::fromLatin1(R"({"answered":%1,"botted":%2})")
             .arg(msOf("2026-03-03T09:00:00Z") - 1)
             .arg(msOf("2026-03-04T09:00:00Z")),
         {u"answered"_s}},
        {u"not json"_s, {u"answered"_s, u"botted"_s}},
        {u"[1,2]"_s, {u"answered"_s, u"botted"_s}},
    };
    for (const auto& entry : cases) {
        settings->setString(QLatin1String(kSupportSeenKey), entry.seen);
        EXPECT_EQ(unreadIds(), entry.unread) << entry.seen.toStdString();
    }
}

TEST_F(SupportUnreadTest, AnUnreadableCacheHasNoTickets) {
    // A good ticket followed by one with a numeric title gives no tickets at all: the good one is
    // not handed out alone.
    for (const char* cache : {"", "not json", R"({"case_id":"C-1"})", R"([{"case_id":"C-1"},{"title":5}])"}) {
        settings->setString(QLatin1String(kSupportCasesCacheKey), QString::fromLatin1(cache));
        EXPECT_TRUE(readCachedTickets(*settings).isEmpty()) << cache;
        EXPECT_TRUE(unreadTickets(*settings).isEmpty()) << cache;
    }
}

}  // namespace
}  // namespace vlx::support
