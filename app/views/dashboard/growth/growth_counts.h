#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace vlx {

class DbSession;

// One bar of the growth section's bar charts: a month ("2024-03") with the
// files of that month and all files up to it, or a year ("1999") with its films.
struct CountPoint {
    QString label;
    qint64 count = 0;
    qint64 runningTotal = 0;
    bool operator==(const CountPoint&) const = default;
};

// At most this many months are kept, the newest.
inline constexpr int kFileMonthPoints = 24;

// The months of the file dates, oldest first, from the (month, count) rows of
// both library tables: rows of one month add up, rows without a month are
// skipped, and only the newest 24 months are kept, the running total starting
// at the files of the months dropped.
std::vector<CountPoint> fileMonthPoints(const std::vector<std::pair<QString, qint64>>& monthRows);

// The films per release year, earliest first, from the stored year texts
// with their counts: a year is read with surrounding spaces trimmed (so its
// forms add up), texts that are not a whole number are skipped, and only the
// years from 1900 to two years after `currentYear` are kept.
std::vector<CountPoint> releaseYearPoints(const std::vector<std::pair<QString, qint64>>& yearRows, int currentYear);

// Files before this moment (1 January 1980, local midnight) carry no real
// creation date and are not counted by month.
QDateTime fileMonthCutoff();

// How many files there were by each month: a file's month is the UTC month of
// its creation time, or of the time it was indexed when it has none. Runs on
// the database worker.
DbResult<std::vector<CountPoint>> fileMonthCounts(DbSession& session);
// The films per release year (see `releaseYearPoints`). Runs on the database worker.
DbResult<std::vector<CountPoint>> releaseYearCounts(DbSession& session, int currentYear);

}  // namespace vlx
