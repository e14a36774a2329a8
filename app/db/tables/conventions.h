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

// The ISO-8601 text of the JSON and export forms: "2024-03-01T14:22:05.000",
// with a final "Z" for a time held in UTC and no zone for a local time.
QString isoDateTimeText(const QDateTime& time);
// Reads such a text (with or without fraction and "Z"); nothing when it does
// not parse.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace vlx
