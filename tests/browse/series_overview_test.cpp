// The series overview of the show page's header, read from a real encrypted
// library.
#include "app/browse/tvshows/series_overview.h"
#include "app/db/db_session.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(SeriesOverviewTest, TheSeriesOverviewIsTrimmedAndNoneWhenBlankOrUnknown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(u"appdata"_s));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    // The first overview has blanks in front and a line break behind, the second is nothing but
    // blanks. Both series get the same name, so only the id tells them apart.
    for (const auto& [id, overview] : {std::pair<qint64, QString>{81189, u"  Survivors of a crash.\n"_s},
                                       std::pair<qint64, QString>{81190, u"   "_s}}) {
        CachedSeriesTableData series;
        series.tvdbId = id;
        series.name = u"Lost"_s;
        series.overview = overview;
        ASSERT_TRUE(saveCachedSeries(*database, series).has_value());
    }
    // Folds the two layers into one value: the outer one says whether the read worked, the inner
    // one whether there is an overview.
    const auto read = [&](qint64 id) {
        auto overview = database->run([&](DbSession& session) { return seriesOverview(session, id); });
        EXPECT_TRUE(overview.has_value());
        // A failed read gives a text instead of nullopt, so it cannot pass for a missing overview
        // in the checks below.
        return overview ? *overview : std::optional<QString>(u"failed"_s);
    };
    EXPECT_EQ(read(81189), u"Survivors of a crash."_s);
    EXPECT_EQ(read(81190), std::nullopt);
    // No series was saved under 5. An unknown id gives the same answer as a blank overview, not an
    // error.
    EXPECT_EQ(read(5), std::nullopt);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
