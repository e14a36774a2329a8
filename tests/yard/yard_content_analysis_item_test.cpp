#include "app/naming/assist/llm/agent_ai_settings.h"
#include "app/yard/enrichment/content_analysis_phase.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <stdexcept>

namespace {

using vlx::ContentAnalysisResult;
using vlx::MediaItem;

// An item of "Harbour Lights" season 1 ("The Keeper", "Fog Bell") whose file
// is a real clip with embedded subtitles, looked at from its screen.
class YardContentAnalysisItemTest : public vlx::test::YardEnrichmentFixture {
protected:
    vlx::test::MetadataStack metadata;

    vlx::EnrichmentParts itemParts() {
        settings.setBool(QStringLiteral("use_tvdb"), true);
        vlx::EnrichmentParts made = parts();
        made.client = metadata.proxy.get();
        vlx::attachYardServices(made);
        return made;
    }

    qint64 addClip(const QStringList& subtitleLines) {
        MediaItem item = fileItem(QStringLiteral("Harbour Lights - unknown.mkv"));
        EXPECT_TRUE(vlx::test::makeClipWithSubtitles(item.originalPath, subtitleLines));
        item.status = vlx::YardStatus::Review;
        item.tvdbId = 81189;
        item.season = 1;
        item.candidatesJson = QStringLiteral(R"([{"name":"Harbour Lights"}])");
        return add(item);
    }
};

TEST_F(YardContentAnalysisItemTest, FindsTheEpisodeFromTheFilesSubtitlesAndWritesNothing) {
    const qint64 id = addClip({QStringLiteral("Ring the fog bell!"), QStringLiteral("The bell, I said.")});
    const MediaItem before = row(id);

    const auto found = vlx::analyzeItemContent(itemParts(), id);

    ASSERT_TRUE(found.has_value()) << found.error().toStdString();
    ASSERT_TRUE(found->has_value());
    const ContentAnalysisResult& result = **found;
    EXPECT_EQ(result.season, 1);
    EXPECT_EQ(result.episode, 2);
    EXPECT_DOUBLE_EQ(result.confidence, 1.0);
    EXPECT_EQ(result.source, QStringLiteral("combined (subtitle)"));
    EXPECT_TRUE(result.debugLog.contains(QStringLiteral("[SubtitleAnalyzer] Best match: S1E2")));
    const MediaItem after = row(id);
    EXPECT_EQ(after.episode, before.episode);
    EXPECT_EQ(after.status, before.status);
}

TEST_F(YardContentAnalysisItemTest, GivesNothingTheInstructionsDoNotAccept) {
    // "keeper" inside "beekeepers" is no whole word; "bell" alone gives E2 half
    // its words, confidence 0.5.
    const qint64 id = addClip({QStringLiteral("The beekeepers rang a bell.")});
    vlx::EnrichmentParts made = itemParts();
    const auto lenient = vlx::analyzeItemContent(made, id);
    ASSERT_TRUE(lenient.has_value() && lenient->has_value()) << (lenient ? "" : lenient.error().toStdString());
    EXPECT_EQ((*lenient)->episode, 2);
    EXPECT_DOUBLE_EQ((*lenient)->confidence, 0.5);

    settings.setString(QString::fromLatin1(vlx::kAgentInstructionsKey),
                       QStringLiteral("Only suggest an episode if confidence > 0.6"));
    const auto strict = vlx::analyzeItemContent(made, id);
    ASSERT_TRUE(strict.has_value());
    EXPECT_FALSE(strict->has_value());

    // An item that is gone gives nothing; an analyzer failure is an error.
    const auto gone = vlx::analyzeItemContent(made, id + 100);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->has_value());
    made.analyzeContent = [](const vlx::ContentAnalysisRequest&) -> std::optional<ContentAnalysisResult> {
        throw std::runtime_error("the frame folder could not be made");
    };
    const auto failed = vlx::analyzeItemContent(made, id);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), QStringLiteral("the frame folder could not be made"));
}

}  // namespace
