#pragma once

#include "app/subtitles/files/review/edit_align_cues.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The content with every cue moved by `offsetSeconds` (changes under half a
// second change nothing).
QString shiftedReviewContent(const QString& content, const QString& format, double offsetSeconds);

// The editor's cues of a review item's content, read by its format ("srt",
// "ass", "ssa"; none for any other), each with the confidence of the nearest
// transcription segment. Row keys count from 0.
std::vector<EditorCue> editorCuesFromContent(const QString& content, const QString& format,
                                             const std::optional<QString>& segmentsJson);

}  // namespace vlx
