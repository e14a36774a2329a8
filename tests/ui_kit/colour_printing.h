#pragma once

#include <QColor>

#include <algorithm>
#include <cstdlib>
#include <ostream>

// Readable colours in test failures (#AARRGGBB).
inline void PrintTo(const QColor& colour, std::ostream* os) {
    *os << colour.name(QColor::HexArgb).toStdString();
}

// A colour from its "#RRGGBB" or "#AARRGGBB" text.
inline QColor hex(const char* text) {
    return QColor::fromString(QLatin1String(text));
}

// The largest difference of one colour channel between two colours.
inline int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
