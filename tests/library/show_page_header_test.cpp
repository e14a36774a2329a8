// The show page's header texts: the folder line, the counts, and the series
// overview read from a real encrypted library.
#include "app/library/tvshows/show_page_header.h"
#include "app/db/db_session.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/library/qt_printing.h"
#include "tests/library/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(ShowPageHeaderTest, TheFolderLineNamesTheShowFoldersOnceInOrder) {
    EXPECT_TRUE(showFolderLine({}).text.isEmpty());

    const ShowFolderLine one =
        showFolderLine({u"/tv/Lost/Season 1/a.mkv"_s, u"/tv/Lost/Season 2/b.mkv"_s, u"/tv/Lost/c.mkv"_s});
    EXPECT_EQ(one.folders, QStringList{u"/tv/Lost"_s});
    EXPECT_EQ(one.text, u"/tv/Lost"_s);
    EXPECT_EQ(one.tooltip, u"/tv/Lost\n\nClick to copy"_s);
    EXPECT_EQ(one.copyText, u"/tv/Lost"_s);
    EXPECT_EQ(one.copyLabel, u"folder"_s);

    const ShowFolderLine several =
        showFolderLine({u"/tv2/Lost/Season 3/c.mkv"_s, u"/tv/Lost/Season 1/a.mkv"_s, u"/tv2/Lost/Season 4/d.mkv"_s,
                        u"/old/Lost (2004)/Specials/s.mkv"_s});
    EXPECT_EQ(several.folders, (QStringList{u"/old/Lost (2004)"_s, u"/tv/Lost"_s, u"/tv2/Lost"_s}));
    EXPECT_EQ(several.text, u"/old/Lost (2004)  (+2 more)"_s);
    EXPECT_EQ(several.tooltip, u"/old/Lost (2004)\n/tv/Lost\n/tv2/Lost\n\nClick to copy"_s);
    EXPECT_EQ(several.copyText, u"/old/Lost (2004)\n/tv/Lost\n/tv2/Lost"_s);
    EXPECT_EQ(several.copyLabel, u"folders"_s);
}

TEST(ShowPageHeaderTest, CountsAreSingularForOneAndTheSizeOnlyWhenThereIsOne) {
    const std::tuple<int, int, qint64, QString> cases[] = {
        {1, 1, 0, u"1 episode · 1 season"_s},
        {12, 2, 1536, u"12 episodes · 2 seasons · 2 KB"_s},
        {0, 0, 0, u"0 episodes · 0 seasons"_s},
    };
    for (const auto& [episodes, seasons, bytes, text] : cases)
        EXPECT_EQ(showHeaderCountsText(episodes, seasons, bytes), text);
}

TEST(ShowPageHeaderTest, TheSeriesOverviewIsTrimmedAndNoneWhenBlankOrUnknown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(u"appdata"_s));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    for (const auto& [id, overview] : {std::pair<qint64, QString>{81189, u"  Survivors of a crash.\n"_s},
                                       std::pair<qint64, QString>{81190, u"   "_s}}) {
        CachedSeriesTableData series;
        series.tvdbId = id;
        series.name = u"Lost"_s;
        series.overview = overview;
        ASSERT_TRUE(saveCachedSeries(*database, series).has_value());
    }
    const auto read = [&](qint64 id) {
        auto overview = database->run([&](DbSession& session) { return seriesOverview(session, id); });
        EXPECT_TRUE(overview.has_value());
        return overview ? *overview : std::optional<QString>(u"failed"_s);
    };
    EXPECT_EQ(read(81189), u"Survivors of a crash."_s);
    EXPECT_EQ(read(81190), std::nullopt);
    EXPECT_EQ(read(5), std::nullopt);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
