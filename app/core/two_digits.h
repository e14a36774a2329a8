#pragma once

#include <QString>

namespace vlx {

// A number with a leading zero below 10, as season, episode and date parts are
// written: 5 gives "05", 12 gives "12", 123 stays "123". Written out rather than
// through QString::arg: the name parser writes every episode marker it reads.
inline QString twoDigits(qint64 number) {
    if (number >= 0 && number < 10) {
        const QChar digits[2] = {QChar(u'0'), QChar(char16_t(u'0' + number))};
        return QString(digits, 2);
    }
    return QString::number(number);
}

}  // namespace vlx
