/*
 * Builds the count line under a list, passing each number it inserts through the digit grouping.
 */
#include "app/core/count_text.h"

namespace vlx {

QString groupDigits(qint64 value) {
    // Through the unsigned magnitude, so that the lowest qint64 has one too.
    const bool negative = value < 0;
    // Unsigned subtraction wraps by definition, while negating the lowest qint64 would overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma precedes a digit when the digits left are a multiple of three: in 1234567 at i =
        // 1 (six left) and i = 4 (three left). The i > 0 test keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u',';
        grouped += digits[i];
    }
    return negative ? u'-' + grouped : grouped;
}

QString resultCountText(qint64 shown, qint64 matches, qint64 total, bool searching) {
    if (searching) {
        if (matches == 0) return QStringLiteral("No file matches the search");
        if (shown < matches) {
            return QStringLiteral("Showing %1 of %2 matches — narrow the search to find others")
                .arg(groupDigits(shown), groupDigits(matches));
        }
        return matches == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(groupDigits(matches));
    }
    // An empty list also ends here, as "Showing all 0".
    if (shown >= total) return QStringLiteral("Showing all %1").arg(groupDigits(total));
    return QStringLiteral("Showing %1 of %2 — search to find others").arg(groupDigits(shown), groupDigits(total));
}

}  // namespace vlx
