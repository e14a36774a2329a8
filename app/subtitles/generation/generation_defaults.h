#pragma once

#include "app/subtitles/generation/subtitle_gen_settings.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class SettingsStore;

enum class LumaquillRunMode { sequential, parallel };

// The user's saved choices for generation ("lumaquill_" keys), read afresh
// whenever they are needed; unexpected content falls back per key.
struct GenerationDefaults {
    std::optional<QString> defaultModelProfileId;
    std::optional<QString> lastUsedModelProfileId;
    std::optional<QString> defaultAudioLanguage;  // none: detected
    LumaquillRunMode runMode = LumaquillRunMode::parallel;
    bool translateToEnglish = false;
    SubtitlePace pace = SubtitlePace::standard;
    bool holdThroughSilence = true;
    int filesAtOnce = 2;  // 1 to 4

    CueTimingOptions cueTiming() const { return cueTimingForPace(pace, holdThroughSilence); }
};

GenerationDefaults loadGenerationDefaults(const SettingsStore& settings);

// The stored names of the two choices ("relaxed", "parallel", ...).
QString subtitlePaceName(SubtitlePace pace);
QString runModeName(LumaquillRunMode mode);

// One key each; false when the store did not take it. A model or language
// that is none (or empty) removes its key: "First available", auto-detect.
bool saveDefaultModelProfile(SettingsStore& settings, const std::optional<QString>& profileId);
// The model a dialog last started generation with.
bool saveLastUsedModelProfile(SettingsStore& settings, const std::optional<QString>& profileId);
bool saveDefaultAudioLanguage(SettingsStore& settings, const std::optional<QString>& code);
bool saveDefaultRunMode(SettingsStore& settings, LumaquillRunMode mode);
bool saveTranslateToEnglish(SettingsStore& settings, bool on);
bool saveSubtitlePace(SettingsStore& settings, SubtitlePace pace);
bool saveHoldThroughSilence(SettingsStore& settings, bool on);
// How many files run at once, kept to 1..4.
bool saveFilesAtOnce(SettingsStore& settings, int count);

// The audio languages the dialogs offer, (code, name) in their order; the
// pickers put "Auto-detect" (value "auto") first.
const std::vector<std::pair<QString, QString>>& generationLanguages();

// How the language of a generated subtitle is named: "English" when it is
// translated, "Auto-detect" without a code (or "auto"), else the language's
// name, or the code in capitals when it is not offered.
QString generationLanguageLabel(const std::optional<QString>& code, bool translate);

}  // namespace vlx
