#pragma once

#include <QString>

namespace vlx {

// A number with a leading zero below 10, as season, episode and date parts are
// written: 5 gives "05", 12 gives "12", 123 stays "123".
inline QString twoDigits(qint64 number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace vlx
