/*
 * Checks the state behind the missing-episodes view: what it shows from a stored report, and how a
 * scan or a recheck of one series changes that report. A test fills the library, the cache or the
 * slot called last, builds the state with makeState and acts on it. Checks run on background
 * threads, so tests wait with qWaitFor or drain the work before they look. A result goes both to
 * the state and to last, which keeps it even after the view is closed.
 */
#include "app/identify/metadata/missing_episodes_view_state.h"
#include "tests/identify/metadata_missing_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

MissingEpisode missing(qint64 series, const QString& name, int season, int episode, bool upcoming = false) {
    return {series, name, season, episode, std::nullopt, std::nullopt, upcoming};
}

// Gives "Alpha:3" for a series with three missing episodes, in the order shown, so one comparison
// checks names, counts and sorting.
QStringList shownNames(const std::vector<MissingEpisodesViewState::SeriesRows>& series) {
    QStringList names;
    for (const auto& entry : series) names << QStringLiteral("%1:%2").arg(entry.name).arg(entry.missingCount);
    return names;
}

class MissingEpisodesViewTest : public MissingEpisodesTest {
protected:
    // The default of 60 s keeps the age timer from adding changed signals to a test that counts
    // them.
    std::unique_ptr<MissingEpisodesViewState> makeState(
        std::chrono::milliseconds ageRefresh = std::chrono::seconds(60)) {
        return std::make_unique<MissingEpisodesViewState>(
            MissingEpisodesViewState::Services{last, gate, *service, [this](qint64 id) { return seeder.seed(id); },
                                               stack.clock, background.runner(), ageRefresh});
    }

    LastMissingEpisodeReport last;
    BackgroundThreads background;
};

TEST(RecheckedSeries, ReplacesItsListAndTheSummariesOfItsNameOrSeries) {
    MissingEpisodeReport report;
    report.offline = true;
    report.missingBySeries[QStringLiteral("Harbour Lights")] = {missing(81189, QStringLiteral("Harbour Lights"), 1, 2)};
    report.summaries = {
        {QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::hasMissing, 3, 1, {}, {}},
        {QStringLiteral("harbour lights"), std::nullopt, SeriesCompareStatus::lookupFailed, 2, 0,
         NetworkErrorKind::connection, QStringLiteral("request connectionError")},
        {QStringLiteral("HL"), 81189, SeriesCompareStatus::episodeListNotCached, 1, 0, {}, {}},
        {QStringLiteral("Other"), 7, SeriesCompareStatus::hasMissing, 4, 2, {}, {}},
    };

    // An empty list removes the series' entry and turns its summaries to allPresent. Rows match by
    // exact name or by id: row 0 by both, row 2 ("HL") by id 81189. Row 1 differs in case and has
    // no id, so it stays as it was, and row 3 is another series.
    const MissingEpisodeReport emptied = withSeriesRechecked(report, QStringLiteral("Harbour Lights"), 81189, {});
    EXPECT_TRUE(emptied.missingBySeries.empty());
    EXPECT_TRUE(emptied.offline);
    EXPECT_EQ(
        emptied.summaries[0],
        (SeriesCheckSummary{QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::allPresent, 3, 0, {}, {}}));
    EXPECT_EQ(emptied.summaries[1], report.summaries[1]);
    EXPECT_EQ(emptied.summaries[2],
              (SeriesCheckSummary{QStringLiteral("HL"), 81189, SeriesCompareStatus::allPresent, 1, 0, {}, {}}));
    EXPECT_EQ(emptied.summaries[3], report.summaries[3]);

    const std::vector<MissingEpisode> two{missing(7, QStringLiteral("Other"), 1, 1),
                                          missing(7, QStringLiteral("Other"), 2, 1)};
    // Here row 1 matches by name: it takes on id 7, its missing count goes from 0 to 2 and the
    // lookup error is cleared. Row 3 matches by id 7. The number before the missing count stays 2
    // and 4, as it is carried over from the old report.
    const MissingEpisodeReport other = withSeriesRechecked(report, QStringLiteral("harbour lights"), 7, two);
    EXPECT_EQ(other.missingBySeries.at(QStringLiteral("harbour lights")), two);
    EXPECT_EQ(other.summaries[1],
              (SeriesCheckSummary{QStringLiteral("harbour lights"), 7, SeriesCompareStatus::hasMissing, 2, 2, {}, {}}));
    EXPECT_EQ(other.summaries[3],
              (SeriesCheckSummary{QStringLiteral("Other"), 7, SeriesCompareStatus::hasMissing, 4, 2, {}, {}}));
}

TEST_F(MissingEpisodesViewTest, ShownSeriesFollowTheUpcomingSwitchAndTheToggles) {
    MissingEpisodeReport report;
    report.missingBySeries[QStringLiteral("Alpha")] = {missing(1, QStringLiteral("Alpha"), 1, 1),
                                                       missing(1, QStringLiteral("Alpha"), 1, 2),
                                                       missing(1, QStringLiteral("Alpha"), 2, 1, true)};
    report.missingBySeries[QStringLiteral("Beta")] = {missing(2, QStringLiteral("Beta"), 3, 1, true)};
    report.missingBySeries[QStringLiteral("Gamma")] = {missing(3, QStringLiteral("Gamma"), 1, 5),
                                                       missing(3, QStringLiteral("Gamma"), 1, 6)};
    last.storeReport(report);
    const auto state = makeState();
    QSignalSpy changes(state.get(), &MissingEpisodesViewState::changed);

    EXPECT_EQ(state->report(), report);
    EXPECT_TRUE(state->includeUpcoming());
    EXPECT_EQ(shownNames(state->visibleSeries()),
              QStringList({QStringLiteral("Alpha:3"), QStringLiteral("Gamma:2"), QStringLiteral("Beta:1")}));

    state->setIncludeUpcoming(false);
    // Without upcoming episodes Alpha falls from 3 to 2, and Beta, which has no others, drops out.
    // Alpha and Gamma now tie at 2, and Alpha stays first.
    EXPECT_EQ(shownNames(state->visibleSeries()), QStringList({QStringLiteral("Alpha:2"), QStringLiteral("Gamma:2")}));

    state->toggleSeason(QStringLiteral("Alpha"), 1);
    auto alpha = state->visibleSeries().front();
    // Season 2 of Alpha holds one upcoming episode, so with the switch off just season 1 is left.
    ASSERT_EQ(alpha.seasons.size(), 1u);
    EXPECT_TRUE(alpha.seasons.front().collapsed);
    EXPECT_EQ(alpha.seasons.front().episodeCount, 2);
    EXPECT_TRUE(alpha.seasons.front().episodes.empty());
    state->toggleSeason(QStringLiteral("Alpha"), 1);
    EXPECT_EQ(state->visibleSeries().front().seasons.front().episodes.size(), 2u);

    state->toggleExpanded(QStringLiteral("Alpha"));
    state->toggleExpanded(QStringLiteral("Gamma"));
    // Expanding Gamma closes Alpha: one series is open at a time.
    EXPECT_EQ(state->expandedSeries(), QStringLiteral("Gamma"));
    const auto shown = state->visibleSeries();
    EXPECT_FALSE(shown[0].expanded);
    EXPECT_TRUE(shown[1].expanded);
    state->toggleExpanded(QStringLiteral("Gamma"));
    EXPECT_FALSE(state->expandedSeries());
    // One signal for the upcoming switch, two for toggleSeason and three for toggleExpanded make
    // 6.
    EXPECT_EQ(changes.count(), 6);
}

TEST_F(MissingEpisodesViewTest, ScanShowsTheNewReportAndKeepsItWithItsTime) {
    cacheSeries(81189, QStringLiteral("Harbour Lights"), now());
    cacheEpisodes(81189,
                  {{1, 1, QStringLiteral("The Keeper"), std::nullopt}, {1, 2, QStringLiteral("Fog"), std::nullopt}});
    addEpisode(QStringLiteral("h1.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    // Dated a day back, so the comparisons with now() below show that the scan stored a new time.
    last.storeCheck(MissingEpisodeReport{}, now().addDays(-1));
    const auto state = makeState();

    state->scan();
    EXPECT_TRUE(state->scanning());
    state->scan();
    // qWaitFor processes events as it waits, which lets a result queued to this thread arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->scanning(); }, 20000));

    ASSERT_TRUE(state->report());
    EXPECT_EQ(episodeKeys(state->report()->missingBySeries.at(QStringLiteral("Harbour Lights"))),
              QStringList({QStringLiteral("S1E2")}));
    EXPECT_EQ(last.snapshot().report, state->report());
    EXPECT_EQ(last.snapshot().checkedAt, now());
    EXPECT_EQ(state->lastCheckedAt(), now());
}

TEST_F(MissingEpisodesViewTest, RecheckThatFindsNothingMissingLeavesTheSeriesOutAndMarksItAllPresent) {
    cacheSeries(81189, QStringLiteral("Harbour Lights"), now());
    cacheEpisodes(81189,
                  {{1, 1, QStringLiteral("The Keeper"), std::nullopt}, {1, 2, QStringLiteral("Fog"), std::nullopt}});
    addEpisode(QStringLiteral("h1.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    const QDateTime checkedAt = now();
    last.storeCheck(check(), checkedAt);
    const auto state = makeState();
    ASSERT_EQ(state->report()->missingBySeries.size(), 1u);
    addEpisode(QStringLiteral("h2.mkv"), QStringLiteral("Harbour Lights"), 1, 2, 81189);
    // Moves now() five minutes past checkedAt, so a recheck that stored its own time would show up
    // below.
    stack.clock.advance(std::chrono::minutes(5));

    state->recheckSeries(QStringLiteral("Harbour Lights"), 81189);
    EXPECT_EQ(state->refreshingSeries(), QStringLiteral("Harbour Lights"));
    EXPECT_TRUE(state->visibleSeries().front().refreshing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->refreshingSeries(); }, 20000));

    EXPECT_TRUE(state->report()->missingBySeries.empty());
    ASSERT_EQ(state->report()->summaries.size(), 1u);
    // The 1 comes from the first check, made with one file, and stays though the library now has
    // two. The seeder has no action and answers false, yet the recheck still goes by the cached
    // episodes.
    EXPECT_EQ(
        state->report()->summaries.front(),
        (SeriesCheckSummary{QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::allPresent, 1, 0, {}, {}}));
    EXPECT_EQ(last.snapshot().report, state->report());
    EXPECT_EQ(last.snapshot().checkedAt, checkedAt);
    EXPECT_EQ(seeder.seeded(), QList<qint64>({81189}));
}

TEST_F(MissingEpisodesViewTest, ClosedViewDropsALateResultWhileTheSlotKeepsIt) {
    cacheSeries(81189, QStringLiteral("Harbour Lights"), now());
    cacheEpisodes(81189, {{1, 1, QStringLiteral("The Keeper"), std::nullopt}});
    addEpisode(QStringLiteral("h2.mkv"), QStringLiteral("Harbour Lights"), 1, 2, 81189);
    const auto state = makeState();
    // Holds the scan back, so that close() comes before its result.
    gate.setPaused(true);

    state->scan();
    state->close();
    gate.setPaused(false);
    // The check has ended and handed its result back once its worker is done.
    ASSERT_TRUE(background.waitForDone());
    // Runs what the worker queued for this thread. Without it the state could lack a report merely
    // because none had arrived yet, and the next check would prove nothing.
    ASSERT_TRUE(flushDeferredWork());

    EXPECT_FALSE(state->report());
    EXPECT_EQ(last.snapshot().report->missingBySeries.size(), 1u);
}

TEST_F(MissingEpisodesViewTest, AgeOfTheLastCheckIsRedrawnWhileTheViewIsOpen) {
    last.storeCheck(MissingEpisodeReport{}, now());
    const auto state = makeState(std::chrono::milliseconds(20));
    QSignalSpy changes(state.get(), &MissingEpisodesViewState::changed);

    // Nothing else acts on the state here, so the signals come from the 20 ms timer; waiting for
    // two shows that it repeats.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() >= 2; }, 10000));
}

}  // namespace
}  // namespace vlx::test
