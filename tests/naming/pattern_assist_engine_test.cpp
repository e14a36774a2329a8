// The offline half of Pattern Assist: the ready-made library as the rule
// engine runs it, descriptions in plain words, patterns pasted from other
// tools, regex flattening and the rules a language model's objects give.
#include "app/core/json.h"
#include "app/naming/assist/engine/description_suggestions.h"
#include "app/naming/assist/engine/pasted_pattern.h"
#include "app/naming/assist/engine/pattern_library.h"
#include "app/naming/assist/engine/regex_flattening.h"
#include "app/naming/assist/engine/suggestion_rule_map.h"
#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/rules/rule_enumerations.h"
#include "app/naming/rules/rule_summary.h"
#include "tests/catalog/qt_printing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Expected names such as "2025-06-01 clip.mkv" and "2025-06-01_091500.jpg" are spelled from this
// moment, so changing it means changing them. It carries no time zone, so it is local time and
// reads the same wherever the tests run.
const QDateTime kFileDate(QDate(2025, 6, 1), QTime(9, 15, 0));

// Applies the whole chain of steps(), not just the suggestion's main rule, so a suggestion with
// several steps is judged by its final name. The path is only text: no file is created. Leaving
// out the facts exercises the fallback for an item without metadata.
QString renamed(const RuleSuggestion& suggestion, const QString& fileName, const ItemFacts& facts = {}) {
    return applyRenameRules(suggestion.steps(), fileName, 1, u"/media/Holiday/"_s + fileName, kFileDate, facts);
}

// What the Switching Yard knows of a song or a photo it names.
ItemFacts knownFacts() {
    // The values are picked so that a result shows where it came from: the date taken differs from
    // kFileDate, and the one-digit track "5" makes the padding to "05" visible.
    ItemFacts facts;
    facts.set(ItemFact::artist, u"The Band"_s);
    facts.set(ItemFact::title, u"Song"_s);
    facts.set(ItemFact::track, u"5"_s);
    facts.set(ItemFact::album, u"Album"_s);
    facts.set(ItemFact::dateTaken, u"2024-07-01_101500"_s);
    facts.set(ItemFact::cameraModel, u"Pixel 8"_s);
    facts.set(ItemFact::year, u"2019"_s);
    facts.set(ItemFact::tmdbId, u"603"_s);
    facts.set(ItemFact::width, u"4032"_s);
    facts.set(ItemFact::height, u"3024"_s);
    return facts;
}

// Keeps the order of the suggestions, so comparing its result with a list checks ranking and
// content at once.
QStringList labelsOf(const QList<RuleSuggestion>& suggestions) {
    QStringList labels;
    for (const RuleSuggestion& suggestion : suggestions) labels.append(suggestion.label);
    return labels;
}

// Returns a copy of the first suggestion whose label is exactly equal, case included, or nothing.
// Callers have to test the result before using it.
std::optional<RuleSuggestion> labelled(const QList<RuleSuggestion>& suggestions, const QString& label) {
    for (const RuleSuggestion& suggestion : suggestions)
        if (suggestion.label == label) return suggestion;
    return std::nullopt;
}

// Cuts at the last dot only: "a.b.mkv" gives "a.b". A name without a dot, such as "README", or
// with its only dot in front comes back whole.
QString stemOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// Storing must be a fixed point for each step: if storableSuggestedRule changed anything, the
// saved rule would differ from the one the user was offered. This check covers the entries that
// need metadata too; only the template checks below are skipped for them.
TEST(PatternLibrary, EveryEntryIsWellFormedAndSurvivesBeingStoredAsAProfileRule) {
    for (const BuiltInPattern& entry : builtInPatterns()) {
        for (const RenameRule& step : suggestionOf(entry, 0.9).steps()) {
            EXPECT_EQ(storableSuggestedRule(step), step) << entry.name.toStdString();
            // The media-server entries keep their literal braces; they are never offered.
            if (entry.metadata == MetadataNeed::Required) continue;
            if (step.type == RenameRuleType::Template) {
                // validateTemplate returns the problems it finds, so an empty list means the
                // template is valid. The replacement is read as a template only for Template
                // rules, while the destination is checked whatever the type.
                EXPECT_EQ(validateTemplate(step.replacement), QStringList()) << entry.name.toStdString();
            }
            EXPECT_EQ(validateTemplate(step.destinationTemplate), QStringList()) << entry.name.toStdString();
        }
    }
}

// Runs each offered suggestion on five awkward names, once without facts and once with them. The
// samples cover a scene release, a copy number with an upper-case extension, one-digit episode
// numbers, spaces at the edges and before the dot, and a name with no extension.
TEST(PatternLibrary, OfferedEntriesLeaveNoPlaceholderInANameAndNeverEmptyOne) {
    const QStringList samples = {u"The.Movie.2019.1080p.BluRay.x264-SPARKS.mkv"_s, u"my holiday_photo (1).JPG"_s,
                                 u"Show.s1e5.720p.HDTV.mkv"_s, u"  Summer  Trip - 2x03 .mp4"_s, u"README"_s};
    for (const PatternCategory category : patternCategories()) {
        for (const RuleSuggestion& suggestion : browsePatterns(category)) {
            for (const QString& sample : samples) {
                for (const ItemFacts& facts : {ItemFacts(), knownFacts()}) {
                    const QString result = renamed(suggestion, sample, facts);
                    SCOPED_TRACE(suggestion.label.toStdString() + " on " + sample.toStdString() + " gave " +
                                 result.toStdString());
                    // No sample or fact contains a brace, so one in the result must be a
                    // placeholder that was left unfilled.
                    EXPECT_FALSE(result.contains(u'{') || result.contains(u'}'));
                    // Trimming makes a stem of nothing but spaces count as empty, which a rule
                    // that strips words and leaves their separators could produce.
                    EXPECT_FALSE(stemOf(result).trimmed().isEmpty());
                }
            }
        }
    }
}

// The lists are exact and ordered, so adding, renaming or moving an offered entry in these
// categories means editing them. Plex is expected to be empty because its entries are not of the
// HasFallback kind, as the last loop requires.
TEST(PatternLibrary, BrowsingOffersOnlyEntriesThatNeedNoMetadata) {
    const std::pair<PatternCategory, QStringList> cases[] = {
        {PatternCategory::Movies,
         {u"Strip scene/quality tags (720p, x264, BluRay, etc.)"_s,
          u"Strip edition modifiers (Remastered, Extended, Director's Cut, etc.)"_s,
          u"Clean movie filename: dots to spaces, keep title + year"_s,
          u"Remove release group name (e.g. -SPARKS, -FGT)"_s}},
        {PatternCategory::Tv,
         {u"Normalize to S##E## format (e.g. s1e5 → S01E05)"_s,
          u"Clean TV scene name: dots to spaces, keep show + SxxExx"_s,
          u"Extract season number from filename to folder"_s, u"Convert 1x01 format to S01E01"_s}},
        {PatternCategory::Music,
         {u"Rename with artist - title pattern"_s, u"Track number + artist - title (from metadata)"_s,
          u"Organize into Artist/Album/ folders (from metadata)"_s}},
        {PatternCategory::Images,
         {u"Rename photos by EXIF date (YYYY-MM-DD_HHMMSS)"_s, u"Add camera model prefix to photos"_s,
          u"Add image dimensions suffix"_s, u"Clean screenshot names: date + sequential number"_s}},
        {PatternCategory::Plex, {}},
    };
    for (const auto& [category, names] : cases) {
        const auto browsed = browsePatterns(category);
        EXPECT_EQ(labelsOf(browsed), names) << patternCategoryLabel(category).toStdString();
        for (const RuleSuggestion& suggestion : browsed) {
            EXPECT_EQ(suggestion.category, category);
            // Browsing involves no matching, so every suggestion here carries the same fixed
            // confidence instead of a score.
            EXPECT_EQ(suggestion.confidence, 0.9);
            EXPECT_EQ(suggestion.source, u"local"_s);
        }
    }
    // For the General category only the two ends of the list are pinned; entries between them can
    // change without touching this test.
    const auto general = browsePatterns(PatternCategory::General);
    ASSERT_FALSE(general.isEmpty());
    EXPECT_EQ(general.front().label, u"Add sequential number prefix"_s);
    EXPECT_EQ(general.back().label, u"Lowercase the file extension"_s);
    // Counts the whole library, including the entries that browsing leaves out, so it has to be
    // raised with each new entry.
    EXPECT_EQ(builtInPatterns().size(), 34);
    for (const BuiltInPattern& entry : builtInPatterns()) {
        // Ties the two views together in both directions: an entry with a fallback must be found
        // in its own category, and any other must be missing from it.
        const bool offered = labelled(browsePatterns(entry.category), entry.name).has_value();
        EXPECT_EQ(offered, entry.metadata == MetadataNeed::HasFallback) << entry.name.toStdString();
    }
}

// Several cases guard what must stay: "atmosphere" and "uncutgems" contain tag words inside longer
// words, and a plain "dvd" is kept. Episode numbers are padded to at least two digits but not cut,
// so 1 becomes 01 while 105 stays 105. Removing "(1) [x]" also has to take the spaces before them,
// giving "photo.jpg".
TEST(PatternLibrary, EntriesRenameRealNamesAsTheirNamesPromise) {
    const std::tuple<QString, QString, QString> cases[] = {
        {u"Strip scene/quality tags (720p, x264, BluRay, etc.)"_s, u"The.Movie.2019.1080p.BluRay.x264.mkv"_s,
         u"The.Movie.2019.mkv"_s},
        {u"Strip scene/quality tags (720p, x264, BluRay, etc.)"_s, u"the.atmosphere.2019.mkv"_s,
         u"the.atmosphere.2019.mkv"_s},
        {u"Strip scene/quality tags (720p, x264, BluRay, etc.)"_s, u"home.dvd.transfer.mkv"_s,
         u"home.dvd.transfer.mkv"_s},
        {u"Strip edition modifiers (Remastered, Extended, Director's Cut, etc.)"_s, u"the.uncutgems.mkv"_s,
         u"the.uncutgems.mkv"_s},
        {u"Strip edition modifiers (Remastered, Extended, Director's Cut, etc.)"_s, u"Alien.directors.cut.mkv"_s,
         u"Alien.mkv"_s},
        {u"Clean movie filename: dots to spaces, keep title + year"_s, u"Heat.1995.1080p.mkv"_s, u"Heat (1995).mkv"_s},
        {u"Remove release group name (e.g. -SPARKS, -FGT)"_s, u"Heat.1995-SPARKS.mkv"_s, u"Heat.1995.mkv"_s},
        {u"Normalize to S##E## format (e.g. s1e5 → S01E05)"_s, u"show s1e5.mkv"_s, u"show S01E05.mkv"_s},
        {u"Normalize to S##E## format (e.g. s1e5 → S01E05)"_s, u"show s01e12.mkv"_s, u"show S01E12.mkv"_s},
        {u"Normalize to S##E## format (e.g. s1e5 → S01E05)"_s, u"show S12E105.mkv"_s, u"show S12E105.mkv"_s},
        {u"Convert 1x01 format to S01E01"_s, u"Show 1x01.mkv"_s, u"Show S01E01.mkv"_s},
        {u"Convert 1x01 format to S01E01"_s, u"Show 12x3.mkv"_s, u"Show S12E03.mkv"_s},
        {u"Clean TV scene name: dots to spaces, keep show + SxxExx"_s, u"Show.S02E03.720p.mkv"_s,
         u"Show - S02E03.mkv"_s},
        {u"Add sequential number prefix"_s, u"clip.mkv"_s, u"001 - clip.mkv"_s},
        {u"Prefix with file's modified date"_s, u"clip.mkv"_s, u"2025-06-01 clip.mkv"_s},
        {u"Remove parenthetical content"_s, u"photo (1) [x].jpg"_s, u"photo.jpg"_s},
        {u"Lowercase the file extension"_s, u"PHOTO.JPG"_s, u"PHOTO.jpg"_s},
    };
    for (const auto& [entryName, before, after] : cases) {
        // The iterators come from separate calls to builtInPatterns(), which is valid only while
        // each call hands out the same list. A function returning a fresh copy would break this
        // search and the similar ones below.
        const auto entry = std::find_if(builtInPatterns().begin(), builtInPatterns().end(),
                                        [&](const BuiltInPattern& p) { return p.name == entryName; });
        // Has to be an ASSERT because the next line dereferences the iterator. It ends the test at
        // the first unknown name, so a renamed entry also hides the cases after it.
        ASSERT_NE(entry, builtInPatterns().end()) << entryName.toStdString();
        EXPECT_EQ(renamed(suggestionOf(*entry, 0.9), before), after) << entryName.toStdString();
    }
}

// Each case gives the name with facts, then without. Most entries leave the name alone when the
// facts are missing, but the photo date entry falls back to the file's own date: 2024-07-01_101500
// from the metadata becomes 2025-06-01_091500 from kFileDate.
TEST(PatternLibrary, OfferedMetadataEntriesUseTheFactsAndFallBackWithoutThem) {
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {u"Rename with artist - title pattern"_s, u"song.mp3"_s, u"The Band - song.mp3"_s, u"song.mp3"_s},
        {u"Rename photos by EXIF date (YYYY-MM-DD_HHMMSS)"_s, u"IMG_1.jpg"_s, u"2024-07-01_101500.jpg"_s,
         u"2025-06-01_091500.jpg"_s},
        {u"Add camera model prefix to photos"_s, u"IMG_1.jpg"_s, u"Pixel 8 - IMG_1.jpg"_s, u"IMG_1.jpg"_s},
        {u"Track number + artist - title (from metadata)"_s, u"song.mp3"_s, u"05 The Band - Song.mp3"_s,
         u"song.mp3"_s},
        {u"Add image dimensions suffix"_s, u"IMG_1.jpg"_s, u"IMG_1 (4032x3024).jpg"_s, u"IMG_1.jpg"_s},
    };
    for (const auto& [entryName, before, withFacts, withoutFacts] : cases) {
        const auto entry = std::find_if(builtInPatterns().begin(), builtInPatterns().end(),
                                        [&](const BuiltInPattern& p) { return p.name == entryName; });
        ASSERT_NE(entry, builtInPatterns().end()) << entryName.toStdString();
        EXPECT_EQ(renamed(suggestionOf(*entry, 0.9), before, knownFacts()), withFacts) << entryName.toStdString();
        EXPECT_EQ(renamed(suggestionOf(*entry, 0.9), before), withoutFacts) << entryName.toStdString();
    }
}

TEST(DescriptionSuggestions, BlankOrUnrelatedDescriptionsGiveNothing) {
    EXPECT_TRUE(suggestFromDescription(u"   \n "_s).isEmpty());
    EXPECT_TRUE(suggestFromDescription(u"xyzzy plugh"_s).isEmpty());
}

TEST(DescriptionSuggestions, IntentsComeFirstThenRankedLibraryMatches) {
    // The description's "HD" comes out as "hd" in both the label and the rule, so the typed case
    // is not kept. The rule covers the full name because its template places {ext} itself, after
    // the added text.
    const auto appended = suggestFromDescription(u"append HD to the end"_s);
    ASSERT_FALSE(appended.isEmpty());
    EXPECT_EQ(appended[0].label, u"Append \"hd\" to the end"_s);
    EXPECT_EQ(appended[0].rule.type, RenameRuleType::Template);
    EXPECT_EQ(appended[0].rule.scope, RenameRuleScope::FullName);
    EXPECT_EQ(appended[0].rule.replacement, u"{name} hd{ext}"_s);
    EXPECT_EQ(appended[0].source, u"intent"_s);

    const auto replaced = suggestFromDescription(u"replace _ with -"_s);
    // At least two are required because the second is read below: the intent has to come before
    // the looser library match.
    ASSERT_GE(replaced.size(), 2);
    EXPECT_EQ(replaced[0].label, u"Replace \"_\" with \"-\""_s);
    EXPECT_EQ(replaced[0].rule.pattern, u"_"_s);
    EXPECT_EQ(replaced[0].confidence, 0.9);
    EXPECT_EQ(replaced[1].label, u"Replace underscores with spaces"_s);
    EXPECT_EQ(replaced[1].source, u"local"_s);

    // The removed text ends before "from the name", but the article stays part of it: "the sample
    // tag", not "sample tag".
    const auto removed = suggestFromDescription(u"Remove the sample tag from the name"_s);
    ASSERT_FALSE(removed.isEmpty());
    EXPECT_EQ(removed[0].label, u"Remove \"the sample tag\""_s);

    // A library match can lead the list as well; here it reaches full confidence, above the 0.9
    // that the replace intent gets.
    const auto numbered = suggestFromDescription(u"Add a 3-digit number prefix to each file"_s);
    ASSERT_FALSE(numbered.isEmpty());
    EXPECT_EQ(numbered[0].label, u"Add sequential number prefix"_s);
    EXPECT_EQ(numbered[0].confidence, 1.0);

    // Two library entries share one score, so the list also fixes the order between equals. The
    // score is 13 / 25.0 = 0.52; with 25 as an integer the division would give 0.
    const auto tied = suggestFromDescription(u"suffix"_s);
    EXPECT_EQ(labelsOf(tied), (QStringList{u"Add sequential number suffix"_s, u"Add today's date as suffix"_s}));
    for (const RuleSuggestion& suggestion : tied) EXPECT_DOUBLE_EQ(suggestion.confidence, 13 / 25.0);
}

// Typed text is literal. As a regex, "(copy)" would match only the word and leave "photo().jpg",
// and "." would match every character. The "%2" case shows that the text is not taken for a
// numbered placeholder when the label is built. Position 2 counts characters from the start, so
// "clip" becomes "cl" + "x" + "ip". The middle insertion falls between words, and a moved word
// leaves no double space behind.
TEST(DescriptionSuggestions, IntentRulesRenameAsTheirLabelsSay) {
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {u"add hd to the beginning"_s, u"Insert \"hd\" at the beginning"_s, u"clip.mkv"_s, u"hd clip.mkv"_s},
        {u"insert x at position 2"_s, u"Insert \"x\" at position 2"_s, u"clip.mkv"_s, u"clxip.mkv"_s},
        {u"insert %2 at position 2"_s, u"Insert \"%2\" at position 2"_s, u"clip.mkv"_s, u"cl%2ip.mkv"_s},
        {u"insert hd at the middle"_s, u"Insert \"hd\" in the middle"_s, u"my holiday video.mkv"_s,
         u"my hd holiday video.mkv"_s},
        {u"remove (copy)"_s, u"Remove \"(copy)\""_s, u"photo(copy).jpg"_s, u"photo.jpg"_s},
        {u"change . to _"_s, u"Replace \".\" with \"_\""_s, u"a.b.c.txt"_s, u"a_b_c.txt"_s},
        {u"swap artist and title"_s, u"Swap \"artist\" and \"title\""_s, u"artist - title.mp3"_s,
         u"title - artist.mp3"_s},
        {u"move draft to the end"_s, u"Move \"draft\" to the end"_s, u"draft report.txt"_s, u"report draft.txt"_s},
        {u"move draft to the end"_s, u"Move \"draft\" to the end"_s, u"report draft final.txt"_s,
         u"report final draft.txt"_s},
        {u"move draft to the beginning"_s, u"Move \"draft\" to the beginning"_s, u"report draft final.txt"_s,
         u"draft report final.txt"_s},
        {u"move final to the front"_s, u"Move \"final\" to the beginning"_s, u"report final.txt"_s,
         u"final report.txt"_s},
    };
    for (const auto& [description, label, before, after] : cases) {
        const auto found = labelled(suggestFromDescription(description), label);
        // Looks the suggestion up by label, not by position, since library matches may accompany
        // it. The ASSERT protects the two uses of found below.
        ASSERT_TRUE(found.has_value()) << description.toStdString();
        EXPECT_EQ(found->source, u"intent"_s);
        EXPECT_EQ(renamed(*found, before), after) << description.toStdString();
    }
}

// One unusable part must not spoil the rest: the hundred-letter removal is dropped while the
// insertion from the same sentence survives.
TEST(DescriptionSuggestions, TextsThatCannotBeUsedGiveNoIntentButTheRestStillMatches) {
    const QString longText(100, u'a');
    const auto withLongRemoval = suggestFromDescription(u"add hd to the beginning and delete "_s + longText);
    EXPECT_TRUE(labelled(withLongRemoval, u"Insert \"hd\" at the beginning"_s).has_value());
    // The opening quote in the prefix matters: it picks out removal intents and passes over
    // library names such as "Remove parenthetical content".
    for (const RuleSuggestion& suggestion : withLongRemoval) EXPECT_FALSE(suggestion.label.startsWith(u"Remove \""_s));

    // Text with braces would turn into a live placeholder once placed inside a template, so no
    // intent is made from it. The parser is called directly to keep library matches out of the
    // result.
    const auto braces = parseDescriptionIntents(u"append {counter:255} to the end"_s);
    EXPECT_TRUE(braces.isEmpty());

    const auto year = suggestFromDescription(u"Add the year and the artist to music"_s);
    ASSERT_FALSE(year.isEmpty());
    EXPECT_EQ(year[0].label, u"Add year from metadata to filename"_s);
    EXPECT_EQ(year[0].rule.replacement, u"{name} ({meta:year}){ext}"_s);
    EXPECT_EQ(year[0].rule.scope, RenameRuleScope::FullName);
    EXPECT_EQ(year[0].confidence, 0.8);
    EXPECT_EQ(renamed(year[0], u"Heat.mkv"_s, knownFacts()), u"Heat (2019).mkv"_s);
    // Leaves out the year suggestion, which is built on metadata, and requires each remaining one
    // to be a library entry with a fallback. Descriptions therefore follow the same limit as
    // browsing.
    for (const RuleSuggestion& match : year.mid(1)) {
        const auto entry = std::find_if(builtInPatterns().begin(), builtInPatterns().end(),
                                        [&](const BuiltInPattern& p) { return p.name == match.label; });
        ASSERT_NE(entry, builtInPatterns().end()) << match.label.toStdString();
        EXPECT_EQ(entry->metadata, MetadataNeed::HasFallback) << match.label.toStdString();
    }
}

// With "#" as the delimiter a slash is plain text, while between slashes "\/" is read as "/". An
// escaped backslash does not escape the slash after it, so s/a\\/b/ still splits into three parts.
// Edge spaces are trimmed from the pattern, and of bare lines the first two count as pattern and
// replacement. Group references become {$1}, which keeps "$1_backup" from running together.
TEST(PastedPatterns, EachFormGivesARegexReplaceRule) {
    const std::tuple<QString, QString, QString> cases[] = {
        {u"s#a/b#c#g"_s, u"a/b"_s, u"c"_s},
        {u"Find: (.*)\\.(\\w+)$  Replace: $1_backup.$2"_s, u"(.*)\\.(\\w+)$"_s, u"{$1}_backup.{$2}"_s},
        {u"regex: (\\d+)\nreplacement: #\\1"_s, u"(\\d+)"_s, u"#{$1}"_s},
        {u"sed -e 's/a\\/b/c/'"_s, u"a/b"_s, u"c"_s},
        {u"s/ sample//g"_s, u"sample"_s, QString()},
        {u"s/a\\\\/b/"_s, u"a\\\\"_s, u"b"_s},
        {u"(\\d+)-(\\d+)\r\n$2-$1\nignored"_s, u"(\\d+)-(\\d+)"_s, u"{$2}-{$1}"_s},
        {u"a -> b"_s, u"a"_s, u"b"_s},
    };
    for (const auto& [pasted, pattern, replacement] : cases) {
        const PastedPatternResult result = parsePastedPattern(pasted);
        // The rule and the error exclude each other: a successful paste sets only the rule, and
        // the refused ones in the next test set only the error.
        ASSERT_TRUE(result.rule.has_value())
            << pasted.toStdString() << ": " << result.error.value_or(QString()).toStdString();
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(result.source, u"imported"_s);
        EXPECT_EQ(result.rule->type, RenameRuleType::RegexReplace);
        EXPECT_EQ(result.rule->scope, RenameRuleScope::FilenameOnly);
        EXPECT_EQ(result.rule->pattern, pattern) << pasted.toStdString();
        EXPECT_EQ(result.rule->replacement, replacement) << pasted.toStdString();
    }
}

// An arrow with nothing on its left is not recognised as a form at all, while "(abc" is recognised
// and then refused for its open group. The last case is refused for its 2001-character
// replacement, although its pattern is fine.
TEST(PastedPatterns, UnreadableOrUnusablePastesSayWhy) {
    const std::pair<QString, QString> cases[] = {
        {u"   "_s, QString::fromLatin1(kEmptyPasteMessage)},
        {u"just one line"_s, QString::fromLatin1(kUndetectedPasteMessage)},
        {u" -> b"_s, QString::fromLatin1(kUndetectedPasteMessage)},
        {u"Find: (abc Replace: x"_s, QString::fromLatin1(kInvalidPatternMessage)},
        {u"Find: x Replace: "_s + QString(2001, u'y'), QString::fromLatin1(kReplacementTooLongMessage)},
    };
    for (const auto& [pasted, message] : cases) {
        const PastedPatternResult result = parsePastedPattern(pasted);
        EXPECT_FALSE(result.rule.has_value()) << pasted.toStdString();
        // Compares the optional itself with the text, so a missing error fails the check instead
        // of being dereferenced.
        EXPECT_EQ(result.error, message) << pasted.toStdString();
    }
    // This pattern compiles, but its nested repetition can make matching take exponential time on
    // a long run of "a" that does not end the name. Only the start of the message is fixed here.
    const PastedPatternResult risky = parsePastedPattern(u"Find: (a+)+$ Replace: x"_s);
    EXPECT_FALSE(risky.rule.has_value());
    EXPECT_TRUE(risky.error.value_or(QString()).startsWith(u"Warning:"_s));
}

TEST(PastedPatterns, GroupReferencesBecomeTheEnginesForm) {
    // A reference is a single digit from 1 up: "$10" is group 1 followed by a plain 0. "\0" and a
    // lone "$" are left as they are.
    EXPECT_EQ(convertGroupReferences(u"$10 \\2-$1 \\0 $"_s), u"{$1}0 {$2}-{$1} \\0 $"_s);
}

TEST(RegexFlattening, AdviceFollowsWhatTheExpressionUses) {
    const auto groups = flattenRegex(u" (\\d+)-(\\d+)-(\\d+) "_s);
    // Compares the complete list before groups[0] is read. The spaces around the expression are
    // gone from the pattern checked below.
    ASSERT_EQ(labelsOf(groups), QStringList{u"This regex has 3 capture groups. Consider breaking it into 3 separate "
                                            u"rules, each handling one capture group."_s});
    EXPECT_EQ(groups[0].rule.pattern, u"(\\d+)-(\\d+)-(\\d+)"_s);
    EXPECT_EQ(groups[0].confidence, 0.5);

    EXPECT_EQ(labelsOf(flattenRegex(u"abc"_s)), QStringList{u"This regex looks reasonably simple already."_s});
    // Four opening parentheses appear here, but two are escaped and one stands in a character
    // class. Only (y) is a capture group, too few for the advice to split the rule.
    EXPECT_EQ(labelsOf(flattenRegex(u"\\(a\\)\\(b\\)[(]x(y)"_s)),
              QStringList{u"This regex looks reasonably simple already."_s});

    // One expression can bring several pieces of advice. The first replaces just the separators;
    // the second keeps the middle part and puts \b where the lookbehind and lookahead were, with a
    // lower confidence of 0.4.
    const auto lookaround = flattenRegex(u"(?<=\\d{4})[._-](.+?)(?=\\.\\w{3,4}$)"_s);
    ASSERT_EQ(lookaround.size(), 2);
    EXPECT_EQ(lookaround[0].label, u"Replace separator characters with space"_s);
    EXPECT_EQ(lookaround[0].rule.pattern, u"[._\\-]+"_s);
    EXPECT_EQ(lookaround[1].rule.pattern, u"\\b[._-](.+?)\\b"_s);
    EXPECT_EQ(lookaround[1].confidence, 0.4);
    EXPECT_EQ(renamed(lookaround[0], u"my.holiday_clip.mkv"_s), u"my holiday clip.mkv"_s);
}

// The reason takes the place of a label, so a caller that only lists suggestions still shows it.
// The zero confidence sets it apart from the real advice above.
TEST(RegexFlattening, AnUnusableExpressionGivesOneZeroConfidenceReason) {
    const auto broken = flattenRegex(u"(abc"_s);
    ASSERT_EQ(broken.size(), 1);
    EXPECT_EQ(broken[0].label, QString::fromLatin1(kInvalidPatternMessage));
    EXPECT_EQ(broken[0].confidence, 0.0);
}

TEST(SuggestionRuleMap, ObjectsBecomeRulesWithTypeDependentDefaults) {
        // A braced list of pairs that start with a string becomes a JSON object, which keeps the
        // table short. The empty object needs Json::object(), because empty braces would give
        // null.
        struct Case {
        Json object;
        RenameRuleType type;
        RenameRuleScope scope;
        QString pattern;
        QString replacement;
    };
    // The type is matched with its exact case, so "RegexReplace" falls back to Template. An
    // unknown or absent scope takes the default of the type: the stem for regexReplace, the full
    // name for Template and insert. A null replacement counts as absent, the number 5 becomes the
    // text "5", and an array is treated like an empty object.
    const Case cases[] = {
        {Json::object(), RenameRuleType::Template, RenameRuleScope::FullName, {}, u"{name}{ext}"_s},
        {{{"type", "regexReplace"}, {"pattern", "a"}, {"replacement", nullptr}},
         RenameRuleType::RegexReplace,
         RenameRuleScope::FilenameOnly,
         u"a"_s,
         u"{name}{ext}"_s},
        {{{"type", "RegexReplace"}}, RenameRuleType::Template, RenameRuleScope::FullName, {}, u"{name}{ext}"_s},
        {{{"type", "caseTransform"}, {"scope", "extensionOnly"}, {"replacement", "lower"}},
         RenameRuleType::CaseTransform,
         RenameRuleScope::ExtensionOnly,
         {},
         u"lower"_s},
        {{{"type", "regexReplace"}, {"scope", "everywhere"}, {"replacement", 5}},
         RenameRuleType::RegexReplace,
         RenameRuleScope::FilenameOnly,
         {},
         u"5"_s},
        {{{"type", "insert"}, {"position", 3}, {"replacement", "x"}},
         RenameRuleType::Insert,
         RenameRuleScope::FullName,
         {},
         u"x"_s},
        {Json::array({1, 2}), RenameRuleType::Template, RenameRuleScope::FullName, {}, u"{name}{ext}"_s},
    };
    for (const Case& c : cases) {
        const RenameRule rule = ruleFromSuggestionMap(c.object);
        SCOPED_TRACE(c.object.dump());
        EXPECT_EQ(rule.type, c.type);
        EXPECT_EQ(rule.scope, c.scope);
        EXPECT_EQ(rule.pattern, c.pattern);
        EXPECT_EQ(rule.replacement, c.replacement);
        // The position is not taken from the object: the insert case gives 3 and still ends up at
        // 0.
        EXPECT_EQ(rule.position, 0);
    }
}

TEST(RuleSuggestions, RankingIsByConfidenceAndKeepsTheOrderOfEqualOnes) {
    const auto make = [](const char* label, double confidence) {
        return RuleSuggestion{.label = QString::fromLatin1(label),
                              .rule = {},
                              .extraSteps = {},
                              .confidence = confidence,
                              .source = {},
                              .category = {}};
    };
    // "a" and "c" tie at 0.5 and have to stay in that order, which needs a stable sort. The entry
    // with zero confidence is kept, at the end.
    const auto ranked = rankedByConfidence({make("a", 0.5), make("b", 0.9), make("c", 0.5), make("d", 0.0)});
    EXPECT_EQ(labelsOf(ranked), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"d"_s}));
}

}  // namespace
}  // namespace vlx
