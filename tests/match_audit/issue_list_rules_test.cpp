/*
 * Checks how an audit finding becomes a stored issue row, and which rows a list keeps after a
 * dismissal, a removal or a re-check. The database tests build a row from a finding, save it and
 * query the table. The list tests need no database: they build small rows with a shared helper,
 * pass a constant list to a rule that returns a new one, and compare the outcome as short texts in
 * which order counts too. Each rule decides in its own way which rows belong together: dismissing
 * goes by file and server key, removing by the whole row with its id, and a re-check by server
 * name and path.
 */
#include "app/match_audit/issue_list_rules.h"
#include "app/match_audit/match_issue.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::match_audit;

// Every row gets the server name "Den" and the type "plex", so a test that needs another server
// must change the row afterwards. The id is left at its default, which matters to rules that
// compare whole rows.
ServerMatchIssue listRuleIssueAt(const QString& path, std::optional<QString> guid,
                                 const QString& issueType = QStringLiteral("t")) {
    ServerMatchIssue issue;
    issue.filePath = path;
    issue.serverGuid = std::move(guid);
    issue.serverType = QStringLiteral("plex");
    issue.serverName = QStringLiteral("Den");
    issue.issueType = issueType;
    return issue;
}

QStringList describeListed(const std::vector<ServerMatchIssue>& issues) {
    QStringList texts;
    for (const ServerMatchIssue& issue : issues) {
        texts << issue.filePath + QLatin1Char('|') + issue.serverGuid.value_or(QStringLiteral("<none>")) +
                     QLatin1Char('|') + issue.issueType;
    }
    return texts;
}

class MatchIssueRows : public vlx::test::ScanTest {};

TEST_F(MatchIssueRows, AFindingBecomesAnOpenRowThatTheTableStoresAsItIs) {
    ServerMatchFinding finding;
    finding.filePath = QStringLiteral("/srv/tv/Show/S01E02.mkv");
    finding.serverType = QStringLiteral("jellyfin");
    finding.issueType = MatchIssueKind::seasonEpisodeMismatch;
    finding.serverTitle = QStringLiteral("Show");
    finding.serverSeason = 1;
    finding.serverEpisode = 3;
    finding.serverTmdbId = 1399;
    finding.serverTvdbId = 121361;
    finding.serverGuid = QStringLiteral("a1b2");
    finding.localTitle = QStringLiteral("The Show");
    finding.localSeason = 1;
    finding.localEpisode = 2;
    finding.localTmdbId = 1400;
    finding.localTvdbId = 121362;
    finding.suggestedName = QStringLiteral("Show - S01E02.mkv");
    finding.notes = QStringLiteral("episode number differs");
    const QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(21, 30, 5));  // the table keeps whole seconds

    // The result is optional, so it is checked before the next line dereferences it. Calling twice
    // is harmless here because both calls get the same finding and the same time.
    ASSERT_TRUE(newServerMatchIssue(finding, QStringLiteral("Attic"), now));
    ServerMatchIssue issue = *newServerMatchIssue(finding, QStringLiteral("Attic"), now);
    // The column holds a short text and not the enumerator's name, so changing this text would no
    // longer match rows already stored.
    EXPECT_EQ(issue.issueType, QStringLiteral("se_mismatch"));
    EXPECT_EQ(issue.id, 0);
    EXPECT_EQ(issue.serverName, QStringLiteral("Attic"));
    EXPECT_EQ(issue.status, QStringLiteral("open"));
    EXPECT_EQ(issue.detectedAt, now);
    // The finding carries local titles and numbers but sets no local path, so the new row starts
    // without one.
    EXPECT_FALSE(issue.localFilePath.has_value());
    EXPECT_EQ(issue.serverEpisode, 3);
    EXPECT_EQ(issue.localTvdbId, 121362);
    EXPECT_EQ(issue.suggestedName, finding.suggestedName);

    // The id was 0 up to here, and the lookup below searches by issue.id. The save must therefore
    // write the new row's id back into the issue it is given.
    auto saved = saveServerMatchIssue(*database, issue);
    ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    auto stored = database->run([&](DbSession& session) { return serverMatchIssueById(session, issue.id); });
    ASSERT_TRUE(stored.has_value());
    // Two layers are checked: the outer one says that the database call worked, the inner one that
    // a row with this id was found.
    ASSERT_TRUE(stored->has_value());
    EXPECT_TRUE(isSameIssueRow(**stored, issue));
}

TEST_F(MatchIssueRows, AFindingWithOnlyTheRequiredValuesIsStoredWithNullsForTheRest) {
    ServerMatchFinding finding;
    finding.filePath = QStringLiteral("/srv/films/Film (2010).mkv");
    finding.serverType = QStringLiteral("plex");
    finding.issueType = MatchIssueKind::missingLocalId;
    ASSERT_TRUE(newServerMatchIssue(finding, QStringLiteral("Den"), QDateTime::currentDateTime()));
    ServerMatchIssue issue = *newServerMatchIssue(finding, QStringLiteral("Den"), QDateTime::currentDateTime());
    ASSERT_TRUE(saveServerMatchIssue(*database, issue).has_value());
    // In SQL an empty string is not NULL, so the row is counted only if the absent values were
    // bound as real nulls.
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_match_issues WHERE server_guid IS NULL AND local_title IS NULL "
                    "AND notes IS NULL AND status = 'open'"),
              1);
}

// A missing key and an empty key count as the same key. Dismissing row 1 therefore takes row 2
// along, while row 3 stays because its key is "g1", and row 4 because its file differs.
TEST(MatchIssueRules, DismissingTakesOffEveryIssueOfTheSameFileAndServerKey) {
    const std::vector<ServerMatchIssue> list{
        listRuleIssueAt(QStringLiteral("/a.mkv"), std::nullopt, QStringLiteral("1")),
        listRuleIssueAt(QStringLiteral("/a.mkv"), QString(), QStringLiteral("2")),
        listRuleIssueAt(QStringLiteral("/a.mkv"), QStringLiteral("g1"), QStringLiteral("3")),
        listRuleIssueAt(QStringLiteral("/b.mkv"), std::nullopt, QStringLiteral("4")),
    };
    EXPECT_EQ(describeListed(withoutDismissedIssue(list, list[0])),
              (QStringList{QStringLiteral("/a.mkv|g1|3"), QStringLiteral("/b.mkv|<none>|4")}));
    // Matching works the other way round as well: a row with a key takes off none of the rows of
    // the same file that lack one.
    EXPECT_EQ(describeListed(withoutDismissedIssue(list, list[2])),
              (QStringList{QStringLiteral("/a.mkv|<none>|1"), QStringLiteral("/a.mkv||2"),
                           QStringLiteral("/b.mkv|<none>|4")}));
}

// Unlike dismissing, removing compares whole rows, id included, so another finding about the same
// file and server key survives.
TEST(MatchIssueRules, RemovingTakesOffOnlyTheSameRows) {
    ServerMatchIssue stored = listRuleIssueAt(QStringLiteral("/a.mkv"), QStringLiteral("g"));
    stored.id = 7;
    ServerMatchIssue sameFileOtherKind =
        listRuleIssueAt(QStringLiteral("/a.mkv"), QStringLiteral("g"), QStringLiteral("u"));
    ServerMatchIssue other = listRuleIssueAt(QStringLiteral("/b.mkv"), std::nullopt);
    const std::vector<ServerMatchIssue> list{stored, sameFileOtherKind, other};

    // A separate copy shows that rows are matched by their values and not by their address in the
    // list.
    ServerMatchIssue copyOfStored = stored;
    EXPECT_EQ(describeListed(withoutIssues(list, {copyOfStored, other})), QStringList{QStringLiteral("/a.mkv|g|u")});
    ServerMatchIssue storedUnderAnotherId = stored;
    // Every other field is equal, yet id 8 does not match id 7, so all three rows remain.
    storedUnderAnotherId.id = 8;
    EXPECT_EQ(withoutIssues(list, {storedUnderAnotherId}).size(), 3u);
}

// The server key plays no part here: both "/a.mkv" rows on Den go, the one with key "g" and the
// one without. A row for the same path on another server must stay, since that server was not
// asked.
TEST(MatchIssueRules, ARecheckReplacesTheIssuesOfItsFileOnItsServerByItsOwnAtTheEnd) {
    ServerMatchIssue elsewhere = listRuleIssueAt(QStringLiteral("/a.mkv"), std::nullopt, QStringLiteral("5"));
    elsewhere.serverName = QStringLiteral("Attic");
    const std::vector<ServerMatchIssue> list{
        listRuleIssueAt(QStringLiteral("/a.mkv"), QStringLiteral("g"), QStringLiteral("1")),
        listRuleIssueAt(QStringLiteral("/b.mkv"), std::nullopt, QStringLiteral("2")),
        listRuleIssueAt(QStringLiteral("/a.mkv"), std::nullopt, QStringLiteral("3")), elsewhere};
    const QString den = QStringLiteral("Den");
    // No new issue means that the re-check found the file in order, so its rows are dropped and
    // nothing is added.
    EXPECT_EQ(describeListed(withRecheckedIssue(list, den, QStringLiteral("/a.mkv"), std::nullopt)),
              (QStringList{QStringLiteral("/b.mkv|<none>|2"), QStringLiteral("/a.mkv|<none>|5")}));
    // The fresh issue goes after the untouched rows and not into the place of the old one, giving
    // kinds 2, 5, 4.
    EXPECT_EQ(describeListed(withRecheckedIssue(
                  list, den, QStringLiteral("/a.mkv"),
                  listRuleIssueAt(QStringLiteral("/a.mkv"), QStringLiteral("g"), QStringLiteral("4")))),
              (QStringList{QStringLiteral("/b.mkv|<none>|2"), QStringLiteral("/a.mkv|<none>|5"),
                           QStringLiteral("/a.mkv|g|4")}));
}

// The path stands in whenever the server key is missing or empty. An item with neither gets an
// empty key, so such items cannot be told apart by it.
TEST(MatchIssueRules, AnAuditedItemIsKeyedByItsServerKeyElseItsPath) {
    servers::ServerMediaItem item;
    EXPECT_EQ(auditedItemKey(item), QString());
    item.filePath = QStringLiteral("/a.mkv");
    EXPECT_EQ(auditedItemKey(item), QStringLiteral("/a.mkv"));
    item.serverGuid = QString();
    EXPECT_EQ(auditedItemKey(item), QStringLiteral("/a.mkv"));
    item.serverGuid = QStringLiteral("plex://episode/5");
    EXPECT_EQ(auditedItemKey(item), QStringLiteral("plex://episode/5"));
}

TEST(MatchIssueRules, TheIgnoredSectionSaysNothingIsIgnoredOrExplainsItsRows) {
    const IgnoredIssuesSection empty = ignoredIssuesSection({});
    EXPECT_EQ(empty.title, QStringLiteral("Ignored (0)"));
    EXPECT_EQ(empty.text, QStringLiteral("Nothing is ignored."));
    EXPECT_TRUE(empty.rows.empty());

    // The number in the title is the count of rows passed in, and the rows come back in the order
    // they were given.
    const IgnoredIssuesSection two = ignoredIssuesSection({listRuleIssueAt(QStringLiteral("/a.mkv"), std::nullopt),
                                                           listRuleIssueAt(QStringLiteral("/b.mkv"), std::nullopt)});
    EXPECT_EQ(two.title, QStringLiteral("Ignored (2)"));
    EXPECT_EQ(two.text, QStringLiteral("These stay off the list through later scans. Stop ignoring one and it comes "
                                       "back the next time a scan finds it."));
    EXPECT_EQ(describeListed(two.rows),
              (QStringList{QStringLiteral("/a.mkv|<none>|t"), QStringLiteral("/b.mkv|<none>|t")}));
}

}  // namespace
