// Deleting the files of library entries over real files and a real encrypted
// library: one batch to the trash with audit entries and rows that come back
// on restore, a missing file on an unplugged drive keeps its row, and entries
// gone from the library are counted.
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_restore.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Keeps the database, the settings file and the library folder apart inside one temporary
// directory, and sends each delete through the real delete function. The helpers save one row per
// entry and, unless told otherwise, write its file.
class LibraryEntryDeletesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The folder has to exist before the database is opened inside it.
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            // The local variable hides the method of the same name, so the path is reached through
            // this.
            root.path = this->root();
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
    }
    // Runs before the members are destroyed, so the database is closed while its folder still
    // exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString root() const { return dir.path() + u"/Library"_s; }
    // With onDisk false only the row is saved, which gives an entry whose file is missing. The
    // title is the file name up to its first dot, so "Heat.mkv" becomes "Heat". The saved row is
    // returned with its id, which the deletes need.
    LibraryMovie film(const QString& relative, bool onDisk = true) {
        LibraryMovie row;
        row.filePath = root() + u'/' + relative;
        row.fileName = QFileInfo(row.filePath).fileName();
        row.extension = u".mkv"_s;
        row.title = row.fileName.section(u'.', 0, 0);
        if (onDisk) test::writeFile(root(), relative, "film " + relative.toUtf8());
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row;
    }
    // The file is always written here, and its returned path goes into the row. The show name is
    // fixed, so a restored row can be checked for more than its path.
    LibraryEpisode episode(const QString& relative) {
        LibraryEpisode row;
        row.filePath = test::writeFile(root(), relative, "episode " + relative.toUtf8());
        row.fileName = QFileInfo(row.filePath).fileName();
        row.extension = u".mkv"_s;
        row.showName = u"Lost"_s;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row;
    }
    LibraryMediaItem photo(const QString& relative) {
        LibraryMediaItem row;
        row.filePath = test::writeFile(root(), relative, "photo " + relative.toUtf8());
        row.fileName = QFileInfo(row.filePath).fileName();
        row.extension = u".jpg"_s;
        row.mediaType = u"Image"_s;
        EXPECT_TRUE(saveLibraryMediaItem(*database, row).has_value());
        return row;
    }
    // A failed read fails the test and yields an empty list. A check that a table is empty
    // therefore cannot pass unnoticed because of a database error.
    template <class Table>
    std::vector<typename Table::Row> rows() {
        auto found = database->run([](DbSession& session) { return selectWhere<Table>(session, "ORDER BY id"); });
        EXPECT_TRUE(found.has_value());
        return found.value_or(std::vector<typename Table::Row>{});
    }
    // Reads the audit log again and again for up to five seconds, until it holds at least the
    // expected number of entries. More than that also ends the wait, so callers that need an exact
    // count check the size themselves. After a timeout the last reading is returned.
    std::vector<AuditLogEntry> auditEntries(std::size_t expected) {
        std::vector<AuditLogEntry> entries;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                entries = rows<AuditLogEntries>();
                return entries.size() >= expected;
            },
            5000));
        return entries;
    }
    LibraryDeleteResult deleteEntries(const std::vector<LibraryItemChoice>& entries) {
        // The check for missing storage reads the member at the moment it is called, so a test can
        // change the prefix after SetUp. The word "selection" passed below comes back as the batch
        // in the audit details.
        const LibraryDeleteServices services{*database, *settings, audit.get(),
                                             [this](const QString& path) { return path.startsWith(unplugged); }};
        return deleteLibraryEntryFiles(services, processing, entries, u"Deleting files"_s, u"selection"_s, {});
    }

    // The order matters: the audit log refers to the database and the clock, and everything on
    // disk lies in dir, so dir is built first and removed last.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AuditLog> audit;
    ProcessingCenter processing{{}};
    // Matches no path in the temporary directory, so storage counts as present unless a test sets
    // another prefix.
    QString unplugged = u"/nowhere"_s;  // folders whose storage is away
};

TEST_F(LibraryEntryDeletesTest, FilesGoToTheTrashInOneBatchAndARestoreBringsTheirRowsBack) {
    const LibraryMovie heat = film(u"Films/Heat.mkv"_s);
    const LibraryEpisode pilot = episode(u"TV/Lost/Lost.S01E01.mkv"_s);
    const LibraryMediaItem beach = photo(u"Home/beach.jpg"_s);
    // Each table numbers its own rows, so an id says nothing without its kind: the film, the
    // episode and the photo are each the first row of their table.
    const LibraryDeleteResult result = deleteEntries(
        {{heat.id, LibraryItemKind::movie}, {pilot.id, LibraryItemKind::episode}, {beach.id, LibraryItemKind::media}});

    EXPECT_EQ(result.removed, 3);
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(heat.filePath));
    EXPECT_FALSE(QFile::exists(pilot.filePath));
    EXPECT_FALSE(QFile::exists(beach.filePath));
    EXPECT_TRUE(rows<LibraryMovies>().empty());
    EXPECT_TRUE(rows<LibraryEpisodes>().empty());
    EXPECT_TRUE(rows<LibraryMediaItems>().empty());
    const std::vector<TrackRecordEntry> moves = rows<TrackRecordEntries>();
    ASSERT_EQ(moves.size(), 3u);
    for (const TrackRecordEntry& move : moves) {
        EXPECT_EQ(move.source, u"Corvanta"_s);
        EXPECT_EQ(move.changeType, u"trash"_s);
        EXPECT_EQ(move.batchId, moves[0].batchId);
    }
    // The loop shows only that the three ids are equal, which three missing ones would be as well.
    // This makes sure that there is a batch.
    EXPECT_TRUE(moves[0].batchId.has_value() && !moves[0].batchId->isEmpty());

    // The audit log names a Home media file's source by its page.
    const std::vector<AuditLogEntry> audited = auditEntries(3);
    ASSERT_EQ(audited.size(), 3u);
    QStringList sources;
    for (const AuditLogEntry& entry : audited) {
        EXPECT_EQ(entry.operation, u"delete"_s);
        const auto details = nlohmann::json::parse(entry.details.value_or(u"{}"_s).toStdString());
        EXPECT_EQ(details["batch"], "selection");
        ASSERT_TRUE(details["trashPath"].is_string());
        EXPECT_TRUE(QString::fromStdString(details["trashPath"].get<std::string>()).contains(u"/.vlx-trash/"_s));
        sources << entry.targetPath.value_or(QString()) + u' ' + QString::fromStdString(details["source"]);
    }
    // Sorting takes the order of the log out of the comparison. The paths share the library
    // folder, so they fall as Films, Home, TV, the order of the expected list.
    sources.sort();
    EXPECT_EQ(sources, (QStringList{heat.filePath + u" Corvanta"_s, beach.filePath + u" Home videos"_s,
                                    pilot.filePath + u" Corvanta"_s}));

    // The rows are gone from the tables by now, so what comes back has to come from what the
    // delete kept: the film and the photo regain their old ids, and the episode its show name.
    for (const TrashEntry& trashed : listTrash({root()})) {
        const TrashRestoreResult restored = restoreFromTrash(trashed, database.get(), {root()});
        EXPECT_TRUE(restored.libraryRowRestored) << trashed.path.toStdString();
    }
    ASSERT_EQ(rows<LibraryMovies>().size(), 1u);
    EXPECT_EQ(rows<LibraryMovies>().front().id, heat.id);
    EXPECT_EQ(rows<LibraryMovies>().front().title, heat.title);
    ASSERT_EQ(rows<LibraryEpisodes>().size(), 1u);
    EXPECT_EQ(rows<LibraryEpisodes>().front().showName, u"Lost"_s);
    ASSERT_EQ(rows<LibraryMediaItems>().size(), 1u);
    EXPECT_EQ(rows<LibraryMediaItems>().front().id, beach.id);
    EXPECT_TRUE(QFile::exists(heat.filePath));
    EXPECT_TRUE(QFile::exists(pilot.filePath));
    EXPECT_TRUE(QFile::exists(beach.filePath));
}

TEST_F(LibraryEntryDeletesTest, AnEpisodesSubtitlesLeaveWithItAsStepsOfItsBatchAndALongerNamedSiblingKeepsItsOwn) {
    const LibraryEpisode pilot = episode(u"TV/Lost/Lost.S01E01.mkv"_s);
    const QString folder = root() + u"/TV/Lost/"_s;
    // The subtitles have no library rows. They can be found only by the video's name,
    // "Lost.S01E01", with language or "forced" parts after it.
    const QStringList subtitles{test::writeFile(folder, u"Lost.S01E01.en.srt"_s, "1\n"),
                                test::writeFile(folder, u"Lost.S01E01.de.forced.srt"_s, "2\n")};
    // This subtitle starts with "Lost.S01E01." too, so the prefix alone would claim it. It must
    // stay because a video with a longer matching name, "Lost.S01E01.Extended", stands beside it.
    const QStringList sibling{test::writeFile(folder, u"Lost.S01E01.Extended.mkv"_s, "extended"),
                              test::writeFile(folder, u"Lost.S01E01.Extended.en.srt"_s, "3\n")};

    const LibraryDeleteResult result = deleteEntries({{pilot.id, LibraryItemKind::episode}});

    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{u"Lost.S01E01.Extended.en.srt"_s, u"Lost.S01E01.Extended.mkv"_s}));
    QStringList trashed;
    std::optional<QString> batch;
    // One chosen episode gives three entries, its own and one for each subtitle. The first entry
    // sets the batch and the others must share it, so that the files belong to one change.
    for (const TrackRecordEntry& entry : rows<TrackRecordEntries>()) {
        EXPECT_EQ(entry.changeType, u"trash"_s);
        if (!batch) batch = entry.batchId;
        EXPECT_EQ(entry.batchId, batch) << entry.sourcePath.toStdString();
        trashed << entry.sourcePath;
    }
    trashed.sort();
    QStringList expected = subtitles;
    expected << pilot.filePath;
    expected.sort();
    EXPECT_EQ(trashed, expected);

    for (const TrashEntry& entry : listTrash({root()})) restoreFromTrash(entry, database.get(), {root()});
    // Five files in all: three back from the trash and the two that never left.
    for (const QString& path : subtitles + sibling + QStringList{pilot.filePath})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST_F(LibraryEntryDeletesTest, AMissingFileLosesItsRowOnlyWhenItsDriveIsThere) {
    struct Case {
        const char* name;
        QString relative;
        bool driveAway;
        bool rowKept;
    };
    // In the first case the parent folder is there, so the file is really gone and its row goes
    // too. In the second the folder exists as well, but the storage is reported away. In the third
    // nothing is reported, and the missing parent folder alone keeps the row.
    const Case cases[] = {
        {"folder there, file deleted elsewhere", u"Films/Gone.mkv"_s, false, false},
        {"drive reported not connected", u"USB/Film.mkv"_s, true, true},
        {"folder itself missing (unmounted)", u"Mount/Inner/Film.mkv"_s, false, true},
    };
    // Films and USB are created and Mount/Inner is not; that difference separates the first case
    // from the third.
    QDir().mkpath(root() + u"/Films"_s);
    QDir().mkpath(root() + u"/USB"_s);
    unplugged = root() + u"/USB/"_s;
    for (const Case& c : cases) {
        const LibraryMovie row = film(c.relative, false);
        const LibraryDeleteResult result = deleteEntries({{row.id, LibraryItemKind::movie}});
        // Rows kept by earlier cases are still there: after the second case the table holds the
        // USB film, after the third the Mount film as well. So the newest row is compared by id,
        // and a table that is not empty proves nothing.
        const bool kept = !rows<LibraryMovies>().empty() && rows<LibraryMovies>().back().id == row.id;
        EXPECT_EQ(kept, c.rowKept) << c.name;
        // The first case counts as one removed although no file was deleted: the count follows the
        // entry that left the library.
        EXPECT_EQ(result.removed, c.rowKept ? 0 : 1) << c.name;
        if (c.rowKept) {
            ASSERT_EQ(result.failures.size(), 1) << c.name;
            EXPECT_EQ(result.failures.front(),
                      row.fileName + u": the drive is not connected, so it was left in the library"_s)
                << c.name;
        }
    }
    // Only the file that was really gone is audited, with no trash path.
    const std::vector<AuditLogEntry> audited = auditEntries(1);
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_EQ(audited.front().targetPath, root() + u"/Films/Gone.mkv"_s);
    // Null tells a file that was already missing from one deleted for good, where the trash path
    // repeats the file's own path.
    EXPECT_TRUE(nlohmann::json::parse(audited.front().details->toStdString())["trashPath"].is_null());
}

TEST_F(LibraryEntryDeletesTest, EntriesGoneFromTheLibraryAreCountedAndTheTrashOffDeletesForGood) {
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    const LibraryMovie heat = film(u"Films/Heat.mkv"_s);
    const LibraryMovie alien = film(u"Films/Alien.mkv"_s);
    // No row has the id 9999, so it stands for an entry that left the library after it was chosen.
    // It sits between two real ones to show that the delete carries on past it.
    const LibraryDeleteResult result = deleteEntries(
        {{heat.id, LibraryItemKind::movie}, {9999, LibraryItemKind::movie}, {alien.id, LibraryItemKind::movie}});

    EXPECT_EQ(result.removed, 2);
    EXPECT_EQ(result.gone, 1);
    EXPECT_EQ(result.failures, QStringList{u"1 no longer in the library"_s});
    // The job counts every chosen entry: the gone one could not be deleted.
    ASSERT_EQ(processing.jobs().size(), 1u);
    const ProcessingJob job = processing.jobs().front();
    EXPECT_TRUE(job.id.startsWith(u"delete-files-"_s)) << job.id.toStdString();
    // One entry that cannot be deleted is enough to fail the job, although the other two went: 2
    // removed and 1 gone make up the 3 in both texts.
    EXPECT_EQ(job.state, ProcessingState::Failed);
    EXPECT_EQ(job.step, u"2 of 3 deleted"_s);
    EXPECT_EQ(job.error, u"1 of 3 files could not be deleted"_s);
    EXPECT_FALSE(QFile::exists(heat.filePath));
    EXPECT_FALSE(QFile::exists(alien.filePath));
    EXPECT_TRUE(listTrash({root()}).empty());
    EXPECT_TRUE(rows<LibraryMovies>().empty());
    // With the trash off there is no place in the trash to name, so the audit gives the file's
    // original path as its trash path.
    for (const AuditLogEntry& entry : auditEntries(2)) {
        const auto details = nlohmann::json::parse(entry.details.value_or(u"{}"_s).toStdString());
        EXPECT_EQ(QString::fromStdString(details["trashPath"].get<std::string>()),
                  entry.targetPath.value_or(QString()));
    }
    // Path order: Alien before Heat.
    const std::vector<AuditLogEntry> audited = auditEntries(2);
    ASSERT_EQ(audited.size(), 2u);
    // Heat was chosen first, so this order comes from the delete's sorting and not from the
    // request.
    EXPECT_EQ(audited[0].targetPath, alien.filePath);
}

// The file has left even when its row could not: the delete says so, and the
// audit log still has the file's delete, written before the delete returns.
TEST_F(LibraryEntryDeletesTest, AFileWhoseRowStaysIsStillAuditedAndNamedInTheFailures) {
    const LibraryMovie heat = film(u"Films/Heat.mkv"_s);
    // The trigger refuses only the removal of film rows. The file can still leave, which splits
    // the two halves of the delete.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "CREATE TRIGGER keep_films BEFORE DELETE ON library_movies BEGIN SELECT RAISE(ABORT, 'kept'); END");
    }));
    const LibraryDeleteResult result = deleteEntries({{heat.id, LibraryItemKind::movie}});

    // An entry counts as removed only when its row has left as well, so the lost file shows up
    // among the failures instead.
    EXPECT_EQ(result.removed, 0);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures.front().startsWith(u"Heat.mkv: the file is gone but its library entry stayed ("_s))
        << result.failures.front().toStdString();
    EXPECT_FALSE(QFile::exists(heat.filePath));
    EXPECT_EQ(rows<LibraryMovies>().size(), 1u);
    // Read directly, without the waiting helper: a wait would also accept an entry written after
    // the delete had returned.
    const std::vector<AuditLogEntry> audited = rows<AuditLogEntries>();
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_EQ(audited.front().targetPath, heat.filePath);
}

// The row leaves in the transaction that records the file's step: a record
// that cannot be written keeps both, the step open, until the next start
// finishes them; with the trash off the row goes with the delete for good.
TEST_F(LibraryEntryDeletesTest, AFileAndItsRowLeaveInOneRecordThatTheNextStartCanFinish) {
    // Turns each journal row into "operation:phase", oldest first, so one comparison shows both
    // which steps exist and how far each one got.
    const auto phases = [this] {
        QStringList found;
        for (const FileOpJournalEntry& step : rows<FileOpJournal>()) found << step.op + u':' + step.phase;
        return found;
    };
    const LibraryMovie heat = film(u"Films/Heat.mkv"_s);
    // A TEMP trigger exists only on the connection that created it and is not stored in the
    // database file. It refuses the Track Record entry, and with it the whole transaction that
    // would also remove the row and close the step.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER refuse_records BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }));
    // The file goes to the trash before the record is written, so the refusal comes too late to
    // keep it in place. The open "trash:intent" step is what links the moved file to the row that
    // stayed.
    EXPECT_EQ(deleteEntries({{heat.id, LibraryItemKind::movie}}).removed, 0);
    EXPECT_FALSE(QFile::exists(heat.filePath));
    EXPECT_EQ(rows<LibraryMovies>().size(), 1u);
    EXPECT_EQ(phases(), QStringList{u"trash:intent"_s});
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TRIGGER refuse_records"); }));

    // With the trigger gone, recovery finishes the one open step: it writes the entry, removes the
    // row and turns the phase to "done".
    EXPECT_EQ(recoverUnfinishedFileOps(*database).completed, 1);
    EXPECT_TRUE(rows<LibraryMovies>().empty());
    EXPECT_EQ(phases(), QStringList{u"trash:done"_s});
    const std::vector<TrackRecordEntry> entries = rows<TrackRecordEntries>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].changeType, u"trash"_s);
    EXPECT_EQ(entries[0].sourcePath, heat.filePath);

    ASSERT_TRUE(setTrashEnabled(*settings, false));
    const LibraryMovie alien = film(u"Films/Alien.mkv"_s);
    EXPECT_EQ(deleteEntries({{alien.id, LibraryItemKind::movie}}).removed, 1);
    EXPECT_FALSE(QFile::exists(alien.filePath));
    EXPECT_TRUE(rows<LibraryMovies>().empty());
    // A delete for good is journaled like a move to the trash, but it adds no Track Record entry,
    // as the list of types below shows: there is no file left for an undo to bring back.
    EXPECT_EQ(phases(), (QStringList{u"trash:done"_s, u"delete:done"_s}));
    QStringList types;
    for (const TrackRecordEntry& entry : rows<TrackRecordEntries>()) types << entry.changeType;
    EXPECT_EQ(types, QStringList{u"trash"_s});
}

TEST(LibraryDeleteNotice, MovesWithoutATrackRecordEntrySaySoAndNeverPromiseUndo) {
    struct Case {
        LibraryDeleteResult result;
        int total;
        QString body;
    };
    // The third number in each result counts moves without an entry. With 1 of 3 the promise of
    // Undo stays and the exception follows it. With 1 of 1 nothing can be undone, so the promise
    // goes. With 2 of 3 deleted and both unrecorded, the text tells what stayed and changes "it"
    // to "them".
    const Case cases[] = {
        {{3, {}, 1},
         3,
         u"Undo in Track Record puts each one back. 1 moved, not recorded: Undo cannot bring it back."_s},
        {{1, {}, 1}, 1, u"1 moved, not recorded: Undo cannot bring it back."_s},
        {{2, {u"c.mkv: busy"_s}, 2},
         3,
         u"2 were. The rest stay in the library. 2 moved, not recorded: Undo cannot bring them back."_s},
    };
    for (const Case& c : cases) {
        // The notice is built from the result and the total alone, so this test needs neither
        // files nor a database.
        EXPECT_EQ(libraryDeleteOutcomeNotice(LibraryDeleteMode::trash, c.result, c.total).body, c.body)
            << c.body.toStdString();
    }
}

}  // namespace
}  // namespace vlx
