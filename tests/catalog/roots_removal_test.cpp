/*
 * Exercises taking rows out of the library and putting them back, on the fixture's real database.
 * A removal runs a deletion supplied by the caller, writes a track record entry and an audit entry
 * for each removed row, and can add a scan exclusion; undo works from the JSON details in those
 * entries, so tests read the entries after removing and hand them back. Further tests use the same
 * fixture to build removal targets, relink or purge missing files and move home items to episodes
 * and films. Database, settings, clock and storage state are shared through the base fixtures.
 */
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/library_row_operations.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/json.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/roots_fixture.h"

#include <nlohmann/json.hpp>

namespace vlx::test {
namespace {


// Puts the removal service and its exclusions on top of the root fixture, with helpers that insert
// episodes, read both logs back and wrap a row deletion for the service.
class LibraryRemovalTest : public RootsTest {
protected:
    void SetUp() override {
        // Has to run first: the settings, the database and the library folder used below come from
        // the base fixtures.
        RootsTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        // Takes the exclusions by dereferencing the pointer, so they must have been created on the
        // line before.
        removal = std::make_unique<LibraryRemoval>(database, *exclusions, clock);
        // Rows and expected paths are built on the canonical spelling. Tests that pass library()
        // instead check that the code brings a caller's spelling to the same form.
        base = canonicalLibraryPath(library());
    }

    // Inserts a database row without creating a file, and returns the id the row has after saving.
    // The score of 7.5 gives undo a value that must survive the trip through the JSON details.
    qint64 putEpisode(const QString& relative, const QString& show = QStringLiteral("Show")) {
        LibraryEpisode row;
        row.filePath = base + QLatin1Char('/') + relative;
        row.fileName = lastSegmentOfPath(row.filePath);
        row.extension = QStringLiteral(".mkv");
        row.showName = show;
        row.qualityScore = 7.5;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }
    // Ordering by id keeps the entries in the order they were written, so tests can pick them by
    // position. A failed query is reported as a test failure and yields an empty list instead of
    // reading a missing result.
    std::vector<TrackRecordEntry> entries() {
        auto rows = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }
    std::vector<AuditLogEntry> audits() {
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<AuditLogEntry>{};
    }
    // Turns a function that deletes one row into the deletion a removal expects. The function
    // pointer and the ids are copied into the lambda, so it does not depend on the caller's
    // variables. It works in the session it is given, which lets the rows go in the same
    // transaction as the log entries.
    LibraryRemoval::Deletion deleting(DbResult<int> (*deleteOne)(DbSession&, qint64), std::vector<qint64> ids) {
        return [deleteOne, ids](DbSession& session) -> DbResult<int> {
            int total = 0;
            for (qint64 id : ids) {
                auto deleted = deleteOne(session, id);
                // Stops at the first error and passes it on, so a half-finished deletion is not
                // reported as a total.
                if (!deleted) return deleted;
                total += *deleted;
            }
            return total;
        };
    }

    // Declared before removal, so it is destroyed after it; removal was built from this object.
    std::unique_ptr<ScanExclusions> exclusions;
    std::unique_ptr<LibraryRemoval> removal;
    QString base;
};

// Follows three episodes through removal with exclusions, a rescan of one of them and undo.
TEST_F(LibraryRemovalTest, RemovedAndIgnoredEpisodesComeBackWithUndo) {
    const std::vector<qint64> ids{putEpisode(QStringLiteral("Show/e1.mkv")), putEpisode(QStringLiteral("Show/e2.mkv")),
                                  putEpisode(QStringLiteral("Show/e3.mkv"))};
    // 1e999 is beyond the range of a double and is stored as infinity. JSON has no such number, so
    // the details hold null for it, and undo brings the row back without a score.
    exec("UPDATE library_episodes SET quality_score = 1e999 WHERE id = ?", {ids[0]});
    const auto recorded =
        removal->recordLibraryRemoval(LibraryRemovalTable::episode, ids, deleting(&deleteLibraryEpisode, ids), true);
    ASSERT_TRUE(recorded.has_value()) << recorded.error().message.toStdString();
    EXPECT_EQ(recorded->entryIds.size(), 3u);
    EXPECT_TRUE(recorded->messages.isEmpty());
    EXPECT_TRUE(episodes().empty());
    // The service can name its latest removal by itself, with the same entry ids that the call
    // returned.
    EXPECT_EQ(removal->lastRemoval()->second, recorded->entryIds);

    const auto written = entries();
    // Checked with ASSERT because the loop and the lines after it read written[0].
    ASSERT_EQ(written.size(), 3u);
    for (const TrackRecordEntry& entry : written) {
        // Entries of one removal share a batch id and a time, which keeps them recognisable as one
        // action.
        EXPECT_EQ(entry.batchId, written[0].batchId);
        EXPECT_EQ(entry.changedAt, written[0].changedAt);
        // There is no new file, so this column carries the wording for what happened. Without the
        // exclusion it reads "Removed from library", as a later test shows.
        EXPECT_EQ(entry.newFileName, QStringLiteral("Removed and ignored"));
        EXPECT_EQ(entry.changeType, QStringLiteral("library_remove"));
        EXPECT_EQ(entry.source, QStringLiteral("Corvanta"));
        EXPECT_EQ(entry.sourceDirectory, base + QStringLiteral("/Show"));
    }
    const Json details = Json::parse(written[0].details->toStdString());
    EXPECT_EQ(details["schemaVersion"], 1);
    EXPECT_EQ(details["table"], "episode");
    EXPECT_TRUE(details["row"]["quality_score"].is_null());
    // Each entry notes the exclusion that went with it, which tells undo what to take off the list
    // again.
    EXPECT_EQ(details["ignore"],
              (Json{{"kind", "file"}, {"path", QString(base + QStringLiteral("/Show/e1.mkv")).toStdString()}}));
    const auto excluded = exclusions->loadScanExclusions();
    ASSERT_EQ(excluded.size(), 3u);
    EXPECT_EQ(excluded[0].kind, ScanExclusionKind::file);
    EXPECT_EQ(excluded[0].source, ScanExclusionSource::removeAndIgnore);

    // One file was scanned in again meanwhile: it counts as put back and is not doubled.
    putEpisode(QStringLiteral("Show/e3.mkv"));
    // e1 and e2 are inserted and e3 is already there, so restored is 3 while the table holds three
    // rows, not four.
    const auto undone = removal->undoLibraryRemoval(written);
    ASSERT_TRUE(undone.has_value()) << undone.error().message.toStdString();
    EXPECT_EQ(undone->restored, 3);
    EXPECT_TRUE(undone->messages.isEmpty());
    const auto back = episodes();
    ASSERT_EQ(back.size(), 3u);
    // A row returns under its old id, so anything that refers to that id finds it again.
    EXPECT_EQ(back[0].id, ids[0]);
    EXPECT_FALSE(back[0].qualityScore.has_value());
    EXPECT_EQ(back[1].qualityScore, 7.5);
    EXPECT_TRUE(exclusions->loadScanExclusions().empty());
    // All three entries are marked as undone, including the one for e3, whose row did not have to
    // be inserted.
    for (const TrackRecordEntry& entry : entries()) EXPECT_TRUE(entry.revertedAt.has_value());
}

// Two episodes of one folder share a single folder exclusion. The ignore argument is false here:
// passing the folder is enough to have it excluded.
TEST_F(LibraryRemovalTest, FolderExclusionIsWrittenOnceAndTakenOffByUndo) {
    const std::vector<qint64> ids{putEpisode(QStringLiteral("Show/S01/e1.mkv")),
                                  putEpisode(QStringLiteral("Show/S01/e2.mkv"))};
    // Built from library() instead of base, so the path is not in canonical form when it is handed
    // over.
    const QString folder = library() + QStringLiteral("/Show");
    ASSERT_TRUE(removal
                    ->recordLibraryRemoval(LibraryRemovalTable::episode, ids, deleting(&deleteLibraryEpisode, ids),
                                           false, folder)
                    .has_value());
    const auto excluded = exclusions->loadScanExclusions();
    ASSERT_EQ(excluded.size(), 1u);
    // The exclusion is saved in canonical form with a closing slash, unlike the path that was
    // passed in.
    EXPECT_EQ(excluded[0].value, base + QStringLiteral("/Show/"));
    EXPECT_EQ(excluded[0].kind, ScanExclusionKind::folder);
    for (const TrackRecordEntry& entry : entries()) {
        // The details keep the folder exactly as the caller gave it. It lacks at least the closing
        // slash of the saved exclusion, so undo has to match the two spellings to find it.
        EXPECT_EQ(Json::parse(entry.details->toStdString())["ignore"],
                  (Json{{"kind", "folder"}, {"path", folder.toStdString()}}));
    }
    // Both entries name the same folder, so undo must cope with the exclusion being gone by the
    // time it reaches the second one.
    ASSERT_EQ(removal->undoLibraryRemoval(entries())->restored, 2);
    EXPECT_TRUE(exclusions->loadScanExclusions().empty());
}

// A removal still succeeds when its exclusion cannot be saved: the rows go, the entries are
// written, and a message warns that a later scan may add the files again.
TEST_F(LibraryRemovalTest, RemoveAndIgnoreSaysSoWhenTheExclusionCouldNotBeSaved) {
    struct Case {
        const char* name;
        std::vector<QString> files;
        bool folder;
        QString said;
    };
    const QString notSaved = QStringLiteral(
        "Removed from the library, but Scan exclusions could not be saved: if Velmora closes before they are, the "
        "next scan adds %1 again.");
    // The wording follows what was ignored: "it" for one file, "them" for several, "the folder"
    // when a folder was given. Each case has its own top folder, so an exclusion from one case
    // does not name the files of another.
    for (const Case& c :
         {Case{"one file", {QStringLiteral("A/e1.mkv")}, false, notSaved.arg(QStringLiteral("it"))},
          Case{"two files",
               {QStringLiteral("B/e1.mkv"), QStringLiteral("B/e2.mkv")},
               false,
               notSaved.arg(QStringLiteral("them"))},
          Case{"a folder", {QStringLiteral("C/e1.mkv")}, true, notSaved.arg(QStringLiteral("the folder"))}}) {
        SCOPED_TRACE(c.name);
        std::vector<qint64> ids;
        for (const QString& file : c.files) ids.push_back(putEpisode(file));
        // The settings cannot be locked, so no change of them can be saved.
        const QString lock = settings->filePath() + QStringLiteral(".lock");
        // A file left under this name would keep mkpath from creating the directory. Once the
        // directory stands there, no lock file can be created in its place.
        QFile::remove(lock);
        ASSERT_TRUE(QDir().mkpath(lock));
        // section() takes the first part of the relative path, so "C/e1.mkv" gives "C" and the
        // folder is the one directly below the library. The file cases pass no folder and rely on
        // the ignore flag.
        const auto recorded = removal->recordLibraryRemoval(
            LibraryRemovalTable::episode, ids, deleting(&deleteLibraryEpisode, ids), true,
            c.folder ? std::optional<QString>(base + QLatin1Char('/') + c.files[0].section(QLatin1Char('/'), 0, 0))
                     : std::nullopt);
        // Taken away before the results are checked, so a failed assertion does not leave the
        // settings locked.
        ASSERT_TRUE(QDir(lock).removeRecursively());
        ASSERT_TRUE(recorded.has_value()) << recorded.error().message.toStdString();
        EXPECT_EQ(recorded->entryIds.size(), ids.size());
        EXPECT_TRUE(episodes().empty());
        // Two files still give one message, because the warning is about the whole removal.
        EXPECT_EQ(recorded->messages, QStringList{c.said});
    }

    // Already listed is not a failure.
    const qint64 again = putEpisode(QStringLiteral("D/e1.mkv"));
    // The returned list must not be empty: it proves that the exclusion was really added, and that
    // settings can be saved again. Otherwise the next step would not meet an existing exclusion.
    ASSERT_FALSE(exclusions
                     ->addScanExclusions({{base + QStringLiteral("/D/e1.mkv"), ScanExclusionKind::file,
                                           ScanExclusionSource::removeAndIgnore, 1}})
                     .value()
                     .empty());
    // Nothing new goes on the list this time, and that must not be taken for a failed save, so no
    // warning is expected.
    const auto listed = removal->recordLibraryRemoval(LibraryRemovalTable::episode, {again},
                                                      deleting(&deleteLibraryEpisode, {again}), true);
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->messages.isEmpty());
}

// Ids are unique within a table, not across tables. The same id 5 in three tables shows that both
// removal and undo keep to the table named by the kind.
TEST_F(LibraryRemovalTest, HomeRemovalLeavesRowsOfOtherKindsWithTheSameId) {
    exec("INSERT INTO library_episodes (id, file_path, file_name, extension) VALUES (5, '/e.mkv', 'e.mkv', '.mkv')");
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (5, '/m.mkv', 'm.mkv', '.mkv')");
    exec(
        "INSERT INTO library_media_items (id, file_path, file_name, extension, media_type) "
        "VALUES (5, '/p.jpg', 'p.jpg', '.jpg', 'Image')");
    ASSERT_TRUE(
        removal->recordLibraryRemoval(LibraryRemovalTable::home, {5}, deleting(&deleteLibraryMediaItem, {5}), false)
            .has_value());
    EXPECT_EQ(episodes().size(), 1u);
    EXPECT_EQ(movies().size(), 1u);
    EXPECT_TRUE(mediaItems().empty());
    // No exclusion was asked for, and the entry says so with the kind "none" instead of leaving
    // the key out.
    EXPECT_EQ(Json::parse(entries()[0].details->toStdString())["ignore"], (Json{{"kind", "none"}}));
    EXPECT_EQ(entries()[0].newFileName, QStringLiteral("Removed from library"));
    // The removal is audited with the row, in its transaction.
    const std::vector<AuditLogEntry> audited = audits();
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_EQ(audited[0].operation, QStringLiteral("delete"));
    EXPECT_EQ(audited[0].targetPath, QStringLiteral("/p.jpg"));
    // The audit calls the row "home_media", and the batch reads "selection" because the call named
    // none.
    EXPECT_EQ(Json::parse(audited[0].details->toStdString()),
              (Json{{"type", "home_media"}, {"source", "Corvanta"}, {"batch", "selection"}}));

    // Undo finds the right table from the entry's details, since the id alone would fit three
    // tables.
    ASSERT_EQ(removal->undoLibraryRemoval(entries())->restored, 1);
    ASSERT_EQ(mediaItems().size(), 1u);
    EXPECT_EQ(mediaItems()[0].id, 5);
}

// Each removed row is audited in the removal's transaction with what it was
// and the batch the user removed it in.
TEST_F(LibraryRemovalTest, EachRemovedRowIsAuditedWithWhatItWasAndItsBatch) {
    const qint64 episode = putEpisode(QStringLiteral("Lost/e1.mkv"), QStringLiteral("Lost"));
    exec("INSERT INTO library_movies (id, file_path, file_name, extension, title) "
         "VALUES (9, '/films/Heat.mkv', 'Heat.mkv', '.mkv', 'Heat')");
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) "
         "VALUES (10, '/films/Ran.mkv', 'Ran.mkv', '.mkv')");
    // The folder has to be passed as empty to reach the last argument, the batch name, which
    // appears in the audit as "series".
    ASSERT_TRUE(removal
                    ->recordLibraryRemoval(LibraryRemovalTable::episode, {episode},
                                           deleting(&deleteLibraryEpisode, {episode}), false, std::nullopt,
                                           QStringLiteral("series"))
                    .has_value());
    // Id 11 was never inserted. It stands for a row that vanished before the removal, and must not
    // make the call fail.
    ASSERT_TRUE(removal
                    ->recordLibraryRemoval(LibraryRemovalTable::movie, {9, 10, 11},
                                           deleting(&deleteLibraryMovie, {9, 10, 11}), false)
                    .has_value());

    QStringList targets;
    std::vector<Json> details;
    // Both removals are read together in the order they were written: the episode first, then the
    // two films.
    for (const AuditLogEntry& entry : audits()) {
        EXPECT_EQ(entry.operation, QStringLiteral("delete"));
        targets << entry.targetPath.value_or(QString());
        details.push_back(Json::parse(entry.details->toStdString()));
    }
    // The id whose row was already gone is not audited.
    EXPECT_EQ(targets, (QStringList{base + QStringLiteral("/Lost/e1.mkv"), QStringLiteral("/films/Heat.mkv"),
                                    QStringLiteral("/films/Ran.mkv")}));
    // Episodes are described by their show and films by their title. The film without a title is
    // recorded with an empty text, so the key is present in either case.
    EXPECT_EQ(details, (std::vector<Json>{
                           {{"type", "episode"}, {"showName", "Lost"}, {"source", "Corvanta"}, {"batch", "series"}},
                           {{"type", "movie"}, {"title", "Heat"}, {"source", "Corvanta"}, {"batch", "selection"}},
                           {{"type", "movie"}, {"title", ""}, {"source", "Corvanta"}, {"batch", "selection"}},
                       }));
}

// Entries that cannot be read are skipped with a message each, while the undo call itself succeeds
// and reports 0 restored rows.
TEST_F(LibraryRemovalTest, UnusableEntriesStayAndSayWhy) {
    TrackRecordEntry newer;
    newer.originalFileName = QStringLiteral("e1.mkv");
    newer.sourcePath = QStringLiteral("/tv/e1.mkv");
    // Removals write version 1, so version 2 has a layout this code does not know. The entry is
    // refused although its table and row look usable.
    newer.details = QStringLiteral(R"({"schemaVersion": 2, "table": "episode", "row": {"file_path": "/tv/e1.mkv"}})");
    TrackRecordEntry unknownTable = newer;
    unknownTable.originalFileName = QStringLiteral("x.mkv");
    // Here the version is right, but "photo" is not one of the known tables, so there is nowhere
    // to put the row.
    unknownTable.details = QStringLiteral(R"({"schemaVersion": 1, "table": "photo", "row": {"file_path": "/x"}})");
    const auto undone = removal->undoLibraryRemoval({newer, unknownTable});
    ASSERT_TRUE(undone.has_value());
    EXPECT_EQ(undone->restored, 0);
    // Messages come in the order of the entries and name the file by its original name, which is
    // why the copied entry gets a name of its own.
    EXPECT_EQ(undone->messages,
              (QStringList{QStringLiteral("\"e1.mkv\" could not be put back as it was. If it is on Scan exclusions in "
                                          "Corvanta settings, take it off, and the next scan adds it again."),
                           QStringLiteral("\"x.mkv\" could not be put back as it was. If it is on Scan exclusions in "
                                          "Corvanta settings, take it off, and the next scan adds it again.")}));
    // An array cannot be a column value, so one such field makes the details as a whole
    // unreadable.
    EXPECT_FALSE(
        parseLibraryRemovalDetails(
            QStringLiteral(R"({"schemaVersion": 1, "table": "movie", "row": {"file_path": "/x", "tags": [1]}})"))
            .has_value());
    // Version 0 is accepted next to the current 1, and a JSON boolean is a valid column value.
    EXPECT_TRUE(
        parseLibraryRemovalDetails(
            QStringLiteral(R"({"schemaVersion": 0, "table": "movie", "row": {"file_path": "/x", "is_hdr": true}})"))
            .has_value());
}

// Adds nothing to the removal fixture; it gives the tests of the row operations a suite name of
// their own.
class LibraryRowOperationsTest : public LibraryRemovalTest {};

// The film and the media item get the episode's id, so a target is identified by its kind and id
// together. The folders a, b and c put the result in a different order from the request.
TEST_F(LibraryRowOperationsTest, RemovalTargetsAreSortedByPathAcrossKinds) {
    const qint64 episode = putEpisode(QStringLiteral("b/e.mkv"));
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension, title) VALUES (?, ?, 'm.mkv', '.mkv', "
        "'Heat')",
        {episode, base + QStringLiteral("/c/m.mkv")});
    exec(
        "INSERT INTO library_media_items (id, file_path, file_name, extension, media_type) VALUES (?, ?, 'p.jpg', "
        "'.jpg', 'Image')",
        {episode, base + QStringLiteral("/a/p.jpg")});
    // Asked for as episode, film, media and an unknown film 999. The unknown one is left out
    // without an error, so three targets come back, with the media item under "/a" in front.
    auto targets = database->run([&](DbSession& session) {
        return buildRemovalTargets(session,
                                   {{episode, LibraryItemKind::episode},
                                    {episode, LibraryItemKind::movie},
                                    {episode, LibraryItemKind::media},
                                    {999, LibraryItemKind::movie}},
                                   QStringLiteral("b1"));
    });
    ASSERT_TRUE(targets.has_value());
    ASSERT_EQ(targets->size(), 3u);
    EXPECT_EQ((*targets)[0].kind, LibraryItemKind::media);
    EXPECT_EQ((*targets)[1].kind, LibraryItemKind::episode);
    EXPECT_EQ((*targets)[2].kind, LibraryItemKind::movie);
    // The batch text is taken over as given. Unlike the audit of a recorded removal, these details
    // have no source.
    EXPECT_EQ(Json::parse((*targets)[2].auditDetails.toStdString()),
              (Json{{"type", "movie"}, {"title", "Heat"}, {"batch", "b1"}}));
    // A target carries its own deletion, which still works in a later session. It removes the film
    // and leaves the two rows that share its id.
    ASSERT_TRUE(database->run([&](DbSession& session) { return (*targets)[2].deleteRow(session); }).has_value());
    EXPECT_TRUE(movies().empty());
    EXPECT_EQ(episodes().size(), 1u);
    EXPECT_EQ(mediaItems().size(), 1u);
}

// Takes one row through four calls: relinked to a new file, left alone for want of a new path,
// kept while its drive has a problem, and finally removed. The boolean argument asks for a relink
// when true and for removal when false.
TEST_F(LibraryRowOperationsTest, SmartPurgeRelinksOrRemovesOnlyReachableRows) {
    const qint64 id = putEpisode(QStringLiteral("Old/e1.mkv"));
    // Sets the missing flag and a removal date so that the relink has something to clear, and a
    // display path in the library() spelling, which differs in role from the canonical file path.
    exec("UPDATE library_episodes SET is_missing = 1, removal_due_at = 5, display_path = ? WHERE id = ?",
         {library() + QStringLiteral("/Old/e1.mkv"), id});
    const QString moved = put(QStringLiteral("Old/E01 moved.mkv"));
    auto relinked = applySmartPurgeFinding(*database, storage,
                                           {QStringLiteral("episode"),
                                            id,
                                            base + QStringLiteral("/Old/e1.mkv"),
                                            moved,
                                            QStringLiteral("e1.mkv"),
                                            {},
                                            SmartPurgeStatus::renamed},
                                           true);
    ASSERT_TRUE(relinked.has_value());
    EXPECT_TRUE(*relinked);
    const LibraryEpisode row = episodes().at(0);
    EXPECT_EQ(row.filePath, canonicalLibraryPath(moved));
    EXPECT_EQ(row.fileName, QStringLiteral("E01 moved.mkv"));
    // The file path becomes canonical, but the display path keeps the spelling of its folder and
    // changes just the file name.
    EXPECT_EQ(row.displayPath, library() + QStringLiteral("/Old/E01 moved.mkv"));
    EXPECT_FALSE(row.isMissing);
    EXPECT_FALSE(row.removalDueAt.has_value());
    // A relink without a new path has nothing to point the row at. It answers false, which is a
    // normal result and not an error.
    EXPECT_FALSE(*applySmartPurgeFinding(
        *database, storage,
        {QStringLiteral("episode"), id, row.filePath, {}, row.fileName, {}, SmartPurgeStatus::renamed}, true));

    // While the library has a storage problem, an absent file may just be out of reach, so the
    // removal is declined and the row stays.
    storage.setProblems({{library(), QStringLiteral("Drive not connected"), QStringLiteral("Connect it.")}});
    EXPECT_FALSE(*applySmartPurgeFinding(
        *database, storage,
        {QStringLiteral("episode"), id, row.filePath, {}, row.fileName, {}, SmartPurgeStatus::renamed}, false));
    EXPECT_EQ(episodes().size(), 1u);
    storage.setProblems({});
    int refreshed = 0;
    // With the problem cleared the same finding is carried out, and the callback runs once for the
    // removed row.
    EXPECT_TRUE(*applySmartPurgeFinding(
        *database, storage,
        {QStringLiteral("episode"), id, row.filePath, {}, row.fileName, {}, SmartPurgeStatus::renamed}, false,
        [&] { ++refreshed; }));
    EXPECT_TRUE(episodes().empty());
    EXPECT_EQ(refreshed, 1);
}

// A relinked entry under a new name reads as that name, as a scan would read
// a new file; a match or the user's own title stays, and an episode keeps its show.
TEST_F(LibraryRowOperationsTest, ARelinkedEntryTakesWhatItsNewNameReadsAsUnlessMatched) {
    struct Case {
        const char* name;
        bool isFilm;
        const char* setUp;
        // "title|year" of a film, "show|season|episode|episode title" of an episode.
        QString reading;
    };
    // The unmatched film takes title and year from its new name. The unmatched episode takes
    // season 2, episode 5 and the new title but stays with "Show", although the file now says
    // "Other Name". The film with a TMDB id and the episode matched by the user keep their old
    // details.
    for (const Case& c : {Case{"film as parsed", true, "", QStringLiteral("Storm Harbor|2011")},
                          Case{"matched film", true, "tmdb_id = 42", QStringLiteral("iron tide|2010")},
                          Case{"episode as parsed", false, "", QStringLiteral("Show|2|5|Storm Warning")},
                          Case{"episode the user matched", false, "series_tvdb_id = 7, match_source = 'user'",
                               QStringLiteral("Show|1|2|Old Title")}}) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied for each case, so the row read back further down can be none but
        // this case's.
        exec("DELETE FROM library_movies");
        exec("DELETE FROM library_episodes");
        const QString oldPath =
            base + (c.isFilm ? QStringLiteral("/Films/iron.tide.2010.mkv") : QStringLiteral("/Show/Show.S01E02.Old.Title.mkv"));
        const QString renamed = put(c.isFilm ? QStringLiteral("Films/Storm.Harbor.2011.mkv")
                                             : QStringLiteral("Show/Other.Name.S02E05.Storm.Warning.mkv"));
        qint64 id = 0;
        if (c.isFilm) {
            // The stored title and year are what the old file name reads as. That marks them as
            // parsed, not typed in by the user, so a new name may replace them.
            exec("INSERT INTO library_movies (file_path, file_name, extension, title, year, is_missing) VALUES (?, "
                 "'iron.tide.2010.mkv', '.mkv', 'iron tide', '2010', 1)",
                 {oldPath});
            // The table was empty before the insert, so the highest id is that of the new film.
            id = count("SELECT MAX(id) FROM library_movies");
        } else {
            id = putEpisode(QStringLiteral("Show/Show.S01E02.Old.Title.mkv"));
            // putEpisode fills in the show but no numbers; these values match S01E02 and the title
            // in the old file name.
            exec("UPDATE library_episodes SET season = 1, episode = 2, episode_title = 'Old Title', is_missing = 1 "
                 "WHERE id = ?",
                 {id});
        }
        const QByteArray table = c.isFilm ? "library_movies" : "library_episodes";
        // The first character tells whether there is anything to set, as an empty text would leave
        // an UPDATE without assignments.
        if (*c.setUp) exec("UPDATE " + table + " SET " + c.setUp + " WHERE id = ?", {id});

        auto relinked = applySmartPurgeFinding(*database, storage,
                                               {c.isFilm ? QStringLiteral("movie") : QStringLiteral("episode"), id,
                                                oldPath, renamed, lastSegmentOfPath(oldPath), {},
                                                SmartPurgeStatus::renamed},
                                               true);
        ASSERT_TRUE(relinked.has_value()) << relinked.error().message.toStdString();
        EXPECT_TRUE(*relinked);
        QString path;
        QString reading;
        // Both kinds are reduced to one text so that a single comparison serves all cases. A
        // missing season or episode number would show up as -1.
        if (c.isFilm) {
            ASSERT_EQ(movies().size(), 1u);
            const LibraryMovie film = movies().front();
            path = film.filePath;
            reading = film.title.value_or(QString()) + u'|' + film.year.value_or(QString());
        } else {
            ASSERT_EQ(episodes().size(), 1u);
            const LibraryEpisode row = episodes().front();
            path = row.filePath;
            reading = QStringList{row.showName.value_or(QString()), QString::number(row.season.value_or(-1)),
                                  QString::number(row.episode.value_or(-1)), row.episodeTitle.value_or(QString())}
                          .join(u'|');
        }
        // The path moves to the new file in all four cases, also where a match protects the other
        // details.
        EXPECT_EQ(path, canonicalLibraryPath(renamed));
        EXPECT_EQ(reading, c.reading);
    }
}

// Without any root saved by this test, the file name decides: "S01E02" makes an episode, and a
// year in brackets makes a film.
TEST_F(LibraryRowOperationsTest, HomeItemsMoveBackAsTheirNamesRead) {
    std::vector<LibraryMediaItem> items;
    for (const char* name : {"Show.S01E02.mkv", "Heat (1995).mkv"}) {
        LibraryMediaItem item;
        item.filePath = base + QStringLiteral("/Home/") + QString::fromLatin1(name);
        item.fileName = QString::fromLatin1(name);
        item.extension = QStringLiteral(".mkv");
        item.mediaType = QStringLiteral("HomeVideo");
        item.fileSize = 42;
        // Saved before it is copied into the list, so the copy describes the stored row that the
        // move has to find and delete.
        ASSERT_TRUE(saveLibraryMediaItem(*database, item).has_value());
        items.push_back(item);
    }
    auto moved = database->run([&](DbSession& session) { return moveHomeItemsToLibrary(session, items, clock.now()); });
    // A failed run turns into -1, which cannot be confused with a move of 0 items.
    ASSERT_EQ(moved.value_or(-1), 2);
    EXPECT_TRUE(mediaItems().empty());
    ASSERT_EQ(episodes().size(), 1u);
    EXPECT_EQ(episodes()[0].showName, QStringLiteral("Show"));
    EXPECT_EQ(episodes()[0].season, 1);
    EXPECT_EQ(episodes()[0].episode, 2);
    // The name was read but not matched with any show, and the new row says so. The size of 42 is
    // carried over from the home item.
    EXPECT_EQ(episodes()[0].matchStatus, QStringLiteral("Unidentified"));
    EXPECT_EQ(episodes()[0].fileSize, 42);
    ASSERT_EQ(movies().size(), 1u);
    EXPECT_EQ(movies()[0].title, QStringLiteral("Heat"));
    EXPECT_EQ(movies()[0].year, QStringLiteral("1995"));
}

// Under a mount named like a season, a put-back file takes its root's kind, and
// in a mixed root what its name and the folders below the root say.
TEST_F(LibraryRowOperationsTest, HomeItemsMoveBackAsTheirRootsWouldFileThem) {
    // "s3", "s1" and "Series 2" look like season marks but sit above the library root or in its
    // parents. The first two files must still become films, and the third an episode of season 1,
    // not 2.
    const struct {
        const char* root;
        const char* kind;
        const char* file;
    } placed[] = {{"/mnt/s3/Movies", "Movie", "/101 Dalmatians (1961)/101.Dalmatians.1961.mkv"},
                  {"/nas-s1/Mixed", "Media", "/Heat (1995)/Heat.1995.mkv"},
                  {"/Series 2/TV", "TV", "/Copper Creek/Copper.Creek.E03.mkv"}};
    std::vector<LibraryMediaItem> items;
    for (const auto& each : placed) {
        LibraryRoot root;
        root.path = base + QString::fromLatin1(each.root);
        root.type = StoredRootKind::fromText(QString::fromLatin1(each.kind));
        // The roots have to be stored before the move, which looks there for the kind of the
        // folder a file lies in.
        ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
        LibraryMediaItem item;
        item.filePath = root.path + QString::fromLatin1(each.file);
        item.fileName = QFileInfo(item.filePath).fileName();
        item.extension = QStringLiteral(".mkv");
        item.mediaType = QStringLiteral("HomeVideo");
        ASSERT_TRUE(saveLibraryMediaItem(*database, item).has_value());
        items.push_back(item);
    }
    auto moved = database->run([&](DbSession& session) { return moveHomeItemsToLibrary(session, items, clock.now()); });
    ASSERT_EQ(moved.value_or(-1), 3);
    QStringList films;
    for (const LibraryMovie& film : movies()) films << film.title.value_or(QString());
    // Sorted so that the check does not depend on the order in which the films are read.
    films.sort();
    EXPECT_EQ(films, (QStringList{QStringLiteral("101 Dalmatians"), QStringLiteral("Heat")}));
    ASSERT_EQ(episodes().size(), 1u);
    EXPECT_EQ(episodes()[0].showName, QStringLiteral("Copper Creek"));
    // Neither the file name "E03" nor the show folder gives a season, so it becomes 1; the 2 in
    // "Series 2" is not used.
    EXPECT_EQ(episodes()[0].season, 1);
    EXPECT_EQ(episodes()[0].episode, 3);
}

// A statement with one bound parameter per id would grow with the list and could pass the
// database's limit. 1234 rows in one call check that both saving and removing cope with such a
// length.
TEST_F(LibraryRowOperationsTest, LongListsStayWithinTheStatementParameterLimit) {
    std::vector<LibraryEpisode> rows(1234);
    for (int i = 0; i < 1234; ++i) {
        rows[static_cast<std::size_t>(i)].filePath = base + QStringLiteral("/Many/e%1.mkv").arg(i);
        rows[static_cast<std::size_t>(i)].fileName = QStringLiteral("e%1.mkv").arg(i);
        rows[static_cast<std::size_t>(i)].extension = QStringLiteral(".mkv");
        rows[static_cast<std::size_t>(i)].showName = QStringLiteral("Show %1").arg(i);
    }
    ASSERT_TRUE(saveLibraryEpisodes(*database, rows).has_value());

    std::vector<qint64> ids;
    // The ids are read back from the table, so the removal is given exactly the rows that were
    // stored.
    for (const LibraryEpisode& row : episodes()) ids.push_back(row.id);
    const auto recorded =
        removal->recordLibraryRemoval(LibraryRemovalTable::episode, ids, deleting(&deleteLibraryEpisode, ids), false);
    ASSERT_TRUE(recorded.has_value()) << recorded.error().message.toStdString();
    // The count shows that every row got its entry, so none was lost along the way.
    EXPECT_EQ(recorded->entryIds.size(), 1234u);
    EXPECT_TRUE(episodes().empty());
}

// The arguments are the files checked, the files that failed and an optional closing sentence. One
// file gives the singular, three the plural, and the flag at the end is true when something
// failed.
TEST(IntegrityBatchNotice, SaysWhatFailed) {
    EXPECT_EQ(integrityBatchNotice(1, 0, std::nullopt),
              (IntegrityBatchNotice{QStringLiteral("Checked 1 file"),
                                    QStringLiteral("Everything checked in this batch opened fine."), false}));
    EXPECT_EQ(integrityBatchNotice(3, 2, QStringLiteral("More to come.")),
              (IntegrityBatchNotice{QStringLiteral("Checked 3 files"),
                                    QStringLiteral("2 could not be opened. More to come."), true}));
}

}  // namespace
}  // namespace vlx::test
