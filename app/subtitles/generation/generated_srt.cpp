/*
 * Takes stitched segments to finished SubRip text in three steps: cleanupTranscript filters them,
 * shapeCues sets how long each stays up, and writeSrt prints them. Each step works on the whole
 * list and keeps its order.
 */
#include "app/subtitles/generation/generated_srt.h"

#include "app/subtitles/files/subtitle_cues.h"

#include <QStringList>

namespace vlx {

CleanedTranscript cleanupTranscript(const std::vector<GeneratedSegment>& segments,
                                    const std::vector<SilenceSpan>& silences) {
    std::vector<CleanableCue> cues;
    cues.reserve(segments.size());
    for (const GeneratedSegment& segment : segments)
        cues.push_back({segment.startMs, segment.endMs, segment.text, segment.confidence});
    CleanedCues cleaned = cleanGeneratedCues(std::move(cues), silences);
    CleanedTranscript transcript{{}, std::move(cleaned.report)};
    transcript.segments.reserve(cleaned.cues.size());
    // The cleaning works on cues without word timings, so the segments come back with an empty
    // word list.
    for (CleanableCue& cue : cleaned.cues)
        transcript.segments.push_back({cue.startMs, cue.endMs, std::move(cue.text), cue.confidence, {}});
    return transcript;
}

std::vector<GeneratedSegment> shapeCues(std::vector<GeneratedSegment> cues, const CueTimingOptions& timing) {
    const bool unchanged = timing.minimumMs == 0 && timing.charactersPerSecond == 0.0 && !timing.extendToNextCue;
    if (cues.empty() || unchanged) return cues;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        // The last cue has no next start, so nothing that follows limits its end.
        std::optional<qint64> next;
        if (i + 1 < cues.size()) next = cues[i + 1].startMs;
        cues[i].endMs = cueEndForText(next, cues[i].endMs, cues[i].startMs, cues[i].text, timing);
    }
    return cues;
}

QString writeSrt(const std::vector<GeneratedSegment>& cues) {
    QString text;
    int number = 0;
    for (const GeneratedSegment& cue : cues) {
        QStringList lines;
        // Line ends are unified first, and blank lines are dropped because an empty line ends a
        // cue in SubRip.
        for (const QString& line : QString(cue.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty()) lines << trimmed;
        }
        // Skipped before the number goes up, so numbering has no gaps: if the second of three cues
        // is blank, the third is written as 2.
        if (lines.isEmpty()) continue;
        text += QString::number(++number) + u'\n' + formatSrtTime(cue.startMs) + QStringLiteral(" --> ") +
                formatSrtTime(cue.endMs) + u'\n' + lines.join(u'\n') + QStringLiteral("\n\n");
    }
    return text;
}

}  // namespace vlx
