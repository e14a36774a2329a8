// The growth section's data sets on a real encrypted library: months of the
// file dates (UTC months, creation date first, nothing before 1980) and films
// per release year.
#include "app/views/dashboard/growth/growth_counts.h"

#include "app/db/db_session.h"
#include "tests/catalog/library_database_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Both the input and the result are in UTC, so the value stays the same when a test changes TZ.
// The noon default keeps a date clear of midnight; only the case at a month boundary sets its own
// hour.
qint64 utcSeconds(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC).toSecsSinceEpoch();
}

// The result is pasted into the statement without quotes, so a missing value becomes SQL NULL and
// not the text 'NULL'.
QByteArray orNull(std::optional<qint64> value) {
    return value ? QByteArray::number(*value) : QByteArrayLiteral("NULL");
}

class GrowthCounts : public test::LibraryDatabaseFixture {
protected:
    // The table name goes straight into the SQL, so it must be a table that has these five
    // columns. Either date may be left out.
    void addFile(const char* table, std::optional<qint64> added, std::optional<qint64> created) {
        const QByteArray name = "/lib/f" + QByteArray::number(++files_) + ".mkv";
        exec(QByteArrayLiteral("INSERT INTO ") + table +
             " (file_path, file_name, extension, added_at, file_created_at) VALUES ('" + name + "', 'f.mkv', 'mkv', " +
             orNull(added) + ", " + orNull(created) + ")");
    }
    // The year is a piece of SQL, quotes included, so a caller can write the text '2001', the bare
    // number 1999 or NULL.
    void addFilmYear(const QByteArray& yearSql) {
        const QByteArray name = "/lib/y" + QByteArray::number(++files_) + ".mkv";
        exec("INSERT INTO library_movies (file_path, file_name, extension, year) VALUES ('" + name +
             "', 'y.mkv', 'mkv', " + yearSql + ")");
    }
    // A failed read is reported as a test failure and then yields an empty list. A test that
    // expects no points therefore cannot pass because of a database error.
    template <class Read>
    std::vector<CountPoint> read(Read reader) {
        auto points = database->run([&](DbSession& session) { return reader(session); });
        EXPECT_TRUE(points.has_value()) << (points ? "" : points.error().message.toStdString());
        return points ? *points : std::vector<CountPoint>{};
    }

private:
    // Shared by both insert helpers and raised before each insert, so every row gets its own path.
    int files_ = 0;
};

TEST_F(GrowthCounts, FileMonthsUseTheCreationDateInUtcAndSkipFilesBefore1980) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // 23:30 UTC on 31 March is already April in Berlin; the data set counts the UTC month.
    addFile("library_episodes", utcSeconds(2025, 1, 1), utcSeconds(2024, 3, 31, 23, 30));
    addFile("library_movies", utcSeconds(2025, 1, 1), utcSeconds(2024, 3, 10));
    // No creation date: placed by its indexed date.
    addFile("library_episodes", utcSeconds(2024, 5, 2), std::nullopt);
    // Created before 1980: left out although it was indexed later.
    addFile("library_movies", utcSeconds(2024, 6, 1), utcSeconds(1975, 6, 1));
    // With neither date the file belongs to no month, and the running total leaves it out too.
    addFile("library_episodes", std::nullopt, std::nullopt);
    addFile("library_movies", utcSeconds(2024, 1, 15), std::nullopt);

    // Months without files get no point: February and April are missing between the counts. The
    // totals run 1, 1 + 2 = 3, 3 + 1 = 4.
    const std::vector<CountPoint> expected = {
        {QStringLiteral("2024-01"), 1, 1}, {QStringLiteral("2024-03"), 2, 3}, {QStringLiteral("2024-05"), 1, 4}};
    // A failed EXPECT lets the test go on to restore TZ below; an ASSERT would return first and
    // leave Berlin set for later tests.
    EXPECT_EQ(read([](DbSession& s) { return fileMonthCounts(s); }), expected);
    qputenv("TZ", zone);
    // An unset variable is read as a null array, and writing that back would define TZ as empty,
    // so it is removed again.
    if (zone.isNull()) qunsetenv("TZ");
}

TEST_F(GrowthCounts, AllFilesBefore1980GiveNoMonths) {
    addFile("library_episodes", utcSeconds(2024, 2, 1), utcSeconds(1979, 12, 1));
    EXPECT_TRUE(read([](DbSession& s) { return fileMonthCounts(s); }).empty());
}

TEST_F(GrowthCounts, ReleaseYearsAddUpTheirFormsAndKeepPlausibleYears) {
    for (const QByteArray& year :
         {QByteArray("'2001'"), QByteArray("' 2001'"), QByteArray("'2001 '"), QByteArray("'1899'"), QByteArray("'abc'"),
          QByteArray("''"), QByteArray("NULL"), QByteArray("'2029'"), QByteArray("'2028'"), QByteArray("1999"),
          QByteArray("'1900'")})
        addFilmYear(year);
    // The fourth 2001, after the plain, the leading-space and the trailing-space form. With 2026
    // as the current year, 1900 and 2028 are the outermost years kept, while 1899 and 2029 fall
    // out.
    addFilmYear("'2001'");

    const std::vector<CountPoint> expected = {{QStringLiteral("1900"), 1, 0},
                                              {QStringLiteral("1999"), 1, 0},
                                              {QStringLiteral("2001"), 4, 0},
                                              {QStringLiteral("2028"), 1, 0}};
    EXPECT_EQ(read([](DbSession& s) { return releaseYearCounts(s, 2026); }), expected);
}

TEST(GrowthFileMonths, OnlyTheNewest24MonthsStayAndTheRunningTotalCountsTheRest) {
    // Thirty months, 2020-01 to 2022-06, with counts 1 to 30. Dropping the oldest six makes
    // 2020-07, with count 7, the first point.
    std::vector<std::pair<QString, qint64>> rows;
    qint64 all = 0;
    for (int i = 0; i < 30; ++i) {
        const QDate month = QDate(2020, 1, 1).addMonths(i);
        rows.emplace_back(month.toString(QStringLiteral("yyyy-MM")), i + 1);
        all += i + 1;
    }
    // The same month from the other table, and a row without a month.
    rows.emplace_back(QStringLiteral("2022-06"), 100);
    rows.emplace_back(QString(), 7);
    // Only the 100 is added, because the row without a month must not reach the running total.
    all += 100;

    const std::vector<CountPoint> points = fileMonthPoints(rows);
    ASSERT_EQ(points.size(), 24u);
    EXPECT_EQ(points.front().label, QStringLiteral("2020-07"));
    EXPECT_EQ(points.front().runningTotal, 1 + 2 + 3 + 4 + 5 + 6 + 7);
    // Index 11 is the eighteenth month: its count is 18 and its total 1 + 2 + ... + 18 = 171, the
    // dropped months included.
    EXPECT_EQ(points[11], (CountPoint{QStringLiteral("2021-06"), 18, 171}));
    EXPECT_EQ(points.back().label, QStringLiteral("2022-06"));
    // The two rows for 2022-06 merge into one point, 30 + 100.
    EXPECT_EQ(points.back().count, 130);
    EXPECT_EQ(points.back().runningTotal, all);
    EXPECT_TRUE(fileMonthPoints({}).empty());
}

}  // namespace
}  // namespace vlx
