// The generation settings document stored with each job: what it writes, how
// tolerantly it reads, the pace presets and when a stored job fits a request.
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/subtitles/generation/generation_defaults.h"
#include "app/subtitles/generation/generation_offer.h"
#include "app/subtitles/generation/generation_request_run.h"
#include "app/subtitles/generation/subtitle_gen_service.h"
#include "app/subtitles/generation/subtitle_gen_settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks the settings document stored with a generation job and what is built on it: reading and
// writing, the cue timing of each pace, whether a stored job suits a request, the languages the
// dialogs offer and the saved defaults. This helper starts from a document with a valid head and
// lays the given keys over it, so a case spells out just the part it changes. A damaged head or
// model id makes the reader refuse the document, while a damaged option falls back to its default.
// Job matching relies on the same reader, so settings that can't be read fit no request.
Json genDocument(Json changes) {
    Json document{{"schema", "vlx-subtitle-gen-settings"}, {"version", 2}, {"model_profile_id", "en-small"}};
    for (auto& [key, value] : changes.items()) document[key] = value;
    return document;
}

TEST(GenerationSettings, AWrittenDocumentReadsBackAsItWasInItsKeyOrder) {
    SubtitleGenSettings settings;
    settings.modelProfileId = u"en-small"_s;
    settings.transcribe.language = u"fr"_s;
    settings.transcribe.threads = 3;
    settings.transcribe.temperature = 0.25;
    settings.transcribe.translate = true;
    settings.chunkPlan.slackMs = 45000;
    settings.cueTiming = cueTimingForPace(SubtitlePace::quick, false);
    const QString text = subtitleGenSettingsText(settings);
    // The literal prefix pins the order of the keys and the form of the numbers, which a
    // comparison of parsed values would not notice.
    EXPECT_TRUE(text.startsWith(uR"({"schema":"vlx-subtitle-gen-settings","version":2,"model_profile_id":"en-small",)"
                                uR"("transcribe_options":{"language":"fr","threads":3,"temperature":0.25,)"_s))
        << text.toStdString();
    // Comparing whole settings also covers the fields after the prefix, such as the slack and the
    // cue timing.
    EXPECT_EQ(parseSubtitleGenSettings(text), settings);
    // Valid JSON that is not an object is refused just like text that is not JSON.
    EXPECT_FALSE(parseSubtitleGenSettings(u"[1]"_s));
    EXPECT_FALSE(parseSubtitleGenSettings(u"not json"_s));
}

TEST(GenerationSettings, TheDocumentIsRefusedWholeOnlyForItsHeadAndModel) {
    // The base document is version 2, and each case changes one key. Version 1 is still read and 3
    // is refused. The version has to be a whole number by type, so "2" and 2.0 are refused
    // although they look equal to 2.
    const struct Case {
        const char* name;
        Json changes;
        bool read;
    } cases[] = {
        {"version 1", {{"version", 1}}, true},
        {"version 3", {{"version", 3}}, false},
        {"version as text", {{"version", "2"}}, false},
        {"version 2.0", {{"version", 2.0}}, false},
        {"empty model", {{"model_profile_id", ""}}, false},
        {"other schema", {{"schema", "vlx-other"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readSubtitleGenSettings(genDocument(c.changes)).has_value(), c.read);
    }
}

TEST(GenerationSettings, AMalformedOptionTakesItsOwnDefault) {
    // Dereferences without a check, which holds as long as the changes leave the schema, version
    // and model id alone.
    const auto read = [](Json changes) { return *readSubtitleGenSettings(genDocument(std::move(changes))); };
    // A group of the wrong type counts as absent, so all of its options take their defaults.
    EXPECT_EQ(read({{"transcribe_options", Json::array()}}).transcribe, TranscribeOptions{});
    // Three outcomes in one group: the whole number 1 is taken as the temperature 1.0, the text
    // "true" is not a boolean and leaves translate off, and the empty language is kept as an empty
    // string, which is not the same as none.
    const SubtitleGenSettings typed = read({{"transcribe_options", {{"temperature", 1}, {"translate", "true"}, {"language", ""}}}});
    EXPECT_EQ(typed.transcribe.temperature, 1.0);
    EXPECT_FALSE(typed.transcribe.translate);
    EXPECT_EQ(typed.transcribe.language, QString());

    const SubtitleGenSettings plan = read({{"chunk_plan_options", {{"slack_ms", 45000.5}, {"overlap_ms", 1000}}}});
    // 45000.5 is not a whole number, so the slack takes its default of 90000, while the valid
    // overlap beside it is kept and the missing target gets its default.
    EXPECT_EQ(plan.chunkPlan.slackMs, 90000);
    EXPECT_EQ(plan.chunkPlan.overlapMs, 1000);
    EXPECT_EQ(plan.chunkPlan.targetSuperChunkMs, 420000);

    const SubtitleGenSettings timing = read({{"cue_timing", {{"min_duration_ms", -5}, {"chars_per_second", 0}}}});
    // A negative minimum is replaced by the standard 1500, but a reading speed of 0 is accepted as
    // it stands.
    EXPECT_EQ(timing.cueTiming.minimumMs, 1500);
    EXPECT_EQ(timing.cueTiming.charactersPerSecond, 0.0);
    EXPECT_EQ(read({}).cueTiming, cueTimingForPace(SubtitlePace::standard, true));
    // The number 1 does not count as true.
    EXPECT_FALSE(read({{"force_regenerate", 1}}).forceRegenerate);
}

TEST(GenerationSettings, PacesSetTheCueTimingAndHoldingFollowsTheChoice) {
    // The second argument sets extendToNextCue and nothing else checked here; the durations and
    // the reading speed come from the pace.
    const CueTimingOptions relaxed = cueTimingForPace(SubtitlePace::relaxed, false);
    EXPECT_EQ(relaxed.minimumMs, 2000);
    EXPECT_EQ(relaxed.maximumMs, 6000);
    EXPECT_EQ(relaxed.charactersPerSecond, 11.0);
    EXPECT_EQ(relaxed.gapMs, 80);
    EXPECT_FALSE(relaxed.extendToNextCue);
    EXPECT_EQ(cueTimingForPace(SubtitlePace::quick, true).minimumMs, 1000);
    EXPECT_EQ(cueTimingForPace(SubtitlePace::quick, true).charactersPerSecond, 18.0);
}

TEST(GenerationSettings, AStoredJobFitsARequestForTheSameModelLanguageAndTranslation) {
    // Fills in nothing but the settings text, so the match is decided by what can be read back
    // from it and not by other columns of the job.
    const auto jobWith = [](std::optional<QString> language, bool translate, const QString& model = u"en-small"_s) {
        SubtitleGenSettings settings;
        settings.modelProfileId = model;
        settings.transcribe.language = std::move(language);
        settings.transcribe.translate = translate;
        SubtitleGenJob job;
        job.settingsJson = subtitleGenSettingsText(settings);
        return job;
    };
    // Goes through settingsForRequest, as the comparison is between two sets of settings; the
    // untouched defaults keep saved preferences out of it.
    const auto asking = [](const QString& code, bool translate) {
        SubtitleGenRequest request;
        request.languageCode = code;
        request.translate = translate;
        ModelProfile profile;
        profile.profileId = u"en-small"_s;
        return settingsForRequest(profile, request, GenerationDefaults{});
    };
    // A job in a named language does not serve a request for detection, even if the speech would
    // turn out to be French.
    EXPECT_FALSE(jobFitsSettings(jobWith(u"fr"_s, false), asking(u"auto"_s, false)));
    EXPECT_TRUE(jobFitsSettings(jobWith(u"fr"_s, false), asking(u"fr"_s, false)));
    // No language, an empty one and "auto" all mean detection, so they fit each other in these two
    // checks.
    EXPECT_TRUE(jobFitsSettings(jobWith(std::nullopt, false), asking(QString(), false)));
    EXPECT_TRUE(jobFitsSettings(jobWith(QString(), false), asking(u"auto"_s, false)));
    // A translated job holds English text, so it can't stand in for a transcript in the spoken
    // language.
    EXPECT_FALSE(jobFitsSettings(jobWith(u"fr"_s, true), asking(u"fr"_s, false)));
    // Its stored transcripts are taken up only under the model that made them.
    EXPECT_FALSE(jobFitsSettings(jobWith(u"fr"_s, false, u"de-large"_s), asking(u"fr"_s, false)));
    // The same speech whatever the model: what a new job of another model replaces.
    const auto request = [](const QString& code, bool translate) {
        SubtitleGenRequest asked;
        asked.languageCode = code;
        asked.translate = translate;
        return asked;
    };
    // The same pair of models that jobFitsSettings refused above is accepted here, because the
    // model is left out of this comparison.
    EXPECT_TRUE(settingsMatchRequest(jobWith(u"fr"_s, false, u"de-large"_s), request(u"fr"_s, false)));
    EXPECT_FALSE(settingsMatchRequest(jobWith(u"fr"_s, false), request(u"auto"_s, false)));
    EXPECT_TRUE(settingsMatchRequest(jobWith(std::nullopt, false), request(QString(), false)));
    EXPECT_FALSE(settingsMatchRequest(jobWith(u"fr"_s, true), request(u"fr"_s, false)));
    SubtitleGenJob unreadable;
    // Valid JSON without a head. It must not be read as all defaults, or it would fit this request
    // for detection without translation.
    unreadable.settingsJson = u"{}"_s;
    EXPECT_FALSE(jobFitsSettings(unreadable, asking(QString(), false)));
    EXPECT_FALSE(settingsMatchRequest(unreadable, request(QString(), false)));
}

TEST(GenerationSettings, TheDialogsOfferTheAudioLanguagesByTheirEnglishNames) {
    std::vector<std::pair<QString, QString>> expected;
    for (const auto& [code, name] : {std::pair{"en", "English"}, {"es", "Spanish"}, {"fr", "French"}, {"de", "German"},
                                     {"pt", "Portuguese"}, {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"},
                                     {"zh", "Chinese"}, {"ar", "Arabic"}, {"nl", "Dutch"}, {"sv", "Swedish"}}) {
        expected.emplace_back(QString::fromLatin1(code), QString::fromLatin1(name));
    }
    // Compares the order too, since the list is shown as it is returned.
    EXPECT_EQ(generationLanguages(), expected);
    // A generated subtitle's language as the rows and the review name it.
    EXPECT_EQ(generationLanguageLabel(u"de"_s, true), u"English"_s);
    // Without translation the stored code decides, and each of the three forms of "no language"
    // gets the same label.
    EXPECT_EQ(generationLanguageLabel(std::nullopt, false), u"Auto-detect"_s);
    EXPECT_EQ(generationLanguageLabel(QString(), false), u"Auto-detect"_s);
    EXPECT_EQ(generationLanguageLabel(u"auto"_s, false), u"Auto-detect"_s);
    EXPECT_EQ(generationLanguageLabel(u"sv"_s, false), u"Swedish"_s);
    // A code outside the offered list is shown in capitals instead of being dropped.
    EXPECT_EQ(generationLanguageLabel(u"tr"_s, false), u"TR"_s);
}

// The dialogs offer only what the models can do: the shipped English-only
// model detects nothing and has nothing to translate into English.
TEST(GenerationSettings, TheDialogsOfferOnlyWhatTheModelsCanDo) {
    // Takes the two lists of a profile's language support; the offer draws on both.
    auto profileHearing = [](QStringList validated, QStringList bestEffort) {
        ModelProfile profile;
        profile.languageSupport = {std::move(validated), std::move(bestEffort)};
        return profile;
    };
    struct Case {
        const char* name;
        std::vector<ModelProfile> profiles;
        QStringList languages;
        bool autoDetect;
        bool translate;
    };
    QStringList every;
    // Filled from the full list, so the case with no named language follows along when a language
    // is added.
    for (const auto& language : generationLanguages()) every << language.first;
    // In the second case "FR" comes out as "fr", and "ru" is left out because it is not among the
    // offered languages. Detection needs more than one language to choose from, and translation
    // needs one besides English: Spanish alone gives no detection but does give translation. A
    // profile that names no language is taken to hear them all.
    const std::vector<Case> cases{
        {"the shipped model", CuratedModels::shipped().asrProfiles(), {u"en"_s}, false, false},
        {"English and French", {profileHearing({u"en"_s}, {u"FR"_s, u"ru"_s})}, {u"en"_s, u"fr"_s}, true, true},
        {"Spanish alone", {profileHearing({u"es"_s}, {})}, {u"es"_s}, false, true},
        {"no language named", {profileHearing({}, {})}, every, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GenerationOffer offer = generationOfferFor(c.profiles);
        QStringList languages;
        for (const auto& language : offer.languages) languages << language.first;
        EXPECT_EQ(languages, c.languages);
        EXPECT_EQ(offer.autoDetect, c.autoDetect);
        EXPECT_EQ(offer.translate, c.translate);
    }

    const GenerationOffer englishOnly = generationOfferFor(CuratedModels::shipped().asrProfiles());
    // With one language there is nothing to detect, so both no choice and a language the model
    // lacks end up as English. With two, an unknown choice becomes no choice, which means
    // detection.
    EXPECT_EQ(offeredLanguage(std::nullopt, englishOnly), u"en"_s) << "nothing to detect";
    EXPECT_EQ(offeredLanguage(u"ja"_s, englishOnly), u"en"_s);
    EXPECT_EQ(languageOfferNote(englishOnly),
              u"The speech engine of this build understands English only, so the audio has to be in English."_s);
    const GenerationOffer two = generationOfferFor({profileHearing({u"en"_s, u"fr"_s}, {})});
    EXPECT_EQ(offeredLanguage(u"fr"_s, two), u"fr"_s);
    EXPECT_EQ(offeredLanguage(u"ja"_s, two), std::nullopt) << "detected instead";
    // The graphics card is mentioned only if the flag is set.
    EXPECT_FALSE(filesAtOnceAdvice(false).contains(u"graphics card"_s));
    EXPECT_TRUE(filesAtOnceAdvice(true).contains(u"graphics card"_s));
}

TEST(GenerationSettings, TheDefaultsReadTolerantlyAndEachSaveWritesItsOneKey) {
    QTemporaryDir dir;
    // The file does not exist yet, so the first load shows the defaults of an empty store.
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    GenerationDefaults read = loadGenerationDefaults(settings);
    EXPECT_FALSE(read.defaultModelProfileId || read.lastUsedModelProfileId || read.defaultAudioLanguage);
    EXPECT_EQ(read.runMode, LumaquillRunMode::parallel);
    EXPECT_EQ(read.pace, SubtitlePace::standard);
    EXPECT_TRUE(read.holdThroughSilence);
    EXPECT_FALSE(read.translateToEnglish);
    EXPECT_EQ(read.filesAtOnce, 2);

    // The stored number is held within 1 to 4: 0 becomes 1, 9 becomes 4 and 3 stays 3.
    for (const auto& [stored, files] : {std::pair{0, 1}, {9, 4}, {3, 3}}) {
        settings.setInt(u"lumaquill_files_at_once"_s, stored);
        EXPECT_EQ(loadGenerationDefaults(settings).filesAtOnce, files) << stored;
    }
    // The first name differs from a known one by its capital letter, the second is unknown; both
    // fall back to the default instead of failing the load.
    settings.setString(u"lumaquill_default_run_mode"_s, u"Sequential"_s);
    settings.setString(u"lumaquill_subtitle_pace"_s, u"slow"_s);
    read = loadGenerationDefaults(settings);
    EXPECT_EQ(read.runMode, LumaquillRunMode::parallel) << "names are compared exactly";
    EXPECT_EQ(read.pace, SubtitlePace::standard);

    ASSERT_TRUE(saveDefaultModelProfile(settings, u"m"_s));
    ASSERT_TRUE(saveDefaultAudioLanguage(settings, u"ja"_s));
    ASSERT_TRUE(saveDefaultRunMode(settings, LumaquillRunMode::sequential));
    ASSERT_TRUE(saveSubtitlePace(settings, SubtitlePace::quick));
    ASSERT_TRUE(saveHoldThroughSilence(settings, false));
    ASSERT_TRUE(saveTranslateToEnglish(settings, true));
    // Read after all six saves, so a save that overwrote another one's key would show up here.
    read = loadGenerationDefaults(settings);
    EXPECT_EQ(read.defaultModelProfileId, u"m"_s);
    EXPECT_EQ(read.defaultAudioLanguage, u"ja"_s);
    EXPECT_EQ(read.runMode, LumaquillRunMode::sequential);
    EXPECT_EQ(read.pace, SubtitlePace::quick);
    EXPECT_FALSE(read.holdThroughSilence);
    EXPECT_TRUE(read.translateToEnglish);

    // Saving an empty id or no language removes the key, so a later load finds no choice instead
    // of an empty one.
    ASSERT_TRUE(saveDefaultModelProfile(settings, QString()));
    ASSERT_TRUE(saveDefaultAudioLanguage(settings, std::nullopt));
    EXPECT_FALSE(settings.getString(u"lumaquill_default_model_profile_id"_s).has_value()) << "First available";
    EXPECT_FALSE(settings.getString(u"lumaquill_default_audio_language"_s).has_value()) << "auto-detect";
}

}  // namespace
}  // namespace vlx
