#include "app/yard/details/chosen_match.h"
#include "app/yard/media_item_status.h"
#include "tests/support/stored_words.h"
#include "tests/yard/batch_rename_fixture.h"

#include <QFileInfo>

namespace {

using vlx::ChosenMatch;
using vlx::Json;
using vlx::MediaItem;

class ChosenMatchTest : public vlx::test::BatchRenameFixture {
protected:
    // An episode file of season 1 by its name, looked up to the wrong show.
    qint64 episodeWithWrongShow() {
        MediaItem item = readyItem(QStringLiteral("in/Example.Show.S01E07.mkv"),
                                   QStringLiteral("Wrong Show - S01E07.mkv"), QStringLiteral("TV"));
        item.customNameApplied = false;
        item.status = vlx::YardStatus::Review;
        item.tmdbId = 11;
        item.season = 1;
        item.episode = 7;
        item.candidatesJson = QStringLiteral(
            R"([{"id": 11, "name": "Wrong Show"}, {"id": 22, "name": "Example Show", "first_air_date": "2019-01-01"}])");
        return save(item);
    }

    MediaItem choose(qint64 id, const ChosenMatch& match) {
        auto saved =
            database->run([&](vlx::DbSession& s) { return vlx::saveChosenMatch(s, id, match, vlx::ProposeOptions{}); });
        EXPECT_TRUE(saved && *saved);
        return row(id).value();
    }
};

TEST_F(ChosenMatchTest, PickingAnotherShowNamesTheEpisodeAfterItWithTheUsersNumbers) {
    const qint64 id = episodeWithWrongShow();
    const MediaItem item = choose(id, {Json{{"id", 22}, {"name", "Example Show"}, {"first_air_date", "2019-01-01"}},
                                       vlx::YardItemType::Tv, 2, 7});
    EXPECT_EQ(item.newName, QStringLiteral("Example Show - S02E07.mkv"));
    EXPECT_EQ(item.status, QStringLiteral("Ready"));
    EXPECT_EQ(item.tmdbId, 22);
    EXPECT_FALSE(item.tvdbId);
    EXPECT_TRUE(item.manualOverride);
    EXPECT_EQ(item.season, 2);
    const std::vector<Json> kept = vlx::decodeJsonListOrEmpty(item.candidatesJson);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["name"], "Example Show");
}

TEST_F(ChosenMatchTest, HandSetNumbersSurviveTheRenameRun) {
    const qint64 id = episodeWithWrongShow();
    choose(id, {Json{{"id", 22}, {"name", "Example Show"}}, vlx::YardItemType::Tv, 2, 7});
    vlx::BatchRenameRun run(*database, state, nullptr);
    EXPECT_EQ(runAndWait(run, {id}), 1);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("in/Example Show - S02E07.mkv"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("in/Example.Show.S01E07.mkv"))));
}

TEST_F(ChosenMatchTest, TheTvdbOnlyPickKeepsItsIdAndAFilmPickIsNamedWithItsYear) {
    const qint64 tv = episodeWithWrongShow();
    MediaItem item = choose(tv, {Json{{"id", 81189}, {"name", "Example Show"}, {"_tvdbOnly", true}},
                                 vlx::YardItemType::Tv, std::nullopt, std::nullopt});
    EXPECT_EQ(item.tvdbId, 81189);
    EXPECT_FALSE(item.tmdbId);

    MediaItem film = readyItem(QStringLiteral("in/heat.mkv"), std::nullopt, QStringLiteral("Movie"));
    film.status = vlx::YardStatus::Review;
    film.customNameApplied = false;
    const qint64 filmId = save(film);
    item = choose(
        filmId,
        {Json{{"id", 949}, {"title", "Heat"}, {"release_date", "1995-12-15"}}, vlx::YardItemType::Movie, {}, {}});
    EXPECT_EQ(item.newName, QStringLiteral("Heat (1995).mkv"));
    EXPECT_EQ(item.status, QStringLiteral("Ready"));
}

TEST_F(ChosenMatchTest, AnEpisodeWithoutNumbersWaitsForItsLookUp) {
    MediaItem item = readyItem(QStringLiteral("in/Some Special.mkv"), std::nullopt, QStringLiteral("TV"));
    item.status = vlx::YardStatus::Review;
    const qint64 id = save(item);
    item = choose(id, {Json{{"id", 5}, {"name", "Example Show"}}, vlx::YardItemType::Tv, {}, {}});
    EXPECT_EQ(item.status, QStringLiteral("Processing..."));
    EXPECT_EQ(item.newName, QStringLiteral("Fetching details..."));
}

TEST_F(ChosenMatchTest, AGoneItemIsNotRecreated) {
    auto saved = database->run([](vlx::DbSession& s) {
        return vlx::saveChosenMatch(s, 404, {Json{{"id", 1}, {"name", "X"}}, vlx::YardItemType::Tv, 1, 1},
                                    vlx::ProposeOptions{});
    });
    ASSERT_TRUE(saved);
    EXPECT_FALSE(*saved);
}

}  // namespace
