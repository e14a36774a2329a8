/*
 * Reads text off single video frames and turns it into an episode guess. The path is linear: the
 * file's length decides where frames are taken, each frame is saved as an image and handed to the
 * OCR program, and the joined lower-case text is searched, first for a written season and episode,
 * then for episode titles. One log list is passed by reference through the steps and ends up
 * joined in the result. The caller's stop token reaches each program run, and text read before a
 * stop is still searched.
 */
#include "app/identify/content_analysis/frame_analyzer.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/process_runner.h"
#include "app/identify/content_analysis/analysis_tools.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace vlx {
namespace {

const QString kOcrSource = QStringLiteral("ocr");
// Both limits apply per frame. With at most ten positions, grabbing and reading take no more than
// about 350 seconds (10 x 35), without the length probe.
constexpr std::chrono::seconds kGrabTimeLimit{15};
constexpr std::chrono::seconds kOcrTimeLimit{20};
constexpr qsizetype kShownOcrLineLength = 80;

// Shortens text for the log only; the buffer that is searched keeps the whole text.
QString shownOcrLine(const QString& text) {
    return text.size() > kShownOcrLineLength ? text.left(kShownOcrLineLength) + QStringLiteral("...") : text;
}

// Builds the result for each way out of analyzeFrames, so the log is joined in one place. An
// absent `text` means no frame gave any text; text without an episode means it was read but
// matched nothing.
ContentAnalysisResult finish(std::optional<int> season, std::optional<int> episode, double confidence,
                             std::optional<QString> text, const QStringList& log) {
    ContentAnalysisResult result = noContentFinding(kOcrSource, log.join(QLatin1Char('\n')), std::move(text));
    result.season = season;
    result.episode = episode;
    result.confidence = confidence;
    return result;
}

// What the OCR program read in all frames, each frame's text on its own line.
QString readFrames(const AnalyzerInput& input, const QString& ffmpeg, const QString& ocrProgram,
                   const std::vector<int>& positions, QStringList& log) {
    // Qt replaces the X's with random characters and deletes the folder with its images when this
    // object goes out of scope, also when an exception passes through. Only text may therefore
    // leave this function, no image path.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vlx_frame_analysis_XXXXXX"));
    if (!folder.isValid()) {
        throw std::runtime_error(
            QString(QStringLiteral("The folder for frame grabs could not be made: ") + folder.errorString())
                .toStdString());
    }
    QString buffer;
    for (const int position : positions) {
        // Leaves the loop instead of returning empty, so the text of the frames read so far is
        // kept.
        if (input.stop.stop_requested()) break;
        // Every grab has its own name, so a frame read twice is grabbed afresh.
        const QString image = folder.filePath(QStringLiteral("frame_%1.png").arg(position));
        // A failed grab costs only its own frame. This is normal for short files: the early
        // positions run to 30 seconds even when the file lasts 12.
        if (!grabFrame(ffmpeg, input.filePath, position, image, log, input.stop)) continue;
        const std::optional<QString> text = runOcr(ocrProgram, image, log, input.stop);
        // Blank text adds nothing, not even a line feed. The line feed after real text keeps the
        // last word of one frame apart from the first word of the next, which whole-word matching
        // needs.
        if (text && !text->trimmed().isEmpty()) {
            buffer += text->trimmed() + QLatin1Char('\n');
            log << QStringLiteral("[FrameAnalyzer] @%1s OCR: %2").arg(position).arg(shownOcrLine(text->trimmed()));
        }
    }
    return buffer;
}

}  // namespace

std::optional<int> probeDurationSeconds(const FfmpegLocator& tools, const QString& filePath, QStringList& log,
                                        std::stop_token stop) {
    const std::optional<QString> ffprobe = tools.ffprobePath();
    // Without a length the analysis still goes on; framePositions then gives only its six fixed
    // early points.
    if (!ffprobe) return std::nullopt;
    const ProcessRunner runner;
    // These options make ffprobe print the bare number and nothing around it, for example
    // "2640.512", which is what the parsing below relies on.
    const auto run =
        runProbeNow(runner, *ffprobe,
                    QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                QStringLiteral("format=duration"), QStringLiteral("-of"),
                                QStringLiteral("default=noprint_wrappers=1:nokey=1")} +
                        localInput(filePath),
                    kProbeTimeLimit, std::move(stop));
    if (!run) {
        log << QStringLiteral("[FrameAnalyzer] Could not get duration: ") + run.error();
        return std::nullopt;
    }
    if (run->exitCode != 0) return std::nullopt;
    bool ok = false;
    const double seconds = run->standardOutput.trimmed().toDouble(&ok);
    // ffprobe prints "N/A" for a file whose length it does not know, which ends here.
    if (!ok) return std::nullopt;
    const double rounded = std::round(seconds);
    if (!std::isfinite(rounded) || rounded < 0 || rounded > 1e9) {
        log << QStringLiteral("[FrameAnalyzer] Could not get duration: ") + run->standardOutput.trimmed() +
                   QStringLiteral(" is no length in seconds");
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

// For a length of 1201 this gives 5 to 30, then 601 (600.5 rounded up), 1171, 1181 and 1191. For a
// length of 25 it adds 13, 5 and 15: the point 30 seconds before the end is clamped to 0 and
// dropped, and 5 and 15 appear a second time.
std::vector<int> framePositions(std::optional<int> durationSeconds) {
    std::vector<int> positions{5, 10, 15, 20, 25, 30};
    if (!durationSeconds) return positions;
    const int length = *durationSeconds;
    positions.push_back(static_cast<int>(std::round(length / 2.0)));
    for (const int offset : {-30, -20, -10}) {
        // std::clamp needs a length that is not negative; probeDurationSeconds returns no other.
        const int position = std::clamp(length + offset, 0, length);
        if (position > 0) positions.push_back(position);
    }
    return positions;
}

bool grabFrame(const QString& ffmpeg, const QString& filePath, int positionSeconds, const QString& imagePath,
               QStringList& log, std::stop_token stop) {
    const ProcessRunner runner;
    // `-y` makes ffmpeg overwrite an existing image without asking, which matters when a short
    // file yields the same position twice.
    const auto run = runProbeNow(
        runner, ffmpeg,
        ffmpegArgumentsFor(filePath, {QStringLiteral("-ss"), QString::number(positionSeconds)},
                           {QStringLiteral("-vframes"), QStringLiteral("1"), QStringLiteral("-y"), imagePath}),
        kGrabTimeLimit, std::move(stop));
    if (!run) {
        log << QStringLiteral("[FrameAnalyzer] Frame extraction failed @%1s: %2").arg(positionSeconds).arg(run.error());
        return false;
    }
    const QFileInfo image(imagePath);
    // Exit code 0 alone does not prove a frame: ffmpeg can end normally after a seek past the end
    // without writing an image, so the file itself is checked too.
    return !run->timedOut() && run->exitCode == 0 && image.isFile() && image.size() > 0;
}

std::optional<QString> runOcr(const QString& ocrProgram, const QString& imagePath, QStringList& log,
                              std::stop_token stop) {
    qInfo().noquote() << QStringLiteral("[FrameAnalyzer] Running OCR program %1 on %2").arg(ocrProgram, imagePath);
    const ProcessRunner runner;
    // Tesseract's worker threads spin while they wait; on a busy machine one
    // frame then takes a minute instead of a second.
    const auto run = runProbeNow(runner, ocrProgram, {imagePath, QStringLiteral("stdout")}, kOcrTimeLimit,
                                 std::move(stop), {{QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1")}});
    if (!run) {
        log << QStringLiteral("[FrameAnalyzer] OCR failed: ") + run.error();
        return std::nullopt;
    }
    // Whatever a killed or failed run printed before it ended is dropped, as it may be incomplete.
    if (run->timedOut() || run->exitCode != 0) return std::nullopt;
    return run->standardOutput;
}

// The order of the patterns matters: "season 2 episode 7" also satisfies the episode-only pattern,
// which would lose the season. The captures hold one to three ASCII digits, so toInt cannot fail
// or overflow, and leading zeros vanish: "s02e07" gives 2 and 7.
std::optional<DirectEpisodeReference> findDirectEpisodeReference(const QString& ocrText, QStringList& log) {
    static const QRegularExpression code(QStringLiteral(R"(\bs(\d{1,2})\s*e(\d{1,3})\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression words(QStringLiteral(R"(\bseason\s*(\d{1,2})\s*episode\s*(\d{1,3})\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression episodeOnly(QStringLiteral(R"(\bepisode\s*(\d{1,3})\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const auto match = code.match(ocrText); match.hasMatch()) {
        log << QStringLiteral("[FrameAnalyzer] Direct match: S%1E%2")
                   .arg(match.captured(1).toInt())
                   .arg(match.captured(2).toInt());
        return DirectEpisodeReference{match.captured(1).toInt(), match.captured(2).toInt()};
    }
    if (const auto match = words.match(ocrText); match.hasMatch()) {
        log << QStringLiteral("[FrameAnalyzer] Direct match: Season %1 Episode %2")
                   .arg(match.captured(1).toInt())
                   .arg(match.captured(2).toInt());
        return DirectEpisodeReference{match.captured(1).toInt(), match.captured(2).toInt()};
    }
    if (const auto match = episodeOnly.match(ocrText); match.hasMatch()) {
        log << QStringLiteral("[FrameAnalyzer] Direct match: Episode %1 (no season)").arg(match.captured(1).toInt());
        return DirectEpisodeReference{std::nullopt, match.captured(1).toInt()};
    }
    return std::nullopt;
}

std::optional<EpisodeTitleMatch> matchEpisodeTitle(const QString& ocrText, const std::vector<SeasonEpisodeRecord>& episodes,
                                                   QStringList& log) {
    std::optional<EpisodeTitleMatch> best;
    for (const SeasonEpisodeRecord& record : episodes) {
        const QString title = analysisEpisodeName(record).toLower().trimmed();
        // Very short titles are skipped because they would turn up in ordinary on-screen text by
        // chance.
        if (title.size() < 3 || !containsWholeWord(ocrText, title)) continue;
        const EpisodeTitleMatch match{analysisEpisodeNumber(record), title.size() <= 10 ? 0.55 : 0.75};
        log << QStringLiteral("[FrameAnalyzer] Title match: \"%1\" -> E%2 (conf=%3)")
                   .arg(title)
                   .arg(match.episode)
                   .arg(match.confidence);
        // The strict comparison keeps the earlier of two equal matches, while a later, longer
        // title replaces a short one: a five-letter title at 0.55 gives way to a fourteen-letter
        // one at 0.75. Titles that lose are still in the log.
        if (!best || match.confidence > best->confidence) best = match;
    }
    return best;
}

ContentAnalysisResult analyzeFrames(const AnalyzerInput& input, const QString& ocrProgram, const FfmpegLocator& tools) {
    QStringList log{QStringLiteral("[FrameAnalyzer] Starting analysis for: ") + input.filePath};
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    if (!ffmpeg) {
        log << QStringLiteral("[FrameAnalyzer] ffmpeg not found.");
        return finish(std::nullopt, std::nullopt, 0.0, std::nullopt, log);
    }
    const std::optional<int> duration = probeDurationSeconds(tools, input.filePath, log, input.stop);
    // Lower-casing here is what lets matchEpisodeTitle compare with its lower-cased titles.
    const QString ocrText = readFrames(input, *ffmpeg, ocrProgram, framePositions(duration), log).toLower();
    if (ocrText.trimmed().isEmpty()) {
        log << QStringLiteral("[FrameAnalyzer] No text extracted from any frame.");
        return finish(std::nullopt, std::nullopt, 0.0, std::nullopt, log);
    }
    log << QStringLiteral("[FrameAnalyzer] Total OCR text: %1 chars.").arg(ocrText.size());
    // The shortened copy is only for the result; both searches below use the full text.
    const QString shown = shortenedAnalysisText(ocrText);
    // A written reference ends the search, and its 0.9 lies above both title confidences. A season
    // read on screen takes precedence over the assumed one; with "episode 7" alone, input.season
    // fills the gap.
    if (const auto reference = findDirectEpisodeReference(ocrText, log)) {
        return finish(reference->season.value_or(input.season), reference->episode, 0.9, shown, log);
    }
    if (const auto title = matchEpisodeTitle(ocrText, input.episodes, log)) {
        return finish(input.season, title->episode, title->confidence, shown, log);
    }
    return finish(std::nullopt, std::nullopt, 0.0, shown, log);
}

}  // namespace vlx
