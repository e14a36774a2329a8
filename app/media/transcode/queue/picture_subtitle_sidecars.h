#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

namespace vlx {

class FfmpegEngine;
class LibraryDatabase;

// What saving the picture subtitles of one conversion works with.
struct PictureSidecarJob {
    LibraryDatabase& database;
    const FfmpegEngine& engine;
    QString inputPath;    // in its on-disk letter case
    QString outputPath;   // where the converted file will be; the sidecars go beside it
    QString sourceLabel;  // of the Track Record entries ("Transcode")
    std::stop_token stop;
};

// Copies every picture subtitle an MP4-family conversion with `profile` would
// lose into its own Matroska sidecar beside the output ("<base>.<lang>.mks",
// the first free name), each as a new file of the program's that never takes
// a name in use, with a "transcode-extract-subtitle" Track Record entry. A
// track that cannot be extracted is logged and left out. The sidecars
// written, in track order. Blocking.
QStringList savePictureSubtitlesBeside(const PictureSidecarJob& job, const TranscodeProfile& profile,
                                       const std::optional<TrackInventory>& inventory);

}  // namespace vlx
