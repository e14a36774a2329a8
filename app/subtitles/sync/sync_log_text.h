#pragma once

#include <QString>

#include <cmath>

namespace vlx {

// Numbers as the sync logs print them: fixed-point with the given digits, an
// infinite value as "Infinity", never "-0.0".
inline QString syncFixed(double value, int decimals) {
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const QString text = QString::number(value, 'f', decimals);
    return text.startsWith(QLatin1Char('-')) && text.toDouble() == 0 ? text.mid(1) : text;
}

inline void appendSyncLogLine(QString& log, const QString& line) { log += line + QLatin1Char('\n'); }

}  // namespace vlx
