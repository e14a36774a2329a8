/*
 * Formats player times by integer division, so they round down, and negative input reads as zero.
 */
#include "app/media/player/player_time_text.h"

#include "app/core/two_digits.h"

namespace vlx {

QString formatClock(qint64 milliseconds) {
    // 3725900 ms becomes 3725 s, which splits into 1 h, 2 min and 5 s: "01:02:05".
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    if (hours == 0) return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds % 60);
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds % 60);
}

QString formatCompareTime(std::chrono::microseconds duration) {
    // Counting in tenths keeps the parts consistent: 83970000 µs is 839 tenths, shown as
    // "01:23.9".
    const qint64 tenths = std::max<qint64>(0, duration.count()) / 100000;
    const qint64 minutes = tenths / 600;
    const qint64 seconds = tenths / 10 % 60;
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds) + QLatin1Char('.') + QString::number(tenths % 10);
}

}  // namespace vlx
