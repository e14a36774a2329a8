#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/identify/content_analysis/analysis_program_check.h"
#include "app/identify/content_analysis/content_analysis_result.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class ProcessRunner;

// The analyzer's log: every line goes to the application log as well and,
// joined by line breaks, becomes the result's debug log.
class AudioAnalysisLog {
public:
    void add(const QString& line);
    const QStringList& lines() const { return lines_; }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

private:
    QStringList lines_;
};

// An episode reference spoken in a lower-cased transcript: "episode 7" or
// "episode seven" (number words one to twenty). Only whole words count, so
// "episodes" or "episode 1234" are no reference, and a number word that goes
// on into a larger number ("episode twenty one") is none either.
std::optional<int> findSpokenEpisodeReference(const QString& transcript, AudioAnalysisLog& log);

struct AudioKeywordMatch {
    int episode = 0;
    double confidence = 0;
};

// The episode whose title and overview words were spoken most, by the share
// of its words (three letters or more, stop words left out) that occur in the
// lower-cased transcript as whole words; a share of 0.15 or less is no match.
// The list's records are as the metadata service gives them ("episode_number",
// "name", "overview"); the first to reach the best share wins.
std::optional<AudioKeywordMatch> matchEpisodeKeywords(const QString& transcript, const std::vector<SeasonEpisodeRecord>& episodes,
                                                      AudioAnalysisLog& log);

// Writes the first 120 s of the file's audio as 16 kHz mono WAV to `wavPath`,
// through the probe runner (30 s limit); true when the WAV exists afterwards.
bool extractAnalysisAudio(const ProcessRunner& runner, const QString& ffmpeg, const QString& filePath,
                          const QString& wavPath, AudioAnalysisLog& log, std::stop_token stop = {});

// Runs the speech program as "-m MODEL -f WAV --no-timestamps --output-txt"
// through the probe runner, killed at `timeLimit`; the transcript is the text
// file WAV + ".txt" or else what the program printed. Nothing when the program
// failed, timed out or said nothing.
std::optional<QString> runSpeechToText(const ProcessRunner& runner, const QString& program, const QString& model,
                                       const QString& wavPath, std::chrono::milliseconds timeLimit,
                                       AudioAnalysisLog& log, std::stop_token stop = {});

// The third analyzer of content analysis: what was said in the first two
// minutes of a file's audio. ffmpeg writes the audio as WAV into a folder made
// for this run alone (owner only, removed with everything in it before the
// call returns, so analyses never meet and no link planted in the temporary
// folder is followed); the speech program named in the settings, once
// `programCheck` accepts it, transcribes it; the transcript is searched for a
// spoken episode reference, else for the episode whose words were said most.
class AudioAnalyzer {
public:
    explicit AudioAnalyzer(AnalysisProgramCheck programCheck, FfmpegLocator tools = FfmpegLocator(),
                           QString workFolderParent = QDir::tempPath());

    // The result has source "audio"; what goes wrong on the way (no ffmpeg, a
    // refused, failing, silent or timed-out speech program, no audio) gives
    // confidence 0 with the reason in its log. Fails only when the run's
    // folder cannot be made. Blocking, on a worker thread; `input.stop` ends
    // the running program.
    Result<ContentAnalysisResult> analyzeNow(const AnalyzerInput& input, const QString& speechModelPath,
                                                            const QString& speechProgramPath) const;

private:
    AnalysisProgramCheck programCheck_;
    FfmpegLocator tools_;
    QString workFolderParent_;
};

}  // namespace vlx
