#pragma once

#include <QChar>
#include <QStringView>

#include <algorithm>

namespace vlx {

// Whether `c` is one of the digits 0 to 9. QChar::isDigit also takes the
// digits of other scripts, which file names, codes and numbers never mean.
inline bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Whether `text` is not empty and holds nothing but the digits 0 to 9.
inline bool isAsciiDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// Whether one of the digits 0 to 9 stands anywhere in `text`.
inline bool containsAsciiDigit(QStringView text) {
    return std::any_of(text.begin(), text.end(), isAsciiDigit);
}

}  // namespace vlx
