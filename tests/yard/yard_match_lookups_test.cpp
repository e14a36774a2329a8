// The Match tab's metadata reads through the real client and the fake
// metadata service: how many seasons a show has, and a season's episodes.
#include "app/identify/metadata/manual_search.h"
#include "app/yard/details/match_tab_state.h"
#include "tests/identify/metadata_fixture.h"

namespace vlx::test {
namespace {

// Turns the result into one line, so a missing show, a missing name and a wrong count each read
// differently when a comparison fails.
QString seasonsText(const std::optional<ShowSeasons>& seasons) {
    if (!seasons) return QStringLiteral("none");
    return seasons->name.value_or(QStringLiteral("(no name)")) + QStringLiteral(": %1").arg(seasons->count);
}

// The season request count shows which way the answer was found. A record that lists its seasons
// needs 0 requests. Without them, seasons are tried in turn: for 81189, two have episodes and the
// third is empty, so 3 requests give 2 seasons; for 81190, 2 requests give 1. An unknown show ends
// with no result and no probing.
TEST(YardMatchLookups, SeasonsComeFromTheRecordElseFromProbingTheSeasons) {
    const struct {
        const char* label;
        qint64 show;
        std::optional<std::string> seriesReply;  // in place of the catalogue's record
        QString expected;
        size_t seasonRequests;
    } cases[] = {
        {"the record's seasons", 81189, std::nullopt, QStringLiteral("Harbour Lights: 2"), 0},
        {"a record without seasons: seasons are tried until one is empty", 81189,
         R"({"ok":true,"series":{"id":81189,"name":"Harbour Lights"}})", QStringLiteral("Harbour Lights: 2"), 3},
        {"a record without a name or seasons", 81190, R"({"ok":true,"series":{"id":81190}})",
         QStringLiteral("(no name): 1"), 2},
        {"a show the service does not know", 12345, std::nullopt, QStringLiteral("none"), 0},
    };
    for (const auto& c : cases) {
        // A new stack per case starts the request counts at zero and keeps earlier replies out of
        // reach.
        MetadataStack stack;
        // Has to be queued before the load, which is what asks for the series record.
        if (c.seriesReply) stack.service.queueReply({200, *c.seriesReply}, "get_series");
        const MatchLookups lookups =
            metadataMatchLookups(*stack.proxy, std::make_shared<ManualSearch>(*stack.proxy, stack.settings), stack.clock);
        EXPECT_EQ(seasonsText(loadShowSeasons(lookups, c.show)), c.expected) << c.label;
        EXPECT_EQ(stack.service.requestCount("get_season"), c.seasonRequests) << c.label;
    }
}

TEST(YardMatchLookups, ASeasonsEpisodesAreReadOnceAndKeptBriefly) {
    MetadataStack stack;
    const MatchLookups lookups =
        metadataMatchLookups(*stack.proxy, std::make_shared<ManualSearch>(*stack.proxy, stack.settings), stack.clock);
    const auto episodes = lookups.seasonEpisodes(81189, 1);
    ASSERT_TRUE(episodes.has_value());
    QStringList read;
    // A missing episode number would show as -1 instead of being passed over.
    for (const auto& episode : *episodes)
        read << QStringLiteral("%1 %2").arg(episode.fields.episodeNumber.value_or(-1)).arg(episode.writtenName);
    EXPECT_EQ(read, (QStringList{QStringLiteral("1 The Keeper"), QStringLiteral("2 Fog Bell"),
                                 QStringLiteral("3 Episode 3")}));
    // The second read must be answered from what the first one kept, so the service still counts a
    // single request.
    ASSERT_TRUE(lookups.seasonEpisodes(81189, 1));
    EXPECT_EQ(stack.service.requestCount("get_season"), 1u);
}

}  // namespace
}  // namespace vlx::test
