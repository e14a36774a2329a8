#include "app/core/text_sanitizer.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using vlx::test::str;

struct StripCase {
    const char* input;
    std::optional<int> maxLength;
    bool trim;
    const char* expected;
};

class StripInvisible : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripInvisible, Cleans) {
    const StripCase& c = GetParam();
    EXPECT_EQ(vlx::stripInvisibleCharacters(str(c.input), c.maxLength, c.trim), str(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StripInvisible,
    ::testing::Values(
        // Tab, line feed and carriage return stay; NUL, bell, vertical tab, form feed and DEL go.
        StripCase{"a\tb\nc\r\nd", std::nullopt, true, "a\tb\nc\r\nd"},
        StripCase{"x\x07y\x0bz\x0c\x7f!", std::nullopt, true, "xyz!"},
        // Zero-width space, right-to-left override, isolate and byte-order mark.
        StripCase{"\xef\xbb\xbfna\xe2\x80\x8bme\xe2\x80\xae.txt\xe2\x81\xa6", std::nullopt, true, "name.txt"},
        StripCase{"  padded  ", std::nullopt, false, "  padded  "},
        StripCase{"  padded  ", std::nullopt, true, "padded"},
        // The cut comes before the trim, so a cut ending in spaces comes out shorter.
        StripCase{"abc   def", 5, true, "abc"}, StripCase{"abc   def", 5, false, "abc  "},
        // Emoji are kept here and count as one character each.
        StripCase{"\xf0\x9f\x9a\x80\xf0\x9f\x9a\x80x", 2, true, "\xf0\x9f\x9a\x80\xf0\x9f\x9a\x80"}));

TEST(NulCharacter, IsRemoved) {
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(vlx::stripInvisibleCharacters(withNul), QStringLiteral("ab"));
    EXPECT_EQ(vlx::sanitizeDisplayText(withNul), QStringLiteral("ab"));
}

struct TruncateCase {
    const char* input;
    int maxLength;
    const char* expected;
};

class Truncate : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(Truncate, CountsCodePoints) {
    EXPECT_EQ(vlx::truncateText(str(GetParam().input), GetParam().maxLength), str(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, Truncate,
                         ::testing::Values(TruncateCase{"hello", 5, "hello"}, TruncateCase{"hello", 9, "hello"},
                                           TruncateCase{"hello", 3, "hel"}, TruncateCase{"hello", 0, ""},
                                           TruncateCase{"hello", -1, ""},
                                           TruncateCase{"\xf0\x9f\x98\x80", 1, "\xf0\x9f\x98\x80"},
                                           TruncateCase{"a\xf0\x9f\x98\x80"
                                                        "bc",
                                                        2, "a\xf0\x9f\x98\x80"},
                                           TruncateCase{"\xf0\x9d\x84\x9e\xf0\x9d\x84\x9e", 1, "\xf0\x9d\x84\x9e"}));

struct DisplayCase {
    const char* input;
    int maxLength;
    const char* expected;
};

class DisplayText : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayText, IsOneCleanLine) {
    EXPECT_EQ(vlx::sanitizeDisplayText(str(GetParam().input), GetParam().maxLength), str(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayText,
    ::testing::Values(
        DisplayCase{"Launch\nday  \xf0\x9f\x9a\x80 party", 200, "Launch day party"},
        DisplayCase{"\xf0\x9f\x9a\x80\xe2\x9c\x85\xf0\x9f\x8e\x89", 200, ""},
        // Keycap sequence: digit, variation selector 16, combining keycap.
        DisplayCase{"1\xef\xb8\x8f\xe2\x83\xa3", 200, "1"},
        // Flag of England: black flag and tag characters.
        DisplayCase{"\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xa5\xf3\xa0\x81\xae\xf3\xa0\x81\xa7"
                    "\xf3\xa0\x81\xbf team",
                    200, "team"},
        DisplayCase{"tab\there\r\nand\x0b"
                    "form\x0c"
                    "feed",
                    200, "tab here and form feed"},
        DisplayCase{"no\xe2\x80\x8b"
                    "break\xe2\x80\x8f",
                    200, "nobreak"},
        // Unicode white space (no-break space, ideographic space) collapses too.
        DisplayCase{"wide\xc2\xa0\xc2\xa0gap\xe3\x80\x80"
                    "end",
                    200, "wide gap end"},
        // A cut after a space leaves no trailing space.
        DisplayCase{"abcd efgh", 5, "abcd"}, DisplayCase{"  \xc3\xa9t\xc3\xa9  ", 200, "\xc3\xa9t\xc3\xa9"}));

TEST(DisplayText, DefaultLimitIs200) {
    EXPECT_EQ(vlx::sanitizeDisplayText(QString(250, u'a')), QString(200, u'a'));
    EXPECT_EQ(vlx::sanitizeDisplayText(QStringLiteral(" Show\n")), QStringLiteral("Show"));
}

}  // namespace
