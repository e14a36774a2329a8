/*
 * Turns byte counts, time spans, frame rates and clock times into short display texts. Fractions
 * go through fixedDecimals, which rounds, while time spans are cut down to whole units by integer
 * division or truncation. Input that cannot be shown gives a dash, the text as it was given or an
 * empty text, depending on the function. The overloads without a `now` read the system clock and
 * hand over to those that take one.
 */
#include "app/core/formatters.h"

#include "app/core/clock.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vlx {
namespace {

// Sizes step by 1024, although the texts say KB, MB, GB and TB.
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = kKiB * 1024;
constexpr qint64 kGiB = kMiB * 1024;
constexpr qint64 kTiB = kGiB * 1024;

// Times are compared in microseconds; differences taken from QDateTime arrive in milliseconds and
// are multiplied by 1000 first.
constexpr qint64 kUsPerSecond = 1'000'000;
constexpr qint64 kUsPerMinute = 60 * kUsPerSecond;
constexpr qint64 kUsPerHour = 60 * kUsPerMinute;
constexpr qint64 kUsPerDay = 24 * kUsPerHour;

const QString& dash() {
    static const QString text(QChar(0x2014));
    return text;
}

// A double's 53-bit mantissa times 10^3 (whose odd part, 125, needs 7 bits)
// fits the 64-bit mantissa of x86's long double, so the scaling below is exact
// and the rounding sees the true binary value.
static_assert(std::numeric_limits<long double>::digits >= 64, "exact decimal rounding needs a 64-bit mantissa");

// Fixed-point text with exactly `decimals` (0 to 3) decimals; exact ties round
// away from zero, which printf's round-half-even would not do.
QString fixedDecimals(double value, int decimals) {
    Q_ASSERT(decimals >= 0 && decimals <= 3);
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Widened before the multiplication: a product of two doubles could itself be rounded onto a
    // tie and tip the last digit.
    const long double scaled = static_cast<long double>(value) * scale;
    // Keeps the cast below inside qint64, whose limit is about 9.22e18. NaN would slip past this
    // comparison, so callers must pass a finite value.
    if (std::fabs(scaled) >= 9.0e18L) {
        // Beyond 2^53 every double is a whole number, so printf is exact here.
        return QString::asprintf("%.*f", decimals, value);
    }
    // The value is counted in units of its last decimal: 2.25 with one decimal scales to 22.5,
    // rounds to 23 and reads "2.3".
    const auto units = static_cast<qint64>(std::round(scaled));
    QString digits = QString::number(units < 0 ? -units : units);
    if (decimals > 0) {
        // Padding guarantees a digit before the point: 0.05 with two decimals is 5 units, padded
        // to "005" and then "0.05".
        digits = digits.rightJustified(decimals + 1, u'0');
        digits.insert(digits.size() - decimals, u'.');
    }
    // The sign comes from the rounded units, so -0.04 with one decimal reads "0.0", without a
    // minus.
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

QString withUnit(const QString& number, const char* unit) {
    return number + QLatin1Char(' ') + QLatin1String(unit);
}

QString countedUnit(qint64 n, const char* unit) {
    QString text = QString::number(n) + QLatin1Char(' ') + QLatin1String(unit);
    if (n != 1) text += QLatin1Char('s');
    return text;
}

// A whole text that reads as a decimal number (optional sign, fraction and
// exponent) with a finite value.
std::optional<double> parseDecimal(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "1e999" fits the pattern but not a double, and ends here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The % operator keeps the sign of the dividend: -5 % 60 is -5, which becomes 55 here. The divisor
// must be positive.
qint64 floorMod(qint64 value, qint64 divisor) {
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The unit is chosen before rounding, so 1,048,575 bytes with one decimal read "1024.0 KB". GB is
// the largest unit, and counts below 1024, negative ones included, are printed in B.
QString byteSizeWithKilobytes(qint64 bytes, int kilobyteDecimals) {
    const auto b = static_cast<double>(bytes);
    if (bytes < kKiB) return withUnit(QString::number(bytes), "B");
    if (bytes < kMiB) return withUnit(fixedDecimals(b / kKiB, kilobyteDecimals), "KB");
    if (bytes < kGiB) return withUnit(fixedDecimals(b / kMiB, 1), "MB");
    return withUnit(fixedDecimals(b / kGiB, 2), "GB");
}

}  // namespace

QString formatByteSize(qint64 bytes) {
    return byteSizeWithKilobytes(bytes, 1);
}

// Kilobytes lose their decimal: 1536 bytes read "2 KB" here and "1.5 KB" from formatByteSize.
QString formatByteCount(qint64 bytes) {
    return byteSizeWithKilobytes(bytes, 0);
}

// Has no B step: 512 bytes round up to "1 KB", 100 bytes read "0 KB".
QString formatWholeByteSize(qint64 bytes) {
    const auto b = static_cast<double>(bytes);
    if (bytes < kMiB) return withUnit(fixedDecimals(b / kKiB, 0), "KB");
    if (bytes < kGiB) return withUnit(fixedDecimals(b / kMiB, 0), "MB");
    return withUnit(fixedDecimals(b / kGiB, 2), "GB");
}

QString formatBytesOrDash(std::optional<double> bytes) {
    // Rejecting infinities and NaN here also meets what fixedDecimals and the cast to qint64 need.
    if (!bytes || !std::isfinite(*bytes) || *bytes < 0) return dash();
    const double b = *bytes;
    if (b < kKiB) return withUnit(QString::number(static_cast<qint64>(b)), "B");
    if (b < kMiB) return withUnit(fixedDecimals(b / kKiB, 1), "KB");
    if (b < kGiB) return withUnit(fixedDecimals(b / kMiB, 1), "MB");
    if (b < kTiB) return withUnit(fixedDecimals(b / kGiB, 2), "GB");
    return withUnit(fixedDecimals(b / kTiB, 2), "TB");
}

QString formatRelativeTime(const QDateTime& time, const QDateTime& now, bool future) {
    // `future` swaps the two ends so that the expected direction is positive. A time on the other
    // side of `now` gives a negative difference and ends as "just now" or "in under a minute".
    const qint64 diff = (future ? now.msecsTo(time) : time.msecsTo(now)) * 1000;
    const qint64 minutes = diff / kUsPerMinute;
    // Below one whole minute (the 45 to 59 s band included) the text stays "just now".
    if (diff < 45 * kUsPerSecond || minutes < 1) {
        return future ? QStringLiteral("in under a minute") : QStringLiteral("just now");
    }
    QString amount;
    if (minutes < 60) {
        amount = countedUnit(minutes, "minute");
    } else if (const qint64 hours = diff / kUsPerHour; hours < 48) {
        amount = countedUnit(hours, "hour");
    } else {
        // Days begin at 48 hours, so the count is at least 2: 47 h 59 min is "47 hours ago", one
        // minute more is "2 days ago".
        amount = countedUnit(diff / kUsPerDay, "day");
    }
    return future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

QString formatRelativeTime(const QDateTime& time, bool future) {
    return formatRelativeTime(time, SystemClock::instance().now(), future);
}

QString formatAgoCompact(const std::optional<QDateTime>& time, const QDateTime& now) {
    if (!time) return {};
    const qint64 diff = time->msecsTo(now) * 1000;
    const qint64 minutes = diff / kUsPerMinute;
    if (minutes < 1) return QStringLiteral("just now");
    if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min ago");
    // Days begin at 24 hours here: 30 hours read "1 d ago", where formatRelativeTime says "30
    // hours ago".
    if (const qint64 days = diff / kUsPerDay; days >= 1) return QString::number(days) + QStringLiteral(" d ago");
    return QString::number(diff / kUsPerHour) + QStringLiteral(" h ago");
}

QString formatAgoCompact(const std::optional<QDateTime>& time) {
    return formatAgoCompact(time, SystemClock::instance().now());
}

// Shows at most two units and cuts the rest: 125 s is "2m 5s", 3725 s is "1h 2m".
QString formatShortDuration(std::chrono::microseconds duration) {
    const qint64 us = duration.count();
    const qint64 seconds = us / kUsPerSecond;
    if (seconds < 1) return QStringLiteral("under a second");
    if (seconds < 60) return QString::number(seconds) + QLatin1Char('s');
    const qint64 minutes = us / kUsPerMinute;
    if (minutes < 60) {
        return QString::number(minutes) + QStringLiteral("m ") + QString::number(seconds % 60) + QLatin1Char('s');
    }
    return QString::number(us / kUsPerHour) + QStringLiteral("h ") + QString::number(minutes % 60) + QLatin1Char('m');
}

QString formatTimeLeft(std::chrono::microseconds duration) {
    const qint64 us = duration.count();
    if (us / kUsPerSecond < 60) return QStringLiteral("under a minute left");
    const qint64 minutes = us / kUsPerMinute;
    if (minutes < 60) return QStringLiteral("about ") + QString::number(minutes) + QStringLiteral(" min left");
    const qint64 hours = us / kUsPerHour;
    const qint64 rest = minutes % 60;
    // Small remainders are dropped as noise in an estimate: 2 h 4 min reads "about 2 h left", 2 h
    // 5 min keeps its minutes, and from ten hours on minutes are never shown.
    if (hours >= 10 || rest < 5) return QStringLiteral("about ") + QString::number(hours) + QStringLiteral(" h left");
    return QStringLiteral("about ") + QString::number(hours) + QStringLiteral(" h ") + QString::number(rest) +
           QStringLiteral(" min left");
}

QString formatDurationSeconds(const QString& seconds) {
    const std::optional<double> value = parseDecimal(seconds);
    // Values beyond the 64-bit range cannot be split into whole units; they are
    // shown as given, like any text that is not a number.
    if (!value || std::fabs(*value) >= 9.0e18) return seconds.isEmpty() ? dash() : seconds;
    const double v = *value;
    // Each unit is truncated from the full value: "3725.9" gives 1 hour, 62 minutes reduced to 2,
    // and 3725 seconds reduced to 5, so "1h 2m 5s".
    const auto hours = static_cast<qint64>(std::trunc(v / 3600));
    const qint64 minutes = floorMod(static_cast<qint64>(std::trunc(v / 60)), 60);
    const qint64 secs = floorMod(static_cast<qint64>(std::trunc(v)), 60);
    const QString minutesAndSeconds =
        QString::number(minutes) + QStringLiteral("m ") + QString::number(secs) + QLatin1Char('s');
    if (hours < 1) return minutesAndSeconds;
    return QString::number(hours) + QStringLiteral("h ") + minutesAndSeconds;
}

QString formatFrameRate(const QString& fraction) {
    const QStringList parts = fraction.split(QLatin1Char('/'));
    if (parts.size() == 2) {
        const std::optional<double> numerator = parseDecimal(parts[0]);
        const std::optional<double> denominator = parseDecimal(parts[1]);
        // "0/0" fails the denominator test and is shown as given, as is a text without exactly one
        // slash.
        if (numerator && denominator && *denominator > 0) {
            const double rate = *numerator / *denominator;
            if (std::isfinite(rate)) {
                // Whole rates drop the decimals: "25/1" is "25 fps", "30000/1001" is "29.970 fps".
                return fixedDecimals(rate, rate == std::trunc(rate) ? 0 : 3) + QStringLiteral(" fps");
            }
        }
    }
    return fraction.isEmpty() ? dash() : fraction;
}

QString formatTimeAmPm(const QTime& time) {
    if (!time.isValid()) return dash();
    const int hour = time.hour();
    // Hours 0 and 12 both show as 12: 00:05 is "12:05 AM", 12:05 is "12:05 PM".
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(shown) + QLatin1Char(':') +
           QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')) +
           (hour >= 12 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}

}  // namespace vlx
