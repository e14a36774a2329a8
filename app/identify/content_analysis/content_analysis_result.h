#pragma once

#include "app/core/json_fields.h"
#include "app/identify/metadata/episode_record.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// What content analysis believes a TV file holds. Every analyzer returns one,
// also when it found nothing (then confidence is 0 and the log says why), and
// the service merges the analyzers' findings into one.
struct ContentAnalysisResult {
    // The season found, or the season assumed for the file when the finding
    // carries none.
    std::optional<int> season;
    std::optional<int> episode;  // none when nothing was found
    double confidence = 0.0;     // 0 to 1; 0 means no finding
    // "subtitle", "ocr" or "audio" from one analyzer; "combined (subtitle+ocr)"
    // or "combined" once merged.
    QString source;
    // The analyzer's log, one event a line.
    QString debugLog;
    // The text the analyzer worked on, cut to 500 characters and "..."; after
    // merging, the texts of all findings, each after its source in brackets.
    std::optional<QString> extractedText = std::nullopt;

    // Names an episode with a confidence above 0.
    bool isFinding() const;
    // "ContentAnalysisResult(S2E7 conf=0.9 src=ocr)", "?" for what is absent.
    QString toText() const;
    // The keys "season", "episode", "confidence", "source", "extractedText"
    // and "debugLog"; absent values are null variants.
    QVariantMap toMap() const;
};

// A result that names no episode.
ContentAnalysisResult noContentFinding(const QString& source, const QString& debugLog,
                                       std::optional<QString> extractedText = std::nullopt);

// The text an analyzer reports it worked on: its first 500 characters, with
// "..." when there was more.
QString shortenedAnalysisText(const QString& text);

// What the content analysis settings say, read afresh for every analysis.
struct ContentAnalysisSettings {
    bool subtitleEnabled = true;
    bool frameEnabled = false;
    bool audioEnabled = false;
    std::optional<QString> ocrProgramPath;
    std::optional<QString> speechProgramPath;
    std::optional<QString> speechModelPath;
    bool autoFallback = true;
    int maxTimeSeconds = 120;

    bool anyAnalyzerOn() const { return subtitleEnabled || frameEnabled || audioEnabled; }
    // The frame analyzer runs only with an OCR program named.
    bool frameAnalysisActive() const;
    // The audio analyzer runs only with a speech program and its model named.
    bool audioAnalysisActive() const;
};

// What every analyzer is given: the file, the season's episode list (their
// numbers, names and overviews are read), the season assumed for the
// file, and how long its long step (subtitle extraction, speech recognition)
// may take. `stop` is set when the whole analysis ran out of time: an analyzer
// stops its programs and returns what it has.
struct AnalyzerInput {
    QString filePath;
    std::vector<SeasonEpisodeRecord> episodes;
    int season = 1;
    std::chrono::seconds timeLimit{120};
    std::stop_token stop;
};

// The fields an analyzer reads of an episode record: a missing number counts
// as 0, a missing name or overview as empty.
int analysisEpisodeNumber(const SeasonEpisodeRecord& episode);
QString analysisEpisodeName(const SeasonEpisodeRecord& episode);
QString analysisEpisodeOverview(const SeasonEpisodeRecord& episode);
// The same for the episode lists that still come as JSON.
int analysisEpisodeNumber(const Json& episode);
QString analysisEpisodeName(const Json& episode);
QString analysisEpisodeOverview(const Json& episode);

// The distinct words of a lower-cased text split at everything that is not an
// ASCII letter, digit or underscore: pieces of three or more characters that
// are not in `stopWords`.
QSet<QString> distinctAnalysisWords(const QString& text, const QSet<QString>& stopWords);

// Whether `word` occurs in `text` as a whole word, not inside a longer one:
// "king" is in "the king returns" but not in "thinking". Both lower-cased.
bool containsWholeWord(const QString& text, const QString& word);

}  // namespace vlx
