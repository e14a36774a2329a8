// Match issues: their stored words, the issue of a finding, the status
// change of a stored issue, and the audit snapshot on a real encrypted
// library database.

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/match_audit/audit_snapshot.h"
#include "app/match_audit/match_issue.h"
#include "app/match_audit/match_issue_store.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::match_audit {
namespace {

// Each entry ties an enum value to the word kept in the database, so one table can drive the check
// in both directions.
struct KindWord {
    MatchIssueKind kind;
    const char* word;
};
struct StatusWord {
    MatchIssueStatus status;
    const char* word;
};

// Kinds are checked from value to word and back, statuses only from value to word. The words are
// stored data: changing one in the code would orphan rows that already hold it, so the expected
// text is spelled out here and not derived.
TEST(MatchIssueWords, KindsAndStatusesReadBackFromTheirStoredWords) {
    const KindWord kinds[] = {
        {MatchIssueKind::wrongMatch, "wrong_match"},          {MatchIssueKind::noMatch, "no_match"},
        {MatchIssueKind::noMatchManual, "no_match_manual"},   {MatchIssueKind::seasonEpisodeMismatch, "se_mismatch"},
        {MatchIssueKind::idMismatch, "id_mismatch"},          {MatchIssueKind::titleMismatch, "title_mismatch"},
        {MatchIssueKind::missingLocalId, "missing_local_id"}, {MatchIssueKind::unverifiedMatch, "unverified_match"},
    };
    for (const KindWord& entry : kinds) {
        EXPECT_EQ(matchIssueKindText(entry.kind), QLatin1String(entry.word));
        EXPECT_EQ(matchIssueKindFromText(QLatin1String(entry.word)), entry.kind) << entry.word;
    }
    const StatusWord statuses[] = {
        {MatchIssueStatus::open, "open"},       {MatchIssueStatus::ignored, "ignored"},
        {MatchIssueStatus::cleared, "cleared"}, {MatchIssueStatus::fixedOnServer, "fixed_on_server"},
        {MatchIssueStatus::renamed, "renamed"},
    };
    for (const StatusWord& entry : statuses) {
        EXPECT_EQ(matchIssueStatusText(entry.status), QLatin1String(entry.word));
    }
    // The lookup is exact. A change of case, a hyphen for the underscore, empty text and an
    // unrelated word each give nullopt and not some default kind.
    for (const char* stranger : {"Wrong_Match", "wrong-match", "", "fixed"}) {
        EXPECT_EQ(matchIssueKindFromText(QLatin1String(stranger)), std::nullopt) << stranger;
    }
}

// Builds a finding with the server and local sides filled in differently, so a mix-up of the two
// would show. Its guid "1001" also appears in the audited map of the snapshot test, which is how
// that test gets a flagged guid. Season, episode and TVDB fields stay unset.
ServerMatchFinding wrongFilmFinding() {
    ServerMatchFinding finding;
    finding.filePath = QStringLiteral("/media/films/Heat (1995)/Heat.1995.mkv");
    finding.serverType = QStringLiteral("plex");
    finding.issueType = MatchIssueKind::wrongMatch;
    finding.serverTitle = QStringLiteral("Heatwave");
    finding.serverTmdbId = 5511;
    finding.serverGuid = QStringLiteral("1001");
    finding.localTitle = QStringLiteral("Heat");
    finding.localTmdbId = 949;
    finding.notes = QStringLiteral("Server matched \"Heatwave\" but the file name looks like \"Heat\" (TMDB 949).");
    finding.localFilePath = QStringLiteral("/ignored/by/the/audit.mkv");
    return finding;
}

TEST(MatchIssueWords, AFindingBecomesAnOpenIssueThatSurvivesItsJsonForm) {
    // The 345 milliseconds matter: a JSON form that kept whole seconds only would fail the
    // comparison of detectedAt at the end.
    const QDateTime now(QDate(2026, 5, 2), QTime(10, 11, 12, 345));
    // A finding with nothing filled in yields no issue at all, so callers must test the result
    // before using it.
    EXPECT_EQ(newServerMatchIssue(ServerMatchFinding{}, QStringLiteral("Den"), now), std::nullopt);

    const auto issue = newServerMatchIssue(wrongFilmFinding(), QStringLiteral("Den"), now);
    ASSERT_TRUE(issue);
    // Zero marks an issue that has no row yet; the store test below sees a positive id once the
    // issue is saved.
    EXPECT_EQ(issue->id, 0);
    EXPECT_EQ(issue->issueType, QStringLiteral("wrong_match"));
    EXPECT_EQ(issue->status, QStringLiteral("open"));
    EXPECT_EQ(issue->serverName, QStringLiteral("Den"));
    EXPECT_EQ(issue->localTmdbId, 949);
    // The finding did carry a local path, and the new issue drops it. A finding's other local
    // fields, such as the TMDB id 949, are kept.
    EXPECT_EQ(issue->localFilePath, std::nullopt);
    EXPECT_EQ(issue->detectedAt, now);

    const auto json = serverMatchIssueToJson(*issue);
    std::vector<std::string> keys;
    // The keys are gathered in iteration order and compared as a list, so their order is pinned
    // along with their names. There is no "id" among them: the row id does not travel with the
    // JSON form.
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    const std::vector<std::string> expected{
        "filePath",      "serverType", "serverName",    "serverTitle", "serverSeason", "serverEpisode", "serverTmdbId",
        "serverTvdbId",  "serverGuid", "localTitle",    "localSeason", "localEpisode", "localTmdbId",   "localTvdbId",
        "localFilePath", "issueType",  "suggestedName", "notes",       "status",       "detectedAt"};
    EXPECT_EQ(keys, expected);
    // An unset optional is written as an explicit null and its key is not left out.
    EXPECT_TRUE(json["localFilePath"].is_null());

    auto back = serverMatchIssueFromJson(json);
    ASSERT_TRUE(back);
    // The two issues are compared through their JSON forms, which covers every field that is
    // written in one step.
    EXPECT_EQ(serverMatchIssueToJson(*back), json);
    EXPECT_EQ(back->detectedAt, now);
}

// Gives each test its own library database in a temporary folder. The folder is declared before
// the database pointer, so it is destroyed after it, and TearDown closes the database while its
// files still exist.
class MatchAuditStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = vlx::test::openTestDatabase(dir.path());
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Fills the parts the tests do not vary with fixed values and takes the issues and the audited
    // map from the caller. The two server maps name different servers, so swapping them on the way
    // through storage would be noticed. The audited map runs from server guid to fingerprint text.
    ServerAuditCacheSnapshot snapshotWith(std::vector<ServerMatchIssue> issues, QMap<QString, QString> audited) {
        ServerAuditCacheSnapshot snapshot;
        snapshot.issues = std::move(issues);
        snapshot.machineIds.insert(QStringLiteral("Den"), QStringLiteral("machine-1"));
        snapshot.serverBaseUrls.insert(QStringLiteral("Attic"), QStringLiteral("http://127.0.0.1:8096"));
        snapshot.onlineChecksSkipped = true;
        snapshot.audited = std::move(audited);
        return snapshot;
    }
    // A failed read returns -1, which can never equal an expected row count, and the result is not
    // dereferenced in that case.
    qint64 snapshotRows() {
        auto rows = database->run(
            [](DbSession& session) { return session.select<ServerAuditCaches>("SELECT * FROM server_audit_caches"); });
        EXPECT_TRUE(rows.has_value());
        return rows ? static_cast<qint64>(rows->size()) : -1;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    const QDateTime now{QDate(2026, 5, 2), QTime(10, 0)};
};

TEST_F(MatchAuditStoreTest, ASavedSnapshotGivesItsBaselineAndRestoresWhole) {
    // With nothing stored the two readers answer differently: the baseline is simply empty, while
    // the restore reports that there is no snapshot.
    EXPECT_TRUE(loadAuditSnapshot(*database).fingerprints.isEmpty());
    EXPECT_EQ(readAuditSnapshotForRestore(*database), std::nullopt);

    const auto issue = *newServerMatchIssue(wrongFilmFinding(), QStringLiteral("Den"), now);
    // This first, empty snapshot exists only to be replaced. The row count of 1 after the second
    // save shows that saving overwrites and does not pile up rows.
    ASSERT_TRUE(saveAuditSnapshot(*database, snapshotWith({}, {}), 1, 1, now));
    ASSERT_TRUE(saveAuditSnapshot(*database,
                                  snapshotWith({issue}, {{QStringLiteral("1001"), QStringLiteral("|5511|||Heatwave")},
                                                         {QStringLiteral("1002"), QStringLiteral("|949|||Heat")}}),
                                  40, 3, now));
    EXPECT_EQ(snapshotRows(), 1);

    // Both guids were audited but only 1001 has an issue. The baseline therefore holds two
    // fingerprints and one flagged guid: 1002 was looked at and found in order.
    const AuditBaseline baseline = loadAuditSnapshot(*database);
    EXPECT_EQ(baseline.fingerprints.value(QStringLiteral("1002")), QStringLiteral("|949|||Heat"));
    EXPECT_EQ(baseline.fingerprints.size(), 2);
    EXPECT_EQ(baseline.flaggedGuids, QSet<QString>{QStringLiteral("1001")});

    const auto restored = readAuditSnapshotForRestore(*database);
    ASSERT_TRUE(restored);
    // The counts 40 and 3 were passed beside the snapshot, not inside it, and come back beside it
    // too. They also differ from the 1 and 1 of the first save, so a leftover row would be caught.
    EXPECT_EQ(restored->auditedCount, 40);
    EXPECT_EQ(restored->skippedNoPathCount, 3);
    ASSERT_EQ(restored->snapshot.issues.size(), 1u);
    EXPECT_EQ(serverMatchIssueToJson(restored->snapshot.issues.front()), serverMatchIssueToJson(issue));
    EXPECT_EQ(restored->snapshot.machineIds.value(QStringLiteral("Den")), QStringLiteral("machine-1"));
    EXPECT_TRUE(restored->snapshot.onlineChecksSkipped);
}

TEST_F(MatchAuditStoreTest, AFailedSaveKeepsThePreviousSnapshot) {
    ASSERT_TRUE(
        saveAuditSnapshot(*database, snapshotWith({}, {{QStringLiteral("7"), QStringLiteral("old")}}), 5, 0, now));
    // The insert fails after the old row was deleted in the same transaction.
    ASSERT_TRUE(database->run([](DbSession& session) {
        // The trigger goes in after the first save, because it would refuse that one as well.
        // RAISE(ABORT) makes the insert fail with an error while the delete before it has already
        // run, so only a rollback of the whole transaction can bring the old row back.
        return session.execute(
            "CREATE TRIGGER refuse_audit_rows BEFORE INSERT ON server_audit_caches "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }));
    // The capture has to exist before the failing save, since it is the log line of that save
    // which is looked for.
    vlx::test::LogCapture log;
    EXPECT_FALSE(
        saveAuditSnapshot(*database, snapshotWith({}, {{QStringLiteral("8"), QStringLiteral("new")}}), 9, 0, now));
    EXPECT_TRUE(log.contains(QStringLiteral("MatchChecker: persist audit cache failed: ")));
    // Guid 7 with "old" belongs to the first save and 8 with "new" to the refused one, so finding
    // 7 proves the delete was undone.
    EXPECT_EQ(loadAuditSnapshot(*database).fingerprints.value(QStringLiteral("7")), QStringLiteral("old"));
    EXPECT_EQ(snapshotRows(), 1);
}

TEST_F(MatchAuditStoreTest, AStrangeIssueElementIsSkippedForTheBaselineButFailsTheRestore) {
    // Three elements: a bare number, an object with guid 55, and an object whose guid is null. The
    // baseline needs guids only and takes 55 from the one element that has it. The restore needs
    // whole issues, so one bad element makes it give up on the entire document.
    const QString document = QStringLiteral(
        R"({"issues":[17,{"serverGuid":"55","filePath":"/a.mkv"},{"serverGuid":null}],"audited":{"55":"x"}})");
    ASSERT_TRUE(database->run([&](DbSession& session) {
        // The qualified call stores ready-made text through the session, which lets the test save
        // a document that a typed snapshot could not express.
        return vlx::saveAuditSnapshot(session, document, 2, 0, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    }));
    EXPECT_EQ(loadAuditSnapshot(*database).flaggedGuids, QSet<QString>{QStringLiteral("55")});
    vlx::test::LogCapture log;
    EXPECT_EQ(readAuditSnapshotForRestore(*database), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("MatchChecker: load audit cache failed: ")));
}

TEST_F(MatchAuditStoreTest, SetIssueStatusRewritesOnlyAStoredRow) {
    auto issue = *newServerMatchIssue(wrongFilmFinding(), QStringLiteral("Den"), now);
    ASSERT_TRUE(database->run([&](DbSession& session) { return saveServerMatchIssue(session, issue); }));
    // Saving writes the new row id back into the issue passed in; the calls below depend on it.
    ASSERT_GT(issue.id, 0);
    const MatchIssueStore store(database);

    EXPECT_EQ(store.setIssueStatus(issue.id, MatchIssueStatus::fixedOnServer), Result<bool>(true));
    // An id without a row is an ordinary answer of false, not an error, and the single row read
    // back below shows that none was inserted for it.
    EXPECT_EQ(store.setIssueStatus(issue.id + 100, MatchIssueStatus::ignored), Result<bool>(false));

    auto rows =
        database->run([](DbSession& session) { return selectWhere<ServerMatchIssues>(session, "ORDER BY id"); });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().status, QStringLiteral("fixed_on_server"));
    EXPECT_EQ(rows->front().notes, issue.notes);
}

// Plex takes a match for the whole show: fixing one episode's stored issue
// settles its show's others on that server, and putting the change back
// opens them all again.
TEST_F(MatchAuditStoreTest, AShowFixSettlesItsEpisodesIssuesAndItsPutBackOpensThemAgain) {
    // Stores one open episode issue and returns it with its row id. All rows share the same TVDB
    // ids, so what separates them is the server name, the title and the guid. "Harbour" with
    // episode 1 gives the server title "Harbour Saga" and the path "/tv/Harbour.S01E1.mp4".
    const auto stored = [&](const char* server, const char* guid, const char* title, int episode) {
        ServerMatchIssue issue;
        issue.filePath = QStringLiteral("/tv/%1.S01E%2.mp4").arg(QLatin1String(title)).arg(episode);
        issue.serverType = QStringLiteral("plex");
        issue.serverName = QString::fromLatin1(server);
        issue.serverTitle = QString::fromLatin1(title) + QStringLiteral(" Saga");
        issue.serverTvdbId = 81190;
        issue.serverGuid = QString::fromLatin1(guid);
        issue.localTitle = QString::fromLatin1(title);
        issue.localTvdbId = 81189;
        issue.localSeason = issue.serverSeason = 1;
        issue.localEpisode = issue.serverEpisode = episode;
        issue.issueType = QStringLiteral("wrong_match");
        issue.status = QStringLiteral("open");
        issue.detectedAt = now;
        EXPECT_TRUE(database->run([&](DbSession& session) { return saveServerMatchIssue(session, issue); }));
        return issue;
    };
    const ServerMatchIssue first = stored("Den", "501", "Harbour", 1);
    stored("Den", "502", "Harbour", 2);
    stored("Den", "503", "Marsh", 1);
    stored("Attic", "601", "Harbour", 1);
    // Reads each row as guid and status, such as "501=open". Ordering by id gives the order in
    // which the rows were stored, so whole lists can be compared.
    const auto statuses = [&] {
        QStringList seen;
        auto rows =
            database->run([](DbSession& session) { return selectWhere<ServerMatchIssues>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        for (const ServerMatchIssue& row : rows.value_or(std::vector<ServerMatchIssue>{}))
            seen << row.serverGuid.value_or(QString()) + u'=' + row.status;
        return seen;
    };
    const MatchIssueStore store(database);

    // The count of 2 takes in the given issue 501 and its sibling 502. Row 503 is another show on
    // the same server and 601 has the same title on another server, so both stay open.
    EXPECT_EQ(store.markFixedWithShow({first}), Result<int>(2));
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("501=fixed_on_server"), QStringLiteral("502=fixed_on_server"),
                                       QStringLiteral("503=open"), QStringLiteral("601=open")}));
    EXPECT_EQ(store.reopenPutBack(QStringLiteral("Attic"), QStringLiteral("plex"), QStringLiteral("501")),
              Result<int>(0))
        << "another server's put-back";
    // The put-back names only guid 501, yet 502 opens again too: the rows settled together are
    // found again from that one guid.
    EXPECT_EQ(store.reopenPutBack(QStringLiteral("Den"), QStringLiteral("plex"), QStringLiteral("501")), Result<int>(2));
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("501=open"), QStringLiteral("502=open"), QStringLiteral("503=open"),
                                       QStringLiteral("601=open")}));
}

// Missing keys are not errors: each part falls back to its empty value.
TEST(StoredAuditResult, AnEmptyObjectHasNoIssuesEmptyMapsAndNoSkippedChecks) {
    const auto result = readServerAuditSnapshot(QStringLiteral("{}"));
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    EXPECT_TRUE(result->issues.empty());
    EXPECT_TRUE(result->machineIds.isEmpty());
    EXPECT_TRUE(result->serverBaseUrls.isEmpty());
    EXPECT_FALSE(result->onlineChecksSkipped);
}

// The first issue has no status and reads as open, while the second keeps its stored "ignored". A
// document written without the status field thus still loads.
TEST(StoredAuditResult, ReadsEveryIssueAndMap) {
    const auto result = readServerAuditSnapshot(QStringLiteral(
        R"({"issues":[{"filePath":"/tv/a.mkv","serverType":"plex","serverName":"Den","issueType":"title_mismatch",)"
        R"("serverGuid":"plex://episode/5","serverSeason":1},{"filePath":"/tv/b.mkv","serverType":"jellyfin",)"
        R"("serverName":"Attic","issueType":"missing_local_id","status":"ignored"}],)"
        R"("machineIds":{"Den":"m-1"},"serverBaseUrls":{"Attic":"http://attic:8096"},"onlineChecksSkipped":true})"));
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    ASSERT_EQ(result->issues.size(), 2u);
    EXPECT_EQ(result->issues[0].filePath, QStringLiteral("/tv/a.mkv"));
    EXPECT_EQ(result->issues[0].serverGuid, QStringLiteral("plex://episode/5"));
    EXPECT_EQ(result->issues[0].serverSeason, 1);
    EXPECT_EQ(result->issues[0].status, QStringLiteral("open"));
    EXPECT_EQ(result->issues[1].serverName, QStringLiteral("Attic"));
    EXPECT_EQ(result->issues[1].status, QStringLiteral("ignored"));
    EXPECT_EQ(result->machineIds.value(QStringLiteral("Den")), QStringLiteral("m-1"));
    EXPECT_EQ(result->serverBaseUrls.value(QStringLiteral("Attic")), QStringLiteral("http://attic:8096"));
    EXPECT_TRUE(result->onlineChecksSkipped);
}

TEST(StoredAuditResult, TextThatIsNoAuditResultFailsWithASentence) {
    // The three texts fail at different depths: one is not JSON, one is JSON but not an object,
    // and one is an object whose issues are not a list.
    for (const QString& text : {QStringLiteral("not json"), QStringLiteral("[]"), QStringLiteral(R"({"issues":{}})")}) {
        const auto result = readServerAuditSnapshot(text);
        ASSERT_FALSE(result.has_value()) << text.toStdString();
        EXPECT_FALSE(result.error().isEmpty());
    }
}

}  // namespace
}  // namespace vlx::match_audit
