/*
 * Guesses the episode by comparing a file's embedded subtitles with the title and overview of each
 * episode in the season. The first subtitle stream is extracted as SRT, reduced to lower-case
 * dialogue, and each episode is scored by the share of its distinct words that occur in that
 * dialogue. The best score becomes the answer, with a confidence that also depends on its lead
 * over the runner-up. The steps share only the log list, which is joined into the result.
 */
#include "app/identify/content_analysis/subtitle_analyzer.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/process_runner.h"
#include "app/identify/content_analysis/analysis_tools.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {
namespace {

const QString kSubtitleSource = QStringLiteral("subtitle");

// Words so common that they would match almost any dialogue and blur the difference between
// episodes. Entries must be lower case, because the text they are filtered from is lower-cased
// first. The set is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QSet<QString>& subtitleStopWords() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"the",   "a",      "an",    "and",   "or",   "but",  "in",    "on",    "at",   "to",   "for",
              "of",    "with",   "by",    "from",  "is",   "it",   "this",  "that",  "was",  "are",  "be",
              "has",   "had",    "have",  "not",   "no",   "do",   "does",  "did",   "will", "can",  "could",
              "would", "should", "may",   "might", "he",   "she",  "they",  "we",    "you",  "i",    "me",
              "my",    "his",    "her",   "its",   "our",  "your", "their", "them",  "us",   "him",  "who",
              "what",  "when",   "where", "how",   "all",  "each", "every", "both",  "few",  "more", "most",
              "other", "some",   "such",  "than",  "too",  "very", "just",  "about", "up",   "out",  "so",
              "if",    "as",     "into",  "also",  "then", "only", "over",  "been",  "being"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

QString percentText(double score) {
    return QString::number(score * 100.0, 'f', 2);
}

ContentAnalysisResult nothingFound(const QStringList& log) {
    return noContentFinding(kSubtitleSource, log.join(QLatin1Char('\n')));
}

}  // namespace

std::optional<QString> extractEmbeddedSubtitleText(const FfmpegLocator& tools, const AnalyzerInput& input,
                                                   QStringList& log) {
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    if (!ffmpeg) {
        log << QStringLiteral("[SubtitleAnalyzer] ffmpeg not found, cannot extract embedded subtitles.");
        return std::nullopt;
    }
    const ProcessRunner runner;
    // `0:s:0` selects the first subtitle stream of the file, and `pipe:1` sends the SRT to
    // standard output, so no temporary file is needed. ffmpeg fails with a non-zero exit code when
    // there is no such stream or when it holds pictures instead of text, which cannot be converted
    // to SRT.
    const auto run =
        runProbeNow(runner, *ffmpeg,
                    ffmpegArgumentsFor(input.filePath, {},
                                       {QStringLiteral("-map"), QStringLiteral("0:s:0"), QStringLiteral("-f"),
                                        QStringLiteral("srt"), QStringLiteral("pipe:1")}),
                    input.timeLimit, input.stop);
    if (!run) {
        log << QStringLiteral("[SubtitleAnalyzer] Error extracting subtitles: ") + run.error();
        return std::nullopt;
    }
    int exitCode = run->exitCode;
    QString output = run->standardOutput;
    // A run cut off by the time limit is treated like a failed one: its partial text is discarded,
    // and exit code 1 leads it to the common failure exit below.
    if (run->timedOut()) {
        log << QStringLiteral("[SubtitleAnalyzer] ffmpeg subtitle extraction timed out.");
        exitCode = 1;
        output.clear();
    }
    if (exitCode == 0 && !output.trimmed().isEmpty()) {
        log << QStringLiteral("[SubtitleAnalyzer] Extracted embedded subtitle stream 0.");
        return output;
    }
    log << QStringLiteral("[SubtitleAnalyzer] No usable embedded subtitle stream found (exit %1).").arg(exitCode);
    return std::nullopt;
}

// Keeps only the spoken text of an SRT file. The cue "12", "00:01:05,200 --> 00:01:07,000",
// "<i>Hello there</i>" becomes "hello there " with a trailing space.
QString subtitleDialogueText(const QString& srt) {
    static const QRegularExpression cueNumber(QStringLiteral(R"(^\d+$)"));
    // Matching the start is enough, since the whole line is then skipped, including the end time
    // and any position data after it.
    static const QRegularExpression timeLine(QStringLiteral(R"(^\d{2}:\d{2}:\d{2})"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text;
    for (const QString& raw : srt.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || cueNumber.match(line).hasMatch() || timeLine.match(line).hasMatch()) continue;
        // The copy is needed because remove() changes the string in place and `line` is const. The
        // added space keeps the last word of one line from merging with the first of the next,
        // which would hide both from the whole-word search.
        text += QString(line).remove(tag) + QLatin1Char(' ');
    }
    return text.toLower();
}

std::vector<EpisodeWordScore> scoreEpisodesByWords(const QString& plainText, const std::vector<SeasonEpisodeRecord>& episodes,
                                                   QStringList& log) {
    std::vector<EpisodeWordScore> scores;
    scores.reserve(episodes.size());
    for (const SeasonEpisodeRecord& record : episodes) {
        EpisodeWordScore entry;
        entry.episode = analysisEpisodeNumber(record);
        entry.title = analysisEpisodeName(record);
        // Title and overview are pooled into one set, so a word that occurs in both counts once.
        const QSet<QString> words = distinctAnalysisWords(
            (entry.title + QLatin1Char(' ') + analysisEpisodeOverview(record)).toLower(), subtitleStopWords());
        entry.totalWords = static_cast<int>(words.size());
        entry.matchedWords =
            static_cast<int>(std::count_if(words.begin(), words.end(), [&plainText](const QString& word) {
                return containsWholeWord(plainText, word);
            }));
        // An episode with no words left after filtering is not divided by zero; it still gets its
        // entry, so there is one score per episode. With 9 of 12 words found, the score is 0.75.
        if (entry.totalWords > 0) entry.score = static_cast<double>(entry.matchedWords) / entry.totalWords;
        scores.push_back(entry);
    }
    // Sorted only to log the three best; the returned list stays in episode order, and the caller
    // sorts it itself.
    const std::vector<EpisodeWordScore> sorted = bestScoresFirst(scores);
    for (size_t i = 0; i < sorted.size() && i < 3; ++i) {
        const EpisodeWordScore& entry = sorted[i];
        log << QStringLiteral("  E%1: %2/%3 words matched (%4%) \"%5\"")
                   .arg(entry.episode)
                   .arg(entry.matchedWords)
                   .arg(entry.totalWords)
                   .arg(percentText(entry.score), entry.title);
    }
    return scores;
}

std::vector<EpisodeWordScore> bestScoresFirst(std::vector<EpisodeWordScore> scores) {
    // A stable sort keeps episodes with equal scores in their list order, so the earlier one wins
    // a tie. The list is taken by value, which leaves the caller's order untouched.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const EpisodeWordScore& a, const EpisodeWordScore& b) { return a.score > b.score; });
    return scores;
}

// Expects the scores best first, because the second entry is taken as the runner-up. A best score
// of 0.6 against 0.3 gives a margin of 0.5 and a confidence of 0.6 x 0.75 = 0.45. A tie halves the
// score to 0.3, and a lone episode keeps its full 0.6. The early return also protects the division
// by bestScore.
double subtitleMatchConfidence(const std::vector<EpisodeWordScore>& sortedScores, double bestScore) {
    if (bestScore <= 0.0) return 0.0;
    const double margin = sortedScores.size() <= 1 ? 1.0 : (bestScore - sortedScores[1].score) / bestScore;
    return std::clamp(bestScore * (0.5 + 0.5 * margin), 0.0, 1.0);
}

ContentAnalysisResult analyzeSubtitles(const AnalyzerInput& input, const FfmpegLocator& tools) {
    QStringList log{QStringLiteral("[SubtitleAnalyzer] Starting analysis for: ") + input.filePath};
    const std::optional<QString> srt = extractEmbeddedSubtitleText(tools, input, log);
    if (!srt || srt->trimmed().isEmpty()) {
        log << QStringLiteral("[SubtitleAnalyzer] No subtitle text available.");
        return nothingFound(log);
    }
    log << QStringLiteral("[SubtitleAnalyzer] Got %1 chars of subtitle text.").arg(srt->size());
    const QString plain = subtitleDialogueText(*srt);
    log << QStringLiteral("[SubtitleAnalyzer] Parsed to %1 chars of plain text.").arg(plain.size());

    const std::vector<EpisodeWordScore> sorted = bestScoresFirst(scoreEpisodesByWords(plain, input.episodes, log));
    // Happens only with an empty episode list, since each record yields a score.
    if (sorted.empty()) {
        log << QStringLiteral("[SubtitleAnalyzer] No episode scores computed.");
        return nothingFound(log);
    }
    const EpisodeWordScore& best = sorted.front();
    log << QStringLiteral("[SubtitleAnalyzer] Best match: S%1E%2 score=%3 \"%4\"")
               .arg(input.season)
               .arg(best.episode)
               .arg(QString::number(best.score, 'f', 3), best.title);

    ContentAnalysisResult result;
    result.season = input.season;
    // An episode is filled in even when no word matched at all: it is then the first in the list,
    // and the confidence of 0 marks it as no finding.
    result.episode = best.episode;
    result.confidence = subtitleMatchConfidence(sorted, best.score);
    result.source = kSubtitleSource;
    result.extractedText = shortenedAnalysisText(plain);
    result.debugLog = log.join(QLatin1Char('\n'));
    return result;
}

}  // namespace vlx
