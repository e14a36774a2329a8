/*
 * Checks how the findings of several analyzers become one answer, and how the service decides
 * which analyzers to run. The merge tests call mergeAnalyzerFindings on made-up findings. Most
 * service tests go through runService, which puts FakeAnalyzers behind a ContentAnalysisService
 * and collects its result, progress texts and log lines. The time limit test uses an analyzer of
 * its own, and the last test runs the standard analyzers on a real clip.
 */
#include "app/identify/content_analysis/content_analysis_service.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace vlx {
namespace {

// Log and text are built from the source name, so a merged result shows which finding each part
// came from and in which order. Without a season the finding leaves it to the merge.
ContentAnalysisResult finding(const QString& source, int episode, double confidence,
                              std::optional<int> season = std::nullopt) {
    return ContentAnalysisResult{season, episode, confidence, source, u"log of "_s + source, u"text of "_s + source};
}

std::vector<SeasonEpisodeRecord> season() {
    return seasonEpisodeRecordsOf(
        {Json{{"episode_number", 1}, {"name", "Pilot"}}, Json{{"episode_number", 3}, {"name", "Crossing"}}});
}

TEST(ContentAnalysisMerge, AgreeingFindingsCountForMore) {
    struct Case {
        const char* name;
        std::vector<ContentAnalysisResult> findings;
        int episode;
        double confidence;
        QString source;
    };
    const Case cases[] = {
        {"one finding keeps its confidence", {finding(u"subtitle"_s, 3, 0.5)}, 3, 0.5, u"combined (subtitle)"_s},
        {"two agree",
         {finding(u"subtitle"_s, 3, 0.5), finding(u"ocr"_s, 3, 0.9)},
         3,
         0.84,
         u"combined (subtitle+ocr)"_s},
        {"a pair beats a stronger single",
         {finding(u"subtitle"_s, 3, 0.5), finding(u"ocr"_s, 5, 0.9), finding(u"audio"_s, 3, 0.3)},
         3,
         0.48,
         u"combined (subtitle+audio)"_s},
        {"three agree, clamped",
         {finding(u"subtitle"_s, 2, 0.6), finding(u"ocr"_s, 2, 0.7), finding(u"audio"_s, 2, 0.8)},
         2,
         1.0,
         u"combined (subtitle+ocr+audio)"_s},
        {"equal scores: the earlier group",
         {finding(u"subtitle"_s, 4, 0.6), finding(u"ocr"_s, 6, 0.6)},
         4,
         0.6,
         u"combined (subtitle)"_s},
    };
    for (const Case& c : cases) {
        const ContentAnalysisResult merged = mergeAnalyzerFindings(c.findings, 1);
        EXPECT_EQ(merged.episode, c.episode) << c.name;
        // Compared with a tolerance, because averages and factors of decimal fractions are not
        // exact in a double.
        EXPECT_NEAR(merged.confidence, c.confidence, 1e-9) << c.name;
        EXPECT_EQ(merged.source, c.source) << c.name;
        // A finding that stands alone is passed on with its own, here empty, season. With two or
        // more, the assumed season 1 is filled in, even when the winning group holds one finding
        // only.
        EXPECT_EQ(merged.season, c.findings.size() == 1 ? std::nullopt : std::optional<int>(1)) << c.name;
    }
}

TEST(ContentAnalysisMerge, KeepsEveryTextAndLogAndTheLeadSeason) {
    // OCR read S2 on screen; the subtitle finding carries the assumed season.
    const std::vector<ContentAnalysisResult> findings{finding(u"subtitle"_s, 3, 0.5), finding(u"ocr"_s, 5, 0.9, 2),
                                                      finding(u"audio"_s, 3, 0.3)};
    const ContentAnalysisResult merged = mergeAnalyzerFindings(findings, 1);
    // The texts of the winning group come first, so the audio stands before the OCR, although it
    // came in last. The logs keep the order of the input.
    EXPECT_EQ(merged.extractedText, u"[subtitle] text of subtitle\n[audio] text of audio\n[ocr] text of ocr"_s);
    EXPECT_EQ(merged.debugLog, u"log of subtitle\n---\nlog of ocr\n---\nlog of audio"_s);

    // A finding without a season groups with one that states the assumed season.
    const ContentAnalysisResult grouped =
        mergeAnalyzerFindings({finding(u"subtitle"_s, 7, 0.4), finding(u"ocr"_s, 7, 0.9, 2)}, 2);
    // If an empty season and a stated 2 fell into separate groups, the source would name one
    // analyzer only and the agreement on episode 7 would be lost.
    EXPECT_EQ(grouped.source, u"combined (subtitle+ocr)"_s);
    EXPECT_EQ(grouped.season, 2);
}

// Analyzers that answer fixed results and count their calls.
struct FakeAnalyzers {
    // An empty value makes the subtitle callback throw, which is how a test stands in for an
    // analyzer that fails.
    std::optional<ContentAnalysisResult> subtitle = finding(u"subtitle"_s, 3, 0.5);
    std::optional<ContentAnalysisResult> frames = finding(u"ocr"_s, 3, 0.9);
    // Atomic, so the count stays right even if the callbacks come from different threads.
    std::atomic_int calls{0};
    QString ocrProgramSeen;

    // The callbacks hold a pointer to this object, so it must outlive the service they are given
    // to. The audio one is left unset, as no test here switches audio on for the fakes.
    ContentAnalyzers analyzers() {
        ContentAnalyzers made;
        made.subtitles = [this](const AnalyzerInput& input) {
            ++calls;
            if (!subtitle) throw std::runtime_error("the scratch folder could not be made");
            // These two values tie the fake to runService, which passes season 4, and to the 120 s
            // the service gives an analyzer. Changing either side alone fails the tests.
            EXPECT_EQ(input.season, 4);
            EXPECT_EQ(input.timeLimit, std::chrono::seconds(120));
            return *subtitle;
        };
        made.frames = [this](const AnalyzerInput&, const QString& program) {
            ++calls;
            ocrProgramSeen = program;
            return *frames;
        };
        return made;
    }
};

struct ServiceRun {
    std::optional<ContentAnalysisResult> result;
    QStringList progress;
    QStringList log;
};

// Runs one analysis on the fakes with a fresh service. An exception from analyze leaves this
// function, and the progress and log gathered so far are lost with it.
ServiceRun runService(FakeAnalyzers& fakes, const ContentAnalysisSettings& settings, std::vector<SeasonEpisodeRecord> episodes,
                      QStringList refusedFolders = {}) {
    // Must exist before the service is called, or the lines it logs would be missed.
    test::LogCapture capture;
    ServiceRun run;
    const ContentAnalysisService service(fakes.analyzers(),
                                         [refusedFolders] { return AnalysisProgramCheck(refusedFolders); });
    run.result = service.analyze(
        u"/media/show.mkv"_s, settings, episodes, [&run](const QString& text) { run.progress << text; }, 4);
    run.log = capture.lines();
    return run;
}

TEST(ContentAnalysisService, ReturnsNothingWithoutEpisodesOrAnalyzers) {
    FakeAnalyzers fakes;
    ContentAnalysisSettings settings;
    ServiceRun run = runService(fakes, settings, {});
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.log.join(u'\n').contains(u"No episode list provided, cannot analyze."_s));

    // Subtitles are on by default and have to be switched off to reach the case of no analyzer at
    // all.
    settings.subtitleEnabled = false;
    run = runService(fakes, settings, season());
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.log.join(u'\n').contains(u"[ContentAnalysisService] No analyzers enabled."_s));

    settings.frameEnabled = true;  // but no OCR program named
    run = runService(fakes, settings, season());
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.progress.isEmpty());
    // The same fakes served the three runs, so a count of 0 shows that none of them reached an
    // analyzer.
    EXPECT_EQ(fakes.calls.load(), 0);
}

TEST(ContentAnalysisService, DefaultSettingsRunTheSubtitleAnalyzerAlone) {
    FakeAnalyzers fakes;
    const ServiceRun run = runService(fakes, ContentAnalysisSettings{}, season());
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->source, u"combined (subtitle)"_s);
    EXPECT_EQ(run.result->episode, 3);
    EXPECT_EQ(fakes.calls.load(), 1);
    // The order of the texts is part of the check, as the user reads them one after the other. The
    // merge is announced even for a single finding.
    EXPECT_EQ(run.progress, (QStringList{u"Analyzing subtitles..."_s, u"Merging analysis results..."_s}));
}

TEST(ContentAnalysisService, RunsTheOcrProgramOnlyFromASafePlace) {
    QTemporaryDir tools;
    const QString program = test::writeScript(tools.path(), u"ocr"_s, u"exit 0"_s);
    ContentAnalysisSettings settings;
    settings.frameEnabled = true;
    settings.ocrProgramPath = program;

    FakeAnalyzers fakes;
    ServiceRun run = runService(fakes, settings, season());
    ASSERT_TRUE(run.result);
    // The path reaches the analyzer unchanged. The script itself never runs here, as the fake only
    // notes its name.
    EXPECT_EQ(fakes.ocrProgramSeen, program);
    EXPECT_EQ(run.result->source, u"combined (subtitle+ocr)"_s);
    EXPECT_NEAR(run.result->confidence, 0.84, 1e-9);
    EXPECT_EQ(run.progress, (QStringList{u"Analyzing subtitles..."_s, u"Analyzing video frames (OCR)..."_s,
                                         u"Merging analysis results..."_s}));

    // The same program inside a library folder is refused and never started;
    // the reason reaches the result panel when nothing else was found.
    FakeAnalyzers refused;
    // The log is kept short on purpose. Without a finding the longest log is the one shown, so the
    // longer reason for the refusal must win over "short".
    refused.subtitle = noContentFinding(u"subtitle"_s, u"short"_s);
    run = runService(refused, settings, season(), {tools.path()});
    ASSERT_TRUE(run.result);
    // Still empty, so the refusal came before the frame analyzer was called and not from inside
    // it.
    EXPECT_TRUE(refused.ocrProgramSeen.isEmpty());
    EXPECT_EQ(run.result->source, u"combined"_s);
    EXPECT_EQ(run.result->confidence, 0.0);
    EXPECT_TRUE(run.result->debugLog.contains(u"where programs are not run from"_s))
        << run.result->debugLog.toStdString();
}

TEST(ContentAnalysisService, NoFindingCarriesTheLongestLog) {
    QTemporaryDir tools;
    ContentAnalysisSettings settings;
    settings.frameEnabled = true;
    settings.ocrProgramPath = test::writeScript(tools.path(), u"ocr"_s, u"exit 0"_s);
    FakeAnalyzers fakes;
    fakes.subtitle = noContentFinding(u"subtitle"_s, u"[SubtitleAnalyzer] No subtitle text available."_s);
    fakes.frames = noContentFinding(u"ocr"_s, u"[FrameAnalyzer] No text extracted from any frame."_s);
    const ServiceRun run = runService(fakes, settings, season());
    ASSERT_TRUE(run.result);
    // The source is plain "combined", with no names in brackets, because no analyzer contributed a
    // finding.
    EXPECT_EQ(run.result->source, u"combined"_s);
    EXPECT_FALSE(run.result->episode);
    // The subtitle log has 46 characters and the frame log 49, so the frame log is kept, although
    // the subtitle analyzer comes first.
    EXPECT_EQ(run.result->debugLog, u"[FrameAnalyzer] No text extracted from any frame."_s);
    EXPECT_EQ(run.progress.last(), u"Content analysis: no matches found."_s);
}

TEST(ContentAnalysisService, AnAnalyzerErrorFailsTheAnalysis) {
    FakeAnalyzers fakes;
    fakes.subtitle.reset();
    // The error must reach the caller as it is. Turned into an empty result, it would look like a
    // video in which nothing was found.
    EXPECT_THROW(runService(fakes, ContentAnalysisSettings{}, season()), std::runtime_error);
}

TEST(ContentAnalysisService, StopsAnalyzersThatRunPastTheOverallLimit) {
    ContentAnalyzers slow;
    slow.subtitles = [](const AnalyzerInput& input) {
        // Stands for a program that would run for a minute unless stopped.
        for (int i = 0; i < 600 && !input.stop.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return noContentFinding(u"subtitle"_s, input.stop.stop_requested() ? u"stopped early"_s : u"ran to its end"_s);
    };
    // The limit of 300 ms replaces the usual one to keep the test short. The empty program check
    // is enough, as the default settings run subtitles only, which name no program.
    const ContentAnalysisService service(slow, {}, std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    const auto result = service.analyze(u"/media/show.mkv"_s, ContentAnalysisSettings{}, season(), {}, 1);
    // Far above the 300 ms to allow for a busy machine, yet far below the minute the analyzer
    // would take if nobody stopped it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    ASSERT_TRUE(result);
    // The analyzer's own log is still there, with the note about the limit after it. The service
    // therefore waits for the analyzer to return and does not drop its result.
    EXPECT_TRUE(result->debugLog.startsWith(u"stopped early"_s));
    EXPECT_TRUE(result->debugLog.contains(u"ran past its time limit"_s));
}

TEST(ContentAnalysisService, SubtitlesAndScreenTextAgreeOnARealFile) {
    const QString tesseract = u"/usr/bin/tesseract"_s;
    ASSERT_TRUE(QFileInfo(tesseract).isExecutable()) << "scripts/install-deps.sh installs tesseract-ocr";
    QTemporaryDir folder;
    // The name says "pilot", the title of episode 1, while the content belongs to episode 7. Its
    // spaces and question mark also have to survive the way to ffmpeg.
    const QString clip = folder.filePath(u"Harbour Lights - pilot?.mkv"_s);
    ASSERT_TRUE(test::makeClipWithSubtitles(clip, {u"The king returns to the harbour tonight."_s},
                                            u"S02E07 The King Returns"_s));
    const std::vector<SeasonEpisodeRecord> episodes = seasonEpisodeRecordsOf({
        Json{{"episode_number", 1}, {"name", "Pilot"}, {"overview", "A keeper arrives."}},
        Json{{"episode_number", 7},
             {"name", "The King Returns"},
             {"overview", "The old king comes back to the harbour."}},
    });
    ContentAnalysisSettings settings;
    settings.frameEnabled = true;
    settings.ocrProgramPath = tesseract;
    const auto check = [] { return AnalysisProgramCheck::forLibraryRoots({}); };
    // The same check goes to the analyzers and to the service, so both judge programs by one set
    // of rules.
    const ContentAnalysisService service(standardContentAnalyzers(check), check);

    // Season 2 is assumed here and also written in the caption, so the subtitle finding without a
    // season of its own joins the OCR finding in one group.
    const auto result = service.analyze(clip, settings, episodes, {}, 2);

    ASSERT_TRUE(result);
    EXPECT_EQ(result->source, u"combined (subtitle+ocr)"_s) << result->debugLog.toStdString();
    EXPECT_EQ(result->season, 2);
    EXPECT_EQ(result->episode, 7);
    // Subtitles match three of six words (0.5), the screen names S02E07 (0.9).
    EXPECT_NEAR(result->confidence, 0.84, 1e-9);
    ASSERT_TRUE(result->extractedText);
    // The subtitle text arrives in lower case and without the italic tags that
    // makeClipWithSubtitles puts around each line.
    EXPECT_TRUE(result->extractedText->contains(u"[subtitle] the king returns to the harbour tonight."_s));
    EXPECT_TRUE(result->extractedText->contains(u"[ocr] s02e07 the king returns"_s));
}

}  // namespace
}  // namespace vlx
