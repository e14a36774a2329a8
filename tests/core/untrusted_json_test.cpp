/*
 * Feeds the same texts to both parsers, the nlohmann one and the Qt document one, and expects them
 * to agree on what is refused. Refusal shows as a discarded value or a null document, not as an
 * exception. The texts sit right at the depth limit or test what counts towards it.
 */
#include "app/core/untrusted_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vlx::kUntrustedJsonDepthLimit;
using vlx::parseUntrustedJson;

// With no inside text the innermost pair is an empty array, so the result is valid JSON for one
// level or more.
std::string nested(int levels, const std::string& inside = {}) {
    return std::string(static_cast<size_t>(levels), '[') + inside + std::string(static_cast<size_t>(levels), ']');
}

struct DepthCase {
    const char* name;
    std::string text;
    bool accepted;
};

class UntrustedJsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(UntrustedJsonDepth, RefusesOnlyDocumentsNestedPastTheLimit) {
    const DepthCase& c = GetParam();
    const nlohmann::json parsed = parseUntrustedJson(c.text);
    EXPECT_EQ(!parsed.is_discarded(), c.accepted);
    if (c.accepted) {
        // An accepted text must also give the same value as a plain parse.
        EXPECT_EQ(parsed, nlohmann::json::parse(c.text));
    }
    EXPECT_EQ(!vlx::parseUntrustedJsonDocument(QByteArray::fromStdString(c.text)).isNull(), c.accepted);
}

// The limit counts arrays and objects together, so an object inside a full set of arrays is one
// level too many. In the escaped backslash case the text ends at its second quote; a scan that
// took that quote as escaped would miss the brackets after it, which with the outer array make
// limit + 1 levels.
INSTANTIATE_TEST_SUITE_P(Documents, UntrustedJsonDepth,
                         ::testing::Values(DepthCase{"AtTheLimit", nested(kUntrustedJsonDepthLimit, "1"), true},
                                           DepthCase{"OneLevelTooDeep", nested(kUntrustedJsonDepthLimit + 1, "1"),
                                                     false},
                                           DepthCase{"HundredThousandLevels", nested(100000), false},
                                           DepthCase{"ObjectsCountToo",
                                                     std::string(kUntrustedJsonDepthLimit, '[') + R"({"a":1})" +
                                                         std::string(kUntrustedJsonDepthLimit, ']'),
                                                     false},
                                           DepthCase{"BracketsInsideATextDoNotCount",
                                                     R"({"name":")" + std::string(500, '[') + R"(\"{{{"})", true},
                                           DepthCase{"AnEscapedBackslashEndsTheText",
                                                     R"(["\\",)" + nested(kUntrustedJsonDepthLimit) + "]", false},
                                           DepthCase{"NotJson", "{\"a\":", false}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

// A plain nlohmann::json sorts its keys and would put "a" before "z".
TEST(UntrustedJson, KeepsTheKeyOrderOfAnOrderedDocument) {
    const auto parsed = parseUntrustedJson<nlohmann::ordered_json>(QByteArray(R"({"z":1,"a":[2]})"));
    ASSERT_TRUE(parsed.is_object());
    EXPECT_EQ(parsed.dump(), R"({"z":1,"a":[2]})");
}

}  // namespace
