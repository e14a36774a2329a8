/*
 * Renames folders on a real disk and checks after each attempt that the folder, the library rows,
 * the Track Record and the file operation journal tell the same story. The fixture lays out one
 * show with rows in three tables, plus neighbours that must keep their paths. The tests act
 * through the rename service, its undo, the Track Record undo or start-up recovery, wait for any
 * future, and then read the rows back through the database. Failures are forced from two sides:
 * SQL triggers stop the library's writes, and scripted file calls change the disk in the middle of
 * a rename.
 */
#include "app/track_record/folder_rename/folder_rename_service.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/track_record/folder_rename/folder_rename_record.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using namespace vlx::test;

// The show's folder name carries an emoji: two UTF-16 units but one character
// for SQLite, so any length counted in the wrong units cuts paths apart.
const QString kShow = QStringLiteral("Show \U0001F3AC");

// A show folder with an episode, its subtitle and a picture in a real folder,
// their rows in a real encrypted library, and neighbours that must not move.
class FolderRenameTest : public ::testing::Test {
protected:
    // The rows are saved by hand and no scan runs, so a row may name a file that was never
    // written: the poster, the Extras episode and the lower-case show exist only in the database.
    // Their paths can therefore change only through the rename's own updates.
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(appData.isValid());
        // As start-up does once the roots are read: the folder rename asks the guard.
        pathAccessGuardInstance().setAllowedFolders({files.path()});
        ASSERT_TRUE(QDir(files.path()).mkpath(kShow + QStringLiteral("/Season 1")));
        // This name starts with the whole of the show's name. A match on the bare prefix, without
        // the slash that ends a folder name, would drag it along.
        ASSERT_TRUE(QDir(files.path()).mkpath(kShow + QStringLiteral(" Extras")));
        ASSERT_TRUE(writeTestFile(path(kShow + QStringLiteral("/Season 1/e1.mkv")), "video"));
        ASSERT_TRUE(writeTestFile(path(kShow + QStringLiteral("/Season 1/e1.en.srt")), "subtitle"));
        episode = addEpisode(kShow + QStringLiteral("/Season 1/e1.mkv"), kShow + QStringLiteral("/Season 1/e1.en.srt"));
        sibling = addEpisode(kShow + QStringLiteral(" Extras/x.mkv"), std::nullopt);
        // Lowering the case turns "Show" into "show" and leaves the emoji alone. SQLite's LIKE
        // ignores ASCII case by default, so a plain LIKE on the old path would wrongly take this
        // row too.
        otherCase = addEpisode(kShow.toLower() + QStringLiteral("/Season 1/e1.mkv"), std::nullopt);
        LibraryMediaItem picture;
        picture.filePath = path(kShow + QStringLiteral("/poster.jpg"));
        picture.displayPath = picture.filePath;
        picture.fileName = QStringLiteral("poster.jpg");
        picture.extension = QStringLiteral(".jpg");
        ASSERT_TRUE(saveLibraryMediaItem(*database, picture));
        pictureId = picture.id;
        // This row sits in another table but holds the same path as the episode, so a rename has
        // to follow one file in two places.
        MediaItem waiting;
        waiting.originalPath = path(kShow + QStringLiteral("/Season 1/e1.mkv"));
        waiting.fileName = QStringLiteral("e1.mkv");
        waiting.extension = QStringLiteral(".mkv");
        ASSERT_TRUE(saveMediaItem(*database, waiting));
        yardItem = waiting.id;
    }

    QString path(const QString& relative) const { return files.filePath(relative); }

    // Saves a row only and creates no file. filePath and displayPath start out equal, so a rename
    // that forgets one of them shows up as a difference. The id is read after the save, which
    // fills it in.
    qint64 addEpisode(const QString& relative, const std::optional<QString>& subtitle) {
        LibraryEpisode row;
        row.filePath = path(relative);
        row.displayPath = row.filePath;
        row.fileName = QFileInfo(relative).fileName();
        row.extension = QStringLiteral(".mkv");
        if (subtitle) row.subtitlePath = path(*subtitle);
        EXPECT_TRUE(saveLibraryEpisode(*database, row));
        return row.id;
    }

    // Runs the work on the database and unwraps its result, so that tests can read rows as plain
    // values. It uses EXPECT because GoogleTest's ASSERT macros return without a value and cannot
    // stand in a function that returns one.
    template <class F>
    auto onWorker(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result) << (result ? std::string() : result.error().message.toStdString());
        return *result;
    }
    // The id must belong to a stored row, since the lookup's result is unwrapped here as well.
    LibraryEpisode episodeRow(qint64 id) {
        return *onWorker([id](DbSession& s) { return selectById<LibraryEpisodes>(s, id); });
    }
    // Sorted by id, so that entries[0] is the first change recorded and entries[1] the second.
    std::vector<TrackRecordEntry> trackRecord() {
        return onWorker([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
    }
    // One phase for each journal row, oldest first. An empty list means that no file operation was
    // even announced, which is stricter than a list holding "aborted".
    std::vector<QString> journalPhases() {
        const auto rows = onWorker([](DbSession& s) { return selectWhere<FileOpJournal>(s, "ORDER BY id"); });
        std::vector<QString> phases;
        for (const FileOpJournalEntry& row : rows) phases.push_back(row.phase);
        return phases;
    }
    // Makes every write of one kind to one table fail: ("track_record_entries", "INSERT") gives a
    // trigger that fires BEFORE INSERT ON track_record_entries. The trigger's name is fixed, so a
    // second call needs the first trigger dropped.
    void failWritesTo(const char* table, const char* when) {
        const QByteArray sql = QByteArray("CREATE TRIGGER injected_failure BEFORE ") + when + " ON " + table +
                               " BEGIN SELECT RAISE(ABORT, 'disk I/O error (injected)'); END";
        executeSql(sql);
    }
    void executeSql(const QByteArray& sql) {
        const auto done = database->run([&](DbSession& s) { return s.execute(sql); });
        EXPECT_TRUE(done) << (done ? std::string() : done.error().message.toStdString());
    }

    template <class T>
    static T finished(QFuture<T> future) {
        // qWaitFor keeps handling events while it waits, so work that needs this thread's event
        // loop can still finish; going straight to result() would block it. After ten seconds the
        // expectation fails, and result() then waits for as long as the future takes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
        return future.result();
    }
    FolderRenameResult rename(const QString& oldPath, const QString& newName) {
        return finished(service.renameFolder(oldPath, newName));
    }

    // The show's rows and files as they were before any rename.
    void expectNothingMoved() {
        // Holds only in a test with no successful rename before it, because it also expects an
        // empty Track Record. The picture's row is not looked at here.
        EXPECT_TRUE(QFileInfo(path(kShow + QStringLiteral("/Season 1/e1.mkv"))).isFile());
        EXPECT_EQ(episodeRow(episode).filePath, path(kShow + QStringLiteral("/Season 1/e1.mkv")));
        EXPECT_EQ(episodeRow(episode).subtitlePath, path(kShow + QStringLiteral("/Season 1/e1.en.srt")));
        EXPECT_TRUE(trackRecord().empty());
    }

    QTemporaryDir files;
    QTemporaryDir appData;
    // Members are built in the order they are declared: the database opens inside appData, and the
    // service takes the database, so neither line can move up. Destruction runs the other way, and
    // the folders are removed last.
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData.path());
    FolderRenameService service{database};
    qint64 episode = 0;
    qint64 sibling = 0;
    qint64 otherCase = 0;
    qint64 pictureId = 0;
    qint64 yardItem = 0;
};

TEST_F(FolderRenameTest, TheFolderTakesItsNewNameAndEveryPathInsideFollowsInOneRecordedChange) {
    // The new name contains the old one. If the replacement ran twice over a path, it would end in
    // "(2020) (2020)", which the exact paths below would catch.
    const QString renamedShow = kShow + QStringLiteral(" (2020)");

    // The blanks around the path must be trimmed before use: fromPath below is expected to be the
    // bare path.
    const FolderRenameResult result = rename(QStringLiteral("  ") + path(kShow) + QStringLiteral(" "), renamedShow);

    ASSERT_TRUE(result.ok) << result.message.value_or(QString()).toStdString();
    EXPECT_EQ(result.fromPath, path(kShow));
    EXPECT_EQ(result.toPath, path(renamedShow));
    EXPECT_EQ(result.rowsUpdated, 2);  // the episode and the picture
    EXPECT_FALSE(QFileInfo::exists(path(kShow)));
    EXPECT_EQ(testFileContent(path(renamedShow + QStringLiteral("/Season 1/e1.en.srt"))), "subtitle");

    const LibraryEpisode moved = episodeRow(episode);
    EXPECT_EQ(moved.filePath, path(renamedShow + QStringLiteral("/Season 1/e1.mkv")));
    EXPECT_EQ(moved.displayPath, path(renamedShow + QStringLiteral("/Season 1/e1.mkv")));
    EXPECT_EQ(moved.subtitlePath, path(renamedShow + QStringLiteral("/Season 1/e1.en.srt")));
    const auto picture = onWorker([&](DbSession& s) { return selectById<LibraryMediaItems>(s, pictureId); });
    EXPECT_EQ(picture->filePath, path(renamedShow + QStringLiteral("/poster.jpg")));
    // The waiting item follows the folder too, although the count of 2 above leaves it out.
    const auto waiting = onWorker([&](DbSession& s) { return selectById<MediaItems>(s, yardItem); });
    EXPECT_EQ(waiting->originalPath, path(renamedShow + QStringLiteral("/Season 1/e1.mkv")));
    // A sibling whose name begins with the old name, and a spelling in other
    // capitals (another folder on this system), keep their paths.
    EXPECT_EQ(episodeRow(sibling).filePath, path(kShow + QStringLiteral(" Extras/x.mkv")));
    EXPECT_EQ(episodeRow(otherCase).filePath, path(kShow.toLower() + QStringLiteral("/Season 1/e1.mkv")));

    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 1U);
    ASSERT_TRUE(result.entry);
    EXPECT_EQ(result.entry->id, entries[0].id);
    EXPECT_EQ(entries[0].sourcePath, path(kShow));
    EXPECT_EQ(entries[0].targetPath, path(renamedShow));
    EXPECT_EQ(entries[0].originalFileName, kShow);
    EXPECT_EQ(entries[0].newFileName, renamedShow);
    EXPECT_EQ(entries[0].sourceDirectory, files.path());
    EXPECT_EQ(entries[0].source, QStringLiteral("Folder names"));
    EXPECT_EQ(entries[0].changeType, QStringLiteral("folder_rename"));
    // The entry stores the same count that the result reports as rowsUpdated.
    EXPECT_EQ(entries[0].details, QStringLiteral("{\"rows\":2}"));
    EXPECT_EQ(journalPhases(), std::vector<QString>{QStringLiteral("done")});
}

// The paths in each result show how far the request came. Both are empty when the input alone
// rules it out, only fromPath is set when the folder or the name is refused, and both are set once
// a target path was worked out, as with "Taken".
TEST_F(FolderRenameTest, RefusalsSayWhyAndTouchNothing) {
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("Taken file")), "x"));
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Taken")));
    const QString show = path(kShow);
    struct Case {
        const char* label;
        QString oldPath;
        QString newName;
        QString message;
        QString fromPath;
        QString toPath;
    };
    // The cases share one fixture without a reset, which works only because no refusal changes
    // anything. An empty pair of braces gives a null QString, and Qt treats that as equal to an
    // empty one.
    const Case cases[] = {
        {"no name", show, QStringLiteral("  "), QStringLiteral("Nothing to rename."), {}, {}},
        {"no folder", QString(), QStringLiteral("Show"), QStringLiteral("Nothing to rename."), {}, {}},
        {"slash",
         show,
         QStringLiteral("a/b"),
         QStringLiteral("That is a path, not a folder name. The folder keeps its place; only its name changes."),
         {},
         {}},
        {"backslash",
         show,
         QStringLiteral("a\\b"),
         QStringLiteral("That is a path, not a folder name. The folder keeps its place; only its name changes."),
         {},
         {}},
        {"character Windows refuses",
         show,
         QStringLiteral("Show: Part 2"),
         QStringLiteral("A folder cannot be called \"Show: Part 2\" on this system."),
         show,
         {}},
        {"folder gone",
         path(QStringLiteral("Gone")),
         QStringLiteral("New"),
         QStringLiteral("That folder is not there any more."),
         path(QStringLiteral("Gone")),
         {}},
        {"same name", show, kShow, QStringLiteral("That is the name it already has."), show, {}},
        {"a folder has the name", show, QStringLiteral("Taken"),
         QStringLiteral("Something called \"Taken\" is already there."), show, path(QStringLiteral("Taken"))},
        {"a file has the name", show, QStringLiteral("Taken file"),
         QStringLiteral("Something called \"Taken file\" is already there."), show, path(QStringLiteral("Taken file"))},
        // Refused before any attempt; were it tried, the kernel's own folder would refuse too.
        {"system folder", QStringLiteral("/proc/sys"), QStringLiteral("sys2"),
         QStringLiteral("That is a system folder."), QStringLiteral("/proc/sys"), QStringLiteral("/proc/sys2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FolderRenameResult result = rename(c.oldPath, c.newName);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.rowsUpdated, 0);
        EXPECT_FALSE(result.entry);
        EXPECT_EQ(result.fromPath, c.fromPath);
        EXPECT_EQ(result.toPath, c.toPath);
    }
    expectNothingMoved();
    // No journal row at all: these refusals come before the intent is written. A name taken later,
    // during the rename itself, leaves an "aborted" row instead.
    EXPECT_TRUE(journalPhases().empty());
    EXPECT_EQ(testFileContent(path(QStringLiteral("Taken file"))), "x");
}

TEST_F(FolderRenameTest, WhenTheLibraryCannotFollowTheFolderIsRenamedBack) {
    // Rows, entry and journal closing are one transaction: a failure in any
    // of its statements leaves the disk and the library as they were.
    const std::pair<const char*, const char*> failures[] = {{"library_media_items", "UPDATE"},
                                                            {"track_record_entries", "INSERT"}};
    for (const auto& [table, when] : failures) {
        SCOPED_TRACE(table);
        failWritesTo(table, when);

        // Both passes ask for the same new name, so the second also depends on the first having
        // put the folder back.
        const FolderRenameResult result = rename(path(kShow), QStringLiteral("Renamed"));

        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.value_or(QString()).startsWith(
            QStringLiteral("The library could not follow the new name, so the folder keeps its old name: ")))
            << result.message.value_or(QString()).toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Renamed"))));
        expectNothingMoved();
        // The shared check leaves the picture out, yet its row is the one the first trigger
        // blocks, and in the second pass its update must be rolled back with the refused entry.
        const auto picture = onWorker([&](DbSession& s) { return selectById<LibraryMediaItems>(s, pictureId); });
        EXPECT_EQ(picture->filePath, path(kShow + QStringLiteral("/poster.jpg")));
        // The triggers sit on other tables, so the journal can still be closed after the failed
        // transaction. The second pass adds a second row, hence back().
        EXPECT_EQ(journalPhases().back(), QStringLiteral("aborted"));
        // Without this the next pass could not create its trigger under the same name.
        executeSql("DROP TRIGGER injected_failure");
    }
}

TEST_F(FolderRenameTest, AFolderThatAppearsAtTheNewNameAfterTheCheckIsNeverReplaced) {
    const QString appeared = path(QStringLiteral("Renamed"));
    ScriptedFileCalls calls;
    // The hook runs when the rename call is made, after the service has found the name free. It
    // gets encoded bytes, so the target is decoded before the comparison, and the exists() test
    // keeps a repeated call from making the folder twice.
    calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
        if (QFile::decodeName(to) == appeared && !QFileInfo::exists(appeared)) {
            EXPECT_TRUE(QDir().mkdir(appeared));  // someone else, just now
        }
        return std::nullopt;
    };
    // The calls are declared first and so outlive this guard. The guard needs a name: a temporary
    // would be destroyed at the end of its own statement, before the rename starts.
    const ScopedFileSystemCalls installed(calls);

    const FolderRenameResult result = rename(path(kShow), QStringLiteral("Renamed"));

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Something called \"Renamed\" is already there."));
    EXPECT_EQ(result.toPath, appeared);
    // An empty folder is the telling case, because a plain POSIX rename replaces an empty
    // directory without an error.
    EXPECT_TRUE(QDir(appeared).isEmpty());
    expectNothingMoved();
    // The check had passed and the intent was already journaled, so the step has to be closed as
    // aborted and not left open.
    EXPECT_EQ(journalPhases(), std::vector<QString>{QStringLiteral("aborted")});
}

TEST_F(FolderRenameTest, UndoPutsTheOldNameBackWithoutANewEntryAndStampsTheRename) {
    const FolderRenameResult done = rename(path(kShow), QStringLiteral("Renamed"));
    ASSERT_TRUE(done.ok);

    // The undo works from the result of the rename. It stamps the entry of that rename and adds
    // none, so its own result carries no entry and the Track Record still holds one.
    const FolderRenameResult undone = finished(undoFolderRename(service, done));

    ASSERT_TRUE(undone.ok) << undone.message.value_or(QString()).toStdString();
    EXPECT_FALSE(undone.entry);
    EXPECT_EQ(undone.rowsUpdated, 2);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Renamed"))));
    EXPECT_EQ(episodeRow(episode).subtitlePath, path(kShow + QStringLiteral("/Season 1/e1.en.srt")));
    EXPECT_EQ(episodeRow(episode).filePath, path(kShow + QStringLiteral("/Season 1/e1.mkv")));
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_TRUE(entries[0].revertedAt);
}

TEST_F(FolderRenameTest, UndoIsRefusedWhenANewFolderTookTheOldName) {
    const FolderRenameResult done = rename(path(kShow), QStringLiteral("Renamed"));
    ASSERT_TRUE(done.ok);
    // The new folder is empty, so a rename that replaces its target would succeed here and hide
    // the conflict.
    ASSERT_TRUE(QDir(files.path()).mkdir(kShow));

    const FolderRenameResult undone = finished(undoFolderRename(service, done));

    EXPECT_FALSE(undone.ok);
    EXPECT_EQ(undone.message, QStringLiteral("Something called \"%1\" is already there.").arg(kShow));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Renamed/Season 1/e1.mkv"))).isFile());
    EXPECT_EQ(episodeRow(episode).filePath, path(QStringLiteral("Renamed/Season 1/e1.mkv")));
    // No stamp, because the rename still stands on disk and in the rows.
    EXPECT_FALSE(trackRecord()[0].revertedAt);
}

TEST_F(FolderRenameTest, TheTrackRecordUndoPutsTheFolderBackAndSaysWhyWhenItCannot) {
    const FolderRenameResult first = rename(path(kShow), QStringLiteral("Renamed"));
    ASSERT_TRUE(first.ok && first.entry);
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Kept")));
    // No library row lies under "Kept", yet the rename is still recorded: an entry does not depend
    // on rows having changed.
    const FolderRenameResult second = rename(path(QStringLiteral("Kept")), QStringLiteral("Moved on"));
    ASSERT_TRUE(second.ok && second.entry);
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Kept")));  // the old name is taken again

    // Both entries go in one call, and the second one's conflict must not hold back the first. Its
    // message starts with the folder's old name, "Kept", not with "Moved on". Folder renames are
    // undone here without a library removal service, hence the null pointer.
    const TrackRecordUndoResult result =
        finished(undoTrackRecordEntries(database, nullptr, {first.entry->id, second.entry->id}, false));

    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(result.messages, QStringList{QStringLiteral("Kept: Something called \"Kept\" is already there.")});
    EXPECT_TRUE(QFileInfo(path(kShow + QStringLiteral("/Season 1/e1.mkv"))).isFile());
    EXPECT_EQ(episodeRow(episode).filePath, path(kShow + QStringLiteral("/Season 1/e1.mkv")));
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_TRUE(entries[0].revertedAt);
    EXPECT_FALSE(entries[1].revertedAt);
}

TEST_F(FolderRenameTest, ARenameCutOffBeforeItsRecordIsRecordedAtTheNextStart) {
    FolderRenameRecord record;
    record.rowsFolder = path(kShow);
    record.oldPath = path(kShow);
    record.newPath = path(QStringLiteral("Renamed"));
    record.sourceDirectory = files.path();
    // Writing the intent and then renaming by hand, past the service, leaves what a stop between
    // the two steps would leave: the disk has the new name, while the rows and the Track Record
    // know nothing of it.
    const auto step = journalFileOpIntent(*database, folderRenameIntent(record));
    ASSERT_TRUE(step);
    ASSERT_EQ(renameNoReplace(record.oldPath, record.newPath).outcome, RenameOutcome::Done);

    // The folder already has its new name, so recovery goes forward: it moves the rows, writes the
    // missing entry and closes the step.
    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(report.completed, 1);
    EXPECT_EQ(episodeRow(episode).filePath, path(QStringLiteral("Renamed/Season 1/e1.mkv")));
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].changeType, QStringLiteral("folder_rename"));
    // The same two rows as in an ordinary rename, with a mark that recovery wrote the entry.
    EXPECT_EQ(entries[0].details, QStringLiteral("{\"rows\":2,\"recovered\":true}"));
    EXPECT_EQ(journalPhases(), std::vector<QString>{QStringLiteral("done")});
}

}  // namespace
