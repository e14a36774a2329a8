#pragma once

// What every table header needs besides its declaration: the save outcome,
// the session, and the date-time text of the JSON and export forms.

#include "app/db/db_session.h"
#include "app/db/row_writes.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// The ISO-8601 text of the JSON and export forms, always with its offset, so
// that a backup means the same instant wherever it is read:
// "2024-03-01T14:22:05.000+01:00" for a local time, a final "Z" for a time
// held in UTC.
QString isoDateTimeText(const QDateTime& time);
// Reads such a text, with or without fraction; one without an offset (as
// older backups wrote them) is local time. Nothing when it does not parse.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace vlx
