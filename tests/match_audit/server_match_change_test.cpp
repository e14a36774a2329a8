// The record of a match changed on a server: its details document, its
// Track Record entry, and putting it back on the server.

#include "app/match_audit/server_match_change.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_match_revert.h"
#include "tests/catalog/qt_printing.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

// One JSON value and what nonZeroIntOrNull must read from it. The name is there for failure
// output.
struct NonZeroIntCase {
    const char* name;
    Json value;
    std::optional<qint64> expected;
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const NonZeroIntCase& c, std::ostream* os) {
    *os << c.name;
}

class NonZeroInts : public ::testing::TestWithParam<NonZeroIntCase> {};

// The function takes a pointer, so the row's value is passed by address. A JSON null is still a
// value with an address and has its own row; a missing value is a null pointer, tested on its own
// below.
TEST_P(NonZeroInts, ReadIntegersAndTextsOtherThanZero) {
    EXPECT_EQ(nonZeroIntOrNull(&GetParam().value), GetParam().expected);
}

// Text is trimmed and must be a number as a whole: " 12 " reads as 12, but "12abc" gives nothing
// rather than 12. No conversion is made from neighbouring types either: true is not 1, 12.5 is not
// cut to 12, and a list holding 12 is not unwrapped. Zero counts as no id, both as a number and as
// text.
INSTANTIATE_TEST_SUITE_P(Cases, NonZeroInts,
                         ::testing::Values(NonZeroIntCase{"Integer", Json(12), 12},
                                           NonZeroIntCase{"Negative", Json(-3), -3},
                                           NonZeroIntCase{"Zero", Json(0), std::nullopt},
                                           NonZeroIntCase{"ZeroText", Json("0"), std::nullopt},
                                           NonZeroIntCase{"BlankText", Json(" "), std::nullopt},
                                           NonZeroIntCase{"PaddedText", Json(" 12 "), 12},
                                           NonZeroIntCase{"TextWithMore", Json("12abc"), std::nullopt},
                                           NonZeroIntCase{"True", Json(true), std::nullopt},
                                           NonZeroIntCase{"Fraction", Json(12.5), std::nullopt},
                                           NonZeroIntCase{"List", Json::array({12}), std::nullopt},
                                           NonZeroIntCase{"Null", Json(nullptr), std::nullopt}));

// The rows above hold their Json by value and so cannot express a missing one. Sharing the suite
// name is fine, because the parameterised tests are registered under the prefix "Cases/".
TEST(NonZeroInts, NoValueReadsAsNothing) {
    EXPECT_EQ(nonZeroIntOrNull(nullptr), std::nullopt);
}

// A change can be put back only if it says which kind of server and which item it was, so those
// two are required and the rest may be missing.
TEST(ServerMatchChangeDetails, NeedsServerAndItemAndFillsTheRestWithDefaults) {
    const auto full = parseServerMatchChange(
        uR"({"serverType":"jellyfin","serverName":"Den","itemId":"ab1","mediaType":"Series",)"
        uR"("prior":{"title":"Old","tmdbId":5,"tvdbId":null},"applied":{"title":null,"tmdbId":9,"tvdbId":3}})"_s);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->serverName, u"Den"_s);
    EXPECT_EQ(full->mediaType, u"Series"_s);
    EXPECT_EQ(full->prior.title, u"Old"_s);
    EXPECT_EQ(full->prior.tmdbId, 5);
    // An explicit null and a missing key both come out as an empty optional; the bare document
    // below covers the missing key.
    EXPECT_FALSE(full->prior.tvdbId.has_value());
    EXPECT_FALSE(full->applied.title.has_value());
    EXPECT_EQ(full->applied.tvdbId, 3);

    const auto bare = parseServerMatchChange(uR"({"serverType":"plex","itemId":"7"})"_s);
    ASSERT_TRUE(bare);
    // Without a serverName the server type stands in for it, so this reads "plex". The ServerGone
    // row further down relies on that fallback.
    EXPECT_EQ(bare->serverName, u"plex"_s);
    EXPECT_EQ(bare->mediaType, u"Movie"_s);
    EXPECT_FALSE(bare->prior.title.has_value());

    // In order: an empty item id, an item id that is a number, no server type, and text that is
    // not JSON. The item id must be text, unlike the tmdbId and tvdbId of a side, which may be
    // either.
    for (const char* refused : {R"({"serverType":"plex","itemId":""})", R"({"serverType":"plex","itemId":7})",
                                R"({"itemId":"7"})", "not json"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(parseServerMatchChange(QString::fromUtf8(refused)).has_value());
    }
}

TEST(ServerMatchChangeDetails, IdsReadFromNumbersOrTextsOtherThanZeroAndAStrangeSideIsEmpty) {
    // The item id is trimmed from " 7 " to "7", a blank title becomes no title, and the ids come
    // through as 123 and 42. A side that is a list instead of an object gives an empty side and
    // does not fail the whole document.
    const auto change = parseServerMatchChange(
        uR"({"serverType":"plex","itemId":" 7 ","prior":{"title":"  ","tmdbId":"123","tvdbId":" 42 "},)"
        uR"("applied":[1,2]})"_s);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->itemId, u"7"_s);
    EXPECT_EQ(change->prior, (ServerMatchSide{std::nullopt, 123, 42}));
    EXPECT_EQ(change->applied, ServerMatchSide{});
    const auto zeros =
        parseServerMatchChange(uR"({"serverType":"plex","itemId":"7","prior":{"tmdbId":"0","tvdbId":0}})"_s);
    ASSERT_TRUE(zeros);
    // Ids of zero, as text or number, leave the side equal to one that was never filled in.
    EXPECT_EQ(zeros->prior, ServerMatchSide{});
}

TEST(ServerMatchEntry, NamesBothSidesAndItsDetailsReadBack) {
    // Both titles are blank on purpose, one of spaces and one empty, so the entry has to fall back
    // to its placeholder names even though both sides carry a TVDB id.
    ServerMatchChange change{u"jellyfin"_s,
                             u"Attic"_s,
                             u"j1"_s,
                             u"TV"_s,
                             {u"  "_s, std::nullopt, 555001},
                             {QString(), std::nullopt, 334824}};
    const QDateTime now(QDate(2026, 5, 2), QTime(10, 0));
    const TrackRecordEntry entry = serverMatchEntry(change, kDarkPath, now, u"batch-1"_s);
    EXPECT_EQ(entry.id, 0);
    EXPECT_EQ(entry.sourcePath, kDarkPath);
    EXPECT_EQ(entry.targetPath, kDarkPath);
    // "no match" stands for the prior side and "a match" for the applied one. The choice follows
    // the blank title, not the ids: the prior side still has 555001.
    EXPECT_EQ(entry.originalFileName, u"no match"_s);
    EXPECT_EQ(entry.newFileName, u"a match"_s);
    EXPECT_EQ(entry.sourceDirectory, u"/srv/tv/Dark/Season 1"_s);
    EXPECT_EQ(entry.source, u"Match Checker"_s);
    EXPECT_EQ(entry.changeType, u"server_match"_s);
    EXPECT_EQ(entry.batchId, u"batch-1"_s);
    EXPECT_FALSE(entry.revertedAt);
    // The whole text is compared, so the order of the keys, the nulls written for absent ids and
    // the untrimmed titles are all part of what is checked.
    EXPECT_EQ(entry.details,
              uR"({"serverType":"jellyfin","serverName":"Attic","itemId":"j1","mediaType":"TV",)"
              uR"("prior":{"title":"  ","tmdbId":null,"tvdbId":555001},"applied":{"title":"","tmdbId":null,)"
              uR"("tvdbId":334824}})"_s);
    // Parsing turns blank titles into no title, so "  " and "" do not survive the round trip. They
    // are cleared here before comparing; everything else must come back unchanged.
    change.prior.title.reset();
    change.applied.title.reset();
    EXPECT_EQ(parseServerMatchChange(entry.details), change);
}

// Shared ground for fixing a match and putting it back. A test audits to get a real issue, fixes
// it, reads the Track Record entry that was written and hands that entry to the revert service.
// The requests logged by the fake servers show what was really sent, and to which server.
class ServerMatchFixTest : public MatchAuditTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use the database, connections and
        // clock that belong to MatchAuditTest.
        MatchAuditTest::SetUp();
        // A second Plex server whose item 102 is another film.
        ASSERT_TRUE(loft.start());
        saveServer("plex", "Loft", loft.baseUrl(), "loft-token");
        // These are the candidates item 102 offers for a given id. A fix to TMDB 8195 finds Ronin,
        // and a put-back to 10001 finds The Score. No candidates are set here for other ids, such
        // as the 777 of the ServerRefuses row.
        plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
        plex.setMatches("102", "tmdb-10001", {{{"guid", "plex://movie/the-score"}, {"name", "The Score"}}});
        revert = std::make_shared<ServerMatchRevertService>(database, connections, clock);
    }
    // Filters on the method alone, so an empty result means that the server received no PUT at
    // all, whatever the path.
    std::vector<vlx::test::FakePlexServer::Request> matchPuts(const vlx::test::FakePlexServer& server) const {
        std::vector<vlx::test::FakePlexServer::Request> puts;
        for (const auto& request : server.requests())
            if (request.method == "PUT") puts.push_back(request);
        return puts;
    }
    // The issue of the file after a full audit run (empty when there is none).
    ServerMatchIssue auditedIssue(const QString& path) {
        // This runs a whole audit and so replaces the checker's state. Call it before holding any
        // answers of the fake servers, or the audit's own reads may be held too.
        checker->runAudit(fullRun());
        for (const ServerMatchIssue& issue : checker->state().issues)
            if (issue.filePath == path) return issue;
        // An empty issue has no serverGuid, which is why several tests assert that id before they
        // go on.
        return {};
    }
    // Ordered by id, so index 0 is the oldest entry. The result is a copy: after a put-back the
    // entries must be read again to see revertedAt.
    std::vector<TrackRecordEntry> entries() const {
        auto read = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        // An EXPECT is used because the ASSERT macros return without a value and cannot be used in
        // a function that returns one. A failed read then yields an empty list.
        EXPECT_TRUE(read);
        return read.value_or(std::vector<TrackRecordEntry>{});
    }

    // Jellyfin holds the Dark episode under the series "Lost" (TVDB 73739).
    void setDarkUnderLost() {
        jellyfin.setDocument("/Users", Json::array({{{"Id", "u-admin"}, {"Policy", {{"IsAdministrator", true}}}}}));
        // The episode carries its own TVDB id, 555001, and points to its series through SeriesId.
        // The wrong match sits on the series, so that is the item a fix has to rewrite.
        jellyfin.setItem("j1", {{"Id", "j1"}, {"Type", "Episode"}, {"SeriesId", "s-lost"}, {"Name", "Secrets"},
                                {"ProviderIds", {{"Tvdb", "555001"}}}});
        jellyfin.setItem("s-lost", {{"Id", "s-lost"}, {"Type", "Series"}, {"Name", "Lost"},
                                    {"ProviderIds", {{"Tvdb", "73739"}}}});
    }

    vlx::test::FakePlexServer loft{"loft-token"};
    std::shared_ptr<ServerMatchRevertService> revert;
};

// Follows one film through the full circle: audit, fix, record, put back, and a second put-back
// that is refused. Loft also has an item 102, so its empty PUT log proves that the server is
// chosen by its name and not just by type and item id.
TEST_F(ServerMatchFixTest, AFixChangesOnlyTheIssuesItemOnItsServerAndIsPutBackThere) {
    const ServerMatchIssue ronin = auditedIssue(kRoninPath);
    ASSERT_EQ(ronin.serverGuid, u"102"_s);

    ServerMatchFixes fixes(database, connections, *checker, clock);
    const IssueFixOutcome outcome = fixes.fixAuditIssue(ronin);
    EXPECT_EQ(outcome.status, IssueFixStatus::fixed);
    EXPECT_TRUE(outcome.recorded);
    auto puts = matchPuts(plex);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].path, "/library/metadata/102/match");
    // The issue supplies TMDB 8195, the candidates for that id supply the guid, and the guid is
    // what the PUT carries.
    EXPECT_EQ(puts[0].params.find("guid")->second, "plex://movie/ronin");
    EXPECT_TRUE(matchPuts(loft).empty());
    std::set<IssueKey> left = deliberateMismatches();
    left.erase({u"Den"_s, kRoninPath, u"wrong_match"_s});
    // The fixed issue leaves the list in memory at once, without another audit; the other
    // mismatches stay.
    EXPECT_EQ(keysOf(checker->state().issues), left);
    // The stored snapshot may follow later than the state in memory, so it is polled for up to ten
    // seconds while events keep running.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stored = readAuditSnapshotForRestore(*database);
            return stored && keysOf(stored->snapshot.issues) == left;
        },
        10000));

    std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    // The names come from the titles of the two sides: what the server had, then what it was
    // given.
    EXPECT_EQ(recorded[0].originalFileName, u"The Score"_s);
    EXPECT_EQ(recorded[0].newFileName, u"Ronin"_s);
    // A single fix belongs to no batch.
    EXPECT_FALSE(recorded[0].batchId);

    EXPECT_EQ(revert->putBack(recorded[0]), (RevertOutcome{true, std::nullopt}));
    puts = matchPuts(plex);
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[1].path, "/library/metadata/102/match");
    // The put-back works like a fix in the other direction: the recorded prior id 10001 leads to
    // the candidate The Score.
    EXPECT_EQ(puts[1].params.find("guid")->second, "plex://movie/the-score");
    EXPECT_TRUE(matchPuts(loft).empty());
    // The entry is read again because the copy from before the put-back has no revertedAt. With
    // the fresh one the second attempt is refused, and the count of PUTs stays at two.
    recorded = entries();
    ASSERT_TRUE(recorded[0].revertedAt);
    EXPECT_EQ(revert->putBack(recorded[0]), (RevertOutcome{false, u"Already put back"_s}));
    EXPECT_EQ(matchPuts(plex).size(), 2u);
}

// One issue is varied so that a different thing is missing at each step: first the local ids, then
// the server item, then a server with that name.
TEST_F(ServerMatchFixTest, AnIssueWithoutLocalIdsOrServerItemOrServerSendsNothing) {
    ServerMatchIssue issue;
    issue.serverName = u"Den"_s;
    issue.serverType = u"plex"_s;
    issue.filePath = kRoninPath;
    issue.serverGuid = u"102"_s;
    ServerMatchFixes fixes(database, connections, *checker, clock);
    EXPECT_EQ(fixes.fixAuditIssue(issue).status, IssueFixStatus::needsManualMatch);
    issue.localTmdbId = 8195;
    issue.serverGuid.reset();
    EXPECT_EQ(fixes.fixAuditIssue(issue).status, IssueFixStatus::needsManualMatch);
    issue.serverGuid = u"102"_s;
    // Two Plex servers are connected, but neither is called Renamed. The fix must stop there and
    // not fall back to another server of the same type.
    issue.serverName = u"Renamed"_s;
    const IssueFixOutcome outcome = fixes.fixAuditIssue(issue);
    EXPECT_EQ(outcome.status, IssueFixStatus::noConnection);
    EXPECT_EQ(outcome.message, u"No active Plex connection found"_s);
    EXPECT_TRUE(matchPuts(plex).empty());
    EXPECT_TRUE(matchPuts(loft).empty());
    EXPECT_TRUE(entries().empty());
}

TEST_F(ServerMatchFixTest, AJellyfinShowFixRecordsTheSeriesMatchAndIsPutBackOnTheSeries) {
    setDarkUnderLost();
    const ServerMatchIssue dark = auditedIssue(kDarkPath);
    ASSERT_EQ(dark.serverGuid, u"j1"_s);
    // Jellyfin gives no show ids with the episode.
    EXPECT_FALSE(dark.serverTvdbId);

    ServerMatchFixes fixes(database, connections, *checker, clock);
    ASSERT_EQ(fixes.fixAuditIssue(dark).status, IssueFixStatus::fixed);
    // Collects the ProviderIds of each POST to the series, in the order they were sent. The
    // compact JSON text makes them easy to compare as strings.
    const auto seriesWrites = [this] {
        std::vector<std::string> bodies;
        for (const auto& request : jellyfin.requestsTo("/Items/s-lost"))
            if (request.method == "POST") bodies.push_back(Json::parse(request.body)["ProviderIds"].dump());
        return bodies;
    };
    EXPECT_EQ(seriesWrites(), std::vector<std::string>{R"({"Tvdb":"334824"})"});
    // The issue names the episode j1, yet the episode itself must not be written.
    for (const auto& request : jellyfin.requestsTo("/Items/j1")) EXPECT_NE(request.method, "POST");

    std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    const auto change = parseServerMatchChange(recorded[0].details);
    ASSERT_TRUE(change);
    // The prior side describes the series, Lost with 73739, and not the episode Secrets with
    // 555001. Putting back the episode's id on the series would give it a wrong match.
    EXPECT_EQ(change->prior, (ServerMatchSide{u"Lost"_s, std::nullopt, 73739}));
    EXPECT_EQ(revert->putBack(recorded[0]), (RevertOutcome{true, std::nullopt}));
    EXPECT_EQ(seriesWrites(), (std::vector<std::string>{R"({"Tvdb":"334824"})", R"({"Tvdb":"73739"})"}));
}

TEST_F(ServerMatchFixTest, APutBackWithoutAnAnswerInTimeLeavesTheEntryToPutBackAgain) {
    const ServerMatchIssue ronin = auditedIssue(kRoninPath);
    ASSERT_EQ(ServerMatchFixes(database, connections, *checker, clock).fixAuditIssue(ronin).status,
              IssueFixStatus::fixed);
    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    // Held only after the fix has succeeded, since the fix sends a PUT to the same path.
    plex.holdAnswersTo("PUT", "/match");

    // A separate service with a limit of 300 milliseconds, so the held answer runs out of time
    // quickly.
    const ServerMatchRevertService late(database, connections, clock, std::chrono::milliseconds(300));
    EXPECT_EQ(late.putBack(recorded[0]),
              (RevertOutcome{false, u"Den did not answer in time; the match may have been put back — re-check it "
                                    u"before trying again"_s}));
    // One PUT from the fix and one from the put-back: the request did reach the server, only its
    // answer is missing. That is why the message says the match may have been put back.
    EXPECT_EQ(matchPuts(plex).size(), 2u) << "the put-back was not sent";
    EXPECT_FALSE(entries()[0].revertedAt) << "marked undone without an answer";
}

// A fix sent without an answer in time that lands late, then tried again:
// the retry finds the server on the target already, and the Track Record
// still keeps what the server had before the first try, so the put-back
// restores it.
struct RetriedFix {
    const char* name;
    const char* serverType;
    bool retryByAutoFix;  // else by a single fix
};

void PrintTo(const RetriedFix& c, std::ostream* os) {
    *os << c.name;
}

// ServerMatchFixTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RetriedFixes : public ServerMatchFixTest, public ::testing::WithParamInterface<RetriedFix> {};

TEST_P(RetriedFixes, RecordWhatTheServerHadBeforeTheFirstTry) {
    const bool plexCase = std::string(GetParam().serverType) == "plex";
    ServerMatchIssue issue;
    // Tells whether the late change has reached the fake server's own data, as opposed to just
    // having been requested.
    std::function<bool()> landed;
    ServerMatchSide prior;
    // Lists the writes sent so far in a form that suits the server: guids for Plex, ProviderIds
    // for Jellyfin.
    std::function<std::vector<std::string>()> writes;
    if (plexCase) {
        issue = auditedIssue(kRoninPath);
        // Plex gives a matched item the ids of its match.
        plex.setMatches("102", "tmdb-8195",
                        {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}, {"Guid", {{{"id", "tmdb://8195"}}}}}});
        // Describes the item as it is before the first try, with title and TMDB id, so that the
        // prior side can be read as The Score with 10001.
        plex.setContainer("/library/metadata/102",
                          {{"Metadata", Json::array({plexFilm("102", "The Score", kRoninPath, 10001)})}});
        // Set after the audit, so that just the write of the fix is held back.
        plex.holdAnswersTo("PUT", "/match");
        landed = [this] { return plex.item("102")->value("guid", "") == "plex://movie/ronin"; };
        prior = {u"The Score"_s, 10001, std::nullopt};
        writes = [this] {
            std::vector<std::string> guids;
            for (const auto& request : matchPuts(plex)) guids.push_back(request.params.find("guid")->second);
            return guids;
        };
    } else {
        setDarkUnderLost();
        issue = auditedIssue(kDarkPath);
        jellyfin.holdAnswersTo("POST", "/Items/s-lost");
        landed = [this] { return jellyfin.item("s-lost")->at("ProviderIds").value("Tvdb", "") == "334824"; };
        prior = {u"Lost"_s, std::nullopt, 73739};
        writes = [this] {
            std::vector<std::string> bodies;
            for (const auto& request : jellyfin.requestsTo("/Items/s-lost"))
                if (request.method == "POST") bodies.push_back(Json::parse(request.body)["ProviderIds"].dump());
            return bodies;
        };
    }
    // The same object serves both tries. Its limit of 300 milliseconds makes the first one end
    // while the answer is still held.
    ServerMatchFixes fixes(database, connections, *checker, clock, nullptr, std::chrono::milliseconds(300));
    ASSERT_EQ(fixes.fixAuditIssue(issue).status, IssueFixStatus::unconfirmed);
    // An unconfirmed fix leaves no entry. By the time of the retry the server is on the new match
    // too, so the old match can be learned neither from the Track Record nor from the server; it
    // has to be kept from the first try.
    EXPECT_TRUE(entries().empty());
    if (plexCase) {
        plex.answerHeldNow();
    } else {
        jellyfin.answerHeldNow();
    }
    ASSERT_TRUE(QTest::qWaitFor(landed, 10000)) << "the late change never landed";
    // Counted after the change has landed and before the retry. The retry must leave this number
    // as it is, and the put-back must raise it by exactly one.
    const std::size_t sent = writes().size();

    if (GetParam().retryByAutoFix) {
        // The auto-fix takes a list of issues and must reach the same outcome as the single fix
        // below.
        ASSERT_EQ(fixes.fixAuditIssues({issue}).fixed, 1);
    } else {
        ASSERT_EQ(fixes.fixAuditIssue(issue).status, IssueFixStatus::fixed);
    }
    EXPECT_EQ(writes().size(), sent) << "the landed change was sent again";
    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    const auto change = parseServerMatchChange(recorded[0].details);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->prior, prior);

    EXPECT_EQ(revert->putBack(recorded[0]), (RevertOutcome{true, std::nullopt}));
    const std::vector<std::string> all = writes();
    ASSERT_EQ(all.size(), sent + 1) << "nothing was put back";
    EXPECT_EQ(all.back(), plexCase ? "plex://movie/the-score" : R"({"Tvdb":"73739"})");
}

// The last argument makes the row names part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RetriedFixes,
                         ::testing::Values(RetriedFix{"PlexFilm", "plex", false},
                                           RetriedFix{"JellyfinShow", "jellyfin", false},
                                           RetriedFix{"JellyfinShowByAutoFix", "jellyfin", true}),
                         [](const ::testing::TestParamInfo<RetriedFix>& info) { return std::string(info.param.name); });

// An entry that cannot be put back, and the message the user gets for it.
struct PutBackRefusal {
    const char* name;
    const char* changeType;
    bool reverted;
    const char* details;
    const char* message;
};

void PrintTo(const PutBackRefusal& c, std::ostream* os) {
    *os << c.name;
}

class PutBackRefusals : public ServerMatchFixTest, public ::testing::WithParamInterface<PutBackRefusal> {};

TEST_P(PutBackRefusals, SendNothing) {
    // The entry is built by hand and not stored, so the refusal depends on the fields set here.
    TrackRecordEntry entry;
    entry.id = 5;
    entry.changeType = QString::fromLatin1(GetParam().changeType);
    if (GetParam().reverted) entry.revertedAt = clock.now();
    entry.details = QString::fromUtf8(GetParam().details);
    EXPECT_EQ(revert->putBack(entry), (RevertOutcome{false, QString::fromUtf8(GetParam().message)}));
    EXPECT_TRUE(matchPuts(plex).empty());
    EXPECT_TRUE(matchPuts(loft).empty());
}

// The rows follow the order of the checks. The first two have details of "{}", which could not be
// parsed, and still get their own message, so the change type and the earlier put-back are looked
// at before the details. A prior of "none" is not an object and reads as an empty side. ServerGone
// gives no serverName, so it looks for a server called "plex" and finds none. ServerRefuses
// reaches Den, but no PUT goes out.
INSTANTIATE_TEST_SUITE_P(
    Cases, PutBackRefusals,
    ::testing::Values(PutBackRefusal{"NotAServerMatch", "rename", false, "{}", "Not a server match entry"},
                      PutBackRefusal{"AlreadyPutBack", "server_match", true, "{}", "Already put back"},
                      PutBackRefusal{"NoDetails", "server_match", false, "not json",
                                     "This entry did not record what the server had before, so it cannot be put back"},
                      PutBackRefusal{"NoPriorMatch", "server_match", false,
                                     R"({"serverType":"plex","serverName":"Den","itemId":"102","prior":"none"})",
                                     "The server had no match before this, and VLX cannot un-match an item"},
                      PutBackRefusal{"ServerGone", "server_match", false,
                                     R"({"serverType":"plex","itemId":"102","prior":{"tmdbId":10001}})",
                                     "plex is no longer connected, so the match cannot be put back"},
                      PutBackRefusal{
                          "ServerRefuses", "server_match", false,
                          R"({"serverType":"plex","serverName":"Den","itemId":"102","prior":{"tmdbId":777}})",
                          "Den refused the change"}));

// A request whose answer is held back, the number of PUTs the server has received by then, and the
// message that must tell the two situations apart.
struct LateFix {
    const char* name;
    const char* heldMethod;
    const char* heldPathEnd;
    std::size_t writesSent;
    const char* message;
};

void PrintTo(const LateFix& c, std::ostream* os) {
    *os << c.name;
}

class LateFixes : public ServerMatchFixTest, public ::testing::WithParamInterface<LateFix> {};

TEST_P(LateFixes, AreNeitherRecordedNorTakenOffTheListAndSayWhetherTheChangeWasSent) {
    const ServerMatchIssue ronin = auditedIssue(kRoninPath);
    ASSERT_EQ(ronin.serverGuid, u"102"_s);
    // The answers are held after the audit, which needs the same server to reply.
    plex.holdAnswersTo(GetParam().heldMethod, GetParam().heldPathEnd);

    // The limit of 1000 milliseconds is what the messages report as "1 seconds"; change both
    // together.
    AuditFixServices services{database, connections, *checker, clock, nullptr, std::chrono::milliseconds(1000)};
    const AuditFixOutcome outcome = autoFixAuditIssues(services, {ronin});

    EXPECT_EQ(outcome.fixed, 0);
    EXPECT_EQ(outcome.results,
              (std::vector<IssueFixResult>{{kRoninPath, false, QString::fromUtf8(GetParam().message)}}));
    EXPECT_EQ(matchPuts(plex).size(), GetParam().writesSent);
    EXPECT_TRUE(entries().empty());
    // The issue stays on the list so that it can be tried again, even where the write may have
    // gone through.
    EXPECT_EQ(keysOf(checker->state().issues), deliberateMismatches());
    // A run that fixed nothing must not ask the server to rescan its libraries.
    for (const auto& request : plex.requests()) EXPECT_EQ(request.path.find("/refresh"), std::string::npos);
}

TEST_F(ServerMatchFixTest, TheRescanAfterARunEndsAtItsLimit) {
    const ServerMatchIssue ronin = auditedIssue(kRoninPath);
    ASSERT_EQ(ronin.serverGuid, u"102"_s);
    // Both sections get an answer, so a missing request to section 2 can be put down to the limit
    // and not to an unknown path.
    for (const char* section : {"1", "2"}) plex.setContainer(std::string("/library/sections/") + section + "/refresh", {});
    plex.holdAnswersTo("GET", "/sections/1/refresh");

    AuditFixServices services{database, connections, *checker, clock, nullptr};
    // This limit covers the rescan as a whole. Section 1 uses it up, so section 2 is no longer
    // asked.
    services.refreshLimit = std::chrono::milliseconds(500);
    const AuditFixOutcome outcome = autoFixAuditIssues(services, {ronin});

    // The fix itself still counts as done; the rescan that ran out of time is reported apart from
    // it.
    EXPECT_EQ(outcome.fixed, 1);
    EXPECT_EQ(outcome.serversNotRefreshed, 1);
    std::vector<std::string> asked;
    for (const auto& request : plex.requests())
        if (request.path.find("/refresh") != std::string::npos) asked.push_back(request.path);
    EXPECT_EQ(asked, std::vector<std::string>{"/library/sections/1/refresh"}) << "asked for more after the limit";
}

// The candidates are looked up before the match is written. Holding "/matches" therefore stops the
// fix with no PUT sent, while holding "/match" lets one PUT through and leaves its effect unknown,
// which is why that message asks for a re-check.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateFixes,
    ::testing::Values(LateFix{"BeforeTheWrite", "GET", "/matches", 0, "The server did not answer within 1 seconds"},
                      LateFix{"AfterTheWrite", "PUT", "/match", 1,
                              "The server did not answer within 1 seconds. The change may have been applied — "
                              "re-check the item before fixing it again"}));

}  // namespace
}  // namespace vlx::match_audit::test
