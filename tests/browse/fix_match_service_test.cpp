// The fixes on a real encrypted library: they change exactly the rows the user
// chose and only the columns they set, keep what they replaced in the Track
// Record, drop the chosen names of the old match, and write nothing when
// there is nothing to fix.
#include "app/browse/fix_match/fix_match_service.h"
#include "app/core/json.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/browse/fix_match_fixture.h"
#include "tests/support/stored_words.h"

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class FixMatchServiceTest : public test::FixMatchFixture {
protected:
    // Runs the fix with the fixture's fixed time. The ids choose the rows; shown is the name under
    // which the user saw the show.
    DbResult<FixOutcome> showMatch(const std::vector<qint64>& ids, const QString& shown, const MatchChoice& choice) {
        return database->run([&](DbSession& session) { return applyShowMatch(session, ids, shown, choice, now); });
    }
    Json details(const TrackRecordEntry& entry) { return Json::parse(entry.details.value_or(QString()).toStdString()); }
    // Lists the operations in the order in which the lines were written, as audit() sorts by id.
    QStringList auditOperations() {
        QStringList operations;
        for (const AuditLogEntry& entry : audit()) operations << entry.operation;
        return operations;
    }
};

// Two picks with the same name but different providers and ids, so the tests tell them apart by
// the id columns and not by the show name.
const MatchChoice kHarbourTvdb{u"tvdb"_s, 81189, u"Harbour Lights"_s, u"A lighthouse."_s, std::nullopt, 2004};
const MatchChoice kHarbourTmdb{u"tmdb"_s, 4410, u"Harbour Lights"_s, std::nullopt, std::nullopt, 2019};

// Two folders hold a show stored under the same name; the user fixes one of
// them. The other keeps everything, and the entry names the earlier values.
TEST_F(FixMatchServiceTest, AShowMatchChangesOnlyTheChosenEpisodes) {
    // The two chosen rows differ on purpose: the first has TMDB id 77, the second has no id and a
    // lower-case name. Both must change, as the ids select them and not the spelling.
    const auto chosen = addEpisodes({{u"/tv/Quiet Marsh/Season 1/e1.mkv"_s, u"Quiet Marsh"_s, std::nullopt, 77},
                                     {u"/tv/Quiet Marsh/Season 1/e2.mkv"_s, u"quiet marsh"_s}});
    // Stored under the same name as the first chosen row, so a fix that selected by name would
    // overwrite its id 555 as well.
    const auto other =
        addEpisodes({{u"/tv2/Quiet Marsh/e1.mkv"_s, u"Quiet Marsh"_s, 555, std::nullopt, 1, 1, u"Matched"_s}});

    auto fixed = showMatch(chosen, u"Quiet Marsh"_s, kHarbourTvdb);
    ASSERT_TRUE(fixed.has_value()) << fixed.error().message.toStdString();
    EXPECT_EQ(fixed->changed, 2);
    ASSERT_TRUE(fixed->trackRecordEntryId.has_value());

    for (qint64 id : chosen) {
        const LibraryEpisode row = episode(id);
        EXPECT_EQ(row.showName, u"Harbour Lights"_s);
        EXPECT_EQ(row.seriesTvdbId, 81189);
        // The pick comes from TheTVDB, so the earlier TMDB id 77 has to go; otherwise the row
        // would point at two different series.
        EXPECT_EQ(row.seriesTmdbId, std::nullopt);
        EXPECT_EQ(row.matchStatus, u"Matched"_s);
        EXPECT_EQ(row.matchSource, u"user"_s);
        EXPECT_EQ(row.matchConfidence, 100);
    }
    const LibraryEpisode untouched = episode(other.front());
    EXPECT_EQ(untouched.showName, u"Quiet Marsh"_s);
    EXPECT_EQ(untouched.seriesTvdbId, 555);

    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].changeType, u"fix_match"_s);
    // The source path is the show's folder, one level above the "Season 1" folder that holds both
    // files.
    EXPECT_EQ(entries[0].sourcePath, u"/tv/Quiet Marsh"_s);
    const Json groups = details(entries[0])["groups"];
    // Rows with equal earlier values share one group with one "before" and a list of ids. Here
    // (Quiet Marsh, 77) and (quiet marsh, no id) differ, so each row has its own group.
    ASSERT_EQ(groups.size(), 2u);  // the two rows held different earlier values
    EXPECT_EQ(groups[0]["before"]["show_name"], "Quiet Marsh");
    EXPECT_EQ(groups[0]["before"]["series_tmdb_id"], 77);
    EXPECT_EQ(groups[1]["before"]["show_name"], "quiet marsh");
    EXPECT_EQ(groups[1]["ids"], Json::array({chosen[1]}));

    // A TheTVDB pick also stores its series in the cache, with the year 2004 kept as the text
    // "2004".
    const auto cached = database->run([](DbSession& session) { return cachedSeriesById(session, 81189); });
    // The outer value says that the query worked, the inner one that a series was found; both are
    // needed before the name is read.
    ASSERT_TRUE(cached && cached->has_value());
    EXPECT_EQ((*cached)->name, u"Harbour Lights"_s);
    EXPECT_EQ((*cached)->firstAired, u"2004"_s);

    const auto lines = audit();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].operation, u"fix_match_show"_s);
    const Json audited = Json::parse(lines[0].details.value_or(QString()).toStdString());
    // The audit line lists the names as they were stored, so the two spellings stay apart although
    // they differ only in case.
    EXPECT_EQ(audited["fromStored"], Json::array({"Quiet Marsh", "quiet marsh"}));
}

// The dialog held the rows while the user searched; a probe wrote the codec
// meanwhile. The fix writes its own columns only, so the codec stays.
TEST_F(FixMatchServiceTest, AColumnWrittenWhileTheDialogWasOpenSurvivesTheFix) {
    const auto ids = addEpisodes({{u"/tv/Marsh/e1.mkv"_s, u"Marsh"_s, std::nullopt, std::nullopt, 1, 4}});
    // Written straight to the table after the seeding, so the fix can't know these values from the
    // ids it is given.
    execute("UPDATE library_episodes SET video_codec = 'hevc', episode_title = 'Fog' WHERE id = ?", {ids[0]});

    ASSERT_TRUE(showMatch(ids, u"Marsh"_s, kHarbourTmdb).has_value());
    const LibraryEpisode row = episode(ids[0]);
    EXPECT_EQ(row.videoCodec, u"hevc"_s);
    EXPECT_EQ(row.episodeTitle, u"Fog"_s);
    EXPECT_EQ(row.seriesTmdbId, 4410);
    // A show match leaves the numbering alone: season 1 was seeded and is still there.
    EXPECT_EQ(row.season, 1);
}

TEST_F(FixMatchServiceTest, MoreEpisodesThanOneStatementMayBindAreFixedTogether) {
    std::vector<test::EpisodeSeed> seeds;
    // All seeds share one name and have no ids, so their earlier values are equal.
    for (int i = 1; i <= 1200; ++i) seeds.push_back({u"/tv/Long/e%1.mkv"_s.arg(i), u"Long"_s});
    const auto ids = addEpisodes(seeds);

    auto fixed = showMatch(ids, u"Long"_s, kHarbourTvdb);
    ASSERT_TRUE(fixed.has_value()) << fixed.error().message.toStdString();
    // The count has to cover the whole selection, not just the last batch of ids if the work is
    // split.
    EXPECT_EQ(fixed->changed, 1200);
    for (const LibraryEpisode& row : episodes()) EXPECT_EQ(row.seriesTvdbId, 81189) << row.id;
    // Equal earlier values make one group, and it has to list all 1200 ids even if several
    // statements wrote the rows.
    EXPECT_EQ(details(trackRecord().at(0))["groups"][0]["ids"].size(), 1200u);
}

TEST_F(FixMatchServiceTest, MoreEpisodesThanOneStatementMayBindAreConfirmedTogether) {
    std::vector<test::EpisodeSeed> seeds;
    for (int i = 1; i <= 1234; ++i) seeds.push_back({u"/tv/Many/e%1.mkv"_s.arg(i), u"Many"_s});
    const auto ids = addEpisodes(seeds);

    // The confirmation is filled by position: the episode ids, the film's id, the show's name, and
    // the id of a single confirmed episode. A test leaves empty what doesn't apply.
    auto confirmed = database->run(
        [&](DbSession& session) { return markMatchConfirmed(session, {ids, std::nullopt, u"Many"_s, std::nullopt}, now); });
    ASSERT_TRUE(confirmed.has_value()) << confirmed.error().message.toStdString();
    EXPECT_EQ(confirmed->changed, 1234);
    for (const LibraryEpisode& row : episodes()) EXPECT_EQ(row.matchSource, u"user"_s) << row.id;
}

// TheTVDB id A to TMDB id B: A's cached series and chosen names go when no
// other episode carries A; a chosen name of a series still in use stays.
TEST_F(FixMatchServiceTest, SwitchingToAnotherSeriesDropsWhatOnlyTheOldOneUsed) {
    // The chosen rows carry two old series, 100 and 200. After the fix nothing carries 100, while
    // the row added next, which is not chosen, still carries 200.
    const auto fixedIds = addEpisodes({{u"/tv/A/e1.mkv"_s, u"A"_s, 100}, {u"/tv/A/e2.mkv"_s, u"A"_s, 200}});
    addEpisodes({{u"/tv/Other/e1.mkv"_s, u"Other"_s, 200}});
    for (qint64 tvdb : {100, 200}) {
        CachedSeriesTableData series;
        series.tvdbId = tvdb;
        series.name = u"Series %1"_s.arg(tvdb);
        ASSERT_TRUE(database->run([&](DbSession& session) { return saveCachedSeries(session, series); }));
    }
    // Three names for the three outcomes: show 100 loses its last episode and its name is dropped,
    // show 200 is still in use and keeps its name, and movie 100 shares just the number, not the
    // kind, so it stays.
    addChosenName(u"show"_s, 100, std::nullopt, u"My A"_s);
    addChosenName(u"show"_s, 200, std::nullopt, u"Still Used"_s);
    addChosenName(u"movie"_s, 100, std::nullopt, u"A Film Name"_s);

    auto fixed = showMatch(fixedIds, u"A"_s, kHarbourTmdb);
    ASSERT_TRUE(fixed.has_value()) << fixed.error().message.toStdString();
    EXPECT_EQ(fixed->namesDropped, QStringList{u"My A"_s});

    QStringList kept;
    for (const TitleOverrideRow& name : chosenNames()) kept << name.name;
    // The names come back in id order, so this also fixes the order in which they were added.
    EXPECT_EQ(kept, (QStringList{u"Still Used"_s, u"A Film Name"_s}));
    const auto gone = database->run([](DbSession& session) { return cachedSeriesById(session, 100); });
    const auto stays = database->run([](DbSession& session) { return cachedSeriesById(session, 200); });
    // Both lookups must have worked before their contents count: a series that is gone is an empty
    // result, not an error.
    ASSERT_TRUE(gone && stays);
    EXPECT_FALSE(gone->has_value());
    EXPECT_TRUE(stays->has_value());
    // Both rows lose their TVDB id, even the one whose old series stays in the cache for another
    // show.
    for (qint64 id : fixedIds) EXPECT_EQ(episode(id).seriesTvdbId, std::nullopt);
    EXPECT_TRUE(auditOperations().contains(u"title_override_dropped"_s));
}

TEST_F(FixMatchServiceTest, AnEpisodeFixClearsTheTitleOnlyWhenItsNumbersChange) {
    // The first four values after the name are what goes into the fix or, for the title, what
    // should remain; storedShow and tvdb are the expected row after it.
    struct Case {
        const char* name;
        int season;
        int episode;
        std::optional<QString> show;
        std::optional<QString> title;
        std::optional<QString> storedShow;
        std::optional<qint64> tvdb;
    };
    // The row starts as Marsh, series 9, season 1 episode 4, titled "Fog". Moving it to episode 5
    // clears the title, which belonged to episode 4. Keeping 1 and 4 keeps it. Typing "  Brand New
    // " stores the trimmed name and clears series 9, which belonged to the old show, but the title
    // stays because the numbers did.
    const Case cases[] = {
        {"other numbers", 1, 5, std::nullopt, std::nullopt, u"Marsh"_s, 9},
        {"same numbers", 1, 4, std::nullopt, u"Fog"_s, u"Marsh"_s, 9},
        {"typed show", 1, 4, u"  Brand New  "_s, u"Fog"_s, u"Brand New"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of all cases collect in one database, so the case's name goes into the path to
        // give each its own file.
        const auto ids =
            addEpisodes({{u"/tv/Marsh/%1.mkv"_s.arg(QString::fromLatin1(c.name)), u"Marsh"_s, 9, std::nullopt, 1, 4}});
        // A seed has no title, so it is set here; without it, the case that clears the title would
        // prove nothing.
        execute("UPDATE library_episodes SET episode_title = 'Fog' WHERE id = ?", {ids[0]});
        EpisodeFix fix{ids[0], c.season, c.episode, c.show, std::nullopt, std::nullopt};
        auto fixed = database->run([&](DbSession& session) { return applyEpisodeFix(session, fix, now); });
        ASSERT_TRUE(fixed.has_value());
        EXPECT_EQ(fixed->changed, 1);
        const LibraryEpisode row = episode(ids[0]);
        EXPECT_EQ(row.episode, c.episode);
        EXPECT_EQ(row.episodeTitle, c.title);
        EXPECT_EQ(row.showName, c.storedShow);
        EXPECT_EQ(row.seriesTvdbId, c.tvdb);
        EXPECT_EQ(row.matchSource, u"user"_s);
    }
}

TEST_F(FixMatchServiceTest, ConfirmingAFilmChangesOnlyItsMatchColumns) {
    LibraryMovie film;
    film.filePath = u"/films/Signal.mkv"_s;
    film.fileName = u"Signal.mkv"_s;
    film.extension = u".mkv"_s;
    film.title = u"Northern Signal"_s;
    film.tmdbId = 5001;
    film.matchStatus = u"Needs Review"_s;
    film.matchConfidence = 55;
    film.matchNotes = u"year differs"_s;
    const qint64 id = addFilm(film);
    // The second film copies everything but the path, including TMDB id 5001, so a confirmation
    // that selected by that id would change it too.
    LibraryMovie other = film;
    // Id 0 marks a row that is not stored yet, so the save adds a second film.
    other.id = 0;
    other.filePath = u"/films/Other.mkv"_s;
    addFilm(other);

    auto confirmed =
        database->run([&](DbSession& session) { return markMatchConfirmed(session, {{}, id, {}, {}}, now); });
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->changed, 1);
    const auto stored = films();
    EXPECT_EQ(stored[0].matchStatus, u"Matched"_s);
    EXPECT_EQ(stored[0].matchConfidence, 100);
    // The note explained why the match was in doubt, so it is cleared once the user confirms the
    // match.
    EXPECT_EQ(stored[0].matchNotes, std::nullopt);
    EXPECT_EQ(stored[0].matchSource, u"user"_s);
    // Confirming accepts the match as it stands: the status columns change, the id and the title
    // don't.
    EXPECT_EQ(stored[0].tmdbId, 5001);
    EXPECT_EQ(stored[0].title, u"Northern Signal"_s);
    EXPECT_EQ(stored[1].matchStatus, u"Needs Review"_s);
    EXPECT_EQ(trackRecord().at(0).changeType, u"match_confirmed"_s);
}

// The audit line says which show was confirmed, under which stored names, and
// is written again when the rows were user matches already; a gone row leaves none.
TEST_F(FixMatchServiceTest, ConfirmingAShowAuditsItsNamesEachTime) {
    // One series, TVDB id 10, stored under two names: the user confirms it as "Marsh", but the
    // audit line has to give both.
    const auto ids = addEpisodes({{u"/tv/Marsh/e1.mkv"_s, u"Marsh"_s, 10, std::nullopt, 1, 1, u"Needs Review"_s},
                                  {u"/tv/Marsh/e2.mkv"_s, u"The Marsh"_s, 10, std::nullopt, 1, 2, u"Needs Review"_s}});
    const auto confirm = [&](const MatchConfirmation& confirmation) {
        return database->run([&](DbSession& session) { return markMatchConfirmed(session, confirmation, now); });
    };
    // Four calls leave three lines. The first changes both rows. The second finds them confirmed
    // and changes none, but is still audited. The third confirms a single episode, also unchanged.
    // The last names row 999, which doesn't exist, and leaves no line.
    ASSERT_EQ(confirm({ids, std::nullopt, u"Marsh"_s, std::nullopt}).value().changed, 2);
    ASSERT_EQ(confirm({ids, std::nullopt, u"Marsh"_s, std::nullopt}).value().changed, 0);
    ASSERT_EQ(confirm({{ids[0]}, std::nullopt, {}, ids[0]}).value().changed, 0);
    ASSERT_EQ(confirm({{999}, std::nullopt, {}, 999}).value().changed, 0);

    QStringList lines;
    for (const AuditLogEntry& entry : audit())
        if (entry.operation == u"match_confirmed"_s) lines << entry.details.value_or(QString());
    // Compares the whole text, so the names of the keys and the choice between show and episodeId
    // are fixed here as well.
    EXPECT_EQ(lines, (QStringList{uR"({"show":"Marsh","storedNames":["Marsh","The Marsh"]})"_s,
                                  uR"({"show":"Marsh","storedNames":["Marsh","The Marsh"]})"_s,
                                  uR"({"episodeId":%1})"_s.arg(ids[0])}));
}

// A film matched to the picked record; its chosen name of the old film goes
// unless another film still carries that id.
TEST_F(FixMatchServiceTest, AFilmMatchTakesThePickAndKeepsAChosenNameStillInUse) {
    LibraryMovie film;
    film.filePath = u"/films/a.mkv"_s;
    film.fileName = u"a.mkv"_s;
    film.extension = u".mkv"_s;
    film.title = u"Wrong"_s;
    film.year = u"1990"_s;
    film.tmdbId = 7;
    const qint64 id = addFilm(film);
    // The same film at another path: it also carries TMDB id 7, which keeps that id in use after
    // the first film is fixed.
    film.id = 0;
    film.filePath = u"/films/b.mkv"_s;
    addFilm(film);
    addChosenName(u"movie"_s, std::nullopt, 7, u"Kept Name"_s);

    // This pick has a poster but no year, to show what happens to a column for which the pick has
    // no value.
    const MatchChoice pick{u"tmdb"_s, 5002, u"Northern Signal"_s, std::nullopt, u"http://x/p.jpg"_s, std::nullopt};
    auto fixed = database->run([&](DbSession& session) { return applyFilmMatch(session, id, pick, now); });
    ASSERT_TRUE(fixed.has_value());
    EXPECT_TRUE(fixed->namesDropped.isEmpty());
    // The fixed film was added first, so it comes first in id order.
    const LibraryMovie stored = films().front();
    EXPECT_EQ(stored.title, u"Northern Signal"_s);
    // The pick has no year, so the stored 1990 stays instead of being emptied.
    EXPECT_EQ(stored.year, u"1990"_s);
    EXPECT_EQ(stored.tmdbId, 5002);
    EXPECT_EQ(stored.posterUrl, u"http://x/p.jpg"_s);
    EXPECT_EQ(chosenNames().size(), 1u);
}

TEST_F(FixMatchServiceTest, AnItemGoneBeforeTheFixWritesNothing) {
    // No row has the id 4242. A missing item is not an error: each call succeeds and reports no
    // changes.
    auto show = showMatch({4242}, u"Gone"_s, kHarbourTvdb);
    auto film = database->run([&](DbSession& session) { return applyFilmMatch(session, 4242, kHarbourTmdb, now); });
    auto reclassified = database->run([&](DbSession& session) { return reclassifyToMovie(session, 4242, now); });
    ASSERT_TRUE(show && film && reclassified);
    EXPECT_EQ(show->changed + film->changed + reclassified->changed, 0);
    // Both logs must stay empty, so that no entry claims a change that did not happen.
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(audit().empty());
}

TEST_F(FixMatchServiceTest, AnEpisodeReclassifiedAsAFilmKeepsTheFactsOfItsFile) {
    // The show is called "Misc" but the file name holds a title and a year, so the checks below
    // can tell which of them the film was built from.
    const auto ids =
        addEpisodes({{u"/tv/Misc/Northern.Signal.1979.1080p.mkv"_s, u"Misc"_s, 9, std::nullopt, 1, 1, u"Matched"_s}});
    // These facts describe the file and not the match, so they have to move with it to the other
    // table.
    execute("UPDATE library_episodes SET video_codec = 'h264', file_size = 777, file_hash = 'abc' WHERE id = ?",
            {ids[0]});

    auto moved = database->run([&](DbSession& session) { return reclassifyToMovie(session, ids[0], now); });
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->changed, 1);
    EXPECT_TRUE(episodes().empty());
    const auto stored = films();
    ASSERT_EQ(stored.size(), 1u);
    // Title and year come from the file name: "Northern.Signal.1979.1080p.mkv" gives "Northern
    // Signal" and "1979", with the resolution left out.
    EXPECT_EQ(stored[0].title, u"Northern Signal"_s);
    EXPECT_EQ(stored[0].year, u"1979"_s);
    EXPECT_EQ(stored[0].videoCodec, u"h264"_s);
    EXPECT_EQ(stored[0].fileSize, 777);
    EXPECT_EQ(stored[0].fileHash, u"abc"_s);
    // The episode was "Matched", but to a series; that says nothing about a film, so the new row
    // starts as "Unknown".
    EXPECT_EQ(stored[0].matchStatus, u"Unknown"_s);
    const Json record = details(trackRecord().at(0));
    // The entry holds both sides of the move, the removed episode's id and the added film's id,
    // because the row gets a new place in another table.
    EXPECT_EQ(record["removed"]["rows"][0]["id"], ids[0]);
    EXPECT_EQ(record["added"]["rows"][0]["id"], stored[0].id);
}

// A film in a season folder: every film under its show folder becomes an
// episode, none of a sibling folder that only begins with the same letters.
TEST_F(FixMatchServiceTest, AWholeShowFolderOfFilmsBecomesEpisodesInOneChange) {
    qint64 chosen = 0;
    for (const QString& path : {u"/tv/Marsh/Season 02/Marsh.S02E01.mkv"_s, u"/tv/Marsh/Marsh.S01E01.mkv"_s,
                                u"/tv/Marsh 2/Marsh.2.S01E01.mkv"_s}) {
        LibraryMovie film;
        film.filePath = path;
        film.fileName = path.section(u'/', -1);
        film.extension = u".mkv"_s;
        const qint64 id = addFilm(film);
        // Keeps the id of the first film, the one inside "Season 02". The fix must go up from
        // there to /tv/Marsh to find the film that lies directly in the show's folder.
        if (chosen == 0) chosen = id;
    }
    auto moved =
        database->run([&](DbSession& session) { return reclassifyShowFolderToEpisodes(session, chosen, now); });
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    // Two of the three films move: the one in the season folder and the one beside it. "/tv/Marsh
    // 2" begins with "/tv/Marsh" but is a different folder, so its film stays.
    EXPECT_EQ(moved->changed, 2);
    QStringList episodePaths;
    for (const LibraryEpisode& row : episodes()) episodePaths << row.filePath;
    // Sorted by path, so the check doesn't depend on the order in which the fix handles the films.
    episodePaths.sort();
    EXPECT_EQ(episodePaths, (QStringList{u"/tv/Marsh/Marsh.S01E01.mkv"_s, u"/tv/Marsh/Season 02/Marsh.S02E01.mkv"_s}));
    ASSERT_EQ(films().size(), 1u);
    EXPECT_EQ(films()[0].filePath, u"/tv/Marsh 2/Marsh.2.S01E01.mkv"_s);
    const auto entries = trackRecord();
    // Both files are one change to the user, so there is one entry with two removed rows and not
    // two entries.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(details(entries[0])["removed"]["rows"].size(), 2u);
}

TEST_F(FixMatchServiceTest, HomeVideosPromotedAsTvTakeTheirNumbersFromTheirNames) {
    // Two names carry a season and an episode number, the third carries none.
    const std::vector<qint64> ids{addHomeVideo(u"/home/clips/Marsh.S02E03.mp4"_s),
                                  addHomeVideo(u"/home/clips/Marsh.S02E04.mp4"_s),
                                  addHomeVideo(u"/home/clips/birthday.mp4"_s)};
    auto promoted = database->run(
        [&](DbSession& session) { return promoteHomeVideos(session, ids, PromoteTo::tv, kHarbourTvdb, now); });
    ASSERT_TRUE(promoted.has_value());
    EXPECT_EQ(promoted->changed, 3);
    EXPECT_TRUE(homeVideos().empty());
    std::vector<std::pair<std::optional<int>, std::optional<int>>> numbers;
    for (const LibraryEpisode& row : episodes()) {
        numbers.emplace_back(row.season, row.episode);
        // The name comes from the pick, although two of the files are called "Marsh".
        EXPECT_EQ(row.showName, u"Harbour Lights"_s);
        EXPECT_EQ(row.seriesTvdbId, 81189);
        EXPECT_EQ(row.matchSource, u"user"_s);
    }
    // S02E03 gives (2, 3) and S02E04 gives (2, 4); "birthday" has no numbers and becomes (1, 1).
    // The pairs hold optionals, so a number left unset would not pass for a 1.
    const decltype(numbers) expected{{2, 3}, {2, 4}, {1, 1}};
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(trackRecord().at(0).changeType, u"promote_home_video"_s);
}

// Files of a dissolved show come back as Pending Switching Yard items; a
// missing file's row stays, and a file already in the Yard gets no second item.
TEST_F(FixMatchServiceTest, ADissolvedShowSendsItsFilesToTheSwitchingYard) {
    // Real files are needed here, because the result depends on whether an episode's file is on
    // disk.
    const QString folder = dir.filePath(u"tv/Marsh"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList present;
    for (const char* name : {"Marsh.S01E01.mkv", "Marsh.S01E02.mkv", "Marsh.S01E03.mkv"}) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile returns the path it was opened with, folder included, so present holds full paths
        // that can be used as the episodes' file paths.
        present << file.fileName();
    }
    // The first three rows have files on disk; the fourth names a file that was not created.
    const auto ids = addEpisodes({{present[0], u"Marsh"_s, 300},
                                  {present[1], u"Marsh"_s, 300},
                                  {present[2], u"Marsh"_s, 300},
                                  {folder + u"/Marsh.S01E04.mkv"_s, u"Marsh"_s, 300}});
    // The third file is in the Yard before the show is dissolved, with the status "Renamed".
    MediaItem already;
    already.originalPath = present[2];
    already.fileName = u"Marsh.S01E03.mkv"_s;
    already.extension = u".mkv"_s;
    already.type = YardItemType::Tv;
    already.status = StoredYardStatus::fromText(u"Renamed"_s);
    ASSERT_TRUE(database->run([&](DbSession& session) { return saveMediaItem(session, already); }));

    // Takes the database itself and not a session, so it is called directly instead of inside
    // run().
    auto dissolved = dissolveShow(*database, ids, u"Marsh"_s, now);
    ASSERT_TRUE(dissolved.has_value()) << dissolved.error().message.toStdString();
    // Counts the episodes that left the library, not the new Yard items: the third file's row goes
    // too, although its item was there already.
    EXPECT_EQ(dissolved->changed, 3);
    const auto left = episodes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, ids[3]);
    const auto items = yardItems();
    // One item from before and two new ones. The earlier item has the lowest id, so the new ones
    // start at items[1].
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].originalPath, present[0]);
    EXPECT_EQ(items[1].status, u"Pending"_s);
    EXPECT_EQ(items[1].type, u"TV"_s);
    EXPECT_EQ(items[2].originalPath, present[1]);
    EXPECT_EQ(trackRecord().at(0).changeType, u"dissolve_show"_s);
}

// Each file goes back as its root's kind says: an episode of a TV root
// stays an episode in the Yard even where its name reads as a film.
TEST_F(FixMatchServiceTest, ADissolvedShowsFilesTakeTheirRootsKindInTheYard) {
    // Makes "Drive" a TV root; "loose" lies outside it and belongs to no root.
    LibraryRoot shows;
    shows.path = dir.filePath(u"Drive"_s);
    shows.type = RootKind::Tv;
    ASSERT_TRUE(saveLibraryRoot(*database, shows).has_value());
    QStringList present;
    // Both files have the same name, so a difference in the result can come only from where they
    // lie.
    for (const QString& name : {u"Drive/Marsh/Marsh (2019).mkv"_s, u"loose/Marsh/Marsh (2019).mkv"_s}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(name)).path()));
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        present << file.fileName();
    }
    const auto ids = addEpisodes({{present[0], u"Marsh"_s, 300}, {present[1], u"Marsh"_s, 300}});

    auto dissolved = dissolveShow(*database, ids, u"Marsh"_s, now);
    ASSERT_TRUE(dissolved.has_value()) << dissolved.error().message.toStdString();
    const auto items = yardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].originalPath, present[0]);
    EXPECT_EQ(items[0].type, YardItemType::Tv);
    // Without a root to decide, the name does: "Marsh (2019)" reads as a film with its year.
    EXPECT_EQ(items[1].type, YardItemType::Movie);
}

TEST_F(FixMatchServiceTest, AShowIsRepresentedByItsFirstEpisodeUnlessALaterOneHasATvdbSeries) {
    // Works on rows in memory, with nothing stored. " Marsh " counts as "Marsh" once trimmed, and
    // the blank name of the last row makes no show.
    std::vector<LibraryEpisode> all(4);
    all[0].id = 1, all[0].showName = u" Marsh "_s;
    all[1].id = 2, all[1].showName = u"Marsh"_s, all[1].seriesTvdbId = 81189;
    all[2].id = 3, all[2].showName = u"Marsh"_s, all[2].seriesTvdbId = 90210;
    all[3].id = 4, all[3].showName = u"  "_s;
    const auto shows = libraryShowsByName(all);
    ASSERT_EQ(shows.size(), 1u);
    // Row 1 comes first but has no TVDB id, so row 2 replaces it. Row 3 has one too, but comes too
    // late to replace row 2.
    EXPECT_EQ(shows.at(u"Marsh"_s).id, 2);
}

}  // namespace
}  // namespace vlx
