#include "app/yard/enrichment/content_analysis_phase.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <mutex>

namespace {

using vlx::ContentAnalysisRules;
using vlx::ContentAnalysisResult;
using vlx::MediaItem;

// The explanation text is fixed because it is written to the item's debug log, where a later test
// compares it word for word.
ContentAnalysisResult result(std::optional<int> season, std::optional<int> episode, double confidence,
                             const QString& source = QStringLiteral("subtitle")) {
    return ContentAnalysisResult{season, episode, confidence, source, QStringLiteral("subtitle lines matched")};
}

TEST(YardEnrichmentContentTest, TheInstructionsSetTheMinimumConfidenceAndTheAnalyzers) {
    struct Case {
        QString instructions;
        double minimum;
        bool subtitleOnly;
    };
    // Without instructions the minimum is 0.4 and subtitles are not the sole source. Letter case
    // does not matter. Where "Confidence>=0.9" and "Minimum Confidence 0.2" both occur, 0.2 is
    // used. Merely preferring subtitles does not restrict the analyzers, but the row that also
    // says "frames only when nothing else works" does.
    const std::vector<Case> cases = {
        {QString(), 0.4, false},
        {QStringLiteral("Use min confidence 0.3 please"), 0.3, false},
        {QStringLiteral("confidence >= 0.75"), 0.75, false},
        {QStringLiteral("Confidence>=0.9, but Minimum Confidence 0.2"), 0.2, false},
        {QStringLiteral("Subtitle only."), 0.4, true},
        {QStringLiteral("use only subtitles"), 0.4, true},
        {QStringLiteral("Prefer subtitles; frames only when nothing else works"), 0.4, true},
        {QStringLiteral("prefer subtitles"), 0.4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instructions.toStdString());
        const ContentAnalysisRules read = vlx::parseContentAnalysisRules(c.instructions);
        // The minimum is parsed from text, so it is compared with the small tolerance of
        // EXPECT_DOUBLE_EQ and not bit for bit.
        EXPECT_DOUBLE_EQ(read.minimumConfidence, c.minimum);
        EXPECT_EQ(read.subtitleOnly, c.subtitleOnly);
    }
}

TEST(YardEnrichmentContentTest, AResultIsAcceptedOnlyWithAnEpisodeEnoughConfidenceAndTheWantedAnalyzer) {
    const ContentAnalysisRules standard;
    const ContentAnalysisRules lenient =
        vlx::parseContentAnalysisRules(QStringLiteral("min confidence 0.3"));
    // Asks for the lowest possible minimum, to show that a result with confidence 0.0 is refused
    // even then.
    const ContentAnalysisRules zero = vlx::parseContentAnalysisRules(QStringLiteral("min confidence 0"));
    const ContentAnalysisRules subtitles = vlx::parseContentAnalysisRules(QStringLiteral("subtitle only"));
    struct Case {
        const char* name;
        ContentAnalysisResult found;
        ContentAnalysisRules preferences;
        bool accepted;
    };
    // The same 0.35 is refused at a minimum of 0.4 and accepted at 0.3, and a result exactly at
    // the minimum counts as enough. A high confidence does not make up for a missing episode.
    // Under "subtitle only", "ocr" is refused even at 0.9, while "subtitle+ocr" passes because
    // subtitles took part.
    const std::vector<Case> cases = {
        {"0.35 under the standard minimum", result(1, 7, 0.35), standard, false},
        {"0.35 over a minimum of 0.3", result(1, 7, 0.35), lenient, true},
        {"exactly the minimum", result(1, 7, 0.4), standard, true},
        {"no episode", result(1, std::nullopt, 0.9), standard, false},
        {"no confidence at all", result(1, 7, 0.0), zero, false},
        {"frame text alone when only subtitles count", result(1, 7, 0.9, QStringLiteral("ocr")), subtitles, false},
        {"subtitles and frames when only subtitles count", result(1, 7, 0.9, QStringLiteral("subtitle+ocr")), subtitles,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vlx::acceptContentAnalysisResult(c.found, c.preferences), c.accepted);
    }
}

class YardEnrichmentContentApplyTest : public vlx::test::YardEnrichmentFixture {
protected:
    // The title and the proposed name are deliberately out of date, so a test can see whether
    // applying a result rewrote or cleared them. Leaving out the candidates removes the show name
    // from which a new proposal would be built.
    MediaItem episode(const QString& file, std::optional<qint64> season, std::optional<qint64> number,
                      bool withCandidate = true) {
        MediaItem item = fileItem(file);
        item.status = vlx::YardStatus::Review;
        item.tvdbId = 81189;
        item.season = season;
        item.episode = number;
        item.episodeTitle = QStringLiteral("Old Title");
        item.newName = QStringLiteral("Harbour Lights - S01E07 - Old Title.mkv");
        if (withCandidate) item.candidatesJson = QStringLiteral(R"([{"name":"Harbour Lights"}])");
        return item;
    }
};

TEST_F(YardEnrichmentContentApplyTest, AResultChangesOnlyEpisodesTheFileNameLeftOpenAndStaysAGuessForReview) {
    // The file name states S01E05 firmly: the result does not win.
    MediaItem firm = episode(QStringLiteral("Harbour.Lights.S01E05.mkv"), 1, 5);
    firm.newName = QStringLiteral("Harbour Lights - S01E05.mkv");
    const qint64 firmId = add(firm);
    MediaItem read = row(firmId);
    // The result says episode 7 with 0.9, yet the S01E05 in the file name stands. Season, episode
    // and proposed name stay, and the disagreement is recorded in the debug log alone.
    ASSERT_TRUE(vlx::applyContentAnalysisMatch(parts(), read, result(1, 7, 0.9)).has_value());
    // Reads the row again, because `read` is the copy passed to the call and would not show
    // whether the change was saved.
    MediaItem stored = row(firmId);
    EXPECT_EQ(stored.episode, 5);
    EXPECT_EQ(stored.status, QStringLiteral("Review"));
    EXPECT_EQ(stored.newName, QStringLiteral("Harbour Lights - S01E05.mkv"));
    EXPECT_EQ(stored.matchDebugLog,
              QStringLiteral("\n--- CONTENT ANALYSIS ---\nsubtitle lines matched\n[ContentAnalysis] Result (S1E7) "
                             "differs from parsed S/E (S1E5) — keeping parsed values since S/E was explicit in "
                             "filename."));

    // A bare number: the season was only inferred, so the result wins, but only as a guess.
    const qint64 openId = add(episode(QStringLiteral("Harbour Lights - 07.mkv"), 1, 7));
    read = row(openId);
    // The item was stored as season 1 and the result says season 2, so the proposal becomes
    // S02E07. At 0.5 the result is above the standard minimum, but the item still stays in Review
    // for a person to confirm.
    ASSERT_TRUE(vlx::applyContentAnalysisMatch(parts(), read, result(2, 7, 0.5)).has_value());
    stored = row(openId);
    EXPECT_EQ(stored.season, 2);
    EXPECT_EQ(stored.episode, 7);
    EXPECT_EQ(stored.status, QStringLiteral("Review"));
    EXPECT_EQ(stored.newName, QStringLiteral("Harbour Lights - S02E07.mkv"));
    // The old title belonged to the episode first assumed, so it is dropped, and the new name
    // carries no title either.
    EXPECT_FALSE(stored.episodeTitle.has_value());
    EXPECT_TRUE(stored.matchDebugLog->startsWith(QStringLiteral("\n--- CONTENT ANALYSIS ---\n")));

    // Without candidates there is no show to name it after: the name stays.
    const qint64 bareId = add(episode(QStringLiteral("Harbour Lights - 08.mkv"), 1, 8, false));
    read = row(bareId);
    ASSERT_TRUE(vlx::applyContentAnalysisMatch(parts(), read, result(2, 8, 0.5)).has_value());
    stored = row(bareId);
    // The season is still corrected to 2; only the proposed name is left as it was.
    EXPECT_EQ(stored.season, 2);
    EXPECT_EQ(stored.newName, QStringLiteral("Harbour Lights - S01E07 - Old Title.mkv"));
}

class YardEnrichmentContentPhaseTest : public vlx::test::YardEnrichmentFixture {
protected:
    // A member of the fixture, because the parts hold a bare pointer to its proxy, which has to
    // stay valid while the phase runs.
    vlx::test::MetadataStack metadata;
    std::mutex mutex;
    std::vector<vlx::ContentAnalysisRequest> requests;  // guarded by mutex

    vlx::EnrichmentParts phaseParts() {
        settings.setBool(QStringLiteral("use_tvdb"), true);
        vlx::EnrichmentParts made = parts();
        made.client = metadata.proxy.get();
        // Records the request and answers S1E2 with 0.9, which the standard rules accept. The lock
        // allows the phase to call it from another thread; the tests read the list after the phase
        // has returned.
        made.analyzeContent = [this](const vlx::ContentAnalysisRequest& request) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            return std::optional<ContentAnalysisResult>(result(1, 2, 0.9));
        };
        return made;
    }

    // Leaves the episode unset, so an episode number found in the row afterwards was put there by
    // the phase.
    qint64 addEpisode(const QString& file, std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) {
        MediaItem item = fileItem(file);
        item.status = vlx::YardStatus::Review;
        item.tvdbId = tvdbId;
        item.tmdbId = tmdbId;
        item.season = 1;
        item.candidatesJson = QStringLiteral(R"([{"name":"Harbour Lights"}])");
        return add(item);
    }
};

TEST_F(YardEnrichmentContentPhaseTest, TheRunsItemsWithATvdbIdAreAnalysedAgainstTheSeasonAndLeftForReview) {
    const qint64 analysed = addEpisode(QStringLiteral("Harbour Lights - 02.mkv"), 81189, std::nullopt);
    const qint64 filmIdOnly = addEpisode(QStringLiteral("Harbour Lights - 03.mkv"), std::nullopt, 5001);
    const qint64 notThisRun = addEpisode(QStringLiteral("Harbour Lights - 04.mkv"), 81189, std::nullopt);
    const std::atomic_bool stop{false};

    // Two of the three rows are handed to the run. The one with just a tmdbId is skipped for want
    // of a tvdbId, and the third has a tvdbId but is not in the list, so a single request is
    // expected.
    ASSERT_TRUE(vlx::runContentAnalysisPhase(phaseParts(), {analysed, filmIdOnly}, stop).has_value());

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filePath, row(analysed).originalPath);
    EXPECT_EQ(requests[0].season, 1);
    // The analyzer needs episodes to compare the content with; the item itself holds none, so the
    // phase has to supply the season's list.
    EXPECT_FALSE(requests[0].episodes.empty());
    const MediaItem stored = row(analysed);
    EXPECT_EQ(stored.episode, 2);
    EXPECT_EQ(stored.status, QStringLiteral("Review"));
    EXPECT_EQ(stored.newName, QStringLiteral("Harbour Lights - S01E02.mkv"));
    EXPECT_EQ(progress.stagesOf(analysed).value(0), QStringLiteral("Content analysis..."));
    EXPECT_FALSE(row(notThisRun).episode.has_value());
}

TEST_F(YardEnrichmentContentPhaseTest, NothingIsAnalysedWhenThePhaseOrEveryAnalyzerIsOff) {
    const qint64 id = addEpisode(QStringLiteral("Harbour Lights - 02.mkv"), 81189, std::nullopt);
    const std::atomic_bool stop{false};
    // Turns off one switch at a time for an item that would otherwise be analysed. The first stops
    // the phase itself; the second takes away the subtitle analyzer, and this test turns on no
    // other.
    for (const char* off : {"content_analysis_auto_fallback", "content_analysis_subtitle"}) {
        SCOPED_TRACE(off);
        vlx::EnrichmentParts made = phaseParts();
        // Works although the parts are already made, since they point to the same settings object.
        // The switch is set back after the run so that the next round tests the other one alone.
        settings.setBool(QString::fromLatin1(off), false);
        ASSERT_TRUE(vlx::runContentAnalysisPhase(made, {id}, stop).has_value());
        settings.setBool(QString::fromLatin1(off), true);
    }
    EXPECT_TRUE(requests.empty());
}

}  // namespace
