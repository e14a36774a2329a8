// Undoing recorded changes of a real library: files go back through the later
// renames of the same file and of its folder, nothing is ever put over a file
// that holds a name, the library rows follow, and runs never overlap; over real
// files and a real encrypted database.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/library_row_operations.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/db/file_op_journal.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_service.h"
#include "app/trash/trashed_library_row.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/pluggable_drive.h"

#include <QDir>

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class TrackRecordUndoTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString path(const QString& relative) const { return dir.path() + u"/Films/"_s + relative; }
    QString put(const QString& relative, const QByteArray& content) {
        return test::writeFile(dir.path() + u"/Films"_s, relative, content);
    }
    // A moment of the recorded history: each later change is a minute later.
    static QDateTime minute(int n) { return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(60 * n); }

    // Renames on disk and records it as a batch run does.
    qint64 rename(const QString& from, const QString& to, int when, const QString& type = {}) {
        const RenameResult renamed = renameNoReplace(path(from), path(to));
        EXPECT_EQ(renamed.outcome, RenameOutcome::Done) << renamed.message.toStdString();
        TrackRecordEntry entry =
            renameTrackRecordEntry(path(from), path(to), u"Switching Yard"_s, minute(when), std::nullopt, std::nullopt);
        if (!type.isEmpty()) entry.changeType = type;
        return record(entry);
    }
    // Renames as the program's changes do, through the journalled operation:
    // the entry keeps what its file is.
    qint64 journalledRename(const QString& from, const QString& to) {
        JournalledFileOp change(*database, FileChangeOrigin{u"Switching Yard"_s, std::nullopt, std::nullopt});
        EXPECT_EQ(change.rename(kFileOpRename, path(from), path(to)).outcome, RenameOutcome::Done);
        EXPECT_TRUE(change.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
        const std::vector<TrackRecordEntry> all = entries();
        return all.empty() ? 0 : all.back().id;
    }
    qint64 record(TrackRecordEntry entry) {
        std::vector<TrackRecordEntry> batch{entry};
        EXPECT_TRUE(database->run([&](DbSession& session) {
            return session.transaction([&] { return writeTrackRecordBatchIn(session, batch); });
        }));
        return batch.front().id;
    }
    TrackRecordUndoResult undo(const QList<qint64>& ids, bool renamesOnly = false) {
        QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, removal, ids, renamesOnly);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }
    std::vector<TrackRecordEntry> entries() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    // Each case of a table starts with no files and no history.
    void startOver() {
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        ASSERT_TRUE(database->run([](DbSession& session) { return clearTrackRecordEntries(session); }));
    }
    bool undone(qint64 id) {
        for (const TrackRecordEntry& entry : entries()) {
            if (entry.id == id) return entry.revertedAt.has_value();
        }
        return false;
    }
    bool journalSettled() {
        auto open = database->run([](DbSession& session) { return openFileOps(session); });
        EXPECT_TRUE(open);
        return open && open->empty();
    }
    void addMovie(const QString& file, Json facts = Json::object()) {
        Json row = {{"file_path", file.toStdString()},
                    {"display_path", file.toStdString()},
                    {"file_name", QFileInfo(file).fileName().toStdString()},
                    {"extension", ".mkv"},
                    {"title", "Heat"},
                    {"match_status", "Matched"}};
        row.update(facts);
        auto added = database->run(
            [&](DbSession& session) { return reinsertLibraryRow(session, LibraryMovies::definition(), row); });
        ASSERT_TRUE(added && *added);
    }
    QStringList moviePaths() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        QStringList paths;
        for (const LibraryMovie& movie : rows.value_or(std::vector<LibraryMovie>{})) paths << movie.filePath;
        return paths;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    SystemClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
};

TEST_F(TrackRecordUndoTest, ARenameGoesBackWithItsLibraryRowAndIsMarkedUndoneOnce) {
    put(u"heat.mkv"_s, "heat");
    addMovie(path(u"heat.mkv"_s));
    const qint64 id = rename(u"heat.mkv"_s, u"Heat (1995).mkv"_s, 0);
    followRenameInLibrary(*database, path(u"heat.mkv"_s), path(u"Heat (1995).mkv"_s));

    const TrackRecordUndoResult result = undo({id});

    EXPECT_EQ(result.undone, 1);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(path(u"heat.mkv"_s)), "heat");
    EXPECT_FALSE(QFileInfo::exists(path(u"Heat (1995).mkv"_s)));
    EXPECT_EQ(moviePaths(), QStringList{path(u"heat.mkv"_s)});
    EXPECT_TRUE(undone(id));
    EXPECT_TRUE(journalSettled());

    // Undone already: nothing to do and nothing to say.
    const TrackRecordUndoResult again = undo({id});
    EXPECT_EQ(again.undone, 0);
    EXPECT_TRUE(again.messages.isEmpty());
    EXPECT_EQ(test::readFile(path(u"heat.mkv"_s)), "heat");
}

// A second mark, from a retried or overlapping undo, keeps the time of the first.
TEST_F(TrackRecordUndoTest, AnEntryMarkedUndoneKeepsTheTimeOfItsFirstUndo) {
    put(u"heat.mkv"_s, "heat");
    const qint64 id = rename(u"heat.mkv"_s, u"Heat (1995).mkv"_s, 0);
    const qint64 other = rename(u"Heat (1995).mkv"_s, u"Heat.mkv"_s, 1);
    const auto mark = [&](qint64 entry, int when) {
        return database->run([&](DbSession& session) { return markEntryReverted(session, entry, minute(when)); });
    };

    ASSERT_TRUE(mark(id, 5));
    ASSERT_TRUE(mark(id, 9));

    const std::vector<TrackRecordEntry> stored = entries();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].revertedAt, minute(5));
    EXPECT_FALSE(stored[1].revertedAt.has_value()) << "entry " << other << " was never undone";
}

// The first rename of a file is undone from wherever its later changes took it.
TEST_F(TrackRecordUndoTest, AnUndoFollowsTheLaterChangesOfTheFile) {
    struct Step {
        const char* from;
        const char* to;
        const char* type;  // none: as the batch records it
    };
    const struct Case {
        const char* name;
        std::vector<Step> later;
        bool undoAll;  // the later changes are selected too
    } cases[] = {
        {"renamed again", {{"b.mkv", "c.mkv", nullptr}}, false},
        {"renamed away and back", {{"b.mkv", "c.mkv", nullptr}, {"c.mkv", "b.mkv", nullptr}}, false},
        {"the latest move out of a place",
         {{"b.mkv", "c.mkv", nullptr}, {"c.mkv", "b.mkv", nullptr}, {"b.mkv", "Other/d.mkv", nullptr}},
         false},
        {"a chain undone together", {{"b.mkv", "c.mkv", nullptr}, {"c.mkv", "Other/d.mkv", nullptr}}, true},
        {"through a renamed folder", {{"Box", "Crate", "folder_rename"}}, false},
        {"through a renamed folder and on",
         {{"Box", "Crate", "folder_rename"}, {"Crate/b.mkv", "Crate/c.mkv", nullptr}},
         false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        startOver();
        QDir().mkpath(path(u"Other"_s));
        const bool inBox = QString::fromLatin1(item.later.front().from) == u"Box";
        const QString prefix = inBox ? u"Box/"_s : QString();
        put(prefix + u"a.mkv"_s, item.name);
        QList<qint64> ids{rename(prefix + u"a.mkv"_s, prefix + u"b.mkv"_s, 0)};
        int when = 1;
        for (const Step& step : item.later) {
            ids << rename(QString::fromLatin1(step.from), QString::fromLatin1(step.to), when++,
                          step.type ? QString::fromLatin1(step.type) : QString());
        }

        const TrackRecordUndoResult result = undo(item.undoAll ? ids : QList<qint64>{ids.front()});

        EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
        EXPECT_EQ(result.undone, item.undoAll ? ids.size() : 1);
        // Only the rename is undone: the file keeps the folder's new name.
        const QString back = inBox ? path(u"Crate/a.mkv"_s) : path(u"a.mkv"_s);
        EXPECT_EQ(test::readFile(back), QByteArray(item.name));
        EXPECT_EQ(QDir(QFileInfo(back).path()).entryList(QDir::Files), QStringList{u"a.mkv"_s});
        EXPECT_TRUE(journalSettled());
    }
}

// A batch that frees a name before taking it writes both entries with one
// second: the undo goes by the order they were written, so each file gets its
// own bytes back under its old name and each library row names its own file.
TEST_F(TrackRecordUndoTest, AChainWrittenInOneSecondGoesBackInTheOrderItWasMade) {
    const struct Case {
        const char* name;
        bool entryByEntry;  // newest first, one undo each; else the whole batch at once
    } cases[] = {{"entry by entry", true}, {"the whole batch", false}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        startOver();
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
        put(u"E01.mkv"_s, "one");
        put(u"E02.mkv"_s, "two");
        addMovie(path(u"E01.mkv"_s));
        addMovie(path(u"E02.mkv"_s));
        std::vector<TrackRecordEntry> batch;
        for (const auto& [from, to] : {std::pair(u"E02.mkv"_s, u"E03.mkv"_s), std::pair(u"E01.mkv"_s, u"E02.mkv"_s)}) {
            ASSERT_EQ(renameNoReplace(path(from), path(to)).outcome, RenameOutcome::Done);
            followRenameInLibrary(*database, path(from), path(to));
            batch.push_back(
                renameTrackRecordEntry(path(from), path(to), u"Switching Yard"_s, minute(0), u"run-1"_s, std::nullopt));
        }
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return session.transaction([&] { return writeTrackRecordBatchIn(session, batch); });
        }));
        const qint64 older = batch.front().id;
        const qint64 newer = batch.back().id;

        if (item.entryByEntry) {
            for (const qint64 id : {newer, older}) {
                const TrackRecordUndoResult result = undo({id});
                EXPECT_EQ(result.undone, 1);
                EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
            }
        } else {
            const TrackRecordUndoResult result = undo({older, newer});
            EXPECT_EQ(result.undone, 2);
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
        }

        EXPECT_EQ(test::readFile(path(u"E01.mkv"_s)), "one");
        EXPECT_EQ(test::readFile(path(u"E02.mkv"_s)), "two");
        EXPECT_FALSE(QFileInfo::exists(path(u"E03.mkv"_s)));
        EXPECT_EQ(moviePaths(), (QStringList{path(u"E01.mkv"_s), path(u"E02.mkv"_s)}));
        EXPECT_TRUE(undone(older));
        EXPECT_TRUE(undone(newer));
        EXPECT_TRUE(journalSettled());
    }
}

// A refused undo moves nothing, keeps every file as it was and leaves the
// entry active, with a sentence that says why.
TEST_F(TrackRecordUndoTest, ARefusedUndoTouchesNoFileAndSaysWhy) {
    const struct Case {
        const char* name;
        const char* renamedTo;
        std::function<void(TrackRecordUndoTest&)> after;  // what happened after the rename
        QString message;
    } cases[] = {
        {"the old name is taken", "b.mkv", [](TrackRecordUndoTest& t) { t.put(u"a.mkv"_s, "a newcomer"); },
         u"Destination already exists: %1/a.mkv"_s},
        // Here the two spellings are two files: the newcomer is not the
        // renamed file under its old spelling.
        {"the old spelling is taken after a change of letter case", "A.mkv",
         [](TrackRecordUndoTest& t) { t.put(u"a.mkv"_s, "a newcomer"); }, u"Destination already exists: %1/a.mkv"_s},
        {"the file is gone", "b.mkv", [](TrackRecordUndoTest& t) { (void)removeFile(t.path(u"b.mkv"_s)); },
         u"Not found: %1/b.mkv"_s},
        {"the file was moved and is gone", "b.mkv",
         [](TrackRecordUndoTest& t) {
             t.rename(u"b.mkv"_s, u"c.mkv"_s, 1);
             (void)removeFile(t.path(u"c.mkv"_s));
         },
         u"File was moved after this operation and is no longer found. Last known path: %1/c.mkv"_s},
        {"a folder took the file's place", "b.mkv",
         [](TrackRecordUndoTest& t) {
             (void)removeFile(t.path(u"b.mkv"_s));
             QDir().mkpath(t.path(u"b.mkv"_s));
         },
         u"a.mkv: what is at %1/b.mkv now is not the file that was changed, so nothing was moved."_s},
        // A restore from the trash, or a rename back, put the file where the
        // entry says it was.
        {"a later change put the file back", "b.mkv",
         [](TrackRecordUndoTest& t) { t.rename(u"b.mkv"_s, u"a.mkv"_s, 1); },
         u"a.mkv is already back at %1/a.mkv: a later change put it there, so nothing was moved."_s},
        {"the file was converted in place", "b.mkv",
         [](TrackRecordUndoTest& t) {
             TrackRecordEntry converted = renameTrackRecordEntry(t.path(u"b.mkv"_s), t.path(u"b.mkv"_s), u"Convert"_s,
                                                                 minute(2), std::nullopt, std::nullopt);
             converted.changeType = u"transcode-replace"_s;
             t.record(converted);
         },
         u"b.mkv was converted or replaced after this change, so it was not put back."_s},
        {"the folder is no longer one VLX may change", "b.mkv",
         [](TrackRecordUndoTest&) {
             installPathAccessCheck(
                 [](const QString&) -> Result<void> { return tl::make_unexpected(u"not in the library"_s); });
         },
         u"Path outside sandbox: a.mkv"_s},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        startOver();
        put(u"a.mkv"_s, "the renamed file");
        const qint64 id = rename(u"a.mkv"_s, QString::fromLatin1(item.renamedTo), 0);
        item.after(*this);
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(path({})).entryList(QDir::Files)) before[name] = test::readFile(path(name));

        const TrackRecordUndoResult result = undo({id});
        installPathAccessCheck({});

        EXPECT_EQ(result.undone, 0);
        const QString expected = item.message.contains(u"%1"_s) ? item.message.arg(path({}).chopped(1)) : item.message;
        EXPECT_EQ(result.messages, QStringList{expected});
        QMap<QString, QByteArray> after;
        for (const QString& name : QDir(path({})).entryList(QDir::Files)) after[name] = test::readFile(path(name));
        EXPECT_EQ(after, before);
        EXPECT_FALSE(undone(id));
        EXPECT_TRUE(journalSettled());
    }
}

// Another film saved under the renamed name, or the renamed one rewritten,
// is not the file the rename left: its undo refuses and moves nothing.
TEST_F(TrackRecordUndoTest, AnUndoMovesOnlyTheFileItsChangeLeft) {
    const struct Case {
        const char* name;
        std::function<void(TrackRecordUndoTest&)> meanwhile;
        QString says;  // empty: undone
    } cases[] = {
        {"untouched", [](TrackRecordUndoTest&) {}, {}},
        {"another film under the name",
         [](TrackRecordUndoTest& test) {
             ASSERT_EQ(renameNoReplace(test.path(u"A (2001).mkv"_s), test.path(u"kept aside.mkv"_s)).outcome,
                       RenameOutcome::Done);
             test.put(u"A (2001).mkv"_s, "film two");
         },
         u"a.mkv: \"A (2001).mkv\" is another file than the one this change left there, so nothing was moved."_s},
        {"rewritten in place", [](TrackRecordUndoTest& test) { test.put(u"A (2001).mkv"_s, "another film, longer"); },
         u"a.mkv: \"A (2001).mkv\" is not as this change left it: its size or modification time differ, and it "
         u"may be another file, so nothing was moved."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        put(u"a.mkv"_s, "film one");
        const qint64 id = journalledRename(u"a.mkv"_s, u"A (2001).mkv"_s);
        const QByteArray named = [&] {
            c.meanwhile(*this);
            return test::readFile(path(u"A (2001).mkv"_s));
        }();

        const TrackRecordUndoResult result = undo({id});

        if (c.says.isEmpty()) {
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
            EXPECT_EQ(test::readFile(path(u"a.mkv"_s)), "film one");
            EXPECT_TRUE(undone(id));
            continue;
        }
        EXPECT_EQ(result.messages, QStringList{c.says});
        EXPECT_EQ(test::readFile(path(u"A (2001).mkv"_s)), named);
        EXPECT_FALSE(QFileInfo::exists(path(u"a.mkv"_s)));
        EXPECT_FALSE(undone(id));
        EXPECT_TRUE(journalSettled());
    }
}

// A subtitle that followed its film goes back only with it, and once: when
// the film's undo is refused, or the subtitle's undo is asked for alone, the
// subtitle stays beside the film under its new name. Its entry may be older
// than the film's: a start after a kill records the subtitle's own step
// before the film's step it held open.
TEST_F(TrackRecordUndoTest, ASidecarGoesBackOnlyWithItsFile) {
    const struct Case {
        const char* name;
        bool replaceFilm;   // another film takes the renamed film's name meanwhile
        bool subtitleOnly;  // only the subtitle's entry is undone
        bool subtitleRecordedFirst;
    } cases[] = {{"film untouched", false, false, false},
                 {"film replaced", true, false, false},
                 {"subtitle alone", false, true, false},
                 {"subtitle recorded first, film untouched", false, false, true},
                 {"subtitle recorded first, film replaced", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        put(u"a.mkv"_s, "film one");
        put(u"a.en.srt"_s, "subtitle one");
        const FileChangeOrigin origin{u"Switching Yard"_s, u"batch-1"_s, std::nullopt};
        const QString subtitleOf =
            QString::fromStdString(nlohmann::json{{"subtitleOf", path(u"A (2001).mkv"_s).toStdString()}}.dump());
        if (c.subtitleRecordedFirst) {
            JournalledFileOp subtitle(*database, origin);
            ASSERT_EQ(
                subtitle.rename(kFileOpSidecar, path(u"a.en.srt"_s), path(u"A (2001).en.srt"_s), subtitleOf).outcome,
                RenameOutcome::Done);
            ASSERT_TRUE(subtitle.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
            JournalledFileOp film(*database, origin);
            ASSERT_EQ(film.rename(kFileOpRename, path(u"a.mkv"_s), path(u"A (2001).mkv"_s)).outcome,
                      RenameOutcome::Done);
            ASSERT_TRUE(film.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
        } else {
            JournalledFileOp change(*database, origin);
            MoveStepFacts facts;
            facts.videoOp = kFileOpRename;
            facts.followerDetails = subtitleOf;
            ASSERT_TRUE(change.move(path(u"a.mkv"_s), path(u"A (2001).mkv"_s), facts));
            ASSERT_TRUE(change.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
        }
        ASSERT_EQ(test::readFile(path(u"A (2001).en.srt"_s)), "subtitle one");
        if (c.replaceFilm) {
            ASSERT_EQ(renameNoReplace(path(u"A (2001).mkv"_s), path(u"kept aside.mkv"_s)).outcome, RenameOutcome::Done);
            put(u"A (2001).mkv"_s, "film two");
        }
        QList<qint64> ids;
        for (const TrackRecordEntry& entry : entries()) ids << entry.id;
        ASSERT_EQ(ids.size(), 2);

        const TrackRecordUndoResult result = undo(c.subtitleOnly ? QList<qint64>{ids.back()} : ids);

        if (c.subtitleOnly) {
            EXPECT_EQ(result.messages,
                      QStringList{u"a.en.srt follows its video: undo the video's change to put it back."_s});
            EXPECT_EQ(test::readFile(path(u"A (2001).en.srt"_s)), "subtitle one");
            EXPECT_FALSE(undone(ids.back()));
            continue;
        }
        if (!c.replaceFilm) {
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
            EXPECT_EQ(test::readFile(path(u"a.mkv"_s)), "film one");
            EXPECT_EQ(test::readFile(path(u"a.en.srt"_s)), "subtitle one");
            continue;
        }
        EXPECT_EQ(
            result.messages,
            (QStringList{u"a.mkv: \"A (2001).mkv\" is another file than the one this change left there, so "
                         u"nothing was moved."_s,
                         u"a.en.srt stays beside A (2001).mkv, whose undo did not happen, so nothing was moved."_s}));
        EXPECT_EQ(test::readFile(path(u"A (2001).en.srt"_s)), "subtitle one");
        EXPECT_FALSE(QFileInfo::exists(path(u"a.en.srt"_s)));
        EXPECT_FALSE(undone(c.subtitleRecordedFirst ? ids.front() : ids.back()));
        EXPECT_TRUE(journalSettled());
    }
}

// Where the identity cannot follow the file (an entry brought back from a
// backup made on another drive), its size and modification time tell it;
// an entry written before entries kept their file is checked against the
// library row that followed the file. The file system is told by its own
// identifier where the stamp has one: a drive plugged back under another
// device number is still the stamp's, and another file system that took the
// stamp's device number is not.
TEST_F(TrackRecordUndoTest, AFileWithoutItsIdentityIsToldBySizeAndTime) {
    // What the entry's stamp holds, against the file at the name now.
    enum class Stamp {
        none,                // the library row tells the file instead
        olderOtherVolume,    // another device number, written before stamps kept the file system
        ownFileSystemMoved,  // its own file system under another device number
        otherFileSystem,     // another file system under the file's device number
    };
    const struct Case {
        const char* name;
        Stamp stamp;
        bool sizeAsRecorded;  // the stamp or the library row has the file's size
        bool sameInode;       // the stamp has the file's inode
        QString says;
    } cases[] = {
        {"stamp from another volume, same size and time", Stamp::olderOtherVolume, true, false, {}},
        {"stamp from another volume, another size", Stamp::olderOtherVolume, false, false,
         u"a.mkv: \"A (2001).mkv\" is on another volume now, and its size or modification time differ from the "
         u"file this change left there, so nothing was moved."_s},
        {"its drive plugged back under another number, the same file", Stamp::ownFileSystemMoved, true, true, {}},
        {"its drive plugged back under another number, another file of that size and time", Stamp::ownFileSystemMoved,
         true, false,
         u"a.mkv: \"A (2001).mkv\" is another file than the one this change left there, so nothing was moved."_s},
        {"another drive under its device number, another size", Stamp::otherFileSystem, false, true,
         u"a.mkv: \"A (2001).mkv\" is on another volume now, and its size or modification time differ from the "
         u"file this change left there, so nothing was moved."_s},
        {"no stamp, the library row agrees", Stamp::none, true, true, {}},
        {"no stamp, the library row knew another size", Stamp::none, false, true,
         u"a.mkv: this change was recorded before VLX kept what each file is, and \"A (2001).mkv\" is not the file "
         u"the library knew there (its size or modification time differ), so nothing was moved."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        ASSERT_TRUE(database->run([](DbSession& session) {
            return session.execute("DELETE FROM library_movies", {}, {TableChange{u"library_movies"_s}});
        }));
        const QString renamed = put(u"A (2001).mkv"_s, "film two");
        const std::optional<FileStamp> now = fileStamp(renamed);
        ASSERT_TRUE(now);
        ASSERT_NE(now->identity.fileSystem, 0u) << "the file system gives no identifier of its own";
        const qint64 size = c.sizeAsRecorded ? now->size : now->size + 1;
        const auto device = static_cast<qint64>(now->identity.device);
        const auto fileSystem = static_cast<qint64>(now->identity.fileSystem);
        const auto inode = static_cast<qint64>(now->identity.inode) + (c.sameInode ? 0 : 1);
        TrackRecordEntry entry = renameTrackRecordEntry(path(u"a.mkv"_s), renamed, u"Switching Yard"_s, minute(0),
                                                        std::nullopt, std::nullopt);
        Json stamp;
        switch (c.stamp) {
            case Stamp::none:
                addMovie(renamed, {{"file_size", size}, {"file_modified_at", now->modifiedNs / 1'000'000'000}});
                break;
            case Stamp::olderOtherVolume:
                stamp = {{"device", device + 1}, {"inode", inode}, {"size", size}, {"modifiedNs", now->modifiedNs}};
                break;
            case Stamp::ownFileSystemMoved:
                stamp = {{"device", device + 1},
                         {"fileSystem", fileSystem},
                         {"inode", inode},
                         {"size", size},
                         {"modifiedNs", now->modifiedNs}};
                break;
            case Stamp::otherFileSystem:
                stamp = {{"device", device},
                         {"fileSystem", fileSystem + 1},
                         {"inode", inode},
                         {"size", size},
                         {"modifiedNs", now->modifiedNs}};
                break;
        }
        if (c.stamp != Stamp::none) entry.details = QString::fromStdString(Json{{"leftFile", stamp}}.dump());
        const qint64 id = record(entry);

        const TrackRecordUndoResult result = undo({id});

        EXPECT_EQ(result.messages, c.says.isEmpty() ? QStringList{} : QStringList{c.says});
        EXPECT_EQ(QFileInfo::exists(path(u"a.mkv"_s)), c.says.isEmpty());
        EXPECT_EQ(undone(id), c.says.isEmpty());
    }
}

// A drive plugged back into another port gets another device number; its
// files are the ones the changes left all the same, and another file put
// under a renamed name with the same size and time is still told apart. A
// real drive (an ext4 image on a loop device).
TEST_F(TrackRecordUndoTest, AnUndoKnowsItsFilesOnADrivePluggedBackUnderAnotherNumber) {
    test::PluggableDrive drive;
    const QString mount = dir.filePath(u"drive"_s);
    if (const auto refused = drive.plugIn(dir.filePath(u"drive.img"_s), mount))
        GTEST_SKIP() << "No drive can be plugged in here (loop devices, mkfs.ext4 and mount are needed): "
                     << refused->toStdString();
    const auto renameOnDrive = [&](const QString& from, const QString& to) {
        JournalledFileOp change(*database, FileChangeOrigin{u"Switching Yard"_s, std::nullopt, std::nullopt});
        EXPECT_EQ(change.rename(kFileOpRename, mount + from, mount + to).outcome, RenameOutcome::Done);
        EXPECT_TRUE(change.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
        return entries().back().id;
    };
    test::writeFile(mount, u"a.mkv"_s, "film one");
    test::writeFile(mount, u"b.mkv"_s, "film two");
    const qint64 kept = renameOnDrive(u"/a.mkv"_s, u"/A (2001).mkv"_s);
    const qint64 replaced = renameOnDrive(u"/b.mkv"_s, u"/B (2002).mkv"_s);
    const dev_t before = drive.device();
    ASSERT_TRUE(drive.unplug());
    ASSERT_EQ(drive.plugBack(test::Port::Another), std::nullopt);
    ASSERT_NE(drive.device(), before);
    // A copy of the same size and modification time takes the second name.
    const QString second = mount + u"/B (2002).mkv"_s;
    struct stat left {};
    ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &left), 0);
    ASSERT_EQ(renameNoReplace(second, mount + u"/kept aside.mkv"_s).outcome, RenameOutcome::Done);
    test::writeFile(mount, u"B (2002).mkv"_s, "film 2!!");
    const struct timespec times[2] = {left.st_atim, left.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(second).constData(), times, 0), 0);

    const TrackRecordUndoResult result = undo({kept, replaced});

    EXPECT_EQ(result.messages, QStringList{u"b.mkv: \"B (2002).mkv\" is another file than the one this change left "
                                           u"there, so nothing was moved."_s});
    EXPECT_EQ(test::readFile(mount + u"/a.mkv"_s), "film one");
    EXPECT_TRUE(undone(kept));
    EXPECT_EQ(test::readFile(second), "film 2!!");
    EXPECT_FALSE(QFileInfo::exists(mount + u"/b.mkv"_s));
    EXPECT_FALSE(undone(replaced));
}

TEST_F(TrackRecordUndoTest, AChangeOfLetterCaseGoesBackToTheExactOldSpelling) {
    put(u"heat.mkv"_s, "heat");
    const qint64 id = rename(u"heat.mkv"_s, u"HEAT.mkv"_s, 0);

    const TrackRecordUndoResult result = undo({id});

    EXPECT_EQ(result.undone, 1);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files), QStringList{u"heat.mkv"_s});
}

// With renames only, a move in the selection is left as it is, unmentioned.
TEST_F(TrackRecordUndoTest, RenamesOnlyLeavesAMoveAlone) {
    put(u"a.mkv"_s, "a");
    put(u"c.mkv"_s, "c");
    QDir().mkpath(path(u"Other"_s));
    const qint64 renamed = rename(u"a.mkv"_s, u"b.mkv"_s, 0);
    const qint64 moved = rename(u"c.mkv"_s, u"Other/c.mkv"_s, 1);

    const TrackRecordUndoResult result = undo({renamed, moved}, true);

    EXPECT_EQ(result.undone, 1);
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_EQ(test::readFile(path(u"a.mkv"_s)), "a");
    EXPECT_EQ(test::readFile(path(u"Other/c.mkv"_s)), "c");
    EXPECT_FALSE(undone(moved));
}

// A deleted file comes back from the trash with the library row its delete
// kept, and the trash no longer lists it.
TEST_F(TrackRecordUndoTest, ATrashedFileComesBackWithItsLibraryRow) {
    const QString file = put(u"Heat (1995)/Heat.mkv"_s, "heat");
    addMovie(file);
    TrashMoveOptions options;
    options.extraDetails["libraryRow"] = {{"table", "movie"},
                                          {"row",
                                           {{"file_path", file.toStdString()},
                                            {"display_path", file.toStdString()},
                                            {"file_name", "Heat.mkv"},
                                            {"extension", ".mkv"},
                                            {"title", "Heat"},
                                            {"match_status", "Matched"}}}};
    const auto trashed = moveToTrash(*database, file, options);
    ASSERT_TRUE(trashed && *trashed);
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);

    const TrackRecordUndoResult result = undo({recorded.front().id});

    EXPECT_EQ(result.undone, 1);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(file), "heat");
    EXPECT_FALSE(QFileInfo::exists((*trashed)->path));
    EXPECT_FALSE(QFileInfo::exists((*trashed)->path + u".meta.json"_s));
    EXPECT_EQ(moviePaths(), QStringList{file});
    EXPECT_TRUE(undone(recorded.front().id));
}

// A film removed from the library and then renamed: one undo of both brings
// the row back first, and the row then follows its file to the old name.
TEST_F(TrackRecordUndoTest, ARemovedRowComesBackBeforeItsFileGoesBack) {
    put(u"heat.mkv"_s, "heat");
    addMovie(path(u"heat.mkv"_s));
    const qint64 renamed = rename(u"heat.mkv"_s, u"Heat (1995).mkv"_s, 0);
    followRenameInLibrary(*database, path(u"heat.mkv"_s), path(u"Heat (1995).mkv"_s));
    const auto rows =
        database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session, "ORDER BY id"); });
    ASSERT_TRUE(rows && rows->size() == 1);
    const qint64 movieId = rows->front().id;
    const auto recorded = removal->recordLibraryRemoval(
        LibraryRemovalTable::movie, {movieId},
        [movieId](DbSession& session) { return deleteLibraryMovie(session, movieId); }, false);
    ASSERT_TRUE(recorded && recorded->entryIds.size() == 1);
    ASSERT_TRUE(moviePaths().isEmpty());

    const TrackRecordUndoResult result = undo({renamed, recorded->entryIds.front()});

    EXPECT_EQ(result.undone, 2);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(path(u"heat.mkv"_s)), "heat");
    EXPECT_EQ(moviePaths(), QStringList{path(u"heat.mkv"_s)});
    EXPECT_TRUE(undone(recorded->entryIds.front()));
}

// An undo killed after writing down its step settles at the next start as
// that undo: put back when the file had moved, still to do when it had not.
TEST_F(TrackRecordUndoTest, AnUndoCutOffByAKillSettlesAtTheNextStart) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "killed after the move" : "killed before the move");
        startOver();
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
        put(u"heat.mkv"_s, "heat");
        addMovie(path(u"heat.mkv"_s));
        const qint64 id = rename(u"heat.mkv"_s, u"Heat (1995).mkv"_s, 0);
        followRenameInLibrary(*database, path(u"heat.mkv"_s), path(u"Heat (1995).mkv"_s));
        const TrackRecordEntry entry = entries().front();
        ASSERT_TRUE(journalFileOpIntent(*database, undoStepIntent(entry, entry.targetPath, entry.sourcePath)));
        if (moved) {
            ASSERT_EQ(renameNoReplace(entry.targetPath, entry.sourcePath).outcome, RenameOutcome::Done);
        }

        const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

        EXPECT_TRUE(report.unresolved.isEmpty()) << report.unresolved.join(u'\n').toStdString();
        EXPECT_TRUE(journalSettled());
        const QString place = moved ? entry.sourcePath : entry.targetPath;
        EXPECT_EQ(test::readFile(place), "heat");
        EXPECT_EQ(moviePaths(), QStringList{place});
        EXPECT_EQ(undone(id), moved);
        // No new change is recorded: the undo is the entry's own.
        EXPECT_EQ(entries().size(), 1u);
    }
}

// Runs asked for at once wait their turn: each sees what the one before put
// back, so the file moves once and no run finds it gone half way.
TEST_F(TrackRecordUndoTest, UndoRunsNeverOverlap) {
    put(u"a.mkv"_s, "a");
    const qint64 id = rename(u"a.mkv"_s, u"b.mkv"_s, 0);

    std::vector<QFuture<TrackRecordUndoResult>> runs;
    for (int i = 0; i < 6; ++i) runs.push_back(undoTrackRecordEntries(database, removal, {id}));
    int undoneRuns = 0;
    for (QFuture<TrackRecordUndoResult>& run : runs) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        EXPECT_TRUE(run.result().messages.isEmpty()) << run.result().messages.join(u'\n').toStdString();
        undoneRuns += run.result().undone;
    }
    EXPECT_EQ(undoneRuns, 1);
    EXPECT_EQ(test::readFile(path(u"a.mkv"_s)), "a");
}

}  // namespace
}  // namespace vlx
