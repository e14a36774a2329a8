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
    // The text column is what jsonTextMember must give, the other what jsonTextOrNumberMember must
    // give. The two differ only for id and ratio, the numbers.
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
        // Names the key in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(jsonTextMember(object, c.key), c.text);
        EXPECT_EQ(jsonTextOrNumberMember(object, c.key), c.textOrNumber);
    }
    // Anything but an object has no members.
    EXPECT_EQ(jsonTextMember(Json::array({"name"}), "name"), std::nullopt);
    // A plain string that equals the key is still not an object.
    EXPECT_EQ(jsonTextOrNumberMember(Json("name"), "name"), std::nullopt);
}

// The small objects written without a Json value are the text Json writes:
// quotes, backslashes, every control character, and text beyond ASCII.
TEST(JsonText, TextMembersAreWrittenAsJsonWritesThem) {
    // Holds U+0000 to U+001F, which JSON requires to be escaped, and U+007F, which it does not and
    // which dump() writes as it is.
    QString controls;
    for (char16_t unit = 0; unit < 0x20; ++unit) controls += QChar(unit);
    controls += QChar(0x7f);
    for (const QString& text : {QString(), QStringLiteral("/srv/Show/Show - S01E01.mkv"),
                                QStringLiteral("say \"hi\" C:\\films\\"), controls,
                                QStringLiteral("Am\u00e9lie \u65e5\u672c/\U0001F3AC.mkv")}) {
        SCOPED_TRACE(text.toStdString());
        // toStdString gives UTF-8, which dump() needs: it throws on bytes that are not valid
        // UTF-8.
        const Json one{{"subtitleOf", text.toStdString()}};
        EXPECT_EQ(textMembersJson({{"subtitleOf", text}}).toStdString(), one.dump());
        // The keys are not in alphabetical order, so with two members the comparison also covers
        // their order, along with the comma between them.
        const Json two{{"from", text.toStdString()}, {"changeType", "rename"}};
        EXPECT_EQ(textMembersJson({{"from", text}, {"changeType", u"rename"}}).toStdString(), two.dump());
    }
    // No members still gives an object, not empty text.
    EXPECT_EQ(textMembersJson({}), QStringLiteral("{}"));
}

}  // namespace
