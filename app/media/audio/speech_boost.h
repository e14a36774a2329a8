#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// How hard the loud and the quiet parts are pulled together.
enum class AudioEvenOut { off, light, medium, strong };

QString audioEvenOutName(AudioEvenOut value);         // "medium"
QString audioEvenOutDisplayName(AudioEvenOut value);  // "Medium"

// The Speech Boost recipe. Only four fields can be tuned; the rest are fixed.
struct SpeechBoostSettings {
    int highPassHz = 80;
    int dialogueCentreHz = 2500;
    double dialogueGainDb = 2.5;
    int lowMidCentreHz = 300;
    double lowMidGainDb = -1.0;
    int loudnessTargetLufs = -19;
    int truePeakCeilingDb = -2;
    int loudnessRangeTarget = 11;
    double restGainDb = 0.0;
    AudioEvenOut evenOut = AudioEvenOut::medium;

    // The recipe with the tunable fields given, the fixed ones at their defaults.
    static SpeechBoostSettings tuned(std::optional<double> dialogueGainDb, std::optional<double> restGainDb,
                                     std::optional<AudioEvenOut> evenOut, std::optional<int> loudnessTargetLufs);
    bool isDefault() const;

    friend bool operator==(const SpeechBoostSettings&, const SpeechBoostSettings&) = default;
};

// What kind of audio fix a queued job is.
enum class AudioFixKind { speechBoost };

// The FFmpeg audio filter graph of a recipe, and the two arguments "-af", graph.
QString speechBoostFilterChain(const SpeechBoostSettings& settings);
QStringList speechBoostFilterArgs(const SpeechBoostSettings& settings);

// The job kind text stored with a queued fix: "speech_boost", with the tuned
// values after "?" when the recipe is not the default.
QString speechBoostJobKind(const SpeechBoostSettings& settings);
// Never fails: what cannot be read keeps its default, gains are clamped.
SpeechBoostSettings parseSpeechBoostSettings(const std::optional<QString>& jobKind);
std::optional<AudioFixKind> parseAudioFixKind(const std::optional<QString>& jobKind);
// "Speech Boost", or "Audio tune — dialogue +4 dB, …" for a tuned recipe.
QString speechBoostLabel(const SpeechBoostSettings& settings);

}  // namespace vlx
