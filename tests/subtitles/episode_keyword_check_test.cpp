// The keyword pass that decides whether an episode's dialogue belongs to the
// episode it claims: thresholds, ties, the scoring rules and the log.
#include "app/subtitles/verify/episode_keyword_check.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The list entries have the three fields that the check reads. An episode without an overview gets
// an empty string, so its title alone supplies the keywords.
Json episode(int number, const QString& name, const QString& overview = {}) {
    return Json{{"episode_number", number}, {"name", name.toStdString()}, {"overview", overview.toStdString()}};
}

// `count` distinct keywords of episode `n` that are never substrings of each
// other: "ep2w01" … "ep2w20".
QStringList keywords(int n, int count) {
    QStringList words;
    // Matching is by substring, so the number is padded to two digits. Without that "ep1w1" would
    // also be found inside "ep1w10" and raise the share. At six letters each word is also long
    // enough to count as a keyword.
    for (int i = 1; i <= count; ++i) words << u"ep%1w%2"_s.arg(n).arg(i, 2, 10, QLatin1Char('0'));
    return words;
}

// An episode with `total` keywords in its overview, of which the dialogue
// holds the first `found`.
struct Share {
    // Must not be larger than total, because the dialogue takes its words from the front of the
    // same list.
    int found;
    int total;
};

struct KeywordCase {
    const char* name;
    Share claimed;  // E1, the claimed episode
    Share other;    // E2
    bool otherListedFirst;
    bool mismatch;
    int detected;
    // The score of the episode that is settled on: the other one's on a mismatch, the claimed
    // one's on a confirmation. LeadBelowThresholdConfirms therefore expects 3 / 20 = 0.15 and not
    // the winner's 0.30.
    double confidence;
    // False on a mismatch, but also when the winner is too weak to prove anything. In that case
    // the claim stands without the log saying that it was confirmed.
    bool conclusiveLine;
    const char* reason;  // on a mismatch
};

class KeywordDecisionTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordDecisionTest, DecidesByWinnerScoreAndLead) {
    const KeywordCase& c = GetParam();
    const QStringList claimedWords = keywords(1, c.claimed.total);
    const QStringList otherWords = keywords(2, c.other.total);
    // The filler between the words cannot change a score, since only words from a title or an
    // overview are looked up in the dialogue.
    const QString dialogue =
        (claimedWords.mid(0, c.claimed.found) + otherWords.mid(0, c.other.found)).join(u" and then "_s);
    // "One" and "Two" have three letters and are too short to be keywords. Longer titles would add
    // to the totals and shift each expected share.
    const Json claimed = episode(1, u"One"_s, claimedWords.join(u' '));
    const Json other = episode(2, u"Two"_s, otherWords.join(u' '));
    // The order of the list matters only for ties, where the episode listed first wins.
    const std::vector<Json> list =
        c.otherListedFirst ? std::vector<Json>{other, claimed} : std::vector<Json>{claimed, other};
    QStringList log;
    const EpisodeVerificationResult result = verifyByKeywords(1, 3, list, dialogue, log);

    EXPECT_EQ(result.mismatch, c.mismatch);
    EXPECT_EQ(result.claimedSeason, 3);
    EXPECT_EQ(result.detectedSeason, 3);
    EXPECT_EQ(result.detectedEpisode, c.detected);
    EXPECT_DOUBLE_EQ(result.confidence, c.confidence);
    EXPECT_EQ(result.method, EpisodeVerificationMethod::phase1Keywords);
    EXPECT_EQ(result.detectedTitle, c.mismatch ? u"Two"_s : u"One"_s);
    EXPECT_EQ(result.debugLog.contains(u"[Verifier] Phase 1 conclusive: identity confirmed."_s), c.conclusiveLine);
    EXPECT_EQ(result.debugLog.contains(u"Phase 1 suspects mismatch"_s), c.mismatch);
    if (c.mismatch) {
        EXPECT_EQ(result.reason, QString::fromUtf8(c.reason));
    } else {
        EXPECT_FALSE(result.reason.has_value());
    }
}

// A mismatch needs a strong enough winner and a lead of at least 0.20. 0.45 against 0.25 is just
// enough, while 0.30 against 0.15 is not. In WeakWinnerConfirmsSilently the lead of 0.24 would do,
// but 6 / 25 = 0.24 is too low as a winning score. A claimed episode on top is confirmed even at
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordDecisionTest,
    ::testing::Values(KeywordCase{"LeadBelowThresholdConfirms", {3, 20}, {3, 10}, false, false, 1, 0.15, true, ""},
                      KeywordCase{"ClearLeadIsMismatch",
                                  {1, 5},
                                  {1, 2},
                                  false,
                                  true,
                                  2,
                                  0.5,
                                  false,
                                  "Keyword analysis matches E2 \"Two\" more closely (50% vs 20% for claimed E1)"},
                      KeywordCase{"WeakWinnerConfirmsSilently", {0, 4}, {6, 25}, false, false, 1, 0.0, false, ""},
                      KeywordCase{"LeadExactlyAtThresholdIsMismatch",
                                  {1, 4},
                                  {9, 20},
                                  false,
                                  true,
                                  2,
                                  0.45,
                                  false,
                                  "Keyword analysis matches E2 \"Two\" more closely (45% vs 25% for claimed E1)"},
                      KeywordCase{"ClaimedOnTopConfirmsWithItsScore", {2, 4}, {1, 4}, true, false, 1, 0.5, true, ""},
                      KeywordCase{"ClaimedOnTopAtZeroConfirms", {0, 4}, {0, 4}, false, false, 1, 0.0, true, ""},
                      KeywordCase{"TieListedFirstWinsButLeadIsZero", {2, 4}, {2, 4}, true, false, 1, 0.5, true, ""}),
    [](const ::testing::TestParamInfo<KeywordCase>& info) { return std::string(info.param.name); });

TEST(EpisodeKeywordTest, KeywordsAreLongAndNotStopWords) {
    EXPECT_TRUE(isEpisodeKeyword(u"dragon"_s));
    EXPECT_TRUE(isEpisodeKeyword(u"fire"_s));
    // Four letters, as in "fire", are the shortest that count. The two words below are long enough
    // and fail only because they are stop words.
    EXPECT_FALSE(isEpisodeKeyword(u"cat"_s));
    EXPECT_FALSE(isEpisodeKeyword(u"would"_s));
    EXPECT_FALSE(isEpisodeKeyword(u"their"_s));
}

TEST(EpisodeKeywordTest, ScoresSubstringsOnceEachAndIgnoresShortAndStopWords) {
    // The repeated "party" counts once whatever its case, and "They" is dropped as a stop word.
    // Episode 5 is left with no keyword at all, so its score has to be set to 0 rather than
    // divided by a count of zero.
    const std::vector<Json> list{
        episode(4, u"The Party"_s, u"Party, party! They throw a PARTY for the king."_s),
        episode(5, u"Who and What"_s, u"the cat sat on it, and they would not."_s),
    };
    QStringList log;
    // Keywords count where they stand inside longer words too: "throw" in "thrown".
    const KeywordScores scores = scoreEpisodeKeywords(u"a great party was thrown"_s, 5, list, log);
    EXPECT_EQ(scores.winnerEpisode, 4);
    EXPECT_DOUBLE_EQ(scores.winnerScore, 2.0 / 3.0);  // party, throw, king: each once, the king missing
    EXPECT_DOUBLE_EQ(scores.claimedScore, 0.0);       // nothing but short and stop words
    EXPECT_EQ(scores.claimedTitle, u"Who and What"_s);
    EXPECT_EQ(log, (QStringList{u"[Verifier] Phase 1 scores (top 3):"_s, u"  E4: 66.67% \"The Party\""_s,
                                u"  E5: 0.00% \"Who and What\""_s}));
}

TEST(EpisodeKeywordTest, LaterEntryOfANumberReplacesItInPlaceAndTopThreeIsCut) {
    // The second entry for episode 1 takes over the first one's place as well as its title and
    // words. "lighthouse" no longer counts, and both "harbour" and "night" are in the dialogue,
    // which makes 2 of 2. The last entry has no number and must not upset the scoring.
    const std::vector<Json> list{
        episode(1, u"First"_s, u"lighthouse"_s), episode(2, u"Harbour"_s),     episode(3, u"Third"_s, u"station"_s),
        episode(1, u"Harbour Night"_s),          Json{{"name", "Numberless"}},
    };
    QStringList log;
    const KeywordScores scores = scoreEpisodeKeywords(u"the harbour at night"_s, 9, list, log);
    // E1 now scores like E2 and keeps its earlier place, so it wins the tie.
    EXPECT_EQ(scores.winnerEpisode, 1);
    EXPECT_EQ(scores.winnerTitle, u"Harbour Night"_s);
    EXPECT_DOUBLE_EQ(scores.claimedScore, 0.0);  // E9 is not in the list
    EXPECT_TRUE(scores.claimedTitle.isEmpty());
    // One heading and three episodes. Fatal, because the lines below index into the log.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[1], u"  E1: 100.00% \"Harbour Night\""_s);
    EXPECT_EQ(log[2], u"  E2: 100.00% \"Harbour\""_s);
    EXPECT_EQ(log[3], u"  E3: 0.00% \"Third\""_s);
}

TEST(EpisodeKeywordTest, GeneratedSubtitleIsCheckedFromItsSrtText) {
    const std::vector<Json> list{episode(1, u"Lighthouse"_s, u"keeper storm"_s),
                                 episode(2, u"Harbour"_s, u"smuggler cargo"_s)};
    // Tags, cue numbers and times have to be removed before the scoring. What remains holds all
    // three keywords of episode 2 (harbour, smuggler, cargo) and none of episode 1, so the lead is
    // 1.0.
    const QString srt =
        u"1\n00:00:01,000 --> 00:00:02,000\nThe <i>smuggler</i> hid the cargo\n\n"
        u"2\n00:00:03,000 --> 00:00:04,000\nin the harbour\n"_s;
    const EpisodeVerificationResult found = verifyGeneratedSubtitle(1, 1, list, u"Show"_s, srt);
    EXPECT_TRUE(found.debugLog.startsWith(u"[Verifier] (generated subtitle) Show → claimed S01E01\n"_s));
    EXPECT_TRUE(found.mismatch);
    EXPECT_EQ(found.detectedEpisode, 2);

    // A well-formed cue without text leaves no dialogue. Scoring it would give zero for each
    // episode and confirm the claim, so the result is noData with a reason instead.
    const auto empty = verifyGeneratedSubtitle(1, 1, list, u"Show"_s, u"1\n00:00:01,000 --> 00:00:02,000\n\n"_s);
    EXPECT_EQ(empty.method, EpisodeVerificationMethod::noData);
    EXPECT_EQ(empty.reason, kEmptyGeneratedSubtitleReason);
    // Here there is dialogue but nothing to compare it with. This has its own reason, and no title
    // is made up for the claimed episode.
    const auto noList = verifyGeneratedSubtitle(1, 1, {}, u"Show"_s, srt);
    EXPECT_EQ(noList.reason, kNoEpisodeListReason);
    EXPECT_FALSE(noList.detectedTitle.has_value());
}

}  // namespace
}  // namespace vlx
