/*
 * Checks the value types and text helpers that the analyzers share, without running any program.
 * It covers how a result is shown and when it counts as a finding, when settings switch an
 * analyzer on, how missing episode fields read, and how text is split into words and searched for
 * them.
 */
#include "app/identify/content_analysis/content_analysis_result.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vlx {
namespace {

TEST(ContentAnalysisResult, TextAndMapFormsShowWhatWasFound) {
    // The values go in by position: season, episode, confidence, source, log and text. Reordering
    // the members would change what the tests mean.
    ContentAnalysisResult found{2, 7, 0.9, u"ocr"_s, u"log"_s, u"s02e07"_s};
    EXPECT_EQ(found.toText(), u"ContentAnalysisResult(S2E7 conf=0.9 src=ocr)"_s);
    EXPECT_TRUE(found.isFinding());
    const QVariantMap map = found.toMap();
    EXPECT_EQ(map.value(u"episode"_s).toInt(), 7);
    EXPECT_EQ(map.value(u"extractedText"_s).toString(), u"s02e07"_s);
    EXPECT_EQ(map.value(u"debugLog"_s).toString(), u"log"_s);

    const ContentAnalysisResult nothing = noContentFinding(u"subtitle"_s, u"no text"_s);
    // A question mark stands for a missing season or episode, so an unknown one is not mistaken
    // for number 0.
    EXPECT_EQ(nothing.toText(), u"ContentAnalysisResult(S?E? conf=0 src=subtitle)"_s);
    EXPECT_FALSE(nothing.isFinding());
    EXPECT_TRUE(nothing.toMap().value(u"season"_s).isNull());

    ContentAnalysisResult unsure = found;
    unsure.confidence = 0.0;  // an episode named with no confidence is no finding
    EXPECT_FALSE(unsure.isFinding());
}

TEST(ContentAnalysisResult, ShownTextIsCutAfterFiveHundredCharacters) {
    EXPECT_EQ(shortenedAnalysisText(QString(500, u'a')), QString(500, u'a'));
    // The limit counts the text alone. With the three dots added, a cut text is 503 characters
    // long.
    EXPECT_EQ(shortenedAnalysisText(QString(501, u'a')), QString(500, u'a') + u"..."_s);
}

TEST(ContentAnalysisResult, AnalyzersRunOnlyWithTheirPrograms) {
    ContentAnalysisSettings settings;
    settings.frameEnabled = true;
    settings.audioEnabled = true;
    // The switches are on, but no program is named yet. A switch alone is not enough.
    EXPECT_FALSE(settings.frameAnalysisActive());
    EXPECT_FALSE(settings.audioAnalysisActive());
    // An empty path counts the same as no path, so a settings field that was cleared does not
    // start an analyzer.
    settings.ocrProgramPath = u""_s;
    EXPECT_FALSE(settings.frameAnalysisActive());
    settings.ocrProgramPath = u"/usr/bin/tesseract"_s;
    settings.speechProgramPath = u"/usr/bin/speech"_s;
    EXPECT_TRUE(settings.frameAnalysisActive());
    // Speech needs a model as well as a program, so audio stays off until both are named.
    EXPECT_FALSE(settings.audioAnalysisActive());
    settings.speechModelPath = u"/models/en"_s;
    EXPECT_TRUE(settings.audioAnalysisActive());
    settings.frameEnabled = false;
    EXPECT_FALSE(settings.frameAnalysisActive());
}

TEST(ContentAnalysisResult, EpisodeRecordFieldsDefaultWhenMissing) {
    const SeasonEpisodeRecord full =
        seasonEpisodeRecordOf(Json::parse(R"({"episode_number": 4, "name": "Pilot", "overview": "It begins."})"));
    EXPECT_EQ(analysisEpisodeNumber(full), 4);
    EXPECT_EQ(analysisEpisodeName(full), u"Pilot"_s);
    EXPECT_EQ(analysisEpisodeOverview(full), u"It begins."_s);
    const SeasonEpisodeRecord empty = seasonEpisodeRecordOf(Json::object());
    // A record without a number reads as 0, so callers see no error for it and have to treat 0 as
    // unknown.
    EXPECT_EQ(analysisEpisodeNumber(empty), 0);
    EXPECT_TRUE(analysisEpisodeName(empty).isEmpty());
    EXPECT_TRUE(analysisEpisodeOverview(empty).isEmpty());
}

TEST(ContentAnalysisResult, WordsSplitAtNonAsciiAndDropShortAndStopWords) {
    const QSet<QString> stop{u"the"_s};
    // The é is no ASCII letter and ends the word, which leaves "caf". Its three letters are enough
    // to stay, while "of" and "go" with two are dropped, and "the" goes as a stop word. The
    // underscore belongs to a word, so "kings_2" stays whole.
    EXPECT_EQ(distinctAnalysisWords(u"the café of kings, kings_2 go"_s, stop),
              (QSet<QString>{u"caf"_s, u"kings"_s, u"kings_2"_s}));
}

TEST(ContentAnalysisResult, WholeWordsOnly) {
    struct Case {
        QString text;
        QString word;
        bool found;
    };
    // In "kingdom come, then the king." the first hit is only part of a word, so the search has to
    // go on to the second one. An underscore is a word character, which is why "kings" is not
    // found in "kings_landing". An empty word is never found, though it would match at any place.
    const Case cases[] = {
        {u"the king returns"_s, u"king"_s, true},
        {u"king"_s, u"king"_s, true},
        {u"i was thinking"_s, u"king"_s, false},
        {u"kingdom come, then the king."_s, u"king"_s, true},
        {u"kings_landing"_s, u"kings"_s, false},
        {u"the king returns tonight"_s, u"king returns"_s, true},
        {u"anything"_s, u""_s, false},
    };
    for (const Case& c : cases) EXPECT_EQ(containsWholeWord(c.text, c.word), c.found) << c.text.toStdString();
}

}  // namespace
}  // namespace vlx
