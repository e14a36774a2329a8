// Rules inferred from before/after examples: one table of example sets with
// the suggestions each gives, every rule run through the real rename engine
// over the examples, and the limits a suggested rule shares with a stored one.
#include "app/naming/assist/examples/rules_from_examples.h"
#include "app/naming/engine/rename_rule_engine.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Holds one row of the wanted outcome. Labels are compared as a whole list, so both their text and
// their order count.
struct ExpectedSuggestion {
    QString label;
    // True: the suggestion alone turns every example's before into its
    // after. False: into none of them (a hint that explains only part of
    // the change, or the suggestion that cannot be applied).
    bool givesEveryAfter;
};

// One row of the table. The name becomes part of the test's name, so it has to be unique in the
// table and made of letters, digits or underscores only, as GoogleTest demands.
struct ExampleCase {
    const char* name;
    QList<RenameExample> examples;
    QList<ExpectedSuggestion> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as ExampleCase. Without it a failing row would be printed as raw bytes instead of by
// its name.
void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name;
}

class RulesFromExamples : public ::testing::TestWithParam<ExampleCase> {};

// Checks twice: first that the labels come out exactly as listed, then that each suggested rule
// behaves as its flag says when the rename engine applies it. A label alone could be right while
// the rule behind it gives another name.
TEST_P(RulesFromExamples, SuggestsTheseRulesAndTheyGiveTheWantedNames) {
    const ExampleCase& c = GetParam();
    const QList<RuleSuggestion> suggestions = suggestFromExamples(c.examples);
    QStringList labels;
    for (const RuleSuggestion& s : suggestions) labels.append(s.label);
    QStringList expectedLabels;
    for (const ExpectedSuggestion& e : c.expected) expectedLabels.append(e.label);
    // This has to be an ASSERT: the loop below reads c.expected[i] for each suggestion, which is
    // only in range once both lists are known to have the same length.
    ASSERT_EQ(labels, expectedLabels);

    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        const RuleSuggestion& s = suggestions[i];
        for (const RenameExample& example : c.examples) {
            // Each suggestion starts again from the original name, never from the result of the
            // one before, because suggestions are alternatives and not steps of one chain.
            const QString renamed = applyRenameRules(s.steps(), example.before);
            // The flag covers the whole row. With false, a rule that gives the right name for just
            // one of several examples already fails the test, so a rule that is right for some
            // examples and wrong for others fits neither value.
            if (c.expected[i].givesEveryAfter)
                EXPECT_EQ(renamed, example.after) << s.label.toStdString();
            else
                EXPECT_NE(renamed, example.after) << s.label.toStdString();
        }
    }
}

// Lets the table write its examples as plain pairs of before and after. The order of the pairs is
// kept.
QList<RenameExample> pairs(std::initializer_list<std::pair<QString, QString>> list) {
    QList<RenameExample> examples;
    for (const auto& [before, after] : list) examples.append({before, after});
    return examples;
}

// Several rows pin an edge that the labels alone do not explain. In "🎵 a.mp3" the new text goes in
// at position 2, though the emoji fills two QString units and the unit index would be 3. Taking
// "_" out of "Holiday_01_x" as a plain replacement would also take the second one and give
// "Holiday01x", so nothing is suggested. A swap on "01 Artist - Title" would give "Title - 01
// Artist", so that is dropped too. Removing " (copy)" from "Holiday (copy).jpg" leaves
// "Holiday.jpg", not the wanted ".jpeg", hence false.
INSTANTIATE_TEST_SUITE_P(
    Table, RulesFromExamples,
    ::testing::Values(
        ExampleCase{"OneSpaceBecomesUnderscore",
                    pairs({{u"My File.mkv"_s, u"My_File.mkv"_s}}),
                    {{u"Replace spaces with underscores"_s, true}}},
        ExampleCase{"SameNumberInFront",
                    pairs({{u"a.mkv"_s, u"01 a.mkv"_s}, {u"b.mkv"_s, u"01 b.mkv"_s}}),
                    {{u"Insert \"01 \" at position 0"_s, true},
                     {u"Convert to lowercase"_s, false},
                     {u"Add prefix \"01\""_s, true}}},
        ExampleCase{"ArtistAndTitleSwapped",
                    pairs({{u"Artist - Title.mp3"_s, u"Title - Artist.mp3"_s}}),
                    {{u"Swap segments around \"-\""_s, true}}},
        ExampleCase{
            "UnchangedNameSuppressesSwapAndMove",
            pairs({{u"Artist - Title.mp3"_s, u"Title - Artist.mp3"_s}, {u"Same Song.mp3"_s, u"Same Song.mp3"_s}}),
            {{u"Replace \"Artist - Title\" with \"Title - Artist\""_s, true}}},
        ExampleCase{"DisagreeingPrefixesGiveNothing",
                    pairs({{u"x.mkv"_s, u"A x.mkv"_s}, {u"y.mkv"_s, u"B y.mkv"_s}, {u"z.mkv"_s, u"B z.mkv"_s}}),
                    {{u"Could not infer a pattern — try the LLM engine or describe the rename in words."_s, false}}},
        ExampleCase{"OnlyTheExtensionDiffers",
                    pairs({{u"Clip One.mkv"_s, u"Clip One.mp4"_s}}),
                    {{u"Convert to Title Case"_s, false}}},
        ExampleCase{
            "SameWordReplacedTwice",
            pairs({{u"Trip_draft_1.jpg"_s, u"Trip_final_1.jpg"_s}, {u"Beach_draft_2.jpg"_s, u"Beach_final_2.jpg"_s}}),
            {{u"Replace \"draft\" with \"final\""_s, true}}},
        ExampleCase{"SameTextRemovedWithItsBrackets",
                    pairs({{u"Holiday (copy).jpg"_s, u"Holiday.jpg"_s}, {u"Beach (copy).jpg"_s, u"Beach.jpg"_s}}),
                    {{u"Replace \" (copy)\" with \"\""_s, true}, {u"Remove \" (copy)\""_s, true}}},
        ExampleCase{"ArticleMovedToTheEnd",
                    pairs({{u"The Matrix.mkv"_s, u"Matrix The.mkv"_s}}),
                    {{u"Swap segments around \"\""_s, true}, {u"Move \"The\" from beginning to end"_s, true}}},
        ExampleCase{"ArticleMovedToTheFront",
                    pairs({{u"Beatles The.flac"_s, u"The Beatles.flac"_s}}),
                    {{u"Swap segments around \"\""_s, true}, {u"Move \"The\" from end to beginning"_s, true}}},
        ExampleCase{"NumberMovedWithoutABlank",
                    pairs({{u"01Song.mp3"_s, u"Song01.mp3"_s}}),
                    {{u"Move \"01\" from beginning to end"_s, true}}},
        ExampleCase{
            "DashInsertedInsideTheName",
            pairs({{u"Show S01E01.mkv"_s, u"Show - S01E01.mkv"_s}, {u"Show S01E02.mkv"_s, u"Show - S01E02.mkv"_s}}),
            {{u"Insert \"- \" at position 5"_s, true}}},
        ExampleCase{"InsertPositionCountsCharactersNotUnits",
                    pairs({{u"🎵 a.mp3"_s, u"🎵 01 a.mp3"_s}}),
                    {{u"Insert \"01 \" at position 2"_s, true}, {u"Convert to lowercase"_s, false}}},
        ExampleCase{"EmojiSharingAHalfAreReplacedWhole",
                    pairs({{u"😀 x.jpg"_s, u"😁 x.jpg"_s}, {u"😀 y.jpg"_s, u"😁 y.jpg"_s}}),
                    {{u"Replace \"😀\" with \"😁\""_s, true}, {u"Convert to lowercase"_s, false}}},
        ExampleCase{"SuffixAtDifferentPlacesIsNoInsert",
                    pairs({{u"Heat.mkv"_s, u"Heat {edition-Extended}.mkv"_s},
                           {u"Alien.mkv"_s, u"Alien {edition-Extended}.mkv"_s}}),
                    {{u"Add suffix \"{edition-Extended}\""_s, true}}},
        ExampleCase{"RemovalThatWouldTakeMoreIsNotSuggested",
                    pairs({{u"Holiday_01_x.jpg"_s, u"Holiday01_x.jpg"_s}}),
                    {{u"Could not infer a pattern — try the LLM engine or describe the rename in words."_s, false}}},
        ExampleCase{"SwapBehindANumberIsNotSuggested",
                    pairs({{u"01 Artist - Title.mp3"_s, u"01 Title - Artist.mp3"_s}}),
                    {{u"Could not infer a pattern — try the LLM engine or describe the rename in words."_s, false}}},
        ExampleCase{"ExtensionChangeBesideTheEditIsLeftToTheUser",
                    pairs({{u"Holiday (copy).jpg"_s, u"Holiday.jpeg"_s}}),
                    {{u"Remove \" (copy)\""_s, false}}},
        ExampleCase{"TypedPlaceholderIsNoPrefix",
                    pairs({{u"a.mkv"_s, u"{name} a.mkv"_s}}),
                    {{u"Insert \"{name} \" at position 0"_s, true}, {u"Convert to lowercase"_s, false}}},
        ExampleCase{"WordsCapitalised",
                    pairs({{u"my holiday.jpg"_s, u"My Holiday.jpg"_s}}),
                    {{u"Convert to Title Case"_s, true}}},
        ExampleCase{"TitleCaseKeepsSmallWordsSmall",
                    pairs({{u"lord of the rings.mkv"_s, u"Lord of the Rings.mkv"_s}}),
                    {{u"Convert to Title Case"_s, true}}},
        ExampleCase{"EveryWordCapitalisedIsNotTheTitleCaseRule",
                    pairs({{u"lord of the rings.mkv"_s, u"Lord Of The Rings.mkv"_s}}),
                    {{u"Could not infer a pattern — try the LLM engine or describe the rename in words."_s, false}}},
        ExampleCase{"AllCapitals", pairs({{u"abc.txt"_s, u"ABC.txt"_s}}), {{u"Convert to UPPERCASE"_s, true}}},
        ExampleCase{"AllSmallLetters", pairs({{u"ABC.txt"_s, u"abc.txt"_s}}), {{u"Convert to lowercase"_s, true}}},
        ExampleCase{"DotsBecomeSpaces",
                    pairs({{u"The.Movie.2019.mkv"_s, u"The Movie 2019.mkv"_s}}),
                    {{u"Replace dots with spaces"_s, true}}},
        ExampleCase{"UnderscoresBecomeSpaces",
                    pairs({{u"my_song.mp3"_s, u"my song.mp3"_s}}),
                    {{u"Convert to lowercase"_s, false}, {u"Replace underscores with spaces"_s, true}}},
        ExampleCase{"WordAddedAtTheEnd",
                    pairs({{u"Report.pdf"_s, u"Report final.pdf"_s}}),
                    {{u"Insert \" final\" at position 6"_s, true}, {u"Add suffix \"final\""_s, true}}}),
    [](const ::testing::TestParamInfo<ExampleCase>& info) { return std::string(info.param.name); });

// An empty list is a case of its own: it gives no suggestion at all, whereas examples without a
// common pattern give the single fallback suggestion.
TEST(RulesFromExamplesRecords, NoExamplesGiveNoSuggestions) {
    EXPECT_TRUE(suggestFromExamples({}).isEmpty());
}

// Uses the same two examples as the row SameNumberInFront, but looks at the fields of the records
// instead of their labels.
TEST(RulesFromExamplesRecords, CarryTheirProducerConfidenceAndRule) {
    const QList<RuleSuggestion> suggestions =
        suggestFromExamples(pairs({{u"a.mkv"_s, u"01 a.mkv"_s}, {u"b.mkv"_s, u"01 b.mkv"_s}}));
    // Stops here on a wrong count, since the checks below index up to suggestions[2].
    ASSERT_EQ(suggestions.size(), 3);
    EXPECT_EQ(suggestions[0].source, u"structural_diff"_s);
    // The order of the list is not the order of confidence: this entry has 0.85 and comes before
    // one with 0.9.
    EXPECT_DOUBLE_EQ(suggestions[0].confidence, 0.85);
    EXPECT_EQ(suggestions[0].rule.type, RenameRuleType::Insert);
    EXPECT_EQ(suggestions[0].rule.position, 0);
    // This is the lowercase hint. It fits the look of the new names but cannot add "01 ", so its
    // high confidence does not mean that it solves the examples.
    EXPECT_EQ(suggestions[1].source, u"local"_s);
    EXPECT_DOUBLE_EQ(suggestions[1].confidence, 0.9);
    EXPECT_EQ(suggestions[2].source, u"local"_s);
    EXPECT_DOUBLE_EQ(suggestions[2].confidence, 0.8);
    EXPECT_EQ(suggestions[2].rule.type, RenameRuleType::Template);
    // The template builds the full name, extension included, which is why its text ends in {ext}.
    // For "a.mkv" it gives "01 " + "a" + ".mkv". The label shows the prefix as "01" without the
    // blank; the blank is part of the template text.
    EXPECT_EQ(suggestions[2].rule.scope, RenameRuleScope::FullName);
    EXPECT_EQ(suggestions[2].rule.replacement, u"01 {name}{ext}"_s);
}

// Calls the two detectors directly, so their patterns are checked without the other suggestions
// around them.
TEST(RulesFromExamplesRecords, SwapAndMovePatternsReadAsTheUserWouldWriteThem) {
    const std::optional<RuleSuggestion> swap = detectSwap(pairs({{u"Artist - Title.mp3"_s, u"Title - Artist.mp3"_s}}));
    ASSERT_TRUE(swap);
    // The lazy first group stops at the first " - ". In "Artist - Title" group 1 is "Artist" and
    // group 2 is "Title", and the replacement puts them back as "Title - Artist". The extension is
    // in neither text.
    EXPECT_EQ(swap->rule.pattern, u"(.+?) - (.+)"_s);
    EXPECT_EQ(swap->rule.replacement, u"{$2} - {$1}"_s);
    EXPECT_DOUBLE_EQ(swap->confidence, 0.9);

    const std::optional<RuleSuggestion> move = detectMove(pairs({{u"The Matrix.mkv"_s, u"Matrix The.mkv"_s}}));
    ASSERT_TRUE(move);
    // The anchor restricts the match to a leading "The". The blank after it is consumed by \s*, so
    // group 1 is "Matrix" without a blank in front, and the replacement supplies the one blank in
    // "Matrix The".
    EXPECT_EQ(move->rule.pattern, u"^The\\s*(.*)"_s);
    EXPECT_EQ(move->rule.replacement, u"{$1} The"_s);
}

// The removed text is full of characters with a meaning in regular expressions, so a missing
// escape changes what the rule matches.
TEST(RulesFromExamplesRecords, RemovedTextIsMatchedLiterally) {
    const std::optional<RuleSuggestion> removal =
        detectRemove(pairs({{u"Clip [1.5x] (a+b).mkv"_s, u"Clip.mkv"_s}, {u"Song [1.5x] (a+b).mp3"_s, u"Song.mp3"_s}}));
    ASSERT_TRUE(removal);
    // Without the backslashes, "[1.5x]" would be a character class, the parentheses a group and
    // "a+" a repetition, and the rule would no longer find the text it was made from.
    EXPECT_EQ(removal->rule.pattern, u" \\[1\\.5x\\] \\(a\\+b\\)"_s);
    // Neither this stem nor the extension .ogg occurs in the examples, which shows that the rule
    // carries over to other files.
    EXPECT_EQ(applyRenameRules({removal->rule}, u"Other [1.5x] (a+b).ogg"_s), u"Other.ogg"_s);
    // A near miss on purpose: an unescaped dot would accept the 2 in "125x", and an unescaped
    // "a+b" would accept "aab". The name has to come back unchanged.
    EXPECT_EQ(applyRenameRules({removal->rule}, u"Other [125x] (aab).ogg"_s), u"Other [125x] (aab).ogg"_s);
}

TEST(RulesFromExamplesRecords, RuleThatStoringWouldCutIsNotSuggested) {
    // Each dot doubles when escaped, so 600 of them pass the stored pattern
    // limit; 10 do not.
    const auto removingDots = [](int dots) {
        // The dots stand between two letters, so the text removed from the stem is exactly the run
        // of dots.
        const QString stem = u"a"_s + QString(dots, u'.') + u"b"_s;
        return detectRemove(pairs({{stem + u".txt"_s, u"ab.txt"_s}}));
    };
    EXPECT_TRUE(removingDots(10));
    // The escaped pattern takes 1200 characters here, against 20 in the call above. No rule is
    // better than a shortened one, which would remove fewer dots than the example asks for.
    EXPECT_FALSE(removingDots(600));
}

// The two prefixes "A" and "B" contradict each other, so no single rule gives both names and only
// the fallback is left.
TEST(RulesFromExamplesRecords, NothingFoundGivesOneSuggestionThatCannotBeApplied) {
    const QList<RuleSuggestion> suggestions =
        suggestFromExamples(pairs({{u"x.mkv"_s, u"A x.mkv"_s}, {u"y.mkv"_s, u"B y.mkv"_s}}));
    ASSERT_EQ(suggestions.size(), 1);
    EXPECT_EQ(suggestions[0].confidence, 0.0);
    EXPECT_EQ(suggestions[0].source, u"local"_s);
    // The fallback still carries a complete rule record, so callers can treat it like the others.
    // The table above runs such a rule through the engine as well and expects it not to give the
    // wanted name.
    EXPECT_EQ(suggestions[0].rule.type, RenameRuleType::RegexReplace);
    EXPECT_TRUE(suggestions[0].rule.pattern.isEmpty());
    EXPECT_TRUE(suggestions[0].rule.replacement.isEmpty());
}

}  // namespace
}  // namespace vlx
