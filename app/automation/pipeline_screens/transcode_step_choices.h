#pragma once

#include "app/core/json.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What the transcode step's editor lets the user choose, read from the
// step's settings and written back as them. Pure.
struct TranscodeStepChoices {
    std::optional<qint64> profileId;
    QString originalAfter = QStringLiteral("keep");  // "keep", "version", "move", "trash"
    QString versionTag;
    QString moveTo = QStringLiteral("tier");  // "tier", "source", "folder"
    std::optional<qint64> moveTierId;
    std::optional<qint64> moveSourceId;
    QString moveFolder;
    bool keepFolders = true;
    QString audioPresetId;  // empty: the profile's own audio
    bool skipIfNotVideo = true;
};

TranscodeStepChoices initTranscodeStepEditor(const Json& settings);
// The keys of the chosen handling of the original, and no others.
Json saveTranscodeStepEditor(const TranscodeStepChoices& choices);
bool canSaveTranscodeStep(const TranscodeStepChoices& choices);

// The profiles the editor offers: every one until the graphics report came,
// then those whose codec this computer can encode.
struct OfferedTranscodeProfiles {
    std::vector<TranscodeProfile> listed;
    int hidden = 0;
};
OfferedTranscodeProfiles offeredTranscodeProfiles(const std::vector<TranscodeProfile>& all,
                                                  const std::optional<GpuCapabilityReport>& report);

}  // namespace vlx
