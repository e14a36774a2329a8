#pragma once

#include <QString>

#include <chrono>

namespace vlx {

// A player's position or length in whole milliseconds (microseconds cut off).
inline qint64 wholeMilliseconds(std::chrono::microseconds value) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
}

// A position or length for the transport row: "mm:ss" below an hour,
// "hh:mm:ss" from an hour on (whole seconds, rounded down).
QString formatClock(qint64 milliseconds);

// A position for the compare headers: whole minutes (not wrapped at an hour),
// seconds and tenths, as "75:03.2".
QString formatCompareTime(std::chrono::microseconds duration);

}  // namespace vlx
