/*
 * Builds a date-based file name from left to right: date, optional time, optional label,
 * extension. The style sets the separator used inside both date and time, and the finished text is
 * cleaned once at the end.
 */
#include "app/naming/date_stamp.h"

#include "app/catalog/names/naming_text.h"
#include "app/identify/metadata/metadata_text_helpers.h"

#include <QRegularExpression>

namespace vlx {
namespace {

QString separatorOf(DateStampStyle style) {
    switch (style) {
    case DateStampStyle::Iso:
    case DateStampStyle::DateOnly: return QStringLiteral("-");
    case DateStampStyle::Dotted: return QStringLiteral(".");
    case DateStampStyle::Compact: return QString();
    }
    return QString();
}

}  // namespace

// The match is exact, case included: "ISO" gives none, which leaves the choice of a default to the
// caller.
std::optional<DateStampStyle> dateStampStyleFromName(const QString& name) {
    if (name == QLatin1String("iso")) return DateStampStyle::Iso;
    if (name == QLatin1String("compact")) return DateStampStyle::Compact;
    if (name == QLatin1String("dotted")) return DateStampStyle::Dotted;
    if (name == QLatin1String("dateOnly")) return DateStampStyle::DateOnly;
    return std::nullopt;
}

QString safeExtension(const QString& extension) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]"));
    QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    // Lower-casing must come before the removal, which would otherwise drop capitals. The cut to
    // ten comes last so that it counts only kept characters; ".tar.gz" ends up as ".targz".
    ext = ext.toLower().remove(others).left(10);
    return ext.isEmpty() ? QStringLiteral(".dat") : QLatin1Char('.') + ext;
}

QString formatDateStamp(const QDateTime& time, bool includeTime, const QString& extension, DateStampStyle style,
                        const std::optional<QString>& label) {
    const QString sep = separatorOf(style);
    const QDate date = time.date();
    // One arg call fills both %2 markers, so the separator is passed once; Compact's empty one
    // gives "20240305".
    QString text = QStringLiteral("%1%2%3%2%4")
                       .arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(sep)
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0'));
    // DateOnly leaves the time out even when includeTime is set. Dotted gives "_07.08.09", Compact
    // "_070809".
    if (includeTime && style != DateStampStyle::DateOnly) {
        const QTime clock = time.time();
        text += QStringLiteral("_%1%2%3%2%4")
                    .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                    .arg(sep)
                    .arg(clock.minute(), 2, 10, QLatin1Char('0'))
                    .arg(clock.second(), 2, 10, QLatin1Char('0'));
    }
    if (label) {
        // A label that yields no slug adds nothing, not even the underscore.
        if (const auto slug = slugify(*label)) text += QLatin1Char('_') + *slug;
    }
    return sanitizeFileName(text + safeExtension(extension));
}

}  // namespace vlx
