// The match scan against the library over the fake Plex and Jellyfin
// peers: which disagreements become stored issues, and how later scans
// refresh, clear and respect them.

#include "app/match_audit/match_scan.h"
#include "app/catalog/names/server_match_keys.h"
#include "app/db/queries/feature_queries.h"
#include "app/db/tables/table_helpers.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_match_revert.h"
#include "tests/match_audit/match_audit_fixture.h"

namespace vlx::match_audit::test {
namespace {

using servers::ServerMediaItem;

// Reads the rows in id order and filters them here. ASSERT_TRUE cannot be used in a function that
// returns a value, so a failed read is recorded with EXPECT_TRUE and an empty list is returned.
std::vector<ServerMatchIssue> scanRowsWithStatus(LibraryDatabase& database, const char* status) {
    auto all = database.run([](DbSession& session) { return selectWhere<ServerMatchIssues>(session, "ORDER BY id"); });
    EXPECT_TRUE(all);
    std::vector<ServerMatchIssue> rows;
    if (!all) return rows;
    for (const ServerMatchIssue& row : *all)
        if (row.status == QLatin1String(status)) rows.push_back(row);
    return rows;
}

// The pointer leads into the caller's vector and is valid only as long as that vector lives. Calls
// on a temporary, such as scanRowAt(open(), path), must copy or compare the result within the same
// expression. Of several rows with one path, the first is returned.
const ServerMatchIssue* scanRowAt(const std::vector<ServerMatchIssue>& rows, const QString& path) {
    for (const ServerMatchIssue& row : rows)
        if (row.filePath == path) return &row;
    return nullptr;
}

// Adds to the shared fixture a view of the open rows, a way to change a stored server connection,
// and the two disagreements that the fixture's data is expected to produce.
class MatchScanTest : public MatchAuditTest {
protected:
    std::vector<ServerMatchIssue> open() { return scanRowsWithStatus(*database, "open"); }

    // Changes a connection by way of the database, so the next scan meets it as a saved setting.
    // Each row is copied before the edit, and a name that matches nothing leaves all connections
    // as they were.
    void editServer(const QString& name, const std::function<void(ServerConnectionRow&)>& edit) {
        auto rows = database->run([](DbSession& session) { return allServerConnections(session); });
        ASSERT_TRUE(rows);
        for (ServerConnectionRow row : *rows) {
            if (row.name != name) continue;
            edit(row);
            ASSERT_TRUE(writeServerConnectionRow(*database, row));
        }
    }

    // Each key is server name, server path and issue type. Comparing sets of them ignores row
    // order and shows a row that is missing or too many.
    static std::set<IssueKey> scanMismatches() {
        return {{QStringLiteral("Den"), kRoninPath, QStringLiteral("id_mismatch")},
                {QStringLiteral("Attic"), kDarkPath, QStringLiteral("title_mismatch")}};
    }
};

TEST_F(MatchScanTest, AScanKeepsExactlyTheDeliberateDisagreementsAndASecondScanWritesNothing) {
    // The outcome holds the issues newly written, the rows cleared, and an error if the scan was
    // refused or failed.
    const ScanOutcome first = checker->runMatchScan();
    EXPECT_EQ(first, (ScanOutcome{2, 0, std::nullopt})) << first.error.value_or(QString()).toStdString();
    const std::vector<ServerMatchIssue> rows = open();
    EXPECT_EQ(keysOf(rows), scanMismatches());
    // The two ids differ, so the titles are not brought into the note.
    EXPECT_EQ(scanRowAt(rows, kRoninPath)->notes, QStringLiteral("TMDB ID: server=10001, local=8195"));
    EXPECT_EQ(scanRowAt(rows, kRoninPath)->localFilePath, kRoninPath);
    // Jellyfin gives no show id, so the show names are held up against each other.
    EXPECT_EQ(scanRowAt(rows, kDarkPath)->notes, QStringLiteral("Server: \"Lost\" vs Local: \"Dark\""));

    const MatchCheckerState state = checker->state();
    EXPECT_FALSE(state.scanning);
    // Heat, Ronin, Collateral and three episodes on Den; one episode on Attic.
    EXPECT_EQ(state.lastScanMatchedLocal, 7);
    // The server reports more files than could be paired; at least the two unmatched samples below
    // come on top of the seven.
    EXPECT_GT(state.lastScanServerItems, 7);
    ASSERT_TRUE(state.lastScanAt);
    // The count is also kept in the settings, not just in the checker's state.
    EXPECT_EQ(settings->getInt(QStringLiteral("match_checker_last_scan_matched_local")), 7);
    // The samples are grouped by library. Flattening and sorting them leaves the grouping out of
    // this comparison; the media prefix test further down looks at one group.
    QStringList samples;
    for (const QStringList& paths : state.unmatchedPathSamples) samples << paths;
    samples.sort();
    EXPECT_EQ(samples, (QStringList{QStringLiteral("/media/films/Unsorted/zzqx.mkv"),
                                    QStringLiteral("/srv/tv/Dark/Season 2/Dark.S02E01.mkv")}));

    // The clock must move here. With an unchanged clock a rewritten row would get the same
    // detectedAt and the check below could not tell it from an untouched one.
    clock.advance(std::chrono::minutes(5));
    // Zero does not mean that nothing disagrees: the two rows are still open, they just did not
    // need writing again.
    EXPECT_EQ(checker->runMatchScan(), (ScanOutcome{0, 0, std::nullopt}));
    const std::vector<ServerMatchIssue> again = open();
    ASSERT_EQ(again.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(again[i].id, rows[i].id);
        EXPECT_EQ(again[i].detectedAt, rows[i].detectedAt) << "an unchanged row was written again";
    }
}

TEST_F(MatchScanTest, LaterScansClearWhatAgreesAndLeaveTheUsersIgnoreStanding) {
    ASSERT_EQ(checker->runMatchScan().issues, 2);
    const std::vector<ServerMatchIssue> first = open();
    // The id is copied out because it is used after the lookup, inside the database call.
    const qint64 darkId = scanRowAt(first, kDarkPath)->id;
    ASSERT_TRUE(database->run([darkId](DbSession& session) {
        return setServerMatchIssueStatus(session, darkId, QStringLiteral("ignored"));
    }));
    // Stale rows: a duplicate of Ronin's and a file Den no longer reports,
    // more than one statement's worth.
    std::vector<ServerMatchIssue> stale;
    // Round 0 repeats Ronin's own path and rounds 1 to 449 name files that Den does not report.
    // Resetting the id to 0 makes each copy a new row instead of a rewrite of the original.
    for (int n = 0; n < 450; ++n) {
        ServerMatchIssue row = *scanRowAt(first, kRoninPath);
        row.id = 0;
        row.filePath = n == 0 ? kRoninPath : QStringLiteral("/media/films/Gone/gone-%1.mkv").arg(n);
        stale.push_back(row);
    }
    ASSERT_TRUE(database->run([&](DbSession& session) { return saveServerMatchIssues(session, stale); }));

    // Den now holds the library's match for Ronin.
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));
    const ScanOutcome second = checker->runMatchScan();
    // 451 is the 450 rows added above plus the original Ronin row, which no longer disagrees now
    // that Den reports id 8195.
    EXPECT_EQ(second, (ScanOutcome{0, 451, std::nullopt})) << second.error.value_or(QString()).toStdString();
    // Attic still calls the Dark file "Lost", but that same disagreement has been ignored by the
    // user, so the scan neither reopens the row nor writes a second one.
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(scanRowsWithStatus(*database, "ignored").size(), 1u);

    // The server changes its word on the ignored file: a new open row.
    jellyfin.setLibraryItems(
        "lib1", {{{"Id", "j1"}, {"Type", "Episode"}, {"Name", "Secrets"}, {"SeriesName", "Lost Girl"},
                  {"ParentIndexNumber", 1}, {"IndexNumber", 1}, {"Path", kDarkPath.toStdString()}}});
    // An ignore covers what the server said at the time. "Lost Girl" in place of "Lost" is a new
    // statement, so one new row is written, and the ignored row stays beside it.
    EXPECT_EQ(checker->runMatchScan(), (ScanOutcome{1, 0, std::nullopt}));
    const std::vector<ServerMatchIssue> reopened = open();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].serverTitle, QStringLiteral("Lost Girl"));
    EXPECT_EQ(scanRowsWithStatus(*database, "ignored").size(), 1u);
}

TEST_F(MatchScanTest, StaleRowsStayWhenTheServerIsNotTheOnlyOneOfItsTypeOrCannotBeReached) {
    ASSERT_EQ(checker->runMatchScan().issues, 2);
    // A second Plex server, saved without a token: Den's stale rows can no
    // longer be told apart from that server's.
    ServerConnectionRow other;
    // Only the type matters for the rule under test. No token is set, so this connection adds no
    // items of its own to the scan.
    other.serverType = QStringLiteral("plex");
    other.name = QStringLiteral("Loft");
    other.url = QStringLiteral("http://127.0.0.1:9");
    ASSERT_TRUE(writeServerConnectionRow(*database, other));
    // Den stops reporting Ronin's file altogether. In the test above rows of unreported files were
    // cleared, because Den was then the only Plex server; with Loft beside it nothing is cleared.
    plex.setSection("1", {plexFilm("101", "Heat", kHeatPath, 949)});
    EXPECT_EQ(checker->runMatchScan(), (ScanOutcome{0, 0, std::nullopt}));
    EXPECT_EQ(keysOf(open()), scanMismatches());

    // Attic cannot be reached: it is skipped, its row stays, and the scan
    // still counts as finished.
    editServer(QStringLiteral("Attic"), [](ServerConnectionRow& row) { row.url = QStringLiteral("http://127.0.0.1:9"); });
    // Moving the clock gives this scan a time of its own, so the lastScanAt check cannot be met by
    // the scan before it.
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(checker->runMatchScan(), (ScanOutcome{0, 0, std::nullopt}));
    EXPECT_EQ(keysOf(open()), scanMismatches());
    EXPECT_EQ(checker->state().lastScanAt, clock.now());
}

TEST_F(MatchScanTest, TheServersMediaPathPrefixPairsFilesTheTailKeyCannot) {
    // A flat films folder that the server mounts under another name: the
    // last folder differs, so only the mapping can pair the two.
    const QString serverThief = QStringLiteral("/mnt/plexfilms/Thief.1981.mkv");
    // The tail key joins the last folder and the file name in lower case:
    // "plexfilms/thief.1981.mkv" on the server against "movies/thief.1981.mkv" in the library.
    const QString localThief = QStringLiteral("/library/Movies/Thief.1981.mkv");
    plex.setSection("1", {plexFilm("101", "Heat", kHeatPath, 949), plexFilm("105", "Thief", serverThief, 11524)});
    // The local id 999 differs from the server's 11524 on purpose. Once the files are paired they
    // must produce an issue, which makes the pairing visible.
    saveFilm(localThief, "Thief", 999);

    ASSERT_FALSE(checker->runMatchScan().error);
    // Files that are not paired are not compared, so there is no issue yet. The path shows up
    // among the unmatched samples of section "1" instead.
    EXPECT_EQ(scanRowAt(open(), serverThief), nullptr);
    EXPECT_TRUE(checker->state().unmatchedPathSamples.value(QStringLiteral("1")).contains(serverThief));

    // With the prefix known, what remains of the server path is "Thief.1981.mkv", which is also
    // the end of the local path.
    editServer(QStringLiteral("Den"),
               [](ServerConnectionRow& row) { row.mediaPathPrefix = QStringLiteral("/mnt/plexfilms/"); });
    // Taken before the next scan, which overwrites this count in the state. The difference of
    // exactly one shows that the prefix paired Thief and disturbed no other pair.
    const int pairedBefore = checker->state().lastScanMatchedLocal;
    clock.advance(std::chrono::minutes(5));
    ASSERT_FALSE(checker->runMatchScan().error);
    // The vector gets a name because the pointer on the next line leads into it and is used
    // several times.
    const std::vector<ServerMatchIssue> rowsAfter = open();
    const ServerMatchIssue* thief = scanRowAt(rowsAfter, serverThief);
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(thief->issueType, QStringLiteral("id_mismatch"));
    // The issue is filed under the server's path, as the lookup shows, and carries the library's
    // path in a separate field.
    EXPECT_EQ(thief->localFilePath, localThief);
    EXPECT_EQ(checker->state().lastScanMatchedLocal, pairedBefore + 1);
    EXPECT_FALSE(checker->state().unmatchedPathSamples.value(QStringLiteral("1")).contains(serverThief));
}

TEST_F(MatchScanTest, AScanIsRefusedWhileAFixRuns) {
    // While the fixing flag is set, a scan comes back with an error and a change of mode is
    // silently dropped. The same setMode call takes effect as soon as the flag is cleared, so the
    // flag alone was holding it back.
    checker->setFixing(true);
    EXPECT_TRUE(checker->runMatchScan().error);
    checker->setMode(CheckerMode::vsLocal);
    EXPECT_EQ(checker->state().mode, CheckerMode::serverAudit);
    checker->setFixing(false);
    checker->setMode(CheckerMode::vsLocal);
    EXPECT_EQ(checker->state().mode, CheckerMode::vsLocal);
    EXPECT_TRUE(open().empty());
}

TEST_F(MatchScanTest, FixingAStoredIssueChangesOnlyItsItemMarksTheRowAndCanBePutBack) {
    ASSERT_EQ(checker->runMatchScan().issues, 2);
    // The fake server answers match searches by item and query. The fix searches for the library's
    // id 8195 and the put-back for the old id 10001, so both answers must be in place before the
    // first fix.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    plex.setMatches("102", "tmdb-10001", {{{"guid", "plex://movie/the-score"}, {"name", "The Score"}}});
    // Copied by value, since the list it comes from is a temporary that ends with this statement.
    // The copy also stands in for the row later, when its status has changed.
    const ServerMatchIssue ronin = *scanRowAt(open(), kRoninPath);
    ServerMatchFixes fixes(database, connections, *checker, clock);

    const IssueFixOutcome outcome = fixes.fixStoredIssue(ronin);
    EXPECT_EQ(outcome.status, IssueFixStatus::fixed);
    EXPECT_TRUE(outcome.recorded);
    // Lists every match sent so far as path and guid, in the order sent. The requests pile up over
    // the test, so later checks expect the earlier entries as well.
    const auto puts = [this] {
        std::vector<std::string> seen;
        for (const auto& request : plex.requests())
            if (request.method == "PUT") seen.push_back(request.path + " " + request.params.find("guid")->second);
        return seen;
    };
    EXPECT_EQ(puts(), std::vector<std::string>{"/library/metadata/102/match plex://movie/ronin"});
    EXPECT_EQ(keysOf(open()), (std::set<IssueKey>{{QStringLiteral("Attic"), kDarkPath, QStringLiteral("title_mismatch")}}));
    EXPECT_EQ(scanRowsWithStatus(*database, "fixed_on_server").size(), 1u);

    // The fix leaves one entry in the track record, and that entry is all the put-back is given to
    // work from.
    auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().changeType, QStringLiteral("server_match"));
    ServerMatchRevertService revert(database, connections, clock);
    // The put-back sends the old film's guid to the same item 102 and opens Ronin's row again
    // without a scan.
    EXPECT_EQ(revert.putBack(entries->front()), (RevertOutcome{true, std::nullopt}));
    EXPECT_EQ(puts(), (std::vector<std::string>{"/library/metadata/102/match plex://movie/ronin",
                                                "/library/metadata/102/match plex://movie/the-score"}));
    // Den has the old match again, so the row disagrees again.
    EXPECT_EQ(keysOf(open()), scanMismatches());

    // Without a local id nothing is sent.
    ServerMatchIssue unidentified = ronin;
    // The library's TMDB id is what the server is asked to match. With it removed the outcome is a
    // request for a manual match, and the number of sent matches stays at 2.
    unidentified.localTmdbId.reset();
    EXPECT_EQ(fixes.fixStoredIssue(unidentified).status, IssueFixStatus::needsManualMatch);
    EXPECT_EQ(puts().size(), 2u);
}

TEST_F(MatchScanTest, AutoFixPushesOnlyTheIssuesWhoseTitlesAgreeToTheirOwnServers) {
    // Den holds Ronin under its own title but another film's id.
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 10001));
    // Only the search for the right id is prepared, as this test puts nothing back.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    ASSERT_EQ(checker->runMatchScan().issues, 2);
    ServerMatchFixes fixes(database, connections, *checker, clock);

    const AuditFixOutcome outcome = fixes.fixOpenIssues(open());
    // Two issues go in and one is fixed. The results list only Ronin: an issue that is passed over
    // is not reported as a failure.
    EXPECT_EQ(outcome.fixed, 1);
    EXPECT_EQ(outcome.results, (std::vector<IssueFixResult>{{kRoninPath, true, std::nullopt}}));
    EXPECT_EQ(outcome.timing.changes, 1);
    // The fixing flag has to be down again after the run, because scans are refused while it is
    // set.
    EXPECT_FALSE(checker->state().fixing);
    // Attic's show names disagree: it is passed over and stays open.
    EXPECT_EQ(keysOf(open()), (std::set<IssueKey>{{QStringLiteral("Attic"), kDarkPath, QStringLiteral("title_mismatch")}}));
    std::vector<std::string> puts;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") puts.push_back(request.path);
    EXPECT_EQ(puts, std::vector<std::string>{"/library/metadata/102/match"});
    // The passed-over issue must not reach its server in any form that changes it, so the Jellyfin
    // requests are checked as well as the stored row.
    for (const auto& request : jellyfin.requests()) EXPECT_NE(request.method, "POST") << request.path;
    auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    // A run that made a single change gets no batch id. The show runs below, with two changes,
    // expect one shared by both entries.
    EXPECT_FALSE(entries->front().batchId);
}

// Den holds the three SHIELD episodes under another show of the same name,
// and Plex takes a match for the whole show.
class PlexShowFixTest : public MatchScanTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because everything below changes the fake server and the
        // database that it prepares.
        MatchScanTest::SetUp();
        std::vector<Json> episodes;
        // The episodes get the item keys 201 to 203 and all name 200 as their show. That shared
        // show key is what lets three issues be answered by one match.
        for (int n = 1; n <= 3; ++n) {
            Json episode = plexShieldEpisode(n);
            episode["grandparentTitle"] = "Agents of SHIELD";
            episode["grandparentRatingKey"] = "200";
            episode["grandparentGuid"] = "tvdb://263366";
            episodes.push_back(episode);
            plex.setContainer("/library/metadata/" + std::to_string(200 + n), {{"Metadata", Json::array({episode})}});
            // The library's episodes are given season 1 and the same numbers as the server's, so
            // the numbers agree and the show id is the only disagreement left.
            numberLibraryEpisode(
                QStringLiteral("/media/tv/Agents of SHIELD/Season 01/Agents.of.SHIELD.S01E0%1.mkv").arg(n), n);
        }
        plex.setSection("2", {{{"ratingKey", "200"}, {"type", "show"}, {"title", "Agents of SHIELD"}}}, episodes);
        plex.setContainer("/library/metadata/200",
                          {{"Metadata", Json::array({{{"ratingKey", "200"},
                                                      {"type", "show"},
                                                      {"title", "Agents of SHIELD"},
                                                      {"librarySectionID", "2"},
                                                      {"Guid", Json::array({{{"id", "tvdb://263366"}}})}}})}});
        // Both shows have the same name, so only the guid tells whether the right one was sent.
        // The library's id is 263365; the answer for 263366 is needed when the old match is put
        // back.
        plex.setMatches("200", "tvdb-263365",
                        {{{"guid", "plex://show/shield"}, {"name", "Agents of SHIELD"},
                          {"Guid", Json::array({{{"id", "tvdb://263365"}}})}}});
        plex.setMatches("200", "tvdb-263366",
                        {{{"guid", "plex://show/other-shield"}, {"name", "Agents of SHIELD"},
                          {"Guid", Json::array({{{"id", "tvdb://263366"}}})}}});
        // Den holds Ronin under its own title but another film's id.
        setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 10001));
        plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    }

    // Finds the episode by its path and writes it back with season 1 and the given number. Other
    // episodes are left alone, and an unknown path changes nothing.
    void numberLibraryEpisode(const QString& path, int number) {
        auto episodes = database->run([](DbSession& session) { return allLibraryEpisodes(session); });
        ASSERT_TRUE(episodes);
        for (LibraryEpisode episode : *episodes) {
            if (episode.filePath != path) continue;
            episode.season = 1;
            episode.episode = number;
            ASSERT_TRUE(saveLibraryEpisode(*database, episode));
        }
    }

    // Gives path and guid of each match sent so far, in sending order. The order matters for the
    // put-back, which is looked for at the end of the list.
    std::vector<std::string> matchPuts() const {
        std::vector<std::string> seen;
        for (const auto& request : plex.requests())
            if (request.method == "PUT") seen.push_back(request.path + " " + request.params.find("guid")->second);
        return seen;
    }
    // A failed read is recorded as a test failure and returns an empty list, so the size check in
    // the caller stops the test.
    std::vector<TrackRecordEntry> entries() const {
        auto read = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        EXPECT_TRUE(read);
        return read.value_or(std::vector<TrackRecordEntry>{});
    }
    // The episode number fills the last digit only, so this serves episodes 1 to 9: 2 gives
    // "S01E02".
    static QString episodePath(int n) {
        return QStringLiteral("/media/tv/Agents of SHIELD/Season 01/Agents.of.SHIELD.S01E0%1.mkv").arg(n);
    }
    // A set is enough here because the order of the rows is not under test, only which files have
    // the status.
    std::set<QString> pathsWithStatus(const char* status) {
        std::set<QString> paths;
        for (const ServerMatchIssue& row : scanRowsWithStatus(*database, status)) paths.insert(row.filePath);
        return paths;
    }
};

// Which stored issues a run is given: every open one ("Auto-fix all"), or
// those the user picked in the push review.
struct ShowFixRun {
    // Also becomes the last part of the test's name, so it may contain letters and digits only.
    const char* name;
    // When this is set, the run takes every open issue and pushedEpisodes is not read.
    bool autoFixAll;
    std::vector<int> pushedEpisodes;  // with Ronin's film, for the push review
};

// GoogleTest finds this function by its parameter type and uses it to show the name in messages,
// where it would otherwise print the raw bytes of the struct.
void PrintTo(const ShowFixRun& c, std::ostream* os) {
    *os << c.name;
}

class PlexShowFixRuns : public PlexShowFixTest, public ::testing::WithParamInterface<ShowFixRun> {};

// Both ways of starting a run must end in the same state: the same two matches sent, the same four
// rows settled and the same two entries recorded. Only the results differ, since they follow the
// issues that were given.
TEST_P(PlexShowFixRuns, SendTheShowsMatchOnceRecordItOnceAndCloseEveryEpisodeItFixes) {
    // Five issues: Ronin, the three episodes, and Attic's title mismatch.
    ASSERT_EQ(checker->runMatchScan().issues, 5);
    const std::vector<ServerMatchIssue> opened = open();
    std::vector<ServerMatchIssue> given;
    std::vector<IssueFixResult> results;
    ServerMatchFixes fixes(database, connections, *checker, clock);
    if (GetParam().autoFixAll) {
        given = opened;
        const AuditFixOutcome outcome = fixes.fixOpenIssues(given);
        // Four issues are fixed by two changes: Ronin's own match, and one match for the show that
        // answers all three episodes.
        EXPECT_EQ(outcome.fixed, 4);
        EXPECT_EQ(outcome.timing.changes, 2);
        results = outcome.results;
    } else {
        // The push always includes Ronin, so even a run with a single episode makes two changes
        // and gets a batch id.
        given.push_back(*scanRowAt(opened, kRoninPath));
        for (int n : GetParam().pushedEpisodes) given.push_back(*scanRowAt(opened, episodePath(n)));
        const IssueFixRun run = fixes.pushStagedMatches(given, {});
        EXPECT_EQ(run.fixed, run.total);
        results = run.results;
    }
    std::set<QString> fixedPaths;
    for (const IssueFixResult& result : results) {
        EXPECT_TRUE(result.ok) << result.filePath.toStdString();
        fixedPaths.insert(result.filePath);
    }
    // Attic's issue is among those given to the auto-fix but is passed over, so only Den's paths
    // are expected. For a push of episode 2 that means Ronin and episode 2: episodes 1 and 3 are
    // settled too, but have no result of their own.
    std::set<QString> wanted;
    for (const ServerMatchIssue& issue : given)
        if (issue.serverName == u"Den") wanted.insert(issue.filePath);
    EXPECT_EQ(fixedPaths, wanted) << "one result for each issue given";

    std::vector<std::string> sent = matchPuts();
    // Sorted because the test does not fix whether the film or the show goes first. Two entries in
    // all also show that the show's match was not repeated for each episode.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"/library/metadata/102/match plex://movie/ronin",
                                              "/library/metadata/200/match plex://show/shield"}));
    // Every episode of the show is settled, also one the push left out.
    EXPECT_EQ(pathsWithStatus("fixed_on_server"),
              (std::set<QString>{kRoninPath, episodePath(1), episodePath(2), episodePath(3)}));
    const std::vector<TrackRecordEntry> recorded = entries();
    // One entry for the film and one for the show, however many episodes were given. The shared
    // batch id marks them as parts of one run.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_TRUE(recorded[0].batchId);
    EXPECT_EQ(recorded[0].batchId, recorded[1].batchId);
    // The show's entry is found by exclusion: its source path may be that of any episode,
    // depending on which ones were given.
    const auto show = std::find_if(recorded.begin(), recorded.end(),
                                   [](const TrackRecordEntry& entry) { return entry.sourcePath != kRoninPath; });
    ASSERT_NE(show, recorded.end());
    const auto change = parseServerMatchChange(show->details);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->mediaType, QStringLiteral("TV"));
    // The prior side keeps what Den held before the fix: no TMDB id and the TVDB id 263366. The
    // put-back below arrives at the guid that the fake server lists for exactly this id.
    EXPECT_EQ(change->prior, (ServerMatchSide{QStringLiteral("Agents of SHIELD"), std::nullopt, 263366}));

    // Putting the show back sends the old match once and opens every
    // episode's issue again.
    ServerMatchRevertService revert(database, connections, clock);
    EXPECT_EQ(revert.putBack(*show), (RevertOutcome{true, std::nullopt}));
    sent = matchPuts();
    // Two matches from the fix and one from the put-back. A third episode-by-episode send would
    // make the list longer.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back(), "/library/metadata/200/match plex://show/other-shield");
    // Ronin has an entry of its own that was not put back, so its row stays settled although it
    // belongs to the same batch.
    EXPECT_EQ(pathsWithStatus("fixed_on_server"), std::set<QString>{kRoninPath});
    EXPECT_EQ(pathsWithStatus("open"), (std::set<QString>{kDarkPath, episodePath(1), episodePath(2), episodePath(3)}));
}

// Besides the full run, one push leaves out episodes 1 and 3 and the other leaves out episode 2,
// so a missing episode is tried on either side of the ones given.
INSTANTIATE_TEST_SUITE_P(Cases, PlexShowFixRuns,
                         ::testing::Values(ShowFixRun{"AutoFixAll", true, {}},
                                           ShowFixRun{"PushOfOneEpisode", false, {2}},
                                           ShowFixRun{"PushOfTwoEpisodes", false, {1, 3}}),
                         [](const ::testing::TestParamInfo<ShowFixRun>& info) { return std::string(info.param.name); });

// The two comparisons, case by case.

ServerMediaItem scanItem(const char* type, const char* title) {
    // The item has no ids, season or episode; each case sets what it compares. Its path need not
    // resemble the library's, because the comparisons receive two sides that are already paired.
    ServerMediaItem item;
    item.filePath = QStringLiteral("/data/x.mkv");
    item.type = QLatin1String(type);
    item.title = QLatin1String(title);
    item.serverType = QStringLiteral("plex");
    item.serverGuid = QStringLiteral("77");
    return item;
}

LibraryMovie scanFilm(const char* title, std::optional<qint64> tmdb) {
    // The year and the extension are there for the suggested name: "Ronin" with 1999 and ".mkv"
    // becomes "Ronin (1999).mkv".
    LibraryMovie film;
    film.filePath = QStringLiteral("/home/me/x.mkv");
    film.fileName = QStringLiteral("x.mkv");
    film.extension = QStringLiteral(".mkv");
    film.title = QLatin1String(title);
    film.tmdbId = tmdb;
    film.year = QStringLiteral("1999");
    return film;
}

ScanContext namingContext() {
    // The naming function is a small fixed one, so the expected names do not depend on any user's
    // naming settings. It reads the year of a film, and the season and episode of a show, without
    // a test, so the cases must supply them.
    return ScanContext{QStringLiteral("Plex"), QStringLiteral("Plex"), QStringLiteral("as_matched"),
                       [](const SuggestedNameFacts& facts) -> QString {
                           if (facts.kind == MediaKind::Movie) return facts.title + u" (" + *facts.year + u')' + facts.extension;
                           return facts.title + QStringLiteral(" - S%1E%2").arg(*facts.season, 2, 10, QLatin1Char('0'))
                                                    .arg(*facts.episode, 2, 10, QLatin1Char('0')) +
                                  facts.extension;
                       }};
}

TEST(MatchScanRules, FilmsAreComparedByIdThenByTitle) {
    struct Case {
        const char* serverTitle;
        std::optional<qint64> serverTmdb;
        const char* localTitle;
        std::optional<qint64> localTmdb;
        // Unset means that the two sides agree and no finding may come back.
        std::optional<MatchIssueKind> kind;
        const char* notes;
    };
    // The cases follow the order of the decisions. Equal ids settle the matter even when the
    // titles differ, and unequal ids are an issue even when the titles are the same. Titles count
    // only when an id is missing: a clear difference depends on whether the library has an id, and
    // one title containing the other asks for a manual look. "&" and "and" count as the same word.
    const Case cases[] = {
        {"Whatever", 603, "The Matrix", 603, std::nullopt, ""},
        {"The Matrix", 603, "The Matrix", 604, MatchIssueKind::idMismatch, "TMDB ID: server=603, local=604"},
        {"Heat", std::nullopt, "Ronin", 8195, MatchIssueKind::titleMismatch, "Server: \"Heat\" vs Local: \"Ronin\""},
        {"Heat", std::nullopt, "Ronin", std::nullopt, MatchIssueKind::missingLocalId,
         "Your server says \"Heat\"; VLX read \"Ronin\" out of the file name and has not identified the film. "
         "Identify it from Movies to compare the two."},
        {"The Matrix", std::nullopt, "The Matrix Reloaded", std::nullopt, MatchIssueKind::unverifiedMatch,
         "No TMDB id on either side. Loose title match: server=\"The Matrix\" vs local=\"The Matrix Reloaded\". "
         "Manual review recommended."},
        {"Fast & Furious", std::nullopt, "Fast and Furious", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ServerMediaItem item = scanItem("Movie", c.serverTitle);
        item.tmdbId = c.serverTmdb;
        const auto finding = compareFilm(namingContext(), scanFilm(c.localTitle, c.localTmdb), item);
        SCOPED_TRACE(c.serverTitle);
        // Checked with ASSERT because the lines below read the finding; a case that rightly has
        // none moves on to the next.
        ASSERT_EQ(finding.has_value(), c.kind.has_value());
        if (!finding) continue;
        EXPECT_EQ(finding->issueType, c.kind);
        EXPECT_EQ(finding->notes.value_or(QString()), QString::fromUtf8(c.notes));
        EXPECT_EQ(finding->localFilePath, QStringLiteral("/home/me/x.mkv"));
    }
    // The suggested name is built from the library's side, Ronin, and not from the server's
    // "Heat".
    ServerMediaItem heat = scanItem("Movie", "Heat");
    EXPECT_EQ(compareFilm(namingContext(), scanFilm("Ronin", 8195), heat)->suggestedName,
              QStringLiteral("Ronin (1999).mkv"));
    LibraryMovie chosen = scanFilm("Ronin", 8195);
    // A match chosen by the user is not questioned. The disagreement is still reported, but no new
    // file name is suggested and the note points to the server as the place to fix it.
    chosen.matchSource = QStringLiteral("user");
    const auto byHand = compareFilm(namingContext(), chosen, heat);
    EXPECT_FALSE(byHand->suggestedName);
    EXPECT_EQ(byHand->notes, QStringLiteral("You set this to \"Ronin\"; Plex says \"Heat\". Your choice stands; fix it "
                                            "on Plex. Server: \"Heat\" vs Local: \"Ronin\""));
}

TEST(MatchScanRules, EpisodesAreComparedByNumbersThenByTheShowsIds) {
    LibraryEpisode row;
    row.filePath = QStringLiteral("/home/me/Show - S01E03.mkv");
    row.fileName = QStringLiteral("Show - S01E03.mkv");
    row.extension = QStringLiteral(".mkv");
    row.showName = QStringLiteral("Show");
    row.season = 1;
    row.episode = 3;
    ServerMediaItem item = scanItem("TV", "Some Episode");
    item.showName = QStringLiteral("Show");
    item.season = 1;
    item.episode = 2;
    item.tvdbId = 9000001;  // the episode's own id, never compared with the series'

    // The last argument lists every season and episode that the server reports for this file. The
    // library says episode 3 and the list holds only episode 2, so the numbers disagree.
    const auto numbers = compareEpisode(namingContext(), row, item, {{1, 2}});
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->issueType, MatchIssueKind::seasonEpisodeMismatch);
    EXPECT_EQ(numbers->notes, QStringLiteral("Server: S01E02 vs Local: S01E03"));
    // The suggestion takes the server's number: the file is called S01E03 and the proposed name
    // says S01E02.
    EXPECT_EQ(numbers->suggestedName, QStringLiteral("Show - S01E02.mkv"));
    EXPECT_FALSE(numbers->serverTvdbId) << "the episode's own id is not the show's";
    // A file the server reports as two episodes, one of them the library's.
    EXPECT_FALSE(compareEpisode(namingContext(), row, item, {{1, 2}, {1, 3}}));
    // The same series on both sides settles it.
    item.showTvdbId = 81189;
    row.seriesTvdbId = 81189;
    EXPECT_FALSE(compareEpisode(namingContext(), row, item, {{1, 2}}));
    row.seriesTvdbId = 80379;
    // The numbers are brought into line first. Otherwise the differing numbers would stand in the
    // way of the id comparison that this step is about.
    item.episode = 3;
    const auto ids = compareEpisode(namingContext(), row, item, {{1, 3}});
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->issueType, MatchIssueKind::idMismatch);
    EXPECT_EQ(ids->notes, QStringLiteral("TVDB series ID: server=81189, local=80379"));
    EXPECT_EQ(ids->serverTvdbId, 81189);
    // Without a series id there is nothing to compare the server's 81189 with, and without a show
    // name the note has to fall back to "(unknown)".
    row.seriesTvdbId.reset();
    row.showName.reset();
    const auto missing = compareEpisode(namingContext(), row, item, {{1, 3}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->issueType, MatchIssueKind::missingLocalId);
    EXPECT_EQ(missing->notes, QStringLiteral("Server reports TVDB=81189 but the local library has no matching id for "
                                             "\"(unknown)\". Enrich the show to verify this isn't a mismatch."));
}

TEST(MatchScanRules, TailKeysPairWindowsAndContainerPaths) {
    // The key is the last folder and the file name, in lower case and joined by a forward slash. A
    // Windows path and a container path to the same file therefore give the same key, whatever
    // stands before those two parts.
    EXPECT_EQ(pathTailKey(QStringLiteral("D:\\Media\\TV\\Show\\Season 1\\Show - S01E01.mkv")),
              QStringLiteral("season 1/show - s01e01.mkv"));
    EXPECT_EQ(pathTailKey(QStringLiteral("/data/tv/Show/Season 1/Show - S01E01.mkv")),
              QStringLiteral("season 1/show - s01e01.mkv"));
    // A path without a file name gives an empty key.
    EXPECT_EQ(pathTailKey(QStringLiteral("//")), QString());
}

}  // namespace
}  // namespace vlx::match_audit::test

namespace vlx::match_audit::test {
namespace {

TEST(ServerMatchFixRules, APlexShowFixSettlesTheIssuesOfItsOtherEpisodesOnly) {
    // Every issue gets the same local title and season, so the rows differ only in the values
    // passed in. The local season is what makes a row count as an episode.
    const auto episodeIssue = [](const char* server, const char* type, const char* guid, const char* show,
                                 std::optional<qint64> localTvdb) {
        ServerMatchIssue issue;
        issue.serverName = QLatin1String(server);
        issue.serverType = QLatin1String(type);
        issue.serverGuid = QLatin1String(guid);
        issue.serverTitle = QLatin1String(show);
        issue.localTitle = QStringLiteral("Harbour Lights");
        issue.localTvdbId = localTvdb;
        issue.localSeason = 1;
        issue.filePath = QStringLiteral("/tv/") + QLatin1String(guid) + QStringLiteral(".mkv");
        return issue;
    };
    const ServerMatchIssue fixed = episodeIssue("Den", "plex", "401", "Harbor Light Saga", 81189);
    ServerMatchIssue film = episodeIssue("Den", "plex", "500", "Harbor Light Saga", 81189);
    // Without a season this row stands for a film, although its titles and ids equal those of the
    // fixed episode.
    film.localSeason.reset();
    // Each row that must stay differs from the fixed one in one decisive point: the server, the
    // local id, the show title or the missing season. If one of these conditions were dropped, the
    // size check below would fail.
    const std::vector<ServerMatchIssue> issues{
        fixed,
        episodeIssue("Den", "plex", "402", "Harbor Light Saga", 81189),    // settled
        episodeIssue("Loft", "plex", "402", "Harbor Light Saga", 81189),   // another server
        episodeIssue("Den", "plex", "403", "Harbor Light Saga", 80000),    // another local match
        episodeIssue("Den", "plex", "404", "Other Show", 81189),           // another show
        film,
    };
    // The fixed issue is itself in the list but not in the answer, which holds only the others
    // that its fix settles.
    const auto settled = settledWithShow(issues, fixed);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].serverGuid, QStringLiteral("402"));
    EXPECT_EQ(settled[0].serverName, QStringLiteral("Den"));
    // The same pair of episodes on a Jellyfin server settles nothing, because the rule that one
    // match covers a whole show applies to Plex only.
    ServerMatchIssue jellyfin = fixed;
    jellyfin.serverType = QStringLiteral("jellyfin");
    std::vector<ServerMatchIssue> jellyfinIssues{jellyfin, jellyfin};
    // The second row gets its own guid, so it is not taken for the fixed issue itself; the empty
    // answer then comes from the server type alone.
    jellyfinIssues[1].serverGuid = QStringLiteral("j2");
    EXPECT_TRUE(settledWithShow(jellyfinIssues, jellyfin).empty());
}

}  // namespace
}  // namespace vlx::match_audit::test
