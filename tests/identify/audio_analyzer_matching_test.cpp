// What the audio analyzer reads from a transcript: a spoken episode reference
// first, else the episode whose title and overview words were said most.
#include "app/core/json.h"
#include "app/identify/content_analysis/audio_analyzer.h"

#include "tests/identify/content_analysis_media.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using test::episodeRecord;


// "episode" must stand as a whole word before the number. Number words go up to twenty, and a
// compound such as "twenty one" is rejected rather than read as 20, while "seven eight" still
// gives 7. A rejected candidate does not end the search: "episode 1234" is passed over and the
// later "episode 5" is found.
TEST(AudioAnalyzerMatching, SpokenReferencesAreWholeWordsInDigitsOrNumberWords) {
    struct Case {
        const char* transcript;
        std::optional<int> episode;
        // Digits are logged as found, while number words also get an arrow and their value. The
        // gap is logged as one space, even where the transcript has two tabs.
        const char* logLine;  // empty: no reference, no line
    };
    const Case cases[] = {
        {"previously on the show. episode 7. the king returns.", 7, "[AudioAnalyzer] Spoken ref: \"episode 7\""},
        {"this is episode\t\t12 of it", 12, "[AudioAnalyzer] Spoken ref: \"episode 12\""},
        {"episode seventeen begins", 17, "[AudioAnalyzer] Spoken ref: \"episode seventeen\" -> 17"},
        {"now episode four", 4, "[AudioAnalyzer] Spoken ref: \"episode four\" -> 4"},
        {"episode twenty.", 20, "[AudioAnalyzer] Spoken ref: \"episode twenty\" -> 20"},
        {"episode seven eight", 7, "[AudioAnalyzer] Spoken ref: \"episode seven\" -> 7"},
        {"the episode 1234 and then episode 5", 5, "[AudioAnalyzer] Spoken ref: \"episode 5\""},
        {"episode thirty", std::nullopt, ""},
        {"episode twenty one", std::nullopt, ""},
        {"episode twenty-three, then episode two", 2, "[AudioAnalyzer] Spoken ref: \"episode two\" -> 2"},
        {"episodes seven and eight", std::nullopt, ""},
        {"tvepisode 5", std::nullopt, ""},
        {"episode sevenfold", std::nullopt, ""},
        {"episode", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // A new log for each case, since the whole content is compared below.
        AudioAnalysisLog log;
        EXPECT_EQ(findSpokenEpisodeReference(QString::fromUtf8(c.transcript), log), c.episode) << c.transcript;
        if (*c.logLine == '\0') {
            EXPECT_TRUE(log.lines().isEmpty()) << c.transcript;
        } else {
            EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(c.logLine)}) << c.transcript;
        }
    }
}


TEST(AudioAnalyzerMatching, TheEpisodeWithTheLargestShareOfSpokenWordsWins) {
    const std::vector<SeasonEpisodeRecord> episodes = {
        episodeRecord(1, "Pilot", "A stranger arrives in town."),
        episodeRecord(2, "The King Returns", "The exiled king returns to claim the throne."),
        episodeRecord(3, "Harvest", "The village prepares for winter."),
    };
    AudioAnalysisLog log;
    const auto match = matchEpisodeKeywords(
        QStringLiteral("previously on the show. the king returns to claim his throne."), episodes, log);
    ASSERT_TRUE(match);
    // "king returns exiled claim throne": four of five spoken.
    EXPECT_EQ(match->episode, 2);
    // The share of keywords spoken, 4 / 5 = 0.8, is multiplied by a fixed 0.8, giving 0.64. Other
    // words in the transcript, such as "previously", do not lower the share.
    EXPECT_DOUBLE_EQ(match->confidence, 0.8 * 0.8);
    // The logged score is the share before that multiplication.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[AudioAnalyzer] Best keyword match: E2 score=0.800")});
}

// Three of twenty words is a share of 0.15 and gives no match; four is 0.20 and does, with
// confidence 0.20 * 0.8 = 0.16. All twenty give 0.8, the highest confidence a keyword match
// reaches.
TEST(AudioAnalyzerMatching, ShareEdgesDecideTheMatchAndItsConfidence) {
    // Twenty keywords w01..w20; the transcript says the first `spoken` of them.
    const auto twentyWords = [] {
        QStringList words;
        // Padding to two digits gives w01 to w20, all distinct and equally long.
        for (int i = 1; i <= 20; ++i) words << QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'));
        return words;
    }();
    struct Case {
        int spoken;
        std::optional<double> confidence;
    };
    for (const Case& c : {Case{3, std::nullopt}, Case{4, 0.16}, Case{20, 0.8}, Case{0, std::nullopt}}) {
        // The title carries all the keywords and the overview is empty, so the share is exactly
        // spoken / 20.
        const std::vector<SeasonEpisodeRecord> episodes = {episodeRecord(9, twentyWords.join(QLatin1Char(' ')).toUtf8().constData(), "")};
        AudioAnalysisLog log;
        const auto match = matchEpisodeKeywords(twentyWords.mid(0, c.spoken).join(QLatin1Char(' ')), episodes, log);
        // Stops the test on a mismatch, since the expected confidence is dereferenced below
        // whenever there is a match.
        ASSERT_EQ(match.has_value(), c.confidence.has_value()) << c.spoken;
        if (match) {
            EXPECT_EQ(match->episode, 9);
            EXPECT_DOUBLE_EQ(match->confidence, *c.confidence) << c.spoken;
        } else {
            EXPECT_TRUE(log.lines().isEmpty());
        }
    }
}

TEST(AudioAnalyzerMatching, WordsCountOnlyWhenSpokenWholeAndStopWordsNeverCount) {
    const std::vector<SeasonEpisodeRecord> episodes = {
        // Only stop words and short words: skipped, not scored.
        episodeRecord(1, "It Is", "He and she do it on a go."),
        // "king" inside "thinking" and "art" inside "party" are not spoken.
        episodeRecord(2, "King", "Art"),
        episodeRecord(3, "Party", "Thinking"),
    };
    AudioAnalysisLog log;
    // Episode 3 has both its keywords spoken, 2 / 2, so its confidence is 1.0 * 0.8. If parts of
    // words counted, episode 2 would also reach 2 / 2 and, being listed earlier, would win the
    // tie.
    const auto match = matchEpisodeKeywords(QStringLiteral("thinking about a party"), episodes, log);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->episode, 3);
    EXPECT_DOUBLE_EQ(match->confidence, 0.8);
}

// The first two records both have every keyword spoken, and the one listed first is kept. A record
// that is an array, or whose fields have the wrong type, yields no keywords and cannot match.
TEST(AudioAnalyzerMatching, TiesGoToTheEarlierEpisodeAndOddRecordsReadAsEmpty) {
    const std::vector<SeasonEpisodeRecord> episodes = {
        seasonEpisodeRecordOf(Json{{"name", "Storm"}}),  // no number: counts as 0
        episodeRecord(4, "Storm", "Storm"),
        seasonEpisodeRecordOf(Json::array()),
        seasonEpisodeRecordOf(Json{{"episode_number", nullptr}, {"name", 17}, {"overview", nullptr}}),
    };
    AudioAnalysisLog log;
    const auto match = matchEpisodeKeywords(QStringLiteral("a storm is coming"), episodes, log);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->episode, 0);
    // With no episodes to compare there is no match, whatever was said.
    EXPECT_FALSE(matchEpisodeKeywords(QStringLiteral("anything"), {}, log));
}

}  // namespace
}  // namespace vlx
