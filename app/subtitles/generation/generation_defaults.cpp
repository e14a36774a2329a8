#include "app/subtitles/generation/generation_defaults.h"

#include "app/core/settings_store.h"
#include "app/subtitles/speech/translation_languages.h"

#include <algorithm>

namespace vlx {
namespace {

std::optional<QString> textOrNone(const SettingsStore& settings, const QString& key) {
    std::optional<QString> text = settings.getString(key);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

GenerationDefaults loadGenerationDefaults(const SettingsStore& settings) {
    GenerationDefaults defaults;
    defaults.defaultModelProfileId = textOrNone(settings, QStringLiteral("lumaquill_default_model_profile_id"));
    defaults.lastUsedModelProfileId = textOrNone(settings, QStringLiteral("lumaquill_last_used_model_profile_id"));
    defaults.defaultAudioLanguage = textOrNone(settings, QStringLiteral("lumaquill_default_audio_language"));
    if (defaults.defaultAudioLanguage == QLatin1String("auto")) defaults.defaultAudioLanguage.reset();
    if (settings.getString(QStringLiteral("lumaquill_default_run_mode")) == QLatin1String("sequential"))
        defaults.runMode = LumaquillRunMode::sequential;
    defaults.translateToEnglish = settings.getBool(QStringLiteral("lumaquill_translate_to_english")).value_or(false);
    const QString pace = settings.getString(QStringLiteral("lumaquill_subtitle_pace")).value_or(QString());
    if (pace == QLatin1String("relaxed")) defaults.pace = SubtitlePace::relaxed;
    if (pace == QLatin1String("quick")) defaults.pace = SubtitlePace::quick;
    defaults.holdThroughSilence = settings.getBool(QStringLiteral("lumaquill_hold_through_silence")).value_or(true);
    defaults.filesAtOnce = static_cast<int>(
        std::clamp<qint64>(settings.getInt(QStringLiteral("lumaquill_files_at_once")).value_or(2), 1, 4));
    return defaults;
}

bool saveLastUsedModelProfile(SettingsStore& settings, const std::optional<QString>& profileId) {
    const QString key = QStringLiteral("lumaquill_last_used_model_profile_id");
    if (!profileId || profileId->isEmpty()) return settings.remove(key);
    return settings.setString(key, *profileId);
}

bool saveFilesAtOnce(SettingsStore& settings, int count) {
    return settings.setInt(QStringLiteral("lumaquill_files_at_once"), std::clamp(count, 1, 4));
}

const std::vector<std::pair<QString, QString>>& generationLanguages() {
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

}  // namespace vlx
