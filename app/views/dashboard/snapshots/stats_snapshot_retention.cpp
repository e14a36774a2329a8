#include "app/views/dashboard/snapshots/stats_snapshot_retention.h"

#include "app/db/db_session.h"

#include <QDebug>

#include <algorithm>
#include <unordered_map>

namespace vlx {

namespace {

constexpr qint64 kRecentSeconds = 90LL * 24 * 60 * 60;
constexpr qint64 kYearSeconds = 365LL * 24 * 60 * 60;

struct Survivor {
    qint64 id = 0;
    QDateTime date;
};

}  // namespace

QString snapshotBucket(const QDateTime& date, const QDateTime& now) {
    const QDate day = date.toLocalTime().date();
    if (date > now.addSecs(-kRecentSeconds)) {
        return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
    }
    if (date > now.addSecs(-kYearSeconds)) {
        // Calendar days, not elapsed seconds: after the clocks go forward a
        // day since 1 January is an hour short of whole days.
        const int week = (day.dayOfYear() - day.dayOfWeek() + 10) / 7;
        return QStringLiteral("%1-W%2").arg(day.year()).arg(week);
    }
    return QStringLiteral("%1-%2").arg(day.year()).arg(day.month());
}

std::vector<qint64> snapshotIdsToThin(std::vector<StatsSnapshot> rows, const QDateTime& now) {
    std::vector<qint64> doomed;
    if (rows.size() < static_cast<std::size_t>(kSnapshotsBeforeThinning)) return doomed;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StatsSnapshot& a, const StatsSnapshot& b) { return a.date < b.date; });
    std::unordered_map<QString, Survivor> survivors;
    for (const StatsSnapshot& row : rows) {
        const auto [found, isNew] = survivors.try_emplace(snapshotBucket(row.date, now), Survivor{row.id, row.date});
        if (isNew) continue;
        Survivor& survivor = found->second;
        if (row.date > survivor.date) {
            doomed.push_back(survivor.id);
            survivor = {row.id, row.date};
        } else {
            doomed.push_back(row.id);
        }
    }
    return doomed;
}

DbResult<int> applyStatsSnapshotRetention(DbSession& session, const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        auto rows = allStatsSnapshots(session);
        if (!rows) return tl::make_unexpected(rows.error());
        const std::vector<qint64> doomed = snapshotIdsToThin(std::move(*rows), now);
        for (const qint64 id : doomed) {
            auto deleted = session.write("DELETE FROM stats_snapshots WHERE id = ?", {toSqlValue(id)},
                                         {{QStringLiteral("stats_snapshots"), TableChangeKind::Delete}});
            if (!deleted) return tl::make_unexpected(deleted.error());
        }
        if (!doomed.empty()) {
            qInfo().noquote() << QStringLiteral("StatsSnapshot retention: pruned %1 old snapshots").arg(doomed.size());
        }
        return static_cast<int>(doomed.size());
    });
}

}  // namespace vlx
