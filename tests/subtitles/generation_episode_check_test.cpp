// A generated subtitle checked against the episode its video is filed as, on
// a real encrypted library.
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"
#include "app/subtitles/generation/episode_content_check.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Makes one entry of a season list. The three keys are spelled as the check looks them up, so a
// renamed key here would leave it nothing to compare.
Json seasonEpisode(int number, const char* name, const char* overview) {
    return Json{{"episode_number", number}, {"name", name}, {"overview", overview}};
}

TEST(GenerationEpisodeCheck, TheMismatchMessageNamesTheSuspectedEpisode) {
    EpisodeVerificationResult verdict;
    verdict.claimedSeason = 1;
    verdict.claimedEpisode = 2;
    verdict.detectedSeason = 1;
    verdict.detectedEpisode = 3;
    verdict.mismatch = true;
    // A fraction between 0 and 1: 0.834 becomes the whole percentage 83 in both messages below.
    verdict.confidence = 0.834;
    EXPECT_EQ(episodeMismatchMessage(verdict),
              u"Subtitle content matches S01E03 (83%), not the episode it is filed as. Verify the file."_s);
    // The detected season is still set here; without an episode number beside it the message names
    // no suspect and takes its second wording.
    verdict.detectedEpisode.reset();
    EXPECT_EQ(episodeMismatchMessage(verdict),
              u"Subtitle content does not match the filed episode (83%). Verify the file."_s);
}

TEST(GenerationEpisodeCheck, AFiledEpisodeWhoseDialogueIsAnotherIsMarkedAndTheRulesHearOfIt) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    LibraryEpisode filed;
    filed.filePath = u"/tv/Harbour Lights/Season 1/Harbour.Lights.S01E02.mkv"_s;
    filed.fileName = u"Harbour.Lights.S01E02.mkv"_s;
    filed.showName = u"Harbour Lights"_s;
    filed.season = 1;
    filed.episode = 2;
    ASSERT_TRUE(saveLibraryEpisode(*database, filed));
    // The dialogue below shares keeper, lantern, broken, thunder and lighthouse with episode 3 and
    // no telling word with episode 2, so the match is clear-cut.
    const std::vector<Json> season{
        seasonEpisode(1, "Arrival", "Strangers arrive by train"),
        seasonEpisode(2, "Winter", "Snowstorm closes mountain roads"),
        seasonEpisode(3, "Lighthouse", "Keeper discovers lantern broken during thunder"),
    };
    const QString srt = u"1\n00:00:01,000 --> 00:00:03,000\nThe keeper says the lantern is broken\n\n"
                        u"2\n00:00:04,000 --> 00:00:06,000\nThunder over the lighthouse again\n\n"_s;
    std::vector<std::pair<QString, std::map<std::string, Json>>> fired;
    EpisodeContentCheck check;
    // Knows one season of one show; any other question gets nullopt, which means no list rather
    // than an empty season.
    check.episodeLists = [&](const QString& show, std::optional<int> number) -> std::optional<std::vector<Json>> {
        if (show != u"Harbour Lights"_s || number != 1) return std::nullopt;
        return season;
    };
    check.fireEvent = [&](const QString& event, const std::map<std::string, Json>& facts) {
        fired.emplace_back(event, facts);
    };

    // Runs before the real check, while the event list is still empty, and with the same
    // mismatching dialogue: the unknown path alone keeps the event from firing.
    checkEpisodeContent(*database, srt, u"/tv/Other.mkv"_s, check);
    EXPECT_TRUE(fired.empty()) << "a video that is no filed episode is not checked";

    checkEpisodeContent(*database, srt, filed.filePath, check);
    // The check returns nothing to look at, so its verdict is read back from the stored row. The
    // outer result tells whether the read worked, the inner one whether the episode exists.
    auto marked = database->run([&](DbSession& session) { return libraryEpisodeByPath(session, filed.filePath); });
    ASSERT_TRUE(marked && *marked);
    EXPECT_EQ((*marked)->matchStatus, u"Mismatch"_s);
    ASSERT_TRUE((*marked)->matchNotes);
    // Stops at the opening bracket, so the exact confidence the matcher reaches is left open.
    EXPECT_TRUE((*marked)->matchNotes->startsWith(u"Subtitle content matches S01E03 ("_s)) << (*marked)->matchNotes->toStdString();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, u"subtitle.episode.mismatch"_s);
    EXPECT_EQ(fired[0].second.at("episode.suspected_episode"), 3);
    EXPECT_EQ(fired[0].second.at("episode.claimed_episode"), 2);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
