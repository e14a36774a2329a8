/*
 * Checks the done and total pairs that findMissingEpisodes reports while it works through a small
 * library, once online and once offline.
 */
#include "tests/identify/metadata_missing_fixture.h"

namespace vlx::test {
namespace {

using Steps = std::vector<std::pair<int, int>>;

class MissingEpisodeProgressTest : public MissingEpisodesTest {
protected:
    // Two cached series share one name and differ by id; the third show has no id, so it has to be
    // looked up by name.
    void addLibrary() {
        cacheSeries(81189, QStringLiteral("Harbour Lights"), now());
        cacheSeries(81190, QStringLiteral("Harbour Lights"), now());
        addEpisode(QStringLiteral("a.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
        addEpisode(QStringLiteral("b.mkv"), QStringLiteral("Harbour Lights (2019)"), 1, 1, 81190);
        addEpisode(QStringLiteral("c.mkv"), QStringLiteral("Nowhere Street"), 1, 1);
    }

    Steps checkSteps() {
        Steps steps;
        auto report = service->findMissingEpisodes({}, [&](int done, int total) { steps.emplace_back(done, total); });
        EXPECT_TRUE(report);
        return steps;
    }
};

TEST_F(MissingEpisodeProgressTest, OnlineCheckCountsEachLookedUpNameAndEachRefreshedSeries) {
    addLibrary();
    // The name look-up moves the count to 1. The two cached series then arrive in one step, so no
    // {2, 3} is reported.
    EXPECT_EQ(checkSteps(), (Steps{{0, 3}, {1, 3}, {3, 3}}));
}

TEST_F(MissingEpisodeProgressTest, OfflineCheckCountsEachComparedSeries) {
    stack.settings.setBool(QString::fromLatin1(kUseOnlineModeKey), false);
    addLibrary();
    EXPECT_EQ(checkSteps(), (Steps{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

}  // namespace
}  // namespace vlx::test
