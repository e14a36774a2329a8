#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Whether the profile writes an MP4-family file ("mp4", "m4v", "mov").
bool isMp4FamilyContainer(const TranscodeProfile& profile);
// NVENC names its presets p1..p7; other hardware encoders take x264's names.
QString nvencPresetFor(const QString& preset, const QString& encoder);
int openH264BitrateForCrf(int qualityValue);
void appendOpusChannelLayouts(QStringList& args);
QStringList subtitleArgs(const TranscodeProfile& profile, const std::optional<TrackInventory>& inventory);

// The whole FFmpeg argument list of one transcode on this computer, from
// "-hide_banner" to the output path (always last). Reads nothing from disk and
// never fails: conflicting choices reach FFmpeg as they are and fail there.
// Of the user's extra arguments only what parseExtraTranscodeArguments
// accepts is passed on.
QStringList buildTranscodeArgs(const TranscodeProfile& profile, const QString& inputPath, const QString& outputPath,
                               const GpuCapabilityReport& gpu, const std::optional<TrackInventory>& inventory,
                               const std::optional<QString>& hdrFormat);

}  // namespace vlx
