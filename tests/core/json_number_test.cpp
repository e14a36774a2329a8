/*
 * Checks how JSON values are read as whole numbers. The table sends each JSON text through three
 * readings: as 64 bits, as an int from 0, and as 64 bits with a fraction dropped. A second test
 * reads members of an object by name. What is not a number or does not fit gives no value, rather
 * than a clamped or converted one.
 */
#include "app/core/json_number.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace {

using vlx::JsonFraction;
using vlx::jsonWholeNumber;
using vlx::jsonWholeNumber64;
using vlx::jsonWholeNumberMember;

constexpr std::optional<qint64> kNone = std::nullopt;

struct NumberCase {
    const char* json;
    std::optional<qint64> whole;        // as a 64-bit whole number
    std::optional<int> nonNegative;     // as an int from 0
    std::optional<qint64> wholePartOf;  // as a 64-bit whole number, a fraction dropped
};

class JsonWholeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonWholeNumber, ReadsOnlyWholeNumbersThatFit) {
    // The parser stores 6 as an integer and 2.0 as a floating-point number, so the rows cover both
    // kinds of storage.
    const auto value = nlohmann::ordered_json::parse(GetParam().json);
    EXPECT_EQ(jsonWholeNumber64(value), GetParam().whole);
    // The 0 is the lowest value accepted: -1 is refused here though it fits an int, and 2147483648
    // is refused as one more than the largest int.
    EXPECT_EQ(jsonWholeNumber<int>(value, 0), GetParam().nonNegative);
    EXPECT_EQ(jsonWholeNumber64(value, JsonFraction::dropped), GetParam().wholePartOf);
}

// This is -2^63, which a double holds exactly, so both its integer and its real spelling must be
// read.
constexpr qint64 kLowest = std::numeric_limits<qint64>::min();

INSTANTIATE_TEST_SUITE_P(
    Values, JsonWholeNumber,
    ::testing::Values(NumberCase{"6", 6, 6, 6}, NumberCase{"2.0", 2, 2, 2}, NumberCase{"0", 0, 0, 0},
                      NumberCase{"1e300", kNone, std::nullopt, kNone}, NumberCase{"-1e300", kNone, std::nullopt, kNone},
                      NumberCase{"9223372036854775808", kNone, std::nullopt, kNone},      // 2^63
                      NumberCase{"9.223372036854775808e18", kNone, std::nullopt, kNone},  // as a real
                      NumberCase{"18446744073709551615", kNone, std::nullopt, kNone},
                      NumberCase{"-9223372036854775808", kLowest, std::nullopt, kLowest},
                      NumberCase{"-9.223372036854775808e18", kLowest, std::nullopt, kLowest},
                      NumberCase{"2147483648", 2147483648, std::nullopt, 2147483648},
                      NumberCase{"-1", -1, std::nullopt, -1}, NumberCase{"2.5", kNone, std::nullopt, 2},
                      NumberCase{"-0.5", kNone, std::nullopt, 0}, NumberCase{"9.3e18", kNone, std::nullopt, kNone},
                      NumberCase{R"("6")", kNone, std::nullopt, kNone}, NumberCase{"null", kNone, std::nullopt, kNone},
                      NumberCase{"true", kNone, std::nullopt, kNone}, NumberCase{"[6]", kNone, std::nullopt, kNone}));

TEST(JsonWholeNumberMember, ReadsTheMemberAsAValueIsRead) {
    const auto object = nlohmann::ordered_json::parse(R"({"id": 3.9, "big": 1e300, "text": "4"})");
    // Cut, not rounded: 3.9 gives 3. In the table -0.5 gives 0 in the same way.
    EXPECT_EQ(jsonWholeNumberMember(object, "id", JsonFraction::dropped), 3);
    EXPECT_EQ(jsonWholeNumberMember(object, "id"), kNone);
    EXPECT_EQ(jsonWholeNumberMember(object, "big", JsonFraction::dropped), kNone);
    EXPECT_EQ(jsonWholeNumberMember(object, "text", JsonFraction::dropped), kNone);
    EXPECT_EQ(jsonWholeNumberMember(object, "missing", JsonFraction::dropped), kNone);
    EXPECT_EQ(jsonWholeNumberMember(nlohmann::ordered_json::array({3}), "id", JsonFraction::dropped), kNone);
}

}  // namespace
