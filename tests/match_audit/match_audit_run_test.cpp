// The audit of the servers' own matches against fake Plex and Jellyfin
// peers: it finds exactly the deliberate mismatches, an incremental audit
// re-checks only what changed, and the result survives in the snapshot.

#include "app/match_audit/audit_snapshot.h"
#include "tests/match_audit/match_audit_fixture.h"

namespace vlx::match_audit::test {
namespace {

TEST_F(MatchAuditTest, AFullAuditFindsExactlyTheDeliberateMismatches) {
    const ScanOutcome outcome = checker->runAudit(fullRun());
    EXPECT_EQ(outcome, (ScanOutcome{4, 0, std::nullopt})) << outcome.error.value_or(QString()).toStdString();

    const MatchCheckerState state = checker->state();
    EXPECT_EQ(keysOf(state.issues), deliberateMismatches());
    EXPECT_FALSE(state.scanning);
    EXPECT_TRUE(state.hasAuditResults);
    EXPECT_TRUE(state.onlineChecksSkipped);
    EXPECT_TRUE(state.progressLabel.isEmpty());
    // Plex: four films and two of the three sampled episodes; Jellyfin: three items.
    EXPECT_EQ(state.auditedCount, 9);
    EXPECT_EQ(state.skippedNoPathCount, 1);
    EXPECT_EQ(state.machineIds, (QMap<QString, QString>{{QStringLiteral("Den"), QStringLiteral("plex-machine-1")}}));
    EXPECT_EQ(state.serverBaseUrls, (QMap<QString, QString>{{QStringLiteral("Attic"), jellyfin.baseUrl()}}));
    for (const ServerMatchIssue& issue : state.issues) {
        EXPECT_EQ(issue.status, QStringLiteral("open"));
        if (issue.filePath == kDarkPath) {
            EXPECT_EQ(issue.localTvdbId, 334824);
            EXPECT_EQ(issue.serverTitle, QStringLiteral("Lost"));
            EXPECT_EQ(issue.serverType, QStringLiteral("jellyfin"));
        }
        if (issue.filePath == kRoninPath) {
            EXPECT_EQ(issue.localTmdbId, 8195);
        }
    }

    // Deep verify looks every item up in the online pass (here the library
    // only): the episodes' series ids agree with the library's, so the
    // result stays the same.
    writeUseOnlineMode(*settings, true);
    EXPECT_EQ(checker->runAudit(fullRun(true)).issues, 4);
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());

    // A new checker (a restart) gets the result back from the snapshot.
    auto restarted = newChecker();
    EXPECT_FALSE(restarted->state().hasAuditResults);
    ASSERT_TRUE(restarted->restoreAuditSnapshot());
    EXPECT_EQ(keysOf(restarted->state().issues), deliberateMismatches());
    EXPECT_EQ(restarted->state().auditedCount, 9);
    EXPECT_EQ(restarted->state().machineIds, checker->state().machineIds);
}

TEST_F(MatchAuditTest, AnIncrementalAuditSkipsUnchangedItemsAndRechecksTheRest) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    // The library now disagrees with Heat, which the server did not change;
    // Ronin is put right on the server.
    renameLibraryFilm(kHeatPath, "Thief", 111);
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));

    writeUseOnlineMode(*settings, true);
    vlx::test::LogCapture log;
    AuditRunOptions incremental;
    incremental.deepVerify = true;
    EXPECT_EQ(checker->runAudit(incremental).issues, 3);
    std::set<IssueKey> expected = deliberateMismatches();
    expected.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), expected);
    // Unchanged and without an issue: Heat, the three episodes, j2 and j3.
    EXPECT_TRUE(
        log.contains(QStringLiteral("MatchChecker: incremental audit re-checked 4 item(s), skipped 6 unchanged.")))
        << log.lines().join(u'\n').toStdString();

    // A full audit looks at Heat again and finds the library's new name.
    checker->runAudit(fullRun(true));
    expected.insert({QStringLiteral("Den"), kHeatPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), expected);
}

TEST_F(MatchAuditTest, AnUnreachableServerKeepsItsIssuesAndIsNotRetestedForTwoMinutes) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    jellyfin.answerHtmlWith(503);
    vlx::test::LogCapture log;
    EXPECT_EQ(checker->runAudit(fullRun()).issues, 4);
    EXPECT_TRUE(log.contains(QStringLiteral("MatchChecker: cannot reach Attic")));
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());
    EXPECT_EQ(reachability->isReachable(QStringLiteral("Attic")), false);

    clock.advance(std::chrono::seconds(90));
    {
        vlx::test::LogCapture soon;
        checker->runAudit(fullRun());
        EXPECT_TRUE(soon.contains(QStringLiteral("MatchChecker: skipping Attic — recently confirmed unreachable")));
        EXPECT_FALSE(soon.contains(QStringLiteral("MatchChecker: cannot reach Attic"))) << "tested again too soon";
    }
    clock.advance(std::chrono::seconds(180));
    vlx::test::LogCapture later;
    checker->runAudit(fullRun());
    EXPECT_TRUE(later.contains(QStringLiteral("MatchChecker: cannot reach Attic")));
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());
}

TEST_F(MatchAuditTest, AuditingOneServerKeepsTheOtherServersIssues) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));
    AuditRunOptions denOnly = fullRun();
    denOnly.onlyServer = QStringLiteral("Den");
    const auto askedAttic = jellyfin.requests().size();
    EXPECT_EQ(checker->runAudit(denOnly).issues, 3);
    std::set<IssueKey> expected = deliberateMismatches();
    expected.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), expected);
    EXPECT_EQ(jellyfin.requests().size(), askedAttic) << "only Den is asked";
    EXPECT_EQ(checker->state().serverBaseUrls.value(QStringLiteral("Attic")), jellyfin.baseUrl());

    // The one server asked for does not answer: it keeps its issues too.
    jellyfin.answerHtmlWith(503);
    AuditRunOptions atticOnly = fullRun();
    atticOnly.onlyServer = QStringLiteral("Attic");
    checker->runAudit(atticOnly);
    EXPECT_EQ(keysOf(checker->state().issues), expected);
}

TEST_F(MatchAuditTest, AStoppedOrOverlappingRunWritesNothing) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    const AuditBaseline before = loadAuditSnapshot(*database);
    ASSERT_FALSE(before.fingerprints.isEmpty());
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));

    std::stop_source stop;
    stop.request_stop();
    AuditRunOptions stopped = fullRun();
    stopped.stop = stop.get_token();
    EXPECT_EQ(checker->runAudit(stopped).error, QStringLiteral("The audit was stopped."));
    EXPECT_FALSE(checker->state().scanning);

    checker->setFixing(true);
    EXPECT_EQ(checker->runAudit(fullRun()).error, QStringLiteral("An audit or a fix is already running."));
    checker->setFixing(false);
    EXPECT_EQ(loadAuditSnapshot(*database).fingerprints, before.fingerprints);

    // Reading a server's items fails: the run fails and the snapshot stays.
    plex.setContainer("/library/sections",
                      {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}, {"title", "Films"}},
                                                  {{"key", "9"}, {"type", "movie"}, {"title", "Gone"}}})}});
    const ScanOutcome failed = checker->runAudit(fullRun());
    EXPECT_TRUE(failed.error.has_value());
    EXPECT_EQ(loadAuditSnapshot(*database).fingerprints, before.fingerprints);
}

}  // namespace
}  // namespace vlx::match_audit::test
