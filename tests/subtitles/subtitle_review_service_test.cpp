// The review queue over real files beside a real film and a real encrypted
// database: approval replaces the generated subtitle only as the rules say,
// keeps what it replaces as a backup with an undoable Track Record entry,
// a file it writes anew is undone from the Track Record, rejection sends the
// file to the trash and its undo brings the item back, and no two actions on
// one item run at once.
#include "app/subtitles/files/review/subtitle_review_service.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/file_op_journal.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/files/review/review_item_locks.h"
#include "app/subtitles/files/review/review_library_links.h"
#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/files/sidecar_names_beside.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// What the generated item's stored hash is taken from. The three texts all differ, so reading a
// file back tells which of them ended up there.
const QByteArray kGenerated = "1\n00:00:01,000 --> 00:00:02,000\nHello there\n";
// The reviewer's version, with a later end time as well as other words.
const QByteArray kEdited = "1\n00:00:01,000 --> 00:00:02,500\nHello there!\n";
// An edit made straight on the disk: it matches neither the stored hash nor the reviewed text.
const QByteArray kChangedOnDisk = "1\n00:00:01,000 --> 00:00:02,000\nHello from the user\n";

// Every test starts with one library root, one film in it and a film row that names no subtitle.
// "sidecar" is only a path at first; generatedItem() is what puts a file there. The helpers read
// rows afresh from the database each time, so a test sees what was stored and not an object it
// still holds.
class SubtitleReviewServiceTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        LibraryRoot root;
        root.path = dir.path() + u"/Films"_s;
        root.type = StoredRootKind::fromText(u"Movies"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        video = test::writeFile(root.path, u"Film (2020)/Film (2020).mkv"_s, "video");
        sidecar = QFileInfo(video).path() + u"/Film (2020).en.srt"_s;
        LibraryMovie movie;
        movie.filePath = video;
        movie.fileName = QFileInfo(video).fileName();
        movie.extension = u"mkv"_s;
        ASSERT_TRUE(saveLibraryMovie(*database, movie));
        service = std::make_unique<SubtitleReviewService>(*database);
    }
    // The service was built over the database, so it has to go before the database is closed.
    void TearDown() override {
        service.reset();
        (void)closeLibraryDatabase(database);
    }

    // A generated item whose tag names `sidecar` and the hash of kGenerated;
    // the file on disk holds `onDisk` (none: no file).
    qint64 generatedItem(const std::optional<QByteArray>& onDisk = kGenerated) {
        // Only the file depends on "onDisk"; the item always carries the text and hash of
        // kGenerated. Passing another text therefore looks like a file edited after generation,
        // and passing none like a file that was deleted.
        if (onDisk) test::writeFile(QFileInfo(sidecar).path(), QFileInfo(sidecar).fileName(), *onDisk);
        GeneratedReviewItem item;
        item.status = ReviewStatus::Pending;
        // The blanks and capitals are deliberate: the film's row is expected to say "en" after an
        // approval.
        item.language = u" EN "_s;
        item.sidecarFileName = QFileInfo(sidecar).fileName();
        item.subtitleContent = QString::fromUtf8(kGenerated);
        item.videoPath = video;
        item.downloadedAt = QDateTime::currentDateTimeUtc();
        auto id = database->run([&](DbSession& session) { return addGeneratedReviewItem(session, item); });
        EXPECT_TRUE(id);
        // A failed insert has been reported by then, and 0 merely lets the test go on to its own
        // checks.
        return id.value_or(0);
    }
    // A pending SRT item of kEdited with no generated file behind it.
    SubtitleReviewItem itemWithoutFile(const QString& language) {
        // No provider file id is set, so the item names no sidecar and an approval has to choose a
        // name itself. The item is returned after saving because callers go on with its id.
        SubtitleReviewItem made;
        made.videoPath = video;
        made.videoFileName = QFileInfo(video).fileName();
        made.subtitleContent = QString::fromUtf8(kEdited);
        made.format = u"srt"_s;
        made.language = language;
        made.status = ReviewStatus::Pending;
        EXPECT_TRUE(saveSubtitleReviewItem(*database, made));
        return made;
    }
    // Tells a failed read and a missing row apart from a real item: both are reported, and a blank
    // item is returned so that the caller does not dereference nothing.
    SubtitleReviewItem item(qint64 id) {
        auto read = database->run([&](DbSession& session) { return subtitleReviewItemById(session, id); });
        EXPECT_TRUE(read && *read);
        return read && *read ? **read : SubtitleReviewItem{};
    }
    // Reads the whole row and saves it back with one field changed, so the text, language and
    // status stay as they were.
    void setProviderFileId(qint64 id, const QString& tag) {
        SubtitleReviewItem row = item(id);
        row.providerFileId = tag;
        ASSERT_TRUE(saveSubtitleReviewItem(*database, row));
    }
    // Ordered by id, so the first entry is the oldest and back() is the one just written.
    std::vector<TrackRecordEntry> entries(const QString& type) {
        auto rows = database->run([&](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session, "WHERE change_type = ? ORDER BY id", {type});
        });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    // Insists on exactly one film. A test that saved a second one would make "the row" ambiguous
    // and fails here.
    LibraryMovie movieRow() {
        auto rows = database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session); });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows && !rows->empty() ? rows->front() : LibraryMovie{};
    }
    // Lists hidden files but no folders, so half-made files beside the film show up, while a
    // folder that has taken a subtitle's name does not.
    QStringList folderNames() {
        return QDir(QFileInfo(video).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Undoes one entry the way the app does, with a removal service and both link hooks. The wait
    // keeps the event loop turning for up to ten seconds in case the work needs this thread.
    // result() then blocks until the run is over, so the settings and exclusions created here
    // outlive it.
    TrackRecordUndoResult undo(qint64 id) {
        SettingsStore settings(dir.filePath(u"settings.json"_s));
        ScanExclusions exclusions(settings, clock);
        auto removal = std::make_shared<LibraryRemoval>(database, exclusions, clock);
        QFuture<TrackRecordUndoResult> run =
            undoTrackRecordEntries(database, removal, {id}, false, std::nullopt, nullptr,
                                   SubtitleLinkHooks{&relinkAfterUndo, &relinkAfterRejectionUndone});
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    // Members are destroyed in reverse order, so the folder goes last, after the service and the
    // database that work in it.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SubtitleReviewService> service;
    QString video;
    QString sidecar;
};

// What generation stores: an SRT item not yet reviewed or shifted, whose
// origin names the sidecar and the hash of what was written.
TEST_F(SubtitleReviewServiceTest, AGeneratedItemIsStoredAsSrtWithNoReviewYet) {
    const SubtitleReviewItem stored = item(generatedItem());
    EXPECT_EQ(stored.format, u"srt"_s);
    EXPECT_EQ(stored.status, ReviewStatus::Pending);
    EXPECT_EQ(stored.videoFileName, QFileInfo(video).fileName());
    EXPECT_FALSE(stored.reviewedAt.has_value());
    EXPECT_FALSE(stored.timeshiftOffset.has_value());
    // The origin can be worked out again from the file name and the text alone, which is how a
    // later action tells whether the file is still the one that was generated.
    EXPECT_EQ(stored.providerFileId, generatedProviderFileId(QFileInfo(sidecar).fileName(), QString::fromUtf8(kGenerated)));
    EXPECT_EQ(generatedSidecarPath(stored), sidecar);
}

TEST_F(SubtitleReviewServiceTest, ApprovingEditsBacksUpTheGeneratedFileAndTheUndoPutsItBack) {
    const qint64 id = generatedItem();
    // Saving an edit only changes the item's text. The file beside the film keeps the generated
    // words until the approval.
    ASSERT_TRUE(service->saveEditedContent(id, QString::fromUtf8(kEdited)));
    const auto approved = service->approveReviewItem(id);
    ASSERT_TRUE(approved) << approved.error().toStdString();
    // The answer has two layers: an error when the approval failed, and an empty value when the
    // item no longer exists. Both must be ruled out before the outcome is read.
    ASSERT_TRUE(approved->has_value());
    const ApprovalOutcome& outcome = **approved;
    EXPECT_EQ(outcome.writtenPath, sidecar);
    EXPECT_EQ(outcome.backupPath, sidecar + u".bak"_s);
    // The file on disk still matched the stored hash when it was replaced, so nobody had touched
    // it in between.
    EXPECT_FALSE(outcome.changedSinceGeneration);
    EXPECT_EQ(test::readFile(sidecar), kEdited);
    EXPECT_EQ(test::readFile(sidecar + u".bak"_s), kGenerated);
    // Nothing half-made is left beside the film.
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).en.srt"_s, u"Film (2020).en.srt.bak"_s, u"Film (2020).mkv"_s}));

    const SubtitleReviewItem after = item(id);
    EXPECT_EQ(after.status, ReviewStatus::Approved);
    EXPECT_TRUE(after.reviewedAt.has_value());
    const LibraryMovie movie = movieRow();
    // The row named no subtitle before, so the flag, the language and the path all come from this
    // approval, with " EN " stored as "en".
    EXPECT_TRUE(movie.hasSubtitle);
    EXPECT_EQ(movie.subtitleLanguage, u"en"_s);
    EXPECT_EQ(movie.subtitlePath, sidecar);

    const std::vector<TrackRecordEntry> replaced = entries(u"subtitle_replace"_s);
    ASSERT_EQ(replaced.size(), 1u);
    // The entry points from the backup to the sidecar, the way the undo has to move the file, and
    // not the way the approval did.
    EXPECT_EQ(replaced[0].sourcePath, sidecar + u".bak"_s);
    EXPECT_EQ(replaced[0].targetPath, sidecar);
    EXPECT_EQ(replaced[0].source, u"Subtitle review"_s);
    const auto details = nlohmann::json::parse(replaced[0].details.value_or(QString()).toStdString());
    EXPECT_EQ(details["backupPath"], QString(sidecar + u".bak"_s).toStdString());
    // Size and hash are those of the backed-up bytes, so the backup can be recognised later as the
    // very file that was put aside.
    EXPECT_EQ(details["backupSize"], kGenerated.size());
    EXPECT_EQ(details["backupSha256"],
              QCryptographicHash::hash(kGenerated, QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(details["reason"], "approve");

    const TrackRecordUndoResult undone = undo(replaced[0].id);
    EXPECT_EQ(undone.undone, 1) << undone.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(sidecar), kGenerated);
    EXPECT_TRUE(entries(u"subtitle_replace"_s)[0].revertedAt.has_value());
}

TEST_F(SubtitleReviewServiceTest, AnApprovalWhoseRewriteFailsLeavesNeitherABackupNorAnEntry) {
    const qint64 id = generatedItem();
    ASSERT_TRUE(service->saveEditedContent(id, QString::fromUtf8(kEdited)));
    {
        // A full disk: the reviewed text cannot take the generated file's place.
        test::ScriptedFileCalls full;
        // Fails the step that swaps two files, the point where the reviewed text would take the
        // old file's place. By then work has already begun, so this checks that it is taken back
        // and not merely that it never started.
        full.onExchange = [](const QByteArray&, const QByteArray&) -> std::optional<int> { return ENOSPC; };
        // Works only inside these braces. The checks below run with the normal file calls again.
        const ScopedFileSystemCalls installed(full);
        const auto approved = service->approveReviewItem(id);
        ASSERT_FALSE(approved);
        EXPECT_TRUE(approved.error().contains(u"No space left on device"_s)) << approved.error().toStdString();
    }
    EXPECT_EQ(test::readFile(sidecar), kGenerated);
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).en.srt"_s, u"Film (2020).mkv"_s}));
    EXPECT_TRUE(entries(u"subtitle_replace"_s).empty());
    // Still pending, so the approval can simply be tried again once there is room.
    EXPECT_EQ(item(id).status, ReviewStatus::Pending);
    // An operation left open in the journal would be picked up by the recovery at the next start,
    // although there is nothing left to recover.
    const auto open = database->run([](DbSession& session) { return openFileOps(session); });
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->empty());
}

TEST_F(SubtitleReviewServiceTest, ApprovalWritesOnlyWhatTheFileAndTheReviewCallFor) {
    // One combination of what lies on disk, what the review changed and what the item's tag can
    // prove, with what must be on disk afterwards.
    struct Case {
        const char* name;
        std::optional<QByteArray> onDisk;
        std::optional<QByteArray> reviewed;  // none: not edited in review
        std::optional<QString> tag;          // none: the generated tag
        QByteArray expectedOnDisk;
        bool backup;
        bool keptAsIs;
        bool changedSinceGeneration;
    };
    // Names the same sidecar but carries no hash, so nothing can show that the file on disk is
    // still the generated one.
    const QString plainTag = u"lumaquill:Film (2020).en.srt"_s;
    // A file that differs from its hash was changed by the user. If the review changed nothing,
    // the user's file stays and the item is approved as it is. If the review did, the reviewed
    // text wins and the user's goes to a backup. With no hash the file counts as changed and
    // cannot be vouched for, so the stored text is written, again with a backup. No backup is made
    // where the file is gone or already holds the right text.
    const Case cases[] = {
        {"file already holds the reviewed text", kEdited, kEdited, {}, kEdited, false, false, false},
        {"user changed the file, review did not", kChangedOnDisk, {}, {}, kChangedOnDisk, false, true, true},
        {"user changed the file and the review too", kChangedOnDisk, kEdited, {}, kEdited, true, false, true},
        {"no file there any more", std::nullopt, kEdited, {}, kEdited, false, false, false},
        {"tag without a hash", kChangedOnDisk, {}, plainTag, kGenerated, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(sidecar);
        // Takes away what the previous case left on disk. Its Track Record entries stay in the
        // database, which is why the entries are compared with a count taken beforehand.
        for (const QString& name : folderNames()) {
            if (name.endsWith(u".bak"_s)) QFile::remove(QFileInfo(video).path() + u'/' + name);
        }
        const qint64 id = generatedItem(c.onDisk);
        // The tag is swapped before the approval, since the approval reads it to decide what the
        // file on disk is.
        if (c.tag) setProviderFileId(id, *c.tag);
        if (c.reviewed) {
            ASSERT_TRUE(service->saveEditedContent(id, QString::fromUtf8(*c.reviewed)));
        }
        const std::size_t entriesBefore = entries(u"subtitle_replace"_s).size();
        const auto approved = service->approveReviewItem(id);
        ASSERT_TRUE(approved && approved->has_value()) << (approved ? "" : approved.error().toStdString());
        EXPECT_EQ(test::readFile(sidecar), c.expectedOnDisk);
        EXPECT_EQ((*approved)->backupPath.has_value(), c.backup);
        // Any name ending in ".bak" counts, not just the first one. The third case takes Film
        // (2020).en.srt.bak, and as its entry is still active, the fifth has to use the number 2
        // although the first file has been deleted.
        const QStringList backups = folderNames().filter(QRegularExpression(u"\\.bak$"_s));
        EXPECT_EQ(backups.size(), c.backup ? 1 : 0);
        EXPECT_EQ(entries(u"subtitle_replace"_s).size(), entriesBefore + (c.backup ? 1 : 0));
        EXPECT_EQ((*approved)->keptAsIs, c.keptAsIs);
        if (c.backup) {
            EXPECT_EQ((*approved)->changedSinceGeneration, c.changedSinceGeneration);
        }
        EXPECT_EQ(item(id).status, ReviewStatus::Approved);
        // The film's row names the sidecar in every case, including those in which nothing was
        // written.
        EXPECT_EQ(movieRow().subtitlePath, sidecar);
    }
}

TEST_F(SubtitleReviewServiceTest, ABackupNeverTakesANameInUseOrOnDisk) {
    // A file that was never the app's holds the first backup name.
    test::writeFile(QFileInfo(video).path(), u"Film (2020).en.srt.bak"_s, "someone else's");
    const qint64 id = generatedItem();
    ASSERT_TRUE(service->saveEditedContent(id, QString::fromUtf8(kEdited)));
    const auto first = service->approveReviewItem(id);
    ASSERT_TRUE(first && first->has_value());
    // The counter goes in front of ".bak", and the file that was there first keeps its content.
    EXPECT_EQ((*first)->backupPath, sidecar + u".2.bak"_s);
    EXPECT_EQ(test::readFile(sidecar + u".bak"_s), "someone else's");
    // A later approval of new text while that backup's entry is active: the
    // name is in use even once its file is gone.
    QFile::remove(sidecar + u".2.bak"_s);
    // An approved item can be edited and approved again. The sidecar now holds kEdited, so that is
    // the text the second backup must contain. If the freed name were used again, the first entry
    // would point at a backup with the wrong content.
    ASSERT_TRUE(service->saveEditedContent(id, QString::fromUtf8(kChangedOnDisk)));
    const auto second = service->approveReviewItem(id);
    ASSERT_TRUE(second && second->has_value());
    EXPECT_EQ((*second)->backupPath, sidecar + u".3.bak"_s);
    EXPECT_EQ(test::readFile(sidecar + u".3.bak"_s), kEdited);
}

TEST_F(SubtitleReviewServiceTest, AVideoThatMovedAwayIsRefusedAndNothingIsWritten) {
    // Starts without a sidecar, so any file found at that path later must have been written by the
    // approval.
    const qint64 id = generatedItem(std::nullopt);
    // Only the file moves; the item and the film's row still name the old path. Writing there
    // would leave a subtitle beside no video.
    ASSERT_TRUE(QFile::rename(video, video + u".moved"_s));
    const auto approved = service->approveReviewItem(id);
    ASSERT_FALSE(approved);
    EXPECT_TRUE(approved.error().contains(u"no longer at"_s)) << approved.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(sidecar));
    EXPECT_EQ(item(id).status, ReviewStatus::Pending);
}

TEST_F(SubtitleReviewServiceTest, AGoneItemGivesNoOutcome) {
    // No item with this id was ever saved. Both actions treat that as nothing to do and not as an
    // error: the approval gives no outcome, the rejection one without a removed path.
    const auto approved = service->approveReviewItem(4242);
    ASSERT_TRUE(approved);
    EXPECT_FALSE(approved->has_value());
    const auto rejected = service->rejectReviewItem(4242);
    ASSERT_TRUE(rejected);
    EXPECT_FALSE(rejected->removedPath.has_value());
}

TEST_F(SubtitleReviewServiceTest, OneActionPerItemAtATime) {
    const qint64 id = generatedItem();
    ASSERT_TRUE(service->saveEditedContent(id, QString::fromUtf8(kEdited)));
    {
        // The test holds the lock itself, playing an action that is still running. The calls come
        // from the same thread and are refused all the same, so holding the lock once does not let
        // its holder in again.
        const std::optional<ReviewItemLock> held = ReviewItemLock::tryTake(id);
        ASSERT_TRUE(held);
        // The list is built in full before the loop begins, so all three calls are made, in this
        // order, while the lock is held.
        for (const bool refused :
             {!service->approveReviewItem(id).has_value(), !service->rejectReviewItem(id).has_value(),
              !service->saveEditedContent(id, u"x"_s).has_value()}) {
            EXPECT_TRUE(refused);
        }
        EXPECT_EQ(test::readFile(sidecar), kGenerated);
    }
    // Two approvals racing: one backup and one entry, whichever way they meet.
    std::thread other([&] { (void)service->approveReviewItem(id); });
    (void)service->approveReviewItem(id);
    // Joined before the checks, as the other approval may still be writing.
    other.join();
    // If the two overlap, one is refused. If they run one after the other, the second finds the
    // reviewed text already in the file and replaces nothing. Either way there is one entry and no
    // backup with a number.
    EXPECT_EQ(test::readFile(sidecar), kEdited);
    EXPECT_EQ(entries(u"subtitle_replace"_s).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(sidecar + u".2.bak"_s));
}

TEST_F(SubtitleReviewServiceTest, RejectionTrashesTheFileRelinksTheFilmAndItsUndoReopensTheItem) {
    // The only other subtitle beside the film, and so the one its row should move on to.
    const QString other = test::writeFile(QFileInfo(video).path(), u"Film (2020).fr.srt"_s, "autre");
    const qint64 id = generatedItem();
    // The row must name the rejected file, since a rejection only moves a row that does.
    LibraryMovie movie = movieRow();
    movie.hasSubtitle = true;
    movie.subtitlePath = sidecar;
    movie.subtitleLanguage = u"en"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));

    const auto rejected = service->rejectReviewItem(id);
    ASSERT_TRUE(rejected) << rejected.error().toStdString();
    EXPECT_EQ(rejected->removedPath, sidecar);
    ASSERT_TRUE(rejected->trashPath.has_value());
    // The trashed file still holds the same bytes, which the undo below depends on.
    EXPECT_EQ(test::readFile(*rejected->trashPath), kGenerated);
    EXPECT_FALSE(QFileInfo::exists(sidecar));
    EXPECT_EQ(item(id).status, ReviewStatus::Rejected);
    EXPECT_EQ(movieRow().subtitlePath, other);
    // The new language is that of the French file, as its name states it; the rejected item's "en"
    // must not stay behind.
    EXPECT_EQ(movieRow().subtitleLanguage, u"fr"_s);
    EXPECT_TRUE(movieRow().hasSubtitle);

    const std::vector<TrackRecordEntry> trashed = entries(u"trash"_s);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].source, u"Subtitle review"_s);
    // This undo works on a trash entry, and for a rejection it also has to reopen the item and set
    // the film's row, which is the task of the second hook.
    const TrackRecordUndoResult undone = undo(trashed[0].id);
    EXPECT_EQ(undone.undone, 1) << undone.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(sidecar), kGenerated);
    EXPECT_EQ(item(id).status, ReviewStatus::Pending);
    // Without clearing the review time, the item would be pending and reviewed at once.
    EXPECT_FALSE(item(id).reviewedAt.has_value());
    // The film names the subtitle that came back, as before the rejection.
    EXPECT_EQ(movieRow().subtitlePath, sidecar);
    EXPECT_EQ(movieRow().subtitleLanguage, u"en"_s);
    EXPECT_TRUE(movieRow().hasSubtitle);
}

// Goes through both kinds of row, first one that names a subtitle elsewhere and then one that
// names the rejected file, and afterwards undoes the two rejections in the same order.
TEST_F(SubtitleReviewServiceTest, RejectionLeavesARowThatNamesAnotherSubtitleAndClearsOneWithNoOther) {
    const qint64 first = generatedItem();
    LibraryMovie movie = movieRow();
    movie.hasSubtitle = true;
    movie.subtitlePath = u"/elsewhere/Film.srt"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    ASSERT_TRUE(service->rejectReviewItem(first));
    EXPECT_EQ(movieRow().subtitlePath, u"/elsewhere/Film.srt"_s);

    // The first rejection took the file away, so this writes a new one under the same name for a
    // second item.
    const qint64 second = generatedItem();
    movie = movieRow();
    movie.subtitlePath = sidecar;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    ASSERT_TRUE(service->rejectReviewItem(second));
    EXPECT_FALSE(movieRow().hasSubtitle);
    EXPECT_FALSE(movieRow().subtitlePath.has_value());

    // Undoing the first rejection, which the row never followed, leaves the
    // row as it is; the second's gives the row its subtitle back.
    const std::vector<TrackRecordEntry> trashed = entries(u"trash"_s);
    ASSERT_EQ(trashed.size(), 2u);
    // Puts the row back to what it was at the first rejection, so that its undo meets a row it has
    // no claim to.
    movie = movieRow();
    movie.hasSubtitle = true;
    movie.subtitlePath = u"/elsewhere/Film.srt"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    ASSERT_EQ(undo(trashed[0].id).undone, 1);
    EXPECT_EQ(movieRow().subtitlePath, u"/elsewhere/Film.srt"_s);
    // The first undo brought its file back to this path, and the second needs the same name free.
    QFile::remove(sidecar);
    // The row is emptied again, as the second rejection had left it. This time the undo may fill
    // it.
    movie.hasSubtitle = false;
    movie.subtitlePath.reset();
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    ASSERT_EQ(undo(trashed[1].id).undone, 1);
    EXPECT_EQ(movieRow().subtitlePath, sidecar);
    EXPECT_TRUE(movieRow().hasSubtitle);
}

TEST_F(SubtitleReviewServiceTest, ATagThatNamesAFolderPartNamesNoFile) {
    const qint64 id = generatedItem();
    // The name after the prefix must be a plain file name. With "../" in front it would lead out
    // of the film's folder, so it is taken to name no file: the rejection succeeds, but nothing is
    // removed.
    setProviderFileId(id, u"lumaquill:../Film (2020).en.srt"_s);
    const auto rejected = service->rejectReviewItem(id);
    ASSERT_TRUE(rejected);
    EXPECT_FALSE(rejected->removedPath.has_value());
    EXPECT_EQ(test::readFile(sidecar), kGenerated);
}

TEST_F(SubtitleReviewServiceTest, AGeneratedSubtitleTakesAFreeNameAndLeavesNothingElse) {
    test::writeFile(QFileInfo(video).path(), u"Film (2020).en.srt"_s, "the user's own");
    // A folder can hold a name as well as a file can. Number 2 is therefore taken, and the
    // subtitle gets number 3.
    QDir(QFileInfo(video).path()).mkdir(u"Film (2020).2.en.srt"_s);
    const auto written = service->writeGeneratedSidecar(video, u"en"_s, QString::fromUtf8(kGenerated));
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(*written, QFileInfo(video).path() + u"/Film (2020).3.en.srt"_s);
    EXPECT_EQ(test::readFile(*written), kGenerated);
    EXPECT_EQ(test::readFile(sidecar), "the user's own");
    // The folder with the number 2 is missing from this list because only files are listed.
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).3.en.srt"_s, u"Film (2020).en.srt"_s, u"Film (2020).mkv"_s}));
    // With no language the name has no language part at all, and since Film (2020).srt is still
    // free it needs no counter either.
    const auto unnamed = service->writeGeneratedSidecar(video, std::nullopt, QString::fromUtf8(kGenerated));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(*unnamed, QFileInfo(video).path() + u"/Film (2020).srt"_s);
}

TEST_F(SubtitleReviewServiceTest, AGeneratedSubtitlesUndoTrashesItOnlyWhileItHoldsWhatWasWritten) {
    // Both files are written with the same text, so the only difference between them later is the
    // edit made to the second.
    const auto kept = service->writeGeneratedSidecar(video, u"en"_s, QString::fromUtf8(kGenerated));
    const auto edited = service->writeGeneratedSidecar(video, u"fr"_s, QString::fromUtf8(kGenerated));
    ASSERT_TRUE(kept && edited);
    const std::vector<TrackRecordEntry> made = entries(u"subtitle_generate"_s);
    // The entries come in the order of writing: the first belongs to the English file and the
    // second to the French one.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].targetPath, *kept);
    EXPECT_EQ(made[1].targetPath, *edited);
    // Changes the file after its entry was made, so its bytes no longer match what the entry
    // stands for.
    test::writeFile(QFileInfo(*edited).path(), QFileInfo(*edited).fileName(), kChangedOnDisk);

    const TrackRecordUndoResult undone = undo(made[0].id);
    EXPECT_EQ(undone.undone, 1) << undone.messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(*kept));
    QStringList trashed;
    // Walks the whole library root, hidden folders included, and goes by the content, so the test
    // does not depend on how files are named or sorted inside the trash.
    for (QDirIterator it(dir.filePath(u"Films"_s), {u"*.srt"_s}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (path.contains(u"/.vlx-trash/"_s) && test::readFile(path) == kGenerated) trashed << path;
    }
    EXPECT_EQ(trashed.size(), 1) << trashed.join(u',').toStdString();

    // The user's own words are never taken away by the undo.
    const TrackRecordUndoResult refused = undo(made[1].id);
    // A refusal shows as a count of zero, and the file must still be there with the user's words.
    EXPECT_EQ(refused.undone, 0);
    EXPECT_EQ(test::readFile(*edited), kChangedOnDisk);
}

// A subtitle the approval writes anew (its generated file gone, or none was
// made) is in the Track Record too, whose undo takes it away again.
TEST_F(SubtitleReviewServiceTest, AnApprovalThatWritesANewFileIsUndoneFromTheTrackRecord) {
    // Both items are made before the loop starts. The first names a sidecar that is not there; the
    // second names none. The undo of the first takes its file away again, so the second is not
    // pushed on to a numbered name by it.
    for (const qint64 id : {generatedItem(std::nullopt), itemWithoutFile(u"en"_s).id}) {
        SCOPED_TRACE(id);
        const auto approved = service->approveReviewItem(id, u"plex"_s);
        ASSERT_TRUE(approved && approved->has_value()) << (approved ? "" : approved.error().toStdString());
        const QString written = (*approved)->writtenPath;
        ASSERT_TRUE(QFileInfo(written).isFile());
        const std::vector<TrackRecordEntry> made = entries(u"subtitle_generate"_s);
        ASSERT_FALSE(made.empty());
        // The newest entry is the one for this round, as the first round's entry stays in the list
        // after its undo.
        EXPECT_EQ(made.back().targetPath, written);
        EXPECT_EQ(made.back().source, u"Subtitle review"_s);
        const TrackRecordUndoResult undone = undo(made.back().id);
        EXPECT_EQ(undone.undone, 1) << undone.messages.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(written));
    }
}

// The film's row named the subtitle the undo took away: it names the next
// subtitle beside the film instead, or none, and never the trashed file.
TEST_F(SubtitleReviewServiceTest, UndoingASubtitleItWroteMovesTheFilmsRowOnToTheNextOrNone) {
    // The two ways in which the app comes to write a subtitle of its own, each with what the
    // film's row should name once that file is gone.
    struct Case {
        const char* name;
        bool approved;  // else generated
        std::optional<QString> otherBeside;
    };
    const QString french = QFileInfo(video).path() + u"/Film (2020).fr.srt"_s;
    const Case cases[] = {
        {"approved anew beside a French one", true, french},
        {"generated and alone", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the subtitles of the previous case, the French one included, so that "alone"
        // really means alone.
        for (const QString& name : folderNames()) {
            if (name.endsWith(u".srt"_s)) QFile::remove(QFileInfo(video).path() + u'/' + name);
        }
        if (c.otherBeside)
            test::writeFile(QFileInfo(*c.otherBeside).path(), QFileInfo(*c.otherBeside).fileName(), "fr");
        QString written;
        if (c.approved) {
            const auto approved = service->approveReviewItem(itemWithoutFile(u"en"_s).id);
            ASSERT_TRUE(approved && approved->has_value()) << (approved ? "" : approved.error().toStdString());
            written = (*approved)->writtenPath;
        } else {
            const auto generated = service->writeGeneratedSidecar(video, u"en"_s, QString::fromUtf8(kGenerated));
            ASSERT_TRUE(generated) << generated.error().toStdString();
            written = *generated;
            // Writing a generated sidecar is followed here by linking it by hand. The link is only
            // made where the row names no subtitle, and after the first case it still names the
            // French file, so it is emptied first.
            LibraryMovie movie = movieRow();
            movie.hasSubtitle = false;
            movie.subtitlePath.reset();
            ASSERT_TRUE(saveLibraryMovie(*database, movie));
            ASSERT_TRUE(linkSubtitleWhereNone(*database, video, u"en"_s, written));
        }
        // Must hold before the undo, or the check after it would prove nothing about the row being
        // moved.
        ASSERT_EQ(movieRow().subtitlePath, written);

        const TrackRecordUndoResult undone = undo(entries(u"subtitle_generate"_s).back().id);
        EXPECT_EQ(undone.undone, 1) << undone.messages.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(written));
        const LibraryMovie after = movieRow();
        // Path, flag and language have to change together: all three follow the French file, or
        // all three say there is none.
        EXPECT_EQ(after.subtitlePath, c.otherBeside);
        EXPECT_EQ(after.hasSubtitle, c.otherBeside.has_value());
        EXPECT_EQ(after.subtitleLanguage, c.otherBeside ? std::optional<QString>(u"fr"_s) : std::nullopt);
    }
}

TEST_F(SubtitleReviewServiceTest, AnItemWithNoGeneratedFileIsWrittenUnderAFreeName) {
    struct Case {
        const char* language;
        const char* server;
        QString expectedName;
    };
    // The first two languages say nothing once trimmed and lowered, so the name has no language
    // part. The last two give the same "en" in different forms: the server decides between the
    // three-letter "eng" and the two-letter "en", and its name may be written with a capital.
    const Case cases[] = {
        {" AUTO ", "plex", u"Film (2020).srt"_s},
        {"unknown", "plex", u"Film (2020).srt"_s},
        {"en", "Kodi", u"Film (2020).eng.srt"_s},
        {"en", "jellyfin", u"Film (2020).en.srt"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Every case starts with no subtitle beside the film. Otherwise the second would find the
        // first one's file, which has the same name and the same text.
        for (const QString& name : folderNames()) {
            if (name.endsWith(u".srt"_s)) QFile::remove(QFileInfo(video).path() + u'/' + name);
        }
        const SubtitleReviewItem downloaded = itemWithoutFile(QString::fromUtf8(c.language));
        const auto approved = service->approveReviewItem(downloaded.id, QString::fromUtf8(c.server));
        ASSERT_TRUE(approved && approved->has_value()) << (approved ? "" : approved.error().toStdString());
        EXPECT_EQ(QFileInfo((*approved)->writtenPath).fileName(), c.expectedName);
        EXPECT_EQ(test::readFile((*approved)->writtenPath), kEdited);
        EXPECT_FALSE((*approved)->backupPath.has_value());
        // The row's language is worked out from the item and not from the file name, which can
        // carry the three-letter form.
        EXPECT_EQ(movieRow().subtitleLanguage, reviewLanguage(downloaded.language));
    }
    // A candidate holding other text is skipped; one holding this very text is this subtitle.
    test::writeFile(QFileInfo(video).path(), u"Film (2020).en.srt"_s, "other");
    // Film (2020).en.srt is taken by other words, so the search goes on to the number 2. That file
    // holds exactly the text to be written, so it is used as it is and no number 3 appears.
    test::writeFile(QFileInfo(video).path(), u"Film (2020).2.en.srt"_s, kEdited);
    const SubtitleReviewItem again = itemWithoutFile(u"en"_s);
    const auto reused = service->approveReviewItem(again.id);
    ASSERT_TRUE(reused && reused->has_value());
    EXPECT_EQ(QFileInfo((*reused)->writtenPath).fileName(), u"Film (2020).2.en.srt"_s);
    EXPECT_EQ(test::readFile(sidecar), "other");
}

TEST_F(SubtitleReviewServiceTest, AStoredOffsetShiftsTheApprovedTextOnlyFromHalfASecond) {
    const qint64 small = generatedItem();
    SubtitleReviewItem row = item(small);
    // 0.3 seconds is below the half second from which a shift is applied, so the approved text
    // keeps its times and equals the file already there.
    row.timeshiftOffset = 0.3;
    ASSERT_TRUE(saveSubtitleReviewItem(*database, row));
    ASSERT_TRUE(service->approveReviewItem(small));
    EXPECT_EQ(test::readFile(sidecar), kGenerated);

    QFile::remove(sidecar);
    const qint64 large = generatedItem();
    row = item(large);
    // Two full seconds are added to both ends of the cue: 00:00:01,000 becomes 00:00:03,000 and
    // 00:00:02,000 becomes 00:00:04,000. If the offset stayed in the row, approving once more
    // would shift the text a second time.
    row.timeshiftOffset = 2.0;
    ASSERT_TRUE(saveSubtitleReviewItem(*database, row));
    ASSERT_TRUE(service->approveReviewItem(large));
    EXPECT_EQ(test::readFile(sidecar), "1\n00:00:03,000 --> 00:00:04,000\nHello there\n");
    EXPECT_FALSE(item(large).timeshiftOffset.has_value());  // the offset is inside the times now
}

TEST_F(SubtitleReviewServiceTest, TheSubtitlesBesideAVideoAreListedByName) {
    test::writeFile(QFileInfo(video).path(), u"Film (2020).fr.srt"_s, "fr");
    test::writeFile(QFileInfo(video).path(), u"Film (2020).en.srt"_s, "en");
    // Lies in the same folder but does not begin with the video's name, so it belongs to another
    // film and must not be listed.
    test::writeFile(QFileInfo(video).path(), u"Other.srt"_s, "other");
    EXPECT_EQ(sidecarNamesBeside(video), (QStringList{u"Film (2020).en.srt"_s, u"Film (2020).fr.srt"_s}));
    // A folder that does not exist simply has no subtitles, which is an empty list and no error.
    EXPECT_EQ(sidecarNamesBeside(dir.path() + u"/gone/Film.mkv"_s), QStringList{});
    // A folder that is there but cannot be listed says so instead of "none".
    const QString notAFolder = QFileInfo(video).path() + u"/Other.srt"_s;
    const auto unreadable = sidecarNamesBeside(notAFolder + u"/Film.mkv"_s);
    ASSERT_FALSE(unreadable.has_value());
    // The message starts with the folder that could not be read, so the user can see where the
    // trouble is.
    EXPECT_TRUE(unreadable.error().startsWith(notAFolder + u": "_s)) << unreadable.error().toStdString();
}

TEST_F(SubtitleReviewServiceTest, ALongVideoNameGetsItsSubtitleOrAPlainRefusal) {
    const QString folder = QFileInfo(video).path();
    // 230 letters and ".en.srt" make 237 bytes, which fits the usual limit of 255 for one name. A
    // working file whose name added much more to that could go past the limit, so this also covers
    // the way the file is written.
    const QString longVideo = test::writeFile(folder, QString(230, u'f') + u".mkv"_s, "video");
    const auto written = service->writeGeneratedSidecar(longVideo, u"en"_s, QString::fromUtf8(kGenerated));
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(QFileInfo(*written).fileName(), QString(230, u'f') + u".en.srt"_s);
    // With ".mkv" the name has 254 bytes, so the video itself can be made, but ".en.srt" would
    // bring it to 257. This has to come back as a readable refusal.
    const QString tooLong = test::writeFile(folder, QString(250, u'g') + u".mkv"_s, "video");
    const auto refused = service->writeGeneratedSidecar(tooLong, u"en"_s, QString::fromUtf8(kGenerated));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(u"longer than the file system allows"_s)) << refused.error().toStdString();
    // Neither the long name that worked nor the one that was refused may leave a hidden working
    // file behind.
    EXPECT_TRUE(QDir(folder).entryList({u".vlx*"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace vlx
