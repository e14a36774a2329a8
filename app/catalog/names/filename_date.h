#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// A date stamp read from a file name, as local time; `hasTime` is false when
// the name carries only the day (the time is then midnight).
struct FilenameDate {
    QDateTime dateTime;
    bool hasTime = false;

    bool operator==(const FilenameDate&) const = default;
};

// The first year-month-day-hour-minute-second stamp of the name
// (20230102_131415, 2023-01-02 13.14.15), else its first year-month-day
// stamp; parts may be joined by "-", "_" or "."; a date that does not exist
// (30 February) or lies outside 1970 to 2100 counts as none.
std::optional<FilenameDate> parseFilenameDate(const QString& fileName);

// The date of the stamp in a path's file name (folders are not read).
std::optional<QDateTime> takenDateFromPath(const QString& path);

}  // namespace vlx
