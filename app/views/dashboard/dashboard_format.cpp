#include "app/views/dashboard/dashboard_format.h"

namespace vlx {

QString formatDashboardBytes(std::optional<qint64> bytes) {
    if (!bytes) return QStringLiteral("?");
    constexpr qint64 kKib = 1024;
    constexpr qint64 kMib = kKib * 1024;
    constexpr qint64 kGib = kMib * 1024;
    constexpr qint64 kTib = kGib * 1024;
    const qint64 value = *bytes;
    const auto in = [value](qint64 unit, int decimals, const char* name) -> QString {
        return QString::number(static_cast<double>(value) / static_cast<double>(unit), 'f', decimals) +
               QLatin1Char(' ') + QLatin1String(name);
    };
    if (value > kTib) return in(kTib, 1, "TB");
    if (value > kGib) return in(kGib, 1, "GB");
    if (value > kMib) return in(kMib, 0, "MB");
    return in(kKib, 0, "KB");
}

}  // namespace vlx
