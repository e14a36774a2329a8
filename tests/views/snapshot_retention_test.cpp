#include "app/core/settings_store.h"
#include "app/views/dashboard/snapshots/daily_stats_snapshot.h"
#include "app/views/dashboard/snapshots/stats_snapshot_retention.h"
#include "tests/views/stats_fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Local calendar fields in a zone with daylight saving time, so the day
// counts of the week buckets meet the hour the clocks skip.
class BerlinTime {
public:
    BerlinTime() : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinTime() {
        if (had_) {
            qputenv("TZ", previous_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray previous_;
    bool had_;
};

QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST(SnapshotBuckets, DaysWeeksAndMonthsByAge) {
    BerlinTime berlin;
    const struct {
        QDateTime date;
        QDateTime now;
        const char* bucket;
    } cases[] = {
        {local(2025, 7, 1), local(2025, 7, 10), "2025-7-1"},
        {local(2025, 4, 12), local(2025, 7, 10), "2025-4-12"},  // 89 days back
        {local(2024, 12, 30), local(2025, 7, 10), "2024-W53"},  // Monday
        {local(2025, 1, 2), local(2025, 7, 10), "2025-W1"},     // Thursday of the same week
        {local(2027, 1, 1), local(2027, 7, 10), "2027-W0"},     // Friday
        {local(2023, 3, 7), local(2025, 7, 10), "2023-3"},
        // The Monday after the clocks went forward: the ordinal counts the
        // calendar day (89), not the 88 days and 23 hours since 1 January.
        {local(2026, 3, 30, 0, 30), local(2026, 9, 1), "2026-W14"},
        {local(2026, 10, 25, 23, 30), local(2026, 11, 2), "2026-10-25"},  // the day the clocks went back
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snapshotBucket(c.date, c.now), QString::fromLatin1(c.bucket)) << c.date.toString().toStdString();
    }
}

class SnapshotRetention : public test::StatsDatabaseFixture {
protected:
    qint64 addSnapshot(const QDateTime& date) {
        StatsSnapshot row;
        row.date = date;
        EXPECT_TRUE(saveStatsSnapshot(*database, row).has_value());
        return row.id;
    }
    std::set<qint64> storedIds() {
        std::set<qint64> ids;
        auto rows = database->run([](DbSession& session) { return allStatsSnapshots(session); });
        EXPECT_TRUE(rows.has_value());
        for (const StatsSnapshot& row : rows.value_or(std::vector<StatsSnapshot>{})) ids.insert(row.id);
        return ids;
    }
    DbResult<int> thin() {
        return database->run([&](DbSession& session) { return applyStatsSnapshotRetention(session, clock.now()); });
    }

    BerlinTime berlin;
};

// 99 rows stay whatever their age; the 100th brings the thinning: the newest
// of each day, week and month stays.
TEST_F(SnapshotRetention, TheNewestOfEachBucketStaysOnceThereAreAHundred) {
    const QDateTime now = clock.now();  // 2026-03-14
    const qint64 morning = addSnapshot(now.addDays(-5).addSecs(-3600 * 8));
    const qint64 evening = addSnapshot(now.addDays(-5).addSecs(3600 * 4));
    const qint64 early = addSnapshot(local(2024, 1, 5));
    const qint64 middle = addSnapshot(local(2024, 1, 15));
    const qint64 late = addSnapshot(local(2024, 1, 25));
    const qint64 weekStart = addSnapshot(local(2025, 9, 1));  // Monday, in the weekly range
    const qint64 weekEnd = addSnapshot(local(2025, 9, 3));
    for (int month = 0; month < 92; ++month) addSnapshot(local(2010, 1, 10).addMonths(month));
    const std::set<qint64> all = storedIds();

    auto thinned = thin();
    ASSERT_TRUE(thinned.has_value());
    EXPECT_EQ(storedIds(), all);

    const qint64 hundredth = addSnapshot(local(2010, 1, 10).addMonths(92));
    thinned = thin();
    ASSERT_TRUE(thinned.has_value());
    std::set<qint64> expected = all;
    expected.insert(hundredth);
    for (const qint64 gone : {morning, early, middle, weekStart}) expected.erase(gone);
    EXPECT_EQ(storedIds(), expected);
}

class DailySnapshot : public test::StatsDatabaseFixture {
protected:
    std::vector<StatsSnapshot> rows() {
        auto rows = database->run([](DbSession& session) { return allStatsSnapshots(session); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<StatsSnapshot>{});
    }

    SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    DailyStatsSnapshots snapshots{[this] { return database; }, settings, clock};
};

TEST_F(DailySnapshot, OnePerDayOfTheLibrarySizeStampedAfterItIsStored) {
    addEpisode({std::nullopt, 300});
    addEpisode({std::nullopt, 200});
    addMovie({std::nullopt, 4000});

    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::taken);
    ASSERT_EQ(rows().size(), 1u);
    const StatsSnapshot first = rows().front();
    EXPECT_EQ(first.tvFileCount, 2);
    EXPECT_EQ(first.tvTotalSizeBytes, 500);
    EXPECT_EQ(first.movieFileCount, 1);
    EXPECT_EQ(first.movieTotalSizeBytes, 4000);
    EXPECT_EQ(first.date.toSecsSinceEpoch(), clock.now().toSecsSinceEpoch());
    EXPECT_EQ(settings.getInt(kLastSnapshotMsKey), clock.now().toMSecsSinceEpoch());

    // Elapsed time, not the calendar: a day less a minute later is too soon.
    clock.advance(23h + 59min);
    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::notDue);
    clock.advance(1min);
    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::taken);
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(DailySnapshot, SwitchedOffItTakesNone) {
    settings.setBool(kAutoSnapshotEnabledKey, false);
    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::switchedOff);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(settings.getInt(kLastSnapshotMsKey).has_value());
    settings.setBool(kAutoSnapshotEnabledKey, true);
    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::taken);
}

TEST_F(DailySnapshot, AStampInTheFutureWaitsUntilADayAfterIt) {
    const qint64 future = clock.now().toMSecsSinceEpoch() + 3600 * 1000;
    settings.setInt(kLastSnapshotMsKey, future);
    clock.advance(24h);
    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::notDue);
    clock.advance(1h);
    EXPECT_EQ(snapshots.takeDailyStatsSnapshot(), DailySnapshotOutcome::taken);
}

TEST_F(DailySnapshot, AFailedRecordLeavesTheStampForTheNextTry) {
    exec("DROP TABLE stats_snapshots");
    EXPECT_FALSE(snapshots.takeDailyStatsSnapshot().has_value());
    EXPECT_FALSE(settings.getInt(kLastSnapshotMsKey).has_value());
}

}  // namespace
}  // namespace vlx
