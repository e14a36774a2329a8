/*
 * Stores each generation choice under a settings key of its own and reads them all back into one
 * GenerationDefaults, and also supplies the audio languages with their names. Loading starts from
 * the struct's own defaults, so missing or unknown content costs only the one choice it belongs
 * to. The run mode and the pace pass through the same name functions when saved and when loaded,
 * which keeps both sides in step. Nothing read from the settings is kept between calls; only the
 * language table is built once and reused.
 */
#include "app/subtitles/generation/generation_defaults.h"

#include "app/core/settings_store.h"
#include "app/subtitles/speech/translation_languages.h"

#include <algorithm>

namespace vlx {
namespace {

const QString kLumaquillDefaultModelKey = QStringLiteral("lumaquill_default_model_profile_id");
const QString kLumaquillLastUsedModelKey = QStringLiteral("lumaquill_last_used_model_profile_id");
const QString kLumaquillAudioLanguageKey = QStringLiteral("lumaquill_default_audio_language");
const QString kLumaquillRunModeKey = QStringLiteral("lumaquill_default_run_mode");
const QString kLumaquillTranslateKey = QStringLiteral("lumaquill_translate_to_english");
const QString kLumaquillPaceKey = QStringLiteral("lumaquill_subtitle_pace");
const QString kLumaquillHoldKey = QStringLiteral("lumaquill_hold_through_silence");
const QString kLumaquillFilesAtOnceKey = QStringLiteral("lumaquill_files_at_once");

// An empty stored text counts as no choice, so callers have only one "not set" case to test.
std::optional<QString> textOrNone(const SettingsStore& settings, const QString& key) {
    std::optional<QString> text = settings.getString(key);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// The result is the store's own answer, from the removal or from the write, whichever was needed.
bool saveLumaquillTextOrRemove(SettingsStore& settings, const QString& key, const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return settings.remove(key);
    return settings.setString(key, *text);
}

}  // namespace

// These names are stored in the settings, so changing one makes loadGenerationDefaults miss the
// choices saved under the old name. The standard pace shares the last return, which also answers a
// value outside the enum.
QString subtitlePaceName(SubtitlePace pace) {
    switch (pace) {
        case SubtitlePace::relaxed:
            return QStringLiteral("relaxed");
        case SubtitlePace::quick:
            return QStringLiteral("quick");
        case SubtitlePace::standard:
            break;
    }
    return QStringLiteral("standard");
}

QString runModeName(LumaquillRunMode mode) {
    return mode == LumaquillRunMode::sequential ? QStringLiteral("sequential") : QStringLiteral("parallel");
}

GenerationDefaults loadGenerationDefaults(const SettingsStore& settings) {
    GenerationDefaults defaults;
    defaults.defaultModelProfileId = textOrNone(settings, kLumaquillDefaultModelKey);
    defaults.lastUsedModelProfileId = textOrNone(settings, kLumaquillLastUsedModelKey);
    defaults.defaultAudioLanguage = textOrNone(settings, kLumaquillAudioLanguageKey);
    // The pickers' value "auto" can be stored as it is; turning it into none here leaves callers
    // with a single form of "detect the language".
    if (defaults.defaultAudioLanguage == QLatin1String("auto")) defaults.defaultAudioLanguage.reset();
    // Only the exact stored name switches to sequential; a missing or unknown text leaves the
    // struct's parallel mode.
    if (settings.getString(kLumaquillRunModeKey) == runModeName(LumaquillRunMode::sequential))
        defaults.runMode = LumaquillRunMode::sequential;
    defaults.translateToEnglish = settings.getBool(kLumaquillTranslateKey).value_or(false);
    const QString pace = settings.getString(kLumaquillPaceKey).value_or(QString());
    // Comparing with the names that saveSubtitlePace writes avoids a second list of texts. The
    // match is case-sensitive: "Quick", like a missing text, matches nothing and leaves the
    // standard pace.
    for (SubtitlePace known : {SubtitlePace::relaxed, SubtitlePace::standard, SubtitlePace::quick}) {
        if (pace == subtitlePaceName(known)) defaults.pace = known;
    }
    defaults.holdThroughSilence = settings.getBool(kLumaquillHoldKey).value_or(true);
    // The clamp runs on the 64-bit value before it is narrowed to int, so a huge stored number
    // becomes 4 instead of wrapping. A stored 0 gives 1, a 9 gives 4 and a missing key gives 2.
    defaults.filesAtOnce =
        static_cast<int>(std::clamp<qint64>(settings.getInt(kLumaquillFilesAtOnceKey).value_or(2), 1, 4));
    return defaults;
}

bool saveDefaultModelProfile(SettingsStore& settings, const std::optional<QString>& profileId) {
    return saveLumaquillTextOrRemove(settings, kLumaquillDefaultModelKey, profileId);
}

bool saveLastUsedModelProfile(SettingsStore& settings, const std::optional<QString>& profileId) {
    return saveLumaquillTextOrRemove(settings, kLumaquillLastUsedModelKey, profileId);
}

bool saveDefaultAudioLanguage(SettingsStore& settings, const std::optional<QString>& code) {
    return saveLumaquillTextOrRemove(settings, kLumaquillAudioLanguageKey, code);
}

bool saveDefaultRunMode(SettingsStore& settings, LumaquillRunMode mode) {
    return settings.setString(kLumaquillRunModeKey, runModeName(mode));
}

bool saveTranslateToEnglish(SettingsStore& settings, bool on) {
    return settings.setBool(kLumaquillTranslateKey, on);
}

bool saveSubtitlePace(SettingsStore& settings, SubtitlePace pace) {
    return settings.setString(kLumaquillPaceKey, subtitlePaceName(pace));
}

bool saveHoldThroughSilence(SettingsStore& settings, bool on) {
    return settings.setBool(kLumaquillHoldKey, on);
}

bool saveFilesAtOnce(SettingsStore& settings, int count) {
    return settings.setInt(kLumaquillFilesAtOnceKey, std::clamp(count, 1, 4));
}

const std::vector<std::pair<QString, QString>>& generationLanguages() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held. C++ makes this initialisation run once even when several threads arrive together.
    static const std::vector<std::pair<QString, QString>> languages = [] {
        std::vector<std::pair<QString, QString>> made;
        for (const char* code : {"en", "es", "fr", "de", "pt", "it", "ja", "ko", "zh", "ar", "nl", "sv"}) {
            const QString text = QString::fromLatin1(code);
            made.emplace_back(text, languageDisplayName(text));
        }
        return made;
    }();
    return languages;
}

QString generationLanguageLabel(const std::optional<QString>& code, bool translate) {
    // Translation decides before the code is looked at: "ja" with translate on is labelled
    // "English".
    if (translate) return QStringLiteral("English");
    if (!code || code->isEmpty() || *code == QLatin1String("auto")) return QStringLiteral("Auto-detect");
    for (const auto& [known, name] : generationLanguages())
        if (known == *code) return name;
    // A code outside the table still gets a readable label: "pl" becomes "PL".
    return code->toUpper();
}

}  // namespace vlx
