/*
 * Formats byte counts and minute counts as short display text, choosing the unit by size.
 */
#include "app/browse/movies/film_formatters.h"

#include <cmath>

namespace vlx {

QString formatFileSize(std::optional<qint64> bytes) {
    if (!bytes) return QStringLiteral("?");
    constexpr qint64 kGiB = 1073741824;
    constexpr qint64 kMiB = 1048576;
    // Halves round away from zero, as every size on screen does.
    const double value = static_cast<double>(*bytes);
    if (*bytes > kGiB) {
        // Rounds in tenths of a GiB and then divides, so the one decimal printed is already
        // settled: 1342177280 bytes are 12.5 tenths, which round to 13 and read "1.3 GB".
        const double tenths = std::round(value * 10 / kGiB);
        return QString::number(tenths / 10, 'f', 1) + QStringLiteral(" GB");
    }
    if (*bytes > kMiB) return QString::number(std::llround(value / kMiB)) + QStringLiteral(" MB");
    return QString::number(std::llround(value / 1024)) + QStringLiteral(" KB");
}

QString formatRuntime(qint64 minutes) {
    if (minutes < 60) return QStringLiteral("%1m").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0) return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

}  // namespace vlx
