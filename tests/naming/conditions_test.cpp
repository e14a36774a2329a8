/*
 * Runs three functions through tables of inputs and expected results: comparing two texts by a
 * named operator, reading a number from loose text, and testing a file name against a filter
 * pattern. A row is a plain struct, a parameterised suite carries it, and one test body per table
 * turns the literals into QString and makes the call. A new edge case therefore needs a new row
 * and no new test body.
 */
#include "app/naming/conditions.h"

#include <gtest/gtest.h>

namespace {

struct ConditionCase {
    const char* op;
    const char16_t* left;
    const char16_t* right;
    bool holds;
};

class ConditionValues : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionValues, CompareByOperator) {
    const auto& c = GetParam();
    EXPECT_EQ(vlx::compareConditionValues(QString::fromLatin1(c.op), QString::fromUtf16(c.left),
                                          QString::fromUtf16(c.right)),
              c.holds);
}

// eq and neq respect case and spaces, while the text searches and matches ignore case. The ordered
// operators compare the numbers that start both texts, so 1080p against 720 is 1080 > 720; gt and
// lt are false when a side has no number, as with an empty text or v1.2.3. An operator outside the
// known spellings, such as EQ or truthy, holds when the left text is not empty, and a single space
// counts as not empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionValues,
    ::testing::Values(ConditionCase{"eq", u"ABC", u"abc", false}, ConditionCase{"eq", u" a", u" a", true},
                      ConditionCase{"eq", u"a ", u"a", false}, ConditionCase{"neq", u"ABC", u"abc", true},
                      ConditionCase{"neq", u"a", u"a", false}, ConditionCase{"contains", u"ABC", u"abc", true},
                      ConditionCase{"contains", u"", u"", true}, ConditionCase{"contains", u"abc", u"d", false},
                      ConditionCase{"startsWith", u"ABC", u"abc", true}, ConditionCase{"startsWith", u"ABC", u"bc", false},
                      ConditionCase{"endsWith", u"ABC", u"abc", true}, ConditionCase{"endsWith", u"ABC", u"ab", false},
                      ConditionCase{"matches", u"Film X264", u"x264", true}, ConditionCase{"matches", u"anything", u"[", false},
                      ConditionCase{"matches", u"Film", u"^ilm", false}, ConditionCase{"matches", u"S01E02", u"(?P<s>\\d+)", true},
                      ConditionCase{"matches", u"abc", u"", true}, ConditionCase{"gt", u"1080p", u"720", true},
                      ConditionCase{"gt", u"720", u"1080p", false}, ConditionCase{"lt", u"", u"3", false},
                      ConditionCase{"gt", u"v1.2.3", u"1", false}, ConditionCase{"gte", u"5", u"5.0", true},
                      ConditionCase{"lte", u"5", u"5.0", true}, ConditionCase{"lt", u"-5", u"3", true},
                      ConditionCase{"gt", u"abc", u"-1", false}, ConditionCase{"EQ", u"x", u"y", true},
                      ConditionCase{"EQ", u"", u"", false}, ConditionCase{"truthy", u" ", u"", true}));

struct NumberCase {
    const char16_t* text;
    std::optional<double> value;
};

class LooseNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LooseNumber, ReadsTheNumber) {
    EXPECT_EQ(vlx::parseLooseNumber(QString::fromUtf16(GetParam().text)), GetParam().value);
}

// The number must start the text once spaces are skipped, and reading stops at the first character
// that cannot continue it: 1,000 gives 1, and so does 1e, whose exponent has no digits. Exact
// comparison of doubles works here because these values have exact binary forms.
INSTANTIATE_TEST_SUITE_P(Cases, LooseNumber,
                         ::testing::Values(NumberCase{u"", std::nullopt}, NumberCase{u"   ", std::nullopt},
                                           NumberCase{u" 42 ", 42.0}, NumberCase{u"-2.5e3", -2500.0},
                                           NumberCase{u"+.5", 0.5}, NumberCase{u"1080p", 1080.0},
                                           NumberCase{u"-3 dB", -3.0}, NumberCase{u"1,000", 1.0},
                                           NumberCase{u"v1.2.3", std::nullopt}, NumberCase{u"abc", std::nullopt},
                                           NumberCase{u"x.y", std::nullopt}, NumberCase{u"1e", 1.0}));

struct FilterCase {
    const char16_t* filter;
    const char16_t* fileName;
    bool allows;
};

class FileFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilter, LetsTheRuleRunOrNot) {
    const auto& c = GetParam();
    EXPECT_EQ(vlx::fileFilterAllows(QString::fromUtf16(c.filter), QString::fromUtf16(c.fileName)), c.allows);
}

// The pattern is searched for anywhere in the name, so the $ is what rejects Show.mkv.part and the
// ^ what rejects My sample.mkv.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFilter,
    ::testing::Values(FilterCase{u"", u"anything.txt", true}, FilterCase{u"\\.mkv$", u"Show.MKV", true},
                      FilterCase{u"\\.mkv$", u"Show.mkv.part", false}, FilterCase{u"^sample", u"My sample.mkv", false},
                      FilterCase{u"^sample", u"Sample.mkv", true},
                      // A broken filter lets nothing through instead of everything.
                      FilterCase{u"\\.(jpg", u"photo.jpg", false}, FilterCase{u"\\p{Nope}", u"photo.jpg", false},
                      FilterCase{u"(?P<x>jpg)$", u"photo.JPG", true}));

}  // namespace
