/*
 * Turns a review item's stored text into editor cues and shifts such text in time, leaving the
 * parsing to the subtitle readers.
 */
#include "app/subtitles/files/review/review_content.h"

#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_shift.h"

namespace vlx {

QString shiftedReviewContent(const QString& content, const QString& format, double offsetSeconds) {
    return shiftSubtitleText(content, format, offsetSeconds).text;
}

std::vector<EditorCue> editorCuesFromContent(const QString& content, const QString& format,
                                             const std::optional<QString>& segmentsJson) {
    std::vector<EditorCue> cues;
    int key = 0;
    // The format is lowered first, so "SRT" is read like "srt".
    for (const SubtitleCue& cue : readCuesForExtension(content, format.toLower())) {
        cues.push_back({cue.start, cue.end, cue.text, std::nullopt, std::nullopt, key++});
    }
    if (segmentsJson) {
        const std::vector<std::optional<double>> confidences = confidenceNearCueStart(*segmentsJson, cues);
        // The list holds one entry per cue in the same order, so the index fits both.
        for (std::size_t i = 0; i < cues.size(); ++i) cues[i].confidence = confidences[i];
    }
    return cues;
}

}  // namespace vlx
