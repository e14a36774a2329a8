// A start while the drive of a cut-off step is unplugged: the step stays
// open and is reported as waiting, nothing of it is touched, and the first
// start with the drive back settles it as if the drive had never been away.
// Real bind mounts and a tmpfs, a real library.
#include "app/db/file_op_journal.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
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
    ScratchVolume volume;
    PluggableDrive drive;
};

TEST_F(FileOpRecoveryDriveAwayTest, AFinishedCopyToAnUnpluggedDriveWaitsAndIsFinishedOnceTheDriveIsBack) {
    if (const auto refused = drive.plugIn(dir.filePath(u"drive contents"_s), dir.filePath(u"drive"_s)))
        GTEST_SKIP() << "The machine refuses a bind mount, so no drive can be unplugged here: "
                     << refused->toStdString();
    const QString source = dir.filePath(u"media/Film.mkv"_s);
    const QString target = dir.filePath(u"drive/Films/Film.mkv"_s);
    ASSERT_TRUE(writeTestFile(source, "the film"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    // Cut off after the copy took the target's name, before the source went.
    const qint64 step = journal(QString(kFileOpMove), source, target, std::nullopt);
    ASSERT_TRUE(writeTestFile(target, "the film"));
    ASSERT_TRUE(journalFileOpCopy(*database, step, *fileIdentity(target)));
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
    if (const auto refused = volume.mount(dir.filePath(u"volume"_s)))
        GTEST_SKIP() << "The machine refuses a tmpfs, so no drive of its own can be made here: "
                     << refused->toStdString();
    if (const auto refused = drive.plugIn(dir.filePath(u"volume/drive"_s), dir.filePath(u"drive"_s)))
        GTEST_SKIP() << "The machine refuses a bind mount, so no drive can be unplugged here: "
                     << refused->toStdString();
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
// made. Taken away here by renaming the folder, which is the same to them.
TEST_F(FileOpRecoveryDriveAwayTest, AStepWhoseFileIsNotThereWaitsWhileItsFolderIsAway) {
    struct Case {
        QLatin1StringView op;
        const char* phaseOnceBack;
    };
    const Case cases[] = {{kFileOpDelete, "aborted"}, {kFileOpContent, "aborted"}, {kFileOpPartialFile, "aborted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.data());
        const QString folder = dir.filePath(u"media/Away"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u"/Film.mkv"_s;
        ASSERT_TRUE(writeTestFile(file, "film"));
        const QString named = c.op == kFileOpPartialFile ? folder : file;
        const qint64 step = journal(QString(c.op), named, named, std::nullopt);
        const QString partial = folder + u"/.vlx-partial-Ab12Cd"_s;
        if (c.op == kFileOpPartialFile) {
            ASSERT_TRUE(writeTestFile(partial, "half"));
        }
        ASSERT_TRUE(moveOnDisk(folder, dir.filePath(u"media/Elsewhere"_s)));

        const FileOpRecoveryReport away = recoverUnfinishedFileOps(*database);

        EXPECT_EQ(away.completed + away.rolledBack, 0);
        EXPECT_EQ(away.waiting.size(), 1);
        EXPECT_TRUE(away.waiting.value(0).startsWith(u"\"%1\""_s.arg(folder))) << away.waiting.value(0).toStdString();
        EXPECT_EQ(phaseOf(step), u"intent"_s);

        ASSERT_TRUE(moveOnDisk(dir.filePath(u"media/Elsewhere"_s), folder));
        const FileOpRecoveryReport back = recoverUnfinishedFileOps(*database);

        EXPECT_TRUE(back.waiting.isEmpty());
        EXPECT_EQ(phaseOf(step), QString::fromLatin1(c.phaseOnceBack));
        EXPECT_EQ(testFileContent(file), "film");
        EXPECT_FALSE(QFileInfo::exists(partial));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

}  // namespace
}  // namespace vlx::test
