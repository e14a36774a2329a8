// Server match findings and the audit cache: defaults, the JSON form, the push
// properties, and the single cache row replaced in one transaction.
#include "app/core/json.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class ServerMatchTables : public vlx::test::FeatureDb {
protected:
    const QDateTime now{QDate(2025, 11, 2), QTime(14, 15, 16)};
};

ServerMatchIssue fullIssue() {
    ServerMatchIssue issue;
    issue.filePath = QStringLiteral("/tv/Show/S01E02.mkv");
    issue.serverType = QStringLiteral("plex");
    issue.serverName = QStringLiteral("Plex");
    issue.serverTitle = QStringLiteral("Show");
    issue.serverSeason = 1;
    issue.serverEpisode = 3;
    issue.serverTmdbId = 11;
    issue.serverTvdbId = 22;
    issue.serverGuid = QStringLiteral("plex://episode/5");
    issue.localTitle = QStringLiteral("Show");
    issue.localSeason = 1;
    issue.localEpisode = 2;
    issue.localTmdbId = 11;
    issue.localTvdbId = 22;
    issue.localFilePath = QStringLiteral("/tv/Show/S01E02.mkv");
    issue.issueType = QStringLiteral("se_mismatch");
    issue.suggestedName = QStringLiteral("Show S01E03");
    issue.notes = QStringLiteral("server S01E03, local S01E02");
    issue.status = QStringLiteral("ignored");
    issue.detectedAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678));
    return issue;
}

TEST_F(ServerMatchTables, AFindingWithoutStatusIsOpenAndStatusChangesAreReported) {
    ServerMatchIssuesCompanion companion;
    companion.filePath = QStringLiteral("/a.mkv");
    companion.serverType = QStringLiteral("emby");
    companion.serverName = QStringLiteral("Emby");
    companion.issueType = QStringLiteral("no_match");
    const qint64 id = valueOf(insertCompanion<ServerMatchIssues>(*session, companion));
    EXPECT_EQ(valueOf(serverMatchIssueById(*session, id))->status, QStringLiteral("open"));
    EXPECT_EQ(valueOf(setServerMatchIssueStatus(*session, id, QStringLiteral("renamed"))).kind,
              SaveOutcome::Kind::Updated);
    EXPECT_EQ(valueOf(setServerMatchIssueStatus(*session, id + 1, QStringLiteral("renamed"))).kind,
              SaveOutcome::Kind::Missing);
    ServerMatchIssue second = fullIssue();
    ASSERT_TRUE(saveServerMatchIssue(*session, second).has_value());
    const auto counts = valueOf(serverMatchIssueCounts(*session));
    EXPECT_EQ(counts.value(QStringLiteral("renamed")), 1);
    EXPECT_EQ(counts.value(QStringLiteral("ignored")), 1);
}

TEST(ServerMatchIssueJson, RoundTripsEveryFieldButTheId) {
    vlx::test::CentralEuropeanTime zone;
    ServerMatchIssue issue = fullIssue();
    issue.id = 42;
    const Json json = serverMatchIssueToJson(issue);
    EXPECT_FALSE(json.contains("id"));
    EXPECT_EQ(json["detectedAt"], "2025-01-02T03:04:05.678+01:00");
    EXPECT_EQ(json.begin().key(), "filePath");
    auto back = serverMatchIssueFromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->id, 0);
    EXPECT_EQ(serverMatchIssueToJson(*back), json);

    issue.detectedAt.reset();
    issue.serverGuid.reset();
    EXPECT_FALSE(serverMatchIssueFromJson(serverMatchIssueToJson(issue))->detectedAt.has_value());

    const auto empty = serverMatchIssueFromJson(Json::object());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->filePath.isEmpty() && empty->serverType.isEmpty() && empty->serverName.isEmpty() &&
                empty->issueType.isEmpty());
    EXPECT_EQ(empty->status, QStringLiteral("open"));
    EXPECT_FALSE(empty->serverSeason || empty->localTitle || empty->detectedAt);
    EXPECT_FALSE(serverMatchIssueFromJson(Json{{"detectedAt", "not a time"}})->detectedAt.has_value());
    EXPECT_FALSE(serverMatchIssueFromJson(Json{{"serverSeason", "3"}}).has_value());
}

struct PushCase {
    const char* name;
    const char* guid;  // nullptr: none
    bool localIds;
    const char* serverTitle;
    const char* localTitle;
    bool pushable;
    bool differ;
};

class ServerMatchPush : public ::testing::TestWithParam<PushCase> {};

TEST_P(ServerMatchPush, PushabilityAndTitleComparison) {
    ServerMatchIssue issue;
    if (GetParam().guid) issue.serverGuid = QString::fromUtf8(GetParam().guid);
    if (GetParam().localIds) issue.localTvdbId = 5;
    if (GetParam().serverTitle) issue.serverTitle = QString::fromUtf8(GetParam().serverTitle);
    if (GetParam().localTitle) issue.localTitle = QString::fromUtf8(GetParam().localTitle);
    EXPECT_EQ(issue.isPushable(), GetParam().pushable);
    EXPECT_EQ(issue.titlesDiffer(), GetParam().differ);
    EXPECT_EQ(issue.isSafeToPush(), GetParam().pushable && !GetParam().differ);
}

INSTANTIATE_TEST_SUITE_P(Findings, ServerMatchPush,
                         ::testing::Values(PushCase{"ArticleGoes", "g", true, "The Office", "office", true, false},
                                           PushCase{"EmptyTitle", "g", true, "", "Office", true, false},
                                           PushCase{"NoTitle", "g", true, nullptr, "Office", true, false},
                                           PushCase{"ApostropheSplitsAWord", "g", true, "Grey's Anatomy",
                                                    "Greys Anatomy", true, true},
                                           PushCase{"EmptyServerGuid", "", true, "A", "A", false, false},
                                           PushCase{"NoLocalIds", "g", false, "A", "A", false, false},
                                           PushCase{"DifferentShows", "g", true, "An Apple", "Pear", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerMatchTables, TheAuditCacheHoldsOneRowAndAFailedReplaceKeepsTheEarlierOne) {
    ServerAuditCacheSnapshot snapshot;
    snapshot.issues.push_back(fullIssue());
    snapshot.machineIds.insert(QStringLiteral("Plex"), QStringLiteral("abc"));
    snapshot.audited.insert(QStringLiteral("plex:5"), QStringLiteral("sig"));
    snapshot.onlineChecksSkipped = true;
    ASSERT_TRUE(saveAuditSnapshot(*session, serverAuditSnapshotJson(snapshot), 10, 2, now).has_value());
    ASSERT_TRUE(saveAuditSnapshot(*session, serverAuditSnapshotJson(snapshot), 12, 3, now.addSecs(60)).has_value());
    auto row = valueOf(loadAuditSnapshot(*session));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_audit_caches"), 1);
    EXPECT_EQ(row->serverKey, QStringLiteral("__audit__"));
    EXPECT_EQ(row->serverName, QStringLiteral("all"));
    EXPECT_EQ(row->serverType, QStringLiteral("audit"));
    EXPECT_EQ(row->scanned, 12);
    EXPECT_EQ(row->skipped, 3);
    EXPECT_EQ(row->scannedAt, now.addSecs(60));
    const auto read = readServerAuditSnapshot(row->resultsJson);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->machineIds, snapshot.machineIds);
    EXPECT_EQ(read->audited, snapshot.audited);
    EXPECT_TRUE(read->onlineChecksSkipped);
    ASSERT_EQ(read->issues.size(), 1u);
    EXPECT_EQ(read->issues[0].serverGuid, QStringLiteral("plex://episode/5"));

    test::exec(
        *connection,
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON server_audit_caches BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_FALSE(saveAuditSnapshot(*session, QStringLiteral("{}"), 1, 1, now).has_value());
    EXPECT_EQ(valueOf(loadAuditSnapshot(*session))->scanned, 12);
}

TEST_F(ServerMatchTables, SettlingAFindingDropsItFromTheStoredResult) {
    ServerAuditCacheSnapshot snapshot;
    ServerMatchIssue kept = fullIssue();
    kept.serverGuid = QStringLiteral("plex://episode/6");
    snapshot.issues = {fullIssue(), kept};
    ASSERT_TRUE(saveAuditSnapshot(*session, serverAuditSnapshotJson(snapshot), 1, 0, now).has_value());
    EXPECT_FALSE(valueOf(
        dropIssueFromAuditSnapshot(*session, QStringLiteral("/other.mkv"), QStringLiteral("plex://episode/5"))));
    EXPECT_TRUE(
        valueOf(dropIssueFromAuditSnapshot(*session, fullIssue().filePath, QStringLiteral("plex://episode/5"))));
    const auto read = readServerAuditSnapshot(valueOf(loadAuditSnapshot(*session))->resultsJson);
    ASSERT_EQ(read->issues.size(), 1u);
    EXPECT_EQ(read->issues[0].serverGuid, kept.serverGuid);
}

TEST_F(ServerMatchTables, AStoredFindingsGuidComparesAsTextWithNoneAsEmpty) {
    ASSERT_TRUE(saveAuditSnapshot(*session,
                                  QStringLiteral(R"({"issues":[{"filePath":"/a.mkv"},{"filePath":"/b.mkv","serverGuid":42},)"
                                                 R"({"filePath":"/c.mkv","serverGuid":""},"not an issue"]})"),
                                  1, 0, now)
                    .has_value());
    EXPECT_FALSE(valueOf(dropIssueFromAuditSnapshot(*session, QStringLiteral("/a.mkv"), QStringLiteral("g"))));
    EXPECT_TRUE(valueOf(dropIssueFromAuditSnapshot(*session, QStringLiteral("/a.mkv"), QString())));
    EXPECT_TRUE(valueOf(dropIssueFromAuditSnapshot(*session, QStringLiteral("/b.mkv"), QStringLiteral("42"))));
    EXPECT_TRUE(valueOf(dropIssueFromAuditSnapshot(*session, QStringLiteral("/c.mkv"), std::nullopt)));
    const auto stored = nlohmann::json::parse(valueOf(loadAuditSnapshot(*session))->resultsJson.toStdString());
    EXPECT_EQ(stored["issues"], nlohmann::json::array({"not an issue"}));
}

TEST(ServerAuditSnapshotJson, MissingPartsReadAsEmptyAndWrongKindsFail) {
    const auto empty = readServerAuditSnapshot(QStringLiteral(R"({"machineIds":null})"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->issues.empty() && empty->machineIds.isEmpty() && empty->audited.isEmpty());
    EXPECT_FALSE(readServerAuditSnapshot(QStringLiteral("[]")).has_value());
    EXPECT_FALSE(readServerAuditSnapshot(QStringLiteral(R"({"issues":[{"serverEpisode":"2"}]})")).has_value());
    EXPECT_FALSE(readServerAuditSnapshot(QStringLiteral(R"({"audited":{"k":1}})")).has_value());
}

}  // namespace
