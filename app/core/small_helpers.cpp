#include "app/core/small_helpers.h"

#include "app/core/ascii_digits.h"
#include "app/core/clock.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vlx {

QString operationIdFrom(qint64 microsecondsSinceEpoch, quint32 random) {
    return QString::number(microsecondsSinceEpoch, 36) + u'-' + QString::number(random % 1048576u, 36);
}

QString newOperationId() {
    const qint64 micros = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000;
    return operationIdFrom(micros, QRandomGenerator::global()->bounded(1048576u));
}

qint64 jitteredDelay(qint64 delay, double r) {
    if (delay <= 0) return delay;
    return std::llround(static_cast<double>(delay) * (1.0 + (2.0 * r - 1.0) * 0.1));
}

qint64 jitteredDelay(qint64 delay) {
    return jitteredDelay(delay, QRandomGenerator::global()->generateDouble());
}

std::optional<QByteArray> encodeWindows1252(const QString& text) {
    // The 32 characters code page 1252 places at 0x80-0x9F; its five unused
    // bytes stand for the control characters of the same value.
    static constexpr std::array<char16_t, 32> kHighRow{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const auto* found = std::find(kHighRow.begin(), kHighRow.end(), u);
        if (found == kHighRow.end()) return std::nullopt;
        bytes.append(static_cast<char>(0x80 + (found - kHighRow.begin())));
    }
    return bytes;
}

QString escapeNfoText(const QString& value) {
    QString kept;
    kept.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool forbidden =
            u <= 0x08 || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0xFFFE || u == 0xFFFF;
        if (!forbidden) kept.append(c);
    }
    kept.replace(u'&', QStringLiteral("&amp;"));
    kept.replace(u'<', QStringLiteral("&lt;"));
    kept.replace(u'>', QStringLiteral("&gt;"));
    kept.replace(u'"', QStringLiteral("&quot;"));
    kept.replace(u'\'', QStringLiteral("&apos;"));
    return kept;
}

std::optional<QString> cleanServiceStatusId(const QString& raw) {
    QString cleaned;
    for (const QChar c : raw.left(256)) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || isAsciiDigit(u) || u == u'.' ||
                             u == u'_' || u == u'-';
        if (allowed) cleaned.append(c);
    }
    cleaned.truncate(64);
    if (cleaned.isEmpty()) return std::nullopt;
    return cleaned;
}

QStringList appendDismissedId(QStringList ids, const QString& id) {
    constexpr qsizetype kKept = 20;
    if (!ids.contains(id)) ids.append(id);
    if (ids.size() > kKept) ids = ids.mid(ids.size() - kKept);
    return ids;
}

QString errorTextAfterFirstSeparator(const QString& text) {
    const qsizetype separator = text.indexOf(QStringLiteral(": "));
    return separator >= 0 ? text.mid(separator + 2) : text;
}

QByteArray withCsvByteOrderMark(const QByteArray& csv) {
    return QByteArrayLiteral("\xEF\xBB\xBF") + csv;
}

void PendingSinceClock::update(qint64 pendingCount) {
    if (pendingCount < 1) {
        since_.reset();
    } else if (!since_) {
        since_ = clock_.now();
    }
}

void PendingSinceClock::restart() {
    if (since_) since_ = clock_.now();
}

}  // namespace vlx
