// The daily "server_audit" job's work over the fake Plex and Jellyfin peers.

#include "app/match_audit/server_audit_job.h"
#include "tests/match_audit/match_audit_fixture.h"

namespace vlx::match_audit::test {
namespace {

class ServerAuditJobTest : public MatchAuditTest {};

TEST_F(ServerAuditJobTest, TheJobAuditsEveryServerIncrementallyWithoutDeepVerify) {
    checker->setDeepVerify(true);
    const MaintenanceJob::Body body = serverAuditJobBody([this]() -> MatchChecker& { return *checker; });
    // The run reports no count: its findings are the Match Checker's.
    EXPECT_EQ(body({}), std::nullopt);
    EXPECT_EQ(checker->state().auditedCount, 9);
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());

    // The next day only Ronin changed on the server; the rest is skipped.
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));
    vlx::test::LogCapture log;
    body({});
    std::set<IssueKey> left = deliberateMismatches();
    left.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), left);
    EXPECT_TRUE(log.contains(QStringLiteral("MatchChecker: incremental audit re-checked ")));
}

TEST_F(ServerAuditJobTest, ARunningFixIsLeftAloneAndAFailedAuditThrows) {
    const MaintenanceJob::Body body = serverAuditJobBody([this]() -> MatchChecker& { return *checker; });
    checker->setFixing(true);
    EXPECT_EQ(body({}), std::nullopt);
    EXPECT_FALSE(checker->state().hasAuditResults);
    checker->setFixing(false);

    // A library the server lists but cannot read fails the audit.
    plex.setContainer("/library/sections",
                      {{"Directory", Json::array({{{"key", "9"}, {"type", "movie"}, {"title", "Gone"}}})}});
    EXPECT_THROW(body({}), std::runtime_error);
    EXPECT_FALSE(checker->state().scanning);
}

}  // namespace
}  // namespace vlx::match_audit::test
