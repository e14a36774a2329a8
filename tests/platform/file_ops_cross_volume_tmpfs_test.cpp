/*
 * Tests moves between two real file systems, where a plain rename fails with EXDEV. Each test
 * first reads an environment variable. When it is empty, the test starts this same program again
 * under unshare with a tmpfs mounted, and judges that child by its exit code and output. When it
 * is set, its value is the mounted folder and the real body runs. The mount belongs to the child's
 * namespace, so even the read-only remount never reaches the parent's view of the disk.
 */
#include "app/platform/file_ops/cross_volume_move.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "tests/platform/file_ops_cross_volume_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/mount.h>

namespace {

using vlx::CrossVolumeOutcome;
using vlx::moveAcrossVolumes;
using vlx::test::partialCopiesIn;
using vlx::test::randomContent;
using vlx::test::readFile;
using vlx::test::writeFile;

// Both the switch and the path: a test that finds it set uses its value as the second volume and
// starts no further child.
constexpr char kMountedFolderVariable[] = "VLX_CROSS_VOLUME_TMPFS";

// Runs this same test again inside a private user and mount namespace with a
// 2 MiB tmpfs mounted on a temporary folder, so that the move really crosses
// file systems. Skips where the machine allows no such namespace.
void runWithASecondFileSystem() {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) GTEST_SKIP() << "no unshare program to make a second file system with";
    // A trial run with a harmless command, so that a machine without such namespaces gives a skip
    // and not a failure. A program that cannot be started or crashes also returns a value other
    // than 0.
    if (QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) != 0) {
        GTEST_SKIP() << "this machine allows no private user and mount namespace";
    }
    // The parent sees only an empty folder here, since the tmpfs is mounted in the child's
    // namespace and disappears with it.
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    QProcess child;
    // Puts mount's error text and the test report into one stream, so the single read below has
    // both for the messages.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child runs this one test, whatever shard the parent runs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(environment);
    // After the script, sh takes its arguments as $0 (this program), $1 (the mount point) and $2
    // (the test filter), so no path has to be quoted into the script text. Exit code 77 marks a
    // failed mount. exec replaces the shell with the test program, whose exit code is then the one
    // seen here.
    child.start(unshare,
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=2m vlx-second-volume \"$1\" || exit 77; %1=\"$1\" exec \"$0\" "
                                "--gtest_filter=\"$2\"")
                     .arg(QLatin1String(kMountedFolderVariable)),
                 QCoreApplication::applicationFilePath(), mountPoint.path(), filter});
    // Two minutes at most. On a timeout the assertion leaves the function, and the QProcess
    // destructor kills the child.
    ASSERT_TRUE(child.waitForFinished(120'000)) << "the run on a second file system did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() == 77) GTEST_SKIP() << "tmpfs cannot be mounted here: " << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough: GoogleTest also returns it when the filter matches nothing or the
    // test skips itself. This line needs one test that really passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(CrossVolumeSecondFileSystem, MovesBothWaysAndNeverLosesTheSourceOnAFullOrReadOnlyVolume) {
    const QString volume = qEnvironmentVariable(kMountedFolderVariable);
    if (volume.isEmpty()) {
        runWithASecondFileSystem();
        // A skip or a fatal assertion in the helper leaves only the helper, so the test has to
        // return here itself, or its body would run with an empty volume path.
        return;
    }
    QTemporaryDir disk;  // under /tmp, outside the tmpfs
    ASSERT_TRUE(disk.isValid());
    const QByteArray content = randomContent(1024 * 1024);
    const QString onVolume = writeFile(volume, QStringLiteral("Show S01E01.mkv"), content);
    const QString onDisk = QDir(disk.path()).filePath(QStringLiteral("Show - S01E01.mkv"));
    // Confirms the setup before anything is moved: the kernel itself has to refuse this rename, or
    // the moves below would not cross file systems.
    ASSERT_NE(std::rename(QFile::encodeName(onVolume).constData(), QFile::encodeName(onDisk).constData()), 0);
    ASSERT_EQ(errno, EXDEV) << "the two folders must be on two file systems";

    const auto off = moveAcrossVolumes(onVolume, onDisk, {}, {});
    ASSERT_EQ(off.outcome, CrossVolumeOutcome::Moved) << off.message.toStdString();
    EXPECT_EQ(readFile(onDisk), content);
    EXPECT_FALSE(QFileInfo::exists(onVolume));

    // The way back puts 1 MiB on the tmpfs again, so at most about 1 MiB is free when the 3 MiB
    // file is tried.
    const QString back = QDir(volume).filePath(QStringLiteral("back.mkv"));
    const auto on = moveAcrossVolumes(onDisk, back, {}, {});
    ASSERT_EQ(on.outcome, CrossVolumeOutcome::Moved) << on.message.toStdString();
    EXPECT_EQ(readFile(back), content);
    EXPECT_FALSE(QFileInfo::exists(onDisk));

    // 3 MiB do not fit in what is left of 2 MiB.
    const QByteArray large = randomContent(3 * 1024 * 1024);
    const QString big = writeFile(disk.path(), QStringLiteral("big.mkv"), large);
    const auto full = moveAcrossVolumes(big, QDir(volume).filePath(QStringLiteral("big.mkv")), {}, {});
    EXPECT_EQ(full.outcome, CrossVolumeOutcome::Failed);
    EXPECT_EQ(full.message, QStringLiteral("Could not move the file: No space left on device"));
    EXPECT_EQ(readFile(big), large);
    EXPECT_FALSE(QFileInfo::exists(QDir(volume).filePath(QStringLiteral("big.mkv"))));
    // The bytes written before the volume filled up have to be given back too, not just the final
    // name.
    EXPECT_TRUE(partialCopiesIn(volume).isEmpty());

    // From here on the volume can be read but not changed: copying off it still works, and
    // removing the source fails. This has to come after every step that writes to the volume.
    ASSERT_EQ(
        ::mount("vlx-second-volume", QFile::encodeName(volume).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
        0)
        << std::strerror(errno);
    const QString kept = QDir(disk.path()).filePath(QStringLiteral("kept.mkv"));
    const auto readOnly = moveAcrossVolumes(back, kept, {}, {});
    EXPECT_EQ(readOnly.outcome, CrossVolumeOutcome::SourceKept);
    EXPECT_EQ(readOnly.message, QStringLiteral("The original could not be removed (Read-only file system), so the "
                                               "copy was deleted and the original was left in place."));
    EXPECT_EQ(readFile(back), content);
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(partialCopiesIn(disk.path()).isEmpty());
}

// One call for both kinds of move: a rename where the target is on the same
// volume (no copy made), the checked copy only across volumes, and a taken
// name or a refused copy that leaves the source as it was.
TEST(CrossVolumeSecondFileSystem, MoveNoReplaceCopiesOnlyAcrossVolumesAndNeverReplaces) {
    const QString volume = qEnvironmentVariable(kMountedFolderVariable);
    if (volume.isEmpty()) {
        runWithASecondFileSystem();
        return;
    }
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    const auto onDisk = [&](const char* name) { return QDir(disk.path()).filePath(QString::fromLatin1(name)); };
    const auto onVolume = [&](const char* name) { return QDir(volume).filePath(QString::fromLatin1(name)); };
    const QByteArray content = randomContent(64 * 1024);
    const QString source = writeFile(disk.path(), QStringLiteral("a.mkv"), content);
    writeFile(disk.path(), QStringLiteral("taken.mkv"), "another file");
    writeFile(volume, QStringLiteral("taken.mkv"), "another file on the volume");

    int copiesHeard = 0;
    // The hook's answer decides whether the move goes on: true accepts the copy, false refuses it.
    // Both hooks count, so a refused copy is heard as well.
    const vlx::CopyMadeHook countCopies = [&](const vlx::FileIdentity&) {
        ++copiesHeard;
        return true;
    };
    const vlx::CopyMadeHook refuseCopies = [&](const vlx::FileIdentity&) {
        ++copiesHeard;
        return false;
    };
    struct Case {
        const char* what;
        QString target;
        const vlx::CopyMadeHook* hook;
        vlx::RenameOutcome outcome;
        int copies;  // synced copies heard in all, after this case
    };
    // The order matters, as each case starts from where the one before left the file: a.mkv, still
    // a.mkv, b.mkv, still b.mkv, still b.mkv, and at last c.mkv on the volume. The final case
    // reuses the name of the refused copy, so it also shows that the refusal left that name free.
    const std::vector<Case> cases{
        {"the name on the same volume is taken", onDisk("taken.mkv"), &countCopies, vlx::RenameOutcome::Taken, 0},
        {"a rename on the same volume", onDisk("b.mkv"), &countCopies, vlx::RenameOutcome::Done, 0},
        {"the name across is taken", onVolume("taken.mkv"), &countCopies, vlx::RenameOutcome::Taken, 0},
        {"the copy is refused", onVolume("c.mkv"), &refuseCopies, vlx::RenameOutcome::Failed, 1},
        {"a move across volumes", onVolume("c.mkv"), &countCopies, vlx::RenameOutcome::Done, 2},
    };
    QString at = source;
    for (const Case& c : cases) {
        const vlx::RenameResult moved = vlx::moveNoReplace(at, c.target, *c.hook);
        EXPECT_EQ(moved.outcome, c.outcome) << c.what << ": " << moved.message.toStdString();
        EXPECT_EQ(copiesHeard, c.copies) << c.what;
        if (moved.outcome == vlx::RenameOutcome::Done) at = c.target;
        // After a move that did not happen this reads the untouched source, and after a Done the
        // new place.
        EXPECT_EQ(readFile(at), content) << c.what;
    }
    EXPECT_EQ(readFile(onDisk("taken.mkv")), "another file");
    EXPECT_EQ(readFile(onVolume("taken.mkv")), "another file on the volume");
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(partialCopiesIn(volume).isEmpty());
}

}  // namespace
