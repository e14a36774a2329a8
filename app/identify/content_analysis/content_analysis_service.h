#pragma once

#include "app/identify/content_analysis/analysis_program_check.h"
#include "app/identify/content_analysis/content_analysis_result.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The three ways of reading a file's content. Each returns a result, with
// confidence 0 when it found nothing, and throws only on an unexpected error
// (its temporary folder cannot be made). Each is called on a thread of its
// own and must end its programs soon once `input.stop` is set. The program
// paths they get have passed the AnalysisProgramCheck.
struct ContentAnalyzers {
    std::function<ContentAnalysisResult(const AnalyzerInput&)> subtitles;
    std::function<ContentAnalysisResult(const AnalyzerInput&, const QString& ocrProgram)> frames;
    std::function<ContentAnalysisResult(const AnalyzerInput&, const QString& speechProgram, const QString& speechModel)>
        audio;
};

// The subtitle, frame and audio analyzers over the FFmpeg programs the
// system runs; the audio analyzer checks the speech program with
// `programCheck` once more before it runs it.
ContentAnalyzers standardContentAnalyzers(std::function<AnalysisProgramCheck()> programCheck);

// Takes short status texts while an analysis runs ("Analyzing subtitles...");
// called on the analysing thread.
using ContentAnalysisProgress = std::function<void(const QString& text)>;

// Works out which episode of a season a TV file holds from what it contains:
// runs the analyzers the settings switch on at the same time and merges what
// they found. Keeps no state between calls.
class ContentAnalysisService {
public:
    // `programCheck` gives the check of the OCR and speech programs (with the
    // library folders of the moment); asked on every analysis that would start
    // one. `overallLimit` bounds one whole analysis
    // (none: overallAnalysisLimit of its settings); past it the analyzers'
    // programs are stopped and what they found so far counts.
    ContentAnalysisService(ContentAnalyzers analyzers, std::function<AnalysisProgramCheck()> programCheck,
                           std::optional<std::chrono::milliseconds> overallLimit = std::nullopt);

    // Nothing when the episode list is empty, no analyzer is switched on, or
    // none can run; else the merged findings, or, when there are none, the
    // analyzer result with the longest log as source "combined" and
    // confidence 0. Throws what an analyzer throws. Blocking: call on a worker
    // thread.
    std::optional<ContentAnalysisResult> analyze(const QString& filePath, const ContentAnalysisSettings& settings,
                                                 const std::vector<SeasonEpisodeRecord>& episodes,
                                                 const ContentAnalysisProgress& progress, int assumedSeason) const;

private:
    ContentAnalyzers analyzers_;
    std::function<AnalysisProgramCheck()> programCheck_;
    std::optional<std::chrono::milliseconds> overallLimit_;
};

// How long one analysis may take in all: twice `maxTimeSeconds` and two
// minutes (six minutes with the default), enough for the subtitle run, the
// audio extraction and speech recognition, and the frame grabs side by side.
std::chrono::milliseconds overallAnalysisLimit(const ContentAnalysisSettings& settings);

// One result from a non-empty list of findings in analyzer start order:
// findings that name the same season and episode form a group, a group of
// two or three counts for more, and the best group gives the episode, its
// mean confidence raised for agreement, and the source "combined (a+b)". The
// extracted texts of all findings and all logs are kept.
ContentAnalysisResult mergeAnalyzerFindings(const std::vector<ContentAnalysisResult>& findings, int assumedSeason);

}  // namespace vlx
