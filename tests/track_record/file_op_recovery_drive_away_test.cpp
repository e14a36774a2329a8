// A start while the drive of a cut-off step is unplugged: the step stays
// open and is reported as waiting, nothing of it is touched, and the first
// start with the drive back settles it as if the drive had never been away,
// also when it comes back under another device number. A folder the user
// removed or renamed is no drive: its steps are settled at once. Real drives
// (ext4 images on loop devices), a real library.
#include "app/db/file_op_journal.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/support/pluggable_drive.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace vlx::test {
using namespace Qt::StringLiterals;
namespace {

class FileOpRecoveryDriveAwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(u"media"_s));
    }
    qint64 journal(const QString& op, const QString& source, const QString& target, std::optional<qint64> item) {
        const FileOpIntent intent{op, source, target, u"Switching Yard"_s, u"batch-3"_s, item, std::nullopt};
        auto id = journalFileOpIntent(*database, intent);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    qint64 addItem(const QString& path) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = QFileInfo(path).fileName();
        item.extension = u".mkv"_s;
        item.status = YardStatus::Ready;
        EXPECT_TRUE(database->run([&](DbSession& session) { return saveMediaItem(session, item); }));
        return item.id;
    }
    QString phaseOf(qint64 id) {
        auto value = database->run([&](DbSession& session) {
            return session.queryValue("SELECT phase FROM file_op_journal WHERE id = ?", {id});
        });
        return value && *value ? std::get<QString>(**value) : QString();
    }
    std::vector<TrackRecordEntry> entries() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    qint64 itemCount() {
        auto value =
            database->run([](DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM media_items"); });
        return value && *value ? std::get<qint64>(**value) : -1;
    }
    static bool moveOnDisk(const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dir.path());
    // Plugs the test's drive in at "drive"; why not when the machine cannot.
    std::optional<QString> plugIn() { return drive.plugIn(dir.filePath(u"drive.img"_s), dir.filePath(u"drive"_s)); }

    PluggableDrive drive;
};

constexpr const char* kNoDrive = "No drive can be plugged in here (loop devices, mkfs.ext4 and mount are needed): ";

TEST_F(FileOpRecoveryDriveAwayTest, AFinishedCopyToAnUnpluggedDriveWaitsAndIsFinishedOnceTheDriveIsBack) {
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    const QString source = dir.filePath(u"media/Film.mkv"_s);
    const QString target = dir.filePath(u"drive/Films/Film.mkv"_s);
    ASSERT_TRUE(writeTestFile(source, "the film"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    // Cut off after the copy took the target's name, before the source went.
    const qint64 step = journal(QString(kFileOpMove), source, target, std::nullopt);
    ASSERT_TRUE(writeTestFile(target, "the film"));
    ASSERT_TRUE(journalFileOpCopy(*database, step, *lastingFileIdentity(target)));
    ASSERT_TRUE(drive.unplug());

    const FileOpRecoveryReport away = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(away.completed + away.rolledBack, 0);
    EXPECT_TRUE(away.unresolved.isEmpty()) << away.unresolved.join(u'\n').toStdString();
    ASSERT_EQ(away.waiting.size(), 1);
    EXPECT_TRUE(away.waiting[0].contains(dir.filePath(u"drive/Films"_s))) << away.waiting[0].toStdString();
    EXPECT_TRUE(away.waiting[0].contains(u"\"Film.mkv\""_s)) << away.waiting[0].toStdString();
    EXPECT_EQ(phaseOf(step), u"intent"_s);
    EXPECT_EQ(testFileContent(source), "the film");
    EXPECT_TRUE(entries().empty());

    ASSERT_EQ(drive.plugBack(), std::nullopt);
    const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(back.completed, 1);
    EXPECT_TRUE(back.waiting.isEmpty());
    EXPECT_EQ(phaseOf(step), u"done"_s);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(testFileContent(target), "the film");
    const auto recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].targetPath, target);
}

TEST_F(FileOpRecoveryDriveAwayTest, ARenameOnTheBareMountPointOfAnUnpluggedDriveWaitsAndIsRecordedOnceItIsBack) {
    // The files lie right at the mount point: unplugged, the folder is there,
    // empty, on another file system.
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    const QString video = dir.filePath(u"drive/a.mkv"_s);
    const QString renamed = dir.filePath(u"drive/A (2001).mkv"_s);
    ASSERT_TRUE(writeTestFile(video, "video"));
    ASSERT_TRUE(writeTestFile(dir.filePath(u"drive/a.en.srt"_s), "subtitle"));
    const qint64 item = addItem(video);
    const qint64 step = journal(QString(kFileOpRename), video, renamed, item);
    ASSERT_TRUE(moveOnDisk(video, renamed));
    ASSERT_TRUE(drive.unplug());

    const FileOpRecoveryReport away = recoverUnfinishedFileOps(*database);

    EXPECT_TRUE(away.unresolved.isEmpty()) << away.unresolved.join(u'\n').toStdString();
    ASSERT_EQ(away.waiting.size(), 1);
    EXPECT_TRUE(away.waiting[0].startsWith(u"\"%1\""_s.arg(dir.filePath(u"drive"_s)))) << away.waiting[0].toStdString();
    EXPECT_EQ(phaseOf(step), u"intent"_s);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_TRUE(entries().empty());

    ASSERT_EQ(drive.plugBack(), std::nullopt);
    const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(back.completed, 1);
    EXPECT_TRUE(back.waiting.isEmpty());
    EXPECT_EQ(phaseOf(step), u"done"_s);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(testFileContent(dir.filePath(u"drive/A (2001).en.srt"_s)), "subtitle");
    const auto recorded = entries();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].targetPath, renamed);
}

// Steps that say nothing of a file that is not there while its folder is
// away: a removal, a rewrite in place, and a file of the program's own being
// made.
TEST_F(FileOpRecoveryDriveAwayTest, AStepWhoseFileIsNotThereWaitsWhileItsFolderIsAway) {
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    struct Case {
        QLatin1StringView op;
        const char* phaseOnceBack;
    };
    const Case cases[] = {{kFileOpDelete, "aborted"}, {kFileOpContent, "aborted"}, {kFileOpPartialFile, "aborted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.data());
        const QString folder = dir.filePath(u"drive/Away"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u"/Film.mkv"_s;
        ASSERT_TRUE(writeTestFile(file, "film"));
        const QString named = c.op == kFileOpPartialFile ? folder : file;
        const qint64 step = journal(QString(c.op), named, named, std::nullopt);
        const QString partial = folder + u"/.vlx-partial-Ab12Cd"_s;
        if (c.op == kFileOpPartialFile) {
            ASSERT_TRUE(writeTestFile(partial, "half"));
        }
        ASSERT_TRUE(drive.unplug());

        const FileOpRecoveryReport away = recoverUnfinishedFileOps(*database);

        EXPECT_EQ(away.completed + away.rolledBack, 0);
        EXPECT_EQ(away.waiting.size(), 1);
        EXPECT_TRUE(away.waiting.value(0).startsWith(u"\"%1\""_s.arg(folder))) << away.waiting.value(0).toStdString();
        EXPECT_EQ(away.waitingSteps, QList<qint64>{step});
        EXPECT_EQ(phaseOf(step), u"intent"_s);

        ASSERT_EQ(drive.plugBack(Port::Another), std::nullopt);
        const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

        EXPECT_TRUE(back.waiting.isEmpty());
        EXPECT_EQ(phaseOf(step), QString::fromLatin1(c.phaseOnceBack));
        EXPECT_EQ(testFileContent(file), "film");
        EXPECT_FALSE(QFileInfo::exists(partial));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

// The user gives up on a drive that will not come back: the waiting steps are
// settled as not found, nothing on the disk is touched, and no later start
// waits for them.
TEST_F(FileOpRecoveryDriveAwayTest, GivingUpOnAWaitingDriveSettlesItsStepsAsNotFound) {
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    const QString video = dir.filePath(u"drive/Show/E01.mkv"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(video).path()));
    ASSERT_TRUE(writeTestFile(video, "episode"));
    const qint64 step =
        journal(QString(kFileOpRename), video, dir.filePath(u"drive/Show/Show E01.mkv"_s), std::nullopt);
    const QString kept = dir.filePath(u"media/Kept.mkv"_s);
    ASSERT_TRUE(writeTestFile(kept, "kept"));
    const qint64 other = journal(QString(kFileOpRename), kept, dir.filePath(u"media/Kept (2001).mkv"_s), std::nullopt);
    ASSERT_TRUE(drive.unplug());
    const FileOpRecoveryReport away = recoverUnfinishedFileOps(*database);
    ASSERT_EQ(away.waitingSteps, QList<qint64>{step});
    EXPECT_EQ(phaseOf(other), u"aborted"_s);

    const auto given = giveUpWaitingFileOps(*database, away.waitingSteps);

    ASSERT_TRUE(given) << given.error().message.toStdString();
    EXPECT_EQ(*given, 1);
    EXPECT_EQ(phaseOf(step), u"unresolved"_s);
    const FileOpRecoveryReport next = recoverUnfinishedFileOps(*database);
    EXPECT_TRUE(next.waiting.isEmpty());
    ASSERT_EQ(drive.plugBack(), std::nullopt);
    EXPECT_EQ(testFileContent(video), "episode");
    EXPECT_TRUE(entries().empty());
}

// What a cut-off step left on a drive, settled once the drive is back, under
// its old device number and under another: the same either way.
TEST_F(FileOpRecoveryDriveAwayTest, AStepOnADrivePluggedBackUnderAnotherNumberSettlesAsUnderItsOwn) {
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    enum class Left { RenamedWithSubtitleWaiting, CopyAtTarget, SourceFolderEmptiedByCopy };
    struct Case {
        const char* label;
        Left left;
        Port port;
    };
    const Case cases[] = {
        {"a rename on the drive, its subtitle still to follow", Left::RenamedWithSubtitleWaiting, Port::Same},
        {"a rename on the drive, back under another number", Left::RenamedWithSubtitleWaiting, Port::Another},
        {"a copy onto the drive that took its name", Left::CopyAtTarget, Port::Same},
        {"a copy onto the drive, back under another number", Left::CopyAtTarget, Port::Another},
        {"a move off the drive that emptied its folder", Left::SourceFolderEmptiedByCopy, Port::Same},
        {"a move off the drive, back under another number", Left::SourceFolderEmptiedByCopy, Port::Another},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = u"Film %1"_s.arg(++round);
        QString source;
        QString target;
        qint64 step = 0;
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"drive/Films"_s)));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"drive/%1"_s.arg(name))));
        switch (c.left) {
            case Left::RenamedWithSubtitleWaiting:
                source = dir.filePath(u"drive/Films/%1.mkv"_s.arg(name));
                target = dir.filePath(u"drive/Films/%1 (2001).mkv"_s.arg(name));
                ASSERT_TRUE(writeTestFile(source, "film"));
                ASSERT_TRUE(writeTestFile(dir.filePath(u"drive/Films/%1.en.srt"_s.arg(name)), "subtitle"));
                step = journal(QString(kFileOpRename), source, target, addItem(source));
                ASSERT_TRUE(moveOnDisk(source, target));
                break;
            case Left::CopyAtTarget:
                source = dir.filePath(u"media/%1.mkv"_s.arg(name));
                target = dir.filePath(u"drive/Films/%1.mkv"_s.arg(name));
                ASSERT_TRUE(writeTestFile(source, "film"));
                ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
                step = journal(QString(kFileOpMove), source, target, std::nullopt);
                ASSERT_TRUE(writeTestFile(target, "film"));
                ASSERT_TRUE(journalFileOpCopy(*database, step, *lastingFileIdentity(target)));
                break;
            case Left::SourceFolderEmptiedByCopy:
                source = dir.filePath(u"drive/%1/%1.mkv"_s.arg(name));
                target = dir.filePath(u"media/%1.mkv"_s.arg(name));
                ASSERT_TRUE(writeTestFile(source, "film"));
                step = journal(QString(kFileOpMove), source, target, std::nullopt);
                ASSERT_TRUE(writeTestFile(target, "film"));
                ASSERT_TRUE(journalFileOpCopy(*database, step, *lastingFileIdentity(target)));
                ASSERT_TRUE(QFile::remove(source));
                break;
        }
        const auto recordedBefore = entries().size();
        ASSERT_TRUE(drive.unplug());
        ASSERT_EQ(drive.plugBack(c.port), std::nullopt);

        const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

        EXPECT_TRUE(back.waiting.isEmpty()) << back.waiting.join(u'\n').toStdString();
        EXPECT_TRUE(back.unresolved.isEmpty()) << back.unresolved.join(u'\n').toStdString();
        EXPECT_EQ(back.completed, 1);
        EXPECT_EQ(phaseOf(step), u"done"_s);
        EXPECT_FALSE(QFileInfo::exists(source));
        EXPECT_EQ(testFileContent(target), "film");
        const auto recorded = entries();
        ASSERT_GT(recorded.size(), recordedBefore);
        EXPECT_EQ(recorded[recordedBefore].targetPath, target);
        if (c.left == Left::RenamedWithSubtitleWaiting) {
            EXPECT_EQ(testFileContent(dir.filePath(u"drive/Films/%1 (2001).en.srt"_s.arg(name))), "subtitle");
        }
    }
}

// A file renamed on a drive, the drive plugged back under another device
// number, then a move of the file off the drive cut off once its copy took
// the target's name: the start that finishes the move knows the rename's
// entry as naming that file and gives it the copy's stamp, so the rename
// stays undoable.
TEST_F(FileOpRecoveryDriveAwayTest, AFinishedCopyOffADrivePluggedBackElsewhereRenewsTheStampsNamingItsSource) {
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    const QString renamed = dir.filePath(u"drive/A (2001).mkv"_s);
    ASSERT_TRUE(writeTestFile(dir.filePath(u"drive/a.mkv"_s), "film"));
    JournalledFileOp rename(*database, FileChangeOrigin{u"Switching Yard"_s, std::nullopt, std::nullopt});
    ASSERT_EQ(rename.rename(kFileOpRename, dir.filePath(u"drive/a.mkv"_s), renamed).outcome, RenameOutcome::Done);
    ASSERT_TRUE(rename.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}}));
    const dev_t before = drive.device();
    ASSERT_TRUE(drive.unplug());
    ASSERT_EQ(drive.plugBack(Port::Another), std::nullopt);
    ASSERT_NE(drive.device(), before);
    const QString target = dir.filePath(u"media/A (2001).mkv"_s);
    const qint64 step = journal(QString(kFileOpMove), renamed, target, std::nullopt);
    ASSERT_TRUE(writeTestFile(target, "film"));
    ASSERT_TRUE(journalFileOpCopy(*database, step, *lastingFileIdentity(target)));

    const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(back.completed, 1);
    EXPECT_EQ(phaseOf(step), u"done"_s);
    EXPECT_FALSE(QFileInfo::exists(renamed));
    const auto recorded = entries();
    ASSERT_EQ(recorded.size(), 2u);
    const std::optional<FileStamp> stamp = leftFileStampOf(recorded[0].details);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->identity, lastingFileIdentity(target));
    EXPECT_EQ(unlikeLeftFile(target, *stamp), std::nullopt);
}

// A move onto a drive that is away when the program starts again waits,
// whether or not its copy's identity was written down yet; once the drive is
// back, the partial copy it left there is removed and the move rolled back.
TEST_F(FileOpRecoveryDriveAwayTest, AMoveWhoseTargetDriveIsAwayWaitsAndItsPartialCopyGoesOnceItIsBack) {
    if (const auto refused = plugIn()) GTEST_SKIP() << kNoDrive << refused->toStdString();
    for (const bool copyNoted : {false, true}) {
        SCOPED_TRACE(copyNoted ? "the copy's identity written down" : "the copy under way");
        const QString source = dir.filePath(u"media/Film.mkv"_s);
        const QString target = dir.filePath(u"drive/Films/Film.mkv"_s);
        const QString partial = dir.filePath(u"drive/Films/.vlx-partial-Zx81Qr"_s);
        ASSERT_TRUE(writeTestFile(source, "the film"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        const qint64 step = journal(QString(kFileOpMove), source, target, std::nullopt);
        ASSERT_TRUE(writeTestFile(partial, copyNoted ? "the film" : "the f"));
        if (copyNoted) {
            ASSERT_TRUE(journalFileOpCopy(*database, step, *lastingFileIdentity(partial)));
        }
        ASSERT_TRUE(drive.unplug());

        const FileOpRecoveryReport away = recoverUnfinishedFileOps(*database);

        EXPECT_EQ(away.waitingSteps, QList<qint64>{step});
        EXPECT_EQ(phaseOf(step), u"intent"_s);

        ASSERT_EQ(drive.plugBack(Port::Another), std::nullopt);
        const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

        EXPECT_TRUE(back.waiting.isEmpty());
        EXPECT_EQ(back.rolledBack, 1);
        EXPECT_EQ(phaseOf(step), u"aborted"_s);
        EXPECT_FALSE(QFileInfo::exists(partial));
        EXPECT_EQ(testFileContent(source), "the film");
        EXPECT_FALSE(QFileInfo::exists(target));
        ASSERT_TRUE(QFile::remove(source));
    }
}

// A folder the user removed or renamed is no drive that is away: the cut-off
// step is settled at the first start, where its file is found now (its
// record and library row follow it there) or as not found, and the start
// says which; no start waits for the folder.
TEST_F(FileOpRecoveryDriveAwayTest, AStepWhoseFolderWasRemovedOrRenamedIsSettledOnce) {
    enum class Folder { Renamed, Removed };
    struct Case {
        const char* label;
        QLatin1StringView op;
        bool stepDone;  // the file had its new name before the kill
        Folder folder;
        const char* phase;
        const char* foundAs;  // where the start says the file is now, under the renamed folder; empty: not found
    };
    const Case cases[] = {
        {"a rename done, its folder renamed", kFileOpRename, true, Folder::Renamed, "done", "E01 (2019).mkv"},
        {"a rename not done, its folder renamed", kFileOpRename, false, Folder::Renamed, "aborted", "E01.mkv"},
        {"a rename done, its folder removed", kFileOpRename, true, Folder::Removed, "unresolved", ""},
        {"a rewrite, its folder removed", kFileOpContent, false, Folder::Removed, "unresolved", ""},
        {"a removal, its folder removed", kFileOpDelete, false, Folder::Removed, "done", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = dir.filePath(u"media/Show"_s);
        const QString renamedFolder = dir.filePath(u"media/Show (2019)"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = folder + u"/E01.mkv"_s;
        const QString target = c.op == kFileOpRename ? folder + u"/E01 (2019).mkv"_s : source;
        ASSERT_TRUE(writeTestFile(source, "episode"));
        const qint64 item = addItem(source);
        const qint64 step = journal(QString(c.op), source, target, item);
        if (c.stepDone) {
            ASSERT_TRUE(moveOnDisk(source, target));
        }
        if (c.folder == Folder::Renamed) {
            ASSERT_TRUE(moveOnDisk(folder, renamedFolder));
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }

        const FileOpRecoveryReport first = recoverUnfinishedFileOps(*database);

        EXPECT_TRUE(first.waiting.isEmpty()) << first.waiting.join(u'\n').toStdString();
        EXPECT_EQ(phaseOf(step), QString::fromLatin1(c.phase));
        const QString foundAt = *c.foundAs ? renamedFolder + u'/' + QString::fromLatin1(c.foundAs) : QString();
        if (!foundAt.isEmpty()) {
            ASSERT_EQ(first.foundElsewhere.size(), 1);
            EXPECT_TRUE(first.foundElsewhere[0].contains(foundAt)) << first.foundElsewhere[0].toStdString();
        } else if (QString::fromLatin1(c.phase) == u"unresolved"_s) {
            ASSERT_EQ(first.unresolved.size(), 1);
            EXPECT_TRUE(first.unresolved[0].contains(u"was not found"_s)) << first.unresolved[0].toStdString();
        }
        if (c.stepDone && !foundAt.isEmpty()) {
            // The record names the file where it is, so its undo finds it.
            const auto recorded = entries();
            ASSERT_FALSE(recorded.empty());
            EXPECT_EQ(recorded.back().targetPath, foundAt);
        }
        const FileOpRecoveryReport second = recoverUnfinishedFileOps(*database);
        EXPECT_TRUE(second.waiting.isEmpty() && second.unresolved.isEmpty() && second.foundElsewhere.isEmpty());
        EXPECT_EQ(second.completed + second.rolledBack, 0);
        ASSERT_TRUE(QDir(renamedFolder).removeRecursively() || !QFileInfo::exists(renamedFolder));
        ASSERT_TRUE(database->run([](DbSession& session) {
            return session.execute("DELETE FROM media_items", {}, {TableChange{u"media_items"_s}});
        }));
    }
}

}  // namespace
}  // namespace vlx::test
