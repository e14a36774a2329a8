// Undoing changes that touched only the library: a show merge gives every
// episode its earlier name and match back (except rows changed since) and
// brings back the chosen names it dropped, a chosen title goes back to what
// it was, and films moved to the TV episodes come back as films; on a real
// encrypted database.
#include "app/browse/movies/films_to_episodes.h"
#include "app/browse/tvshows/show_merge.h"
#include "app/catalog/roots/library_removal.h"
#include "app/core/json.h"
#include "app/db/queries/library_finders.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/track_record/undo_library_changes.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

using test::EpisodeValues;

// Seeds a fresh encrypted database, makes a library-only change, sometimes alters rows afterwards,
// then undoes the change and compares the stored rows as flat text. Merges go through the real
// mergeShows, while title changes and film moves are recorded by hand so a test controls their
// journal. An undo runs either by entry id through the dispatcher or directly on an entry held in
// memory, which lets a test pass a stale copy. Rows read before the change and after any later
// edit serve as the expected values. FilmToTvUndoTest builds on the same database, fixed time and
// helpers.
class TrackRecordLibraryUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An invalid temporary directory returns empty paths, so set-up stops here before a
        // database is opened in some other place.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Closes the database while its directory still exists: the fixture's members, the temporary
    // directory among them, are destroyed after TearDown. The result is dropped because the checks
    // of the test are already done.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Tests index the returned ids by the position of the row they passed in, so sources[1] has to
    // be the second row given. A differing count is reported as a failure here, but the list is
    // still returned.
    std::vector<qint64> addEpisodes(const std::vector<EpisodeValues>& rows) {
        std::vector<qint64> ids = test::addEpisodeRows(*database, rows);
        EXPECT_EQ(ids.size(), rows.size());
        return ids;
    }

    // A chosen name belongs to a series through whichever of the two ids is given, and tests leave
    // the other one null. The service name is the same for every row added here, so it shows up as
    // the last column of chosenNames(). A failing ASSERT leaves just this helper, and the calling
    // test runs on.
    void addChosenName(const QString& kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb, const QString& name,
                       const QString& origin = u"typed"_s) {
        ASSERT_TRUE(test::addChosenNameRow(*database, kind, tvdb, tmdb, name, now, origin, u"Service Name"_s));
    }

    // Runs raw SQL beside the features under test, either to imitate a row changing after the
    // recorded change or to reset a table between cases.
    void execute(const QByteArray& sql, const SqlParams& params = {}) {
        auto done = database->run([&](DbSession& session) {
            return session.write(sql, params, {{u"library_episodes"_s, TableChangeKind::Update}});
        });
        ASSERT_TRUE(done.has_value());
    }

    // mergeShows also writes the "show_merge" Track Record entry that the tests load afterwards
    // with entriesOfType. The request pairs each show name with its episode ids and ends with the
    // name that is kept.
    void merge(const ShowMergeRequest& request) {
        auto merged = database->run([&](DbSession& session) { return mergeShows(session, request, now); });
        ASSERT_TRUE(merged.has_value());
    }

    // Every episode row as "<show>|<tvdb>|<tmdb>|<status>|<source>|<confidence>|<notes>", in id order.
    QStringList episodes() {
        QStringList rows;
        auto done = database->run([&](DbSession& session) {
            // The order by id makes the position in the result the order of insertion, which is
            // what lets a test replace or skip single rows by index.
            return session.query(
                "SELECT show_name, series_tvdb_id, series_tmdb_id, match_status, match_source, match_confidence, "
                "match_notes FROM library_episodes ORDER BY id",
                {}, [&](const ResultRow& row) {
                    QStringList values;
                    // A null column is written as NULL, so that a value the undo should have
                    // cleared cannot pass for an empty text.
                    for (int i = 0; i < row.columnCount(); ++i) values << (row.isNull(i) ? u"NULL"_s : row.text(i));
                    rows << values.join(u'|');
                    return true;
                });
        });
        EXPECT_TRUE(done.has_value());
        return rows;
    }

    // Every chosen name as "<kind>|<tvdb>|<tmdb>|<name>|<origin>|<service name>", in id order.
    QStringList chosenNames() {
        QStringList rows;
        auto done = database->run([&](DbSession& session) { return allTitleOverrides(session); });
        EXPECT_TRUE(done.has_value());
        // A failed read becomes an empty list here, so the loop never touches a value that is not
        // there; the check above has already reported the failure.
        for (const TitleOverrideRow& row : done.value_or(std::vector<TitleOverrideRow>{})) {
            // The name given to series 30, for example, becomes "show|30|NULL|Alpha
            // Pick|english|Service Name".
            rows << QStringList{row.kind,
                                row.tvdbId ? QString::number(*row.tvdbId) : u"NULL"_s,
                                row.tmdbId ? QString::number(*row.tmdbId) : u"NULL"_s,
                                row.name,
                                row.origin,
                                row.serviceName.value_or(u"NULL"_s)}
                        .join(u'|');
        }
        return rows;
    }

    // Returns copies as stored at the moment of the call. Calling it again after an undo shows the
    // new revertedAt, while a copy fetched earlier keeps its old state; several tests depend on
    // that difference.
    std::vector<TrackRecordEntry> entriesOfType(const QString& type) {
        auto all = loadTrackRecordEntries(*database);
        EXPECT_TRUE(all.has_value());
        std::vector<TrackRecordEntry> found;
        for (const TrackRecordEntry& entry : all.value_or(std::vector<TrackRecordEntry>{})) {
            if (entry.changeType == type) found.push_back(entry);
        }
        return found;
    }

    // Joins operation and details with one space, so an expected value is the exact JSON text, key
    // order included. Entries come in id order, which makes last() the one written most recently.
    QStringList auditOperations() {
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        QStringList operations;
        for (const AuditLogEntry& entry : rows.value_or(std::vector<AuditLogEntry>{})) {
            operations << entry.operation + u" "_s + entry.details.value_or(QString());
        }
        return operations;
    }

    // Undoes by id, so the dispatcher loads the entries itself and does not see copies a test
    // holds. The null stands where the product tests pass their LibraryRemoval; the changes undone
    // through here touch rows, not files.
    TrackRecordUndoResult undo(const QList<qint64>& ids) {
        QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, nullptr, ids);
        // qWaitFor keeps events running on this thread while it waits, which a bare result() would
        // not. After ten seconds the check fails, and result() then blocks until the run ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    // Writes the entry of a title change without changing a title, so a test can pair any journal
    // with any stored name. A null `before` or `after` means that no chosen name applied on that
    // side. Returns the id that saving filled in.
    qint64 recordTitleChange(const Json& before, const Json& after, const QString& reason = u"user"_s,
                             std::optional<qint64> tvdb = 70, std::optional<qint64> tmdb = std::nullopt) {
        Json journal = Json::object();
        journal["schemaVersion"] = 1;
        journal["kind"] = "show";
        // An id the show does not have is written as an explicit JSON null, so both keys are
        // present in the journal whatever the caller passes.
        journal["tvdbId"] = tvdb ? Json(*tvdb) : Json(nullptr);
        journal["tmdbId"] = tmdb ? Json(*tmdb) : Json(nullptr);
        journal["serviceName"] = "Service Name";
        journal["before"] = before;
        journal["after"] = after;
        journal["reason"] = reason.toStdString();
        TrackRecordEntry entry;
        entry.sourcePath = u"/tv/Named"_s;
        entry.targetPath = u"/tv/Named"_s;
        // The object check has to come first, because reading a key from a const JSON null throws.
        // Without a chosen name the service name stands in: a change from null to "Pick" records
        // "Service Name" as the old name and "Pick" as the new one.
        entry.originalFileName =
            before.is_object() ? QString::fromStdString(before["name"].get<std::string>()) : u"Service Name"_s;
        entry.newFileName =
            after.is_object() ? QString::fromStdString(after["name"].get<std::string>()) : u"Service Name"_s;
        entry.sourceDirectory = u"/tv"_s;
        entry.changedAt = now;
        entry.source = u"Corvanta"_s;
        entry.changeType = u"title_override"_s;
        entry.details = QString::fromStdString(journal.dump());
        EXPECT_TRUE(saveTrackRecordEntry(*database, entry).has_value());
        return entry.id;
    }

    // Declared before the database so that it is destroyed after it, when nothing uses the files
    // in it any more.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    // One fixed time for chosen names, merges and recorded entries keeps the seeded rows
    // independent of the machine's clock.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(6, 30));
};

// Builds the shape that the journal holds under "before" and "after". Where a case passes nullptr
// instead, the JSON value is null and stands for no chosen name.
Json name(const char* text, const char* origin = "typed") {
    return Json{{"name", text}, {"origin", origin}};
}

TEST_F(TrackRecordLibraryUndoTest, UndoingAMergeGivesEveryEpisodeItsEarlierNameAndMatchButKeepsLaterChanges) {
    const auto kept = addEpisodes({{u"/tv/Kept/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s, u"auto"_s, 80}});
    // The four rows differ on purpose: notes "a", "b" and "a" again, and e4 with no show name or
    // match at all. Putting one common name and match back on all of them would therefore fail the
    // comparison, so the undo has to restore row by row.
    const auto sources = addEpisodes({
        {u"/tv/Old/Season 1/e2.mkv"_s, u"Old"_s, 30, std::nullopt, u"Matched"_s, u"auto"_s, 70, u"a"_s},
        {u"/tv/Old/Season 1/e3.mkv"_s, u"Old"_s, 30, std::nullopt, u"Matched"_s, u"auto"_s, 70, u"b"_s},
        {u"/tv/Old/Season 2/e4.mkv"_s, std::nullopt},
        {u"/tv/Old/Season 2/e5.mkv"_s, u"Old"_s, 30, std::nullopt, u"Matched"_s, u"auto"_s, 70, u"a"_s},
    });
    const QStringList before = episodes();
    merge({{{u"Old"_s, sources}, {u"Kept"_s, kept}}, u"Kept"_s});
    // Matched again since the merge: that change stays.
    execute("UPDATE library_episodes SET series_tmdb_id = 99 WHERE id = ?", {sources[1]});
    // Read after the merge and the later edit, so the expected value of the edited row comes from
    // the database and the test need not repeat what a merge writes.
    const QStringList changedSince = episodes();

    const std::vector<TrackRecordEntry> merges = entriesOfType(u"show_merge"_s);
    ASSERT_EQ(merges.size(), 1U);
    const TrackRecordUndoResult result = undo({merges[0].id});
    EXPECT_EQ(result.messages, QStringList());
    EXPECT_EQ(result.undone, 1);
    // Index 0 is the kept show, so index 2 is e3, the row whose series id became 99. The other
    // three merged rows must equal their state before the merge, which is also why the audit entry
    // counts 3 restored and not 4.
    QStringList expected = before;
    expected[2] = changedSince[2];
    EXPECT_EQ(episodes(), expected);
    // Loads the entry again, since merges[0] was read before the undo and would still show it as
    // active.
    EXPECT_TRUE(entriesOfType(u"show_merge"_s).at(0).revertedAt.has_value());
    EXPECT_EQ(auditOperations().last(), uR"(merge_shows_undo {"into":"Kept","restored":3})"_s);

    // A second undo finds nothing to do and says so when asked directly.
    EXPECT_EQ(undo({merges[0].id}).undone, 0);
    // This copy still has no revertedAt, so the refusal that follows can only come from what is
    // stored. Otherwise a caller holding an old entry could undo the merge twice.
    TrackRecordEntry stale = merges[0];
    EXPECT_EQ(undoShowMerge(*database, stale), u"This merge was already undone."_s);
    EXPECT_EQ(episodes(), expected);
}

TEST_F(TrackRecordLibraryUndoTest, AMergeOfManyEpisodesIsUndoneWhole) {
    const auto kept = addEpisodes({{u"/tv/Kept/e0.mkv"_s, u"Kept"_s}});
    std::vector<EpisodeValues> many;
    // All 1200 rows carry the same series ids and match, so a row the undo leaves out shows up as
    // a difference in the final comparison.
    for (int i = 1; i <= 1200; ++i) many.push_back({u"/tv/Big/e%1.mkv"_s.arg(i), u"Big"_s, 5, 6, u"Matched"_s});
    const auto sources = addEpisodes(many);
    const QStringList before = episodes();
    merge({{{u"Big"_s, sources}, {u"Kept"_s, kept}}, u"Kept"_s});
    // Without this check a merge that changed nothing would make the comparison after the undo
    // succeed for no reason.
    ASSERT_NE(episodes(), before);

    TrackRecordEntry entry = entriesOfType(u"show_merge"_s).at(0);
    // An empty optional means the undo has nothing to tell the user. The call also sets revertedAt
    // on the entry passed in, which is checked below without loading it again.
    EXPECT_EQ(undoShowMerge(*database, entry), std::nullopt);
    EXPECT_EQ(episodes(), before);
    EXPECT_TRUE(entry.revertedAt.has_value());
}

TEST_F(TrackRecordLibraryUndoTest, AMergeWhoseEpisodesAllChangedSinceSeparatesNothingAndStaysActive) {
    const auto kept = addEpisodes({{u"/tv/Kept/e1.mkv"_s, u"Kept"_s}});
    const auto sources = addEpisodes({{u"/tv/Old/e2.mkv"_s, u"Old"_s}, {u"/tv/Old/e3.mkv"_s, u"Old"_s}});
    merge({{{u"Old"_s, sources}, {u"Kept"_s, kept}}, u"Kept"_s});
    // Renames both merged rows and spares the kept one, so no row is left that still looks the way
    // the merge left it.
    execute("UPDATE library_episodes SET show_name = 'Renamed Since' WHERE id != ?", {kept[0]});
    const QStringList changedSince = episodes();

    const QString nothing =
        u"Nothing was separated: every episode of this merge has been renamed or matched again since, so each keeps "
        u"that change."_s;
    // Runs twice because a refusal must not mark the entry: the second attempt has to give the
    // same explanation, not say that the merge was already undone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TrackRecordEntry entry = entriesOfType(u"show_merge"_s).at(0);
        EXPECT_EQ(undoShowMerge(*database, entry), nothing);
        EXPECT_FALSE(entriesOfType(u"show_merge"_s).at(0).revertedAt.has_value());
    }
    EXPECT_EQ(episodes(), changedSince);
}

TEST_F(TrackRecordLibraryUndoTest, ChosenNamesTheMergeDroppedComeBackUnlessTakenSince) {
    const auto kept = addEpisodes({{u"/tv/Kept/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s}});
    const auto sources = addEpisodes({{u"/tv/A/e2.mkv"_s, u"A"_s, 30, std::nullopt, u"Matched"_s},
                                      {u"/tv/B/e3.mkv"_s, u"B"_s, std::nullopt, 40, u"Matched"_s},
                                      {u"/tv/C/e4.mkv"_s, u"C"_s, 50, std::nullopt, u"Matched"_s}});
    // The three names meet different fates. Alpha Pick is free and comes back, Beta Pick finds its
    // series under a newer name, and The Gamma Pick collides with a show of another series.
    addChosenName(u"show"_s, 30, std::nullopt, u"Alpha Pick"_s, u"english"_s);
    addChosenName(u"show"_s, std::nullopt, 40, u"Beta Pick"_s);
    addChosenName(u"show"_s, 50, std::nullopt, u"The Gamma Pick"_s);
    merge({{{u"Kept"_s, kept}, {u"A"_s, {sources[0]}}, {u"B"_s, {sources[1]}}, {u"C"_s, {sources[2]}}}, u"Kept"_s});
    // All three names have to be gone after the merge, or their presence later would not prove
    // that the undo brought them back.
    ASSERT_EQ(chosenNames(), QStringList());

    // Since the merge: series 40 got another chosen name, and a show of
    // another series now goes by the third name.
    addChosenName(u"show"_s, std::nullopt, 40, u"Beta Again"_s);
    // The show is called "Gamma Pick" while the dropped name is "The Gamma Pick": the two count as
    // the same name although one has a leading article.
    addEpisodes({{u"/tv/Gamma/e9.mkv"_s, u"Gamma Pick"_s, 77, std::nullopt, u"Matched"_s}});

    TrackRecordEntry entry = entriesOfType(u"show_merge"_s).at(0);
    // Names that stay away do not stop the undo. The episodes are separated, the entry is marked,
    // and one text joins the reason for each name that did not return.
    EXPECT_EQ(undoShowMerge(*database, entry),
              u"Separated again, but the chosen name \"Beta Pick\" did not come back: the show goes by the chosen "
              u"name \"Beta Again\" now. Separated again, but the chosen name \"The Gamma Pick\" did not come back: "
              u"Another show in your library already goes by \"The Gamma Pick\" (\"Gamma Pick\"). Two shows with one "
              u"name would share a folder when files are organised or renamed. Choose a different name."_s);
    EXPECT_TRUE(entry.revertedAt.has_value());
    // Alpha Pick comes second because it was inserted again after Beta Again, and the list is in
    // id order. Its origin "english" has to survive the round trip; a plain new name would say
    // "typed".
    EXPECT_EQ(chosenNames(), (QStringList{u"show|NULL|40|Beta Again|typed|Service Name"_s,
                                          u"show|30|NULL|Alpha Pick|english|Service Name"_s}));
    // Skips the kept show at index 0 and the Gamma episode added last at index 4, leaving the
    // three rows of the merge.
    EXPECT_EQ(episodes().mid(1, 3),
              (QStringList{u"A|30|NULL|Matched|NULL|NULL|NULL"_s, u"B|NULL|40|Matched|NULL|NULL|NULL"_s,
                           u"C|50|NULL|Matched|NULL|NULL|NULL"_s}));
    // "restored" counts episodes, all three of them, while the list of names holds just the one
    // that returned.
    EXPECT_EQ(auditOperations().last(),
              uR"(merge_shows_undo {"into":"Kept","restored":3,"chosenNamesRestored":["Alpha Pick"]})"_s);
}

TEST_F(TrackRecordLibraryUndoTest, AChosenTitleGoesBackToWhatItWas) {
    struct Case {
        const char* name;
        Json before;
        Json after;
        std::optional<const char*> current;  // the stored name when the undo runs
        // In the form chosenNames() returns; an empty list means that the service name applies
        // again.
        QStringList namesAfter;
        // The details part alone; the check puts the operation name in front of it. When a chosen
        // name is removed, "restored" is the service name, and when a cleared one returns,
        // "replaced" is.
        const char* audit;
    };
    const std::vector<Case> cases{
        {"set from nothing is removed",
         nullptr,
         name("Pick"),
         "Pick",
         {},
         R"({"kind":"show","tvdbId":70,"tmdbId":null,"restored":"Service Name","replaced":"Pick"})"},
        {"a change goes back",
         name("Old", "english"),
         name("New"),
         "New",
         {u"show|70|NULL|Old|english|Service Name"_s},
         R"({"kind":"show","tvdbId":70,"tmdbId":null,"restored":"Old","replaced":"New"})"},
        {"a clear comes back",
         name("Old", "alias"),
         nullptr,
         std::nullopt,
         {u"show|70|NULL|Old|alias|Service Name"_s},
         R"({"kind":"show","tvdbId":70,"tmdbId":null,"restored":"Old","replaced":"Service Name"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen names are cleared between cases but Track Record entries pile up, which is why
        // the newest one is taken with back() further down.
        execute("DELETE FROM title_overrides");
        // Stores the name that the recorded change left behind. The clear has none, since its
        // change ended with no chosen name.
        if (c.current) addChosenName(u"show"_s, 70, std::nullopt, QString::fromLatin1(*c.current));
        const qint64 id = recordTitleChange(c.before, c.after);
        const TrackRecordUndoResult result = undo({id});
        EXPECT_EQ(result.messages, QStringList());
        EXPECT_EQ(result.undone, 1);
        // Tells the caller that displayed names are out of date, so it has to be set for a removed
        // name as well as for a restored one.
        EXPECT_TRUE(result.chosenNamesChanged);
        EXPECT_EQ(chosenNames(), c.namesAfter);
        EXPECT_EQ(auditOperations().last(), u"title_override_undo "_s + QString::fromLatin1(c.audit));

        TrackRecordEntry again = entriesOfType(u"title_override"_s).back();
        ASSERT_TRUE(again.revertedAt.has_value());
        again.revertedAt.reset();  // as a run that read the entry before the first undo would hold it
        // The copy claims to be active, so the answer must come from the stored entry. The names
        // are compared again afterwards to show that the second call wrote nothing.
        EXPECT_EQ(undoTitleOverride(*database, again), u"This change was already undone."_s);
        EXPECT_EQ(chosenNames(), c.namesAfter);
    }
}

TEST_F(TrackRecordLibraryUndoTest, AChosenTitleStaysWhenPuttingItBackWouldBeWrong) {
    // Series 88 owns "Taken Name". The last case tries to give series 70 the name "taken name!",
    // which counts as equal although case and punctuation differ.
    addEpisodes({{u"/tv/Other/e1.mkv"_s, u"Taken Name"_s, 88, std::nullopt, u"Matched"_s}});
    struct Case {
        const char* name;
        Json before;
        Json after;
        QString reason;
        // Stored as "Third" in all the cases. In the first it differs from the recorded "Second",
        // which is the reason to refuse; in the last it matches the record, so that refusal can
        // only come from the name conflict.
        const char* current;
        QString message;
    };
    // The second case would also qualify as changed again, because the record ends with no name
    // while "Third" is stored. The expected text shows that the "rematch" reason takes precedence.
    const std::vector<Case> cases{
        {"changed again since", name("First"), name("Second"), u"user"_s, "Third",
         u"The name was changed again after this. Undo the later change first."_s},
        {"dropped by fix match", name("First"), nullptr, u"rematch"_s, "Third",
         u"Fix match removed this name because the show or film was matched to something else. Choose a name again "
         u"with Name… if you want one."_s},
        {"the earlier name is another show's now", name("taken name!"), name("Third"), u"user"_s, "Third",
         u"Another show in your library already goes by \"taken name!\" (\"Taken Name\"). Two shows with one name "
         u"would share a folder when files are organised or renamed. Choose a different name."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute("DELETE FROM title_overrides");
        addChosenName(u"show"_s, 70, std::nullopt, QString::fromLatin1(c.current));
        const QStringList before = chosenNames();
        const qint64 id = recordTitleChange(c.before, c.after, c.reason);
        const TrackRecordUndoResult result = undo({id});
        // A refusal gives one message, counts nothing as undone, reports no changed names and
        // leaves the entry active, so the user can try again once the obstacle is gone.
        EXPECT_EQ(result.messages, QStringList{c.message});
        EXPECT_EQ(result.undone, 0);
        EXPECT_FALSE(result.chosenNamesChanged);
        EXPECT_EQ(chosenNames(), before);
        EXPECT_FALSE(entriesOfType(u"title_override"_s).back().revertedAt.has_value());
    }
}

// Films an earlier version moved to the TV episodes, with the one "film_to_tv"
// Track Record entry it wrote: its undo puts every film row back whole, ids
// and matches included, and takes away the episode rows the move made.
class FilmToTvUndoTest : public TrackRecordLibraryUndoTest {
protected:
    // Fills in match and size fields as well, so the test can tell a film restored whole from one
    // rebuilt from its path. The returned film carries the id that saving gave it.
    LibraryMovie addFilm(const QString& path, const QString& title, qint64 tmdbId) {
        LibraryMovie film;
        film.filePath = path;
        // Takes the last part of the path: "/media/Lost/Lost.S01E01.mkv" gives "Lost.S01E01.mkv".
        film.fileName = path.section(u'/', -1);
        film.extension = u"mkv"_s;
        film.title = title;
        film.tmdbId = tmdbId;
        film.matchStatus = u"Matched"_s;
        film.matchSource = u"auto"_s;
        film.matchConfidence = 64;
        film.fileSize = 1234;
        EXPECT_TRUE(saveLibraryMovie(*database, film).has_value());
        return film;
    }
    // The move and its entry as that version wrote them.
    void moveToTv(const std::vector<qint64>& ids, const QString& folder) {
        // Films, episodes and the entry are written in one transaction, so an error on a later
        // film leaves no half-made move without a record.
        auto moved = database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                Json records = Json::array();
                QString firstPath;
                for (const qint64 id : ids) {
                    auto film = session.select<LibraryMovies>("SELECT * FROM library_movies WHERE id = ?", {id});
                    // Taken before the film row is deleted below, because the snapshot in the
                    // entry is all the undo has to rebuild the row from.
                    auto snapshot = snapshotLibraryRows(session, LibraryRemovalTable::movie, {id});
                    // Two results are checked at once, and the film's own error wins if both
                    // failed. The ids must exist, since front() is used on the result right after.
                    if (!film || !snapshot) return tl::make_unexpected(film ? snapshot.error() : film.error());
                    if (firstPath.isEmpty()) firstPath = film->front().filePath;
                    auto existing = libraryEpisodeByPath(session, film->front().filePath);
                    if (!existing) return tl::make_unexpected(existing.error());
                    // The outer level is the query result and the inner one is whether a row was
                    // found. An episode already indexed for this path is reused, so the file does
                    // not get a second row.
                    LibraryEpisode episode = *existing ? **existing : episodeFromFilm(film->front());
                    if (!*existing) {
                        if (auto saved = saveLibraryEpisode(session, episode); !saved)
                            return tl::make_unexpected(saved.error());
                    }
                    if (auto gone = session.execute("DELETE FROM library_movies WHERE id = ?", {id}); !gone)
                        return gone;
                    // "episodeMade" records whether the move created the episode row. The undo
                    // needs it to take away its own rows and leave alone one that was there
                    // before. The id is known by now because a new episode has just been saved.
                    records.push_back(Json{{"film", rowSnapshotJson(snapshot->front())},
                                           {"episodeId", episode.id},
                                           {"episodeMade", !*existing}});
                }
                Json details{{"schemaVersion", 1}, {"films", std::move(records)}};
                if (!folder.isEmpty()) details["folder"] = folder.toStdString();
                TrackRecordEntry entry;
                // A move of a whole folder is recorded under the folder, a move of single films
                // under the path of the first one.
                entry.sourcePath = folder.isEmpty() ? firstPath : folder;
                entry.targetPath = entry.sourcePath;
                entry.changedAt = now;
                entry.source = u"Corvanta"_s;
                entry.changeType = QString::fromLatin1(kFilmToTvChange);
                entry.details = QString::fromStdString(details.dump());
                if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
                return DbResult<void>{};
            });
        });
        ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    }
    std::vector<LibraryMovie> films() {
        auto rows = database->run([](DbSession& session) { return allLibraryMovies(session); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<LibraryMovie>{});
    }
    std::vector<LibraryEpisode> episodeRows() {
        auto rows = database->run([](DbSession& session) { return allLibraryEpisodes(session); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<LibraryEpisode>{});
    }
};

TEST_F(FilmToTvUndoTest, ItsUndoPutsTheFilmsBackAsTheyWere) {
    const LibraryMovie pilot = addFilm(u"/media/Lost/Lost.S01E01.mkv"_s, u"Lost: Pilot"_s, 4607);
    const LibraryMovie second = addFilm(u"/media/Lost/Lost.S01E02.mkv"_s, u"Lost Two"_s, 4608);
    const LibraryMovie office = addFilm(u"/media/Films/The.Office.S02E03.mkv"_s, u"The Office"_s, 2316);
    // Read back from the database and not taken from the films in memory, so both sides of the
    // later comparison went through storage.
    const std::vector<LibraryMovie> before = films();
    moveToTv({pilot.id, second.id}, u"/media/Lost"_s);
    // The empty folder takes the other form of the entry, where the path is the film's own file
    // and the details have no "folder".
    moveToTv({office.id}, {});
    ASSERT_EQ(episodeRows().size(), 3u);

    const std::vector<TrackRecordEntry> moves = entriesOfType(u"film_to_tv"_s);
    ASSERT_EQ(moves.size(), 2u);

    // Both moves are undone in one run. The count is of entries, so it is 2 although three films
    // come back.
    const TrackRecordUndoResult result = undo({moves[0].id, moves[1].id});
    EXPECT_EQ(result.messages, QStringList());
    EXPECT_EQ(result.undone, 2);
    EXPECT_TRUE(episodeRows().empty());
    const std::vector<LibraryMovie> after = films();
    // Must stop the test on a mismatch, because the loop indexes both lists by the same position.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(before[i].filePath.toStdString());
        // The film gets its old id back and not a new one, so anything that refers to the film by
        // id still finds it.
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].filePath, before[i].filePath);
        EXPECT_EQ(after[i].title, before[i].title);
        EXPECT_EQ(after[i].tmdbId, before[i].tmdbId);
        EXPECT_EQ(after[i].matchStatus, before[i].matchStatus);
        EXPECT_EQ(after[i].matchSource, before[i].matchSource);
        EXPECT_EQ(after[i].matchConfidence, before[i].matchConfidence);
        EXPECT_EQ(after[i].fileSize, before[i].fileSize);
    }
    for (const TrackRecordEntry& entry : entriesOfType(u"film_to_tv"_s)) EXPECT_TRUE(entry.revertedAt.has_value());
    EXPECT_TRUE(auditOperations().last().startsWith(u"film_to_tv_undo"_s));
    EXPECT_EQ(undo({moves[0].id}).undone, 0) << "an undone move is not undone twice";
}

TEST_F(FilmToTvUndoTest, AFilmWhoseEpisodeChangedSinceStaysAnEpisodeAndTheOthersComeBack) {
    const LibraryMovie pilot = addFilm(u"/media/Lost/Lost.S01E01.mkv"_s, u"Lost: Pilot"_s, 4607);
    const LibraryMovie second = addFilm(u"/media/Lost/Lost.S01E02.mkv"_s, u"Lost Two"_s, 4608);
    // The second file was indexed as an episode too; that row was there first and stays.
    LibraryEpisode indexed;
    indexed.filePath = second.filePath;
    indexed.fileName = second.fileName;
    indexed.extension = u"mkv"_s;
    indexed.showName = u"Lost"_s;
    // Saved before the move, so the move finds this row by path and records it as not made by
    // itself.
    ASSERT_TRUE(saveLibraryEpisode(*database, indexed).has_value());
    moveToTv({pilot.id, second.id}, u"/media/Lost"_s);
    // The Switching Yard renamed the pilot's episode since.
    execute("UPDATE library_episodes SET file_path = '/media/Lost/Lost - 1x01.mkv' WHERE file_path = ?",
            {pilot.filePath});

    const std::vector<TrackRecordEntry> moves = entriesOfType(u"film_to_tv"_s);
    ASSERT_EQ(moves.size(), 1u);
    const TrackRecordUndoResult result = undo({moves[0].id});
    // One film stays behind, yet the entry counts as undone: the message reports the exception
    // while the other film is restored.
    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(result.messages,
              QStringList{u"\u201CLost.S01E01.mkv\u201D stays a TV episode: it was renamed, moved or removed from the "
                          u"library since."_s});
    const std::vector<LibraryMovie> back = films();
    ASSERT_EQ(back.size(), 1u);
    // The second film returns under its old id even though its episode row stays, so that file has
    // a row in both tables, as it had before the move.
    EXPECT_EQ(back[0].id, second.id);
    QStringList paths;
    for (const LibraryEpisode& episode : episodeRows()) paths << episode.filePath;
    // Sorting removes any dependence on row order. The renamed pilot comes first because the space
    // after "Lost" sorts before the dot in "Lost.S01E02.mkv".
    paths.sort();
    EXPECT_EQ(paths, (QStringList{u"/media/Lost/Lost - 1x01.mkv"_s, second.filePath}));
}

}  // namespace
}  // namespace vlx
