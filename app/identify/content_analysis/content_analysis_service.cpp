/*
 * Runs the enabled analyzers side by side and combines what they return into one result. analyze()
 * starts a task for each usable analyzer, waits for them up to one common deadline, asks them to
 * stop if it passes, and then collects every future. Results that name an episode go to
 * mergeAnalyzerFindings(), which groups them by season and episode and lets agreement raise the
 * score; without any, the longest log is returned as the explanation. The stop source is shared
 * through the input's token, so one request reaches all running analyzers.
 */
#include "app/identify/content_analysis/content_analysis_service.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/identify/content_analysis/audio_analyzer.h"
#include "app/identify/content_analysis/frame_analyzer.h"
#include "app/identify/content_analysis/subtitle_analyzer.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>

namespace vlx {
namespace {

using SteadyClock = std::chrono::steady_clock;

QString groupKey(const ContentAnalysisResult& finding, int assumedSeason) {
    // A finding without a season is put under the assumed one: with season 2 assumed, a bare
    // episode 7 gets "2_7" and joins a finding that names S2E7.
    return QStringLiteral("%1_%2").arg(finding.season.value_or(assumedSeason)).arg(finding.episode.value_or(0));
}

// A result that stands for an analyzer whose program was refused, so the
// reason reaches the result panel.
ContentAnalysisResult refusedProgram(const QString& source, const QString& reason) {
    qWarning().noquote() << QStringLiteral("[ContentAnalysisService] ") + reason;
    return noContentFinding(source, QStringLiteral("[ContentAnalysisService] ") + reason);
}

// Wraps a finished result as a future, so a refused program takes the same way through waiting and
// collecting as a running analyzer.
std::future<ContentAnalysisResult> ready(ContentAnalysisResult result) {
    std::promise<ContentAnalysisResult> promise;
    promise.set_value(std::move(result));
    return promise.get_future();
}

}  // namespace

ContentAnalyzers standardContentAnalyzers(std::function<AnalysisProgramCheck()> programCheck) {
    ContentAnalyzers analyzers;
    analyzers.subtitles = [](const AnalyzerInput& input) { return analyzeSubtitles(input, FfmpegLocator()); };
    analyzers.frames = [](const AnalyzerInput& input, const QString& ocrProgram) {
        return analyzeFrames(input, ocrProgram, FfmpegLocator());
    };
    analyzers.audio = [programCheck = std::move(programCheck)](const AnalyzerInput& input, const QString& program,
                                                               const QString& model) {
        // The check is made anew for each run, so it follows the current library folders if the
        // callback does; without a callback just the system folders are refused.
        const AudioAnalyzer analyzer(programCheck ? programCheck() : AnalysisProgramCheck::forLibraryRoots({}));
        auto analysed = analyzer.analyzeNow(input, model, program);
        // An exception is how the error leaves the task: the future stores it and analyze()
        // rethrows it to its caller.
        if (!analysed) throw std::runtime_error(analysed.error().toStdString());
        return *analysed;
    };
    return analyzers;
}

std::chrono::milliseconds overallAnalysisLimit(const ContentAnalysisSettings& settings) {
    // A setting of 120 s gives 2 * 120 + 120 = 360 s; zero or a negative value counts as 1 and
    // gives 122 s.
    return std::chrono::seconds(2 * std::max(settings.maxTimeSeconds, 1) + 120);
}

ContentAnalysisService::ContentAnalysisService(ContentAnalyzers analyzers,
                                               std::function<AnalysisProgramCheck()> programCheck,
                                               std::optional<std::chrono::milliseconds> overallLimit)
    : analyzers_(std::move(analyzers)), programCheck_(std::move(programCheck)), overallLimit_(overallLimit) {}

std::optional<ContentAnalysisResult> ContentAnalysisService::analyze(const QString& filePath,
                                                                     const ContentAnalysisSettings& settings,
                                                                     const std::vector<SeasonEpisodeRecord>& episodes,
                                                                     const ContentAnalysisProgress& progress,
                                                                     int assumedSeason) const {
    // No value means that nothing was analyzed, unlike a result without an episode, which means
    // that analyzers ran or were refused.
    if (episodes.empty()) {
        qInfo().noquote() << QStringLiteral("[ContentAnalysisService] No episode list provided, cannot analyze.");
        return std::nullopt;
    }
    if (!settings.anyAnalyzerOn()) {
        qInfo().noquote() << QStringLiteral("[ContentAnalysisService] No analyzers enabled.");
        return std::nullopt;
    }
    auto tell = [&progress](const QString& text) {
        if (progress) progress(text);
    };
    std::stop_source stop;
    // Tasks get their own copies of this input, but copied tokens still refer to the one stop
    // source above.
    const AnalyzerInput input{filePath, episodes, assumedSeason, std::chrono::seconds(settings.maxTimeSeconds),
                              stop.get_token()};
    const AnalysisProgramCheck check =
        programCheck_ ? programCheck_() : AnalysisProgramCheck::forLibraryRoots(QStringList());
    auto vetted = [&check](const QString& program) {
        auto checked = check.check(program);
        if (checked) qInfo().noquote() << QStringLiteral("[ContentAnalysisService] Running helper program ") + *checked;
        return checked;
    };

    // Futures from std::async wait for their task when destroyed, so leaving this function early,
    // even by an exception, still waits for the analyzers already started.
    std::vector<std::future<ContentAnalysisResult>> started;
    if (settings.subtitleEnabled && analyzers_.subtitles) {
        tell(QStringLiteral("Analyzing subtitles..."));
        started.push_back(std::async(std::launch::async, analyzers_.subtitles, input));
    }
    if (settings.frameAnalysisActive() && analyzers_.frames) {
        tell(QStringLiteral("Analyzing video frames (OCR)..."));
        // The task is given the resolved path from the check, not the text from the settings.
        const auto program = vetted(*settings.ocrProgramPath);
        started.push_back(program ? std::async(std::launch::async, analyzers_.frames, input, *program)
                                  : ready(refusedProgram(QStringLiteral("ocr"), program.error())));
    }
    if (settings.audioAnalysisActive() && analyzers_.audio) {
        tell(QStringLiteral("Analyzing audio (speech-to-text)..."));
        const auto program = vetted(*settings.speechProgramPath);
        started.push_back(
            program ? std::async(std::launch::async, analyzers_.audio, input, *program, *settings.speechModelPath)
                    : ready(refusedProgram(QStringLiteral("audio"), program.error())));
    }
    // Reached when the enabled analyzers lack a program, a model or a function to call; the code
    // below relies on at least one entry.
    if (started.empty()) return std::nullopt;

    const auto limit = overallLimit_.value_or(overallAnalysisLimit(settings));
    // One point in time for all analyzers, not a limit for each: if the first takes 300 s of 360
    // s, the others have 60 s left.
    const auto deadline = SteadyClock::now() + limit;
    // Stops at the first future that is not ready, so being late once is enough to end the
    // waiting.
    const bool inTime = std::all_of(started.begin(), started.end(), [deadline](const auto& future) {
        return future.wait_until(deadline) == std::future_status::ready;
    });
    if (!inTime) {
        qWarning().noquote() << QStringLiteral(
                                    "[ContentAnalysisService] The analysis of %1 ran past %2 s; its "
                                    "programs were stopped.")
                                    .arg(filePath)
                                    .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
        // This is a request, not a kill: the loop below still waits until each analyzer has
        // returned.
        stop.request_stop();
    }

    std::vector<ContentAnalysisResult> results;
    std::exception_ptr failure;
    for (auto& future : started) {
        try {
            results.push_back(future.get());
        } catch (...) {
            // The first failure is kept and the loop goes on, so that every task has ended before
            // the exception leaves.
            if (!failure) failure = std::current_exception();
            // The other results will be dropped because of the failure, so the remaining analyzers
            // are asked to end early.
            stop.request_stop();
        }
    }
    if (failure) std::rethrow_exception(failure);
    if (!inTime) {
        // The note goes into every result, also of analyzers that finished in time, so it is
        // present whichever log is shown.
        for (ContentAnalysisResult& result : results) {
            result.debugLog += QStringLiteral(
                                   "\n[ContentAnalysisService] Stopped: the analysis ran past its time "
                                   "limit of %1 s.")
                                   .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
        }
    }

    std::vector<ContentAnalysisResult> findings;
    // Results without an episode are left out here, and their logs do not appear in the merged
    // one.
    std::copy_if(results.begin(), results.end(), std::back_inserter(findings),
                 [](const ContentAnalysisResult& result) { return result.isFinding(); });
    if (!findings.empty()) {
        tell(QStringLiteral("Merging analysis results..."));
        return mergeAnalyzerFindings(findings, assumedSeason);
    }
    tell(QStringLiteral("Content analysis: no matches found."));
    // There is at least one result at this point, so the iterator is valid. Among logs of equal
    // length the first is taken.
    const auto longest = std::max_element(results.begin(), results.end(), [](const auto& a, const auto& b) {
        return a.debugLog.size() < b.debugLog.size();
    });
    ContentAnalysisResult nothing = *longest;
    nothing.source = QStringLiteral("combined");
    return nothing;
}

ContentAnalysisResult mergeAnalyzerFindings(const std::vector<ContentAnalysisResult>& findings, int assumedSeason) {
    // A single finding keeps its confidence, text and log; just the source is wrapped, so "ocr"
    // becomes "combined (ocr)".
    if (findings.size() == 1) {
        ContentAnalysisResult only = findings.front();
        only.source = QStringLiteral("combined (%1)").arg(only.source);
        return only;
    }
    // A vector keeps the groups in the order their first finding came, which decides ties below.
    // The groups hold pointers into the caller's list, which must stay unchanged during the merge.
    std::vector<std::pair<QString, std::vector<const ContentAnalysisResult*>>> groups;
    for (const ContentAnalysisResult& finding : findings) {
        const QString key = groupKey(finding, assumedSeason);
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const auto& g) { return g.first == key; });
        // The iterator is replaced by the one insert() returns, since growing the vector may move
        // its elements.
        if (group == groups.end()) group = groups.insert(groups.end(), {key, {}});
        group->second.push_back(&finding);
    }
    auto sumOf = [](const std::vector<const ContentAnalysisResult*>& members) {
        double sum = 0.0;
        for (const ContentAnalysisResult* member : members) sum += member->confidence;
        return sum;
    };
    auto scoreOf = [&sumOf](const std::vector<const ContentAnalysisResult*>& members) {
        double score = sumOf(members);
        // The factors build on each other: two members get 1.3, three get 1.3 * 1.5 = 1.95. Two
        // findings of 0.5 score 1.3 and so beat a single one of 0.9.
        if (members.size() >= 2) score *= 1.3;
        if (members.size() >= 3) score *= 1.5;
        return score;
    };
    // Needs at least one finding, since there is no first group otherwise.
    const auto* best = &groups.front().second;
    for (const auto& group : groups) {
        // A strictly higher score is required, so the earlier group wins a tie.
        if (scoreOf(group.second) > scoreOf(*best)) best = &group.second;
    }
    // The group's most confident member supplies season and episode; on equal confidence it is the
    // earliest.
    const ContentAnalysisResult* lead = best->front();
    for (const ContentAnalysisResult* member : *best) {
        if (member->confidence > lead->confidence) lead = member;
    }

    ContentAnalysisResult merged;
    merged.season = lead->season.value_or(assumedSeason);
    merged.episode = lead->episode;
    // The reported confidence starts from the average, not from the score that chose the group,
    // which can exceed 1.
    double confidence = sumOf(*best) / static_cast<double>(best->size());
    // Agreement raises the average: two findings of 0.5 give 0.6, three give 0.6 * 1.3 = 0.78. Two
    // of 0.9 would reach 1.08 and are held at 1.
    if (best->size() >= 2) confidence = std::clamp(confidence * 1.2, 0.0, 1.0);
    if (best->size() >= 3) confidence = std::clamp(confidence * 1.3, 0.0, 1.0);
    merged.confidence = confidence;
    QStringList sources;
    for (const ContentAnalysisResult* member : *best) sources << member->source;
    merged.source = QStringLiteral("combined (%1)").arg(sources.join(QLatin1Char('+')));
    QStringList texts;
    QStringList logs;
    // Texts come from all groups, not just the winning one, so a reader can see what spoke for
    // another episode. They are ordered by group, while the logs below keep the order of the
    // findings.
    for (const auto& group : groups) {
        for (const ContentAnalysisResult* finding : group.second) {
            if (finding->extractedText && !finding->extractedText->isEmpty())
                texts << QStringLiteral("[%1] %2").arg(finding->source, *finding->extractedText);
        }
    }
    for (const ContentAnalysisResult& finding : findings) logs << finding.debugLog;
    // With no text at all the field stays absent instead of becoming an empty string.
    if (!texts.isEmpty()) merged.extractedText = texts.join(QLatin1Char('\n'));
    merged.debugLog = logs.join(QStringLiteral("\n---\n"));
    return merged;
}

}  // namespace vlx
