/*
 * Applies Rearrange rules to a name: the pattern is searched, its first match is replaced by the
 * replacement text with group references filled in, and the text around the match stays. Whenever
 * the pattern is empty, invalid, too long, too costly or simply not found, the name has to come
 * back unchanged.
 */
#include "app/naming/templates/template_expander.h"

#include <gtest/gtest.h>

namespace {

// Builds the rule with only the fields these tests vary; matching respects case unless a test says
// otherwise.
vlx::RenameRule rearrange(const QString& pattern, const QString& replacement, bool caseSensitive = true) {
    vlx::RenameRule rule;
    rule.type = vlx::RenameRuleType::Rearrange;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.caseSensitive = caseSensitive;
    return rule;
}

struct RearrangeCase {
    const char16_t* pattern;
    const char16_t* replacement;
    const char16_t* subject;
    const char16_t* expected;
};

class RearrangeRule : public ::testing::TestWithParam<RearrangeCase> {};

TEST_P(RearrangeRule, RebuildsTheFirstMatch) {
    const auto& c = GetParam();
    EXPECT_EQ(vlx::applyRearrangeRule(rearrange(QString::fromUtf16(c.pattern), QString::fromUtf16(c.replacement)),
                                      QString::fromUtf16(c.subject)),
              QString::fromUtf16(c.expected));
}

// "Show 3x07 Title" has groups 3 and 07, so "S{1}E{$2}" gives "S3E07" between the untouched words.
// A reference to a group the pattern lacks, such as {2} beside a single group, stays as text, and
// so do {01} and {name}. A group that exists but did not match gives nothing, as in "<{1}{2}>" on
// "xb".
INSTANTIATE_TEST_SUITE_P(
    Cases, RearrangeRule,
    ::testing::Values(RearrangeCase{u"(\\d+)x(\\d+)", u"S{1}E{$2}", u"Show 3x07 Title", u"Show S3E07 Title"},
                      RearrangeCase{u"(\\d+)x", u"[{0}|{2}|{$2}|{01}|{name}]", u"a 3x b",
                                    u"a [3x|{2}|{$2}|{01}|{name}] b"},
                      RearrangeCase{u"(\\w+) - (\\w+)", u"{2} - {1}", u"Artist - Song - Live", u"Song - Artist - Live"},
                      RearrangeCase{u"(a)?(b)", u"<{1}{2}>", u"xb", u"x<b>"},
                      RearrangeCase{u"", u"{1}", u"same", u"same"}, RearrangeCase{u"(", u"{1}", u"same", u"same"},
                      RearrangeCase{u"zzz", u"{0}", u"same", u"same"},
                      // A group's text that reads like a reference is inserted as it is, not read again.
                      RearrangeCase{u"(\\S+) (\\S+)", u"{2} {1}", u"{2} a", u"a {2}"},
                      // Patterns mean what they mean in every other rule: PCRE habits are
                      // translated, \s takes the no-break space, $ is the very end.
                      RearrangeCase{u"(\\w+)\\s(\\w+)", u"{2} {1}", u"a\u00a0b", u"b a"},
                      RearrangeCase{u"(c)$", u"[{1}]", u"abc\n", u"abc\n"},
                      RearrangeCase{u"(?P<season>\\d+)x(\\d+)", u"S{1}E{2}", u"3x07", u"S3E07"}));

// The same rule and name are run twice, with only the flag changed, so the difference in the
// result comes from the flag alone.
TEST(RearrangeRule, FollowsTheRulesCaseSensitivity) {
    EXPECT_EQ(
        vlx::applyRearrangeRule(rearrange(QStringLiteral("(show)"), QStringLiteral("[{1}]")), QStringLiteral("Show")),
        QStringLiteral("Show"));
    EXPECT_EQ(vlx::applyRearrangeRule(rearrange(QStringLiteral("(show)"), QStringLiteral("[{1}]"), false),
                                      QStringLiteral("Show")),
              QStringLiteral("[Show]"));
}

TEST(RearrangeRule, ACatastrophicPatternIsStoppedAndLeavesTheNameAlone) {
    const vlx::RenameRule rule = rearrange(QStringLiteral("(a+)+$"), QStringLiteral("{1}"));
    // The final "!" prevents a match at the end, and the nested repetition can split 40 letters in
    // an exponential number of ways. Without a limit on matching, this call would practically
    // never return.
    const QString subject = QString(40, u'a') + u'!';
    EXPECT_EQ(vlx::applyRearrangeRule(rule, subject), subject);
    EXPECT_EQ(rule.pattern, QStringLiteral("(a+)+$"));
}

TEST(RearrangeRule, APatternOverTheLengthLimitIsNotRun) {
    // The subject is one that this pattern of 1003 characters would match in full, giving "X".
    // Getting the subject back therefore shows that the pattern was not run, and not merely that
    // it found nothing.
    const QString longPattern = QStringLiteral("(a)") + QString(1000, u'b');
    EXPECT_EQ(
        vlx::applyRearrangeRule(rearrange(longPattern, QStringLiteral("X")), QStringLiteral("a") + QString(1000, u'b')),
        QStringLiteral("a") + QString(1000, u'b'));
}

}  // namespace
