// The record of a match changed on a server: its details document, its
// Track Record entry, and putting it back on the server.

#include "app/library/match_audit/server_match_change.h"
#include "tests/library/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx::match_audit {
namespace {

struct NonZeroIntCase {
    const char* name;
    Json value;
    std::optional<qint64> expected;
};

void PrintTo(const NonZeroIntCase& c, std::ostream* os) {
    *os << c.name;
}

class NonZeroInts : public ::testing::TestWithParam<NonZeroIntCase> {};

TEST_P(NonZeroInts, ReadIntegersAndTextsOtherThanZero) {
    EXPECT_EQ(nonZeroIntOrNull(&GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NonZeroInts,
                         ::testing::Values(NonZeroIntCase{"Integer", Json(12), 12},
                                           NonZeroIntCase{"Negative", Json(-3), -3},
                                           NonZeroIntCase{"Zero", Json(0), std::nullopt},
                                           NonZeroIntCase{"ZeroText", Json("0"), std::nullopt},
                                           NonZeroIntCase{"BlankText", Json(" "), std::nullopt},
                                           NonZeroIntCase{"PaddedText", Json(" 12 "), 12},
                                           NonZeroIntCase{"TextWithMore", Json("12abc"), std::nullopt},
                                           NonZeroIntCase{"True", Json(true), std::nullopt},
                                           NonZeroIntCase{"Fraction", Json(12.5), std::nullopt},
                                           NonZeroIntCase{"List", Json::array({12}), std::nullopt},
                                           NonZeroIntCase{"Null", Json(nullptr), std::nullopt}));

TEST(NonZeroInts, NoValueReadsAsNothing) {
    EXPECT_EQ(nonZeroIntOrNull(nullptr), std::nullopt);
}

}  // namespace
}  // namespace vlx::match_audit
