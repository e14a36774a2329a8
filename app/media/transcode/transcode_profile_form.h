#pragma once

#include "app/base/result.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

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

// The editor's form is `ProfileEditorDefaults` (transcode_profile.h), edited
// in place. Whether the form may be saved; it refuses with the form's first
// problem.
[[nodiscard]] Result<void> validateProfileForm(const ProfileEditorDefaults& form);
// The row the editor hands back: `existing` with every setting replaced
// (its id, engine and creation time kept), or a new row made `now`.
TranscodeProfileRow buildProfileFromForm(const ProfileEditorDefaults& form,
                                         const std::optional<TranscodeProfileRow>& existing, const QDateTime& now);

// The sentences under each control.
QString profileCodecHint(const ProfileEditorDefaults& form, const std::optional<GpuCapabilityReport>& report);
QString profileRateControlHint(const ProfileEditorDefaults& form);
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
bool audioIsReencoded(const ProfileEditorDefaults& form);

}  // namespace vlx
