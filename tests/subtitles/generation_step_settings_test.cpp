// What the subtitle step editors read from a step's settings and write back.
#include "app/subtitles/generation/subtitle_step_settings.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each row parses a stored setting, opens the editor on it, ticks and unticks boxes, types over
// the field where the row asks for it, and compares the saved JSON. The order of the saved
// languages counts, so the sorting is checked too.
TEST(SubtitleGenerateStepSettings, EditsOfTheLanguagesSaveLowerCasedSortedAndOnlyPlainCodes) {
    struct Case {
        const char* stored;
        QStringList tick;
        QStringList untick;
        // Without a value the field keeps what opening put in it. An empty string clears it: from
        // stored en and tr, clearing loses tr and leaves en, which has a box of its own.
        std::optional<QString> extra;  // typed over the field
        const char* saved;
    };
    // Unticking the last language saves no languages key at all. In the last row "no" is not a
    // boolean, so skipIfExists falls back to true and is left out, while the false skipIfNotVideo
    // is written and the unknown key is dropped.
    const Case cases[] = {
        // Codes without a box, in any case, come back through the field.
        {R"({"languages":["EN","tr"]})", {}, {}, std::nullopt, R"({"languages":["en","tr"]})"},
        {R"({})", {}, {}, u" ,vi,,  pl   TR,"_s, R"({"languages":["en","pl","tr","vi"]})"},
        {R"({"languages":["en","tr"]})", {}, {}, u""_s, R"({"languages":["en"]})"},
        {R"({})", {}, {u"en"_s}, std::nullopt, R"({})"},
        {R"({"languages":"en"})", {u"de"_s}, {}, std::nullopt, R"({"languages":["de","en"]})"},
        // Nothing that could leave the video's folder becomes a language.
        {R"({})", {}, {}, u"../x, en/../../y, pt-br, zh-hant, ZH-HANT"_s, R"({"languages":["en","pt-br","zh-hant"]})"},
        {R"({"skipIfNotVideo":false,"skipIfExists":"no","modelProfileId":"m","other":1})", {}, {}, std::nullopt,
         R"({"languages":["en"],"modelProfileId":"m","skipIfNotVideo":false})"},
    };
    for (const Case& c : cases) {
        GenerateStepChoices choices = initGenerateStepEditor(Json::parse(c.stored));
        for (const QString& code : c.tick) choices.tick(code, true);
        for (const QString& code : c.untick) choices.tick(code, false);
        if (c.extra) choices.extraCodes = *c.extra;
        EXPECT_EQ(saveGenerateStepEditor(choices), Json::parse(c.saved)) << c.stored;
    }
}

// Opening alone is checked here, before a save has tidied anything.
TEST(SubtitleGenerateStepSettings, OpeningShowsEnglishWithoutAListAndUnlistedCodesInTheField) {
    const GenerateStepChoices fresh = initGenerateStepEditor(Json::object());
    EXPECT_EQ(fresh.ticked, QStringList{u"en"_s});
    EXPECT_TRUE(fresh.extraCodes.isEmpty());
    EXPECT_TRUE(fresh.skipIfNotVideo && fresh.skipIfExists);
    EXPECT_FALSE(fresh.modelProfileId);

    // Opening drops the empty code but does not fold case, so EN and en both stay ticked. The
    // field gets EN and tr, not en. Folding to lower case waits for the save.
    const GenerateStepChoices stored = initGenerateStepEditor(Json::parse(R"({"languages":["EN","","tr","en"]})"));
    EXPECT_EQ(stored.ticked, (QStringList{u"EN"_s, u"tr"_s, u"en"_s}));
    EXPECT_EQ(stored.extraCodes, u"EN, tr"_s);
}

// The unknown target xx reads as no target, so the save gives nothing until a real language is
// set. The source "  FR " comes out trimmed and lower-cased as fr.
TEST(SubtitleTranslateStepSettings, ATargetIsNeededAndOtherKeysAreDropped) {
    TranslateStepSettings choices = readTranslateStepSettings(
        Json::parse(R"({"sourceLang":"  FR ","targetLang":"xx","skipIfExists":false,"extra":true})"));
    EXPECT_FALSE(saveTranslateStepEditor(choices)) << "no save without a target";
    choices.targetLang = u"auto"_s;
    EXPECT_FALSE(saveTranslateStepEditor(choices)) << "\"auto\" is no language to translate into";
    choices.targetLang = u"de"_s;
    EXPECT_EQ(*saveTranslateStepEditor(choices), Json::parse(R"({"sourceLang":"fr","targetLang":"de","skipIfExists":false})"));

    // Missing keys are written out with their defaults, auto and true, unlike the generate step,
    // which leaves a true skip flag out.
    TranslateStepSettings kept = readTranslateStepSettings(Json::parse(R"({"targetLang":"sv","modelProfileId":"madlad"})"));
    EXPECT_EQ(*saveTranslateStepEditor(kept),
              Json::parse(R"({"sourceLang":"auto","targetLang":"sv","skipIfExists":true,"modelProfileId":"madlad"})"));
}

}  // namespace
}  // namespace vlx
