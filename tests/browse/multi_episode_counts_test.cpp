#include "app/browse/tvshows/episode_text.h"
#include "app/browse/tvshows/show_card_text.h"
#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/show_page_view.h"
#include "app/browse/tvshows/tv_shows_page_state.h"
#include "tests/catalog/scan_fixture.h"

namespace vlx::test {
namespace {

// A show whose first season starts with one multi-episode file in one of the
// forms the name parser reads, followed by a single episode, and a second
// season of one episode.
struct MultiEpisodeCase {
    const char* form;
    const char* multiFile;
    const char* nextFile;
    const char* multiLine;  // the episode list's line of the multi-episode file
    int firstSeason;        // the episodes season 1 counts
};

void PrintTo(const MultiEpisodeCase& c, std::ostream* os) {
    *os << c.form;
}

class MultiEpisodeCountsTest : public ScanTest, public ::testing::WithParamInterface<MultiEpisodeCase> {};

// The files are scanned into the real database and read back as the TV Shows
// page reads them, so the counts stand on what the library stored.
TEST_P(MultiEpisodeCountsTest, AFileCountsAndListsAsEveryEpisodeItHolds) {
    const MultiEpisodeCase& c = GetParam();
    const QString show = QStringLiteral("TV/Harbour Lights/");
    put(show + QStringLiteral("Season 1/") + QString::fromUtf8(c.multiFile));
    put(show + QStringLiteral("Season 1/") + QString::fromUtf8(c.nextFile));
    put(show + QStringLiteral("Season 2/Harbour Lights - S02E01 - Return Tide.mkv"));
    scan(addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV")));

    TvShowsPageState state;
    state.setGrouping(groupEpisodesByShow(std::make_shared<const std::vector<LibraryEpisode>>(episodes())), {});
    ASSERT_EQ(state.visibleKeys().size(), 1);
    const int total = c.firstSeason + 1;
    EXPECT_EQ(state.episodeCountText(), QStringLiteral("%1 episodes").arg(total));

    state.openShow(state.visibleKeys().front());
    const ShowPageView view = state.showPageView();
    EXPECT_EQ(view.countsText, QStringLiteral("Showing %1 of %1 episodes").arg(total));
    EXPECT_TRUE(showHeaderCountsText(view.episodes, static_cast<int>(view.seasons.size()))
                    .startsWith(QStringLiteral("%1 episodes · 2 seasons · ").arg(total)));
    EXPECT_EQ(showFactsText(view.episodes), QStringLiteral("%1 ep · 2 seasons").arg(total));
    EXPECT_TRUE(showRowSecondLine(showRowCounts(view.episodes, {})).startsWith(QStringLiteral("%1 episodes").arg(total)));

    const std::vector<ShowPageRow> rows = groupEpisodesBySeason(view.episodes, {});
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_TRUE(rows[0].isHeader());
    EXPECT_EQ(rows[0].header->episodeCount, c.firstSeason);
    ASSERT_FALSE(rows[1].isHeader());
    EXPECT_EQ(episodeTitleLine(*rows[1].episode), QString::fromUtf8(c.multiLine));
    const QString code = QString::fromUtf8(c.multiLine).section(QStringLiteral(" — "), 0, 0);
    EXPECT_TRUE(episodeDetailsText(*rows[1].episode, QStringLiteral("Harbour Lights"), std::nullopt)
                    .heading.startsWith(code));
    ASSERT_TRUE(rows[3].isHeader());
    EXPECT_EQ(rows[3].header->episodeCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MultiEpisodeCountsTest,
    ::testing::Values(
        MultiEpisodeCase{"joined markers", "Harbour Lights - S01E01E02 - The Keeper.mkv",
                         "Harbour Lights - S01E03 - Fog Bell.mkv", "S01E01–E02 — The Keeper", 3},
        MultiEpisodeCase{"a dash range", "Harbour Lights - S01E01-E03 - Pilot.mkv",
                         "Harbour Lights - S01E04 - Salt.mkv", "S01E01–E03 — Pilot", 4},
        MultiEpisodeCase{"numbers joined by x", "Harbour Lights 1x01x02 Pilot.mkv", "Harbour Lights 1x03 Undertow.mkv",
                         "S01E01–E02 — Pilot", 3},
        MultiEpisodeCase{"a release name without a title", "Harbour.Lights.S01E01E02.720p.mkv",
                         "Harbour.Lights.S01E03.720p.mkv", "S01E01–E02 — Harbour.Lights.S01E01E02.720p.mkv", 3}));

}  // namespace
}  // namespace vlx::test
