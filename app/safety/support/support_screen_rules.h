#pragma once

#include "app/safety/support/support_service.h"
#include "app/safety/support/support_tickets.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace vlx::support {

struct AboutAddresses;

// The words and choices of the Support screen, apart from its widgets.

enum class SupportBannerTone { success, warning, error };

// What the banner under the form or a ticket's reply box says about a result.
struct SupportResultBanner {
    SupportBannerTone tone = SupportBannerTone::error;
    QString title;
    QString text;
    std::optional<QString> detail;  // shown small after "Details: "
};

// A success says `successText`; a failure is worded by its kind, with the
// server's message in place of the default text when it gave one, and the
// retry wait after a rate limit. `supportEmail` ends the unexpected text.
SupportResultBanner supportResultBanner(const SupportResult& result, const QString& successText,
                                        const QString& supportEmail);

// "119 seconds", "3 minutes", "2 hours" (minutes and hours rounded up).
QString retryWaitText(qint64 seconds);

// "just now", "5m ago", "3h ago", "2d ago", else "M/D/YYYY" of the stamp.
QString supportRelativeTime(const QDateTime& stamp, const QDateTime& now);

// Labels as the screen shows them; an unknown value is shown as received.
QString ticketStatusLabel(const QString& status);
QString ticketCategoryLabel(const QString& category);
QString issueStatusLabel(const QString& status);
// "You", "Assistant" or "Support".
QString threadAuthorLabel(const QString& author);

// The colour family of a status chip, chosen by its label.
enum class SupportChipColour { attention, accent, done, muted, neutral };
SupportChipColour supportChipColour(const QString& label);

// The line above the ticket list: how many tickets are open and how many wait
// on the user's reply; `waitingOnUser` asks for the emphasised form.
struct OpenTicketSummary {
    QString text;
    bool waitingOnUser = false;
};
OpenTicketSummary openTicketSummary(const QList<SupportTicket>& tickets);

// "Bug · updated 2h ago · 1 tracked issue".
QString ticketRowSubline(const SupportTicket& ticket, const QDateTime& now);

// The addresses the screen may open: https only, on a host of this list
// exactly (no sub-domains).
struct SupportLinks {
    QUrl issueList;
    QUrl newBugReport;
    QUrl newFeatureRequest;
    QSet<QString> allowedHosts;
    QString supportEmail;
};
// From the build's addresses and the hosted service's host (the support API).
SupportLinks supportLinksOf(const AboutAddresses& addresses, const QString& apiHost);

enum class SupportLinkVerdict { open, blocked, ignored };
// `ignored`: not an address at all; `blocked` is logged with its host.
SupportLinkVerdict checkSupportLink(const QString& link, const QSet<QString>& allowedHosts);

// The shell's Support button: its tooltip and its badge ("9+" from 10 on).
QString supportButtonTooltip(int unread);
QString supportBadgeText(int unread);

}  // namespace vlx::support
