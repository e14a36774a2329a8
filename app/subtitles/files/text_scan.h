#pragma once

#include "app/core/ascii_digits.h"

#include <QString>

namespace vlx::subtitle_scan {

// Character classes as subtitle timings are written: white space of the
// ECMAScript set and the line ends that end a "line" in it; their digits are
// ASCII digits only (`isAsciiDigit`).
inline bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\t' || u == u'\n' || u == 0x0B || u == 0x0C || u == u'\r' || u == u' ' || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 ||
           u == 0xFEFF;
}
inline bool isLineEnd(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// Whether `count` digits stand at `at`.
inline bool digitsAt(const QString& text, qsizetype at, qsizetype count) {
    if (at < 0 || at + count > text.size()) return false;
    for (qsizetype i = at; i < at + count; ++i) {
        if (!isAsciiDigit(text[i])) return false;
    }
    return true;
}
inline bool charAt(const QString& text, qsizetype at, char16_t c) {
    return at >= 0 && at < text.size() && text[at] == c;
}

// The value of the digits in [from, to), which callers have checked. A double,
// because an hours field may hold any number of digits.
inline double numberIn(const QString& text, qsizetype from, qsizetype to) {
    double value = 0;
    for (qsizetype i = from; i < to; ++i) value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

// End of the run of digits from `at`.
inline qsizetype digitRunEnd(const QString& text, qsizetype at) {
    while (at < text.size() && isAsciiDigit(text[at])) ++at;
    return at;
}

inline qsizetype skipBlanks(const QString& text, qsizetype at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

// `value` (0 or more) in decimal, at least `width` digits, zero-padded. Timing
// lines are written by the hundred thousand, so no format string is parsed.
inline void appendPadded(QString& out, qint64 value, int width) {
    char16_t digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 24);
    for (int i = count; i < width; ++i) out.append(u'0');
    while (count > 0) out.append(QChar(digits[--count]));
}

// The text without blanks at either end.
inline QString trimBlanks(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from])) ++from;
    while (to > from && isBlank(text[to - 1])) --to;
    return text.mid(from, to - from).toString();
}

}  // namespace vlx::subtitle_scan
