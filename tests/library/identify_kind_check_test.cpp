#include "app/library/identify/metadata_kind_verifier.h"
#include "tests/library/metadata_fixture.h"

namespace vlx::test {
namespace {

using Json = nlohmann::ordered_json;

class KindCheckTest : public ::testing::Test {
protected:
    // The next search of the action answers these names.
    void answer(const std::string& action, const std::vector<std::string>& names) {
        Json results = Json::array();
        int id = 100;
        for (const std::string& name : names) results.push_back(Json{{"tvdb_id", ++id}, {"name", name}});
        stack.service.queueReply({200, Json{{"ok", true}, {"results", results}}.dump()}, action);
    }

    MetadataStack stack;
    MetadataKindVerifier verifier{*stack.proxy};
    const QString name = QStringLiteral("Harbour Lights North");
};

TEST_F(KindCheckTest, TheClearlyBetterTitleMatchDecidesTheKind) {
    // Same words in another order score 85, a longer title holding the name 80,
    // three of five words 70, nothing in common 0.
    struct Case {
        std::string series;
        std::string film;
        QString expected;
        std::optional<QString> seriesTitle;
    };
    const Case cases[] = {
        {"North Harbour Lights", "Lights North Harbour", QStringLiteral("guess"), std::nullopt},
        {"Harbour Lights North Special", "East Harbour West Lights North", QStringLiteral("TV"),
         QStringLiteral("Harbour Lights North Special")},
        {"East Harbour West Lights North", "Quiet Meadow", QStringLiteral("guess"), std::nullopt},
        {"Quiet Meadow", "Harbour Lights North", QStringLiteral("Movie"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series + " / " + c.film);
        answer("search_series", {c.series});
        answer("search_movie", {c.film});
        // A tie or a weak answer keeps the kind handed in.
        const MediaKindAnswer verdict = verifier.verifyKind(name, QStringLiteral("guess"), false, false);
        EXPECT_EQ(verdict.kind, c.expected);
        EXPECT_EQ(verdict.canonicalShowName, c.seriesTitle);
        // Past the search cache's life, so that the next case is asked afresh.
        stack.clock.advance(std::chrono::hours(1));
    }
}

TEST_F(KindCheckTest, ASkippedSearchIsNotAskedAndScoresNothing) {
    answer("search_series", {"Harbour Lights North"});
    EXPECT_EQ(verifier.verifyKind(name, QStringLiteral("Movie"), true, false).kind, QStringLiteral("TV"));
    EXPECT_EQ(stack.service.requestCount("search_movie"), 0u);

    answer("search_movie", {"Harbour Lights North"});
    EXPECT_EQ(verifier.verifyKind(QStringLiteral("Other Name"), QStringLiteral("TV"), false, true).kind,
              QStringLiteral("TV"));
    EXPECT_EQ(stack.service.requestCount("search_series"), 1u);
}

TEST_F(KindCheckTest, AFailedSearchKeepsTheGuessAndIsLogged) {
    LogCapture log;
    stack.service.stop();
    EXPECT_EQ(verifier.verifyKind(name, QStringLiteral("TV"), false, false).kind, QStringLiteral("TV"));
    EXPECT_TRUE(log.contains(QStringLiteral("_verifyTypeViaApi: ")));
}

}  // namespace
}  // namespace vlx::test
