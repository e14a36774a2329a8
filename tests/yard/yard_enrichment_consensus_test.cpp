#include "app/yard/enrichment/folder_consensus.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <atomic>

namespace {

using vlx::MediaItem;

// Uses the episode number as the item id, so the expected lists of re-pointed ids can be read as
// episode numbers. Candidates are filled in only along with a show id; an item without an id
// therefore brings neither a vote nor a show name.
MediaItem episodeIn(const QString& folder, int episode, std::optional<qint64> tvdbId,
                    const QString& status = QStringLiteral("Review")) {
    MediaItem item;
    item.id = episode;
    item.fileName = QStringLiteral("Harbour.Lights.S01E%1.mkv").arg(episode, 2, 10, QLatin1Char('0'));
    item.originalPath = folder + QLatin1Char('/') + item.fileName;
    item.extension = QStringLiteral(".mkv");
    item.type = vlx::YardItemType::Tv;
    item.status = vlx::StoredYardStatus::fromText(status);
    item.tvdbId = tvdbId;
    if (tvdbId) item.candidatesJson = QStringLiteral(R"([{"name":"Harbour Lights"}])");
    return item;
}

struct ConsensusCase {
    const char* name;
    QString folder;
    std::vector<MediaItem> rows;
    std::optional<qint64> showId;  // none: the folder is left alone
    // Ids of the items that must move to the winning show; items already pointing to it are not
    // listed.
    std::vector<qint64> repointed;
};

TEST(YardEnrichmentConsensusTest, TheFolderFollowsTheShowMostOfItsEpisodesOrItsConfirmedEpisodePointTo) {
    const QString season = QStringLiteral("/tv/Harbour Lights/Season 1");
    // Carries the minority show 81190 but is marked as chosen by hand, which must beat three votes
    // for 81189.
    MediaItem chosenByHand = episodeIn(season, 4, 81190);
    chosenByHand.manualOverride = true;
    // In the first row 81189 has three of four votes, so episode 4 is moved. One vote each, with
    // two episodes undecided, settles nothing. A single Ready episode beats two votes from
    // episodes in Review. The last two rows have the same two-to-one vote but differ in the folder
    // above: "Unrelated Title" does not fit the candidate name "Harbour Lights", so the majority
    // is not followed there, while "Harbour Lights/Series" is judged by its parent and episode 3
    // is moved.
    const std::vector<ConsensusCase> cases = {
        {"three votes against one",
         season,
         {episodeIn(season, 1, 81189), episodeIn(season, 2, 81189), episodeIn(season, 3, 81189),
          episodeIn(season, 4, 81190)},
         81189,
         {4}},
        {"one vote against one among four",
         season,
         {episodeIn(season, 1, 81189), episodeIn(season, 2, 81190), episodeIn(season, 3, std::nullopt),
          episodeIn(season, 4, std::nullopt)},
         std::nullopt,
         {}},
        {"a confirmed episode outweighs the votes",
         season,
         {episodeIn(season, 1, 81189), episodeIn(season, 2, 81189),
          episodeIn(season, 3, 81190, QStringLiteral("Ready"))},
         81190,
         {1, 2}},
        {"a show chosen by hand wins and its item is never re-pointed",
         season,
         {episodeIn(season, 1, 81189), episodeIn(season, 2, 81189), episodeIn(season, 3, 81189), chosenByHand},
         81190,
         {1, 2, 3}},
        {"a season folder is judged by its parent's name",
         QStringLiteral("/tv/Unrelated Title/Season 2"),
         {episodeIn(QStringLiteral("/tv/Unrelated Title/Season 2"), 1, 81189),
          episodeIn(QStringLiteral("/tv/Unrelated Title/Season 2"), 2, 81189),
          episodeIn(QStringLiteral("/tv/Unrelated Title/Season 2"), 3, 81190)},
         std::nullopt,
         {}},
        {"a Series folder under the show's folder agrees",
         QStringLiteral("/tv/Harbour Lights/Series"),
         {episodeIn(QStringLiteral("/tv/Harbour Lights/Series"), 1, 81189),
          episodeIn(QStringLiteral("/tv/Harbour Lights/Series"), 2, 81189),
          episodeIn(QStringLiteral("/tv/Harbour Lights/Series"), 3, 81190)},
         81189,
         {3}},
    };
    for (const ConsensusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto consensus = vlx::decideFolderConsensus(c.folder, c.rows);
        if (!c.showId) {
            EXPECT_FALSE(consensus.has_value());
            // No decision was expected, so there is nothing to dereference; moving on also keeps
            // the assertion below from ending the loop early.
            continue;
        }
        ASSERT_TRUE(consensus.has_value());
        EXPECT_EQ(consensus->showId, *c.showId);
        EXPECT_EQ(consensus->repointed, c.repointed);
    }
}

class YardEnrichmentConsensusRunTest : public vlx::test::YardEnrichmentFixture {};

TEST_F(YardEnrichmentConsensusRunTest, ARepointedEpisodeIsLookedUpAgainUnderTheFolderShow) {
    std::vector<qint64> ids;
    for (int e = 1; e <= 4; ++e) {
        MediaItem item = fileItem(QStringLiteral("Harbour Lights/Season 1/Harbour.Lights.S01E0%1.mkv").arg(e));
        item.status = vlx::YardStatus::Review;
        // Episodes 1 to 3 vote for 81189 and episode 4 is the odd one out. The four rows share
        // tmdbId 7, so a cleared value can be told from one left alone.
        item.tvdbId = e == 4 ? 81190 : 81189;
        item.tmdbId = 7;
        item.newName = QStringLiteral("Harbour Lights - S01E0%1.mkv").arg(e);
        item.candidatesJson = QStringLiteral(R"([{"name":"Harbour Lights"}])");
        ids.push_back(add(item));
    }
    std::vector<std::pair<qint64, std::optional<qint64>>> lookedUp;
    vlx::EnrichmentParts made = parts();
    // Replaces the real analysis. It notes the show id at the moment of the call, before changing
    // the item, which shows whether the id was switched ahead of the lookup. The name it sets
    // differs from the stored one, so its arrival in the database proves that the analysed item
    // was saved.
    made.analyzeItem = [&](vlx::LibraryDatabase&, MediaItem& item, const vlx::NamingSettingsSnapshot&,
                           const vlx::AnalysisProgress&, vlx::VlxProxy*) {
        lookedUp.emplace_back(item.id, item.tvdbId);
        item.status = vlx::YardStatus::Ready;
        item.newName = QStringLiteral("Harbour Lights (2004) - S01E04.mkv");
    };
    std::atomic_bool stop{false};

    ASSERT_TRUE(vlx::applyFolderConsensus(made, stop).has_value());

    // One lookup for four rows: the three episodes already on the winning show are not analysed
    // again.
    ASSERT_EQ(lookedUp.size(), 1u);
    EXPECT_EQ(lookedUp[0].first, ids[3]);
    EXPECT_EQ(lookedUp[0].second, 81189);
    const MediaItem repointed = row(ids[3]);
    EXPECT_EQ(repointed.tvdbId, 81189);
    // The old tmdbId went with the show the episode was moved away from, so it must not survive
    // the move. The first episode, which was not moved, keeps its 7.
    EXPECT_FALSE(repointed.tmdbId.has_value());
    EXPECT_EQ(repointed.newName, QStringLiteral("Harbour Lights (2004) - S01E04.mkv"));
    EXPECT_EQ(row(ids[0]).tmdbId, 7);
}

}  // namespace
