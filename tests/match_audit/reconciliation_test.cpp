// The comparison of the servers' files with the library's over the fake
// Plex and Jellyfin peers, its pairing rules on small tables, and the store
// of ignored rows.

#include "app/db/tables/track_record_audit_log.h"
#include "app/match_audit/reconciliation_dismissals.h"
#include "app/match_audit/reconciliation_run.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_match_revert.h"
#include "app/match_audit/server_path_translator.h"
#include "app/match_audit/server_sync_rules.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QFile>

namespace vlx::match_audit::test {
namespace {

using servers::ServerMediaItem;
using namespace Qt::StringLiterals;

// (kind word, local path or "", server path or "", note)
using RowKey = std::tuple<QString, QString, QString, QString>;

// Turns the kind into a word so that a failed comparison of row lists can be read. The switch has
// no default, which lets a compiler warn when a new kind is added without a word here.
QString kindWord(ReconciliationKind kind) {
    switch (kind) {
        case ReconciliationKind::serverOnly:
            return u"server_only"_s;
        case ReconciliationKind::localOnly:
            return u"local_only"_s;
        case ReconciliationKind::matchedByName:
            return u"matched_by_name"_s;
        case ReconciliationKind::mismatch:
            return u"mismatch"_s;
    }
    return {};
}

// Cuts each row down to four fields and keeps the order, so a test can state the whole list and an
// extra, missing or moved row fails it. A missing path becomes an empty string.
std::vector<RowKey> rowKeysOf(const ReconciliationResult& result) {
    std::vector<RowKey> keys;
    for (const ReconciliationRow& row : result.rows)
        keys.emplace_back(kindWord(row.kind), row.localPath.value_or(QString()), row.serverPath.value_or(QString()),
                          row.note);
    return keys;
}

// Runs the comparison over the servers saved by the base fixture and keeps what it reported on the
// way, for the tests to look at afterwards.
class ReconciliationRunTest : public MatchAuditTest {
protected:
    // Results come through a callback, one for each server that could be compared, so those
    // delivered before an error are still returned. Pass an outcome to see which servers were
    // tried and what went wrong.
    std::vector<ReconciliationResult> run(ReconciliationRunOutcome* outcome = nullptr) {
        std::vector<ReconciliationResult> results;
        // The texts are those of the latest run only.
        statuses.clear();
        ServerReconciliation::Progress progress{[this](const QString& text) { statuses << text; },
                                                [this](int done, int total) { lastProgress = {done, total}; }};
        const ReconciliationRunOutcome ran = runReconciliation(
            *database, *connections, progress, [&results](ReconciliationResult result) { results.push_back(result); },
            {});
        if (outcome) *outcome = ran;
        return results;
    }
    QStringList statuses;
    // Done and total as last reported, so after a run over several servers it holds the numbers of
    // the last one.
    std::pair<int, int> lastProgress;
};

TEST_F(ReconciliationRunTest, EachServerReportsExactlyWhatDiffersFromTheLibrary) {
    const auto results = run();
    // Den, the Plex server, comes first and Attic, the Jellyfin server, second; the tests rely on
    // this order when they use an index.
    ASSERT_EQ(results.size(), 2u);

    const ReconciliationResult& den = results[0];
    EXPECT_EQ(den.serverName, u"Den");
    EXPECT_EQ(den.serverType, u"plex");
    // Heat, Collateral and the three episodes agree (Collateral has no id on
    // the server; the episodes' show title holds the library's).
    EXPECT_EQ(den.matchedCount, 5);
    // Rows for the server's items come first and the library files that no item claimed follow.
    // Ronin has the same path on both sides and is a mismatch by its id alone.
    EXPECT_EQ(rowKeysOf(den),
              (std::vector<RowKey>{
                  {u"mismatch"_s, kRoninPath, kRoninPath, u"TMDB ID mismatch: Server 10001 vs Local 8195"_s},
                  {u"server_only"_s, QString(), kMysteryPath, u"File exists on server but not in local library"_s},
                  {u"local_only"_s, kDarkPath, QString(), u"File is in local library but not found on server"_s},
              }));
    // The counts must agree with the rows listed above, one of each kind.
    EXPECT_EQ((std::tuple{den.mismatchCount, den.serverOnlyCount, den.localOnlyCount, den.resolvedCount}),
              (std::tuple{1, 1, 1, 0}));
    EXPECT_EQ(den.rows[0].serverName, u"Den");
    // This is Plex's key for the item, which a later fix uses to address it; the fix test below
    // sets up its answers under the same "102".
    EXPECT_EQ(den.rows[0].serverGuid, u"102"_s);
    EXPECT_EQ(den.rows[0].serverTitle, u"The Score"_s);

    const ReconciliationResult& attic = results[1];
    EXPECT_EQ(attic.serverType, u"jellyfin");
    EXPECT_EQ(attic.matchedCount, 0);
    const std::vector<RowKey> atticRows = rowKeysOf(attic);
    // The eight rows are one mismatch, one file that only the server has, and six that only the
    // library has.
    ASSERT_EQ(atticRows.size(), 8u);
    EXPECT_EQ(atticRows[0],
              (RowKey{u"mismatch"_s, kDarkPath, kDarkPath, u"Title mismatch: Server \"Lost\" vs Local \"Dark\""_s}));
    EXPECT_EQ(std::get<0>(atticRows[1]), u"server_only");
    // Everything else of the library is not on this server; the item without
    // a file gives no row.
    EXPECT_EQ(attic.localOnlyCount, 6);
    EXPECT_EQ(statuses.back(), u"Reconciliation complete.");
    EXPECT_TRUE(statuses.contains(u"Comparing 3 server items (disk-first)..."_s));
    // Attic was compared last and has three items. The one without a file makes no row but still
    // counts as done.
    EXPECT_EQ(lastProgress, (std::pair{3, 3}));
}

TEST_F(ReconciliationRunTest, AJellyfinShowListedWithItsEpisodesIsComparedOnce) {
    // Jellyfin lists a show library's series beside their episodes, and the
    // series' episodes are read again.
    const Json dark = {{"Id", "j1"},         {"Type", "Episode"},         {"Name", "Secrets"},
                       {"SeriesName", "Dark"}, {"ParentIndexNumber", 1}, {"IndexNumber", 1},
                       {"Path", kDarkPath.toStdString()}};
    // The same episode is returned twice, once beside its series and once as one of the series'
    // episodes.
    jellyfin.setLibraryItems("lib1", {{{"Id", "s1"}, {"Type", "Series"}, {"Name", "Dark"}}, dark});
    jellyfin.setShowEpisodes("s1", {dark});
    const auto results = run();
    ASSERT_EQ(results.size(), 2u);
    // One match and no server-only row: a second reading of the episode would find its local file
    // already claimed and be reported as missing from the library.
    EXPECT_EQ(results[1].matchedCount, 1);
    EXPECT_EQ(results[1].serverOnlyCount, 0);
    EXPECT_EQ(results[1].mismatchCount, 0);
}

TEST_F(ReconciliationRunTest, ServersThatCannotBeComparedAreSkippedAndNamedWhenNothingCame) {
    ServerConnectionRow tautulli;
    tautulli.serverType = u"tautulli"_s;
    tautulli.name = u"Stats"_s;
    tautulli.url = u"http://127.0.0.1:9"_s;
    ASSERT_TRUE(writeServerConnectionRow(*database, tautulli));
    // Both servers that could be compared answer with an error page, so the run delivers no result
    // at all.
    plex.answerHtmlWith(503);
    jellyfin.answerHtmlWith(503);
    ReconciliationRunOutcome outcome;
    EXPECT_TRUE(run(&outcome).empty());
    EXPECT_EQ(outcome.tried, 2) << "Tautulli is not counted";
    // The names are kept in the order in which the servers were tried.
    EXPECT_EQ(outcome.unreachable, (QStringList{u"Den"_s, u"Attic"_s}));
    // The notice is worked out from the outcome alone, so the cases below need no further run;
    // they change copies of this outcome.
    const auto notice = reconciliationNoticeOf(outcome);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, u"Could not reach your servers");

    ReconciliationRunOutcome one = outcome;
    // Two servers were tried and one is unreachable, so the title names that one instead of
    // speaking of all.
    one.unreachable = {u"Den"_s};
    EXPECT_EQ(reconciliationNoticeOf(one)->title, u"Could not reach Den");
    ReconciliationRunOutcome signedOut = outcome;
    // Servers were tried and none was unreachable, which leaves a missing sign-in as the reason
    // that nothing came.
    signedOut.unreachable.clear();
    EXPECT_EQ(reconciliationNoticeOf(signedOut)->title, u"Your servers have no saved sign-in");
    ReconciliationRunOutcome onlyTautulli;
    EXPECT_FALSE(reconciliationNoticeOf(onlyTautulli)) << "no server tried, nothing to say";
}

TEST_F(ReconciliationRunTest, AFailedLibraryReadEndsTheRunWithItsErrorAndKeepsEarlierResults) {
    // The server answers, but with a string where a list of libraries belongs. That counts as an
    // error of the run and not as an unreachable server.
    jellyfin.setDocument("/Library/VirtualFolders", "not a list");
    ReconciliationRunOutcome outcome;
    const auto results = run(&outcome);
    // Den had already been handed over when Attic failed, and a later error does not take it back.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].serverName, u"Den");
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->contains(u"Jellyfin")) << outcome.error->toStdString();
    // The error has its own text, so no notice is given beside it.
    EXPECT_FALSE(reconciliationNoticeOf(outcome));
}

TEST_F(ReconciliationRunTest, AFixFromARowGoesToThatRowsServerOnlyAndCanBePutBack) {
    // A second Plex server whose item 102 is another film.
    vlx::test::FakePlexServer loft{"loft-token"};
    // The server has to be started before its address is asked for and saved.
    ASSERT_TRUE(loft.start());
    // Loft lists no libraries, so it still gives a result, the third, but none of its items are
    // compared.
    loft.setContainer("/library/sections", {{"Directory", Json::array()}});
    saveServer("plex", "Loft", loft.baseUrl(), "loft-token");
    const auto results = run();
    ASSERT_EQ(results.size(), 3u);
    // Den's first row is the Ronin mismatch on item 102. It is a reference into results, which
    // therefore has to stay unchanged while the row is in use.
    const ReconciliationRow& ronin = results[0].rows[0];
    ASSERT_EQ(ronin.localPath, kRoninPath);
    // The fix asks for the library's id 8195 and gets Ronin; putting it back asks for the earlier
    // server id 10001 and gets The Score. Both answers are needed for the round trip.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    plex.setMatches("102", "tmdb-10001", {{{"guid", "plex://movie/the-score"}, {"name", "The Score"}}});
    // Loft could answer for its own item 102 as well, so a fix sent to the wrong server would go
    // through there and be seen below.
    loft.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});

    ServerMatchFixes fixes(database, connections, *checker, clock);
    const IssueFixOutcome outcome = fixes.fixReconciliationRow(ronin);
    EXPECT_EQ(outcome.status, IssueFixStatus::fixed);
    // The change has to be recorded, since the entry read below is what the revert works from.
    EXPECT_TRUE(outcome.recorded);
    // Lists the changes a server was asked to make, in order, as path and chosen guid. Reading
    // requests do not show up, so an empty list means the server was left as it was.
    const auto puts = [](const vlx::test::FakePlexServer& server) {
        std::vector<std::string> seen;
        for (const auto& request : server.requests())
            if (request.method == "PUT") seen.push_back(request.path + " " + request.params.find("guid")->second);
        return seen;
    };
    EXPECT_EQ(puts(plex), std::vector<std::string>{"/library/metadata/102/match plex://movie/ronin"});
    EXPECT_TRUE(puts(loft).empty()) << "another server of the same type was changed";

    auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    ASSERT_TRUE(entries);
    // One fix writes one entry.
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().sourcePath, kRoninPath);
    ServerMatchRevertService revert(database, connections, clock);
    // The outcome is a success without a message.
    EXPECT_EQ(revert.putBack(entries->front()), (RevertOutcome{true, std::nullopt}));
    // The list covers the whole life of the server, so the fix stands first and the revert after
    // it.
    EXPECT_EQ(puts(plex), (std::vector<std::string>{"/library/metadata/102/match plex://movie/ronin",
                                                     "/library/metadata/102/match plex://movie/the-score"}));
    EXPECT_TRUE(puts(loft).empty());
}

// Pairing rules on a small library, without a server.
LibraryEpisode episodeRow(const QString& path, const char* show, std::optional<qint64> season,
                          std::optional<qint64> episode, std::optional<qint64> tmdb = std::nullopt) {
    LibraryEpisode row;
    row.filePath = path;
    row.showName = QLatin1String(show);
    row.season = season;
    row.episode = episode;
    // This is the id of the series, not of the episode, which is why the rules hold it against the
    // server's show id.
    row.seriesTmdbId = tmdb;
    return row;
}

// Fills only what the rules compare for a film: the path, the title and the TMDB id, which may be
// missing.
LibraryMovie filmRow(const QString& path, const char* title, std::optional<qint64> tmdb) {
    LibraryMovie row;
    row.filePath = path;
    row.title = QLatin1String(title);
    row.tmdbId = tmdb;
    return row;
}

// The title of an episode is the episode's own title. The show's name is not set here, so tests
// that compare shows add showName themselves.
ServerMediaItem serverItem(const QString& path, const char* title, std::optional<int> season = std::nullopt,
                           std::optional<int> episode = std::nullopt) {
    ServerMediaItem item;
    item.filePath = path;
    item.title = QLatin1String(title);
    item.season = season;
    item.episode = episode;
    item.serverType = u"plex"_s;
    return item;
}

TEST(ReconciliationRules, MismatchTextsFollowTheirOrderAndNeverCompareAnEpisodesOwnId) {
    ServerMediaItem matrix = serverItem(u"/m/Matrix.mkv"_s, "The Matrix");
    matrix.tmdbId = 603;
    // The titles are equal here, so the text can come only from the ids 603 and 604.
    EXPECT_EQ(movieMismatchText(matrix, filmRow(u"/m/Matrix.mkv"_s, "The Matrix", 604)),
              u"TMDB ID mismatch: Server 603 vs Local 604"_s);
    // The ids agree, so the titles decide. Neither "The Matrix" nor "Matrix, The" contains the
    // other, which makes this a mismatch, while the plain "Matrix" below is contained and passes.
    EXPECT_EQ(movieMismatchText(matrix, filmRow(u"/m/Matrix.mkv"_s, "Matrix, The", 603)),
              u"Title mismatch: Server \"The Matrix\" vs Local \"Matrix, The\""_s);
    EXPECT_FALSE(movieMismatchText(matrix, filmRow(u"/m/Matrix.mkv"_s, "Matrix", 603))) << "one title holds the other";

    // An episode with an id of its own and an id for its show, so that a comparison using the
    // wrong one of the two would be noticed.
    ServerMediaItem episode = serverItem(u"/t/e.mkv"_s, "Pilot", 1, 2);
    episode.showName = u"Dark"_s;
    episode.tmdbId = 999999;  // the episode's own id
    episode.showTmdbId = 70523;
    // The ids differ too, 70523 against 1, but season and episode are looked at first and their
    // text is the one returned.
    EXPECT_EQ(episodeMismatchText(episode, episodeRow(u"/t/e.mkv"_s, "Dark", 1, 3, 1)),
              u"S/E mismatch: Server S01E02 vs Local S01E03"_s);
    // Numbers, show id and show name agree. The title "Pilot" is not held against the show's name.
    EXPECT_FALSE(episodeMismatchText(episode, episodeRow(u"/t/e.mkv"_s, "Dark", 1, 2, 70523)));
    // With the numbers equal, the show's id is next in line.
    EXPECT_EQ(episodeMismatchText(episode, episodeRow(u"/t/e.mkv"_s, "Dark", 1, 2, 1)),
              u"TMDB ID mismatch: Server 70523 vs Local 1"_s);
    episode.showTmdbId.reset();
    EXPECT_FALSE(episodeMismatchText(episode, episodeRow(u"/t/e.mkv"_s, "Dark", 1, 2, 1)))
        << "without the show's id the episode's own is not held against the series";
    // No id is left to compare, so the names decide, and the server's side is the show name
    // "Dark", not the episode title.
    EXPECT_EQ(episodeMismatchText(episode, episodeRow(u"/t/e.mkv"_s, "Lost", 1, 2)),
              u"Title mismatch: Server \"Dark\" vs Local \"Lost\""_s);
}

TEST(ReconciliationRules, AFixedShowRowSettlesItsSiblingEpisodesOnThatServerOnly) {
    // Builds one mismatched episode whose show is wrong: the titles and the TheTVDB ids differ,
    // while server, item, file and episode number vary by argument.
    const auto mismatch = [](const char* server, const char* guid, const char* file, int episode) {
        ReconciliationRow row;
        row.kind = ReconciliationKind::mismatch;
        row.serverType = u"plex"_s;
        row.serverName = QString::fromLatin1(server);
        row.serverGuid = QString::fromLatin1(guid);
        row.localPath = u"/tv/"_s + QString::fromLatin1(file);
        row.serverTitle = u"Harbor Light Saga"_s;
        row.localTitle = u"Harbour Lights"_s;
        row.localTvdbId = 81189;
        row.serverTvdbId = 81190;
        // Season and episode are the same on both sides, so the dispute is about the show and one
        // fix can settle several episodes.
        row.localSeason = row.serverSeason = 1;
        row.localEpisode = row.serverEpisode = episode;
        return row;
    };
    ReconciliationRow otherShow = mismatch("Den", "503", "Dark.S01E01.mkv", 1);
    // Another show on the server's side, so fixing Harbor Light Saga says nothing about this row.
    otherShow.serverTitle = u"Lost"_s;
    ReconciliationRow serverOnly = mismatch("Den", "504", "zzqx.mkv", 1);
    // Its titles match those of the fixed row, so the kind alone must keep it from being settled.
    serverOnly.kind = ReconciliationKind::serverOnly;
    const auto onPlex = [](const QString& server) {
        ReconciliationResult result;
        result.serverName = server;
        result.serverType = u"plex"_s;
        return result;
    };
    ReconciliationResult den = onPlex(u"Den"_s);
    // The counts are set by hand: three of the four rows are mismatches, and the fourth is the
    // file that only the server has.
    den.matchedCount = 4;
    den.mismatchCount = 3;
    den.rows = {mismatch("Den", "501", "E01.mkv", 1), mismatch("Den", "502", "E02.mkv", 2), otherShow, serverOnly};
    ReconciliationResult attic = onPlex(u"Attic"_s);
    attic.mismatchCount = 1;
    attic.rows = {mismatch("Attic", "601", "E01.mkv", 1)};
    std::vector<ReconciliationResult> results{den, attic};

    // The fixed row is taken from den, a separate copy. The call removes rows from results, and a
    // reference into that list would not survive this.
    settleFixedServerSyncRow(results, den.rows.front());
    EXPECT_EQ(results[0].rows, (std::vector<ReconciliationRow>{otherShow, serverOnly}));
    // Episodes 1 and 2 are settled, so the mismatches go from 3 to 1 and the matches from 4 to 6.
    EXPECT_EQ(results[0].mismatchCount, 1);
    EXPECT_EQ(results[0].matchedCount, 6);
    EXPECT_EQ(results[1].rows.size(), 1u) << "the same show on another server was not changed";
    EXPECT_EQ(results[1].mismatchCount, 1);

    // A film settles only itself.
    ReconciliationRow film = mismatch("Den", "700", "Ronin.mkv", 1);
    // Without season and episode on either side the row stands for a film.
    film.localSeason = film.serverSeason = film.localEpisode = film.serverEpisode = std::nullopt;
    ReconciliationRow sameTitles = film;
    // Titles and ids stay the same and only the item on the server differs, so rows settled by
    // title would wrongly take this one along.
    sameTitles.serverGuid = u"701"_s;
    results = {onPlex(u"Den"_s)};
    results[0].mismatchCount = 2;
    results[0].rows = {film, sameTitles};
    settleFixedServerSyncRow(results, film);
    EXPECT_EQ(results[0].rows, std::vector<ReconciliationRow>{sameTitles});
    EXPECT_EQ(results[0].mismatchCount, 1);
}

TEST(ReconciliationRules, PrefixTranslationWantsALeadingPrefixAndWholeFolderNames) {
    // The first has its folders in lower case, the second has a folder whose name merely ends in
    // "tv", the third has the server's spelling, and the fourth is a Windows path. The cases below
    // refer to them by position.
    const QStringList local{u"/home/me/tv/show/s01/e1.mkv"_s, u"/home/me/mytv/Show/S01/E2.mkv"_s,
                            u"/home/me/tv/Show/S01/E2.mkv"_s, u"D:\\Media\\tv\\Show\\S01\\E3.mkv"_s};
    // A path on the server, the prefix to take off, and the local file expected, or none.
    struct Case {
        QString server;
        QString prefix;
        std::optional<QString> local;
    };
    const std::vector<Case> cases = {
        {u"/data/tv/Show/S01/E1.mkv"_s, u"/data"_s, local[0]},
        {u"/DATA/tv/Show/S01/E1.mkv"_s, u"/data"_s, local[0]},
        {u"D:\\data\\tv\\Show\\S01\\E1.mkv"_s, u"D:\\data"_s, local[0]},
        {u"/data/tv/Show/S01/E2.mkv"_s, u"/data/"_s, local[2]},  // not /mytv/, and its own letter case first
        {u"/srv/tv/Show/S01/E1.mkv"_s, u"/data"_s, std::nullopt},
        {u"/data/tv/Show/S01/E9.mkv"_s, u"/data"_s, std::nullopt},
        {u"/data/tv/Show/S01/E3.mkv"_s, u"/data"_s, local[3]},  // a library on Windows
        {u"/datatv/Show/S01/E1.mkv"_s, u"/data"_s, std::nullopt},  // the prefix ends inside a folder name
    };
    // The prefix is given when the translator is made, so each case makes its own over the same
    // local files.
    for (const Case& c : cases)
        EXPECT_EQ(ServerPathTranslator(c.prefix, local).localPathOf(c.server), c.local) << c.server.toStdString();
}

TEST(ReconciliationRules, PairingByPrefixAndByFileNameClaimsEachLocalFileOnce) {
    ReconciliationLibrary library;
    // The first two episodes share a file name. The first is season 1 episode 1 in a folder called
    // Dark, the second season 2 episode 5 elsewhere, so the better likeness is clear.
    library.episodes = {episodeRow(u"/home/tv/Dark/S01/Dark.S01E01.mkv"_s, "Dark", 1, 1),
                        episodeRow(u"/home/other/Dark.S01E01.mkv"_s, "Dark", 2, 5),
                        episodeRow(u"/home/tv/Lost/S01/Lost.S01E01.mkv"_s, "Lost", 1, 1),
                        episodeRow(u"/home/q/Q.S01E01.mkv"_s, "Q", 2, 5)};
    library.films = {filmRow(u"/home/films/Heat.mkv"_s, "Heat", 949)};
    ServerMediaItem first = serverItem(u"/srv/x/Dark.S01E01.mkv"_s, "Secrets", 1, 1);
    first.showName = u"Dark"_s;
    // The three items differ only in their folder, and all of them could be paired by name with
    // the same local file.
    ServerMediaItem second = first;
    second.filePath = u"/srv/y/Dark.S01E01.mkv"_s;
    ServerMediaItem third = second;
    third.filePath = u"/srv/z/Dark.S01E01.mkv"_s;
    // The order counts: items are handled one after another, and the first one claims the local
    // file before the second and third are looked at.
    const std::vector<ServerMediaItem> items = {
        serverItem(u"/data/tv/Lost/S01/Lost.S01E01.mkv"_s, "Lost", 1, 1), first, second, third,
        serverItem(u"/srv/Q.S01E01.mkv"_s, "Q", 1, 1), serverItem(u"/srv/films/Heat.mkv"_s, "Heat 2")};
    // Only the first item lies under "/data", so the prefix helps there alone; everything under
    // "/srv" is left to the pairing by file name.
    const ReconciliationResult result = reconcileItems(u"Den"_s, u"plex"_s, items, library, u"/data"_s, {});
    // The rows follow the order of the items, with unclaimed library files at the end. "Heat 2"
    // contains "Heat", so the film is paired without a title mismatch, while the numbers of Q
    // differ and turn its pairing into a mismatch.
    EXPECT_EQ(rowKeysOf(result),
              (std::vector<RowKey>{
                  {u"matched_by_name"_s, library.episodes[2].filePath, items[0].filePath.value(),
                   u"Matched via path prefix translation"_s},
                  // the one of the two files of that name that is most like it
                  {u"matched_by_name"_s, library.episodes[0].filePath, first.filePath.value(),
                   u"Matched by filename — paths differ"_s},
                  // scored the same, it picks the claimed file again and stays alone
                  {u"server_only"_s, QString(), second.filePath.value(),
                   u"File exists on server but not in local library"_s},
                  {u"server_only"_s, QString(), third.filePath.value(),
                   u"File exists on server but not in local library"_s},
                  {u"mismatch"_s, library.episodes[3].filePath, u"/srv/Q.S01E01.mkv"_s,
                   u"Matched by filename. S/E mismatch: Server S01E01 vs Local S02E05"_s},
                  {u"matched_by_name"_s, library.films[0].filePath, u"/srv/films/Heat.mkv"_s,
                   u"Matched by filename — paths differ"_s},
                  {u"local_only"_s, library.episodes[1].filePath, QString(),
                   u"File is in local library but not found on server"_s},
              }));
}

TEST(ReconciliationRules, AnEpisodeAndAFilmAtOnePathGiveOneLocalOnlyRowWithBothSidesFacts) {
    ReconciliationLibrary library;
    LibraryEpisode episode = episodeRow(u"/x/a.mkv"_s, "", 1, 1);
    // Removes the name entirely, since the helper would have left an empty one, so that the title
    // can come from the film.
    episode.showName.reset();
    library.episodes = {episode};
    library.films = {filmRow(u"/x/a.mkv"_s, "Alpha", 12)};
    // With no items from the server, each path of the library is left over.
    const ReconciliationResult result = reconcileItems(u"Den"_s, u"plex"_s, {}, library, {}, {});
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].localTitle, u"Alpha"_s);
    // Title and id come from the film and the season from the episode, merged into one row because
    // both have the same path.
    EXPECT_EQ(result.rows[0].localTmdbId, 12);
    EXPECT_EQ(result.rows[0].localSeason, 1);
}

// Each test gets its own empty folder, so no ignored rows carry over from one test to the next.
class ReconciliationDismissalsTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(u"reconciliation_dismissals.json"_s); }
    // Opening for writing empties the file first, and leaving the function closes it, so a store
    // read afterwards sees exactly these bytes.
    void write(const QByteArray& bytes) const {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
};

TEST_F(ReconciliationDismissalsTest, KeysFoldCaseAndBlanksAndSurviveANewStore) {
    ReconciliationRow row;
    row.serverType = u" Plex"_s;
    row.localPath = u"/Films/Heat.mkv "_s;
    row.serverPath = u"/srv/Heat.mkv"_s;
    // The key is the server type and the path, both trimmed and in lower case, with a bar between
    // them. The local path is used although the row has a server path too.
    EXPECT_EQ(reconciliationDismissalKey(row), u"plex|/films/heat.mkv");
    ReconciliationRow localOnly;
    localOnly.localPath = u"/x.mkv"_s;
    // Without a server type the part before the bar is empty, but the bar stays.
    EXPECT_EQ(reconciliationDismissalKey(localOnly), u"|/x.mkv");

    ReconciliationDismissalStore store(file(), clock);
    // The second key consists of blanks only and is not kept.
    store.add({reconciliationDismissalKey(row), u"  "_s});
    // Other letter case for the same file gives the same key, so adding it again leaves one entry.
    row.localPath = u"/films/HEAT.mkv"_s;
    store.add({reconciliationDismissalKey(row)});
    // A store made anew on the file can know the key only from disk.
    EXPECT_EQ(ReconciliationDismissalStore(file(), clock).load(), (QSet<QString>{u"plex|/films/heat.mkv"_s}));
    store.clear();
    ReconciliationDismissalStore reread(file(), clock);
    EXPECT_TRUE(reread.load().isEmpty());
    // Clearing leaves a file with an empty list behind instead of deleting it, and that file is
    // read again as holding nothing.
    QFile written(file());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\"entries\":[]"));
}

TEST_F(ReconciliationDismissalsTest, OnlyWellFormedEntriesOfThisVersionAreRead) {
    // The contents of a file and the keys expected from it.
    struct Case {
        QByteArray file;
        QSet<QString> keys;
    };
    // The first file is accepted and loses only its blank and its number. The others fail as a
    // whole, by a wrong version, a wrong schema name, entries that are not a list, no version, or
    // text that is not JSON, and give no keys.
    const std::vector<Case> cases = {
        {R"({"schema":"vlx-reconciliation-dismissals","version":1,"entries":["","x|/a",3]})", {u"x|/a"_s}},
        {R"({"schema":"vlx-reconciliation-dismissals","version":2,"entries":["x|/a"]})", {}},
        {R"({"schema":"other","version":1,"entries":["x|/a"]})", {}},
        {R"({"schema":"vlx-reconciliation-dismissals","version":1,"entries":"x|/a"})", {}},
        {R"({"schema":"vlx-reconciliation-dismissals","entries":["x|/a"]})", {}},
        {"{not json", {}},
    };
    for (const Case& c : cases) {
        write(c.file);
        // A new store for each case makes sure that the file just written is what gets read.
        EXPECT_EQ(ReconciliationDismissalStore(file(), clock).load(), c.keys) << c.file.toStdString();
    }
    // A newer file is replaced by the next dismissal, holding only that key.
    write(R"({"schema":"vlx-reconciliation-dismissals","version":2,"entries":["x|/a"]})");
    ReconciliationDismissalStore store(file(), clock);
    // The key "x|/a" from the other version is not carried over when the file is written again.
    store.add({u"plex|/b"_s});
    EXPECT_EQ(ReconciliationDismissalStore(file(), clock).load(), (QSet<QString>{u"plex|/b"_s}));
}

}  // namespace
}  // namespace vlx::match_audit::test
