// Language codes of the translation library and the translate step's settings.
#include "app/subtitles/speech/translation_languages.h"

#include <gtest/gtest.h>

namespace {

TEST(TranslationLanguages, CodesAndNames) {
    // Blanks and letter case are ignored, and the three-letter form "fre" leads to the same code
    // as French has in the library.
    EXPECT_EQ(vlx::toNllbLanguageCode(QStringLiteral(" FRE ")), QStringLiteral("fra_Latn"));
    EXPECT_EQ(vlx::toNllbLanguageCode(QStringLiteral("zh-Hans")), QStringLiteral("zho_Hans"));
    // A code already in the library's form is returned as it is, but then the case of the script
    // part counts.
    EXPECT_EQ(vlx::toNllbLanguageCode(QStringLiteral("kaz_Cyrl")), QStringLiteral("kaz_Cyrl"));
    EXPECT_FALSE(vlx::toNllbLanguageCode(QStringLiteral("kaz_cyrl")).has_value()) << "the script is capitalised";
    EXPECT_FALSE(vlx::toNllbLanguageCode(QStringLiteral("  ")).has_value());
    EXPECT_FALSE(vlx::toNllbLanguageCode(QStringLiteral("xx")).has_value());

    // A region is dropped from the name, so "pt-BR" is just Portuguese, while the script is kept
    // for Chinese. A code without a known name is shown in capitals. The names are UTF-8 because
    // of letters such as "å".
    const struct {
        const char* code;
        const char* name;
    } names[] = {{"pt-BR", "Portuguese"},  {"zh-Hant", "Chinese (Traditional)"},
                 {"es_419", "Spanish"},    {"nob_Latn", "Norwegian"},
                 {"nb", "Norwegian"},      {"no", "Norwegian"},
                 {"nor", "Norwegian"},     {"nob_Cyrl", "Norwegian Bokmål"},
                 {"kaz_Cyrl", "KAZ_CYRL"}, {"xx", "XX"},
                 {"ar", "Arabic"},         {" de ", "German"}};
    for (const auto& n : names) {
        EXPECT_EQ(vlx::languageDisplayName(QString::fromUtf8(n.code)), QString::fromUtf8(n.name)) << n.code;
    }
}

TEST(TranslationLanguages, TheTranslateStepSettings) {
    auto read = vlx::readTranslateStepSettings(
        vlx::Json{{"sourceLang", "EN "}, {"targetLang", "pl"}, {"skipIfExists", "false"}, {"modelProfileId", "nllb"}});
    EXPECT_EQ(read.sourceLang, QStringLiteral("en"));
    EXPECT_FALSE(read.targetLang.has_value()) << "Polish is not offered";
    EXPECT_TRUE(read.skipIfExists) << "only the boolean false turns it off";
    EXPECT_EQ(read.modelProfileId, QStringLiteral("nllb"));

    // A source with a region is not cut down to its language: "fr-CA" falls back to "auto". An
    // empty profile id counts as none.
    read = vlx::readTranslateStepSettings(
        vlx::Json{{"sourceLang", "fr-CA"}, {"targetLang", "JA"}, {"skipIfExists", false}, {"modelProfileId", ""}});
    EXPECT_EQ(read.sourceLang, QStringLiteral("auto"));
    EXPECT_EQ(read.targetLang, QStringLiteral("ja"));
    EXPECT_FALSE(read.skipIfExists);
    EXPECT_FALSE(read.modelProfileId.has_value());

    // A value of the wrong type is treated like an unknown language and gives "auto" instead of an
    // error. A missing skipIfExists means true.
    read = vlx::readTranslateStepSettings(vlx::Json{{"sourceLang", 7}});
    EXPECT_EQ(read.sourceLang, QStringLiteral("auto"));
    EXPECT_TRUE(read.skipIfExists);
    EXPECT_EQ(vlx::normaliseTranslateLanguage(vlx::Json("Auto")), QStringLiteral("auto"));
}

}  // namespace
