/*
 * Checks how subtitles pick an episode, first piece by piece and then from end to end. The early
 * tests pass plain strings and scores to the helpers that clean dialogue, count matching words,
 * sort episodes and derive a confidence. The later ones put a clip or a scripted ffmpeg into a
 * temporary folder, run analyzeSubtitles on it and read both the result and the debug log. The
 * clip tests need a real ffmpeg that the default locator can find.
 */
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/identify/content_analysis/subtitle_analyzer.h"
#include "tests/identify/content_analysis_media.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vlx {
namespace {

using test::episodeRecord;


// The 30 second limit leaves room for a real ffmpeg run; the timeout test replaces it with one
// second after calling this.
AnalyzerInput subtitleInputFor(const QString& path, std::vector<SeasonEpisodeRecord> episodes, int season = 1) {
    AnalyzerInput input;
    input.filePath = path;
    input.episodes = std::move(episodes);
    input.season = season;
    input.timeLimit = std::chrono::seconds(30);
    return input;
}

TEST(SubtitleAnalyzer, DialogueTextKeepsOnlySpokenLines) {
    // The first cue ends its lines with CRLF and the second with LF, so both forms must be split,
    // and the padding around the second line must go.
    const QString srt =
        u"1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>The King</i> returns!\r\n\r\n2\n"
        "00:00:03,000 --> 00:00:04,000\n  Long live <b>him</b>  \n\n"_s;
    // One space follows each kept line, the last one too, which keeps words of neighbouring cues
    // apart.
    EXPECT_EQ(subtitleDialogueText(srt), u"the king returns! long live him "_s);
}

TEST(SubtitleAnalyzer, ScoresCountDistinctWholeWords) {
    const std::vector<SeasonEpisodeRecord> episodes{
        episodeRecord(1, "The King Returns", "A king comes home."),
        episodeRecord(2, "Of Us", "It is so."),
        episodeRecord(3, "Café Royale"),
        episodeRecord(4, "Thinking Machines"),
    };
    QStringList log;
    const auto scores =
        scoreEpisodesByWords(u"i was thinking the king returns to the caf near the machines"_s, episodes, log);
    ASSERT_EQ(scores.size(), 4U);
    // {king, returns, comes, home}: "king" and "returns" stand alone in the text.
    EXPECT_EQ(scores[0].matchedWords, 2);
    EXPECT_EQ(scores[0].totalWords, 4);
    EXPECT_DOUBLE_EQ(scores[0].score, 0.5);
    // Only stop words and short words: nothing to count.
    EXPECT_EQ(scores[1].totalWords, 0);
    // With no countable word the ratio would be 0/0; the score must be 0, not NaN, or sorting by
    // score would break.
    EXPECT_EQ(scores[1].score, 0.0);
    // The accented letter splits "café" into "caf".
    EXPECT_EQ(scores[2].matchedWords, 1);
    EXPECT_EQ(scores[2].totalWords, 2);
    // "thinking" and "machines" are both in the text as words.
    EXPECT_EQ(scores[3].matchedWords, 2);
    // Scores come back in the order of the episodes, but the log starts with the best one, so
    // episode 4 leads it.
    EXPECT_TRUE(log.first().startsWith(u"  E4: 2/2 words matched (100.00%)"_s)) << log.first().toStdString();
    // Four episodes leave three lines. A zero score alone does not keep an episode out of the log,
    // as the 0/0 line below shows.
    EXPECT_EQ(log.size(), 3);

    // A title word inside a longer word is no match: "king" in "thinking".
    QStringList quiet;
    const auto inside = scoreEpisodesByWords(u"i was thinking"_s, {episodeRecord(5, "King")}, quiet);
    EXPECT_EQ(inside.front().matchedWords, 0);
    EXPECT_TRUE(scoreEpisodesByWords(u"of us"_s, {episodeRecord(2, "Of Us")}, quiet).front().score == 0.0);
    EXPECT_EQ(quiet.last(), u"  E2: 0/0 words matched (0.00%) \"Of Us\""_s);
}

TEST(SubtitleAnalyzer, ConfidenceGrowsWithTheLead) {
    auto scored = [](std::vector<double> values) {
        std::vector<EpisodeWordScore> scores;
        // Episodes are numbered from 1 by position, so the expected best episode is the place of
        // the highest value in the case.
        for (size_t i = 0; i < values.size(); ++i) scores.push_back({static_cast<int>(i + 1), values[i], {}, 0, 0});
        return bestScoresFirst(scores);
    };
    struct Case {
        std::vector<double> scores;
        double confidence;
        int bestEpisode;
    };
    // The cases fit the best score less half the runner-up: 0.6 - 0.3 / 2 = 0.45, and a tie at 0.5
    // gives 0.25. A lone score has no runner-up and stays whole. Ties keep the earlier episode
    // first.
    const Case cases[] = {
        {{0.3, 0.6}, 0.45, 2}, {{0.5, 0.5}, 0.25, 1}, {{0.4}, 0.4, 1}, {{0.0, 0.0}, 0.0, 1}, {{1.0, 0.0}, 1.0, 1},
    };
    for (const Case& c : cases) {
        const auto sorted = scored(c.scores);
        EXPECT_NEAR(subtitleMatchConfidence(sorted, sorted.front().score), c.confidence, 1e-9);
        EXPECT_EQ(sorted.front().episode, c.bestEpisode);
    }
}

TEST(SubtitleAnalyzer, FindsTheEpisodeFromEmbeddedSubtitles) {
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"-show: s01.mkv"_s);  // a name that could read as an option or protocol
    ASSERT_TRUE(test::makeClipWithSubtitles(
        clip, {u"The lighthouse keeper found the letter."_s, u"Nobody sails to the island in winter."_s}));
    // Keeper, lighthouse, letter and island occur in the subtitles, but no telling word of episode
    // 1 does. "finds" does not match "found", since words are compared whole.
    const std::vector<SeasonEpisodeRecord> episodes{
        episodeRecord(1, "Harbour Lights", "A storm keeps the fleet in port."),
        episodeRecord(2, "The Keeper", "A lighthouse keeper finds a letter about the island."),
    };
    const ContentAnalysisResult result = analyzeSubtitles(subtitleInputFor(clip, episodes, 3), FfmpegLocator());
    EXPECT_EQ(result.source, u"subtitle"_s);
    EXPECT_EQ(result.season, 3);
    EXPECT_EQ(result.episode, 2);
    EXPECT_GT(result.confidence, 0.3) << result.debugLog.toStdString();
    ASSERT_TRUE(result.extractedText);
    EXPECT_TRUE(result.extractedText->startsWith(u"the lighthouse keeper found the letter. "_s));
    EXPECT_TRUE(result.debugLog.contains(u"[SubtitleAnalyzer] Extracted embedded subtitle stream 0."_s));
    EXPECT_TRUE(result.debugLog.contains(u"[SubtitleAnalyzer] Best match: S3E2 score="_s));
}

TEST(SubtitleAnalyzer, SaysWhyWhenThereAreNoSubtitles) {
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"plain.mkv"_s);
    ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=size=160x90:rate=10:duration=1"_s, clip}));
    const ContentAnalysisResult result = analyzeSubtitles(subtitleInputFor(clip, {episodeRecord(1, "Pilot")}), FfmpegLocator());
    EXPECT_FALSE(result.isFinding());
    EXPECT_FALSE(result.episode);
    const QStringList lines = result.debugLog.split(u'\n');
    // Must stop the test here, because the next checks index the second and third log lines.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(u"[SubtitleAnalyzer] No usable embedded subtitle stream found (exit "_s));
    EXPECT_FALSE(lines[1].contains(u"(exit 0)"_s));
    EXPECT_EQ(lines[2], u"[SubtitleAnalyzer] No subtitle text available."_s);
}

TEST(SubtitleAnalyzer, StopsAFfmpegThatRunsTooLong) {
    QTemporaryDir folder;
    const QString tools = folder.filePath(u"tools"_s);
    // This ffmpeg only sleeps, so the clip named below need not exist.
    test::writeScript(tools + u"/ffmpeg"_s, u"ffmpeg"_s, u"sleep 30"_s);
    const QString clip = folder.filePath(u"show.mkv"_s);
    AnalyzerInput input = subtitleInputFor(clip, {episodeRecord(1, "Pilot")});
    input.timeLimit = std::chrono::seconds(1);
    const auto started = std::chrono::steady_clock::now();
    const ContentAnalysisResult result = analyzeSubtitles(input, FfmpegLocator(tools, QString()));
    // Twenty seconds lies between the one second limit and the 30 second sleep: passing proves
    // that the process was cut short, with slack for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(
        result.debugLog.contains(u"[SubtitleAnalyzer] ffmpeg subtitle extraction timed out.\n"
                                 "[SubtitleAnalyzer] No usable embedded subtitle stream found (exit 1)."_s))
        << result.debugLog.toStdString();

    // A missing ffmpeg must also end in a normal result with its reason in the log.
    const ContentAnalysisResult missing = analyzeSubtitles(input, FfmpegLocator(std::nullopt, QString()));
    EXPECT_TRUE(missing.debugLog.contains(u"ffmpeg not found, cannot extract embedded subtitles."_s));
}

}  // namespace
}  // namespace vlx
