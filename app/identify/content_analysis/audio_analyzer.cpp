/*
 * Finds an episode number in what is said at the start of a media file. analyzeNow() drives the
 * steps in order: locate ffmpeg, check the speech program, make a private folder, extract a WAV,
 * transcribe it, then search the text. A spoken "episode N" is tried first and word overlap with
 * the episode list second. One log object is passed through the steps, and its text ends up in the
 * result, so a step that fails leaves its reason there.
 */
#include "app/identify/content_analysis/audio_analyzer.h"

#include "app/catalog/scan/probe_runner.h"
#include "app/core/process_runner.h"
#include "app/identify/content_analysis/analysis_tools.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <array>

namespace vlx {
namespace {

QString audioSource() {
    return QStringLiteral("audio");
}

constexpr double kSpokenReferenceConfidence = 0.8;
constexpr auto kExtractTimeLimit = std::chrono::seconds(30);
// A transcript of two minutes of speech is a few kilobytes; a text file far
// larger than that is not one.
constexpr qint64 kLongestTranscriptFile = 4 * 1024 * 1024;
// A share has to be above this value to count, so 3 of 20 words (0.15) is still no match.
constexpr double kLeastKeywordShare = 0.15;
// Scales the share into a confidence: half the words heard gives 0.5 * 0.8 = 0.4, and even a full
// share gets no higher than the 0.8 of a spoken reference.
constexpr double kKeywordConfidenceFactor = 0.8;

// The order carries the meaning: a word's position plus one is its number.
constexpr std::array<const char*, 20> kNumberWords = {
    "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",     "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};

const QSet<QString>& stopWords() {
    // Built on the first call and shared by later ones; the language guards this first
    // initialisation when several analyses run at once.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"the",  "a",   "an",   "and",  "or",   "but",  "in",  "on",  "at",  "to",  "for",  "of",  "with", "by",
              "from", "is",  "it",   "this", "that", "was",  "are", "be",  "has", "had", "have", "not", "no",   "do",
              "does", "did", "will", "he",   "she",  "they", "we",  "you", "i",   "me",  "my",   "his", "her"}) {
            set.insert(QString::fromLatin1(word));
        }
        return set;
    }();
    return words;
}

std::optional<int> spokenDigits(const QString& transcript, AudioAnalysisLog& log) {
    // The closing word boundary rejects longer numbers: after "123" in "episode 1234" a further
    // digit follows, and no shorter run of digits ends at a boundary either. The pattern is
    // lower-case, so the transcript must be too.
    static const QRegularExpression pattern(QStringLiteral("\\bepisode\\s+([0-9]{1,3})\\b"));
    const QRegularExpressionMatch match = pattern.match(transcript);
    if (!match.hasMatch()) return std::nullopt;
    log.add(QStringLiteral("[AudioAnalyzer] Spoken ref: \"episode %1\"").arg(match.captured(1)));
    // The first reference in the text is taken. Three digits at most cannot overflow an int, and
    // leading zeros are dropped: "007" gives 7.
    return match.captured(1).toInt();
}

std::optional<int> spokenNumberWord(const QString& transcript, AudioAnalysisLog& log) {
    static const QRegularExpression pattern = [] {
        QStringList words;
        for (const char* word : kNumberWords) words << QString::fromLatin1(word);
        // Whole words only, so "seventeen" is never read as "seven"; a unit
        // after "twenty" makes a number beyond the list.
        return QRegularExpression(QStringLiteral("\\bepisode\\s+(%1)\\b(?:[\\s-]+(one|two|three|four|five|six|"
                                                 "seven|eight|nine)\\b)?")
                                      .arg(words.join(QLatin1Char('|'))));
    }();
    auto matches = pattern.globalMatch(transcript);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString word = match.captured(1);
        // Skips this match but keeps searching, so "episode twenty one, after episode five" gives
        // 5 instead of nothing.
        if (word == QLatin1String("twenty") && match.hasCaptured(2)) continue;
        const auto at = std::find_if(kNumberWords.begin(), kNumberWords.end(),
                                     [&](const char* candidate) { return word == QLatin1String(candidate); });
        // The pattern is built from the same list, so the search does find the word: "seven" is at
        // index 6 and gives 7.
        const int value = static_cast<int>(at - kNumberWords.begin()) + 1;
        // Cuts the phrase after the first number word, because the whole match may include a
        // following unit: "episode five six" is logged as "episode five".
        const QString phrase = transcript.mid(match.capturedStart(0), match.capturedEnd(1) - match.capturedStart(0));
        log.add(QStringLiteral("[AudioAnalyzer] Spoken ref: \"%1\" -> %2").arg(phrase).arg(value));
        return value;
    }
    return std::nullopt;
}

// A transcript text file the speech program wrote: read only when it is a
// plain file of a sensible size, never through a link.
std::optional<QString> readTranscriptFile(const QString& path) {
    const QFileInfo info(path);
    // The link test is needed separately, since the file and size tests look at a link's target.
    if (info.isSymLink() || !info.isFile() || info.size() > kLongestTranscriptFile) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

}  // namespace

void AudioAnalysisLog::add(const QString& line) {
    qInfo().noquote() << line;
    lines_ << line;
}

std::optional<int> findSpokenEpisodeReference(const QString& transcript, AudioAnalysisLog& log) {
    // Digits win over number words wherever they stand: "episode three" followed later by "episode
    // 5" gives 5.
    if (const auto digits = spokenDigits(transcript, log)) return digits;
    return spokenNumberWord(transcript, log);
}

std::optional<AudioKeywordMatch> matchEpisodeKeywords(const QString& transcript, const std::vector<SeasonEpisodeRecord>& episodes,
                                                      AudioAnalysisLog& log) {
    std::optional<AudioKeywordMatch> best;
    double bestScore = 0;
    for (const SeasonEpisodeRecord& record : episodes) {
        // Lower-cased because the stop words and the transcript are, and the comparisons respect
        // case. The space keeps the last word of the name and the first of the overview from
        // running together.
        const QSet<QString> keywords = distinctAnalysisWords(
            (analysisEpisodeName(record) + QLatin1Char(' ') + analysisEpisodeOverview(record)).toLower(), stopWords());
        // An episode without usable words cannot be scored; going on would divide by zero.
        if (keywords.isEmpty()) continue;
        const auto heard = std::count_if(keywords.begin(), keywords.end(),
                                         [&](const QString& word) { return containsWholeWord(transcript, word); });
        const double score = static_cast<double>(heard) / static_cast<double>(keywords.size());
        // The first scored episode is taken even at 0, so there is something to compare with;
        // after that a strictly higher share is needed, which lets the earlier episode win a tie.
        // The confidence stays 0 here and is filled in once the winner is known.
        if (!best || score > bestScore) {
            best = AudioKeywordMatch{analysisEpisodeNumber(record), 0};
            bestScore = score;
        }
    }
    if (!best || bestScore <= kLeastKeywordShare) return std::nullopt;
    log.add(QStringLiteral("[AudioAnalyzer] Best keyword match: E%1 score=%2")
                .arg(best->episode)
                .arg(QString::number(bestScore, 'f', 3)));
    // With 3 of 12 words heard the share is 0.25 and the confidence 0.2.
    best->confidence = bestScore * kKeywordConfidenceFactor;
    return best;
}

bool extractAnalysisAudio(const ProcessRunner& runner, const QString& ffmpeg, const QString& filePath,
                          const QString& wavPath, AudioAnalysisLog& log, std::stop_token stop) {
    // No options go before the input; those after it drop the video, mix to one channel, resample
    // and cut the length. "-y" lets ffmpeg overwrite without asking, as it has no keyboard input
    // to get an answer from.
    const QStringList arguments =
        ffmpegArgumentsFor(filePath, {},
                           {QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                            QStringLiteral("16000"), QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("-y"),
                            QStringLiteral("-f"), QStringLiteral("wav"), mediaInputArgument(wavPath)});
    const auto run = runProbeNow(runner, ffmpeg, arguments, kExtractTimeLimit, std::move(stop));
    if (!run) {
        log.add(QStringLiteral("[AudioAnalyzer] Audio extraction error: ") + run.error());
        return false;
    }
    // A run that timed out counts as failed whatever exit code it carries.
    const int exitCode = run->timedOut() ? 1 : run->exitCode;
    // A zero exit code is not enough by itself: the next step reads the WAV, so it has to exist.
    if (exitCode != 0 || !QFileInfo(wavPath).isFile()) {
        log.add(QStringLiteral("[AudioAnalyzer] ffmpeg audio extract exit %1").arg(exitCode));
        return false;
    }
    return true;
}

std::optional<QString> runSpeechToText(const ProcessRunner& runner, const QString& program, const QString& model,
                                       const QString& wavPath, std::chrono::milliseconds timeLimit,
                                       AudioAnalysisLog& log, std::stop_token stop) {
    log.add(QStringLiteral("[AudioAnalyzer] Speech program: %1, model: %2").arg(program, model));
    const auto run = runProbeNow(runner, program,
                                 {QStringLiteral("-m"), model, QStringLiteral("-f"), wavPath,
                                  QStringLiteral("--no-timestamps"), QStringLiteral("--output-txt")},
                                 timeLimit, std::move(stop));
    if (!run) {
        log.add(QStringLiteral("[AudioAnalyzer] Whisper error: ") + run.error());
        return std::nullopt;
    }
    // Copied because a timeout replaces both values before the shared log line at the end.
    int exitCode = run->exitCode;
    QString standardError = run->standardError;
    if (run->timedOut()) {
        log.add(QStringLiteral("[AudioAnalyzer] Whisper timed out."));
        exitCode = 1;
        standardError = QString::fromLatin1(kProbeTimedOutText);
    } else if (exitCode == 0) {
        // The text file goes with the run's private folder.
        const auto written = readTranscriptFile(wavPath + QStringLiteral(".txt"));
        // The file is preferred, and a missing or blank one falls back to the printed text. When
        // both are blank the run ends in the failure line below, with exit code 0.
        if (written && !written->trimmed().isEmpty()) return written;
        if (!run->standardOutput.trimmed().isEmpty()) return run->standardOutput;
    }
    log.add(QStringLiteral("[AudioAnalyzer] Whisper exit %1: %2").arg(exitCode).arg(standardError.left(200).trimmed()));
    return std::nullopt;
}

AudioAnalyzer::AudioAnalyzer(AnalysisProgramCheck programCheck, FfmpegLocator tools, QString workFolderParent)
    : programCheck_(std::move(programCheck)),
      tools_(std::move(tools)),
      workFolderParent_(std::move(workFolderParent)) {}

Result<ContentAnalysisResult> AudioAnalyzer::analyzeNow(const AnalyzerInput& input,
                                                                       const QString& speechModelPath,
                                                                       const QString& speechProgramPath) const {
    AudioAnalysisLog log;
    // Reads the log at the moment it is called, so the line giving the reason must be added before
    // calling it.
    const auto nothingFound = [&](std::optional<QString> text = std::nullopt) {
        return noContentFinding(audioSource(), log.text(), std::move(text));
    };
    log.add(QStringLiteral("[AudioAnalyzer] Starting analysis for: ") + input.filePath);
    const std::optional<QString> ffmpeg = tools_.ffmpegPath();
    if (!ffmpeg) {
        log.add(QStringLiteral("[AudioAnalyzer] ffmpeg not found."));
        return nothingFound();
    }
    // Checked before any folder or audio is made, so a refused program costs no extraction. On
    // success this holds the resolved path, which is what gets run.
    const auto program = programCheck_.check(speechProgramPath);
    if (!program) {
        log.add(QStringLiteral("[AudioAnalyzer] ") + program.error());
        return nothingFound();
    }

    // A folder of this run's own: nobody else can have put a link or a file
    // at the names written below, and removing it touches nothing else.
    QTemporaryDir folder(QDir(workFolderParent_).filePath(QStringLiteral("vlx_audio_analysis-XXXXXX")));
    // This is the one case reported as an error; the other failures return a result without an
    // episode.
    if (!folder.isValid()) {
        return tl::make_unexpected(QStringLiteral("The folder for the audio analysis could not be made: ") +
                                   folder.errorString());
    }
    // The transcript file is looked for under this name plus ".txt", so it lies in the same folder
    // and is removed with it.
    const QString wavPath = folder.filePath(QStringLiteral("audio_extract.wav"));
    const ProcessRunner runner;

    log.add(QStringLiteral("[AudioAnalyzer] Extracting audio..."));
    if (!extractAnalysisAudio(runner, *ffmpeg, input.filePath, wavPath, log, input.stop)) {
        log.add(QStringLiteral("[AudioAnalyzer] Audio extraction failed."));
        return nothingFound();
    }
    log.add(QStringLiteral("[AudioAnalyzer] Running Whisper STT..."));
    const std::optional<QString> transcript =
        runSpeechToText(runner, *program, speechModelPath, wavPath, input.timeLimit, log, input.stop);
    if (!transcript || transcript->trimmed().isEmpty()) {
        log.add(QStringLiteral("[AudioAnalyzer] No transcription produced."));
        return nothingFound();
    }
    log.add(QStringLiteral("[AudioAnalyzer] Transcription: %1 chars.").arg(transcript->size()));
    // The searches need lower case, while the text shown in the result keeps the transcript's own
    // spelling.
    const QString heard = transcript->toLower();
    const QString extracted = shortenedAnalysisText(*transcript);

    // A spoken reference ends the search, so keywords are not weighed against it. The season is
    // the one given in the input, as none is read from the speech.
    if (const auto episode = findSpokenEpisodeReference(heard, log)) {
        return ContentAnalysisResult{input.season,  *episode,   kSpokenReferenceConfidence,
                                     audioSource(), log.text(), extracted};
    }
    if (const auto match = matchEpisodeKeywords(heard, input.episodes, log)) {
        return ContentAnalysisResult{input.season,  match->episode, match->confidence,
                                     audioSource(), log.text(),     extracted};
    }
    // The text is still handed back, so the result shows what was heard although no episode
    // matched.
    return nothingFound(extracted);
}

}  // namespace vlx
