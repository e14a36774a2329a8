#include "app/views/dashboard/growth/growth_counts.h"

#include "app/db/db_session.h"
#include "app/db/result_row.h"

#include <map>

namespace vlx {
namespace {

constexpr int kEarliestReleaseYear = 1900;
constexpr int kReleaseYearsAhead = 2;

DbResult<void> addLabelCounts(DbSession& session, const QByteArray& sql, const SqlParams& params,
                              std::vector<std::pair<QString, qint64>>& rows) {
    return session.query(sql, params, [&](const ResultRow& row) {
        const int label = row.columnIndex(QStringLiteral("label"));
        const int count = row.columnIndex(QStringLiteral("cnt"));
        rows.emplace_back(row.isNull(label) ? QString() : row.text(label), row.integer(count));
        return true;
    });
}

}  // namespace

std::vector<CountPoint> fileMonthPoints(const std::vector<std::pair<QString, qint64>>& monthRows) {
    std::map<QString, qint64> months;
    for (const auto& [month, count] : monthRows)
        if (!month.isEmpty()) months[month] += count;
    std::vector<CountPoint> points;
    qint64 runningTotal = 0;
    const std::size_t dropped = months.size() > kFileMonthPoints ? months.size() - kFileMonthPoints : 0;
    std::size_t index = 0;
    for (const auto& [month, count] : months) {
        runningTotal += count;
        if (index++ >= dropped) points.push_back({month, count, runningTotal});
    }
    return points;
}

std::vector<CountPoint> releaseYearPoints(const std::vector<std::pair<QString, qint64>>& yearRows, int currentYear) {
    std::map<int, qint64> years;
    for (const auto& [text, count] : yearRows) {
        bool ok = false;
        const int year = text.trimmed().toInt(&ok);
        if (!ok || year < kEarliestReleaseYear || year > currentYear + kReleaseYearsAhead) continue;
        years[year] += count;
    }
    std::vector<CountPoint> points;
    for (const auto& [year, count] : years) points.push_back({QString::number(year), count, 0});
    return points;
}

QDateTime fileMonthCutoff() {
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0));
}

DbResult<std::vector<CountPoint>> fileMonthCounts(DbSession& session) {
    std::vector<std::pair<QString, qint64>> rows;
    const SqlParams cutoff = {toSqlValue(fileMonthCutoff())};
    for (const char* table : {"library_episodes", "library_movies"}) {
        const QByteArray sql =
            QByteArrayLiteral(
                "SELECT strftime('%Y-%m', COALESCE(file_created_at, added_at), 'unixepoch') AS label, "
                "COUNT(*) AS cnt FROM ") +
            table +
            QByteArrayLiteral(
                " WHERE COALESCE(file_created_at, added_at) IS NOT NULL "
                "AND COALESCE(file_created_at, added_at) >= ? GROUP BY label");
        auto done = addLabelCounts(session, sql, cutoff, rows);
        if (!done) return tl::make_unexpected(done.error());
    }
    return fileMonthPoints(rows);
}

DbResult<std::vector<CountPoint>> releaseYearCounts(DbSession& session, int currentYear) {
    std::vector<std::pair<QString, qint64>> rows;
    auto done = addLabelCounts(session,
                               QByteArrayLiteral("SELECT year AS label, COUNT(*) AS cnt FROM library_movies "
                                                 "WHERE year IS NOT NULL AND year != '' GROUP BY year"),
                               {}, rows);
    if (!done) return tl::make_unexpected(done.error());
    return releaseYearPoints(rows, currentYear);
}

}  // namespace vlx
