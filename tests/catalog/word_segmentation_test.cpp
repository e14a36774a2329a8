/*
 * Pins down how run-together names are cut into words, from the weight of single dictionary words
 * up to whole file names. The weights feed the score of a word, and the split with the best scores
 * wins, so a change to the word list or to the scoring can move the expected splits further down.
 * The tests share one segmenter, whose language is English.
 */
#include "app/catalog/names/word_segmentation.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(WordSegmentation, DictionaryWeights) {
    const WordSegmenter& segmenter = WordSegmenter::shared();
    EXPECT_EQ(segmenter.languageCode(), QStringLiteral("en"));
    EXPECT_DOUBLE_EQ(*segmenter.weight(QStringLiteral("the")), 5.0);
    // Weights fall with the place in the list: 5 - 3 * place / 596. At place 3 that takes off 9 /
    // 596, and "a" gets 1 on top, about 5.985 in all.
    EXPECT_DOUBLE_EQ(*segmenter.weight(QStringLiteral("a")), 5.0 - 9.0 / 596.0 + 1.0);
    // "run" is listed at 126 and again at 236: the later place counts.
    EXPECT_DOUBLE_EQ(*segmenter.weight(QStringLiteral("run")), 5.0 - 3.0 * 236.0 / 596.0);
    EXPECT_DOUBLE_EQ(*segmenter.weight(QStringLiteral("somebody")), 5.0 - 3.0 * 594.0 / 596.0);
    // A word that is not listed has no weight at all, not a zero, so check before dereferencing.
    EXPECT_EQ(segmenter.weight(QStringLiteral("walking")), std::nullopt);
}

TEST(WordSegmentation, WordScore) {
    EXPECT_DOUBLE_EQ(wordScore(QStringLiteral("the")), 5.0 + 4.5);
    EXPECT_DOUBLE_EQ(wordScore(QStringLiteral("q")), -3.0);
    EXPECT_DOUBLE_EQ(wordScore(QStringLiteral("2010")), 7.0);
    EXPECT_DOUBLE_EQ(wordScore(QStringLiteral("xyz")), -7.5);
}

TEST(WordSegmentation, SegmentToken) {
    EXPECT_EQ(segmentToken(QStringLiteral("thedarkknight")), QStringLiteral("the dark knight"));
    EXPECT_EQ(segmentToken(QStringLiteral("lostinspace")), QStringLiteral("lost in space"));
    EXPECT_EQ(segmentToken(QStringLiteral("ab")), QStringLiteral("ab"));
    EXPECT_EQ(segmentToken(QString()), QString());
    const QString long30 = QStringLiteral("qwzxqwzxqwzxqwzxqwzxqwzxqwzxqw");
    // The text has 30 letters, so it cannot come back whole: no piece may be longer than 24.
    for (const QString& piece : segmentToken(long30).split(u' ')) EXPECT_LE(piece.size(), 24);
}

TEST(WordSegmentation, SegmentWords) {
    EXPECT_EQ(segmentWords(QStringLiteral("Show.Name")), QStringLiteral("Show Name"));
    EXPECT_EQ(segmentWords(QStringLiteral("thedarkknight_2008")), QStringLiteral("the dark knight 2008"));
    EXPECT_EQ(segmentWords(QStringLiteral("TheDarkKnight-Rise")), QStringLiteral("The Dark Knight Rise"));
    // Unknown words are split into the best-scoring dictionary pieces, in lower case.
    EXPECT_EQ(segmentWords(QStringLiteral("Knight Rises")), QStringLiteral("Knight rise s"));
    EXPECT_EQ(segmentWords(QStringLiteral("  ")), QString());
}

TEST(WordSegmentation, SplitCamelCase) {
    EXPECT_EQ(splitCamelCase(QStringLiteral("TheWalkingDead2010")), QStringLiteral("The Walking Dead 2010"));
    // A run of capitals stays together up to its last one, which starts the next word.
    EXPECT_EQ(splitCamelCase(QStringLiteral("HTMLParser")), QStringLiteral("HTML Parser"));
    EXPECT_EQ(splitCamelCase(QStringLiteral("S01E02")), QStringLiteral("S 01 E 02"));
}

}  // namespace
