// The names series are shown under, read from a real encrypted library: cached series
// records with the user's chosen series names laid over them.
#include "app/browse/tvshows/series_display_names.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Gives each test its own library in a temporary folder, with helpers that write the two kinds of
// names the code under test combines.
class SeriesDisplayNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An assertion that fails in SetUp keeps the test body from running, so no test works with
        // a folder that was not created.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Closes the library while its folder still exists: gtest calls this before the fixture's
    // members are destroyed.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    void cacheSeries(qint64 tvdbId, const QString& name) {
        CachedSeriesTableData series;
        series.tvdbId = tvdbId;
        series.name = name;
        // A failed assertion in a helper leaves only the helper. The test carries on, but is
        // reported as failed.
        ASSERT_TRUE(saveCachedSeries(*database, series).has_value());
    }
    // Stores a name chosen by the user for a show or a film. Either id may be missing.
    void chooseName(const char* kind, std::optional<qint64> tvdbId, std::optional<qint64> tmdbId, const QString& name) {
        TitleOverridesCompanion chosen;
        chosen.kind = QString::fromLatin1(kind);
        chosen.tvdbId = tvdbId;
        chosen.tmdbId = tmdbId;
        chosen.name = name;
        chosen.origin = u"typed"_s;
        chosen.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
        auto stored = database->run([&](DbSession& session) {
            return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(chosen), InsertMode::Plain);
        });
        ASSERT_TRUE(stored.has_value());
    }

    // Declared before the database so that it is destroyed after it, as members go in reverse
    // order.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(SeriesDisplayNamesTest, ChosenSeriesNamesWinOverCachedNamesAndBlankNamesAreLeftOut) {
    cacheSeries(1, u"  The Expanse  "_s);
    cacheSeries(2, u"Lost"_s);
    // Blank and without a chosen name, so series 3 is missing from the result.
    cacheSeries(3, u" \t "_s);
    cacheSeries(4, u"Dark"_s);
    chooseName("show", 2, std::nullopt, u"LOST (2004)"_s);
    // A chosen name needs no cached series: 5 appears although it was never cached.
    chooseName("show", 5, std::nullopt, u" Only Chosen "_s);
    // A blank choice does not hide the cached name, so series 4 stays Dark.
    chooseName("show", 4, std::nullopt, u"   "_s);
    // The result is keyed by TVDB id, so a choice without one has no place in it.
    chooseName("show", std::nullopt, 77, u"By TMDB Only"_s);
    // Shares id 1 with a series but is of another kind, and must not rename The Expanse.
    chooseName("movie", 1, std::nullopt, u"A Film"_s);

    const auto names = seriesDisplayNames(*database);
    ASSERT_TRUE(names.has_value()) << names.error().message.toStdString();
    EXPECT_EQ(*names, (QHash<qint64, QString>{
                          {1, u"The Expanse"_s}, {2, u"LOST (2004)"_s}, {4, u"Dark"_s}, {5, u"Only Chosen"_s}}));
}

// No names is a successful, empty result and not an error.
TEST_F(SeriesDisplayNamesTest, AnEmptyLibraryHasNoNames) {
    const auto names = seriesDisplayNames(*database);
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(names->isEmpty());
}

}  // namespace
}  // namespace vlx
