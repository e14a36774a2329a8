#include "app/yard/details/item_details_rules.h"
#include "app/yard/details/match_tab_candidates.h"

#include <gtest/gtest.h>

namespace {

using vlx::DetailsTab;
using vlx::ItemDetailsSession;
using vlx::MediaItem;

MediaItem tvItem(qint64 id, std::optional<int> season, std::optional<int> episode,
                 const QString& status = QStringLiteral("Review")) {
    MediaItem item;
    item.id = id;
    item.originalPath = QStringLiteral("/media/in/Example Show - 07.mkv");
    item.fileName = QStringLiteral("Example Show - 07.mkv");
    item.extension = QStringLiteral(".mkv");
    item.type = vlx::YardItemType::Tv;
    item.status = vlx::StoredYardStatus::fromText(status);
    item.season = season;
    item.episode = episode;
    item.newName = QStringLiteral("Example Show - S03E07.mkv");
    return item;
}

TEST(ItemDetailsSession, FillsTheBoxesFromANewItemWithOneForMissingNumbers) {
    struct Case {
        std::optional<int> season, episode, part;
        const char *seasonBox, *episodeBox, *partBox;
    };
    for (const Case& c : {Case{3, 7, std::nullopt, "3", "7", ""}, Case{std::nullopt, std::nullopt, 2, "1", "1", "2"}}) {
        MediaItem item = tvItem(1, c.season, c.episode);
        item.part = c.part;
        ItemDetailsSession session;
        EXPECT_TRUE(session.showItem(item));
        EXPECT_EQ(session.season, QString::fromLatin1(c.seasonBox));
        EXPECT_EQ(session.episode, QString::fromLatin1(c.episodeBox));
        EXPECT_EQ(session.part, QString::fromLatin1(c.partBox));
        EXPECT_EQ(session.newName, QStringLiteral("Example Show - S03E07.mkv"));
    }
}

TEST(ItemDetailsSession, ANewProposalFollowsAnUntouchedBoxButNeverAnEditedOne) {
    ItemDetailsSession session;
    MediaItem item = tvItem(1, 3, 7);
    session.showItem(item);
    item.newName = QStringLiteral("Example Show - S03E08.mkv");
    EXPECT_FALSE(session.showItem(item));
    EXPECT_EQ(session.newName, QStringLiteral("Example Show - S03E08.mkv"));

    session.newName = QStringLiteral("Typed by hand.mkv");
    session.season = QStringLiteral("4");
    item.newName = QStringLiteral("Example Show - S03E09.mkv");
    session.showItem(item);
    EXPECT_EQ(session.newName, QStringLiteral("Typed by hand.mkv"));
    EXPECT_EQ(session.season, QStringLiteral("4"));

    EXPECT_TRUE(session.showItem(tvItem(2, 1, 2)));
    EXPECT_EQ(session.season, QStringLiteral("1"));
    EXPECT_EQ(session.newName, QStringLiteral("Example Show - S03E07.mkv"));
}

TEST(ItemDetailsSession, FillNameFromNumbersBuildsTheNameOpensRenameAndOutlivesProposals) {
    ItemDetailsSession session;
    MediaItem item = tvItem(1, 2, 7);
    item.candidatesJson = QStringLiteral(R"([{"id": 5, "name": "Example Show"}])");
    session.showItem(item);
    session.season = QStringLiteral("two");
    session.episode = QStringLiteral("7");
    session.fillNameFromSeasonEpisode(item, vlx::ProposeOptions{});
    EXPECT_EQ(session.newName, QStringLiteral("Example Show - S01E07.mkv"));
    EXPECT_EQ(session.currentTab(), DetailsTab::Rename);

    item.newName = QStringLiteral("Example Show - S02E07 - Pilot.mkv");
    session.showItem(item);
    EXPECT_EQ(session.newName, QStringLiteral("Example Show - S01E07.mkv"));
}

TEST(ItemDetailsSession, OpensOnTheItemsFirstTabOrTheRequestedOne) {
    ItemDetailsSession session;
    session.showItem(tvItem(1, 1, 1, QStringLiteral("Ready")));
    EXPECT_EQ(session.currentTab(), DetailsTab::Rename);
    EXPECT_FALSE(session.wasVisited(DetailsTab::Match));
    EXPECT_TRUE(session.selectTab(DetailsTab::Match));
    EXPECT_FALSE(session.selectTab(DetailsTab::Match));

    session.showItem(tvItem(2, 1, 1, QStringLiteral("Review")), DetailsTab::Tracks);
    EXPECT_EQ(session.currentTab(), DetailsTab::Tracks);
    EXPECT_FALSE(session.wasVisited(DetailsTab::Match));
}

TEST(ItemDetailsRules, TabsAreKnownByTheirKeysOnly) {
    for (DetailsTab tab : vlx::kDetailsTabs) EXPECT_EQ(vlx::detailsTabOfKey(vlx::detailsTabKey(tab)), tab);
    EXPECT_FALSE(vlx::detailsTabOfKey(QStringLiteral("Rename")));
    EXPECT_FALSE(vlx::detailsTabOfKey(QString()));
}

TEST(ItemDetailsRules, ConflictItemsCompareWithTheExistingFile) {
    struct Case {
        const char* status;
        const char* header;
        const char* tracks;
    };
    for (const Case& c :
         {Case{"Conflict", "Compare existing", "Compare existing"}, Case{"Ready", "Compare…", "Compare with…"},
          Case{"Version Conflict", "Compare…", "Compare with…"}}) {
        const MediaItem item = tvItem(1, 1, 1, QString::fromLatin1(c.status));
        EXPECT_EQ(vlx::compareCommandLabel(item), QString::fromUtf8(c.header)) << c.status;
        EXPECT_EQ(vlx::tracksCompareLabel(item), QString::fromUtf8(c.tracks)) << c.status;
    }
}

TEST(ItemDetailsRules, SelectionSummaryCountsApprovableItemsTheListShows) {
    MediaItem ready = tvItem(1, 1, 1, QStringLiteral("Ready"));
    MediaItem review = tvItem(2, 1, 2, QStringLiteral("Review"));
    MediaItem hidden = tvItem(3, 1, 3, QStringLiteral("Review"));
    const vlx::SelectionSummary summary = vlx::selectionSummary({ready, review}, {1, 2, 3});
    EXPECT_EQ(summary.selected, 3);
    EXPECT_EQ(summary.approvableIds, QList<qint64>{2});
}

TEST(ItemDetailsRules, OpenFolderFallsBackToTheDestinationOnlyWhenTheFileIsGone) {
    MediaItem item = tvItem(1, 1, 1);
    item.destinationPath = QStringLiteral("/media/tv/Example Show/Season 01");
    EXPECT_EQ(vlx::folderPathToOpen(item, true), item.originalPath);
    EXPECT_EQ(vlx::folderPathToOpen(item, false), *item.destinationPath);
    item.destinationPath = QString();
    EXPECT_EQ(vlx::folderPathToOpen(item, false), item.originalPath);
}

TEST(ItemDetailsRules, EpisodePageNeedsATvItemWithItsFilmDatabaseId) {
    MediaItem item = tvItem(1, std::nullopt, 4);
    EXPECT_FALSE(vlx::episodeWebPage(item));
    item.tmdbId = 1399;
    EXPECT_EQ(vlx::episodeWebPage(item)->path(), QStringLiteral("/tv/1399/season/1/episode/4"));
    item.type = vlx::YardItemType::Movie;
    EXPECT_FALSE(vlx::episodeWebPage(item));
}

TEST(MatchTabCandidates, ScoresByTitleAndPutsAnUncarriedCurrentMatchFirst) {
    MediaItem item = tvItem(1, 1, 7);
    item.tvdbId = 777;
    item.candidatesJson = QStringLiteral(
        R"([{"id": 1, "name": "Other Thing"}, {"id": 2, "title": " Example Show ", "first_air_date": "2019-03-01"}, "junk"])");
    const std::vector<vlx::Json> candidates = vlx::matchCandidatesForTab(item);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(vlx::candidateId(candidates[0]), 777);
    EXPECT_EQ(vlx::candidateChoiceLabel(candidates[0]), QStringLiteral("Current match (ID: 777)"));
    EXPECT_EQ(vlx::candidateChoiceLabel(candidates[1]), QStringLiteral("★ Example Show (2019)"));
    EXPECT_EQ(vlx::candidateChoiceLabel(candidates[2]), QStringLiteral("Other Thing"));

    item.candidatesJson = QStringLiteral(R"([{"id": "777", "name": "Example Show"}])");
    EXPECT_EQ(vlx::matchCandidatesForTab(item).size(), 1u);
}

TEST(MatchTabCandidates, LogSummaryPrefersTagsInOrderThenTheLastLine) {
    struct Case {
        const char* log;
        const char* summary;
    };
    for (const Case& c :
         {Case{"WINNER 90\nAMBIGUITY two shows", "Ambiguous show detected"},
          Case{"x\nWINNER", "Match found (high score)"}, Case{"CROSS-SEASON hit", "Found in different season"},
          Case{"first\nlast line\n", "last line"}, Case{"  \n ", "Check details..."},
          Case{"winner in lower case", "winner in lower case"}}) {
        EXPECT_EQ(vlx::matchLogSummary(QString::fromLatin1(c.log)), QString::fromLatin1(c.summary)) << c.log;
    }
}

TEST(MatchTabCandidates, EpisodeSearchNoteNamesOnlineModeFirst) {
    EXPECT_TRUE(vlx::findEpisodeUnavailableNote(false, false)->contains(QStringLiteral("online mode")));
    EXPECT_TRUE(vlx::findEpisodeUnavailableNote(true, false)->contains(QStringLiteral("TheTVDB lookups")));
    EXPECT_FALSE(vlx::findEpisodeUnavailableNote(true, true));
}

}  // namespace
