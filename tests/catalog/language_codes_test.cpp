/*
 * Checks how language codes from JSON and request parameters are cleaned, and when text counts as
 * having a letter or digit.
 */
#include "app/catalog/names/language_codes.h"
#include "app/core/json.h"
#include "tests/catalog/qt_printing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(LanguageCodes, TriedLanguageListKeepsDistinctValidCodes) {
    // "ENG" is lower-cased, " fra " trimmed and the second "eng" dropped as a duplicate; "en" is
    // too short, and 42 and null are not strings. First appearance sets the order.
    EXPECT_EQ(triedLanguageList(Json::parse(R"j(["ENG", " fra ", "eng", "en", 42, "deu", null])j")),
              (QStringList{QStringLiteral("eng"), QStringLiteral("fra"), QStringLiteral("deu")}));
    EXPECT_TRUE(triedLanguageList(Json("eng")).isEmpty());
    EXPECT_TRUE(triedLanguageList(Json::parse(R"j({"a":"eng"})j")).isEmpty());
}

TEST(LanguageCodes, FirstLanguageParam) {
    // "EN" has two letters, so the second parameter is used.
    EXPECT_EQ(firstLanguageParam(QStringLiteral("EN"), QStringLiteral("Fra")), QStringLiteral("fra"));
    EXPECT_EQ(firstLanguageParam(QStringLiteral(" Deu "), QStringLiteral("fra")), QStringLiteral("deu"));
    EXPECT_EQ(firstLanguageParam(std::nullopt, std::nullopt), std::nullopt);
    // "e1g" has the right length, but its digit rules it out.
    EXPECT_EQ(firstLanguageParam(QString(), QStringLiteral("e1g")), std::nullopt);
}

TEST(LanguageCodes, HasLetterOrDigit) {
    EXPECT_FALSE(hasLetterOrDigit(QStringLiteral("!!! ???")));
    EXPECT_FALSE(hasLetterOrDigit(QString()));
    EXPECT_TRUE(hasLetterOrDigit(QStringLiteral("2012")));
    // Letters and digits outside ASCII count too.
    EXPECT_TRUE(hasLetterOrDigit(QStringLiteral("Ω")));
    EXPECT_TRUE(hasLetterOrDigit(QStringLiteral("٣")));
}

}  // namespace
