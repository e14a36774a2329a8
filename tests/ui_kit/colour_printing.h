#pragma once

#include <QColor>

#include <ostream>

// Readable colours in test failures (#AARRGGBB).
inline void PrintTo(const QColor& colour, std::ostream* os) {
    *os << colour.name(QColor::HexArgb).toStdString();
}
