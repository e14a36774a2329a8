/*
 * Checks two text functions against tables: one groups the digits of a number with commas, the
 * other words a result count from three numbers and a search flag.
 */
#include "app/core/count_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct DigitCase {
    qint64 value;
    const char* text;
};

class GroupDigits : public ::testing::TestWithParam<DigitCase> {};

TEST_P(GroupDigits, PutsACommaBetweenGroupsOfThree) {
    EXPECT_EQ(vlx::groupDigits(GetParam().value), QString::fromUtf8(GetParam().text));
}

// The value -999 shows that the minus sign does not count as a digit, which would give "-,999".
// The smallest qint64 has no positive counterpart, so negating it before formatting would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupDigits,
    ::testing::Values(DigitCase{0, "0"}, DigitCase{999, "999"}, DigitCase{1000, "1,000"}, DigitCase{1234, "1,234"},
                      DigitCase{999999, "999,999"}, DigitCase{1234567, "1,234,567"}, DigitCase{-1234, "-1,234"},
                      DigitCase{-999, "-999"},
                      DigitCase{std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"}));

struct CountCase {
    qint64 shown;
    qint64 matches;
    qint64 total;
    bool searching;
    const char* text;
};

class ResultCountText : public ::testing::TestWithParam<CountCase> {};

TEST_P(ResultCountText, ReadsAsTheListStands) {
    const CountCase& c = GetParam();
    EXPECT_EQ(vlx::resultCountText(c.shown, c.matches, c.total, c.searching), QString::fromUtf8(c.text));
}

// While searching, the text depends on shown and matches, and the total of 5000 does not appear in
// it. Showing fewer than there are, as in 200 of 1,234, adds the hint to search or narrow; exactly
// one match takes the singular.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultCountText,
    ::testing::Values(CountCase{0, 0, 5000, true, "No file matches the search"},
                      CountCase{200, 1234, 5000, true,
                                "Showing 200 of 1,234 matches — narrow the search to find others"},
                      CountCase{1, 1, 5000, true, "1 match"}, CountCase{1234, 1234, 5000, true, "1,234 matches"},
                      CountCase{5000, 5000, 5000, false, "Showing all 5,000"},
                      CountCase{0, 0, 0, false, "Showing all 0"},
                      CountCase{200, 5000, 5000, false, "Showing 200 of 5,000 — search to find others"}));

}  // namespace
