#include "app/db/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/mover/file_mover.h"
#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "tests/file_changes/subtitle_renames.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

constexpr char kBoundFolderVariable[] = "VLX_BIND_MOUNT_FOLDER";

// Runs this same test again in a private mount namespace where `<dir>/mounted`
// is a bind mount of `<dir>/library`: one file system, one device number, and
// yet a rename between the two answers EXDEV. Skips where that is refused.
void runWithABindMount() {
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty()) GTEST_SKIP() << "no unshare program to make a bind mount with";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"library"_s) && QDir(dir.path()).mkpath(u"mounted"_s));
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child runs this one test, whatever shard the parent runs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"GTEST_TOTAL_SHARDS"_s);
    environment.remove(u"GTEST_SHARD_INDEX"_s);
    child.setProcessEnvironment(environment);
    child.start(unshare, {u"-m"_s, u"sh"_s, u"-c"_s,
                          u"mount --bind \"$1/library\" \"$1/mounted\" || exit 77; %1=\"$1\" exec \"$0\" "
                          "--gtest_filter=\"$2\""_s.arg(QLatin1String(kBoundFolderVariable)),
                          QCoreApplication::applicationFilePath(), dir.path(), filter});
    ASSERT_TRUE(child.waitForFinished(120'000)) << "the run with a bind mount did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() == 77 || (child.exitCode() != 0 && output.contains(u"unshare:"_s))) {
        GTEST_SKIP() << "no bind mount can be made here: " << output.toStdString();
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

// Across a bind mount the copy shares the source's device number, so only the
// copy's own identity, journalled before it took the target's name, lets the
// next start know the file at the target as the moved one.
TEST(MoverAcrossABindMount, TheCopysOwnIdentityIsJournalledAndRecoveryKnowsTheFileByIt) {
    const QString folder = qEnvironmentVariable(kBoundFolderVariable);
    if (folder.isEmpty()) {
        runWithABindMount();
        return;
    }
    const auto database = openTestDatabase(folder);
    const QString source = folder + u"/mounted/film.mkv"_s;
    const QString target = folder + u"/library/Films/Film (2001).mkv"_s;
    ASSERT_TRUE(writeTestFile(source, "film"));
    const dev_t sourceDevice = fileIdentity(source)->device;
    qint64 step = 0;
    FileMoveControls controls;
    controls.beforeMove = [&](const QString& from, const QString& to) {
        const FileOpIntent intent{QString(kFileOpMove), from, to, u"Organise"_s, {}, {}, {}};
        auto id = journalFileOpIntent(*database, intent);
        step = id.value_or(0);
        return id.has_value();
    };
    controls.copyMade = [&](const QString&, const QString&, const FileIdentity& copy) {
        return journalFileOpCopy(*database, step, copy).has_value();
    };

    const auto moved = FileMover{}.moveFileInto(source, target, true, false, controls);

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_TRUE(moved->crossVolume);
    EXPECT_EQ(fileIdentity(target)->device, sourceDevice);
    // Killed before the record: the step is open with the copy's identity.
    const auto open = database->run([](DbSession& session) { return openFileOps(session); });
    ASSERT_TRUE(open && open->size() == 1);
    EXPECT_EQ(open->front().copyInode, static_cast<qint64>(fileIdentity(target)->inode));

    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);

    EXPECT_EQ(report.completed, 1);
    EXPECT_TRUE(report.unresolved.isEmpty()) << report.unresolved.join(u'\n').toStdString();
    EXPECT_EQ(testFileContent(target), "film");
}

// Every change that may copy across volumes writes the copy's identity into
// its own step: a move through the mover with its subtitle, and a disk step
// of its own that copies (as an undo or a restore does).
TEST(MoverAcrossABindMount, AJournalledChangeWritesEachCopysIdentityIntoItsStep) {
    const QString folder = qEnvironmentVariable(kBoundFolderVariable);
    if (folder.isEmpty()) {
        runWithABindMount();
        return;
    }
    const auto database = openTestDatabase(folder);
    ASSERT_TRUE(writeTestFile(folder + u"/mounted/Film.mkv"_s, "film"));
    ASSERT_TRUE(writeTestFile(folder + u"/mounted/Film.srt"_s, "subtitle"));
    ASSERT_TRUE(writeTestFile(folder + u"/mounted/notes.txt"_s, "notes"));
    const QString film = folder + u"/library/Film (2001).mkv"_s;
    const QString notes = folder + u"/library/notes (kept).txt"_s;
    JournalledFileOp change(*database, FileChangeOrigin{u"Test"_s, {}, {}});

    const auto moved = change.move(folder + u"/mounted/Film.mkv"_s, film, {});
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    ASSERT_EQ(moved->companions.size(), 1);
    QString failure;
    const bool copied = change.take(kFileOpMove, folder + u"/mounted/notes.txt"_s, notes, std::nullopt, [&] {
        const CrossVolumeResult across =
            moveAcrossVolumes(folder + u"/mounted/notes.txt"_s, notes, {}, {}, change.copyHook());
        failure = across.message;
        return across.outcome == CrossVolumeOutcome::Moved;
    });
    ASSERT_TRUE(copied) << failure.toStdString();

    const auto open = database->run([](DbSession& session) { return openFileOps(session); });
    ASSERT_TRUE(open);
    ASSERT_EQ(open->size(), 3U);
    for (const FileOpJournalEntry& step : *open) {
        const auto placed = fileIdentity(step.targetPath);
        ASSERT_TRUE(placed) << step.targetPath.toStdString();
        EXPECT_EQ(step.copyInode, static_cast<qint64>(placed->inode)) << step.targetPath.toStdString();
        EXPECT_EQ(step.copyDevice, static_cast<qint64>(placed->device)) << step.targetPath.toStdString();
    }
}

// A batch's subtitle that follows its video across the mount hands its copy's
// identity over before the copy takes the new name, for its step.
TEST(MoverAcrossABindMount, ASubtitleRenamedAcrossTheMountTellsItsCopysIdentity) {
    const QString folder = qEnvironmentVariable(kBoundFolderVariable);
    if (folder.isEmpty()) {
        runWithABindMount();
        return;
    }
    ASSERT_TRUE(writeTestFile(folder + u"/mounted/Film.en.srt"_s, "subtitle"));
    const QString target = folder + u"/library/Film (2001).en.srt"_s;
    std::optional<FileIdentity> told;
    const auto outcomes = renameSubtitleSidecars(
        folder + u"/library/Film (2001).mkv"_s, folder + u"/mounted/Film.mkv"_s, {}, nullptr,
        [&](const QString& from, const QString& to, const FileIdentity& copy) {
            EXPECT_EQ(from, folder + u"/mounted/Film.en.srt"_s);
            EXPECT_EQ(to, target);
            told = copy;
            return true;
        });

    ASSERT_TRUE(outcomes) << outcomes.error().toStdString();
    ASSERT_EQ(outcomes->size(), 1U);
    EXPECT_EQ((*outcomes)[0].to, target);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told, fileIdentity(target));
    EXPECT_EQ(testFileContent(target), "subtitle");
}

}  // namespace
}  // namespace vlx::test
