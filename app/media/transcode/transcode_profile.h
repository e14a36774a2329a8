#pragma once

#include "app/db/db_error.h"
#include "app/media/transcode/transcode_handling.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

struct TranscodeProfileRow;

// An unknown stored handling text reads as `copy`.
QString audioHandlingName(AudioHandling handling);
QString subtitleHandlingName(SubtitleHandling handling);

// One encoding recipe. Built-ins have ids -1 to -14 and live only here; custom
// profiles are rows of `transcode_profiles` with positive ids; the two plans
// the queue makes for one file have -900 and -901; 0 is a profile not stored yet.
struct TranscodeProfile {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    bool isBuiltIn = false;
    QString engineId = QStringLiteral("ffmpeg_bundled");
    std::optional<QString> targetVideoCodec;  // none plans "hevc"
    std::optional<QString> videoCodecKey;     // an explicit encoder; "copy" copies the video
    std::optional<int> qualityValue;          // 0..51, lower is better
    std::optional<int> videoBitrateKbps;      // 1 or more replaces the quality value
    std::optional<QString> presetKey;
    std::optional<QString> targetResolution;  // none or "original": no scaling
    QString aspectRatioMode = QStringLiteral("keep");
    bool useGpuAcceleration = true;
    AudioHandling audioHandling = AudioHandling::copy;
    std::optional<int> audioBitrateKbps;  // per re-encoded track
    SubtitleHandling subtitleHandling = SubtitleHandling::copy;
    bool toneMap = false;
    bool preserveHdrMetadata = true;
    QString outputContainer = QStringLiteral("mkv");
    std::optional<QString> extraArgs;
    TranscodeOutputMode outputMode = TranscodeOutputMode::replaceOriginal;
    std::optional<QString> versionTag;
    // An audio filter graph applied to re-encoded sound (an audio fix's recipe).
    std::optional<QString> audioFilter;

    friend bool operator==(const TranscodeProfile&, const TranscodeProfile&) = default;
};

inline constexpr qint64 copyPlanId = -900;
inline constexpr qint64 audioOnlyPlanId = -901;

TranscodeProfile profileFromRow(const TranscodeProfileRow& row);

// The built-in "SDR Tone-map" profile, which HDR info's SDR copy uses.
inline constexpr qint64 kSdrToneMapProfileId = -7;
// The fourteen built-ins, fresh records in their list order.
std::vector<TranscodeProfile> builtInTranscodeProfiles();
std::optional<TranscodeProfile> builtInProfileById(qint64 id);
// The built-ins, then the profiles the user saved; fails when the saved
// ones cannot be read.
DbResult<std::vector<TranscodeProfile>> transcodeProfilesWithBuiltIns(DbSession& session);

// A stream copy of every track, for track surgery; the container is the
// input's extension (lower case, empty without one).
TranscodeProfile copyPlanFor(const QString& inputPath, const QString& name);
// Video copied, audio re-encoded to AAC 192, written as a new version; the
// container is the file name's extension, "mkv" when it has none.
TranscodeProfile audioFixPlanFor(const QString& inputPath, const QString& name);
bool isAudioFixJob(qint64 profileId, const std::optional<QString>& audioPreset, const QString& profileName);

enum class RateControl { quality, bitrate };

// What the profile editor shows: a new profile's starting values, or a stored
// row with the gaps filled. The stereo downmix switch is the "-ac 2" token of
// the stored extra arguments, so it is taken out of the arguments box.
struct ProfileEditorDefaults {
    QString name;
    QString description;
    QString codec = QStringLiteral("hevc");
    int qualityValue = 23;
    RateControl rateControl = RateControl::quality;
    int videoBitrateKbps = 5000;
    bool stereoDownmix = false;
    QString presetKey = QStringLiteral("medium");
    QString targetResolution = QStringLiteral("original");
    QString aspectRatioMode = QStringLiteral("keep");
    bool useGpuAcceleration = true;
    QString audioHandling = QStringLiteral("copy");
    int audioBitrateKbps = 192;
    QString subtitleHandling = QStringLiteral("copy");
    bool toneMap = false;
    bool preserveHdrMetadata = true;
    QString outputContainer = QStringLiteral("mkv");
    QString extraArgs;
    QString outputMode = QStringLiteral("replaceOriginal");
    QString versionTag;
};

ProfileEditorDefaults profileEditorDefaultsFor(const std::optional<TranscodeProfileRow>& row);

// The extra FFmpeg arguments that fold the audio to two channels, as the
// profile editor's downmix switch stores them.
inline const QString kStereoDownmixFlag = QStringLiteral("-ac 2");
// Whether the arguments hold "-ac 2" as arguments of their own ("-ac 24" is
// another setting), and the arguments without it.
bool hasStereoDownmixFlag(const QString& extraArgs);
QString withoutStereoDownmixFlag(const QString& extraArgs);

}  // namespace vlx
