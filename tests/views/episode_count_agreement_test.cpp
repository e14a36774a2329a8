/*
 * Checks that two separate counts of one library agree. The same table is read once through the
 * dashboard's queries and figures and once as whole rows grouped by show for the TV Shows page,
 * and both results are held against the same numbers. The rows go into a real database first, so
 * the reading is tested along with the counting.
 */
#include "app/browse/tvshows/show_grouping.h"
#include "app/db/queries/dashboard_rows.h"
#include "app/db/tables/library_episodes.h"

#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/views/dashboard/cards/card_figures.h"
#include "app/views/dashboard/dashboard_figures.h"
#include "app/views/dashboard/dashboard_format.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/stats/stats_summary_compute.h"
#include "tests/views/stats_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

class EpisodeCountAgreement : public test::StatsDatabaseFixture {
protected:
    // Inserts a row with plain SQL, naming just the columns these counts need. A failed assertion
    // in here ends this helper and marks the test failed, but the test itself runs on.
    void addNamedEpisode(const QString& name, qint64 season, qint64 episode, bool subtitle) {
        const QString path = QStringLiteral("/media/TV/Harbour Lights/") + name;
        const auto done = database->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO library_episodes (file_path, file_name, extension, show_name, season, episode, "
                "has_subtitle) VALUES (?, ?, 'mkv', 'Harbour Lights', ?, ?, ?)",
                {path, name, toSqlValue(season), toSqlValue(episode), toSqlValue(subtitle)});
        });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
};

// One library, read by the Dashboard and by TV Shows from the real database:
// a file holding episodes 1 and 2 counts as two episodes on both, and its
// subtitle covers both of them.
TEST_F(EpisodeCountAgreement, DashboardAndTvShowsCountTheEpisodesAMultiEpisodeFileHolds) {
    // The episode column holds 1. That the file also holds episode 2 can be seen only in its name,
    // so both counts have to take the name into account.
    addNamedEpisode(QStringLiteral("Harbour Lights - S01E01E02 - The Keeper.mkv"), 1, 1, true);
    addNamedEpisode(QStringLiteral("Harbour Lights - S01E03 - Fog Bell.mkv"), 1, 3, false);
    addNamedEpisode(QStringLiteral("Harbour Lights - S02E01 - Return Tide.mkv"), 2, 1, true);

    auto summary = database->run([&](DbSession& session) { return readStatsSummary(session, clock.now()); });
    ASSERT_TRUE(summary.has_value());
    auto dashboardRows = database->run([](DbSession& session) { return dashboardEpisodeRows(session); });
    ASSERT_TRUE(dashboardRows.has_value());
    // Starts empty, so the figures are computed here and not remembered from an earlier call.
    DashboardMemo memo;
    const DashboardFigures figures = dashboardFigures(
        *summary, std::make_shared<const std::vector<DashboardEpisode>>(std::move(*dashboardRows)), nullptr, {}, memo);

    auto libraryRows = database->run(
        [](DbSession& session) { return session.select<LibraryEpisodes>("SELECT * FROM library_episodes"); });
    ASSERT_TRUE(libraryRows.has_value());
    TvShowsPageState tvShows;
    tvShows.setGrouping(
        groupEpisodesByShow(std::make_shared<const std::vector<LibraryEpisode>>(std::move(*libraryRows))), {});

    // Two episodes from the first file and one from each of the others: 2 + 1 + 1 = 4.
    EXPECT_EQ(tvShows.episodeCountText(), QStringLiteral("4 episodes"));
    EXPECT_EQ(figures.episodeCount, 4);
    EXPECT_EQ(statFigure(QStringLiteral("totalEpisodes"), figures, std::nullopt, formatDashboardBytes).value,
              QStringLiteral("4"));
    // The first file's subtitle counts twice and the one in season 2 once: 2 + 1 = 3.
    EXPECT_EQ(figures.episodeSubtitleCount, 3);
    // Files stay files: three indexed, one of them without subtitles.
    EXPECT_EQ(figures.fileCount, 3);
    EXPECT_EQ(figures.filesWithoutSubtitles, 1);
}

}  // namespace
}  // namespace vlx
