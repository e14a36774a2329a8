/*
 * Checks what the regex tester reports for a pattern, a sample text and a replacement.
 * evaluateRegexTester splits the sample into lines and returns a row for each, with its matches,
 * their groups and the replaced text, along with totals over all lines. A pattern that cannot be
 * used gives an error, while a risky or stopped one gives a note beside the rows.
 */
#include "app/naming/regex_tester.h"

#include "app/naming/user_regex.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// Group 0 is the whole match. The "(none)" text makes a missing group visible in a failed
// comparison.
QStringList wholeMatches(const vlx::RegexTesterRow& row) {
    QStringList texts;
    for (const auto& match : row.matches)
        texts.append(match.groups.value(0).value_or(QStringLiteral("(none)")));
    return texts;
}

TEST(RegexTester, ShowsMatchesAndLiteralReplacementsPerLine) {
    // The named group uses the (?P<n>...) spelling. A bare $1 in the replacement is plain text; a
    // group is inserted by {$1}, as the second call shows. The line without a match keeps its row
    // and its text, so three rows stand beside two matching lines and three matches: 1, 22 and 3.
    const auto r = vlx::evaluateRegexTester(QStringLiteral("(?P<n>\\d+)"), QStringLiteral("a1b22\nnone\n3"),
                                            QStringLiteral("$1"), true);
    EXPECT_FALSE(r.error.has_value());
    EXPECT_FALSE(r.note.has_value());
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(wholeMatches(r.rows[0]), QStringList({QStringLiteral("1"), QStringLiteral("22")}));
    EXPECT_EQ(r.rows[0].replaced, QStringLiteral("a$1b$1"));
    EXPECT_TRUE(r.rows[1].matches.isEmpty());
    EXPECT_EQ(r.rows[1].replaced, QStringLiteral("none"));
    EXPECT_EQ(r.totalMatches, 3);
    EXPECT_EQ(r.matchingLines, 2);
    const auto grouped = vlx::evaluateRegexTester(QStringLiteral("(\\d+)"), QStringLiteral("a1b22"),
                                                  QStringLiteral("<{$1}>"), true);
    ASSERT_EQ(grouped.rows.size(), 1);
    EXPECT_EQ(grouped.rows[0].replaced, QStringLiteral("a<1>b<22>")) << "the preview expands groups as the rule does";
    // With the last argument false, case is ignored and "x" finds "X". An empty replacement gives
    // no replaced text at all, rather than a line with its matches deleted.
    const auto plain = vlx::evaluateRegexTester(QStringLiteral("x"), QStringLiteral("X"), QString(), false);
    ASSERT_EQ(plain.rows.size(), 1);
    EXPECT_FALSE(plain.rows[0].replaced.has_value());
    EXPECT_EQ(plain.totalMatches, 1);
}

TEST(RegexTester, GivesEachMatchItsPlaceAndEveryGroupWithThoseThatTookNoPart) {
    // Positions count from 0 and the end is exclusive: "1x" in "a1x 2" runs from 1 to 3. The
    // second match has no "x", so its group is nullopt, which differs from a group that matched an
    // empty text.
    const auto r = vlx::evaluateRegexTester(QStringLiteral("(\\d)(x)?"), QStringLiteral("a1x 2"), QString(), true);
    ASSERT_EQ(r.rows.size(), 1);
    const auto& matches = r.rows[0].matches;
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].start, 1);
    EXPECT_EQ(matches[0].end, 3);
    EXPECT_EQ(matches[0].groups,
              (QList<std::optional<QString>>{QStringLiteral("1x"), QStringLiteral("1"), QStringLiteral("x")}));
    EXPECT_EQ(matches[1].start, 4);
    EXPECT_EQ(matches[1].groups,
              (QList<std::optional<QString>>{QStringLiteral("2"), QStringLiteral("2"), std::nullopt}));
}

TEST(RegexTester, ReportsErrorsAndWarnings) {
    // An empty sample is not an error.
    EXPECT_FALSE(vlx::evaluateRegexTester(QStringLiteral("a"), QString(), QString(), true).error.has_value());
    EXPECT_EQ(vlx::evaluateRegexTester(QString(1001, u'a'), QStringLiteral("a"), QString(), true).error,
              QStringLiteral("Pattern too long (max 1000 characters)"));
    EXPECT_EQ(vlx::evaluateRegexTester(QStringLiteral("(a"), QStringLiteral("a"), QString(), true).error,
              QStringLiteral("Invalid regex pattern"));
    const auto conditional =
        vlx::evaluateRegexTester(QStringLiteral("(a)(?(1)b|c)"), QStringLiteral("ab"), QString(), true);
    ASSERT_TRUE(conditional.error.has_value());
    EXPECT_TRUE(conditional.error->startsWith(QStringLiteral("Conditional patterns")));
    EXPECT_TRUE(conditional.rows.isEmpty());
    const auto risky = vlx::evaluateRegexTester(QStringLiteral("(a+)+b"), QStringLiteral("aab"), QString(), true);
    // The warning does not stop the evaluation: the match in "aab" is still found.
    EXPECT_EQ(risky.note, QStringLiteral("Warning: nested quantifiers can cause catastrophic backtracking"));
    EXPECT_EQ(risky.totalMatches, 1);
    vlx::test::LogCapture log;
    // The "!" keeps the first line from matching, but the nested repeats can divide 4000 letters
    // in a vast number of ways, so the match limit ends the search. That line then has no matches,
    // and "ok" on the next line is still evaluated and counted.
    const auto stopped = vlx::evaluateRegexTester(QStringLiteral("^(\\w+\\s?)*$"),
                                                  QString(4000, u'a') + QStringLiteral("!\nok"), QString(), true);
    EXPECT_EQ(stopped.note, QString::fromLatin1(vlx::kMatchLimitWarning));
    EXPECT_EQ(stopped.matchingLines, 1);
    ASSERT_EQ(stopped.rows.size(), 2);
    EXPECT_TRUE(stopped.rows[0].matches.isEmpty());
}

}  // namespace
