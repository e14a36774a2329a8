/*
 * Reads a year-month-day stamp, with or without a time of day, from a file name or from the last
 * segment of a path. Two patterns run in order, the one with a time first, and the numbers of
 * either match must pass the same range and calendar check to become a local time.
 */
#include "app/catalog/names/filename_date.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/path_text.h"

namespace vlx {
namespace {

// Year, month and day only when they name a real day from 1970 to 2100, so
// that 30 February does not roll over into March.
std::optional<QDateTime> checkedDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1970 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    const QDateTime local(date, QTime(hour, minute, second));
    // A local time that a clock change skips may be invalid or shifted by Qt; one shifted onto
    // another day is refused.
    if (!local.isValid() || local.date() != date) return std::nullopt;
    return local;
}

int group(const QRegularExpressionMatch& match, int index) {
    return match.captured(index).toInt();
}

}  // namespace

std::optional<FilenameDate> parseFilenameDate(const QString& fileName) {
    static const QRegularExpression dateTime =
        compilePattern(u"(\\d{4})[-_.]?(\\d{2})[-_.]?(\\d{2})[ tT_.-]*(\\d{2})[-_.:]?(\\d{2})[-_.:]?(\\d{2})");
    static const QRegularExpression dateOnly = compilePattern(u"(\\d{4})[-_.]?(\\d{2})[-_.]?(\\d{2})");
    if (const QRegularExpressionMatch m = dateTime.match(fileName); m.hasMatch()) {
        if (const auto stamp =
                checkedDateTime(group(m, 1), group(m, 2), group(m, 3), group(m, 4), group(m, 5), group(m, 6))) {
            return FilenameDate{*stamp, true};
        }
    }
    // Also reached when the time was impossible: "20230102_256199" fails above on hour 25, yet
    // still gives 2 January 2023 at midnight, with hasTime false.
    if (const QRegularExpressionMatch m = dateOnly.match(fileName); m.hasMatch()) {
        if (const auto stamp = checkedDateTime(group(m, 1), group(m, 2), group(m, 3), 0, 0, 0)) {
            return FilenameDate{*stamp, false};
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> takenDateFromPath(const QString& path) {
    const auto stamp = parseFilenameDate(lastPathSegment(path));
    if (!stamp) return std::nullopt;
    return stamp->dateTime;
}

}  // namespace vlx
