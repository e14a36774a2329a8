/*
 * Turns support results, tickets, unread counts and links into the wording and decisions the
 * Support screen shows. The functions keep no state: the current time, the ticket list and the
 * allowed hosts are passed in by the caller. A failed result gets its default text from a table by
 * kind, and the server's own words, the retry wait and the detail are then laid over it. Ticket
 * texts are built from small label and time helpers, and chip colours are chosen from the finished
 * labels, not from the raw statuses. The set of hosts built by supportLinksOf is what
 * checkSupportLink compares a link with.
 */
#include "app/safety/support/support_screen_rules.h"

#include "app/safety/support/about_links.h"

#include <QDebug>

// The address the unexpected-failure text asks the user to write to.
#ifndef VLX_SUPPORT_EMAIL
#define VLX_SUPPORT_EMAIL "support@velmora.app"
#endif

namespace vlx::support {

namespace {

// Leaves `detail` empty for supportResultBanner to fill in. The switch has no default label, so a
// compiler that checks enum switches can point out a new kind that has no wording yet; until then
// such a kind gets the general text at the end.
SupportResultBanner failureWording(SupportErrorKind kind, const QString& supportEmail) {
    using Tone = SupportBannerTone;
    switch (kind) {
    case SupportErrorKind::offline:
        return {Tone::warning, QStringLiteral("Online mode is off"),
                QStringLiteral("Support tickets need online mode — enable it in Settings to submit."), {}};
    case SupportErrorKind::notConfigured:
        return {Tone::warning, QStringLiteral("Tickets cannot be sent from this copy"),
                u"This copy of Velmora has no address for the support service, so trying again will not help. "
                u"Choose \u201cA product bug or a feature idea\u201d to report it on GitHub, or email " +
                    supportEmail + u" with the details below.",
                {}};
    case SupportErrorKind::rateLimited:
        return {Tone::warning, QStringLiteral("Limit reached"),
                QStringLiteral("Too many requests for now — please try again later."), {}};
    case SupportErrorKind::quotaExceeded:
        return {Tone::warning, QStringLiteral("Open ticket limit reached"),
                QStringLiteral("You have too many open tickets — add a reply to an existing one instead."), {}};
    case SupportErrorKind::invalidRequest:
        return {Tone::error, QStringLiteral("Not accepted"),
                QStringLiteral("The server rejected the report. Shorten the title or details and try again."), {}};
    case SupportErrorKind::unauthorized:
        return {Tone::error, QStringLiteral("Support did not accept this install"),
                QStringLiteral("Support could not confirm this copy of Velmora just now. Try again in a few minutes."),
                {}};
    case SupportErrorKind::network:
        return {Tone::error, QStringLiteral("Could not reach support"),
                QStringLiteral("Check your connection and try again in a bit."), {}};
    case SupportErrorKind::serverError:
        return {Tone::error, QStringLiteral("Support is having trouble"),
                QStringLiteral("Support is having trouble right now. Try again later."), {}};
    case SupportErrorKind::notFound:
        return {Tone::error, QStringLiteral("Ticket not found"),
                QStringLiteral("That ticket could not be found. It may have been closed; open a new ticket instead."),
                {}};
    // `none` comes here only with a result that is not ok, such as a default-constructed one, and
    // is worded like any unexpected failure.
    case SupportErrorKind::none:
    case SupportErrorKind::unexpected:
        break;
    }
    return {Tone::error, QStringLiteral("Something went wrong"),
            u"Something went wrong sending this. Try again; if it keeps happening, email " + supportEmail +
                u" with the details below.",
            {}};
}

// "www.example.org" and "example.org" go together.
void addWithItsTwin(QSet<QString>& hosts, const QString& host) {
    if (host.isEmpty()) return;
    hosts.insert(host);
    hosts.insert(host.startsWith(u"www.") ? host.mid(4) : u"www." + host);
}

// Resolved and closed tickets are not open, and neither is a status this program does not know, so
// an unknown one is left out of the summary's counts.
bool isOpenTicket(const SupportTicket& ticket) {
    return ticket.status == u"open" || ticket.status == u"in_progress" || ticket.status == u"answered";
}

// The last response is taken as the newest. Any author but "user" counts, so an assistant's reply
// waits on the user as well. The emptiness test must come first, because last() may not be called
// on an empty list.
bool waitsOnUser(const SupportTicket& ticket) {
    return ticket.status == u"answered" || (!ticket.responses.isEmpty() && ticket.responses.last().author != u"user");
}

// Zero takes the "s" too, as in "0 tickets".
QString plural(qsizetype count) { return count == 1 ? QString() : QStringLiteral("s"); }

}  // namespace

SupportResultBanner supportResultBanner(const SupportResult& result, const QString& successText,
                                        const QString& supportEmail) {
    if (result.ok) return {SupportBannerTone::success, successText, {}, {}};
    SupportResultBanner banner = failureWording(result.kind, supportEmail);
    // The server's words must be in place before the wait is appended, or they would overwrite it.
    // With a wait of 90 the text ends in "(Try again in 90 seconds.)".
    if (result.message) banner.text = *result.message;
    if (result.kind == SupportErrorKind::rateLimited && result.retryAfterSec)
        banner.text += u" (Try again in " + retryWaitText(*result.retryAfterSec) + u".)";
    banner.detail = result.detail;
    return banner;
}

QString retryWaitText(qint64 seconds) {
    // The bounds keep minutes and hours at 2 or more, so neither needs a singular form: 120 gives
    // (120 + 59) / 60 = 2 minutes, 7199 gives 120 minutes, 7200 gives 2 hours and 7201 already 3
    // hours.
    if (seconds < 120) return QString::number(seconds) + u" seconds";
    if (seconds > 7199) return QString::number((seconds + 3599) / 3600) + u" hours";
    return QString::number((seconds + 59) / 60) + u" minutes";
}

QString supportRelativeTime(const QDateTime& stamp, const QDateTime& now) {
    // Negative when the stamp lies ahead of `now`, for example because the clocks differ, and 0
    // when either time is invalid; both read "just now". The divisions below round down, so 119
    // seconds is "1m ago".
    const qint64 seconds = stamp.secsTo(now);
    if (seconds < 60) return QStringLiteral("just now");
    if (seconds < 3600) return QString::number(seconds / 60) + u"m ago";
    if (seconds < 86400) return QString::number(seconds / 3600) + u"h ago";
    if (seconds < 7 * 86400) return QString::number(seconds / 86400) + u"d ago";
    // Reached from exactly seven days on. The date is that of the user's time zone, which can
    // differ by a day from the date in UTC.
    return stamp.toLocalTime().toString(QStringLiteral("M/d/yyyy"));
}

QString ticketStatusLabel(const QString& status) {
    if (status == u"open") return QStringLiteral("Open");
    if (status == u"in_progress") return QStringLiteral("In Progress");
    if (status == u"resolved") return QStringLiteral("Resolved");
    if (status == u"closed") return QStringLiteral("Closed");
    return status;
}

QString ticketCategoryLabel(const QString& category) {
    if (category == u"bug") return QStringLiteral("Bug");
    if (category == u"question") return QStringLiteral("Question");
    if (category == u"setup") return QStringLiteral("Setup help");
    if (category == u"billing") return QStringLiteral("Billing");
    return category;
}

QString issueStatusLabel(const QString& status) {
    if (status == u"open") return QStringLiteral("Open");
    if (status == u"answered") return QStringLiteral("Answered");
    if (status == u"pointed-to-github") return QStringLiteral("On GitHub");
    if (status == u"fixed") return QStringLiteral("Fixed");
    return status;
}

// Any other author, an empty one included, is shown as "Support".
QString threadAuthorLabel(const QString& author) {
    if (author == u"user") return QStringLiteral("You");
    if (author == u"bot") return QStringLiteral("Assistant");
    return QStringLiteral("Support");
}

// Matches the wording made by the label functions above, so "in progress" has a space and "on
// github" stands for "pointed-to-github". Rewording a label there without changing it here drops
// its chip to neutral. Lower-casing also lets a status that was shown as received match, such as
// "answered".
SupportChipColour supportChipColour(const QString& label) {
    const QString key = label.toLower();
    if (key == u"open" || key == u"answered") return SupportChipColour::attention;
    if (key == u"in progress" || key == u"on github") return SupportChipColour::accent;
    if (key == u"resolved" || key == u"fixed") return SupportChipColour::done;
    if (key == u"closed") return SupportChipColour::muted;
    return SupportChipColour::neutral;
}

OpenTicketSummary openTicketSummary(const QList<SupportTicket>& tickets) {
    qsizetype open = 0;
    qsizetype waiting = 0;
    for (const SupportTicket& ticket : tickets) {
        // Skipping here keeps `waiting` from exceeding `open`, even when a closed ticket ends with
        // a support reply. One open, one answered and one closed ticket, the open one without
        // responses, give "2 open tickets — 1 waiting on your reply".
        if (!isOpenTicket(ticket)) continue;
        ++open;
        if (waitsOnUser(ticket)) ++waiting;
    }
    if (open == 0) return {QStringLiteral("No open tickets."), false};
    const QString counted = QString::number(open) + u" open ticket" + plural(open);
    if (waiting == 0) return {counted + u" — waiting on support.", false};
    return {counted + u" — " + QString::number(waiting) +
                u" waiting on your reply. Tickets with no reply from you close automatically after 7 days.",
            true};
}

QString ticketRowSubline(const SupportTicket& ticket, const QDateTime& now) {
    QString line = ticketCategoryLabel(ticket.category) + u" · updated " + supportRelativeTime(ticket.updatedAt, now);
    // Without issues the part is left out instead of showing a zero.
    if (!ticket.issues.isEmpty())
        line += u" · " + QString::number(ticket.issues.size()) + u" tracked issue" + plural(ticket.issues.size());
    return line;
}

SupportLinks supportLinksOf(const AboutAddresses& addresses, const QString& apiHost) {
    SupportLinks links;
    links.issueList = addresses.issueTracker;
    links.newBugReport = newIssueAddress(addresses.issueTracker, QStringLiteral("bug_report.yml"));
    links.newFeatureRequest = newIssueAddress(addresses.issueTracker, QStringLiteral("feature_request.yml"));
    links.supportEmail = QStringLiteral(VLX_SUPPORT_EMAIL);
    links.allowedHosts.insert(addresses.issueTracker.host());
    addWithItsTwin(links.allowedHosts, addresses.website.host());
    if (!addresses.statusHost.host().isEmpty()) links.allowedHosts.insert(addresses.statusHost.host());
    if (!apiHost.isEmpty()) links.allowedHosts.insert(apiHost);
    for (const char* host : {"reddit.com", "www.reddit.com", "thetvdb.com", "themoviedb.org", "www.themoviedb.org"})
        links.allowedHosts.insert(QString::fromLatin1(host));
    // An issue tracker address without a host has put an empty entry in the set; left there, it
    // would match an https link whose host is empty.
    links.allowedHosts.remove(QString());
    return links;
}

SupportLinkVerdict checkSupportLink(const QString& link, const QSet<QString>& allowedHosts) {
    // Strict parsing makes a malformed link invalid instead of repairing it. A relative link such
    // as "docs/page" parses but has no scheme, so it is ignored like the malformed ones, while an
    // http link to an allowed host is blocked. The log line names the host alone, which keeps the
    // link's path and query out of the log.
    const QUrl address(link, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty()) return SupportLinkVerdict::ignored;
    if (address.scheme() == u"https" && allowedHosts.contains(address.host())) return SupportLinkVerdict::open;
    qInfo().noquote() << u"SupportScreen: blocked host \"" + address.host() + u"\" — not allowlisted";
    return SupportLinkVerdict::blocked;
}

QString supportButtonTooltip(int unread) {
    if (unread < 1) return QStringLiteral("Support & feature requests");
    return u"Support — " + QString::number(unread) + u" case(s) have a new reply";
}

// Zero comes back as "0"; unlike the tooltip, the badge has no special form for it, so whether to
// show it is up to the caller.
QString supportBadgeText(int unread) { return unread >= 10 ? QStringLiteral("9+") : QString::number(unread); }

}  // namespace vlx::support
