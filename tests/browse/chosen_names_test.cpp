// Chosen show and film names on a real encrypted library: setting and
// clearing them, the sentences that refuse a name, the clash rule that holds
// a name back, and the drop of the names an old match leaves unused.
#include "app/browse/movies/movie_title_overrides.h"
#include "app/browse/tvshows/series_display_names.h"
#include "app/identify/chosen_names/chosen_name_index.h"
#include "app/identify/chosen_names/title_override_service.h"
#include "tests/browse/chosen_names_fixture.h"
#include "tests/catalog/qt_printing.h"

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each test starts from two shows and two films and goes through three steps: a request names the
// item, a helper runs the service in its own database session, and the stored rows are read back.
// As every helper opens a new session, nothing passes between calls except what the database
// holds. The shows are known by TVDB id and the films by TMDB id, so both ways of identifying an
// item are exercised.
class ChosenNamesTest : public test::ChosenNamesFixture {
protected:
    void SetUp() override {
        ChosenNamesFixture::SetUp();
        addEpisode(u"/lib/TV/Harbour Lights/Season 1/Harbour.Lights.S01E01.mkv"_s, u"Harbour Lights"_s, 81189);
        addEpisode(u"/lib/TV/Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 72001);
        addCachedSeries(81189, u"Harbour Lights"_s);
        // Show 72001 carries two names, "Quiet Marsh" on its episode and "Quiet Marsh (UK)" here.
        // A chosen name can clash with either, and the refusal cases try both.
        addCachedSeries(72001, u"Quiet Marsh (UK)"_s);
        addFilm(u"/lib/Films/Northern Signal (1979).mkv"_s, u"Northern Signal"_s, u"1979"_s, 5001);
        addFilm(u"/lib/Films/Cold Harbour (2011).mkv"_s, u"Cold Harbour"_s, u"2011"_s, 5002);
    }

    // The fields go by position: kind, the service's name, TVDB id, TMDB id, path and year. A show
    // passes its folder as the path and has no year.
    ChosenNameRequest harbourLights() const {
        return {u"show"_s, u"Harbour Lights"_s, 81189, std::nullopt, u"/lib/TV/Harbour Lights"_s, std::nullopt};
    }
    // A film passes the path of the file itself, and its year counts, because films clash only
    // within one year. Swapping the two id slots would still compile but ask about another item.
    ChosenNameRequest coldHarbour() const {
        return {u"movie"_s, u"Cold Harbour"_s, std::nullopt, 5002, u"/lib/Films/Cold Harbour (2011).mkv"_s, u"2011"_s};
    }

    // The origin defaults to "typed", so tests that care about "alias" pass it themselves.
    ChosenNameOutcome set(const ChosenNameRequest& request, const QString& name, const QString& origin = u"typed"_s) {
        return database->run([&](DbSession& session) { return setChosenName(session, request, name, origin, now); });
    }
    ChosenNameOutcome clear(const ChosenNameRequest& request) {
        return database->run([&](DbSession& session) { return clearChosenName(session, request, now); });
    }
    // EXPECT is used because ASSERT can't return from a function that has a result. If loading
    // fails, the failure is recorded and the test goes on with an empty index.
    ChosenNameIndex index() {
        auto loaded = database->run([](DbSession& session) { return loadChosenNameIndex(session); });
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(ChosenNameIndex());
    }
};

TEST_F(ChosenNamesTest, SettingANameStoresItWithItsTrackRecordEntryAndAuditEntry) {
    // The spaces around the name are trimmed before it is stored, so the later checks expect it
    // without them.
    const auto result = set(harbourLights(), u"  Lights of the Harbour "_s, u"alias"_s);

    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    ASSERT_TRUE(result->trackRecordEntryId.has_value());
    // The entry id in the expected value is copied from the result itself, so this comparison
    // proves only the other three fields. The id is proved further down, against the stored track
    // record row.
    EXPECT_EQ(*result,
              (ChosenNameResult{true, u"Lights of the Harbour"_s, u"Harbour Lights"_s, result->trackRecordEntryId}));
    const auto rows = chosenRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, u"show"_s);
    EXPECT_EQ(rows[0].tvdbId, 81189);
    // The request had no TMDB id, so the row keeps null there, not 0.
    EXPECT_EQ(rows[0].tmdbId, std::nullopt);
    EXPECT_EQ(rows[0].name, u"Lights of the Harbour"_s);
    EXPECT_EQ(rows[0].origin, u"alias"_s);
    EXPECT_EQ(rows[0].serviceName, u"Harbour Lights"_s);

    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, *result->trackRecordEntryId);
    EXPECT_EQ(entries[0].changeType, u"title_override"_s);
    EXPECT_EQ(entries[0].sourcePath, u"/lib/TV/Harbour Lights"_s);
    // A show's path is already a folder, so path and directory are equal. For a film the directory
    // is the parent of the file, as the clearing test shows.
    EXPECT_EQ(entries[0].sourceDirectory, u"/lib/TV/Harbour Lights"_s);
    EXPECT_EQ(entries[0].originalFileName, u"Harbour Lights"_s);
    EXPECT_EQ(entries[0].newFileName, u"Lights of the Harbour"_s);
    // The JSON is compared as exact text, so key order and the explicit nulls are part of what is
    // kept. "before" is null because no choice was stored yet.
    EXPECT_EQ(entries[0].details,
              uR"t({"schemaVersion":1,"kind":"show","tvdbId":81189,"tmdbId":null,"serviceName":"Harbour Lights",)t"
              uR"t("before":null,"after":{"name":"Lights of the Harbour","origin":"alias"},"reason":"user"})t"_s);

    const auto audited = audit();
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_EQ(audited[0].operation, u"title_override_set"_s);
    EXPECT_EQ(audited[0].targetPath, u"/lib/TV/Harbour Lights"_s);
    // The audit entry records names as they were in effect: "from" is the service's name here,
    // although the track record's "before" is null for the same change.
    EXPECT_EQ(
        audited[0].details,
        uR"t({"kind":"show","tvdbId":81189,"tmdbId":null,"from":"Harbour Lights","to":"Lights of the Harbour"})t"_s);
}

TEST_F(ChosenNamesTest, ARefusedNameWritesNothingAndSaysWhy) {
    // Ids of 0 and -3 are present but not positive, and the item counts as unmatched just as if
    // both were missing.
    const ChosenNameRequest unmatched{u"movie"_s, u"Home tape"_s, 0, -3, u"/lib/Films/tape.mkv"_s, std::nullopt};
    // Film 7777 is a different film from 5001 but has the same year, 1979, which is what makes the
    // name "Northern Signal" clash.
    const ChosenNameRequest northernSignal1979{u"movie"_s, u"Another"_s, std::nullopt, 7777, u"/x.mkv"_s, u"1979"_s};
    // A zero-width space between blanks counts as no name. Device names are caught in either case,
    // with or without an extension. "the quiet marsh" clashes with "Quiet Marsh" because case and
    // a leading article are ignored, and the sentence then adds the existing spelling in brackets;
    // with an identical spelling it leaves that out.
    const struct {
        ChosenNameRequest request;
        QString name;
        QString sentence;
    } cases[] = {
        {unmatched, u"Tape"_s, u"This film is not matched yet. Use Fix match first, then choose its name."_s},
        {harbourLights(), u"  \u200B "_s, u"Type a name."_s},
        {harbourLights(), u"?!?"_s,
         uR"t(A folder cannot be called "?!?": it has no letters or numbers a folder name can hold. Use letters or numbers.)t"_s},
        {harbourLights(), u"CON.mkv"_s,
         uR"t(A folder cannot be called "CON.mkv": Windows keeps that name for a device. Choose another name.)t"_s},
        {harbourLights(), u"nul.tar"_s,
         uR"t(A folder cannot be called "nul.tar": Windows keeps that name for a device. Choose another name.)t"_s},
        {harbourLights(), u"LPT0"_s,
         uR"t(A folder cannot be called "LPT0": Windows keeps that name for a device. Choose another name.)t"_s},
        {harbourLights(), u"the quiet marsh"_s,
         uR"t(Another show in your library already goes by "the quiet marsh" ("Quiet Marsh"). Two shows with one name would share a folder when files are organised or renamed. Choose a different name.)t"_s},
        {harbourLights(), u"Quiet Marsh (UK)"_s,
         uR"t(Another show in your library already goes by "Quiet Marsh (UK)". Two shows with one name would share a folder when files are organised or renamed. Choose a different name.)t"_s},
        {northernSignal1979, u"Northern Signal"_s,
         uR"t(Another film from the same year already goes by "Northern Signal". Two films with one name and year would share a folder when files are organised or renamed. Choose a different name.)t"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto result = set(c.request, c.name);
        // ASSERT stops here if a name was accepted, since there would be no error to read on the
        // next lines.
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().refused);
        EXPECT_EQ(result.error().message, c.sentence);
    }
    // The cases share one database, so one check after the loop catches a row left by any of them.
    EXPECT_TRUE(chosenRows().empty());
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(audit().empty());
}

TEST_F(ChosenNamesTest, NamesThatShareNoFolderAreAccepted) {
    // This episode has no series id and lies inside the Harbour Lights folder, under another show
    // name. It must not block Harbour Lights from taking the name "Lights".
    addEpisode(u"/lib/TV/Harbour Lights/Season 2/Bonus.mkv"_s, u"Lights"_s, std::nullopt);
    // Same name as film 5001 but the year is 2011. No library row exists for 7777, so the year
    // that counts is the one in the request.
    const ChosenNameRequest northernSignal2011{u"movie"_s, u"Another"_s, std::nullopt, 7777, u"/x.mkv"_s, u"2011"_s};
    // The cases run in order on one database and each accepted name stays. Harbour Lights is first
    // "com10" and then "Lights", so the second case replaces a choice and still has to report a
    // change.
    const struct {
        ChosenNameRequest request;
        QString name;
    } cases[] = {
        {harbourLights(), u"com10"_s},               // not a device name
        {harbourLights(), u"Lights"_s},              // an unmatched show in its own folder
        {northernSignal2011, u"Northern Signal"_s},  // the other film is from another year
        {coldHarbour(), u"Cold Harbour (Director's Cut)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto result = set(c.request, c.name);
        ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
        EXPECT_TRUE(result->changed);
        // The name comes back exactly as given, so the apostrophe and brackets of "Cold Harbour
        // (Director's Cut)" are kept.
        EXPECT_EQ(result->newName, c.name);
    }
}

TEST_F(ChosenNamesTest, ALongNameIsCutTo200Characters) {
    // One character over the limit: the name is shortened to 200 and accepted, not refused.
    const auto result = set(harbourLights(), QString(201, u'h'));
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    EXPECT_EQ(result->newName, QString(200, u'h'));
}

TEST_F(ChosenNamesTest, SettingWhatIsAlreadyInEffectChangesNothing) {
    // Choosing the service's own name while no choice is stored succeeds without writing a row, so
    // there is no track record id to return.
    const auto own = set(harbourLights(), u"Harbour Lights"_s);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(*own, (ChosenNameResult{false, u"Harbour Lights"_s, u"Harbour Lights"_s, std::nullopt}));
    EXPECT_TRUE(chosenRows().empty());

    ASSERT_TRUE(set(harbourLights(), u"Lanterns"_s, u"alias"_s).has_value());
    // Name and origin both equal the stored choice, so this call adds no second track record
    // entry.
    const auto again = set(harbourLights(), u"Lanterns"_s, u"alias"_s);
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->changed);
    EXPECT_EQ(trackRecord().size(), 1u);

    // The same name from another origin is a change of its own.
    const auto typed = set(harbourLights(), u"Lanterns"_s, u"something else"_s);
    ASSERT_TRUE(typed.has_value());
    EXPECT_TRUE(typed->changed);
    const auto rows = chosenRows();
    ASSERT_EQ(rows.size(), 1u);
    // An origin of "something else" is stored as "typed". That differs from the stored "alias",
    // which is why the call counts as a change although the name is the same.
    EXPECT_EQ(rows[0].origin, u"typed"_s);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 2u);
    // "before" and "after" carry the same name and differ only in origin. The row was replaced,
    // not added to, so there is still one choice for the show.
    EXPECT_EQ(
        entries[1].details,
        uR"t({"schemaVersion":1,"kind":"show","tvdbId":81189,"tmdbId":null,"serviceName":"Harbour Lights",)t"
        uR"t("before":{"name":"Lanterns","origin":"alias"},"after":{"name":"Lanterns","origin":"typed"},"reason":"user"})t"_s);
}

TEST_F(ChosenNamesTest, ClearingGoesBackToTheServiceName) {
    // Clearing an item without a choice is a success, not an error: both names are the service's,
    // and neither log gets an entry.
    const auto nothing = clear(coldHarbour());
    ASSERT_TRUE(nothing.has_value());
    EXPECT_EQ(*nothing, (ChosenNameResult{false, u"Cold Harbour"_s, u"Cold Harbour"_s, std::nullopt}));
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(audit().empty());

    ASSERT_TRUE(set(coldHarbour(), u"Harbour in Winter"_s).has_value());
    const auto cleared = clear(coldHarbour());
    ASSERT_TRUE(cleared.has_value()) << cleared.error().message.toStdString();
    EXPECT_TRUE(cleared->changed);
    EXPECT_EQ(cleared->newName, u"Cold Harbour"_s);
    EXPECT_EQ(cleared->previousName, u"Harbour in Winter"_s);
    EXPECT_TRUE(chosenRows().empty());
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id, cleared->trackRecordEntryId);
    // The request's path is the film file, so the directory recorded is its parent.
    EXPECT_EQ(entries[1].sourceDirectory, u"/lib/Films"_s);
    // "after" is null because the track record describes the stored choice, and none is left. The
    // audit entry below describes visible names instead, so its "to" is the service's name.
    EXPECT_EQ(entries[1].details,
              uR"t({"schemaVersion":1,"kind":"movie","tvdbId":null,"tmdbId":5002,"serviceName":"Cold Harbour",)t"
              uR"t("before":{"name":"Harbour in Winter","origin":"typed"},"after":null,"reason":"user"})t"_s);
    const auto audited = audit();
    ASSERT_EQ(audited.size(), 2u);
    EXPECT_EQ(audited[1].operation, u"title_override_clear"_s);
    EXPECT_EQ(audited[1].details,
              uR"t({"kind":"movie","tvdbId":null,"tmdbId":5002,"from":"Harbour in Winter","to":"Cold Harbour"})t"_s);
}

TEST_F(ChosenNamesTest, TheTvdbIdDecidesWhichChoiceBelongsToAnItem) {
    addChosenName(u"movie"_s, 11, std::nullopt, u"By TheTVDB"_s);
    addChosenName(u"movie"_s, std::nullopt, 500, u"By TMDB"_s);
    // This row holds both ids, so a TMDB match on it can still be contradicted by a different TVDB
    // id.
    addChosenName(u"movie"_s, 7, 600, u"For TheTVDB 7"_s);
    addChosenName(u"show"_s, 12, std::nullopt, u"A show"_s);
    const ChosenNameIndex names = index();
    // With 11 and 500 two rows fit, and the TVDB one wins. With 0 the TVDB id counts as missing,
    // so 500 decides. With 8 and 600 the TMDB id fits, but that row belongs to TVDB 7, so nothing
    // is returned; without a TVDB id the same 600 does find it. Id 12 exists only as a show, so a
    // film asking for it gets nothing.
    const struct {
        QString kind;
        std::optional<qint64> tvdb;
        std::optional<qint64> tmdb;
        std::optional<QString> name;
    } cases[] = {
        {u"movie"_s, 11, 500, u"By TheTVDB"_s},       {u"movie"_s, 0, 500, u"By TMDB"_s},
        {u"movie"_s, 8, 600, std::nullopt},           {u"movie"_s, std::nullopt, 600, u"For TheTVDB 7"_s},
        {u"movie"_s, 12, std::nullopt, std::nullopt}, {u"show"_s, 12, -1, u"A show"_s},
        {u"other"_s, 11, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto row = names.resolve(c.kind, c.tvdb, c.tmdb);
        // In the failure text -9 stands for a missing id, a value none of the cases uses.
        EXPECT_EQ(row ? std::optional<QString>(row->name) : std::nullopt, c.name)
            << c.kind.toStdString() << " " << c.tvdb.value_or(-9) << " " << c.tmdb.value_or(-9);
    }
}

TEST_F(ChosenNamesTest, TwoShowsChosenToOneNameAreBothHeldBackUntilOneLeaves) {
    // "The Lanterns" and "LANTERNS" count as one name because case and the leading article are
    // ignored.
    const qint64 harbour = addChosenName(u"show"_s, 81189, std::nullopt, u"The Lanterns"_s);
    const qint64 marsh = addChosenName(u"show"_s, 72001, std::nullopt, u"LANTERNS"_s);

    const ChosenNameIndex clashing = index();
    // The held-back map goes from a choice's row id to the other name it clashes with, so each of
    // the two points at its rival.
    EXPECT_EQ(clashing.heldBack().value(harbour), u"LANTERNS"_s);
    EXPECT_EQ(clashing.heldBack().value(marsh), u"The Lanterns"_s);
    // showName gives only a name that may be used, so it is empty during a clash, while lookup
    // still returns the stored choice.
    EXPECT_EQ(clashing.showName(81189, std::nullopt), std::nullopt);
    EXPECT_EQ(clashing.lookup(u"show"_s, 81189, std::nullopt)->name, u"The Lanterns"_s);

    // Only the library row goes; the choice for 72001 stays stored. A choice whose show is no
    // longer in the library must not hold back another, so "The Lanterns" comes into use in a
    // newly loaded index.
    execute("DELETE FROM library_episodes WHERE series_tvdb_id = 72001");
    const ChosenNameIndex alone = index();
    EXPECT_FALSE(alone.heldBack().contains(harbour));
    EXPECT_EQ(alone.showName(81189, std::nullopt), u"The Lanterns"_s);
}

TEST_F(ChosenNamesTest, TheShowAndFilmListsUseTheServiceNameWhileAChosenNameIsHeldBack) {
    // "Quiet Marsh" is the library name of show 72001. It stays taken even though that show now
    // goes by "Marshes", so 81189 falls back to "Harbour Lights".
    addChosenName(u"show"_s, 81189, std::nullopt, u"Quiet Marsh"_s);
    addChosenName(u"show"_s, 72001, std::nullopt, u"Marshes"_s);
    addChosenName(u"movie"_s, std::nullopt, 5002, u"Northern Signal"_s);
    addChosenName(u"movie"_s, std::nullopt, 5001, u"Signals"_s);
    // Film 5004 is from 1979, like 5001, whose own title is "Northern Signal". Its choice is
    // therefore held back although 5001 is shown as "Signals", while 5002, from 2011, may use the
    // same name.
    addFilm(u"/lib/Films/Other (1979).mkv"_s, u"Cold Harbour"_s, u"1979"_s, 5004);
    addChosenName(u"movie"_s, std::nullopt, 5004, u"Northern Signal"_s);

    const auto shows = database->run([](DbSession& session) { return seriesDisplayNames(session); });
    ASSERT_TRUE(shows.has_value());
    EXPECT_EQ(shows->value(81189), u"Harbour Lights"_s);
    EXPECT_EQ(shows->value(72001), u"Marshes"_s);

    // Two films of 2011 and 1979: a name clashes only with a film of its own year.
    const auto films = database->run([](DbSession& session) { return loadMovieTitleOverrides(session); });
    ASSERT_TRUE(films.has_value());
    EXPECT_EQ(movieTitleOverride(*films, 5002, std::nullopt), u"Northern Signal"_s);
    // An empty result means there is no usable choice, which leaves the film under its service
    // title.
    EXPECT_EQ(movieTitleOverride(*films, 5004, std::nullopt), std::nullopt);
    EXPECT_EQ(movieTitleOverride(*films, 5001, std::nullopt), u"Signals"_s);
    // Only the film whose name is held back is told of the clash.
    EXPECT_TRUE(movieNameConflict(*films, 5004, std::nullopt));
    EXPECT_FALSE(movieNameConflict(*films, 5002, std::nullopt));
    // Film 5003 has neither a library row nor a choice, and the answer is a plain no.
    EXPECT_FALSE(movieNameConflict(*films, 5003, std::nullopt));
}

TEST_F(ChosenNamesTest, ARematchDropsOnlyTheNamesNoLibraryRowStillUses) {
    addChosenName(u"show"_s, 81189, std::nullopt, u"Kept, still in the library"_s);
    // No library row uses 90210 or 44, so this choice is the one to go.
    addChosenName(u"show"_s, 90210, 44, u"Left behind"_s, u"alias"_s);
    // The same number under another kind is another item, so dropping the show's choice must leave
    // this one alone.
    addChosenName(u"movie"_s, 90210, std::nullopt, u"A film, another kind"_s);

    const auto dropped = database->run([&](DbSession& session) {
        // The TMDB ids come first, then the TVDB ids. 81189 is listed as an old id too, but an
        // episode still uses it, so its choice survives. 44 and 90210 lead to the same row, which
        // is dropped and reported once.
        return dropChosenNamesOfOldMatch(session, u"show"_s, u"/lib/TV/Harbour Lights"_s, {44}, {81189, 90210}, now);
    });

    ASSERT_TRUE(dropped.has_value()) << dropped.error().message.toStdString();
    EXPECT_EQ(*dropped, QStringList{u"Left behind"_s});
    const auto rows = chosenRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, u"Kept, still in the library"_s);
    EXPECT_EQ(rows[1].name, u"A film, another kind"_s);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    // The "rematch" reason tells this removal from one the user asked for, which is recorded with
    // "user".
    EXPECT_EQ(entries[0].details,
              uR"t({"schemaVersion":1,"kind":"show","tvdbId":90210,"tmdbId":44,"serviceName":"Service name",)t"
              uR"t("before":{"name":"Left behind","origin":"alias"},"after":null,"reason":"rematch"})t"_s);
    const auto audited = audit();
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_EQ(audited[0].operation, u"title_override_dropped"_s);
    EXPECT_EQ(audited[0].targetPath, u"/lib/TV/Harbour Lights"_s);
}

TEST_F(ChosenNamesTest, ADropInsideAFailedTransactionLeavesNothingBehind) {
    addChosenName(u"show"_s, 90210, std::nullopt, u"Left behind"_s);
    const auto failed = database->run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            auto dropped = dropChosenNamesOfOldMatch(session, u"show"_s, u"/lib/TV/x"_s, {}, {90210}, now);
            // Inside the transaction the drop has succeeded and reports the name. EXPECT is used
            // because the lambda returns a value.
            EXPECT_EQ(dropped.value_or(QStringList()), QStringList{u"Left behind"_s});
            // Returning a failure rolls the transaction back. The removed choice, its track record
            // entry and its audit entry must all be undone together, or the logs would tell of a
            // drop that never happened.
            return dbFailure(DbError::Kind::Failed, u"the rematch failed later"_s);
        });
    });
    EXPECT_FALSE(failed.has_value());
    EXPECT_EQ(chosenRows().size(), 1u);
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(audit().empty());
}

}  // namespace
}  // namespace vlx
