/*
 * Writes a QDateTime as ISO-8601 text with milliseconds and offset, and reads such text back to
 * the same instant.
 */
#include "app/db/tables/conventions.h"

#include <cstdlib>

namespace vlx {

QString isoDateTimeText(const QDateTime& time) {
    const QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (time.timeSpec() == Qt::UTC) return text + QLatin1Char('Z');
    const int offset = time.offsetFromUtc();
    // The sign is written separately, so the parts must not be negative: -12600 seconds gives 210
    // minutes, written "-03:30".
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    const QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

}  // namespace vlx
