/*
 * Feeds small hand-written JSON replies to the helpers behind choosing an episode and compares
 * what they return with exact values. The JSON first passes through seasonEpisodeRecordsOf or
 * seriesRecordOf, so loose input, such as numbers sent as strings, is covered along with the
 * helpers. The tests share no state and can run in any order.
 */
#include "app/yard/details/episode_choice.h"

#include <gtest/gtest.h>

namespace {

using vlx::FindEpisodeResult;
using vlx::Json;

TEST(EpisodeChoiceTest, PickingReturnsTheListedEpisodeOrNothingOnceTheListChanged) {
    // The number sent as a string and the entry without a number both become records, so positions
    // in the vector still match the reply.
    const std::vector<vlx::SeasonEpisodeRecord> episodes = vlx::seasonEpisodeRecordsOf({
        Json{{"episode_number", 1}, {"name", "The Keeper"}, {"overview", ""}},
        Json{{"episode_number", "2"}, {"name", ""}, {"overview", "Fog rolls in."}},
        Json{{"name", "Unnumbered"}},
    });
    EXPECT_EQ(vlx::pickedEpisode(episodes, 3, 1), (FindEpisodeResult{3, 1, QStringLiteral("The Keeper"), QString()}));
    EXPECT_EQ(vlx::pickedEpisode(episodes, 3, 2),
              (FindEpisodeResult{3, 2, QString(), QStringLiteral("Fog rolls in.")}));
    EXPECT_EQ(vlx::pickedEpisode(episodes, 3, 7), std::nullopt);

    // A blank name differs by route: picking gives an empty string, a double click gives no name
    // at all.
    EXPECT_EQ(vlx::doubleClickedEpisode(episodes[1], 3),
              (FindEpisodeResult{3, 2, std::nullopt, QStringLiteral("Fog rolls in.")}));
    // A record without a number cannot be chosen; its place in the list is not used instead.
    EXPECT_EQ(vlx::doubleClickedEpisode(episodes[2], 3), std::nullopt);

    EXPECT_EQ(vlx::episodeNumberCode(5), QStringLiteral("E05"));
    // Two digits are the least width, not a limit.
    EXPECT_EQ(vlx::episodeNumberCode(112), QStringLiteral("E112"));
    EXPECT_EQ(vlx::episodeNumberCode(std::nullopt), QStringLiteral("—"));
}

TEST(EpisodeChoiceTest, ListedEpisodesFollowTheFilterAndFallBackToTheirPlace) {
    const std::vector<vlx::SeasonEpisodeRecord> episodes = vlx::seasonEpisodeRecordsOf({
        Json{{"name", "Pilot"}, {"air_date", "2019-03-03"}},
        Json{{"name", "Undertow"}, {"season_number", 4}},
        Json{{"name", "Under the Pier"}},
        Json{{"episode_number", 7}},
    });
    // The last argument is the season for records that carry none: Pilot gets 2, while Undertow
    // keeps its own 4.
    const auto all = vlx::listedEpisodes(episodes, QString(), 2);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].title, QStringLiteral("E01 - Pilot"));
    EXPECT_EQ(all[0].year, QStringLiteral("2019"));
    EXPECT_EQ(all[0].season, 2);
    EXPECT_EQ(all[1].season, 4);
    // Without a number the place counts from 1, so the third record is episode 3. The fourth keeps
    // its own 7.
    EXPECT_EQ(all[2].episode, 3);
    EXPECT_EQ(all[3].title, QStringLiteral("E07 - Episode 7"));

    const auto filtered = vlx::listedEpisodes(episodes, QStringLiteral("  UNDER "), 2);
    ASSERT_EQ(filtered.size(), 2u);
    // Places are counted among the matches: Undertow is second in the full list but episode 1
    // here.
    EXPECT_EQ(filtered[0].episode, 1);
    EXPECT_EQ(filtered[1].episode, 2);
    EXPECT_EQ(filtered[1].title, QStringLiteral("E02 - Under the Pier"));
}

TEST(EpisodeChoiceTest, TheLanguageNoteNamesTheFirstLanguageTried) {
    // A note needs a second language to have been tried. A code without a known name is shown in
    // capitals.
    const std::vector<std::pair<QStringList, std::optional<QString>>> cases = {
        {{QStringLiteral("spa"), QStringLiteral("eng")},
         QStringLiteral("No matches in Spanish, so English was searched too.")},
        {{QStringLiteral("nld"), QStringLiteral("eng")},
         QStringLiteral("No matches in NLD, so English was searched too.")},
        {{QStringLiteral("eng")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [tried, note] : cases)
        EXPECT_EQ(vlx::searchLanguageNote(tried), note) << tried.join(u',').toStdString();
}

TEST(EpisodeChoiceTest, TheSeasonCountComesFromTheRecordElseFromTheListedSeasons) {
    const auto record = [](const Json& reply) { return vlx::seriesRecordOf(reply); };
    // The expected 5 is the highest season number, not the number of entries; the entry that is no
    // map is passed over.
    const auto extended = record({{"seasons", Json::array({Json{{"number", 0}}, Json{{"seasonNumber", "2"}},
                                                            Json{{"number", 5}}, Json("not a map")})}});
    EXPECT_EQ(vlx::seasonCountOf(record({{"seasonCount", "3"}}), extended), 3);
    EXPECT_EQ(vlx::seasonCountOf(record({{"number_of_seasons", 4}}), std::nullopt), 4);
    EXPECT_EQ(vlx::seasonCountOf(record({{"name", "Example Show"}}), extended), 5);
    // An empty season list means the count is unknown, not zero.
    EXPECT_EQ(vlx::seasonCountOf(record({{"name", "Example Show"}}), record({{"seasons", Json::array()}})),
              std::nullopt);
    EXPECT_EQ(vlx::seasonCountOf(std::nullopt, std::nullopt), std::nullopt);
}

TEST(EpisodeChoiceTest, AYearIsTheFirstPlausibleFourDigitGroup) {
    EXPECT_EQ(vlx::plausibleYearIn(QStringLiteral("2019-03-03")), QStringLiteral("2019"));
    // 0001 and 1066 have four digits too but are passed over as implausible.
    EXPECT_EQ(vlx::plausibleYearIn(QStringLiteral("0001 1066 1998")), QStringLiteral("1998"));
    EXPECT_EQ(vlx::plausibleYearIn(QStringLiteral("soon")), QString());
}

}  // namespace
