/*
 * Formats one fixed moment with many patterns and compares the text, or expects no value where the
 * pattern must be refused. The time is passed in and the locale is the C locale, so neither the
 * clock nor the machine's language affects the result.
 */
#include "app/naming/templates/template_date.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    const char16_t* pattern;
    // Empty means that the whole pattern is refused; one bad letter is enough, and no partly
    // formatted text comes back.
    std::optional<const char16_t*> expected;
};

class TemplateDatePattern : public ::testing::TestWithParam<DateCase> {};

// Friday 20 March 2026, 14:30:52.007
TEST_P(TemplateDatePattern, FormatsOnlyAllowedLetters) {
    const QDateTime when(QDate(2026, 3, 20), QTime(14, 30, 52, 7));
    const auto result = vlx::formatTemplateDate(QString::fromUtf16(GetParam().pattern), when, QLocale::c());
    if (GetParam().expected)
        EXPECT_EQ(result, QString::fromUtf16(*GetParam().expected));
    else
        EXPECT_EQ(result, std::nullopt) << result->toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateDatePattern,
    ::testing::Values(DateCase{u"yyyy-MM-dd_HHmmss", u"2026-03-20_143052"}, DateCase{u"yy", u"26"},
                      DateCase{u"MMM d, yyyy", u"Mar 20, 2026"}, DateCase{u"MMMM", u"March"},
                      DateCase{u"EEEd", u"Fri20"}, DateCase{u"EEEE", u"Friday"}, DateCase{u"H:m:s", u"14:30:52"},
                      DateCase{u"ss.SSS", u"52.007"}, DateCase{u"'Week of' dd", u"Week of 20"},
                      DateCase{u"''yy", u"'26"}, DateCase{u"'it''s' yyyy", u"it's 2026"},
                      DateCase{u"dd/MM (\u00e0)", u"20/03 (\u00e0)"}, DateCase{u"d (\u00e9t\u00e9)", std::nullopt},
                      // Letters outside the allow-list, which a formatter would print or misread.
                      DateCase{u"EEE a", std::nullopt}, DateCase{u"yyyy-II-dd", std::nullopt},
                      DateCase{u"hello", std::nullopt}, DateCase{u"yyy", std::nullopt}, DateCase{u"ddd", std::nullopt},
                      DateCase{u"hh:mm", std::nullopt}, DateCase{u"zzz", std::nullopt}, DateCase{u"t", std::nullopt},
                      DateCase{u"'open", std::nullopt}, DateCase{u"", std::nullopt}));

}  // namespace
