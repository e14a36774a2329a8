/*
 * Runs the show phase of identification on a test database with a fake metadata service, and
 * checks which series the episodes get, their status, and when a missed show is tried again. Tests
 * of the phase add episodes, call runPhase() and read back the rows, the attempt records and the
 * run state, while routed collects the names the phase passes to its callback. Attempts and the
 * checked count carry over from one run to the next, so a test can follow a show through several
 * runs. Two tests call the choice of a series and the sampling of titles directly.
 */
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/show_identify_phase.h"
#include "app/identify/show_lookup.h"
#include "tests/identify/identify_phase_fixture.h"

namespace {

using namespace vlx;
using namespace std::chrono_literals;

class IdentifyShowPhaseTest : public test::IdentifyPhaseTest {
protected:
    qint64 addEpisode(const QString& show, std::optional<int> season, std::optional<int> episode,
                      const QString& title = {}, std::optional<qint64> series = std::nullopt) {
        LibraryEpisode row;
        // Show, numbers and title make up the path, as in "/tv/Harbour Lights/1x1 The Keeper.mkv",
        // and a missing number becomes 0. Rows of one test must differ in at least one of these to
        // get paths of their own.
        row.filePath = QStringLiteral("/tv/%1/%2x%3 %4.mkv")
                           .arg(show)
                           .arg(season.value_or(0))
                           .arg(episode.value_or(0))
                           .arg(title);
        row.fileName = row.filePath.section(QLatin1Char('/'), -1);
        row.extension = QStringLiteral("mkv");
        row.showName = show;
        row.season = season;
        row.episode = episode;
        if (!title.isEmpty()) row.episodeTitle = title;
        row.seriesTvdbId = series;
        row.fileSize = sizeForMinutes(46);
        row.bitrateKbps = 5000;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }
    LibraryEpisode episode(qint64 id) {
        const auto found =
            rows<LibraryEpisode>("SELECT * FROM library_episodes WHERE id = " + QByteArray::number(id));
        EXPECT_EQ(found.size(), 1u);
        // The failed size check does not end the helper, so an empty result needs its own return:
        // front() on an empty vector is undefined.
        return found.empty() ? LibraryEpisode{} : found.front();
    }
    // Makes a new run on the same database at each call, so repeated calls act as successive runs.
    // Names in routed pile up across them.
    void runPhase() {
        auto run = newRun();
        identifyShows(services(), [this](const QStringList& names) { routed << names; }, *run);
    }

    QStringList routed;
};

TEST_F(IdentifyShowPhaseTest, AShowIsMatchedToTheSeriesThatAirsItsSeasons) {
    const qint64 first = addEpisode(QStringLiteral("Harbour Lights"), 1, 1, QStringLiteral("The Keeper"));
    const qint64 second = addEpisode(QStringLiteral("Harbour Lights"), 2, 1, QStringLiteral("Return Tide"));
    // Without season and episode numbers this file can take the show's series, but not the status
    // Matched, since it is not known which episode it is.
    const qint64 loose = addEpisode(QStringLiteral("Harbour Lights"), std::nullopt, std::nullopt);
    runPhase();
    for (const qint64 id : {first, second}) {
        const LibraryEpisode row = episode(id);
        EXPECT_EQ(row.seriesTvdbId, 81189);
        EXPECT_EQ(row.matchStatus, QStringLiteral("Matched"));
        EXPECT_EQ(row.matchSource, QStringLiteral("auto"));
        EXPECT_TRUE(row.matchConfidence.has_value());
        EXPECT_EQ(row.showName, QStringLiteral("Harbour Lights"));
    }
    EXPECT_EQ(episode(loose).seriesTvdbId, 81189);
    EXPECT_EQ(episode(loose).matchStatus, QStringLiteral("Unidentified"));
    const auto cached = series(81189);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(cached->totalSeasons, 2);
    // Shows are counted, not files: three rows under one name give 1.
    EXPECT_EQ(runState().checked, 1);
    EXPECT_EQ(runState().matched, 1);
    EXPECT_EQ(searches("get_seasons_batch"), 1u);
    EXPECT_TRUE(routed.isEmpty());
}

TEST_F(IdentifyShowPhaseTest, EpisodesOfAShowWithAMatchedEpisodeTakeItsSeriesWithoutASearch) {
    // The test above finds 81189 for this name, so 81190 on the other rows shows that the series
    // was taken from this episode and not found by a search.
    addEpisode(QStringLiteral("Harbour Lights"), 1, 1, {}, 81190);
    const qint64 whole = addEpisode(QStringLiteral("Harbour Lights"), 1, 2);
    // A season without an episode number is still incomplete: the series is set, but the status
    // becomes Unidentified.
    const qint64 loose = addEpisode(QStringLiteral("Harbour Lights"), 1, std::nullopt);
    runPhase();
    EXPECT_EQ(episode(whole).seriesTvdbId, 81190);
    EXPECT_EQ(episode(whole).matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(episode(loose).seriesTvdbId, 81190);
    EXPECT_EQ(episode(loose).matchStatus, QStringLiteral("Unidentified"));
    EXPECT_EQ(searches("search_series"), 0u);
    // Taking over a known series is not a check, so neither count moves and no attempt is
    // recorded.
    EXPECT_EQ(runState().checked, 0);
    EXPECT_EQ(runState().matched, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 0);
}

TEST_F(IdentifyShowPhaseTest, AMissIsRecordedAndNamesThatReadLikeFoldersBecomeSuspect) {
    struct Case {
        const char* show;
        const char* status;
    };
    // A folder word with a number, or digits alone, makes a missed name Suspect, while "Breaking
    // Point" could be a real title and becomes Unidentified. All five are misses alike: each gets
    // an attempt record and is routed.
    const std::vector<Case> cases = {{"Season 2", "Suspect"}, {"Disc 1", "Suspect"}, {"Part 3", "Suspect"},
                                     {"12", "Suspect"},       {"Breaking Point", "Unidentified"}};
    std::vector<qint64> ids;
    for (const Case& c : cases) ids.push_back(addEpisode(QString::fromUtf8(c.show), 1, 1));
    runPhase();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(episode(ids[i]).matchStatus, QString::fromUtf8(cases[i].status)) << cases[i].show;
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts WHERE kind = 'show' AND attempt_count = 1"), 5);
    EXPECT_EQ(routed.size(), 5);
    EXPECT_TRUE(routed.contains(QStringLiteral("Breaking Point")));
}

TEST_F(IdentifyShowPhaseTest, AMissedShowWaitsForItsPauseUnlessItsFirstFileChanged) {
    const qint64 id = addEpisode(QStringLiteral("Breaking Point"), 1, 1);
    runPhase();
    EXPECT_EQ(runState().checked, 1);
    // The miss has just been recorded, so the show is still in its pause and the count stays at 1.
    runPhase();
    EXPECT_EQ(runState().checked, 1);

    // The show name stays the same and just the file name changes, which is enough to end the
    // pause without moving the clock.
    exec("UPDATE library_episodes SET file_name = 'Breaking Point S01E01 Pilot.mkv' WHERE id = ?", {SqlValue(id)});
    runPhase();
    EXPECT_EQ(runState().checked, 2);
    // Counted afresh: the new file's first miss.
    EXPECT_EQ(count("SELECT attempt_count FROM identify_attempts WHERE item_key = 'Breaking Point'"), 1);

    // Two hours outlast the pause. The file is unchanged this time, so the miss adds to the record
    // and the attempt count goes from 1 to 2.
    stack.clock.advance(std::chrono::hours(2));
    runPhase();
    EXPECT_EQ(runState().checked, 3);
    EXPECT_EQ(count("SELECT attempt_count FROM identify_attempts WHERE item_key = 'Breaking Point'"), 2);
}

TEST_F(IdentifyShowPhaseTest, ARateLimitedSearchLeavesTheShowForTheNextRun) {
    // A refusal for too many requests is no answer about the show. It must not be recorded as a
    // miss, or the pause would hold the show back in the next run.
    stack.service.queueServiceError(429, "rate_limited", {}, "search_series");
    const qint64 id = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    runPhase();
    EXPECT_EQ(runState().notice, QStringLiteral("The metadata service is busy; matching will retry later."));
    EXPECT_EQ(episode(id).matchStatus, QStringLiteral("Unknown"));
    EXPECT_FALSE(episode(id).seriesTvdbId.has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 0);
    EXPECT_TRUE(routed.isEmpty());
}

TEST_F(IdentifyShowPhaseTest, EveryPageIsVisitedWhenAllItsSearchesFail) {
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    // Zero padding keeps the names in number order, "Show 000" to "Show 150". Failed searches
    // leave no attempt record, so the phase has to move on by itself; a count of exactly 151 means
    // it neither stopped early nor took a show twice.
    for (int i = 0; i < 151; ++i) addEpisode(QStringLiteral("Show %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1);
    runPhase();
    EXPECT_EQ(runState().checked, 151);
    EXPECT_EQ(runState().notice, QStringLiteral("Matching needs online mode (Settings → General)."));
    EXPECT_EQ(searches("search_series"), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 0);
}

TEST_F(IdentifyShowPhaseTest, ANonLatinShowNameIsMatchedByItsOwnName) {
    const qint64 id = addEpisode(QStringLiteral("青い港"), 1, 1);
    runPhase();
    EXPECT_EQ(episode(id).seriesTvdbId, 90210);
    EXPECT_EQ(episode(id).matchStatus, QStringLiteral("Matched"));
}

TEST_F(IdentifyShowPhaseTest, APageOfBlankNamesDoesNotHideTheNamesAfterIt) {
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    // Gives names of 1 to 151 spaces, which are different texts but all blank. They sort before
    // "Breaking Point", so the phase has to go past them to reach it, and they are not counted as
    // checked.
    for (int i = 1; i <= 151; ++i) addEpisode(QString(i, QLatin1Char(' ')), 1, 1);
    addEpisode(QStringLiteral("Breaking Point"), 1, 1);
    runPhase();
    EXPECT_EQ(runState().checked, 1);
}

TEST_F(IdentifyShowPhaseTest, ANonLatinNameNoResultSpellsIsConfirmedInItsOwnLanguage) {
    // This reply takes the place of the normal search result and offers just the English name,
    // which does not agree with the show's. The match then has to come from the series' name in
    // the show's own language, and that name is what gets cached.
    stack.service.queueReply(
        {200, Json{{"ok", true}, {"results", Json::array({Json{{"tvdb_id", 90210}, {"name", "Blue Harbour"}}})}}.dump()},
        "search_series");
    const qint64 id = addEpisode(QStringLiteral("青い港"), 1, 1);
    runPhase();
    EXPECT_EQ(episode(id).seriesTvdbId, 90210);
    const auto cached = series(90210);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->name, QStringLiteral("青い港"));
    EXPECT_FALSE(cached->posterUrl.has_value());
}

TEST_F(IdentifyShowPhaseTest, ASeriesThatAnotherFitsAlmostAsWellIsCappedAndKeepsItsCheckCount) {
    const std::vector<LocalEpisodeFact> facts{{1, 1, QStringLiteral("The Keeper"), 46.0},
                                              {1, 2, QStringLiteral("Fog Bell"), 45.0}};
    // Titles and running times fit both local episodes, so on its own this series scores above 59.
    // Otherwise the cap checked below could not be seen.
    SeriesEvidence evidence{81189, NameAgreement::Exact, 2, {}};
    evidence.episodes[{1, 1}] = EpisodeFact{QStringLiteral("The Keeper"), 46};
    evidence.episodes[{1, 2}] = EpisodeFact{QStringLiteral("Fog Bell"), 45};
    const auto alone = chooseSeries({evidence}, facts, 1);
    ASSERT_TRUE(alone.has_value());
    ASSERT_GT(alone->confidence.percent, 59);

    // The rival differs in nothing but its id, the closest tie there can be. 81189 is still
    // chosen, but with at most 59 percent and with the rival given as the first reason.
    SeriesEvidence rival = evidence;
    rival.seriesId = 81190;
    const auto close = chooseSeries({evidence, rival}, facts, 2);
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->evidence.seriesId, 81189);
    EXPECT_LE(close->confidence.percent, 59);
    ASSERT_FALSE(close->confidence.reasons.isEmpty());
    EXPECT_EQ(close->confidence.reasons.first(), QString::fromLatin1(kAnotherSeriesFitsReason));
    EXPECT_GT(close->confidence.checkCount, 0);
}

TEST_F(IdentifyShowPhaseTest, TheTitleSampleTakesEachSeasonInTurn) {
    std::vector<LocalEpisodeFact> facts;
    // Added from 10 down to 1, so the rising order expected below must come from the sampling and
    // not from the input.
    for (int e = 10; e >= 1; --e) facts.push_back({1, e, QStringLiteral("One %1").arg(e), std::nullopt});
    facts.push_back({2, 1, QStringLiteral("Two 1"), std::nullopt});
    // A blank title and a missing one are of no use for comparing, so season 2 offers one title
    // and season 3 none.
    facts.push_back({2, 2, QStringLiteral("  "), std::nullopt});
    facts.push_back({3, 1, std::nullopt, std::nullopt});
    QStringList taken;
    // The title is dereferenced without a check, which relies on the sample leaving out facts that
    // have none.
    for (const LocalEpisodeFact& fact : sampleEpisodeTitles(facts)) taken << *fact.title;
    // The first round takes "One 1" and "Two 1". Season 2 is then used up, so the remaining nine
    // titles come from season 1, eleven in all.
    EXPECT_EQ(taken, (QStringList{QStringLiteral("One 1"), QStringLiteral("Two 1"), QStringLiteral("One 2"),
                                  QStringLiteral("One 3"), QStringLiteral("One 4"), QStringLiteral("One 5"),
                                  QStringLiteral("One 6"), QStringLiteral("One 7"), QStringLiteral("One 8"),
                                  QStringLiteral("One 9"), QStringLiteral("One 10")}));
    // Four more make 15 usable titles, of which the sample keeps 12.
    for (int e = 11; e <= 14; ++e) facts.push_back({1, e, QStringLiteral("One %1").arg(e), std::nullopt});
    EXPECT_EQ(sampleEpisodeTitles(facts).size(), 12u);
}

}  // namespace
