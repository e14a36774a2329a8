#pragma once

#include "app/identify/content_analysis/content_analysis_result.h"

#include <QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class FfmpegLocator;

// A season and episode written on screen ("S02E07", "Season 2 Episode 7",
// "Episode 7"); the season is absent when only the episode was written.
struct DirectEpisodeReference {
    std::optional<int> season;
    int episode = 0;
};

// An episode whose title was read on screen.
struct EpisodeTitleMatch {
    int episode = 0;
    double confidence = 0.0;
};

// Grabs single frames early in the file, at its middle and near its end, has
// the OCR program read their text and looks in that text for a written
// episode reference, else for one of the season's episode titles. The frames
// live in a private temporary folder (owner only) that is removed before the
// call returns. A missing FFmpeg, failed grabs and a silent or failing OCR
// program end in a confidence-0 result whose log says why; only a temporary
// folder that cannot be made throws. `ocrProgram` must have passed the
// AnalysisProgramCheck. Blocking, on a worker thread: frames one after
// another, each grab at most 15 s and each OCR run at most 20 s, killed past
// that; stops between frames once `input.stop` is set.
ContentAnalysisResult analyzeFrames(const AnalyzerInput& input, const QString& ocrProgram, const FfmpegLocator& tools);

// The file's length in whole seconds as ffprobe states it; nothing when it
// cannot tell.
std::optional<int> probeDurationSeconds(const FfmpegLocator& tools, const QString& filePath, QStringList& log,
                                        std::stop_token stop = {});

// Where frames are grabbed, in seconds and in this order: 5 to 30 in steps of
// 5, then, when the length is known, its middle and the points 30, 20 and 10
// seconds before its end that lie after its start.
std::vector<int> framePositions(std::optional<int> durationSeconds);

// Grabs the frame at `positionSeconds` into `imagePath`; true when the image
// is there afterwards.
bool grabFrame(const QString& ffmpeg, const QString& filePath, int positionSeconds, const QString& imagePath,
               QStringList& log, std::stop_token stop = {});

// The text the OCR program reads in the image (`PROGRAM IMAGE stdout`);
// nothing when it fails or runs too long.
std::optional<QString> runOcr(const QString& ocrProgram, const QString& imagePath, QStringList& log,
                              std::stop_token stop = {});

// The first written reference in the lower-cased OCR text, trying
// "s02e07", then "season 2 episode 7", then "episode 7". Each must stand as
// whole words: "reruns 2e7" or "episode 12b" are no reference.
std::optional<DirectEpisodeReference> findDirectEpisodeReference(const QString& ocrText, QStringList& log);

// The episode whose title (three characters or more) stands in the text as
// whole words: 0.55 for a title of up to ten characters, 0.75 for a longer
// one; the earlier episode wins a tie.
std::optional<EpisodeTitleMatch> matchEpisodeTitle(const QString& ocrText, const std::vector<SeasonEpisodeRecord>& episodes,
                                                   QStringList& log);

}  // namespace vlx
