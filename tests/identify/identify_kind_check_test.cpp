#include "app/core/json.h"
#include "app/identify/metadata_kind_verifier.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/identify/metadata_fixture.h"

#include <atomic>

namespace vlx::test {
namespace {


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
    // A tie is asked with either kind handed in; a weak win with the other kind.
    struct Case {
        std::string series;
        std::string film;
        MediaKind handedIn;
        MediaKind expected;
        std::optional<QString> seriesTitle;
    };
    const Case cases[] = {
        {"North Harbour Lights", "Lights North Harbour", MediaKind::TV, MediaKind::TV, std::nullopt},
        {"North Harbour Lights", "Lights North Harbour", MediaKind::Movie, MediaKind::Movie, std::nullopt},
        {"Harbour Lights North Special", "East Harbour West Lights North", MediaKind::Movie, MediaKind::TV,
         QStringLiteral("Harbour Lights North Special")},
        {"East Harbour West Lights North", "Quiet Meadow", MediaKind::Movie, MediaKind::Movie, std::nullopt},
        {"Quiet Meadow", "Harbour Lights North", MediaKind::TV, MediaKind::Movie, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series + " / " + c.film);
        answer("search_series", {c.series});
        answer("search_movie", {c.film});
        // A tie or a weak answer keeps the kind handed in.
        const MediaKindAnswer verdict = verifier.verifyKind(name, c.handedIn, false, false);
        EXPECT_EQ(verdict.kind, c.expected);
        EXPECT_EQ(verdict.canonicalShowName, c.seriesTitle);
        // Past the search cache's life, so that the next case is asked afresh.
        stack.clock.advance(std::chrono::hours(1));
    }
}

TEST_F(KindCheckTest, ASkippedSearchIsNotAskedAndScoresNothing) {
    answer("search_series", {"Harbour Lights North"});
    EXPECT_EQ(verifier.verifyKind(name, MediaKind::Movie, true, false).kind, MediaKind::TV);
    EXPECT_EQ(stack.service.requestCount("search_movie"), 0u);

    answer("search_movie", {"Harbour Lights North"});
    EXPECT_EQ(verifier.verifyKind(QStringLiteral("Other Name"), MediaKind::TV, false, true).kind, MediaKind::TV);
    EXPECT_EQ(stack.service.requestCount("search_series"), 1u);
}

TEST_F(KindCheckTest, AFailedSearchKeepsTheGuessAndIsLogged) {
    LogCapture log;
    stack.service.stop();
    EXPECT_EQ(verifier.verifyKind(name, MediaKind::TV, false, false).kind, MediaKind::TV);
    EXPECT_TRUE(log.contains(QStringLiteral("_verifyTypeViaApi: ")));
}

// Counts the checks the scan asks for and hands them to the real verifier.
class CountingVerifier final : public MediaKindVerifier {
public:
    explicit CountingVerifier(MediaKindVerifier& inner) : inner_(inner) {}
    MediaKindAnswer verifyKind(const QString& showName, MediaKind currentKind, bool skipFilmSearch,
                               bool skipSeriesSearch) override {
        ++calls;
        return inner_.verifyKind(showName, currentKind, skipFilmSearch, skipSeriesSearch);
    }
    std::atomic_int calls{0};

private:
    MediaKindVerifier& inner_;
};

class ScanKindCheckTest : public ScanTest {
protected:
    void SetUp() override {
        workers = 1;
        ScanTest::SetUp();
        settings->setBool(QStringLiteral("use_tvdb"), true);
        scanner->setKindVerifier(counting);
    }

    MetadataStack stack;
    MetadataKindVerifier verifier{*stack.proxy};
    std::shared_ptr<CountingVerifier> counting = std::make_shared<CountingVerifier>(verifier);
};

TEST_F(ScanKindCheckTest, ANameIsCheckedOnceAScanAndEachFileKeepsItsOwnEvidence) {
    for (const char* action : {"search_series", "search_movie"}) {
        stack.service.queueReply(
            {200,
             Json{{"ok", true}, {"results", Json::array({Json{{"tvdb_id", 7}, {"name", "Quiet Meadow"}}})}}.dump()},
            action);
    }
    // The film's year rules out a series search, the episode's marker a film
    // search: whichever the scan reads first, the other reuses its verdict.
    put(QStringLiteral("Quiet Meadow (2011).mkv"));
    put(QStringLiteral("quiet meadow - S01E01.mkv"));
    scan(addRoot(library(), QStringLiteral("Media")));

    EXPECT_EQ(counting->calls.load(), 1);
    ASSERT_EQ(movies().size(), 1u);
    EXPECT_EQ(movies()[0].fileName, QStringLiteral("Quiet Meadow (2011).mkv"));
    ASSERT_EQ(episodes().size(), 1u);
    EXPECT_EQ(episodes()[0].fileName, QStringLiteral("quiet meadow - S01E01.mkv"));
}

}  // namespace
}  // namespace vlx::test
