// Audio balance reports: the measuring writer, suppression, the lists, and the
// generated record's equality, text and JSON forms.
#include "app/db/tables/audio_balance_reports.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class AudioBalanceTable : public vlx::test::FeatureDb {
protected:
    const QDateTime measured{QDate(2025, 4, 1), QTime(10, 0, 0)};
};

// Leaves severity, suppressed and the media item unset in the companion, so that the values read
// back are the table's own defaults.
TEST_F(AudioBalanceTable, TheThreeRequiredColumnsAloneTakeTheDefaults) {
    AudioBalanceReportsCompanion companion;
    companion.audioPath = QStringLiteral("/tv/a.mkv");
    companion.reportJson = QStringLiteral("{}");
    companion.measuredAt = measured;
    const qint64 id = valueOf(insertCompanion<AudioBalanceReports>(*session, companion));
    const auto row = valueOf(selectById<AudioBalanceReports>(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->severity, QStringLiteral("none"));
    EXPECT_FALSE(row->suppressed);
    EXPECT_FALSE(row->mediaItemId.has_value());
}

// The path identifies a report: storing it again returns the same id and leaves one row. Only what
// was measured is replaced, so a user's choice to suppress a file outlives the next measurement.
TEST_F(AudioBalanceTable, MeasuringAgainUpdatesTheReportAndKeepsSuppressionAndMediaItem) {
    const qint64 id = valueOf(storeAudioBalanceReport(
        *session, QStringLiteral("/tv/a.mkv"), QStringLiteral(R"({"v":1})"), QStringLiteral("strong"), measured));
    // Set by plain SQL because the measuring writer takes no media item; the 9 must still be there
    // after the second store.
    test::exec(*connection, "UPDATE audio_balance_reports SET media_item_id = 9");
    // The result counts the rows changed, here the one path given.
    EXPECT_EQ(valueOf(setAudioBalanceSuppressed(*session, {QStringLiteral("/tv/a.mkv")}, true)), 1);
    EXPECT_EQ(valueOf(storeAudioBalanceReport(*session, QStringLiteral("/tv/a.mkv"), QStringLiteral(R"({"v":2})"),
                                              QStringLiteral("mild"), measured.addDays(1))),
              id);
    const auto row = valueOf(selectById<AudioBalanceReports>(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->reportJson, QStringLiteral(R"({"v":2})"));
    EXPECT_EQ(row->severity, QStringLiteral("mild"));
    EXPECT_TRUE(row->suppressed);
    EXPECT_EQ(row->mediaItemId, 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM audio_balance_reports"), 1);
    // An empty list of paths is a valid call that changes no row, not an error.
    EXPECT_EQ(valueOf(setAudioBalanceSuppressed(*session, {}, false)), 0);
}

// Issues are the unsuppressed reports with a severity other than "none", worst first and, within
// one severity, newest first. Suppressed reports move to a list of their own.
TEST_F(AudioBalanceTable, TheListsHoldFindingsByTheirSuppressionInSeverityAndTimeOrder) {
    // The rows are stored out of order, so neither insertion order nor path order gives the
    // expected list. "/d.mkv" and "/a.mkv" are both mild, and day 3 comes before day 1; "/c.mkv"
    // has no finding and appears in neither list.
    const struct {
        const char* path;
        const char* severity;
        int day;
    } rows[] = {{"/a.mkv", "mild", 1},
                {"/b.mkv", "severe", 1},
                {"/c.mkv", "none", 1},
                {"/d.mkv", "mild", 3},
                {"/e.mkv", "strong", 4},
                {"/A.mkv", "strong", 2}};
    for (const auto& row : rows) {
        ASSERT_TRUE(storeAudioBalanceReport(*session, QLatin1String(row.path), QStringLiteral("{}"),
                                            QLatin1String(row.severity), measured.addDays(row.day))
                        .has_value());
    }
    // "/A.mkv" and "/a.mkv" differ only in case. Suppressing the first must leave the second among
    // the issues, so paths have to match exactly.
    ASSERT_EQ(valueOf(setAudioBalanceSuppressed(*session, {QStringLiteral("/A.mkv")}, true)), 1);
    QStringList issues;
    for (const auto& row : valueOf(audioBalanceIssues(*session))) issues << row.audioPath;
    EXPECT_EQ(issues, (QStringList{QStringLiteral("/b.mkv"), QStringLiteral("/e.mkv"), QStringLiteral("/d.mkv"),
                                   QStringLiteral("/a.mkv")}));
    const auto suppressed = valueOf(suppressedAudioBalanceReports(*session));
    ASSERT_EQ(suppressed.size(), 1u);
    EXPECT_EQ(suppressed[0].audioPath, QStringLiteral("/A.mkv"));

    // A path without a report is left out of the result, so three paths give two entries, and the
    // two spellings of "a" stay apart as keys.
    const auto byPath = valueOf(audioBalanceReportsByPath(
        *session, {QStringLiteral("/a.mkv"), QStringLiteral("/A.mkv"), QStringLiteral("/missing.mkv")}));
    EXPECT_EQ(byPath.size(), 2);
    EXPECT_EQ(byPath.value(QStringLiteral("/A.mkv")).severity, QStringLiteral("strong"));
}

TEST_F(AudioBalanceTable, TheGeneratedRecordHasValueEqualityAndItsTextAndJsonForms) {
    AudioBalanceReport report;
    report.id = 4;
    report.audioPath = QStringLiteral("/tv/a.mkv");
    report.reportJson = QStringLiteral("{}");
    report.severity = QStringLiteral("mild");
    // A fixed instant in milliseconds, which the JSON form below gives back as the same number
    // whatever the time zone.
    report.measuredAt = QDateTime::fromMSecsSinceEpoch(1700000000000);
    AudioBalanceReport same = report;
    EXPECT_EQ(report, same);
    EXPECT_EQ(qHash(report), qHash(same));
    // One differing field is enough to make two records unequal.
    same.suppressed = true;
    EXPECT_NE(report, same);
    // Only the start is compared, up to the label of the date, so the way the date itself is
    // written is left open.
    EXPECT_TRUE(recordText(report).startsWith(
        QStringLiteral("AudioBalanceReport(id: 4, mediaItemId: null, audioPath: /tv/a.mkv, reportJson: {}, "
                       "severity: mild, suppressed: false, measuredAt: ")));
    // The report's own JSON is carried as a string, "{}" in quotes, and is not nested as an
    // object. Missing values are written as null.
    EXPECT_EQ(toJsonMap(report).dump(),
              R"({"id":4,"mediaItemId":null,"audioPath":"/tv/a.mkv","reportJson":"{}","severity":"mild",)"
              R"("suppressed":false,"measuredAt":1700000000000})");

    // Written as a record, a null media item is left out: an insert stores
    // NULL, an update keeps what is stored.
    report.id = 0;
    const qint64 id = valueOf(insertCompanion<AudioBalanceReports>(*session, AudioBalanceReports::asCompanion(report)));
    // Changed behind the record's back: the record still has no media item when it is written
    // again, so the 5 can survive only if the update leaves that column alone.
    test::exec(*connection, "UPDATE audio_balance_reports SET media_item_id = 5");
    report.severity = QStringLiteral("severe");
    ASSERT_EQ(valueOf(updateById<AudioBalanceReports>(*session, AudioBalanceReports::asCompanion(report), id)).kind,
              SaveOutcome::Kind::Updated);
    const auto row = valueOf(selectById<AudioBalanceReports>(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->mediaItemId, 5);
    // The new severity shows that the update did reach the row.
    EXPECT_EQ(row->severity, QStringLiteral("severe"));
}

}  // namespace
