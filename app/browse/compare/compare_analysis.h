#pragma once

#include "app/catalog/scan/stream_facts.h"

#include <QString>

#include <optional>

namespace vlx {

// What the A/B analysis of one Compare files dialog has measured so far. It
// lives as long as the dialog and is never stored; each measurement replaces
// only its own fields.
struct CompareAnalysis {
    bool busy = false;
    // The first video stream, the container and the first audio stream of
    // each side, as ffprobe's key=value lines.
    StreamTable videoA, videoB;
    StreamTable formatA, formatB;
    StreamTable audioA, audioB;
    // One line about a side without audio facts ("No audio stream", ffprobe's
    // first error line).
    QString audioNoteA, audioNoteB;
    // Replaces the audio comparison when the audio could not be probed at all.
    QString audioMessage;
    std::optional<QString> audioDetail;
    // The current frame of each side: "resolution", "avg_rgb" and "range".
    StreamTable pixelsA, pixelsB;
    // One line per side about its frame, or the error of the last measurement.
    QString pixelSummaryA, pixelSummaryB;
};

}  // namespace vlx
