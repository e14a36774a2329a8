#pragma once

#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// What the profile editor holds while the user edits: one value per control.
struct TranscodeProfileForm {
    QString name;
    QString description;
    QString extraArgs;  // without the downmix flag, which is its own switch
    QString versionTag;
    QString codec = QStringLiteral("hevc");
    int quality = 23;
    bool bitrateControl = false;  // "Custom bitrate" rather than constant quality
    int videoBitrateKbps = 5000;
    bool downmixToStereo = false;
    QString preset = QStringLiteral("medium");
    QString resolution = QStringLiteral("original");
    QString aspectRatio = QStringLiteral("keep");
    bool useGpu = true;
    QString audioHandling = QStringLiteral("copy");
    int audioBitrateKbps = 192;
    QString subtitleHandling = QStringLiteral("copy");
    bool toneMap = false;
    bool preserveHdrMetadata = true;
    QString container = QStringLiteral("mkv");
    QString outputMode = QStringLiteral("replaceOriginal");
};

// A choice list of the editor: stored value, then label.
using ProfileChoices = std::vector<std::pair<QString, QString>>;
const ProfileChoices& profileCodecChoices();
const ProfileChoices& profileRateControlChoices();
const ProfileChoices& profilePresetChoices();
const ProfileChoices& profileResolutionChoices();
const ProfileChoices& profileAspectChoices();
const ProfileChoices& profileAudioChoices();
const ProfileChoices& profileSubtitleChoices();
const ProfileChoices& profileContainerChoices();
const ProfileChoices& profileOutputModeChoices();

// The defaults, then whatever the row holds; "-ac 2" in its extra arguments
// becomes the downmix switch.
TranscodeProfileForm profileFormFrom(const std::optional<TranscodeProfileRow>& row);
// The first problem of the form, or none.
std::optional<QString> validateProfileForm(const TranscodeProfileForm& form);
// The row the editor hands back: `existing` with every setting replaced
// (its id, engine and creation time kept), or a new row made `now`.
TranscodeProfileRow buildProfileFromForm(const TranscodeProfileForm& form,
                                         const std::optional<TranscodeProfileRow>& existing, const QDateTime& now);

// The sentences under each control.
QString profileCodecHint(const TranscodeProfileForm& form, const std::optional<GpuCapabilityReport>& report);
QString profileRateControlHint(const TranscodeProfileForm& form);
QString qualityBandWord(int crf);
QString qualityHint(int crf);
QString presetHint(const QString& preset);
QString resolutionHint(const QString& resolution);
QString aspectRatioHint(const QString& mode);
QString audioHandlingHint(const QString& handling);
QString subtitleHandlingHint(const QString& handling, const QString& container);
QString containerHint(const QString& container);
QString outputModeHint(const QString& mode);
// Whether the audio bitrate and downmix apply: not when copying or stripping.
bool audioIsReencoded(const TranscodeProfileForm& form);

}  // namespace vlx
