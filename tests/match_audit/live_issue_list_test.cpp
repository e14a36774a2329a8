/*
 * Drives a LiveMatchIssueList by hand and records what it publishes through its two callbacks,
 * with the time of each publication. A run goes startRun, startServer, then putMatchIssue for the
 * items, and a server ends with finishServer or keepIssuesOf. Time stands still unless a test
 * advances the clock, so the test decides whether a change falls inside the 200 ms interval and is
 * held back. The recorded lists show what went out, while list.issues() shows what the list holds,
 * published or not.
 */
#include "app/match_audit/live_issue_list.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::match_audit;
using namespace std::chrono_literals;

// Carries no server name: the list takes that from startServer, so a finding put after
// startServer("Den") comes out as Den:/tv/a.mkv.
ServerMatchFinding liveFindingFor(const QString& path, MatchIssueKind issueType = MatchIssueKind::titleMismatch) {
    ServerMatchFinding finding;
    finding.filePath = path;
    finding.serverType = QStringLiteral("plex");
    finding.issueType = issueType;
    return finding;
}

// The item goes in even when there is no finding, since its path tells the list which entry to
// take out.
servers::ServerMediaItem liveItemAt(const QString& path) {
    servers::ServerMediaItem item;
    item.filePath = path;
    return item;
}

ServerMatchIssue liveIssueOn(const QString& serverName, const QString& path) {
    ServerMatchIssue issue;
    issue.serverName = serverName;
    issue.serverType = QStringLiteral("plex");
    issue.filePath = path;
    issue.issueType = QStringLiteral("title_mismatch");
    return issue;
}

// Keeps the list's order, so a comparison checks the place of each issue as well as its server and
// path.
QStringList liveIssuePaths(const std::vector<ServerMatchIssue>& issues) {
    QStringList paths;
    for (const ServerMatchIssue& issue : issues) paths << issue.serverName + QLatin1Char(':') + issue.filePath;
    return paths;
}

// The publications of one list, each with the clock's time.
class MatchIssueList : public ::testing::Test {
protected:
    struct Published {
        std::chrono::steady_clock::time_point at;
        QStringList issues;
    };
    struct Progress {
        std::chrono::steady_clock::time_point at;
        int done;
        int total;
    };

    // Declared before list, as are the two vectors: members are built in this order, and list is
    // given the clock and callbacks that write to the vectors.
    vlx::test::ManualClock clock;
    std::vector<Published> lists;
    std::vector<Progress> progress;
    LiveMatchIssueList list{clock,
                            {[this](const std::vector<ServerMatchIssue>& issues) {
                                 lists.push_back({clock.steadyNow(), liveIssuePaths(issues)});
                             },
                             [this](int done, int total) {
                                 progress.push_back({clock.steadyNow(), done, total});
                             }}};
};

TEST_F(MatchIssueList, ProgressGoesOutAtMostEvery200MsButTheFirstTwoItemsAndTheLastAlwaysDo) {
    constexpr int kItems = 10'000;
    list.startRun({}, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    // One call per millisecond covers ten seconds, so at one publication per 200 ms about fifty go
    // out, well under the bound of 100.
    for (int done = 0; done <= kItems; ++done) {
        list.throttleMatchProgress(done, kItems);
        clock.advance(1ms);
    }
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0].done, 0);
    EXPECT_EQ(progress[1].done, 1);
    EXPECT_EQ(progress.back().done, kItems);
    EXPECT_EQ(progress.back().total, kItems);
    EXPECT_LT(progress.size(), 100u);
    // Starts at the gap between the second and third publications and stops before the last one.
    // The first two are 1 ms apart and the final item goes out whatever the time, so neither gap
    // has to reach 200 ms.
    for (std::size_t i = 2; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i].at - progress[i - 1].at, 200ms) << "publication " << i;
    }
}

TEST_F(MatchIssueList, FindingsGoOutAtMostEvery200MsPerServerAndTheForcedFlushCarriesTheRest) {
    list.startRun({}, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    for (int i = 0; i < 9; ++i) {
        list.putMatchIssue(liveItemAt(QStringLiteral("/tv/%1.mkv").arg(i)),
                           liveFindingFor(QStringLiteral("/tv/%1.mkv").arg(i)));
        clock.advance(50ms);
    }
    // Items 0, 4 and 8 came 200 ms apart.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].issues, QStringList{QStringLiteral("Den:/tv/0.mkv")});
    // A publication holds the whole list so far: the third, at 400 ms, has items 0 to 8, not just
    // those held back since the second.
    EXPECT_EQ(lists[2].issues.size(), 9);

    // The clock stands at 450 ms, 50 ms after the last publication, so this finding is stored but
    // not sent until the forced flush.
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/9.mkv")), liveFindingFor(QStringLiteral("/tv/9.mkv")));
    EXPECT_EQ(lists.size(), 3u);
    list.flushMatchIssues(true);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists.back().issues.size(), 10);
    EXPECT_EQ(lists.back().issues.last(), QStringLiteral("Den:/tv/9.mkv"));
}

TEST_F(MatchIssueList, EachServersFirstFindingIsNeverHeldBack) {
    list.startRun({}, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/a.mkv")), liveFindingFor(QStringLiteral("/tv/a.mkv")));
    list.finishServer();
    // The clock has not moved since Den's finding, so Attic's goes out because the interval starts
    // afresh with the server.
    list.startServer(QStringLiteral("Attic"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/b.mkv")), liveFindingFor(QStringLiteral("/tv/b.mkv")));
    ASSERT_EQ(lists.size(), 2u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lists[1].issues, (QStringList{QStringLiteral("Den:/tv/a.mkv"), QStringLiteral("Attic:/tv/b.mkv")}));
}

TEST_F(MatchIssueList, AnItemFoundInOrderOnTheNextPassLeavesAtTheNextPublication) {
    list.startRun({}, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/a.mkv")), liveFindingFor(QStringLiteral("/tv/a.mkv")));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/b.mkv")), liveFindingFor(QStringLiteral("/tv/b.mkv")));
    list.flushMatchIssues(true);
    EXPECT_EQ(lists.back().issues, (QStringList{QStringLiteral("Den:/tv/a.mkv"), QStringLiteral("Den:/tv/b.mkv")}));

    // The online pass finds /tv/a.mkv in order and /tv/b.mkv wrong in another way.
    clock.advance(250ms);
    // No finding means in order, so the entry goes. More than 200 ms have passed, so the shorter
    // list is sent within this call.
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/a.mkv")), std::nullopt);
    EXPECT_EQ(lists.back().issues, QStringList{QStringLiteral("Den:/tv/b.mkv")});
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/b.mkv")),
                       liveFindingFor(QStringLiteral("/tv/b.mkv"), MatchIssueKind::wrongMatch));
    list.flushMatchIssues(true);
    ASSERT_EQ(list.issues().size(), 1u);
    EXPECT_EQ(list.issues()[0].issueType, QStringLiteral("wrong_match"));
}

TEST_F(MatchIssueList, ItemsWithoutAPathAndItemsInOrderThatWereNeverListedChangeNothing) {
    list.startRun({}, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    // The path identifies an entry, so a finding without one is dropped, and even a server's first
    // put, which otherwise goes out at once, publishes nothing.
    list.putMatchIssue(liveItemAt(QString()), liveFindingFor(QString()));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/a.mkv")), std::nullopt);
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(list.issues().empty());
}

TEST_F(MatchIssueList, APathFoundAgainKeepsItsPlaceAndTheIssueTakesTheServerAndTheTime) {
    list.startRun({}, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/a.mkv")), liveFindingFor(QStringLiteral("/tv/a.mkv")));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/b.mkv")), liveFindingFor(QStringLiteral("/tv/b.mkv")));
    // Moves the time so that detectedAt can tell the second finding from the first.
    clock.advance(1s);
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/a.mkv")),
                       liveFindingFor(QStringLiteral("/tv/a.mkv"), MatchIssueKind::noMatch));
    const std::vector<ServerMatchIssue> issues = list.issues();
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].filePath, QStringLiteral("/tv/a.mkv"));
    EXPECT_EQ(issues[0].issueType, QStringLiteral("no_match"));
    EXPECT_EQ(issues[0].serverName, QStringLiteral("Den"));
    EXPECT_EQ(issues[0].status, QStringLiteral("open"));
    EXPECT_EQ(issues[0].detectedAt, clock.now());
}

TEST_F(MatchIssueList, ARunOfOneServerCarriesTheOtherServersIssuesAndAFullRunStartsFromNone) {
    const std::vector<ServerMatchIssue> shown{liveIssueOn(QStringLiteral("Den"), QStringLiteral("/tv/old.mkv")),
                                              liveIssueOn(QStringLiteral("Attic"), QStringLiteral("/tv/kept.mkv"))};
    // Den is run again, so its old issue is left out from the start, while Attic's stays and comes
    // before the new one.
    list.startRun(shown, QStringLiteral("Den"));
    list.startServer(QStringLiteral("Den"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/new.mkv")), liveFindingFor(QStringLiteral("/tv/new.mkv")));
    EXPECT_EQ(lists.back().issues,
              (QStringList{QStringLiteral("Attic:/tv/kept.mkv"), QStringLiteral("Den:/tv/new.mkv")}));

    // Without a server name the run covers all servers, so Attic's issue goes as well and the last
    // publication is an empty list.
    list.startRun(shown, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    list.flushMatchIssues(true);
    EXPECT_TRUE(lists.back().issues.isEmpty());
}

TEST_F(MatchIssueList, AServerThatCouldNotBeAuditedKeepsTheIssuesItHadInsteadOfItsPartialPass) {
    const std::vector<ServerMatchIssue> den{liveIssueOn(QStringLiteral("Den"), QStringLiteral("/tv/old.mkv"))};
    list.startRun(den, std::nullopt);
    list.startServer(QStringLiteral("Den"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/partial.mkv")),
                       liveFindingFor(QStringLiteral("/tv/partial.mkv")));
    // Stands in for finishServer when a server fails midway: what the run found for Den so far is
    // swapped for the given issues, and they keep Den's place before Attic.
    list.keepIssuesOf(den);
    list.startServer(QStringLiteral("Attic"));
    list.putMatchIssue(liveItemAt(QStringLiteral("/tv/b.mkv")), liveFindingFor(QStringLiteral("/tv/b.mkv")));
    list.finishServer();
    EXPECT_EQ(liveIssuePaths(list.issues()),
              (QStringList{QStringLiteral("Den:/tv/old.mkv"), QStringLiteral("Attic:/tv/b.mkv")}));
}

}  // namespace
