#pragma once

#include "app/core/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vlx {
class SettingsStore;
}

namespace vlx::support {

// Settings keys of the support tickets kept on this machine.
inline constexpr auto kSupportCasesCacheKey = "vlx_support_cases_cache";
inline constexpr auto kSupportSeenKey = "vlx_support_seen_v1";

// One entry of a ticket's thread. Authors: "user" (this install), "bot", any
// other value is support staff.
struct SupportMessage {
    QString body;
    QString author = QStringLiteral("user");
    QDateTime createdAt;
};

// A product issue that support linked to a ticket.
struct SupportIssue {
    QString summary;
    QString kind = QStringLiteral("question");
    QString status = QStringLiteral("open");
    std::optional<QString> ghIssueRef;  // the public tracker entry's address
};

struct SupportTicket {
    QString caseId;
    QString title;
    QString category = QStringLiteral("bug");
    QString status = QStringLiteral("open");
    QDateTime createdAt;
    QDateTime updatedAt;
    QList<SupportIssue> issues;
    QList<SupportMessage> responses;  // in the server's order
};

// Time stamps: one read with a zone designator is kept in UTC and written
// with "Z"; one read without, or made from the current time, stays local and
// is written without. Readers fill what is missing with the defaults above
// (an absent or unreadable time is the current time, `updatedAt` falls back
// to `createdAt`); a key of the wrong JSON type makes the whole value
// unreadable (none), except a message's time stamp, which falls back too.
Json supportMessageToJson(const SupportMessage& message);
Json supportIssueToJson(const SupportIssue& issue);
Json supportTicketToJson(const SupportTicket& ticket);
std::optional<SupportTicket> supportTicketFromJson(const Json& value);
// A JSON array of tickets; none when it or any entry is unreadable.
std::optional<QList<SupportTicket>> supportTicketsFromJson(const Json& value);
Json supportTicketsToJson(const QList<SupportTicket>& tickets);

// The greatest time among the thread's messages not written by the user (the
// first of equal ones); none without such a message.
std::optional<QDateTime> newestSupportReply(const SupportTicket& ticket);

// The tickets of the last successful status check; empty when there are none
// or they cannot be read.
QList<SupportTicket> readCachedTickets(const SettingsStore& settings);
// Replaces the cache whole.
void writeCachedTickets(SettingsStore& settings, const QList<SupportTicket>& tickets);

// Case id to the epoch milliseconds of the newest support reply the user has
// looked at. An unreadable map is empty; an entry that is not a whole number
// is 0.
QMap<QString, qint64> readSeenTickets(const SettingsStore& settings);

// The cached tickets whose newest support reply is later than their seen
// mark, in cache order.
QList<SupportTicket> unreadTickets(const SettingsStore& settings);
int unreadTicketCount(const SettingsStore& settings);
// Records the newest support reply of the first cached ticket with that id as
// seen; nothing happens for an unknown id or a ticket without such a reply.
void markTicketSeen(SettingsStore& settings, const QString& caseId);

}  // namespace vlx::support
