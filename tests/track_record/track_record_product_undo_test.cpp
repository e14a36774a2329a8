// Undoing changes that made or rewrote files from a file, through the undo of
// the Track Record: subtitles get their backed-up text again only while no one
// edited them since, conversions give back their original and send the
// converted file to the trash, photo copies go to the trash; every refusal
// leaves the files as they were. Over real files and a real encrypted database.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_service.h"
#include "app/trash/trash_settings.h"
#include "app/trash/trashed_library_row.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Undoes changes to real files under a temporary Films root and then checks file contents, the
// trash, library rows, the step journal and the stored entries. Tests build the state a change
// would leave, with the files on disk and a Track Record entry whose details say where the
// original or backup went. The undo then runs by entry id through the dispatcher. Refusals are
// checked as closely as successes: contents must be unchanged and the entry still active.
// Settings, exclusions and library removal are built in that order because each is handed to the
// next.
std::string sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

class TrackRecordProductUndoTest : public ::testing::Test {
public:
    void SetUp() override {
        // Stops here if there is no directory, because the paths derived from it would be empty
        // and the files would land elsewhere.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
        // Registers Films as a library folder, so the files the tests put there lie inside a root.
        // Its trash is the .vlx-trash folder within it.
        LibraryRoot root;
        root.path = dir.path() + u"/Films"_s;
        root.type = StoredRootKind::fromText(u"Movies"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
    }
    // Closes the database before the members are destroyed, while the temporary directory that
    // holds its file still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // An empty argument gives the Films folder itself with a slash at the end, which the tests use
    // to list or clear the whole root.
    QString path(const QString& relative) const { return dir.path() + u"/Films/"_s + relative; }
    QString put(const QString& relative, const QByteArray& content) {
        return test::writeFile(dir.path() + u"/Films"_s, relative, content);
    }
    // Backups lie under appdata, outside the Films root, so clearing or listing the root does not
    // touch them.
    QString backup(const QString& name, const QByteArray& content) {
        return test::writeFile(dir.path() + u"/appdata/subtitle-backups"_s, name, content);
    }
    // Turns a small number into a time, so tests state just the order of changes: minute(1) is 60
    // seconds after minute(0). The order matters because an undo has to tell later changes to a
    // file from earlier ones.
    static QDateTime minute(int n) { return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(60 * n); }

    // An entry as the tool that made the change records it.
    qint64 record(const QString& type, const QString& from, const QString& to, int when, const Json& details = {},
                  const QString& source = u"Transcode"_s, bool stamped = false) {
        TrackRecordEntry entry;
        entry.sourcePath = from;
        entry.targetPath = to;
        entry.originalFileName = QFileInfo(from).fileName();
        entry.newFileName = QFileInfo(to).fileName();
        entry.sourceDirectory = QFileInfo(from).path();
        entry.changedAt = minute(when);
        entry.source = source;
        entry.changeType = type;
        // Leaving out the details, or passing {}, gives a JSON null and an entry without details.
        // An empty JSON object is not null and is stored as "{}".
        if (!details.is_null()) entry.details = QString::fromStdString(details.dump());
        // Comes after the paths and details are set and while the file made by the change is still
        // in place, because the stamp describes the file found there now.
        if (stamped) stampLeftFile(entry);
        EXPECT_TRUE(saveTrackRecordEntry(*database, entry));
        // The id is filled in by saving; tests use it to undo this entry and to look it up again.
        return entry.id;
    }
    // A subtitle timing change: the backup holds `before`, the subtitle `after`.
    qint64 subtitleChange(const QString& subtitle, const QByteArray& before, const QByteArray& after, int when,
                          Json extra = Json::object()) {
        // The minute is part of the backup's name, so two changes to one subtitle keep separate
        // backups: heat.srt.0.bak and heat.srt.1.bak.
        const QString copy = backup(u"%1.%2.bak"_s.arg(QFileInfo(subtitle).fileName()).arg(when), before);
        Json details = {{"backupPath", copy.toStdString()},
                        {"backupSize", before.size()},
                        {"backupSha256", sha256(before)},
                        {"resultSha256", sha256(after)}};
        // Keys in `extra` replace the ones above. With {"backupSize", 99} the entry claims 99
        // bytes while the backup "v0" has 2, and a null value takes the place of a checksum.
        details.update(extra);
        // Leaves the subtitle as the change would have. Calling the helper twice for one file
        // therefore plays two changes in a row.
        test::writeFile(QFileInfo(subtitle).path(), QFileInfo(subtitle).fileName(), after);
        return record(u"subtitle_offset"_s, subtitle, subtitle, when, details, u"Subtitle Editor"_s);
    }

    // Reads the trash retention from the settings at each call, so a test that changes the setting
    // beforehand sees the new value in the messages. Waits up to ten seconds with events running
    // before it takes the result.
    TrackRecordUndoResult undo(const QList<qint64>& ids) {
        QFuture<TrackRecordUndoResult> run =
            undoTrackRecordEntries(database, removal, ids, false, trashRetentionDays(*settings));
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }
    // Reads the stored entry, so it shows what the undo saved and not what a copy in memory says.
    // An id without an entry also gives false.
    bool undone(qint64 id) {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        for (const TrackRecordEntry& entry : rows.value_or(std::vector<TrackRecordEntry>{})) {
            if (entry.id == id) return entry.revertedAt.has_value();
        }
        return false;
    }
    // The files in the trash of the Films root, by content.
    QList<QByteArray> trashed() {
        // Compares files by content because their names in the trash are not what matters here.
        // The order is that of the directory walk, so a test expecting more than one file has to
        // sort. Without a trash folder the list is empty.
        QList<QByteArray> contents;
        QDirIterator it(path(u".vlx-trash"_s), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The note beside a trashed file is not itself a trashed file; trashNotes() collects
            // those.
            if (!file.endsWith(u".meta.json"_s)) contents << test::readFile(file);
        }
        return contents;
    }
    QStringList trashNotes() {
        // An undo that takes a file back out of the trash must also take its note away, and this
        // list shows one left behind.
        QStringList notes;
        QDirIterator it(path(u".vlx-trash"_s), {u"*.meta.json"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) notes << it.next();
        return notes;
    }
    void addMovie(const QString& file, const QString& codec) {
        // Describes a converted file. The codec, the bitrate and a size of 1, which no file in
        // these tests has, must not survive once the original is back, so a size of 8 later can
        // only have been set by the undo.
        const Json row = {{"file_path", file.toStdString()},
                          {"file_name", QFileInfo(file).fileName().toStdString()},
                          {"extension", ".mp4"},
                          {"title", "Heat"},
                          {"video_codec", codec.toStdString()},
                          {"bitrate_kbps", 2500},
                          {"file_size", 1}};
        auto added = database->run(
            [&](DbSession& session) { return reinsertLibraryRow(session, LibraryMovies::definition(), row); });
        // The first part says the statement ran, the second that a row was really added.
        ASSERT_TRUE(added && *added);
    }
    // The row of a film the scan found gone, due to leave the library.
    void markMissingHdr(const QString& file) {
        auto marked = database->run([&](DbSession& session) {
            return session.write(
                "UPDATE library_movies SET is_hdr = 1, is_missing = 1, "
                "removal_due_at = '2026-03-08T10:00:00.000Z' WHERE file_path = ?",
                {file}, {TableChange{u"library_movies"_s}});
        });
        // Exactly one row has to match the path. With none, the later checks for a cleared mark
        // would pass without testing anything.
        ASSERT_TRUE(marked && *marked == 1);
        // Reads the date back, which proves that the stored text is understood as a time. If it
        // read as empty here, the later check that the undo cleared it would mean nothing.
        ASSERT_TRUE(movies().front().removalDueAt.has_value());
    }
    std::vector<LibraryMovie> movies() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<LibraryMovie>{});
    }

    // Members are destroyed in reverse order: the removal goes before the exclusions it refers to,
    // those before the settings and the clock, and the directory last.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    SystemClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
};

TEST_F(TrackRecordProductUndoTest, UndoingTheOlderTimingChangeRestoresItsBackupAndUndoesTheLaterOneWithIt) {
    const QString subtitle = path(u"heat.srt"_s);
    // The file now holds "v2", which is the result of the second change and not of the first one,
    // the one to be undone. It still counts as unedited because the later entry accounts for the
    // difference.
    const qint64 first = subtitleChange(subtitle, "v0", "v1", 0);
    const qint64 second = subtitleChange(subtitle, "v1", "v2", 1);

    const TrackRecordUndoResult result = undo({first});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    // Counts the selected entry. The later change is marked as undone with it but does not raise
    // the number.
    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(test::readFile(subtitle), "v0");
    EXPECT_TRUE(undone(first));
    // Restoring "v0" also removes what the second change did, so leaving that entry active would
    // offer an undo for text that is no longer in the file.
    EXPECT_TRUE(undone(second));
    // The undo writes the backup's bytes and nothing else: no copy of the
    // undone text is left beside the backups.
    EXPECT_EQ(QDir(dir.filePath(u"appdata/subtitle-backups"_s)).entryList(QDir::Files),
              (QStringList{u"heat.srt.0.bak"_s, u"heat.srt.1.bak"_s}));
    // Nothing but the subtitle may remain beside it, so a temporary file left over from the
    // rewrite would fail here.
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files), QStringList{u"heat.srt"_s});
}

TEST_F(TrackRecordProductUndoTest, TimingChangesUndoneNewestFirstRestoreEachBackupInTurn) {
    const QString subtitle = path(u"heat.srt"_s);
    const qint64 first = subtitleChange(subtitle, "v0", "v1", 0);
    const qint64 second = subtitleChange(subtitle, "v1", "v2", 1);

    EXPECT_TRUE(undo({second}).messages.isEmpty());
    // The second backup holds "v1", the text between the two changes, so undoing the newest change
    // goes back one step and not to the beginning.
    EXPECT_EQ(test::readFile(subtitle), "v1");
    // Undoing a later change must leave the earlier one active, or the next undo would find
    // nothing to do.
    EXPECT_FALSE(undone(first));

    EXPECT_TRUE(undo({first}).messages.isEmpty());
    EXPECT_EQ(test::readFile(subtitle), "v0");
    EXPECT_TRUE(undone(first));
    // Each rewrite was a journalled step of the subtitle onto itself, closed:
    // a kill inside one leaves its temporary for the next start to sweep.
    const auto steps =
        database->run([](DbSession& session) { return selectWhere<FileOpJournal>(session, "ORDER BY id"); });
    ASSERT_TRUE(steps);
    // One step for each of the two undos. The changes themselves add none, because the fixture
    // writes the subtitle directly.
    ASSERT_EQ(steps->size(), 2U);
    for (const FileOpJournalEntry& step : *steps) {
        EXPECT_EQ(step.op, u"content"_s);
        EXPECT_EQ(step.sourcePath, subtitle);
        EXPECT_EQ(step.phase, u"done"_s);
    }
}

TEST_F(TrackRecordProductUndoTest, ASubtitleIsPutBackWhereALaterRenameTookIt) {
    const qint64 change = subtitleChange(path(u"heat.srt"_s), "v0", "v1", 0);
    // The file is renamed on disk and the rename is then recorded at minute 1. The subtitle entry
    // still names heat.srt, so the undo can find the file only by following the later rename.
    ASSERT_EQ(renameNoReplace(path(u"heat.srt"_s), path(u"Heat (1995).srt"_s)).outcome, RenameOutcome::Done);
    record(u"rename"_s, path(u"heat.srt"_s), path(u"Heat (1995).srt"_s), 1, {}, u"Switching Yard"_s);

    const TrackRecordUndoResult result = undo({change});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(path(u"Heat (1995).srt"_s)), "v0");
    // Writing to the recorded path would have created a second subtitle under the old name.
    EXPECT_FALSE(QFileInfo::exists(path(u"heat.srt"_s)));
}

TEST_F(TrackRecordProductUndoTest, ASubtitleIsNotRestoredOverEditsOrFromAChangedBackup) {
    const struct Case {
        const char* name;
        QByteArray now;    // the subtitle when the undo runs
        Json extra;        // details that differ from the ones the writer records
        const char* says;  // part of the message
    } cases[] = {
        {"edited since the change", "edited by hand", Json::object(), "edited after this change"},
        {"backup of another size", "v1", Json{{"backupSize", 99}}, "its backup, heat.srt.0.bak, has changed"},
        {"backup with another checksum", "v1", Json{{"backupSha256", sha256("other")}}, "has changed since VLX"},
        {"no record of the result", "v1", Json{{"resultSha256", nullptr}}, "cannot tell whether it was edited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString subtitle = path(u"heat.srt"_s);
        // Leaves "v1" in the file, and the next line replaces it with the text of the case. Where
        // that is "v1" again the subtitle is as recorded, so the refusal comes from the backup or
        // from the record.
        const qint64 change = subtitleChange(subtitle, "v0", "v1", 0, c.extra);
        test::writeFile(path(QString()), u"heat.srt"_s, c.now);

        const TrackRecordUndoResult result = undo({change});

        ASSERT_EQ(result.messages.size(), 1);
        // Messages begin with the file name, so that in a run over several entries the user can
        // tell which file is meant.
        EXPECT_TRUE(result.messages.front().startsWith(u"heat.srt: "_s)) << result.messages.front().toStdString();
        EXPECT_TRUE(result.messages.front().contains(QString::fromLatin1(c.says)))
            << result.messages.front().toStdString();
        EXPECT_EQ(result.undone, 0);
        // Even where the subtitle itself was in order, a doubtful backup must not be written over
        // it.
        EXPECT_EQ(test::readFile(subtitle), c.now);
        EXPECT_FALSE(undone(change));
        EXPECT_TRUE(
            QDir(dir.filePath(u"appdata/subtitle-backups"_s)).entryList({u"*.before-undo-*"_s}, QDir::Files).isEmpty());
        // All cases use the same subtitle path, so an entry left from one case would count as
        // another change to that file in the next.
        ASSERT_TRUE(database->run([](DbSession& session) { return clearTrackRecordEntries(session); }));
    }
}

TEST_F(TrackRecordProductUndoTest, ARescuedSubtitleGoesToTheTrashUnlessItWasEditedSince) {
    // The film named as the source is never created: undoing a rescue depends on the saved
    // subtitle alone.
    const QString saved = put(u"heat.en.srt"_s, "rescued");
    const qint64 rescue = record(u"subtitle_rescue"_s, path(u"heat.mkv"_s), saved, 0,
                                 {{"resultSha256", sha256("rescued")}}, u"Subtitle Rescue"_s);
    // The new text no longer matches the recorded checksum, so the file holds work that the undo
    // would take away.
    test::writeFile(path(QString()), u"heat.en.srt"_s, "fixed by hand");

    const TrackRecordUndoResult refused = undo({rescue});
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_EQ(refused.messages.front(),
              u"heat.en.srt: the saved subtitle was changed after it was saved, so it was left where it is."_s);
    EXPECT_EQ(test::readFile(saved), "fixed by hand");

    // Writing the rescued text again is enough for the undo to go ahead. The comparison is by
    // content, not by the time of the last write.
    test::writeFile(path(QString()), u"heat.en.srt"_s, "rescued");
    const TrackRecordUndoResult result = undo({rescue});
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_EQ(trashed(), QList<QByteArray>{"rescued"});
    EXPECT_TRUE(undone(rescue));
}

// A conversion that archived its original: the original comes back, the
// converted file goes to the trash, the library row describes the original
// again, and the entries of both steps are undone together.
TEST_F(TrackRecordProductUndoTest, AnArchivingConversionGivesBackItsOriginalAndTrashesTheConvertedFile) {
    const QString original = path(u"heat.mkv"_s);
    const QString archived = put(u"_originals/heat.mkv"_s, "original");
    const QString converted = put(u"heat.mp4"_s, "converted");
    // After the conversion the library row stands at the converted file's path, which is where the
    // undo has to find it.
    addMovie(converted, u"hevc"_s);
    markMissingHdr(converted);
    const qint64 archive = record(u"transcode-archive-original"_s, original, archived, 0);
    // The "kept" path equals the target of the archive entry, and this is how the two records of
    // one conversion belong together.
    const qint64 conversion = record(u"transcode-replace"_s, original, converted, 0,
                                     {{"keptIn", "archive"}, {"kept", archived.toStdString()}});

    // Both entries selected: one undo.
    const TrackRecordUndoResult result = undo({archive, conversion});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    // Two ids were selected but they describe one conversion, so it is undone once and counted
    // once, although both entries are marked.
    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(test::readFile(original), "original");
    EXPECT_FALSE(QFileInfo::exists(converted));
    // The archive folder is removed once its last file has left it.
    EXPECT_FALSE(QFileInfo::exists(path(u"_originals"_s)));
    EXPECT_EQ(trashed(), QList<QByteArray>{"converted"});
    EXPECT_TRUE(undone(archive));
    EXPECT_TRUE(undone(conversion));
    const std::vector<LibraryMovie> rows = movies();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().filePath, original);
    EXPECT_EQ(rows.front().fileName, u"heat.mkv"_s);
    // "original" has 8 bytes, so the size was taken from the restored file and replaces the 1
    // stored before.
    EXPECT_EQ(rows.front().fileSize, std::optional<qint64>(8));
    // Codec and bitrate described the converted file. They are emptied and not kept, so the row
    // makes no wrong claim about the original.
    EXPECT_EQ(rows.front().videoCodec, std::nullopt);
    EXPECT_EQ(rows.front().bitrateKbps, std::nullopt);
    // The HDR mark is kept, unlike the codec. The missing mark and the removal date are cleared
    // because a file is at the path again; with them still set, the row would be due to leave the
    // library.
    EXPECT_TRUE(rows.front().isHdr);
    EXPECT_FALSE(rows.front().isMissing);
    EXPECT_EQ(rows.front().removalDueAt, std::nullopt);
}

// Converted in place: the converted file leaves first, and the original comes
// out of the trash into the freed name, its trash note gone. Undoing the trash
// move of the original undoes the whole conversion.
TEST_F(TrackRecordProductUndoTest, UndoingTheTrashMoveOfAConvertedOriginalUndoesTheConversion) {
    const QString original = put(u"heat.mkv"_s, "original");
    // Names the conversion as the source of the trash move, so the trash entry can be told from a
    // file the user threw away.
    TrashMoveOptions byTheConversion;
    byTheConversion.source = u"Transcode"_s;
    const auto inTrash = moveToTrash(*database, original, byTheConversion);
    ASSERT_TRUE(inTrash && *inTrash);
    const QString trashedOriginal = (*inTrash)->path;
    // The converted file takes the name that the original has just left, so original and result
    // share one path.
    put(u"heat.mkv"_s, "converted");
    // The details say that the original is in the trash but not where. The undo has to get the
    // place from the trash entry recorded before.
    const qint64 conversion = record(u"transcode-replace"_s, original, original, 1, {{"keptIn", "trash"}});
    auto trashEntries = database->run(
        [](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "WHERE change_type = 'trash'"); });
    ASSERT_TRUE(trashEntries && trashEntries->size() == 1u);

    // Selects just the trash entry. Taking that file back alone would run into the converted file
    // under the same name, so the whole conversion has to go.
    const TrackRecordUndoResult result = undo({trashEntries->front().id});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(test::readFile(original), "original");
    // The two files have changed places: the original has left the trash and the converted one is
    // in it.
    EXPECT_EQ(trashed(), QList<QByteArray>{"converted"});
    EXPECT_FALSE(QFileInfo::exists(trashedOriginal + u".meta.json"_s));
    EXPECT_EQ(trashNotes().size(), 1);  // the converted file's own note
    EXPECT_TRUE(undone(conversion));
    EXPECT_TRUE(undone(trashEntries->front().id));
}

// An original archived by a conversion that was not recorded comes back by
// itself, only into a free name, and its row describes it again.
TEST_F(TrackRecordProductUndoTest, AnArchivedOriginalComesBackAloneIntoAFreeName) {
    const QString original = path(u"heat.mkv"_s);
    const QString archived = put(u"_originals/heat.mkv"_s, "original");
    const qint64 archive = record(u"transcode-archive-original"_s, original, archived, 0);
    // There is no conversion entry that accounts for this file, so the undo must treat it as
    // someone else's and not move it away.
    put(u"heat.mkv"_s, "someone else");
    addMovie(original, u"hevc"_s);
    markMissingHdr(original);

    EXPECT_EQ(undo({archive}).messages,
              QStringList{u"heat.mkv: Another file is now called \"heat.mkv\", so nothing was changed."_s});
    // After the refusal the original is still in the archive, so the undo can be tried again when
    // the name is free.
    EXPECT_EQ(test::readFile(archived), "original");

    // Frees the name, and the same entry can now be undone. The library row stays at that path
    // with the old file's values, which the undo then has to correct.
    ASSERT_EQ(removeFile(original).outcome, RemovalOutcome::Removed);
    const TrackRecordUndoResult result = undo({archive});
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(original), "original");
    // The archive folder held only this file and goes with it.
    EXPECT_FALSE(QFileInfo::exists(path(u"_originals"_s)));
    EXPECT_TRUE(undone(archive));
    const std::vector<LibraryMovie> rows = movies();
    ASSERT_EQ(rows.size(), 1u);
    // The size is 8, the length of "original", and the codec is emptied, just as when a recorded
    // conversion is undone.
    EXPECT_EQ(rows.front().fileSize, std::optional<qint64>(8));
    EXPECT_EQ(rows.front().videoCodec, std::nullopt);
    EXPECT_TRUE(rows.front().isHdr);
    EXPECT_FALSE(rows.front().isMissing);
    EXPECT_EQ(rows.front().removalDueAt, std::nullopt);
}

TEST_F(TrackRecordProductUndoTest, AnOriginalsWayBackIsJournalledAsTheUndoOfItsEntry) {
    const QString original = path(u"heat.mkv"_s);
    const QString archived = put(u"_originals/heat.mkv"_s, "original");
    const qint64 archive = record(u"transcode-archive-original"_s, original, archived, 0);

    EXPECT_TRUE(undo({archive}).messages.isEmpty());

    // Closed with its record; a kill before that would settle it as this undo.
    const auto steps =
        database->run([](DbSession& session) { return selectWhere<FileOpJournal>(session, "ORDER BY id"); });
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 1U);
    // The step runs from the archive to the original place, the reverse of the entry it undoes.
    EXPECT_EQ((*steps)[0].sourcePath, archived);
    EXPECT_EQ((*steps)[0].targetPath, original);
    EXPECT_EQ((*steps)[0].phase, u"done"_s);
    // The step carries the id of the entry it undoes. This link is what lets an interrupted move
    // be settled as an undo and not as a new change.
    EXPECT_EQ(entryUndoneBy((*steps)[0].details), archive);
}

TEST_F(TrackRecordProductUndoTest, AConversionIsNotUndoneWhenItsPlacesSayOtherwise) {
    const struct Case {
        const char* name;
        bool originalThere;   // another file took the original's name
        bool archivedThere;   // the original is still in the archive folder
        bool convertedAgain;  // a later conversion took the converted file
        const char* keptIn;
        QString says;
    } cases[] = {
        {"name taken", true, true, false, "archive",
         u"heat.mkv: Another file is now called \"heat.mkv\", so nothing was changed."_s},
        {"original gone", false, false, false, "archive",
         u"heat.mkv: The original is no longer at \"%1\", so nothing was changed."_s},
        {"converted again", false, true, true, "archive",
         u"heat.mkv: This file was converted again afterwards. Undo that conversion first; nothing was changed."_s},
        {"original deleted", false, false, false, "deleted",
         u"heat.mkv: The original was deleted when this file was converted, so there is nothing to put back."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the Films folder and the Track Record, so neither files nor entries of one case
        // can influence the next.
        ASSERT_TRUE(QDir(path(QString())).removeRecursively());
        ASSERT_TRUE(database->run([](DbSession& session) { return clearTrackRecordEntries(session); }));
        const QString original = path(u"heat.mkv"_s);
        const QString archived = path(u"_originals/heat.mkv"_s);
        const QString converted = put(u"heat.mp4"_s, "converted");
        if (c.archivedThere) put(u"_originals/heat.mkv"_s, "original");
        if (c.originalThere) put(u"heat.mkv"_s, "someone else");
        // The archive path is recorded in all the cases, also for "deleted", where keptIn alone
        // has to decide that there is nothing to put back.
        const qint64 conversion = record(u"transcode-replace"_s, original, converted, 0,
                                         {{"keptIn", c.keptIn}, {"kept", archived.toStdString()}});
        // Recorded at minute 1 with the converted file as its source, but the file itself stays in
        // place. The refusal therefore has to come from the later entry and not from a file that
        // is gone.
        if (c.convertedAgain) record(u"transcode-replace"_s, converted, path(u"heat.av1.mkv"_s), 1);

        const TrackRecordUndoResult result = undo({conversion});

        // The path is filled in only for the message that has a place for it, since arg() on a
        // text without one prints a warning.
        EXPECT_EQ(result.messages, QStringList{c.says.contains(u"%1"_s) ? c.says.arg(archived) : c.says});
        EXPECT_EQ(test::readFile(converted), "converted");
        // A file that does not exist reads as empty bytes here, so one comparison covers both the
        // file that must be unchanged and the one that must not have appeared.
        EXPECT_EQ(test::readFile(original), c.originalThere ? QByteArray("someone else") : QByteArray());
        EXPECT_EQ(test::readFile(archived), c.archivedThere ? QByteArray("original") : QByteArray());
        // The converted file must not even have been moved and brought back; the obstacle has to
        // be found before anything goes to the trash.
        EXPECT_TRUE(trashed().isEmpty());
        EXPECT_FALSE(undone(conversion));
    }
}

// The user saved another file under the name the change left its file at:
// whatever the undo would take away is that other file, so it refuses.
TEST_F(TrackRecordProductUndoTest, AFileSavedUnderTheNameAConversionLeftIsNeverTakenByItsUndo) {
    const struct Case {
        const char* type;
        const char* original;
        const char* made;
        const char* source;
    } cases[] = {
        {"transcode-replace", "heat.mkv", "heat.mp4", "Transcode"},
        {"metadata_embed", "heat.mkv", "heat.mkv", "Transcode"},
        {"transcode-create", "heat.mkv", "heat [small].mp4", "Transcode"},
        {"photo_convert", "Photos/beach.heic", "Photos/beach.jpg", "Photo Convert"},
        {"photo_shrink", "Photos/beach.jpg", "Photos/beach-small.jpg", "Photo Convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(QDir(path(QString())).removeRecursively());
        ASSERT_TRUE(database->run([](DbSession& session) { return clearTrackRecordEntries(session); }));
        // For "metadata_embed" the made file and the original have the same name, so this path is
        // also where the original would return to.
        const QString made = put(QString::fromLatin1(c.made), "what the change made");
        const QString original = path(QString::fromLatin1(c.original));
        Json details = Json::object();
        const QString type = QString::fromLatin1(c.type);
        // These two types replace the original, so their entry has to say where it was kept. The
        // undo would otherwise stop for that reason and never reach the check this test is about.
        if (type == u"transcode-replace"_s || type == u"metadata_embed"_s) {
            const QString archived = put(u"_originals/heat.mkv"_s, "original");
            details = {{"keptIn", "archive"}, {"kept", archived.toStdString()}};
        } else if (type == u"photo_shrink"_s) {
            // Puts the original into the trash with its note and gives back the path there, which
            // a shrunk photo's entry records as "trashPath".
            const auto inTrash =
                writeTrashSidecar(*database, put(u"Photos/beach.jpg"_s, "original"), {path(QString())});
            ASSERT_TRUE(inTrash && *inTrash);
            details = {{"trashPath", (*inTrash)->toStdString()}};
        } else {
            // These types add a copy beside the original. It has to exist, or the undo would
            // refuse because the copy is the last one left.
            put(QString::fromLatin1(c.original), "original");
        }
        // Recorded with a stamp while the made file is still in place. The stamp is what tells it
        // from a file that takes the name later.
        const qint64 entry = record(type, original, made, 0, details, QString::fromLatin1(c.source), true);
        // Another file takes the name: it exists beside the made one before
        // that goes, so it is never the same file.
        const QString other = put(u"other.bin"_s, "the user's other file");
        ASSERT_EQ(removeFile(made).outcome, RemovalOutcome::Removed);
        ASSERT_EQ(renameNoReplace(other, made).outcome, RenameOutcome::Done);

        const TrackRecordUndoResult result = undo({entry});

        ASSERT_EQ(result.messages.size(), 1);
        // The path, the type and the existence of the file all fit the entry, so the refusal has
        // to rest on which file it is.
        EXPECT_TRUE(result.messages.front().contains(u"is another file than the one this change left there"_s))
            << result.messages.front().toStdString();
        EXPECT_EQ(test::readFile(made), "the user's other file");
        // Only the shrunk photo's original was in the trash before.
        EXPECT_EQ(trashed(), type == u"photo_shrink"_s ? QList<QByteArray>{"original"} : QList<QByteArray>{});
        EXPECT_FALSE(undone(entry));
    }
}

// Names taken while the undo runs, right after the converted file went to
// the trash: it comes back to its place when that is still free, and
// otherwise the message says where in the trash it is.
TEST_F(TrackRecordProductUndoTest, AConvertedFileComesBackWhenItsOriginalsNameIsTakenMeanwhile) {
    const struct Case {
        const char* name;
        bool convertedNameTakenToo;
    } cases[] = {{"its own name free", false}, {"its own name taken too", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(path(QString())).removeRecursively());
        const QString original = path(u"heat.mkv"_s);
        const QString archived = put(u"_originals/heat.mkv"_s, "original");
        const QString converted = put(u"heat.mp4"_s, "converted");
        const qint64 conversion = record(u"transcode-replace"_s, original, converted, 0,
                                         {{"keptIn", "archive"}, {"kept", archived.toStdString()}});
        QString trashedAt;
        test::ScriptedFileCalls calls;
        // Steps in at a single rename, the converted file going into the trash. Returning nothing
        // lets all the other renames run as usual, including the one that brings the file back.
        calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray& to) -> std::optional<int> {
            if (QFile::decodeName(from) != converted || !QFile::decodeName(to).contains(u"/.vlx-trash/"_s)) {
                return std::nullopt;
            }
            // Calls the base class by name so that the real rename happens; going through the
            // scripted object would end up in this same function again.
            const int moved = calls.FileSystemCalls::renameNoReplace(from, to);
            // The place in the trash is chosen during the undo, so the expected message can only
            // be built from the path caught here.
            trashedAt = QFile::decodeName(to);
            // The undo has already found this name free. Taking it now, between its two moves,
            // forces it to turn back halfway.
            put(u"heat.mkv"_s, "someone else");
            if (c.convertedNameTakenToo) put(u"heat.mp4"_s, "another converted file");
            return moved;
        };
        TrackRecordUndoResult result;
        {
            // The scripted calls are in place for this block alone, so the checks after it and the
            // next case use the real file system.
            ScopedFileSystemCalls installed(calls);
            result = undo({conversion});
        }

        const QString taken = u"heat.mkv: Another file is now called \"heat.mkv\""_s;
        // If the converted file got its name back, the text may say that nothing was changed. If
        // not, it has to give the full path in the trash, because the file is no longer where the
        // user left it.
        EXPECT_EQ(result.messages, QStringList{c.convertedNameTakenToo
                                                   ? taken + u", and the converted file could not be put back: it is "
                                                             u"in the VLX trash at \"%1\"."_s.arg(trashedAt)
                                                   : taken + u", so nothing was changed."_s});
        EXPECT_EQ(test::readFile(original), "someone else");
        EXPECT_EQ(test::readFile(archived), "original");
        EXPECT_EQ(test::readFile(converted), c.convertedNameTakenToo ? "another converted file" : "converted");
        // With its name free the file leaves the trash again and its note goes too, so both counts
        // are zero. With the name taken, the file and one note stay together.
        EXPECT_EQ(trashed(), c.convertedNameTakenToo ? QList<QByteArray>{"converted"} : QList<QByteArray>{});
        EXPECT_EQ(trashNotes().size(), c.convertedNameTakenToo ? 1 : 0);
        EXPECT_FALSE(undone(conversion));
    }
}

TEST_F(TrackRecordProductUndoTest, AConvertedCopyGoesToTheTrashOnlyWhileItsOriginalIsThere) {
    const QString original = put(u"heat.mkv"_s, "original");
    const QString copy = put(u"heat.mp4"_s, "copy");
    addMovie(copy, u"h264"_s);
    const qint64 creation = record(u"transcode-create"_s, original, copy, 0);

    // Moves the original away without recording it, so nothing tells the undo where it went.
    // Trashing the copy now could remove the last version the user can find.
    ASSERT_EQ(renameNoReplace(original, path(u"elsewhere.mkv"_s)).outcome, RenameOutcome::Done);
    const TrackRecordUndoResult refused = undo({creation});
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages.front().contains(u"the converted copy is the only one left"_s))
        << refused.messages.front().toStdString();
    EXPECT_EQ(test::readFile(copy), "copy");
    EXPECT_FALSE(undone(creation));

    // With the original back under its recorded name, the same entry can be undone; the refusal
    // has changed nothing that stands in the way.
    ASSERT_EQ(renameNoReplace(path(u"elsewhere.mkv"_s), original).outcome, RenameOutcome::Done);
    const TrackRecordUndoResult result = undo({creation});
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(trashed(), QList<QByteArray>{"copy"});
    // The copy's library row is removed with the file, since there is no original row for it to
    // turn into.
    EXPECT_TRUE(movies().empty());
    EXPECT_EQ(test::readFile(original), "original");
    EXPECT_TRUE(undone(creation));
}

TEST_F(TrackRecordProductUndoTest, APhotoConversionTrashesItsFilesAndTheirEmptyFolder) {
    const QString original = put(u"Photos/beach.heic"_s, "original");
    const QString first = put(u"Photos/beach-converted/beach-1.jpg"_s, "one");
    const QString second = put(u"Photos/beach-converted/beach-2.jpg"_s, "two");
    // One photo gave two pictures, so the target is their folder and the details list the files.
    // The undo goes by that list, not by whatever is in the folder.
    const qint64 conversion = record(u"photo_convert"_s, original, path(u"Photos/beach-converted"_s), 0,
                                     {{"files", {first.toStdString(), second.toStdString()}}}, u"Photo Convert"_s);

    const TrackRecordUndoResult result = undo({conversion});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    // With both listed files gone the folder is empty and is removed as well.
    EXPECT_FALSE(QFileInfo::exists(path(u"Photos/beach-converted"_s)));
    QList<QByteArray> inTrash = trashed();
    // The trash is read in the order of the directory walk, so the contents are sorted before the
    // comparison.
    std::sort(inTrash.begin(), inTrash.end());
    EXPECT_EQ(inTrash, (QList<QByteArray>{"one", "two"}));
    EXPECT_EQ(test::readFile(original), "original");
    EXPECT_TRUE(undone(conversion));
}

TEST_F(TrackRecordProductUndoTest, APhotoConversionKeepsItsCopyWhenTheOriginalIsGone) {
    const QString copy = put(u"Photos/beach.jpg"_s, "copy");
    // The original is never created, and the entry has no details, so the copy is known from the
    // target path alone.
    const qint64 conversion = record(u"photo_convert"_s, path(u"Photos/beach.heic"_s), copy, 0, {}, u"Photo Convert"_s);

    const TrackRecordUndoResult result = undo({conversion});

    EXPECT_EQ(result.messages,
              QStringList{u"beach.heic: The original is no longer at \"%1\", so the converted copy was kept."_s.arg(
                  path(u"Photos/beach.heic"_s))});
    // The copy is the one remaining version of the picture, so it stays although it is exactly
    // what the undo would normally take away.
    EXPECT_EQ(test::readFile(copy), "copy");
    EXPECT_FALSE(undone(conversion));
}

// Details that are not JSON may have named any file: the undo touches none.
TEST_F(TrackRecordProductUndoTest, APhotoEntryWhoseDetailsAreNotJsonIsLeftAsItIs) {
    for (const QString& type : {u"photo_shrink"_s, u"photo_convert"_s}) {
        SCOPED_TRACE(type.toStdString());
        const QString original = put(u"Photos/%1/beach.heic"_s.arg(type), "original");
        const QString copy = put(u"Photos/%1/beach.jpg"_s.arg(type), "copy");
        const qint64 id = record(type, original, copy, 0, {}, u"Photo Convert"_s);
        // record() returns just the id, so the entry is loaded again to change its details. It is
        // the newest one and therefore last in id order.
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        ASSERT_TRUE(rows && !rows->empty() && rows->back().id == id);
        TrackRecordEntry entry = rows->back();
        // The text breaks off before the value, so it cannot be parsed. That is different from an
        // entry without details, which is valid and is judged by its paths.
        entry.details = u"{\"trashPath\": "_s;
        // Saved again under the same id, so the undo by id reads the damaged details.
        ASSERT_TRUE(saveTrackRecordEntry(*database, entry));

        EXPECT_EQ(undo({id}).messages, QStringList{u"beach.heic: This entry cannot be read."_s});
        EXPECT_EQ(test::readFile(original), "original");
        EXPECT_EQ(test::readFile(copy), "copy");
        EXPECT_FALSE(undone(id));
    }
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(TrackRecordProductUndoTest, AShrunkPhotoGetsItsOriginalBackFromTheTrashAndItsRowFollows) {
    const QString original = put(u"Photos/beach.jpg"_s, "the large original");
    // Moves the original into the trash, and its name is free from then on. The result holds an
    // optional path, hence the two stars where the file is read below.
    const auto inTrash = writeTrashSidecar(*database, original, {path(QString())});
    ASSERT_TRUE(inTrash && *inTrash);
    const QString smaller = put(u"Photos/beach-small.jpg"_s, "small");
    // The row describes the smaller copy, with 5 bytes for "small". After the undo it must
    // describe the original instead of being dropped.
    const Json row = {{"file_path", smaller.toStdString()},
                      {"file_name", "beach-small.jpg"},
                      {"extension", ".jpg"},
                      {"media_type", "Image"},
                      {"file_size", 5}};
    ASSERT_TRUE(database->run(
        [&](DbSession& session) { return reinsertLibraryRow(session, LibraryMediaItems::definition(), row); }));
    const Json details = {{"trashPath", (*inTrash)->toStdString()}};
    const qint64 shrink = record(u"photo_shrink"_s, original, smaller, 0, details, u"Photo Convert"_s);

    // A folder VLX may no longer change: nothing moves.
    installPathAccessCheck([](const QString&) -> Result<void> { return tl::make_unexpected(u"not in the library"_s); });
    const TrackRecordUndoResult outside = undo({shrink});
    // The check applies to the whole process, so it is taken out again before anything else is
    // tried; the undos below would otherwise be refused too.
    installPathAccessCheck({});
    EXPECT_EQ(outside.messages, QStringList{u"beach.jpg: This folder is no longer part of the library."_s});
    EXPECT_EQ(test::readFile(smaller), "small");
    EXPECT_EQ(test::readFile(**inTrash), "the large original");

    // The original's name taken: the smaller copy stays where it is.
    put(u"Photos/beach.jpg"_s, "someone else");
    // The same entry is tried three times in this test. The first two refusals must leave it
    // active and both files in place, or the last attempt could not succeed.
    const TrackRecordUndoResult refused = undo({shrink});
    EXPECT_EQ(refused.messages,
              QStringList{u"beach.jpg: Another file is now called \"beach.jpg\", so the original was not put back."_s});
    EXPECT_EQ(test::readFile(smaller), "small");
    EXPECT_EQ(test::readFile(original), "someone else");
    EXPECT_EQ(test::readFile(**inTrash), "the large original");

    ASSERT_EQ(removeFile(original).outcome, RemovalOutcome::Removed);
    const TrackRecordUndoResult result = undo({shrink});
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(original), "the large original");
    EXPECT_FALSE(QFileInfo::exists(smaller));
    EXPECT_FALSE(QFileInfo::exists(**inTrash + u".meta.json"_s));
    // The smaller copy has taken the original's place in the trash, so the user can still get it
    // back.
    EXPECT_EQ(trashed(), QList<QByteArray>{"small"});
    auto items = database->run([](DbSession& session) { return allLibraryMediaItems(session); });
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().filePath, original);
    // "the large original" has 18 bytes. It is the same row as before, moved to the original's
    // path and given the size of the file now there.
    EXPECT_EQ(items->front().fileSize, std::optional<qint64>(18));
    EXPECT_TRUE(undone(shrink));
}

// The smaller copy goes to the trash and, when the original cannot follow,
// back to its name within the undo's one journalled change: its trash step
// closes as never taken, and no Track Record entry of its own is left.
TEST_F(TrackRecordProductUndoTest, ASmallerCopyPutBackFromTheTrashIsJournalledBothWays) {
    const QString original = path(u"Photos/beach.jpg"_s);
    // Written straight into the trash folder without a note, so a note found after the undo could
    // only belong to the smaller copy.
    const QString inTrash = put(u".vlx-trash/2026-03-01/beach.jpg"_s, "the large original");
    const QString smaller = put(u"Photos/beach-small.jpg"_s, "small");
    const qint64 shrink =
        record(u"photo_shrink"_s, original, smaller, 0, {{"trashPath", inTrash.toStdString()}}, u"Photo Convert"_s);
    // Takes the original's name before the undo runs, so the original cannot leave the trash.
    put(u"Photos/beach.jpg"_s, "someone else");

    EXPECT_FALSE(undo({shrink}).messages.isEmpty());

    EXPECT_EQ(test::readFile(smaller), "small");
    // The note written for the smaller copy has to go when the copy returns, or it would describe
    // a file that is not in the trash.
    EXPECT_EQ(trashNotes(), QStringList{});
    const auto steps =
        database->run([](DbSession& session) { return selectWhere<FileOpJournal>(session, "ORDER BY id"); });
    ASSERT_TRUE(steps);
    QStringList taken;
    for (const FileOpJournalEntry& step : *steps) taken << step.op + u':' + step.phase;
    // Going to the trash and coming back leave one step and not two. Its "aborted" phase says
    // that, taken as a whole, nothing moved.
    EXPECT_EQ(taken, QStringList{u"trash:aborted"_s});
    const auto entries =
        database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
    ASSERT_TRUE(entries);
    QStringList types;
    for (const TrackRecordEntry& entry : *entries) types << entry.changeType;
    // A "trash" entry in this list would offer the user an undo for a move that did not last.
    EXPECT_EQ(types, QStringList{u"photo_shrink"_s});
}

// The keeping time is the one set now, not the one of when the photo shrank.
TEST_F(TrackRecordProductUndoTest, AShrinkWhoseOriginalLeftTheTrashSaysHowLongTheTrashKeepsFiles) {
    // Set before the undo and nowhere in the entry, so the 14 in the message can only come from
    // the current setting.
    ASSERT_TRUE(setTrashRetentionDays(*settings, 14));
    const QString smaller = put(u"Photos/beach-small.jpg"_s, "small");
    // The recorded trash path names a file that is never created, as if the trash had already let
    // go of it.
    const qint64 shrink =
        record(u"photo_shrink"_s, path(u"Photos/beach.jpg"_s), smaller, 0,
               {{"trashPath", path(u".vlx-trash/2026-03-01/beach.jpg"_s).toStdString()}}, u"Photo Convert"_s);

    EXPECT_EQ(undo({shrink}).messages,
              QStringList{u"beach.jpg: The original is no longer in the trash. The trash keeps files for 14 days."_s});
    // With no original to put back, the smaller copy must stay: it is the last version of the
    // photo.
    EXPECT_EQ(test::readFile(smaller), "small");
    EXPECT_TRUE(trashed().isEmpty());
}

}  // namespace
}  // namespace vlx
