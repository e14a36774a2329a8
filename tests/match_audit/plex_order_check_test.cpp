// The Plex numbering check against the fake Plex peer and the real library:
// which shows Plex numbers differently from their file names, what is kept
// across restarts, and the rules on small tables.

#include "app/match_audit/plex_order_check.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QFile>

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

// Follows the nesting of Plex's own answer, where the file path sits under Media and then Part.
// The show value has to equal the ratingKey of a show given to setSection, such as "10" for Dark,
// or the episode belongs to no show.
Json plexFileEpisode(const std::string& show, const std::string& path, int season, int episode) {
    return {{"grandparentRatingKey", show},
            {"parentIndex", season},
            {"index", episode},
            {"Media", Json::array({{{"Part", Json::array({{{"file", path}}})}}})}};
}

// Gives the fake Plex server one TV library with three shows and saves a library row for each of
// the same paths. The paths agree on both sides, so what the check reports comes from the
// numbering alone.
class PlexOrderCheckTest : public MatchAuditTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines below already use its Plex peer and
        // database.
        MatchAuditTest::SetUp();
        plex.setContainer("/library/sections",
                          {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}, {"title", "Films"}},
                                                      {{"key", "5"},
                                                       {"type", "show"},
                                                       {"title", "TV"},
                                                       {"agent", "tv.plex.agents.series"}}})}});
        // With no settings the library names no ordering of its own, so Dark and Lost fall back to
        // tmdbAiring.
        plex.setContainer("/library/sections/5/prefs", {{"Setting", Json::array()}});
        std::vector<Json> episodes;
        // Dark: Plex counts five files one season on; Lost: the same; Old
        // is set to TheTVDB's order; an episode Plex gives no season.
        for (int n = 1; n <= 5; ++n) {
            // A single zero before n is enough for a two-digit episode number while the loop stays
            // below 10.
            const std::string path = "/srv/Dark/Season 1/Dark.S01E0" + std::to_string(n) + ".mkv";
            // Plex says season 2 where the file and the local row say season 1, so all five
            // episodes of Dark count as differing.
            episodes.push_back(plexFileEpisode("10", path, 2, n));
            localEpisode(QString::fromStdString(path), 1, n);
        }
        episodes.push_back(plexFileEpisode("20", "/srv/Lost/Season 1/Lost.S01E01.mkv", 1, 1));
        localEpisode(u"/srv/Lost/Season 1/Lost.S01E01.mkv"_s, 1, 1);
        Json noSeason = plexFileEpisode("20", "/srv/Lost/Season 1/Lost.S01E02.mkv", 1, 2);
        // Without parentIndex there is nothing to compare for this file. Lost therefore ends with
        // one file compared and one not compared, and is still judged the same.
        noSeason.erase("parentIndex");
        episodes.push_back(noSeason);
        localEpisode(u"/srv/Lost/Season 1/Lost.S01E02.mkv"_s, 1, 2);
        // Season 3 on Plex against season 1 locally would look like a difference, but the show is
        // set to the aired ordering. The check answers cannotTell, with one file compared and none
        // counted as differing.
        episodes.push_back(plexFileEpisode("30", "/srv/Old/Season 1/Old.S01E01.mkv", 3, 1));
        localEpisode(u"/srv/Old/Season 1/Old.S01E01.mkv"_s, 1, 1);
        plex.setSection("5",
                        {{{"ratingKey", "10"}, {"type", "show"}, {"title", "Dark"}},
                         {{"ratingKey", "20"}, {"type", "show"}, {"title", "Lost"}},
                         {{"ratingKey", "30"}, {"type", "show"}, {"title", "Old"}, {"showOrdering", "aired"}}},
                        episodes);
    }

    // Saves the library's side of one file. An ASSERT in a helper like this one leaves the helper
    // only, so the calling test runs on after a failure.
    void localEpisode(const QString& path, int season, int episode) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        // The path starts with a slash, so part 0 is empty, part 1 is "srv" and part 2 is the
        // show: "/srv/Dark/Season 1/..." gives "Dark".
        row.showName = path.section(u'/', 2, 2);
        row.season = season;
        row.episode = episode;
        ASSERT_TRUE(saveLibraryEpisode(*database, row));
    }

    QString storeFile() const { return dir.filePath(u"plex_order_check.json"_s); }
    // Each call opens a new store on the same file, so a second check made in one test behaves
    // like the program after a restart. A test may pass its own server list to make the listing
    // fail or to act in the middle of a run.
    std::unique_ptr<PlexOrderCheck> newCheck(PlexOrderCheck::ServerList servers = {}) {
        // An empty function counts as false, so calling without an argument gives the servers
        // saved in the fixture's database.
        if (!servers) servers = [this] { return plexOrderServers(*database, *connections); };
        return std::make_unique<PlexOrderCheck>(database, PlexOrderCheckStore(storeFile()), std::move(servers), clock);
    }
};

TEST_F(PlexOrderCheckTest, EachShowOfEachPlexServerIsJudgedAndTheResultIsKept) {
    // A second Plex server without a sign-in is left out; Jellyfin is not Plex.
    ServerConnectionRow signedOut;
    signedOut.serverType = u"plex"_s;
    signedOut.name = u"Loft"_s;
    signedOut.url = u"http://127.0.0.1:9"_s;
    // The row is written directly to the table, with no token saved for it, and that is what makes
    // this server signed out.
    ASSERT_TRUE(writeServerConnectionRow(*database, signedOut));

    auto check = newCheck();
    std::vector<std::optional<QString>> phases;
    // Without a receiver object the lambda is called directly by the signal, so each phase is
    // noted at the moment it is set and not after the run.
    QObject::connect(check.get(), &PlexOrderCheck::changed, [&] { phases.push_back(check->state().phase); });
    ASSERT_TRUE(check->runPlexOrderCheck());
    const PlexOrderCheckState state = check->state();
    EXPECT_FALSE(state.running);
    ASSERT_TRUE(state.result);
    // Den alone remains: Loft has no sign-in and the Jellyfin server is not asked.
    ASSERT_EQ(state.result->servers.size(), 1u);
    const PlexOrderServerResult& den = state.result->servers[0];
    EXPECT_EQ(den.server, u"Den");
    EXPECT_FALSE(den.error);
    ASSERT_EQ(den.findings.size(), 3u);
    const PlexOrderFinding& dark = den.findings[0];
    // The tuple compares all the fields at once; the last three numbers are files compared, files
    // differing and files not compared.
    EXPECT_EQ((std::tuple{dark.show, dark.library, dark.ordering, dark.kind, dark.compared, dark.differing,
                          dark.notCompared}),
              (std::tuple{u"Dark"_s, u"TV"_s, u"tmdbAiring"_s, PlexOrderKind::differs, 5, 5, 0}));
    // Each example reads file season, file episode, Plex season, Plex episode, so {1, 2, 2, 2} is
    // S01E02 shown by Plex as S02E02. Five files differ, but three examples are kept.
    EXPECT_EQ(dark.examples, (std::vector<PlexOrderExample>{{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 2, 3}}));
    const PlexOrderFinding& lost = den.findings[1];
    EXPECT_EQ((std::tuple{lost.kind, lost.compared, lost.differing, lost.notCompared}),
              (std::tuple{PlexOrderKind::same, 1, 0, 1}));
    const PlexOrderFinding& old = den.findings[2];
    EXPECT_EQ((std::tuple{old.ordering, old.kind, old.compared, old.differing, old.examples.empty()}),
              (std::tuple{u"aired"_s, PlexOrderKind::cannotTell, 1, 0, true}));
    EXPECT_EQ(phases.front(), u"Starting"_s);
    // The film library is not part of the count, which is why the one show library is 1 of 1.
    EXPECT_NE(std::find(phases.begin(), phases.end(), std::optional(u"Den: library 1 of 1"_s)), phases.end());

    // A new start of the program shows the kept result until a run.
    auto later = newCheck();
    // The new check has not run, so a result can reach it only through the store file.
    later->loadStored();
    ASSERT_TRUE(later->state().result);
    EXPECT_EQ(*later->state().result, *state.result);
}

TEST_F(PlexOrderCheckTest, AServerThatCannotBeReadIsListedWithItsReasonAndARunDoesNotStartTwice) {
    plex.answerHtmlWith(500);
    // Declared before it is filled because the server list below refers to it, and that list is
    // called during the run, when the pointer is already set.
    std::unique_ptr<PlexOrderCheck> check;
    // Starts as true so that the test also fails if the server list is never called.
    bool nestedStarted = true;
    check = newCheck([&]() -> Result<std::vector<PlexOrderServer>> {
        // A second start while this one runs returns at once and changes nothing.
        EXPECT_TRUE(check->runPlexOrderCheck());
        // The outer run must still be marked as running after the inner call has returned; an
        // inner call that ran through and cleared the mark would be caught here.
        nestedStarted = !check->state().running;
        return plexOrderServers(*database, *connections);
    });
    // A server that answers with an error does not fail the run: the call succeeds, and the reason
    // is put on that server's entry.
    ASSERT_TRUE(check->runPlexOrderCheck());
    EXPECT_FALSE(nestedStarted);
    const auto result = check->state().result;
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 1u);
    ASSERT_TRUE(result->servers[0].error);
    EXPECT_TRUE(result->servers[0].error->contains(u"Plex")) << result->servers[0].error->toStdString();
    EXPECT_TRUE(result->servers[0].findings.empty());

    // A sign-in the secure store cannot give now is no reason to leave the
    // server out: it is listed as not read.
    SecureStoreTransforms locked;
    // Protecting works and unprotecting fails, which is the state of a keyring that is present but
    // locked.
    locked.protect = [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
    locked.unprotect = [](const QByteArray&) -> Result<QByteArray, SecureStoreError> {
        return tl::make_unexpected(
            SecureStoreError{SecureStoreErrorKind::KeyUnavailable, u"the keyring is locked"_s, {}});
    };
    // Uses the same database, so Den's row is still found, but its secrets go through the locked
    // transforms.
    const auto lockedConnections = std::make_shared<servers::SavedServerConnections>(
        database,
        std::make_shared<VlxSecureStorage>(dir.filePath(u"support"_s), locked, SecureStoreErrorReporter{}, nullptr,
                                           SecureStoreTiming{}),
        clock);
    auto unreadable = newCheck([&] { return plexOrderServers(*database, *lockedConnections); });
    ASSERT_TRUE(unreadable->runPlexOrderCheck());
    ASSERT_TRUE(unreadable->state().result);
    ASSERT_EQ(unreadable->state().result->servers.size(), 1u);
    EXPECT_EQ(unreadable->state().result->servers[0].server, u"Den"_s);
    // The keyring's own words do not reach the result; the entry carries a general text instead.
    EXPECT_EQ(unreadable->state().result->servers[0].error,
              u"Could not read this server. Check that it is running and reachable, then try again."_s);
    EXPECT_TRUE(unreadable->state().result->servers[0].findings.empty());

    // A failure outside the servers keeps the previous result and says why.
    auto failing = newCheck([]() -> Result<std::vector<PlexOrderServer>> { return tl::make_unexpected(u"no list"_s); });
    // Loading first gives this check whatever the earlier runs left in the shared file, so there
    // is a state that the failed run could wrongly replace.
    failing->loadStored();
    const auto before = failing->state().result;
    // Here the list of servers itself could not be had, so no entry can carry the reason and the
    // run as a whole returns the error.
    ASSERT_FALSE(failing->runPlexOrderCheck());
    EXPECT_EQ(failing->state().result, before);
    // The running mark has to be cleared on the failing way out too, or later starts would be
    // turned away as second starts.
    EXPECT_FALSE(failing->state().running);
}

TEST(PlexOrderRules, FilesAreFoundByFoldedPathOrByAnUnsharedTail) {
    auto row = [](const char* path, int season, int episode) {
        LibraryEpisode episodeRow;
        episodeRow.filePath = QString::fromUtf8(path);
        episodeRow.season = season;
        episodeRow.episode = episode;
        return episodeRow;
    };
    // The first two rows share their last three path parts, and the last two differ only in the
    // case of one folder. The twin has the numbers 7 and 9, so picking it by mistake would show.
    const LocalEpisodeIndex index({row("/home/a/Show/Season 01/Show S01E02.mkv", 1, 2),
                                   row("/home/b/Show/Season 01/Show S01E02.mkv", 1, 2),
                                   row("/home/c/Dark/S1/Dark.S01E01.mkv", 1, 1),
                                   row("/home/d/Show/S02/Show S02E03.mkv", 2, 3),
                                   row("/home/d/show/S02/Show S02E03.mkv", 7, 9)});
    EXPECT_EQ(index.find(u"/HOME/A/show/season 01/show s01e02.mkv"_s), (std::pair{1, 2}));
    // Backslashes count as slashes, so a path written the Windows way still finds its file.
    EXPECT_EQ(index.find(u"\\home\\c\\Dark\\S1\\Dark.S01E01.mkv"_s), (std::pair{1, 1}));
    // No file has this full path, but "dark/s1/dark.s01e01.mkv" belongs to one file only, so that
    // file is taken.
    EXPECT_EQ(index.find(u"/srv/tv/dark/s1/dark.s01e01.mkv"_s), (std::pair{1, 1})) << "by its tail";
    EXPECT_FALSE(index.find(u"/srv/Show/Season 01/Show S01E02.mkv"_s)) << "two files share that tail";
    EXPECT_EQ(index.find(u"/home/d/Show/S02/Show S02E03.mkv"_s), (std::pair{2, 3})) << "its own path, not its twin's";
    // Neither twin has this exact spelling, and both the folded path and the tail fit the two of
    // them. No answer is given rather than a guess between 2x3 and 7x9.
    EXPECT_FALSE(index.find(u"/HOME/D/SHOW/S02/Show S02E03.mkv"_s)) << "two files share that folded path";
    // The tail is the last three parts of the path in lower case. A path with only two parts has
    // no tail, because a season folder and a file name alone would fit many shows.
    EXPECT_EQ(orderCheckTailKey(u"/Show/S01/E1.mkv"_s), u"show/s01/e1.mkv"_s);
    EXPECT_FALSE(orderCheckTailKey(u"/S01/E1.mkv"_s));

    servers::PlexTvLibrary library;
    servers::PlexShowEntry show;
    // The steps below add one setting at a time to show which wins: nothing set gives tmdbAiring,
    // then the library's value counts with its blanks trimmed, then the show's own value goes
    // before the library's.
    EXPECT_EQ(effectiveShowOrdering(library, show), u"tmdbAiring");
    library.showOrdering = u" aired "_s;
    EXPECT_EQ(effectiveShowOrdering(library, show), u"aired");
    show.showOrdering = u"tmdbAiring"_s;
    EXPECT_EQ(effectiveShowOrdering(library, show), u"tmdbAiring");
    library.agent = u"com.plexapp.agents.thetvdb"_s;
    // The agent outranks both settings: the show still says tmdbAiring, yet a library on this
    // TheTVDB agent is taken as aired.
    EXPECT_EQ(effectiveShowOrdering(library, show), u"aired");
}

TEST(PlexOrderRules, OnlyAReadableDocumentOfThisVersionIsTaken) {
    // The header is valid but the contents are damaged in several places: a number among the
    // servers, a negative count, an example with two numbers, an unknown kind, and a string where
    // findings should be a list. Such parts are dropped or mended one by one, and the rest is
    // kept.
    const QByteArray good = R"({"schema":"vlx-plex-order-check","version":1,"checkedAt":"2026-12-15T18:30:00.000Z",
        "servers":[3,{"server":"Den","findings":[
          {"library":"TV","show":"Dark","ordering":"tmdbAiring","kind":"differs","compared":5,"differing":5,
           "notCompared":-1,"examples":[[1,1,2,1],[1,2],[1,2,2,2],[1,3,2,3],[1,4,2,4]]},
          {"show":"Gone","kind":"unknown"}]},{"server":"Loft","error":"Couldn't read","findings":"x"}]})";
    const auto document = plexOrderCheckFromJson(good);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->checkedAt, QDateTime(QDate(2026, 12, 15), QTime(18, 30), Qt::UTC));
    // Three entries go in and two come out, because the bare number 3 is not a server.
    ASSERT_EQ(document->servers.size(), 2u);
    ASSERT_EQ(document->servers[0].findings.size(), 1u) << "the unknown kind is dropped";
    const PlexOrderFinding& dark = document->servers[0].findings[0];
    // The stored -1 is raised to 0, so a count taken from a file is not negative.
    EXPECT_EQ(dark.notCompared, 0);
    // The incomplete [1,2] is skipped without using up a place, and [1,4,2,4] is left out because
    // three examples are already held.
    EXPECT_EQ(dark.examples, (std::vector<PlexOrderExample>{{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 2, 3}}));
    // The server keeps its error although its findings could not be read.
    EXPECT_EQ(document->servers[1].error, u"Couldn't read"_s);
    // What was accepted must survive writing and reading unchanged, so the mended values have to
    // be valid input themselves.
    EXPECT_EQ(plexOrderCheckFromJson(plexOrderCheckToJson(*document)), document);

    // The first three differ from an accepted header in one field each: the version, the date, the
    // schema name. The last is valid JSON but not an object.
    for (const QByteArray& refused : {
             QByteArray(R"({"schema":"vlx-plex-order-check","version":2,"checkedAt":"2026-12-15T18:30:00.000Z","servers":[]})"),
             QByteArray(R"({"schema":"vlx-plex-order-check","version":1,"checkedAt":"yesterday","servers":[]})"),
             QByteArray(R"({"schema":"other","version":1,"checkedAt":"2026-12-15T18:30:00.000Z","servers":[]})"),
             QByteArray("[]")})
        EXPECT_FALSE(plexOrderCheckFromJson(refused)) << refused.toStdString();
}

}  // namespace
}  // namespace vlx::match_audit::test
