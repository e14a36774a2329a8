// Offline reports: defaults, the sending order and the attempts before a report is given up.
#include "app/db/tables/offline_reports.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class OfflineReportsTable : public vlx::test::FeatureDb {
protected:
    // Sets only the type, the title and the time. Everything else stays absent from the insert, so
    // the tests see the table's own defaults.
    qint64 report(const QString& title, const QDateTime& createdAt) {
        OfflineReportsCompanion companion;
        companion.reportType = QStringLiteral("crash");
        companion.title = title;
        companion.createdAt = createdAt;
        return valueOf(insertCompanion<OfflineReports>(*session, companion));
    }
    OfflineReport stored(qint64 id) {
        // A missing row becomes a blank report, so a test fails on a comparison instead of reading
        // an empty optional.
        return valueOf(selectById<OfflineReports>(*session, id)).value_or(OfflineReport{});
    }
    // A fixed moment with whole seconds, so times can be compared exactly after they have been
    // stored.
    const QDateTime now{QDate(2025, 2, 2), QTime(2, 2, 2)};
};

TEST_F(OfflineReportsTable, AReportOfItsRequiredColumnsIsPendingAndEmptyElsewhere) {
    const OfflineReport row = stored(report(QStringLiteral("Crash"), now));
    EXPECT_EQ(row.body, QString());
    EXPECT_EQ(row.appVersion, QString());
    EXPECT_EQ(row.osInfo, QString());
    EXPECT_EQ(row.status, QStringLiteral("pending"));
    EXPECT_EQ(row.syncAttempts, 0);
    EXPECT_TRUE(recordText(row).startsWith(QStringLiteral("OfflineReport(id: ")));
}

TEST_F(OfflineReportsTable, PendingReportsGoOutOldestFirstWhateverTheirIds) {
    // The newer report is stored first, so a list ordered by id would put the wrong one in front.
    const qint64 later = report(QStringLiteral("later"), now);
    const qint64 earlier = report(QStringLiteral("earlier"), now.addSecs(-60));
    const auto pending = valueOf(pendingOfflineReports(*session));
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, earlier);
    EXPECT_EQ(pending[1].id, later);
}

TEST_F(OfflineReportsTable, TheFifthFailureGivesUpAndADeliveryKeepsEarlierErrors) {
    const qint64 failing = report(QStringLiteral("a"), now);
    // The caller passes the number of failures so far, and the stored count becomes one more: 0 to
    // 3 leave 4 and a pending report. Passing 4 makes it 5, and the report is given up.
    for (qint64 attempt = 0; attempt < 4; ++attempt) {
        ASSERT_TRUE(recordOfflineReportFailure(*session, failing, attempt, QStringLiteral("offline")).has_value());
    }
    EXPECT_EQ(stored(failing).status, QStringLiteral("pending"));
    EXPECT_EQ(stored(failing).syncAttempts, 4);
    ASSERT_TRUE(recordOfflineReportFailure(*session, failing, 4, QStringLiteral("HTTP 500")).has_value());
    EXPECT_EQ(stored(failing).status, QStringLiteral("failed"));
    EXPECT_EQ(stored(failing).syncAttempts, 5);
    EXPECT_EQ(stored(failing).lastSyncError, QStringLiteral("HTTP 500"));
    // A report that was given up is no longer offered for sending.
    EXPECT_TRUE(valueOf(pendingOfflineReports(*session)).empty());

    const qint64 delivered = report(QStringLiteral("b"), now);
    ASSERT_TRUE(recordOfflineReportFailure(*session, delivered, 0, QStringLiteral("timeout")).has_value());
    // Delivery sets the status and the time but leaves the count of 1 and the text of the earlier
    // failure as they were.
    ASSERT_EQ(valueOf(markOfflineReportSynced(*session, delivered, now.addSecs(300))).kind, SaveOutcome::Kind::Updated);
    const OfflineReport row = stored(delivered);
    EXPECT_EQ(row.status, QStringLiteral("synced"));
    EXPECT_EQ(row.syncedAt, now.addSecs(300));
    EXPECT_EQ(row.syncAttempts, 1);
    EXPECT_EQ(row.lastSyncError, QStringLiteral("timeout"));
    // No report has this id. The call itself still succeeds, and its outcome says that there was
    // no row to update.
    EXPECT_EQ(valueOf(markOfflineReportSynced(*session, delivered + 7, now)).kind, SaveOutcome::Kind::Missing);
}

}  // namespace
