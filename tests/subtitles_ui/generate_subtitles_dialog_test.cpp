// The "Generate subtitles" dialog's words and the request it hands the queue.
#include "app/subtitles/ui/generation/generate_subtitles_dialog.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(GenerateSubtitlesDialogWords, TheNoteNamesAtMostThreeSubtitlesAndCountsTheRest) {
    EXPECT_TRUE(existingSubtitlesTitle({}).isEmpty());
    EXPECT_EQ(existingSubtitlesTitle({u"a.srt"_s}), u"This file already has a subtitle"_s);
    EXPECT_EQ(existingSubtitlesText({u"a.srt"_s}),
              u"a.srt. The new subtitle is saved beside it under its own name, so nothing you have is replaced."_s);
    const QStringList four{u"a.srt"_s, u"b.srt"_s, u"c.srt"_s, u"d.srt"_s};
    EXPECT_EQ(existingSubtitlesTitle(four), u"This file already has 4 subtitles"_s);
    EXPECT_EQ(existingSubtitlesText(four), u"a.srt, b.srt, c.srt and 1 more. The new subtitle is saved beside them "
                                           u"under its own name, so nothing you have is replaced."_s);
}

TEST(GenerateSubtitlesDialogWords, TheRequestCarriesTheChoicesAndTheDefaultsKeepOnlyKnownModels) {
    const GenerationTarget target{12, u"/tv/Show/S01E01.mkv"_s, u"Show  S01E01"_s, true};
    const SubtitleGenRequest detected = generationRequestFor(target, {std::nullopt, true, u"m"_s});
    EXPECT_EQ(detected.languageCode, u"auto"_s);
    EXPECT_EQ(detected.languageLabel, u"English"_s) << "translated output is English";
    EXPECT_TRUE(detected.translate);
    EXPECT_EQ(detected.mediaItemId, 12);
    EXPECT_EQ(generationRequestFor(target, {u"de"_s, false, {}}).languageLabel, u"German"_s);

    ModelProfile known;
    known.profileId = u"known"_s;
    GenerationDefaults defaults;
    defaults.lastUsedModelProfileId = u"gone"_s;
    defaults.defaultModelProfileId = u"known"_s;
    defaults.defaultAudioLanguage = u"fr"_s;
    const GenerationChoices choices = choicesFromDefaults(defaults, {known});
    EXPECT_FALSE(choices.modelProfileId) << "a last-used model no longer listed does not fall back to the default";
    EXPECT_EQ(choices.language, u"fr"_s);
    defaults.lastUsedModelProfileId.reset();
    EXPECT_EQ(choicesFromDefaults(defaults, {known}).modelProfileId, u"known"_s);
}

}  // namespace
}  // namespace vlx
