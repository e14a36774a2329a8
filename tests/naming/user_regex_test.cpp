/*
 * Exercises the user-regex layer end to end: rewriting PCRE syntax, compiling a pattern under
 * ECMAScript meaning, refusing unusable patterns, stopping runaway matches, replacing matches
 * through a callback, and producing the one-line verdict on a pattern. Table-driven tests pair a
 * row struct with a TEST_P body and a list of rows, so a new case usually needs only a new row.
 * Single tests cover the length and matching limits, where inputs are built at run time. Tests
 * share no state; each compiles its own regex from pattern text.
 */
#include "app/naming/user_regex.h"

#include "tests/support/fixtures.h"
#include "tests/support/refusal_text.h"

#include <gtest/gtest.h>

namespace {

using vlx::RegexIssueSeverity;

// Reads up to the terminating null, so a row cannot carry an embedded U+0000: the text would end
// there.
QString u16(const char16_t* text) {
    return QString::fromUtf16(text);
}

struct TranslationCase {
    const char16_t* pattern;
    const char16_t* translated;
    // Empty means the translation must report no issue at all; messageStart is then not read.
    std::optional<RegexIssueSeverity> severity;
    // Compared as a prefix, so wording that follows it in the real message may change without
    // breaking the row.
    const char16_t* messageStart;
};

class PcreTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(PcreTranslation, RewritesAndNotes) {
    const auto& c = GetParam();
    const auto t = vlx::translatePcrePattern(u16(c.pattern));
    EXPECT_EQ(t.original, u16(c.pattern));
    EXPECT_EQ(t.translated, u16(c.translated));
    if (!c.severity) {
        EXPECT_TRUE(t.issues.isEmpty());
        // Leaves before issues[0] is touched, since the list is empty here.
        return;
    }
    // Exactly one issue, even when a construct occurs twice: end\Z|fin\z has two anchors rewritten
    // but one note, and (?im)a(?s)b loses two flag groups while the note names the first. ASSERT
    // stops the test before the indexing below.
    ASSERT_EQ(t.issues.size(), 1);
    EXPECT_EQ(t.issues[0].severity, *c.severity);
    EXPECT_TRUE(t.issues[0].message.startsWith(u16(c.messageStart))) << t.issues[0].message.toStdString();
}

// The row with an escaped backslash before A guards against a plain text search for \A: the
// backslash pair is consumed first, so the A is a literal and nothing changes. The rows with
// severity Error expect the pattern back as written, while the Warning rows expect a rewrite that
// loses the possessive or atomic behaviour.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcreTranslation,
    ::testing::Values(
        TranslationCase{u"(?P<ep>\\d+)", u"(?<ep>\\d+)", RegexIssueSeverity::AutoFixed,
                        u"PCRE named group (?P<name>) converted to ECMAScript (?<name>)"},
        TranslationCase{u"\\AShow", u"^Show", RegexIssueSeverity::AutoFixed, u"PCRE \\A anchor converted to ^"},
        TranslationCase{u"end\\Z|fin\\z", u"end$|fin$", RegexIssueSeverity::AutoFixed,
                        u"PCRE \\Z/\\z anchor converted to $"},
        TranslationCase{u"\\\\A", u"\\\\A", std::nullopt, u""},
        TranslationCase{u"a++b", u"a+b", RegexIssueSeverity::Warning, u"Possessive quantifiers"},
        TranslationCase{u"(?>ab)", u"(?:ab)", RegexIssueSeverity::Warning, u"Atomic groups"},
        TranslationCase{u"(?i)show", u"show", RegexIssueSeverity::Info, u"Inline flags (?i) removed."},
        TranslationCase{u"(?im)a(?s)b", u"ab", RegexIssueSeverity::Info, u"Inline flags (?im) removed."},
        TranslationCase{u"(?(1)a|b)", u"(?(1)a|b)", RegexIssueSeverity::Error, u"Conditional patterns"},
        TranslationCase{u"(a(?R)?b)", u"(a(?R)?b)", RegexIssueSeverity::Error, u"Recursive patterns"},
        TranslationCase{u"\\p{L}+\\P{N}", u"\\p{L}+\\P{N}", std::nullopt, u""}));

// How a pattern reads is ECMAScript's meaning, not the engine's.
struct MeaningCase {
    const char16_t* pattern;
    bool caseSensitive;
    const char16_t* subject;
    const char16_t* firstMatch;  // nullptr: no match
};

class EcmaScriptMeaning : public ::testing::TestWithParam<MeaningCase> {};

TEST_P(EcmaScriptMeaning, FindsWhatEcmaScriptFinds) {
    const auto& c = GetParam();
    const auto regex = vlx::compileUserRegex(u16(c.pattern), c.caseSensitive);
    // Without this a refused pattern would look like a correct "no match" in the rows that expect
    // nullptr.
    ASSERT_TRUE(regex.isValid());
    const auto match = regex.firstMatch(u16(c.subject));
    if (!c.firstMatch) {
        // The streamed text is evaluated only when the expectation fails, which is just when match
        // holds a value, so the dereference is valid.
        EXPECT_FALSE(match.has_value()) << match->captured().toStdString();
        return;
    }
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->captured(), u16(c.firstMatch));
}

// Rows pick inputs where the two dialects part. With c$ on "abc\n", PCRE by default accepts the
// position before a final newline, ECMAScript does not. [[:a]] is the class of [, : and a followed
// by a literal ], so "x:]" gives ":]". \w stays ASCII, so the accented letters around t are left
// out. (?i)show finds nothing in SHOW because translation drops the flag and the row asks for case
// sensitivity.
INSTANTIATE_TEST_SUITE_P(
    Cases, EcmaScriptMeaning,
    ::testing::Values(MeaningCase{u"a\\sb", true, u"a\u00a0b", u"a\u00a0b"},
                      MeaningCase{u"a\\Sb", true, u"a\u3000b", nullptr},
                      MeaningCase{u"a[\\s]b", true, u"a\ufeffb", u"a\ufeffb"},
                      MeaningCase{u"a.b", true, u"a\u2028b a\nb", nullptr},
                      MeaningCase{u"a.b", true, u"a\u00e9b", u"a\u00e9b"},
                      MeaningCase{u"c$", true, u"abc\n", nullptr},
                      MeaningCase{u"c$", true, u"abc", u"c"},
                      MeaningCase{u"end\\Z", true, u"the end\n", nullptr},
                      MeaningCase{u"\\u0041", true, u"xA", u"A"},
                      MeaningCase{u"\\u00e9", true, u"caf\u00e9", u"\u00e9"},
                      MeaningCase{u"a[^]b", true, u"a\nb", u"a\nb"},
                      MeaningCase{u"a[]b", true, u"ab", nullptr},
                      MeaningCase{u"\\v", true, u"x\x0bx", u"\x0b"},
                      MeaningCase{u"\\h\\e\\R\\N\\K\\G\\Q\\E", true, u"heRNKGQE", u"heRNKGQE"},
                      MeaningCase{u"[[:a]]", true, u"x:]", u":]"},
                      MeaningCase{u"\\p{Lu}+", true, u"abc \u00c9T\u00c9", u"\u00c9T\u00c9"},
                      MeaningCase{u"\\p{Greek}", true, u"ab\u03b1", u"\u03b1"},
                      MeaningCase{u"\\P{N}+", true, u"12ab3", u"ab"},
                      MeaningCase{u"\\w+", true, u"\u00e9t\u00e9", u"t"},
                      MeaningCase{u"(?P<ep>\\d+)", true, u"Show E12", u"12"},
                      MeaningCase{u"\\AShow", true, u"My Show", nullptr},
                      MeaningCase{u"x264", false, u"Film.X264.mkv", u"X264"},
                      MeaningCase{u"(?i)show", true, u"SHOW", nullptr}));

TEST(CompileUserRegex, RefusesWhatCannotBeUsed) {
    // 1000 characters is the last accepted length; the list below adds one more to cross it.
    const QString longest = QString(1000, u'a');
    EXPECT_TRUE(vlx::compileUserRegex(longest, true).isValid());
    for (const QString& pattern :
         {QString(), QString(longest + u'a'), QStringLiteral("("), QStringLiteral("\\p{NoSuchScript}"),
          QStringLiteral("(*LIMIT_MATCH=999999999)a"), QStringLiteral("(*UTF)a"), QStringLiteral("(?<=\\d+)x"),
          QStringLiteral("(a)(?(1)b|c)"), QStringLiteral("(a(?R)?b)")}) {
        const auto regex = vlx::compileUserRegex(pattern, true);
        EXPECT_FALSE(regex.isValid()) << pattern.toStdString();
        // A refused pattern must also match nothing. The subject holds text that several of them
        // could find if they ran: "a1x" for the lookbehind, "ab" for the recursive one, and a
        // plain "a" for those starting with a verb.
        EXPECT_FALSE(regex.matchesAnywhere(QStringLiteral("a1x ab (*UTF)a")));
    }
    // An escaped parenthesis repeated by *, and below it a class holding both characters, contain
    // "(*" without opening a verb. The refusal therefore has to respect escapes and classes
    // instead of searching for the two characters.
    EXPECT_TRUE(vlx::compileUserRegex(QStringLiteral("\\(*a"), true).matchesAnywhere(QStringLiteral("((a")));
    EXPECT_TRUE(vlx::compileUserRegex(QStringLiteral("[(*]a"), true).matchesAnywhere(QStringLiteral("*a")));
}

TEST(CompileUserRegex, CatastrophicPatternStopsAsNoMatchWithAWarning) {
    // 4001 units, below the 4096 that matching looks at, so the whole name is tried. The "!" at
    // the end keeps each pattern from succeeding and forces it through its backtracking.
    const QString name = QString(4000, u'a') + QStringLiteral("!");
    for (const QString& pattern : {QStringLiteral("^(\\w+\\s?)*$"), QStringLiteral("\\w*\\w*\\w*\\w*[0-9]"),
                                   QStringLiteral("(a|aa)+$")}) {
        // Created anew for each pattern, so a warning logged for an earlier one cannot satisfy the
        // check at the end of the loop body.
        vlx::test::LogCapture log;
        const auto regex = vlx::compileUserRegex(pattern, true);
        ASSERT_TRUE(regex.isValid()) << pattern.toStdString();
        const auto all = regex.matchAll(name);
        EXPECT_TRUE(all.limitHit) << pattern.toStdString();
        EXPECT_TRUE(all.matches.isEmpty());
        // Starts false, so only the call can make it true.
        bool limitHit = false;
        EXPECT_FALSE(regex.matchesAnywhere(name, &limitHit));
        EXPECT_TRUE(limitHit);
        // Hitting the limit counts as no match, so the name has to come back unchanged and not
        // partly replaced.
        EXPECT_EQ(vlx::replaceUserRegexMatches(regex, name, [](const auto&) { return QStringLiteral("X"); }, false),
                  name);
        EXPECT_TRUE(log.contains(QString::fromLatin1(vlx::kMatchLimitWarning)));
    }
    // An ordinary pattern over a long name stays well inside the limits.
    bool limitHit = true;
    // The flag goes in as true, so the check after this proves that the call clears it and does
    // not merely leave it alone.
    EXPECT_TRUE(vlx::compileUserRegex(QStringLiteral("a+!"), true).matchesAnywhere(name, &limitHit));
    EXPECT_FALSE(limitHit);
}

// The replacement with {$0}, {$1}... standing for the whole match and its groups.
static QString expandGroupReferences(const QString& replacement, const QRegularExpressionMatch& match) {
    // Matches only the complete form {$digits}; other braces or dollar signs in the replacement
    // are copied as plain text. Static, so it is compiled once.
    static const QRegularExpression groupReference(QStringLiteral("\\{\\$(\\d+)\\}"));
    QString out;
    // Index of the first unit of the replacement not yet dealt with.
    qsizetype copied = 0;
    auto it = groupReference.globalMatch(replacement);
    while (it.hasNext()) {
        const auto ref = it.next();
        out += QStringView(replacement).mid(copied, ref.capturedStart() - copied);
        bool ok = false;
        const int group = ref.captured(1).toInt(&ok);
        // A number too large for int, or above the last group that took part in the match, expands
        // to nothing. For (a)|(b) on "a" the last captured index is 1, so {$2} vanishes; on "b" it
        // is 2, so {$2} gives "b" and {$7} vanishes.
        if (ok && group <= match.lastCapturedIndex())
            out += match.captured(group);
        // Moves past the reference even when it expanded to nothing, so its raw text never reaches
        // the output.
        copied = ref.capturedEnd();
    }
    // The tail after the last reference, or the entire replacement when it has none.
    out += QStringView(replacement).mid(copied);
    return out;
}

struct ReplaceCase {
    const char16_t* pattern;
    bool firstMatchOnly;
    const char16_t* replacement;
    const char16_t* subject;
    const char16_t* expected;
};

class UserRegexReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(UserRegexReplace, ReplacesWithGroups) {
    const auto& c = GetParam();
    // Validity is not asserted because the row with a lone "(" is refused and expects its subject
    // back untouched.
    const auto regex = vlx::compileUserRegex(u16(c.pattern), true);
    const QString replacement = u16(c.replacement);
    const auto result = vlx::replaceUserRegexMatches(
        regex, u16(c.subject), [&](const auto& m) { return expandGroupReferences(replacement, m); },
        c.firstMatchOnly);
    EXPECT_EQ(result, u16(c.expected));
}

// The x* row pins where empty matches fall: before a, before the emoji, before b and at the end,
// giving four dashes. None may land between the two surrogates of the emoji, which would split the
// character.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserRegexReplace,
    ::testing::Values(ReplaceCase{u"(\\d+)x(\\d+)", false, u"{$2}-{$1}", u"1920x1080 a 3x4", u"1080-1920 a 4-3"},
                      ReplaceCase{u"(\\d+)x(\\d+)", true, u"[{$0}]", u"1920x1080 a 3x4", u"[1920x1080] a 3x4"},
                      ReplaceCase{u"(a)|(b)", false, u"<{$2}{$7}>", u"ab", u"<><b>"},
                      ReplaceCase{u"zz", true, u"-", u"abc", u"abc"},
                      ReplaceCase{u"(", false, u"-", u"a(b", u"a(b"},
                      ReplaceCase{u"x*", false, u"-", u"a\U0001F600b", u"-a-\U0001F600-b-"},
                      ReplaceCase{u"\\.", false, u" ", u"Show.Name.S01", u"Show Name S01"}));

TEST(UserRegexReplace, LongNameIsMatchedOnItsFirst4096Units) {
    const QString name = QString(5000, u'a');
    const auto regex = vlx::compileUserRegex(QStringLiteral("a"), true);
    const auto all = vlx::replaceUserRegexMatches(regex, name, [](const auto&) { return QStringLiteral("b"); }, false);
    // The 904 units beyond the limit are not matched but are still copied, so a long name is never
    // shortened.
    EXPECT_EQ(all, QString(4096, u'b') + QString(904, u'a'));
    const auto none = vlx::compileUserRegex(QStringLiteral("z"), true);
    EXPECT_EQ(vlx::replaceUserRegexMatches(none, name, [](const auto&) { return QStringLiteral("b"); }, true), name);
}

// The emoji takes two UTF-16 units, at indexes 4095 and 4096, so a cut at exactly 4096 units would
// fall between its halves. The cut has to move back to 4095, which also leaves the final a outside
// the matched part.
TEST(UserRegexReplace, TheCutAtTheLimitKeepsACharacterOutsideTheBasicPlaneWhole) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString name = QString(4095, u'a') + emoji + u'a';
    const auto regex = vlx::compileUserRegex(QStringLiteral("a"), true);
    const auto out = vlx::replaceUserRegexMatches(regex, name, [](const auto&) { return QStringLiteral("b"); }, false);
    EXPECT_EQ(out, QString(4095, u'b') + emoji + u'a');
}

struct CheckCase {
    QString pattern;
    // Empty means the check has nothing to say. Warnings arrive through the same text as refusals.
    std::optional<QString> message;
};

class PatternCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PatternCheck, GivesTheCheckLine) {
    EXPECT_EQ(vlx::refusalText(vlx::checkRegexPattern(GetParam().pattern)), GetParam().message);
}

// An empty pattern gives no line here although compiling one is refused. The alternation rows show
// what counts as overlap: a and ab both start with a, while a and b share no start and stay
// silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternCheck,
    ::testing::Values(
        CheckCase{QString(), std::nullopt}, CheckCase{QStringLiteral("S(\\d+)E(\\d+)"), std::nullopt},
        CheckCase{QString(1001, u'a'), QStringLiteral("Pattern too long (max 1000 characters)")},
        CheckCase{QStringLiteral("(ab"), QStringLiteral("Invalid regex pattern")},
        CheckCase{QStringLiteral("\\p{Nope}"), QStringLiteral("Invalid regex pattern")},
        // PCRE habits the tester accepts are accepted here too.
        CheckCase{QStringLiteral("(?P<ep>\\d+)(?i)x"), std::nullopt},
        CheckCase{QStringLiteral("(a+)+b"),
                  QStringLiteral("Warning: nested quantifiers can cause catastrophic backtracking")},
        CheckCase{QStringLiteral("(a|ab)*c"),
                  QStringLiteral("Warning: overlapping alternatives with quantifier can cause exponential matching")},
        CheckCase{QStringLiteral("(a|b)*c"), std::nullopt},
        CheckCase{QStringLiteral(".*a.*b.*c"),
                  QStringLiteral("Warning: multiple .* in a pattern can be very slow on long inputs")}));

}  // namespace
