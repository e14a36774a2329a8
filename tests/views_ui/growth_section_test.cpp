// The library growth section drawn offscreen over a real encrypted library:
// the file-date and release-year bar charts from the database, and the line
// charts of the daily snapshots.
#include "app/db/db_session.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/charts/category_bar_chart.h"
#include "app/views/ui/dashboard/growth/library_growth_section.h"
#include "tests/views_ui/timeline_section_fixture.h"

#include <QLabel>
#include <QLineSeries>
#include <QTest>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

qint64 utcSeconds(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
}

class GrowthSectionTest : public test::DashboardSectionTest {
protected:
    void SetUp() override {
        DashboardSectionTest::SetUp();
        openDatabase();
    }
    void TearDown() override {
        snapshots.reset();
        DashboardSectionTest::TearDown();
    }

    void exec(const QByteArray& sql) {
        const auto done = services.database->run([&](DbSession& session) { return session.execute(sql); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    void addSnapshot(QDate day, qint64 tv, qint64 films, qint64 tvBytes, qint64 filmBytes) {
        StatsSnapshot row;
        row.date = QDateTime(day, QTime(4, 0));
        row.tvFileCount = tv;
        row.movieFileCount = films;
        row.tvTotalSizeBytes = tvBytes;
        row.movieTotalSizeBytes = filmBytes;
        ASSERT_TRUE(saveStatsSnapshot(*services.database, row).has_value());
    }

    // Reads the stored snapshots as the dashboard does and waits for them.
    void readSnapshots() {
        snapshots = std::make_unique<StatsSnapshotsState>([db = services.database] { return db; });
        services.snapshots = snapshots.get();
        snapshots->read();
        ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots->rows().has_value(); }, 5000));
    }

    // Draws until both data sets have arrived.
    void drawSettled() {
        draw(buildLibraryGrowthSection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return redraws >= 2; }, 5000));
        draw(buildLibraryGrowthSection);
    }

    QString subtitle() const { return child<QLabel>(u"growthSubtitle"_s)->text(); }

    std::unique_ptr<StatsSnapshotsState> snapshots;
};

TEST_F(GrowthSectionTest, BarChartsComeFromTheLibraryAndLinesWaitForTwoSnapshots) {
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, added_at, file_created_at) VALUES "
        "('/l/a.mkv', 'a.mkv', 'mkv', " +
        QByteArray::number(utcSeconds(2024, 6, 1)) + ", " + QByteArray::number(utcSeconds(2024, 2, 3)) +
        "), ('/l/b.mkv', 'b.mkv', 'mkv', " + QByteArray::number(utcSeconds(2024, 4, 9)) + ", NULL)");
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, year, added_at) VALUES "
        "('/l/c.mkv', 'c.mkv', 'mkv', '1999', " +
        QByteArray::number(utcSeconds(2024, 4, 20)) + "), ('/l/d.mkv', 'd.mkv', 'mkv', ' 1999', NULL)");
    addSnapshot(QDate(2025, 3, 7), 1, 1, 10, 20);
    readSnapshots();

    draw(buildLibraryGrowthSection);
    QStringList texts;
    for (QLabel* label : section->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"Reading file dates\u2026"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return redraws >= 2; }, 5000));
    draw(buildLibraryGrowthSection);
    EXPECT_EQ(subtitle(), u"Built from when your files were created. One more snapshot adds the storage view."_s);
    auto* months = child<CategoryBarChart>(u"growthFileDatesChart"_s);
    ASSERT_NE(months, nullptr);
    EXPECT_EQ(months->data().entries, (std::vector<BarEntry>{{u"2024-02"_s, 1, {}}, {u"2024-04"_s, 3, {}}}));
    auto* years = child<CategoryBarChart>(u"growthReleaseYearsChart"_s);
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->data().entries, (std::vector<BarEntry>{{u"1999"_s, 2, {}}}));
    EXPECT_EQ(years->data().barLimit, 24);
    EXPECT_EQ(child<QChartView>(u"growthFileCountChart"_s), nullptr);

    addSnapshot(QDate(2025, 3, 8), 3, 2, 100, 900);
    snapshots->invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots->rows() && snapshots->rows()->size() == 2; }, 5000));
    draw(buildLibraryGrowthSection);
    EXPECT_EQ(subtitle(), u"File count and storage over time (2 snapshots)"_s);
    auto* counts = child<QChartView>(u"growthFileCountChart"_s);
    ASSERT_NE(counts, nullptr);
    QList<QPointF> tv;
    for (QAbstractSeries* series : counts->chart()->series())
        if (series->name() == u"TV episodes"_s) tv = static_cast<QLineSeries*>(series)->points();
    EXPECT_EQ(tv, (QList<QPointF>{{0, 1}, {1, 3}}));
    // A peak of 5 files: whole steps of 1 up to 6.
    EXPECT_EQ(test::axisLabels(counts->chart(), Qt::AlignLeft).constLast(), u"6"_s);
    EXPECT_EQ(test::axisLabels(counts->chart(), Qt::AlignBottom), (QStringList{u"3/7"_s, u"3/8"_s}));
    auto* storage = child<QChartView>(u"growthStorageChart"_s);
    ASSERT_NE(storage, nullptr);
    QList<QPointF> total;
    for (QAbstractSeries* series : storage->chart()->series())
        if (series->name() == u"Storage"_s) total = static_cast<QLineSeries*>(series)->points();
    EXPECT_EQ(total, (QList<QPointF>{{0, 30}, {1, 1000}}));
}

TEST_F(GrowthSectionTest, AnEmptyLibrarySaysSoAndShowsNoYears) {
    drawSettled();
    EXPECT_EQ(subtitle(),
              u"Built from when your files were created. Snapshots add storage over time once two have "
              u"been recorded."_s);
    QStringList texts;
    for (QLabel* label : section->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"No file dates yet \u2014 they are filled in as the library is indexed."_s));
    EXPECT_EQ(child<QWidget>(u"growthReleaseYears"_s), nullptr);
}

}  // namespace
}  // namespace vlx
