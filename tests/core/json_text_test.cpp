// What counts as a text member of a JSON object.
#include "app/core/json.h"
#include "app/core/json_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(JsonText, OnlyStringMembersAreTextUnlessNumbersAreAskedFor) {
    const Json object = Json::parse(R"({"name": "Show", "id": 81189, "ratio": 1.5, "none": null, "flag": true,
                                        "list": ["a"]})");
    struct Case {
        const char* key;
        std::optional<QString> text;
        std::optional<QString> textOrNumber;
    };
    for (const Case& c :
         {Case{"name", QStringLiteral("Show"), QStringLiteral("Show")},
          Case{"id", std::nullopt, QStringLiteral("81189")}, Case{"ratio", std::nullopt, QStringLiteral("1.5")},
          Case{"none", std::nullopt, std::nullopt}, Case{"flag", std::nullopt, std::nullopt},
          Case{"list", std::nullopt, std::nullopt}, Case{"missing", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(jsonTextMember(object, c.key), c.text);
        EXPECT_EQ(jsonTextOrNumberMember(object, c.key), c.textOrNumber);
    }
    // Anything but an object has no members.
    EXPECT_EQ(jsonTextMember(Json::array({"name"}), "name"), std::nullopt);
    EXPECT_EQ(jsonTextOrNumberMember(Json("name"), "name"), std::nullopt);
}

}  // namespace
