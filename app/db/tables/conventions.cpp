#include "app/db/tables/conventions.h"

namespace vlx {

QString isoDateTimeText(const QDateTime& time) {
    const QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return time.timeSpec() == Qt::UTC ? text + QLatin1Char('Z') : text;
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    const QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

}  // namespace vlx
