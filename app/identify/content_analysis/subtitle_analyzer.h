#pragma once

#include "app/identify/content_analysis/content_analysis_result.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class FfmpegLocator;

// How well one episode's title and overview words fit the dialogue.
struct EpisodeWordScore {
    int episode = 0;
    double score = 0.0;  // matched / total words, 0 to 1
    QString title;
    int matchedWords = 0;
    int totalWords = 0;
};

// Reads the dialogue of the file's first embedded subtitle stream and names
// the episode of the season whose distinctive title and overview words occur
// in it most; subtitle files beside the video are not read. Never fails for a
// missing FFmpeg, a time-out, a failed run or a file without subtitles: the
// result then has confidence 0 and its log says why. Blocking, on a worker
// thread; FFmpeg runs at most `input.timeLimit` and is killed past it.
ContentAnalysisResult analyzeSubtitles(const AnalyzerInput& input, const FfmpegLocator& tools);

// The first subtitle stream as SRT text; nothing (and a log line saying why)
// when there is none, it is empty, or FFmpeg cannot run or runs too long.
std::optional<QString> extractEmbeddedSubtitleText(const FfmpegLocator& tools, const AnalyzerInput& input,
                                                   QStringList& log);

// SRT text reduced to its spoken lines: cue numbers, time lines, empty lines
// and markup tags dropped, each line followed by one space, lower-cased.
QString subtitleDialogueText(const QString& srt);

// One score per episode, in list order. A word counts only where it stands
// as a whole word in the dialogue: "king" is not found in "thinking". Logs
// the three best.
std::vector<EpisodeWordScore> scoreEpisodesByWords(const QString& plainText, const std::vector<SeasonEpisodeRecord>& episodes,
                                                   QStringList& log);

// The scores ordered best first, the list order kept among equal scores.
std::vector<EpisodeWordScore> bestScoresFirst(std::vector<EpisodeWordScore> scores);

// The confidence of the best score given the scores ordered best first: the
// best score, halved when the runner-up scores as high, full when it leads
// alone.
double subtitleMatchConfidence(const std::vector<EpisodeWordScore>& sortedScores, double bestScore);

}  // namespace vlx
