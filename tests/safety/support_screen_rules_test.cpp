// The Support screen's words and choices: result banners, the retry wait,
// the open-ticket summary, relative times, chip colours, the link check and
// the Support button's tooltip.
#include "app/safety/support/about_links.h"
#include "app/safety/support/support_screen_rules.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// Builds a ticket with one reply per name in authors, in list order, so the last name is the
// latest reply. An empty list gives a ticket nobody has replied to. The status doubles as the case
// id, so two tickets with the same status would share an id.
SupportTicket ticketWith(const QString& status, QList<QString> authors) {
    SupportTicket ticket;
    ticket.caseId = status;
    ticket.status = status;
    for (const QString& author : authors) ticket.responses.append({u"text"_s, author, QDateTime::currentDateTime()});
    return ticket;
}

TEST(SupportScreenRulesTest, TheRetryWaitIsWordedInItsUnit) {
    // Each pair sits on a unit boundary, and parts of a unit round up: 150 s is 2.5 minutes and
    // reads as 3, 7199 s still reads as 120 minutes, and one second past two hours already reads
    // as 3 hours. Rounding down would invite a retry before the wait is over.
    const std::vector<std::pair<qint64, QString>> cases = {
        {119, u"119 seconds"_s}, {120, u"2 minutes"_s}, {150, u"3 minutes"_s},
        {7199, u"120 minutes"_s}, {7200, u"2 hours"_s}, {7201, u"3 hours"_s}};
    for (const auto& [seconds, words] : cases) EXPECT_EQ(retryWaitText(seconds), words) << seconds;
}

TEST(SupportScreenRulesTest, FailuresAreWordedByKindWithTheServersMessageAndDetail) {
    SupportResult limited;
    limited.kind = SupportErrorKind::rateLimited;
    limited.message = u"Slow down."_s;
    limited.retryAfterSec = 150;
    // The second argument is the title for a success, so "Sent" must not show up here. The wait is
    // added in brackets after the server's own message.
    const SupportResultBanner slow = supportResultBanner(limited, u"Sent"_s, u"help@example.org"_s);
    EXPECT_EQ(slow.tone, SupportBannerTone::warning);
    EXPECT_EQ(slow.title, u"Limit reached"_s);
    EXPECT_EQ(slow.text, u"Slow down. (Try again in 3 minutes.)"_s);

    SupportResult quota;
    quota.kind = SupportErrorKind::quotaExceeded;
    // A wait is given, yet the whole text is compared, so no retry hint may appear: for this kind,
    // waiting is not the advice. With no server message the built-in sentence is used.
    quota.retryAfterSec = 90;
    EXPECT_EQ(supportResultBanner(quota, {}, {}).text,
              u"You have too many open tickets — add a reply to an existing one instead."_s);

    SupportResult broken;
    broken.kind = SupportErrorKind::unexpected;
    broken.detail = u"HTTP 200"_s;
    // The support address passed in is woven into the sentence, while the technical detail stays
    // in its own field.
    const SupportResultBanner odd = supportResultBanner(broken, {}, u"help@example.org"_s);
    EXPECT_EQ(odd.tone, SupportBannerTone::error);
    EXPECT_EQ(odd.title, u"Something went wrong"_s);
    EXPECT_TRUE(odd.text.contains(u"email help@example.org with the details below."_s));
    EXPECT_EQ(odd.detail, u"HTTP 200"_s);

    SupportResult unset;
    unset.kind = SupportErrorKind::notConfigured;
    unset.detail = u"The hosted metadata service address is not set."_s;
    // A missing address is a warning rather than an error, and trying again cannot cure it, so the
    // text must offer GitHub or email and never a retry.
    const SupportResultBanner nowhere = supportResultBanner(unset, {}, u"help@example.org"_s);
    EXPECT_EQ(nowhere.tone, SupportBannerTone::warning);
    EXPECT_EQ(nowhere.title, u"Tickets cannot be sent from this copy"_s);
    EXPECT_FALSE(nowhere.text.contains(u"Try again"_s));
    EXPECT_TRUE(nowhere.text.contains(u"report it on GitHub, or email help@example.org"_s));
    EXPECT_EQ(nowhere.detail, u"The hosted metadata service address is not set."_s);

    SupportResult fine;
    fine.ok = true;
    const SupportResultBanner done = supportResultBanner(fine, u"Ticket submitted"_s, {});
    EXPECT_EQ(done.tone, SupportBannerTone::success);
    EXPECT_EQ(done.title, u"Ticket submitted"_s);
}

TEST(SupportScreenRulesTest, TheSummaryCountsOpenTicketsAndThoseWaitingOnTheUser) {
    // The closed ticket drops out, leaving two open. The first has the user's own reply last, so
    // only the answered one, which has no replies at all, counts as waiting on the user.
    const OpenTicketSummary waiting =
        openTicketSummary({ticketWith(u"open"_s, {u"user"_s}), ticketWith(u"answered"_s, {}),
                           ticketWith(u"closed"_s, {u"support"_s})});
    EXPECT_TRUE(waiting.waitingOnUser);
    EXPECT_EQ(waiting.text, u"2 open tickets — 1 waiting on your reply. Tickets with no reply from you close "
                            "automatically after 7 days."_s);

    // The latest reply decides: support wrote first, then the user, so the ticket is with support.
    // A single ticket also takes the singular wording.
    const OpenTicketSummary onSupport = openTicketSummary({ticketWith(u"open"_s, {u"support"_s, u"user"_s})});
    EXPECT_FALSE(onSupport.waitingOnUser);
    EXPECT_EQ(onSupport.text, u"1 open ticket — waiting on support."_s);

    // A reply by the bot leaves the user to act, just as one by support does, and a resolved
    // ticket is not open.
    EXPECT_TRUE(openTicketSummary({ticketWith(u"in_progress"_s, {u"bot"_s})}).waitingOnUser);
    EXPECT_EQ(openTicketSummary({ticketWith(u"resolved"_s, {})}).text, u"No open tickets."_s);
}

TEST(SupportScreenRulesTest, TimesAndLabelsReadAsTheScreenShowsThem) {
    // The current time is passed in as a fixed value, so the expected words do not depend on the
    // clock of the machine running the test.
    const QDateTime now(QDate(2026, 12, 30), QTime(12, 0));
    // Covers both sides of each step. A stamp 30 s in the future, as from a clock running ahead,
    // reads as "just now". From seven days on the date is shown as month, day and year without
    // leading zeros: 30 December less 7 days gives 12/23/2026.
    const std::vector<std::pair<QDateTime, QString>> times = {
        {now.addSecs(30), u"just now"_s},       {now.addSecs(-59), u"just now"_s}, {now.addSecs(-60), u"1m ago"_s},
        {now.addSecs(-3599), u"59m ago"_s},     {now.addSecs(-3600), u"1h ago"_s}, {now.addDays(-1), u"1d ago"_s},
        {now.addDays(-6), u"6d ago"_s},         {now.addDays(-7), u"12/23/2026"_s},
        {QDateTime(QDate(2026, 3, 4), QTime(9, 0)), u"3/4/2026"_s}};
    for (const auto& [stamp, words] : times) EXPECT_EQ(supportRelativeTime(stamp, now), words) << words.toStdString();

    SupportTicket ticket;
    ticket.category = u"setup"_s;
    ticket.updatedAt = now.addSecs(-7200);
    EXPECT_EQ(ticketRowSubline(ticket, now), u"Setup help · updated 2h ago"_s);
    // With no issues the count is left out, as above; with two it is appended. The unknown
    // category "refund" is shown as it came.
    ticket.issues = {SupportIssue{}, SupportIssue{}};
    ticket.category = u"refund"_s;
    EXPECT_EQ(ticketRowSubline(ticket, now), u"refund · updated 2h ago · 2 tracked issues"_s);

    EXPECT_EQ(ticketStatusLabel(u"in_progress"_s), u"In Progress"_s);
    // A status without a label of its own passes through unchanged.
    EXPECT_EQ(ticketStatusLabel(u"answered"_s), u"answered"_s);
    EXPECT_EQ(issueStatusLabel(u"pointed-to-github"_s), u"On GitHub"_s);
    EXPECT_EQ(threadAuthorLabel(u"bot"_s), u"Assistant"_s);
    // An author name the rules do not know is shown as support.
    EXPECT_EQ(threadAuthorLabel(u"agent-7"_s), u"Support"_s);

    // Colours are chosen from the displayed label, not the raw status. "answered" appears in lower
    // case because it has no separate label, and an unknown label falls back to neutral.
    const std::vector<std::pair<QString, SupportChipColour>> chips = {
        {u"answered"_s, SupportChipColour::attention}, {u"Open"_s, SupportChipColour::attention},
        {u"In Progress"_s, SupportChipColour::accent}, {u"On GitHub"_s, SupportChipColour::accent},
        {u"Fixed"_s, SupportChipColour::done},         {u"Closed"_s, SupportChipColour::muted},
        {u"waiting"_s, SupportChipColour::neutral}};
    for (const auto& [label, colour] : chips) EXPECT_EQ(supportChipColour(label), colour) << label.toStdString();
}

TEST(SupportScreenRulesTest, OnlyHttpsLinksToAnAllowedHostOpen) {
    AboutAddresses addresses;
    addresses.website = QUrl(u"https://www.example.org"_s);
    addresses.issueTracker = QUrl(u"https://tracker.example.net/velmora/issues"_s);
    const SupportLinks links = supportLinksOf(addresses, u"api.example.org"_s);
    // The report link is built by extending the tracker's path, so changing that address moves
    // both.
    EXPECT_EQ(links.newBugReport.toString(), u"https://tracker.example.net/velmora/issues/new?template=bug_report.yml"_s);

    // Must exist before the links are checked, since the refusal is logged during the check.
    const test::LogCapture log;
    // Hosts must match whole: neither a subdomain of an allowed host nor a longer name that starts
    // with one gets through. The website's www host also admits example.org, and plain http is
    // blocked even on an allowed host. Text that is no link, or is empty, is ignored rather than
    // blocked.
    const std::vector<std::pair<QString, SupportLinkVerdict>> cases = {
        {u"https://tracker.example.net/velmora/issues/12"_s, SupportLinkVerdict::open},
        {u"https://example.org/help"_s, SupportLinkVerdict::open},
        {u"https://api.example.org/x"_s, SupportLinkVerdict::open},
        {u"https://www.themoviedb.org/tv/1"_s, SupportLinkVerdict::open},
        {u"http://tracker.example.net/velmora/issues/12"_s, SupportLinkVerdict::blocked},
        {u"https://evil.tracker.example.net/"_s, SupportLinkVerdict::blocked},
        {u"https://tracker.example.net.evil.com/"_s, SupportLinkVerdict::blocked},
        {u"not a link at all"_s, SupportLinkVerdict::ignored},
        {u""_s, SupportLinkVerdict::ignored}};
    for (const auto& [link, verdict] : cases)
        EXPECT_EQ(checkSupportLink(link, links.allowedHosts), verdict) << link.toStdString();
    EXPECT_TRUE(log.contains(u"SupportScreen: blocked host \"evil.tracker.example.net\" — not allowlisted"_s));
}

TEST(SupportScreenRulesTest, TheSupportButtonSaysHowManyCasesHaveANewReply) {
    EXPECT_EQ(supportButtonTooltip(0), u"Support & feature requests"_s);
    EXPECT_EQ(supportButtonTooltip(3), u"Support — 3 case(s) have a new reply"_s);
    // Nine is the last count shown as a number; from ten on the badge stays at "9+".
    EXPECT_EQ(supportBadgeText(9), u"9"_s);
    EXPECT_EQ(supportBadgeText(10), u"9+"_s);
}

}  // namespace
}  // namespace vlx::support
