#pragma once

#include "app/db/audit_log.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// What the audit-log section of the Security page offers and shows.

// The operations its filter offers, after "All" (which filters nothing). The
// list is fixed: entries of other operations show under "All" only.
const QStringList& auditOperationChoices();

// How many entries the section shows at most.
inline constexpr int kAuditSectionLimit = 200;

// A typed date bound: an ISO-8601 date ("2024-05-01", local midnight) or
// date-time, trimmed; empty or unreadable text gives none, without a message.
std::optional<QDateTime> auditFromBound(const QString& text);
// The same for the upper bound, moved one day later so that a date admits
// that whole day, up to and including the midnight that ends it. A date moves
// to the next calendar day's midnight (a day of 23 or 25 hours stays whole);
// a date-time moves 24 hours.
std::optional<QDateTime> auditToBound(const QString& text);

// The filter of the section's current choices; "All" or an empty operation
// filters nothing.
AuditLogFilter auditFilterOf(const QString& operation, const QString& fromText, const QString& toText);

// A row's time: the local date and time to the second ("2024-05-01T14:05:07").
QString auditRowTime(const AuditLogEntry& entry);
// A row's path: empty when none, else its first 60 characters, with an
// ellipsis when it was longer.
QString auditRowPath(const AuditLogEntry& entry);

// Whether the text typed into the wipe's confirmation allows it: WIPE in
// capitals, spaces around it aside.
bool wipeConfirmed(const QString& typed);

}  // namespace vlx
