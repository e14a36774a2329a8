// Work on single issues against the fake Plex and Jellyfin peers: whether
// an issue's server is busy, re-checking one issue on its own server, and
// dismissing one from the list and the stored snapshot.

#include "app/match_audit/audit_list_texts.h"
#include "app/match_audit/audit_snapshot.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QTest>

namespace vlx::match_audit::test {
namespace {

// The kind is fixed to "wrong_match" and no id is set, so these issues stand for rows that were
// never saved.
ServerMatchIssue recheckIssueOn(const QString& serverName, const QString& type, const QString& path,
                                std::optional<QString> guid = std::nullopt) {
    ServerMatchIssue issue;
    issue.serverName = serverName;
    issue.serverType = type;
    issue.filePath = path;
    issue.serverGuid = std::move(guid);
    issue.issueType = QStringLiteral("wrong_match");
    return issue;
}

// Returns the first issue with this path, or null when there is none. The pointer leads into the
// vector passed in, so a caller must copy the issue or keep that vector alive.
const ServerMatchIssue* issueAtPath(const std::vector<ServerMatchIssue>& issues, const QString& path) {
    for (const ServerMatchIssue& issue : issues)
        if (issue.filePath == path) return &issue;
    return nullptr;
}

class IssueRecheckTest : public MatchAuditTest {};

TEST_F(IssueRecheckTest, ARecheckOnTheIssuesOwnServerKeepsOrClearsItAndLeavesTheRest) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    const ServerMatchIssue ronin = *issueAtPath(checker->state().issues, kRoninPath);

    // The result has three outcomes: an error when the item could not be checked, false when the
    // issue still stands, and true when it is gone and was taken off the list.
    auto rechecked = checker->recheckIssue(ronin);
    ASSERT_TRUE(rechecked.has_value()) << rechecked.error().toStdString();
    EXPECT_FALSE(*rechecked);
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());

    // The user re-matched Ronin on the server.
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));
    // The same copy of the issue is passed again, so only the server's new answer can turn the
    // result from false to true.
    rechecked = checker->recheckIssue(ronin);
    ASSERT_TRUE(rechecked.has_value()) << rechecked.error().toStdString();
    EXPECT_TRUE(*rechecked);
    // An IssueKey is made of server name, path and kind. Erasing one triple from the full set also
    // proves that the other three issues were left alone.
    std::set<IssueKey> left = deliberateMismatches();
    left.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), left);
}

// No audit runs first, so the list holds just what the re-check adds. The issue carries a path the
// server does not have, and the item is found through key "102" instead.
TEST_F(IssueRecheckTest, ARecheckFindsTheItemByItsServerKeyWhenItsPathMoved) {
    const QString moved = QStringLiteral("/media/films/Moved/Ronin.1998.mkv");
    auto rechecked = checker->recheckIssue(
        recheckIssueOn(QStringLiteral("Den"), QStringLiteral("plex"), moved, QStringLiteral("102")));
    ASSERT_TRUE(rechecked.has_value()) << rechecked.error().toStdString();
    EXPECT_FALSE(*rechecked);
    const std::vector<ServerMatchIssue> issues = checker->state().issues;
    ASSERT_EQ(issues.size(), 1u);
    // The new issue takes the path the server reports now, not the outdated one it was asked with.
    EXPECT_EQ(issues[0].filePath, kRoninPath);
    EXPECT_EQ(issues[0].serverGuid, QStringLiteral("102"));
    EXPECT_EQ(issues[0].issueType, QStringLiteral("wrong_match"));
}

TEST_F(IssueRecheckTest, TheBackgroundRecheckDropsOnlyWhatWasFixedOnTheServer) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    checker->setFixing(true);
    EXPECT_EQ(checker->recheckFlaggedInBackground(), 0);
    checker->setFixing(false);

    // Ronin was re-matched on the server; the unidentifiable film is gone
    // from it, so its issue cannot be looked at and stays.
    plex.setSection("1", {plexFilm("101", "Heat", kHeatPath, 949), plexFilm("102", "Ronin", kRoninPath, 8195),
                          plexFilm("103", "Collateral", kCollateralPath, std::nullopt)});
    vlx::test::LogCapture log;
    // The result counts cleared rows. Ronin is the one fixed; an item that cannot be found on its
    // server is not counted as fixed.
    EXPECT_EQ(checker->recheckFlaggedInBackground(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("MatchChecker: background recheck cleared 1 already-fixed row(s)")));
    std::set<IssueKey> left = deliberateMismatches();
    left.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), left);
    // The stored snapshot must shrink together with the list in memory, or a later restore would
    // bring the cleared row back.
    const auto stored = readAuditSnapshotForRestore(*database);
    ASSERT_TRUE(stored);
    EXPECT_EQ(keysOf(stored->snapshot.issues), left);
    // A second pass has nothing more to clear, since the remaining issues still stand or cannot be
    // looked at.
    EXPECT_EQ(checker->recheckFlaggedInBackground(), 0);
}

TEST_F(IssueRecheckTest, ThePageStartsTheBackgroundRecheckAtMostOncePerTenMinutes) {
    const QDateTime opened(QDate(2026, 5, 2), QTime(10, 0));
    EXPECT_TRUE(checker->claimBackgroundRecheck(opened));
    EXPECT_FALSE(checker->claimBackgroundRecheck(opened.addSecs(5 * 60)));
    // Exactly ten minutes is still too early; the wait must be longer than that. Refused claims do
    // not restart it: the next line succeeds at minute 11, only one minute after this refusal.
    EXPECT_FALSE(checker->claimBackgroundRecheck(opened.addSecs(10 * 60)));
    EXPECT_TRUE(checker->claimBackgroundRecheck(opened.addSecs(11 * 60)));
}

// Name and type must both fit. "Den" with the wrong type and a plex server under an old name are
// each refused.
TEST_F(IssueRecheckTest, AServerIsAskedToRescanOnlyWhenSavedUnderItsNameAndType) {
    plex.setContainer("/library/sections/1/refresh", Json::object());
    plex.setContainer("/library/sections/2/refresh", Json::object());
    EXPECT_TRUE(checker->startServerLibraryScan(QStringLiteral("Den"), QStringLiteral("plex")));
    EXPECT_FALSE(checker->startServerLibraryScan(QStringLiteral("Den"), QStringLiteral("jellyfin")));
    EXPECT_FALSE(checker->startServerLibraryScan(QStringLiteral("Old name"), QStringLiteral("plex")));
    int refreshes = 0;
    for (const auto& request : plex.requests())
        if (request.path.find("/refresh") != std::string::npos) ++refreshes;
    // One accepted call refreshes both sections, which makes two requests. A higher count would
    // mean that a refused call had still reached the server.
    EXPECT_EQ(refreshes, 2);
}

struct ScanWatchCase {
    const char* name;
    std::vector<bool> answers;  // busy or quiet, poll after poll
    // The number of the poll, counted from 1, whose answer ends the watch.
    int pollsUntilOver;
};

// The quiet answers must come in a row. In QuietBusyQuiet the third answer is quiet but the fourth
// is busy, which starts the count again, so the watch ends at the sixth. NeverBusy needs four
// quiet answers because a scan may take a moment to show up.
TEST(ServerScanWatch, EndsAfterTwoQuietAnswersOnceBusyFourWhenNeverBusyAndSixtyAtMost) {
    // Seventy busy answers reach past the limit of sixty, so a watch without a limit would show as
    // 70 polls.
    std::vector<bool> scanningLong(70, true);
    const ScanWatchCase cases[] = {
        {"NeverBusy", {false, false, false, false, false}, 4},
        {"BusyThenQuiet", {true, true, false, false, false}, 4},
        {"QuietBusyQuiet", {false, true, false, true, false, false}, 6},
        {"ScansForever", scanningLong, 60},
    };
    for (const ScanWatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServerScanWatch watch;
        int polls = 0;
        for (const bool busy : c.answers) {
            ++polls;
            // A true result means that the watch is over. The other cases also have answers to
            // spare or end on their last one, so polls shows where it stopped.
            if (watch.answer(busy)) break;
        }
        EXPECT_EQ(polls, c.pollsUntilOver);
    }
}

// Both "no_match" and "no_match_manual" count as unmatched and "wrong_match" does not. The total
// is thus 49 after the first fifty issues and reaches the threshold with the manual one.
TEST(UnmatchedHint, CountsTheUnmatchedKindsFromFiftyOn) {
    std::vector<ServerMatchIssue> issues(49);
    for (ServerMatchIssue& issue : issues) issue.issueType = QStringLiteral("no_match");
    ServerMatchIssue wrong;
    wrong.issueType = QStringLiteral("wrong_match");
    issues.push_back(wrong);
    EXPECT_EQ(unmatchedIssueCount(issues), 49);
    ServerMatchIssue manual;
    manual.issueType = QStringLiteral("no_match_manual");
    issues.push_back(manual);
    EXPECT_EQ(unmatchedIssueCount(issues), kUnmatchedHintThreshold);
    EXPECT_TRUE(unmatchedHintText(QStringLiteral("Den"), 50)
                    .startsWith(QStringLiteral("Den has 50 items it hasn't matched to anything yet")));
}

struct RecheckRefusal {
    const char* name;
    ServerMatchIssue issue;
    const char* message;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of its type. Without it a failing case would be printed as raw bytes.
void PrintTo(const RecheckRefusal& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RecheckRefusals : public IssueRecheckTest, public ::testing::WithParamInterface<RecheckRefusal> {};

// A re-check never goes to another server of the same type: a Plex
// server's item keys are small numbers that name other items elsewhere.
TEST_P(RecheckRefusals, SayWhatTheUserCanDoAndLeaveTheList) {
    // This row is written directly, with no token, for the NoToken case. It is there before the
    // audit and adds no issue to the expected four.
    ServerConnectionRow withoutToken;
    withoutToken.serverType = QStringLiteral("jellyfin");
    withoutToken.name = QStringLiteral("Loft");
    withoutToken.url = jellyfin.baseUrl();
    ASSERT_TRUE(writeServerConnectionRow(*database, withoutToken));
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    // Saved only after the audit, so the count of four is taken without a server of an unsupported
    // type.
    saveServer("kodi", "Attic", jellyfin.baseUrl(), "kodi-token");
    auto rechecked = checker->recheckIssue(GetParam().issue);
    ASSERT_FALSE(rechecked.has_value());
    // The messages contain an arrow and a dash outside ASCII, so their bytes are decoded as UTF-8
    // before the comparison.
    EXPECT_EQ(rechecked.error(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());
}

// The cases fail at different points: no server of that name, a name that no longer fits although
// the type and path do, a server without a token, a server with a token but an unsupported type,
// and a usable server that has neither key "g9" nor the path.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecheckRefusals,
    ::testing::Values(
        RecheckRefusal{"NoServer",
                       recheckIssueOn(QStringLiteral("Basement"), QStringLiteral("emby"), QStringLiteral("/x")),
                       "No \"Basement\" server (or emby) is configured. Reconnect it in Settings → Server "
                       "Integrations."},
        RecheckRefusal{"RenamedServer",
                       recheckIssueOn(QStringLiteral("Living room"), QStringLiteral("plex"), kRoninPath),
                       "No \"Living room\" server (or plex) is configured. Reconnect it in Settings → Server "
                       "Integrations."},
        RecheckRefusal{"NoToken",
                       recheckIssueOn(QStringLiteral("Loft"), QStringLiteral("jellyfin"), QStringLiteral("/x")),
                       "No saved token for Loft. Reconnect the server in Settings → Server Integrations."},
        RecheckRefusal{"UnsupportedType",
                       recheckIssueOn(QStringLiteral("Attic"), QStringLiteral("kodi"), QStringLiteral("/x")),
                       "Unsupported server type \"kodi\"."},
        RecheckRefusal{"ItemGone",
                       recheckIssueOn(QStringLiteral("Den"), QStringLiteral("plex"), QStringLiteral("/tv/b.mkv"),
                                      QStringLiteral("g9")),
                       "Could not find this item on Den anymore — it may have been removed, or its library path "
                       "changed. Run a full audit to refresh."}));

struct ScanningCase {
    const char* name;
    std::vector<const char*> activityTypes;
    bool scanning;
};

void PrintTo(const ScanningCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerScanning : public IssueRecheckTest, public ::testing::WithParamInterface<ScanningCase> {};

TEST_P(ServerScanning, ReadsTheServersActivities) {
    Json activities = Json::array();
    // The type doubles as the uuid, which is enough to give each activity in a case its own id.
    for (const char* type : GetParam().activityTypes) activities.push_back({{"uuid", type}, {"type", type}});
    plex.setContainer("/activities", {{"Activity", activities}});
    EXPECT_EQ(checker->isServerScanning(QStringLiteral("Den"), QStringLiteral("plex")), GetParam().scanning);
}

// One library or metadata activity is enough, even beside unrelated work such as a transcode.
// Other work alone, or an empty activity list, does not count as scanning.
INSTANTIATE_TEST_SUITE_P(Cases, ServerScanning,
                         ::testing::Values(ScanningCase{"LibraryScan", {"transcode", "library.update.section"}, true},
                                           ScanningCase{"MetadataRefresh", {"media.metadata_refresh"}, true},
                                           ScanningCase{"OtherWork", {"transcode", "butler"}, false},
                                           ScanningCase{"Idle", {}, false}));

TEST_F(IssueRecheckTest, OnlyTheNamedServerOfTheTypeIsAskedWhetherItIsScanning) {
    plex.setContainer("/activities", {{"Activity", Json::array({{{"uuid", "1"}, {"type", "library.update"}}})}});
    vlx::test::LogCapture log;
    EXPECT_TRUE(checker->isServerScanning(QStringLiteral("Den"), QStringLiteral("plex")));
    EXPECT_FALSE(checker->isServerScanning(QStringLiteral("Old name"), QStringLiteral("plex")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("MatchChecker.isServerScanning(Old name): No active Plex connection found")));
    EXPECT_FALSE(checker->isServerScanning(QStringLiteral("Den"), QStringLiteral("tautulli")));
    // The activities set above would still say that a scan is running, but a server that answers
    // with an error is reported as not scanning.
    plex.answerHtmlWith(500);
    EXPECT_FALSE(checker->isServerScanning(QStringLiteral("Den"), QStringLiteral("plex")));
}

TEST_F(IssueRecheckTest, RemovingAndDismissingChangeTheListAndDismissingDropsTheItemFromTheStoredResult) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    const std::vector<ServerMatchIssue> issues = checker->state().issues;
    const ServerMatchIssue ronin = *issueAtPath(issues, kRoninPath);
    const ServerMatchIssue mystery = *issueAtPath(issues, kMysteryPath);

    // Removing changes only the list in memory. The stored result keeps this row, as the last
    // check of this test shows.
    checker->removeIssues({mystery});
    std::set<IssueKey> left = deliberateMismatches();
    left.erase({QStringLiteral("Den"), kMysteryPath, QStringLiteral("no_match_manual")});
    EXPECT_EQ(keysOf(checker->state().issues), left);

    // The row leaves the list before the call returns, so it can be checked at once. The stored
    // result is rewritten separately, and the future tells when that is done.
    QFuture<void> dismissed = checker->dismissIssue(ronin);
    left.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(checker->state().issues), left);
    // qWaitFor keeps the event loop running while it waits, up to ten seconds. Reading the
    // snapshot before the future has finished could still give the old content.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.isFinished(); }, 10000));
    const auto restored = readAuditSnapshotForRestore(*database);
    ASSERT_TRUE(restored);
    // Starts again from the full set: only the dismissed Ronin is missing from the stored result,
    // while the removed mystery film is still in it.
    std::set<IssueKey> stored = deliberateMismatches();
    stored.erase({QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")});
    EXPECT_EQ(keysOf(restored->snapshot.issues), stored);
}

TEST_F(IssueRecheckTest, AStoredResultThatCannotBeRewrittenIsLogged) {
    // Puts a text in place of the snapshot that cannot be parsed, so the dismissal finds a stored
    // result it cannot take the row out of.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return vlx::saveAuditSnapshot(session, QStringLiteral("not json"), 0, 0, clock.now());
    }));
    vlx::test::LogCapture log;
    QFuture<void> dismissed =
        checker->dismissIssue(recheckIssueOn(QStringLiteral("Den"), QStringLiteral("plex"), kRoninPath));
    // The future finishes even though the rewrite failed. A QFuture<void> has no value to report
    // that with, so the log is where it shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.isFinished(); }, 10000));
    EXPECT_TRUE(log.contains(QStringLiteral("MatchChecker: snapshot row removal failed: ")));
}

}  // namespace
}  // namespace vlx::match_audit::test
