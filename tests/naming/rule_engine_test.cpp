// The rename rule engine: one table of rules over real-looking names (every
// type, every scope, conditions, file filters, positions in characters), the
// hygiene every generated name passes, and a profile's rules run in order.
#include "app/naming/engine/generated_name.h"
#include "app/naming/engine/profile_naming.h"
#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/engine/text_rules.h"
#include "app/naming/rules/rule_json.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds a rule from the four fields nearly all cases need and leaves the rest at their defaults.
// The default scope leaves the extension alone, so a case that expects the extension to change has
// to name another scope.
RenameRule ruleOf(RenameRuleType type, const QString& pattern, const QString& replacement,
                  RenameRuleScope scope = RenameRuleScope::FilenameOnly) {
    RenameRule rule;
    rule.type = type;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.scope = scope;
    return rule;
}

// For insert and remove rules, which work by position and have no pattern. The scope defaults to
// the full name here, unlike in ruleOf, so positions count over the whole text unless a case
// narrows it.
RenameRule positioned(RenameRuleType type, const QString& text, qint64 position, qint64 count,
                      RenameRuleScope scope = RenameRuleScope::FullName) {
    // The text to insert travels in the replacement field; remove cases pass it empty.
    RenameRule rule = ruleOf(type, {}, text, scope);
    rule.position = position;
    rule.count = count;
    return rule;
}

// Puts a condition on an upper-case rule, so the result itself tells whether the condition held:
// the stem of "a.mkv" turns into "A" or stays. Names used with it need a lower-case letter in the
// stem, or both outcomes would look the same.
RenameRule upperWhen(const QString& condition, const QString& op, const QString& value, bool negate = false) {
    RenameRule rule = ruleOf(RenameRuleType::CaseTransform, {}, QStringLiteral("upper"));
    rule.condition = condition;
    rule.conditionOperator = op;
    rule.conditionValue = value;
    rule.conditionNegate = negate;
    return rule;
}

// Uses the same visible upper-case effect to show whether the file filter let the name through.
RenameRule filtered(const QString& filter) {
    RenameRule rule = ruleOf(RenameRuleType::CaseTransform, {}, QStringLiteral("upper"));
    rule.fileFilter = filter;
    return rule;
}

// The scope stays at the stem, so a "$" in the pattern matches before the extension: "(\d+)$"
// finds the 12 in "Show 12.mkv".
RenameRule regexOf(const QString& pattern, const QString& replacement, bool caseSensitive = true,
                   bool firstMatchOnly = false) {
    RenameRule rule = ruleOf(RenameRuleType::RegexReplace, pattern, replacement);
    rule.caseSensitive = caseSensitive;
    rule.firstMatchOnly = firstMatchOnly;
    return rule;
}

// Takes the rule by value, so the caller's rule keeps its state and only the returned copy is
// disabled.
RenameRule switchedOff(RenameRule rule) {
    rule.enabled = false;
    return rule;
}

// One row of the table below: a rule, the name it is applied to and the name it must give. The
// counter comes last with a default, so only a row that depends on it has to state it.
struct RuleCase {
    const char* what;
    RenameRule rule;
    QString name;
    QString expected;
    qint64 counter = 1;
};

// A fixed date keeps the date-insert row independent of the clock: {fdate:yyyy-MM-dd} must give
// 2026-03-20.
const QDateTime kRuleFileDate(QDate(2026, 3, 20), QTime(14, 30, 52));

// Applies one rule per row to one name, without a file path. A rule that is disabled, filtered
// out, unable to compile or stopped by the step limit must return its input unchanged, never an
// error or a half-made name.
TEST(RuleEngine, EachRuleGivesTheNameItsTypeAndScopeMake) {
    using T = RenameRuleType;
    using S = RenameRuleScope;
    // Positions count whole characters, not UTF-16 units, and negative ones count from the end: -4
    // in the six characters of "abcdef" is index 2, giving "ab_xcdef", and -1 on "ab😀" lands
    // before the whole emoji. Positions and counts outside the name are clamped, even at the
    // 64-bit limits, so the arithmetic must not overflow. {counter:3:10} pads to three digits and
    // starts at 10, so counter 1 gives 010. {EXT} comes without its dot and "eq" compares exact
    // case, so "mkv" does not match "a.MKV", while a file filter ignores case.
    const RuleCase cases[] = {
        {"filename-only upper case", ruleOf(T::CaseTransform, {}, u"upper"_s), u"clip.mkv"_s, u"CLIP.mkv"_s},
        {"extension-only lower case", ruleOf(T::CaseTransform, {}, u"LOWER"_s, S::ExtensionOnly), u"Photo.JPG"_s,
         u"Photo.jpg"_s},
        {"full-name upper case", ruleOf(T::CaseTransform, {}, u"upper"_s, S::FullName), u"clip.mkv"_s, u"CLIP.MKV"_s},
        {"sentence case", ruleOf(T::CaseTransform, {}, u"sentence"_s), u"hELLO World.txt"_s, u"Hello world.txt"_s},
        {"sentence case of a letter outside the BMP", ruleOf(T::CaseTransform, {}, u"sentence"_s),
         u"\U00010428\U00010400x.txt"_s, u"\U00010400\U00010428x.txt"_s},
        {"unknown case mode", ruleOf(T::CaseTransform, {}, u"wavy"_s), u"Clip.mkv"_s, u"Clip.mkv"_s},
        {"counter with its default template", ruleOf(T::Counter, {}, {}, S::FullName), u"trip.mp4"_s, u"trip 007"_s, 7},
        {"counter with a start", ruleOf(T::Counter, {}, u"{counter:3:10}"_s, S::FilenameOnly), u"a.jpg"_s,
         u"010.jpg"_s},
        {"template on the full name", ruleOf(T::Template, {}, u"{left:3}{ext}"_s, S::FullName), u"Holiday.mov"_s,
         u"Hol.mov"_s},
        {"conditional template", ruleOf(T::Conditional, {}, u"{if:eq:{EXT}:mkv:Matroska:Other}{ext}"_s, S::FullName),
         u"a.mkv"_s, u"Matroska.mkv"_s},
        {"date insert from the file date", ruleOf(T::DateInsert, {}, u"{fdate:yyyy-MM-dd} {name}"_s), u"beach.jpg"_s,
         u"2026-03-20 beach.jpg"_s},
        {"metadata insert with its default", ruleOf(T::MetadataInsert, {}, {}), u"clip.mkv"_s, u"clip.mkv"_s},
        {"insert from the end", positioned(T::Insert, u"_x"_s, -4, 0), u"abcdef"_s, u"ab_xcdef"_s},
        {"insert past the end is clamped", positioned(T::Insert, u"!"_s, 99, 0), u"abc"_s, u"abc!"_s},
        {"insert with an empty text", positioned(T::Insert, {}, 1, 0), u"abc"_s, u"abc"_s},
        {"insert after an emoji", positioned(T::Insert, u"_"_s, 1, 0, S::FilenameOnly), u"\U0001F600b.txt"_s,
         u"\U0001F600_b.txt"_s},
        {"insert before a trailing emoji", positioned(T::Insert, u"_"_s, -1, 0, S::FilenameOnly), u"ab\U0001F600.txt"_s,
         u"ab_\U0001F600.txt"_s},
        {"remove runs to the end", positioned(T::Remove, {}, 2, 100), u"abcdef"_s, u"ab"_s},
        {"remove nothing with count 0", positioned(T::Remove, {}, 2, 0), u"abcdef"_s, u"abcdef"_s},
        {"remove an emoji whole", positioned(T::Remove, {}, -1, 1, S::FilenameOnly), u"a\U0001F600.txt"_s, u"a.txt"_s},
        {"remove with the largest count", positioned(T::Remove, {}, 1, std::numeric_limits<qint64>::max()), u"abc"_s,
         u"a"_s},
        {"remove from far before the start", positioned(T::Remove, {}, std::numeric_limits<qint64>::min(), 1), u"abc"_s,
         u"bc"_s},
        {"regex with a Unicode property", regexOf(u"\\p{L}+"_s, u"X"_s, true), u"abc123"_s, u"X123"_s},
        {"regex with groups in the replacement", regexOf(u"(\\d+)x(\\d+)"_s, u"S{$1}E{$2}"_s), u"Show 1x02.mkv"_s,
         u"Show S1E02.mkv"_s},
        {"regex first match only, any case", regexOf(u"copy"_s, u"X"_s, false, true), u"a COPY copy.txt"_s,
         u"a X copy.txt"_s},
        {"the same pattern in exact case", regexOf(u"copy"_s, u"X"_s, true, true), u"a COPY copy.txt"_s,
         u"a COPY X.txt"_s},
        {"regex first match only without a match", regexOf(u"zzz"_s, u"y"_s, true, true), u"abc.txt"_s, u"abc.txt"_s},
        {"regex in PCRE style", regexOf(u"(?P<ep>\\d+)$"_s, u"E{$1}"_s), u"Show 12.mkv"_s, u"Show E12.mkv"_s},
        {"regex that cannot compile", regexOf(u"("_s, u"x"_s), u"a(b.txt"_s, u"a(b.txt"_s},
        {"regex that hits the step limit", regexOf(u"(a+)+$"_s, u"x"_s), QString(30, u'a') + u"b.txt"_s,
         QString(30, u'a') + u"b.txt"_s},
        {"rearrange", ruleOf(T::Rearrange, u"^(.+) - (.+)$"_s, u"{2} - {1}"_s), u"Artist - Song.mp3"_s,
         u"Song - Artist.mp3"_s},
        {"switched off", switchedOff(ruleOf(T::CaseTransform, {}, u"upper"_s)), u"clip.mkv"_s, u"clip.mkv"_s},
        {"filter found in any case", filtered(u"\\.mkv$"_s), u"Show.MKV"_s, u"SHOW.MKV"_s},
        {"filter not found", filtered(u"^sample"_s), u"My sample.mkv"_s, u"My sample.mkv"_s},
        {"filter that cannot compile lets nothing through", filtered(u"("_s), u"clip.mkv"_s, u"clip.mkv"_s},
        {"condition on the extension holds", upperWhen(u"{EXT}"_s, u"eq"_s, u"mkv"_s), u"a.mkv"_s, u"A.mkv"_s},
        {"condition on the extension fails", upperWhen(u"{EXT}"_s, u"eq"_s, u"mkv"_s), u"a.MKV"_s, u"a.MKV"_s},
        {"negated condition", upperWhen(u"{EXT}"_s, u"eq"_s, u"mkv"_s, true), u"a.avi"_s, u"A.avi"_s},
        {"truthy condition on an empty value", upperWhen(u"{meta:title}"_s, u"truthy"_s, {}), u"a.mkv"_s, u"a.mkv"_s},
        {"truthy condition negated", upperWhen(u"{meta:title}"_s, u"truthy"_s, {}, true), u"a.mkv"_s, u"A.mkv"_s},
        {"condition sees the whole name", upperWhen(u"{name}"_s, u"contains"_s, u"."_s), u"a.b.mkv"_s, u"A.B.mkv"_s},
        {"numeric condition", upperWhen(u"{name}"_s, u"gt"_s, u"100"_s), u"1080p.mkv"_s, u"1080P.mkv"_s},
    };
    for (const RuleCase& c : cases) {
        // The row's description is added to the message because every row fails on this same line;
        // EXPECT lets the remaining rows still run.
        EXPECT_EQ(applyRenameRule(c.rule, c.name, c.counter, std::nullopt, kRuleFileDate), c.expected) << c.what;
    }
}

// Removing the extension must remove its separator as well, and adding one must yield a single dot
// however many the rule wrote.
TEST(RuleEngine, AnExtensionRuleOnANameWithoutExtensionLeavesNoDanglingDot) {
    const RenameRule drop = ruleOf(RenameRuleType::RegexReplace, u"^.*$"_s, {}, RenameRuleScope::ExtensionOnly);
    EXPECT_EQ(applyRenameRule(drop, u"notes.txt"_s, 1), u"notes"_s);
    // The name has no extension to select, so the rule works on an empty part; its two leading
    // dots end up as the one separator in "notes.txt".
    const RenameRule add = ruleOf(RenameRuleType::Template, {}, u"..txt"_s, RenameRuleScope::ExtensionOnly);
    EXPECT_EQ(applyRenameRule(add, u"notes"_s, 1), u"notes.txt"_s);
}

// Each row makes the rule produce exactly the given output, so what is tested is the cleaning that
// follows a rule. Separators and control characters are dropped from a name that is otherwise
// usable, as in "sub/dir.mkv" to "subdir.mkv". When no usable stem is left, the result is the
// input name, which is why many rows expect "clip.mkv".
TEST(RuleEngine, EveryGeneratedNameIsASafeFileName) {
    const struct {
        const char* what;
        QString output;
        QString expected;
    } cases[] = {
        {"a slash", u"../../etc/passwd"_s, u"clip.mkv"_s},
        {"a folder in the name", u"sub/dir.mkv"_s, u"subdir.mkv"_s},
        {"a backslash", u"a\\b.mkv"_s, u"ab.mkv"_s},
        {"a NUL and a control character", QString(u"a"_s) + QChar(0) + u"b\tc.mkv"_s, u"abc.mkv"_s},
        {"two dots", u".."_s, u"clip.mkv"_s},
        {"one dot", u"."_s, u"clip.mkv"_s},
        {"nothing", u""_s, u"clip.mkv"_s},
        {"white space", u"   "_s, u"clip.mkv"_s},
        {"an extension alone", u".mkv"_s, u"clip.mkv"_s},
        {"dots before the extension", u"...mkv"_s, u"clip.mkv"_s},
        {"a leading dot", u".hidden name.mkv"_s, u"hidden name.mkv"_s},
    };
    for (const auto& c : cases) {
        // Replacing the whole full name with the row's text lets the rule hand over any output,
        // including an empty one.
        const RenameRule rule = ruleOf(RenameRuleType::RegexReplace, u"^.*$"_s, c.output, RenameRuleScope::FullName);
        EXPECT_EQ(applyRenameRule(rule, u"clip.mkv"_s, 1), c.expected) << c.what;
    }
}

// The limit counts UTF-8 bytes, not characters, so the inserted letter is one that takes two
// bytes.
TEST(RuleEngine, ALongGeneratedNameIsCutToTheByteLimitKeepingItsExtension) {
    const RenameRule grow =
        positioned(RenameRuleType::Insert, QString(300, QChar(0x00E9)), 0, 0, RenameRuleScope::FilenameOnly);
    const QString name = applyRenameRule(grow, u"clip.mkv"_s, 1);
    // 125 two-byte characters and ".mkv" make 254 bytes; one more would not fit.
    EXPECT_EQ(name, QString(125, QChar(0x00E9)) + u".mkv"_s);
}

// A template that comes out empty, or leaves nothing but an extension, counts as no result, and
// the name stays as it was.
TEST(RuleEngine, AnEmptyTemplateKeepsTheName) {
    const RenameRule empty = ruleOf(RenameRuleType::Template, {}, {}, RenameRuleScope::FullName);
    EXPECT_EQ(applyRenameRule(empty, u"holiday.jpg"_s, 1), u"holiday.jpg"_s);
    // The stem is three spaces, so {trim} gives nothing and only ".jpg" would remain. The original
    // comes back with its spaces, uncleaned.
    const RenameRule trimmed = ruleOf(RenameRuleType::Template, {}, u"{trim}{ext}"_s, RenameRuleScope::FullName);
    EXPECT_EQ(applyRenameRule(trimmed, u"   .jpg"_s, 1), u"   .jpg"_s);
}

// An expansion that grows too long is given up as a whole, not cut: a shortened result would be a
// name no rule asked for.
TEST(RuleEngine, AnExpansionPastTheTemplateCapKeepsTheName) {
    const QString name = QString(3000, u'a') + u".mkv"_s;
    // Two copies of a 3000-letter stem come to 6000 characters before the extension. The input
    // comes back at full length, so the byte limit for generated names does not touch it either.
    const RenameRule doubled = ruleOf(RenameRuleType::Template, {}, u"{name}{name}{ext}"_s, RenameRuleScope::FullName);
    EXPECT_EQ(applyRenameRule(doubled, name, 1), name);
    // Here the growth comes from the number of matches: each of 3000 letters would be replaced by
    // the 3000-letter stem, nine million characters in total. The cap therefore has to hold for
    // the summed replacements, not only for each one.
    const RenameRule everyLetter = ruleOf(RenameRuleType::RegexReplace, u"a"_s, u"{name}"_s);
    EXPECT_EQ(applyRenameRule(everyLetter, name, 1), name);
    // Under the cap the same rule applies.
    EXPECT_EQ(applyRenameRule(everyLetter, u"aa.mkv"_s, 1), u"aaaa.mkv"_s);
}

TEST(RuleEngine, AnUnchangedNameComesBackExactlyAsItWas) {
    // A name the cleaner would change is still no new name when no rule changed it.
    const RenameRule off = switchedOff(ruleOf(RenameRuleType::CaseTransform, {}, u"upper"_s));
    EXPECT_EQ(applyRenameRule(off, u"a  b:c.mkv"_s, 1), u"a  b:c.mkv"_s);
    // A profile without rules goes through the list function and must keep the double space and
    // the colon too.
    EXPECT_EQ(applyRenameRules({}, u"a  b:c.mkv"_s), u"a  b:c.mkv"_s);
}

TEST(RuleEngine, ProfileRulesRunInOrderAndOnlyTheLastNameIsCleaned) {
    // The first rule's output holds "//" that the second rule turns into a
    // separator; cleaning between the rules would have lost it.
    const QList<RenameRule> rules{ruleOf(RenameRuleType::RegexReplace, u" "_s, u"//"_s),
                                  ruleOf(RenameRuleType::RegexReplace, u"//"_s, u" - "_s),
                                  ruleOf(RenameRuleType::Counter, {}, u"{counter:2} {name}"_s)};
    // The stem goes from "Artist Song" to "Artist//Song" to "Artist - Song", and the counter value
    // 5 then puts "05 " in front.
    EXPECT_EQ(applyRenameRules(rules, u"Artist Song.mp3"_s, 5), u"05 Artist - Song.mp3"_s);
    // The first rule's "../x.txt" reaches the second rule as it is. The final cleaning still has
    // to remove the climb, leaving "X.txt", so the late cleaning must run whichever rule comes
    // last.
    const QList<RenameRule> escaping{
        ruleOf(RenameRuleType::Template, {}, u"../{name}{ext}"_s, RenameRuleScope::FullName),
        ruleOf(RenameRuleType::CaseTransform, {}, u"upper"_s)};
    EXPECT_EQ(applyRenameRules(escaping, u"x.txt"_s), u"X.txt"_s);
}

// {name} keeps the inner dots of "The.Show.S01E01" and drops only the last extension, in both
// scopes.
TEST(RuleEngine, TheNameTokenIsTheSelectedPartWithoutItsExtension) {
    const RenameRule whole = ruleOf(RenameRuleType::Template, {}, u"[{name}]{ext}"_s, RenameRuleScope::FullName);
    EXPECT_EQ(applyRenameRule(whole, u"The.Show.S01E01.mkv"_s, 1), u"[The.Show.S01E01].mkv"_s);
    // With the stem as scope the extension is put back after the rule, so the template must not
    // write {ext} itself. The full-name template above has to, or the extension would be lost.
    const RenameRule stemOnly = ruleOf(RenameRuleType::Template, {}, u"[{name}]"_s);
    EXPECT_EQ(applyRenameRule(stemOnly, u"The.Show.S01E01.mkv"_s, 1), u"[The.Show.S01E01].mkv"_s);
}

TEST(RuleEngine, FolderTokensReadTheFilePath) {
    // {parent} is the name of the folder that directly holds the file, here "Holidays", taken from
    // the path given as the fourth argument and not from the name.
    const RenameRule prefix =
        ruleOf(RenameRuleType::Template, {}, u"{parent} - {name}{ext}"_s, RenameRuleScope::FullName);
    EXPECT_EQ(applyRenameRule(prefix, u"clip.mkv"_s, 1, u"/media/Holidays/clip.mkv"_s), u"Holidays - clip.mkv"_s);
}

TEST(RuleEngine, ASlowReplacementIsLoggedWithItsPatternCut) {
    // Exactly 250 ms is not yet slow; the line starts at 251.
    EXPECT_FALSE(slowRegexLogLine(u"a+"_s, 250, 10).has_value());
    // The "%1" belongs to the pattern and must reach the log unchanged. Filling the message with
    // chained arg() calls would replace it with a later value.
    EXPECT_EQ(slowRegexLogLine(u"%1 a+"_s, 251, 12),
              u"TemplateEngine: slow regex (251 ms) pattern=\"%1 a+\" inputLen=12"_s);
    // 79 letters and the emoji are 80 characters but 81 UTF-16 units. The cut falls after the
    // emoji, never inside its surrogate pair, and an ellipsis stands for the dropped "tail".
    const QString longPattern = QString(79, u'x') + u"\U0001F600"_s + u"tail"_s;
    EXPECT_EQ(slowRegexLogLine(longPattern, 400, 4096), u"TemplateEngine: slow regex (400 ms) pattern=\""_s +
                                                            QString(79, u'x') + u"\U0001F600\u2026\" inputLen=4096"_s);
}

// Stores the rules through the same encoder the JSON tests cover, so the profile tests run the
// path from stored text to renamed file.
RenameProfile profileOf(const QList<RenameRule>& rules) {
    RenameProfile profile;
    profile.name = u"Mine"_s;
    profile.rulesJson = encodeRenameRules(rules);
    return profile;
}

TEST(ProfileNaming, StoredRulesRunInOrder) {
    // The first rule sees only the stem "my.holiday_clip", so the dot before "mkv" is not turned
    // into a space.
    const RenameProfile profile = profileOf({ruleOf(RenameRuleType::RegexReplace, u"[._]+"_s, u" "_s),
                                             ruleOf(RenameRuleType::CaseTransform, {}, u"upper"_s)});
    EXPECT_EQ(applyRenameProfileRules(profile, u"my.holiday_clip.mkv"_s), u"MY HOLIDAY CLIP.mkv"_s);
    RenameProfile unreadable = profile;
    // Text that cannot be read gives an empty rule list, so the name comes back unchanged and no
    // error is raised.
    unreadable.rulesJson = u"not json"_s;
    EXPECT_EQ(applyRenameProfileRules(unreadable, u"my.clip.mkv"_s), u"my.clip.mkv"_s);
}

TEST(ProfileNaming, AppendTextThenEachProfileOverTheNameBefore) {
    LocalNamingOptions options;
    // The text is trimmed and joined to the stem with a single space, ahead of the extension.
    options.appendText = u"  HD "_s;
    EXPECT_EQ(applyRenameProfile(u"clip.mkv"_s, options), u"clip HD.mkv"_s);

    // This profile leaves only ".mkv", which is refused as a name, so the next profile receives
    // "clip.mkv" again and numbers it. A bad result from one profile neither ends the chain nor
    // reaches the following profile.
    const RenameProfile toExtension =
        profileOf({ruleOf(RenameRuleType::Template, {}, u"{ext}"_s, RenameRuleScope::FullName)});
    const RenameProfile numbered = profileOf({ruleOf(RenameRuleType::Counter, {}, u"{counter:2} {name}"_s)});
    options.appendText.clear();
    options.profiles = {toExtension, numbered};
    EXPECT_EQ(applyRenameProfile(u"clip.mkv"_s, options), u"01 clip.mkv"_s);
}

// In every row stem and extension joined give back the name, so code may split a name and rebuild
// it without loss. A leading dot starts no extension, a dot in a folder part before "/" does not
// count, a backslash is an ordinary character, and a trailing dot is an extension of its own.
TEST(GeneratedName, StemAndExtensionSplitAsAPathsDo) {
    const struct {
        QString name;
        QString stem;
        QString extension;
    } cases[] = {{u"clip.mkv"_s, u"clip"_s, u".mkv"_s},     {u"The.Show.S01E01.mkv"_s, u"The.Show.S01E01"_s, u".mkv"_s},
                 {u".hidden"_s, u".hidden"_s, u""_s},       {u"noext"_s, u"noext"_s, u""_s},
                 {u"dir.d/file"_s, u"dir.d/file"_s, u""_s}, {u"a\\b.c\\d.e"_s, u"a\\b.c\\d"_s, u".e"_s},
                 {u"trailing."_s, u"trailing"_s, u"."_s}};
    for (const auto& c : cases) {
        EXPECT_EQ(fileNameStem(c.name), c.stem) << c.name.toStdString();
        EXPECT_EQ(fileNameExtension(c.name), c.extension) << c.name.toStdString();
    }
}

}  // namespace
}  // namespace vlx
