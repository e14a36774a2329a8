#include "app/browse/tvshows/show_page_view.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace vlx;

using vlx::test::str;

// Episodes of one show, written "<season>x<episode>" with "-" for no number;
// the rows live as long as the fixture.
class ShowEpisodesFixture {
public:
    LibraryEpisode* add(std::optional<qint64> season, std::optional<qint64> episode, const char* status = "Matched") {
        LibraryEpisode& row = rows_.emplace_back();
        row.id = static_cast<qint64>(rows_.size());
        row.season = season;
        row.episode = episode;
        row.matchStatus = str(status);
        row.filePath = QStringLiteral("/tv/Show/%1x%2.mkv")
                           .arg(season ? QString::number(*season) : QStringLiteral("-"),
                                episode ? QString::number(*episode) : QStringLiteral("-"));
        row.fileName = row.filePath.section(QLatin1Char('/'), -1);
        episodes_.push_back(&row);
        return &row;
    }
    const std::vector<const LibraryEpisode*>& episodes() const { return episodes_; }

private:
    std::deque<LibraryEpisode> rows_;
    std::vector<const LibraryEpisode*> episodes_;
};

// A row as text: "[S1 2]" for a season header with two episodes, else the
// episode's "<season>x<episode>".
std::vector<QString> rowTexts(const std::vector<ShowPageRow>& rows) {
    std::vector<QString> texts;
    for (const ShowPageRow& row : rows) {
        if (row.isHeader()) {
            texts.push_back(QStringLiteral("[S%1 %2]").arg(row.header->season).arg(row.header->episodeCount));
        } else {
            texts.push_back(row.episode->fileName.chopped(4));
        }
    }
    return texts;
}

std::vector<QString> textList(std::initializer_list<const char*> list) {
    std::vector<QString> result;
    for (const char* text : list) result.push_back(str(text));
    return result;
}

const TvFilterControl* filterNamed(const ShowPageView& view, const QString& label) {
    for (const TvFilterControl& control : view.filters) {
        if (control.label == label) return &control;
    }
    return nullptr;
}

// --- Rows ------------------------------------------------------------------

TEST(GroupEpisodesBySeasonTest, OneSeasonGivesTheEpisodesWithoutHeadersEvenWhenFolded) {
    ShowEpisodesFixture show;
    show.add(2, 1);
    show.add(2, 2);
    EXPECT_EQ(rowTexts(groupEpisodesBySeason(show.episodes(), {2})), textList({"2x1", "2x2"}));
}

TEST(GroupEpisodesBySeasonTest, SpecialsComeLastAndFoldedSeasonsKeepOnlyTheirHeader) {
    ShowEpisodesFixture show;
    show.add(0, 1);
    show.add(std::nullopt, std::nullopt);
    show.add(1, 1);
    show.add(1, 2);
    show.add(2, 1);
    EXPECT_EQ(rowTexts(groupEpisodesBySeason(show.episodes(), {})),
              textList({"[S1 2]", "1x1", "1x2", "[S2 1]", "2x1", "[S0 2]", "0x1", "-x-"}));
    EXPECT_EQ(rowTexts(groupEpisodesBySeason(show.episodes(), {1, 0})), textList({"[S1 2]", "[S2 1]", "2x1", "[S0 2]"}));
}

TEST(ShowPageViewTest, SortsBySeasonThenEpisodeWithNoneAsZero) {
    ShowEpisodesFixture show;
    show.add(2, 1);
    show.add(1, 10);
    show.add(1, std::nullopt);
    show.add(std::nullopt, 3);
    show.add(1, 2);
    const ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {}, {}, {}, {});
    std::vector<QString> order;
    for (const LibraryEpisode* episode : view.episodes) order.push_back(episode->fileName.chopped(4));
    EXPECT_EQ(order, textList({"-x3", "1x-", "1x2", "1x10", "2x1"}));
    EXPECT_EQ(view.seasons, (QList<int>{0, 1, 2}));
}

// --- Folding ---------------------------------------------------------------

TEST(ShowPageViewTest, ShowsStartFoldedOnlyWithTheSettingAndTwoSeasonsOrMore) {
    EXPECT_EQ(initialFoldedSeasons({1, 2, 0}, true), (QSet<int>{0, 1, 2}));
    EXPECT_EQ(initialFoldedSeasons({1, 2}, false), QSet<int>());
    EXPECT_EQ(initialFoldedSeasons({3}, true), QSet<int>());
}

TEST(ShowPageViewTest, AFullyFoldedShowListsOnlyHeadersButCountsEveryEpisode) {
    ShowEpisodesFixture show;
    show.add(1, 1);
    show.add(1, 2);
    show.add(2, 1);
    const ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {1, 2}, {}, {}, {});
    EXPECT_EQ(rowTexts(view.rows), textList({"[S1 2]", "[S2 1]"}));
    EXPECT_EQ(view.countsText, str("Showing 3 of 3 episodes"));
    EXPECT_TRUE(view.seasonControls);
    EXPECT_FALSE(view.collapseAllEnabled);
    EXPECT_TRUE(view.expandAllEnabled);

    const ShowPageView open = buildShowPageView(str("Show"), show.episodes(), {}, {}, {}, {});
    EXPECT_TRUE(open.collapseAllEnabled);
    EXPECT_FALSE(open.expandAllEnabled);
}

TEST(ShowPageViewTest, OneSeasonOffersNoSeasonControls) {
    ShowEpisodesFixture show;
    show.add(4, 1);
    show.add(4, 2);
    const ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {4}, {}, {}, {});
    EXPECT_FALSE(view.seasonControls);
    EXPECT_EQ(filterNamed(view, kSeasonFilterLabel), nullptr);
    EXPECT_EQ(rowTexts(view.rows), textList({"4x1", "4x2"}));
}

// --- Filters ---------------------------------------------------------------

TEST(ShowPageViewTest, SeasonFilterNarrowsToOneSeasonWithoutHeaders) {
    ShowEpisodesFixture show;
    show.add(0, 1);
    show.add(1, 1);
    show.add(2, 1);
    show.add(2, 2);
    ShowPageChoices choices;
    choices.seasonFilter = str("Season 2");
    const ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {}, choices, {}, {});
    EXPECT_EQ(rowTexts(view.rows), textList({"2x1", "2x2"}));
    EXPECT_EQ(view.countsText, str("Showing 2 of 4 episodes"));
    const TvFilterControl* season = filterNamed(view, kSeasonFilterLabel);
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->value, str("Season 2"));
    EXPECT_EQ(season->options, (QStringList{str("All"), str("Season 1"), str("Season 2"), str("Specials")}));

    choices.seasonFilter = str("Specials");
    EXPECT_EQ(rowTexts(buildShowPageView(str("Show"), show.episodes(), {}, choices, {}, {}).rows), textList({"0x1"}));
}

TEST(ShowPageViewTest, ASeasonFilterThisShowCannotOfferActsAsAll) {
    ShowEpisodesFixture show;
    show.add(1, 1);
    show.add(2, 1);
    ShowPageChoices choices;
    choices.seasonFilter = str("Season 7");
    const ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {}, choices, {}, {});
    EXPECT_EQ(view.seasonFilter, str("All"));
    EXPECT_EQ(view.visible.size(), 2u);
}

TEST(ShowPageViewTest, StatusFilterKeepsEpisodesAwaitingADecision) {
    ShowEpisodesFixture show;
    show.add(1, 1, "Matched");
    show.add(1, 2, "Unmatched");
    show.add(1, 3, "Suspect");
    show.add(1, 4, "Unknown");
    ShowPageChoices choices;
    ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {}, choices, {}, {});
    EXPECT_EQ(view.decisionCount, 2);
    const TvFilterControl* status = filterNamed(view, kStatusFilterLabel);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->options, (QStringList{str("All"), str("Needs a match decision (2)")}));
    EXPECT_EQ(status->value, str("All"));

    chooseShowPageFilter(choices, kStatusFilterLabel, str("Needs a match decision (2)"));
    view = buildShowPageView(str("Show"), show.episodes(), {}, choices, {}, {});
    EXPECT_EQ(rowTexts(view.rows), textList({"1x2", "1x3"}));
    EXPECT_EQ(filterNamed(view, kStatusFilterLabel)->value, str("Needs a match decision (2)"));
}

TEST(ShowPageViewTest, DuplicateFilterAppearsOnlyWithDuplicatedEpisodes) {
    ShowEpisodesFixture show;
    const LibraryEpisode* first = show.add(1, 1);
    show.add(1, 2);
    ShowPageChoices choices;
    choices.duplicatesOnly = true;
    const DuplicatesIndex elsewhere{{str("/tv/Other/1x1.mkv"), 2}};
    ShowPageView view = buildShowPageView(str("Show"), show.episodes(), {}, choices, elsewhere, {});
    EXPECT_EQ(filterNamed(view, kDuplicateStatusFilterLabel), nullptr);
    EXPECT_EQ(view.visible.size(), 2u) << "a duplicates-only choice with no duplicates hides nothing";

    const DuplicatesIndex duplicates{{first->filePath, 3}};
    view = buildShowPageView(str("Show"), show.episodes(), {}, choices, duplicates, {});
    const TvFilterControl* control = filterNamed(view, kDuplicateStatusFilterLabel);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->value, str("Duplicates only (1)"));
    EXPECT_EQ(rowTexts(view.rows), textList({"1x1"}));
}

// --- Selection -------------------------------------------------------------

TEST(ShowPageViewTest, SelectAllReadsTheSelectionOfTheVisibleEpisodes) {
    ShowEpisodesFixture show;
    const LibraryEpisode* first = show.add(1, 1);
    const LibraryEpisode* second = show.add(1, 2);
    const auto tick = [&](const QSet<QString>& selected) {
        return buildShowPageView(str("Show"), show.episodes(), {}, {}, {}, selected).selectAll;
    };
    EXPECT_EQ(tick({}), TickState::none);
    EXPECT_EQ(tick({first->filePath}), TickState::some);
    EXPECT_EQ(tick({first->filePath, second->filePath}), TickState::all);
    EXPECT_EQ(tick({str("/tv/Other Show/S01E01.mkv")}), TickState::some)
        << "episodes of another show selected and none of this one";
}

// --- Texts -----------------------------------------------------------------

TEST(ShowPageTextsTest, HeaderCountsEpisodesSeasonsAndTheirSize) {
    ShowEpisodesFixture show;
    show.add(1, 1);
    EXPECT_EQ(showHeaderCountsText(show.episodes(), 1), str("1 episode · 1 season"));
    show.add(1, 2);
    show.add(2, 1);
    EXPECT_EQ(showHeaderCountsText(show.episodes(), 2), str("3 episodes · 2 seasons"));

    ShowEpisodesFixture sized;
    sized.add(1, 1)->fileSize = 1073741824;
    sized.add(1, 2)->fileSize = 1073741824;
    EXPECT_EQ(showHeaderCountsText(sized.episodes(), 1), str("2 episodes · 1 season · 2.00 GB"));
}

TEST(ShowPageTextsTest, FolderLineNamesTheShowFoldersOnceEach) {
    EXPECT_EQ(showFolderLine({}).text, QString());

    LibraryEpisode first;
    first.filePath = str("/tv/Severance/Season 01/S01E01.mkv");
    LibraryEpisode second;
    second.filePath = str("/tv/Severance/Season 02/S02E01.mkv");
    ShowFolderLine line = showFolderLine({&first, &second});
    EXPECT_EQ(line.folders, QStringList{str("/tv/Severance")});
    EXPECT_EQ(line.text, str("/tv/Severance"));
    EXPECT_EQ(line.noticeLabel, str("folder"));

    LibraryEpisode elsewhere;
    elsewhere.filePath = str("/archive/Severance/S01E09.mkv");
    line = showFolderLine({&first, &elsewhere, &second});
    EXPECT_EQ(line.folders, (QStringList{str("/archive/Severance"), str("/tv/Severance")}));
    EXPECT_EQ(line.text, str("/archive/Severance  (+1 more)"));
    EXPECT_EQ(line.tooltip, str("/archive/Severance\n/tv/Severance\n\nClick to copy"));
    EXPECT_EQ(line.copyText, str("/archive/Severance\n/tv/Severance"));
    EXPECT_EQ(line.noticeLabel, str("folders"));
}

TEST(ShowPageTextsTest, KeepSelectionQuestionAgreesWithTheCount) {
    EXPECT_EQ(keepSelectionQuestion(1),
              str("1 episode is still selected in this show. Keeping the selection means a bulk action elsewhere "
                "still applies to it."));
    EXPECT_EQ(keepSelectionQuestion(3),
              str("3 episodes are still selected in this show. Keeping the selection means a bulk action elsewhere "
                "still applies to them."));
    EXPECT_EQ(seasonEpisodeCountText(1), str("1 episode"));
    EXPECT_EQ(seasonEpisodeCountText(12), str("12 episodes"));
}

}  // namespace
