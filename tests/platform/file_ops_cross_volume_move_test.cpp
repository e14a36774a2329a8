/*
 * Runs moveAcrossVolumes on real files in the fixture's two folders, then looks at the disk as
 * well as the returned outcome: which path still holds the bytes, and whether a partial copy was
 * left behind. Both folders lie in one temporary directory, so the copy is exercised without a
 * second mount. The first tests cover a move that succeeds, with its metadata and its progress
 * reports. The others make it stop short: a taken name, two movers at once, a source that is not a
 * regular file, a cancel, and a source that cannot be removed.
 */
#include "app/platform/file_ops/cross_volume_move.h"
#include "tests/platform/file_ops_cross_volume_fixture.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vlx::CrossVolumeOutcome;
using vlx::moveAcrossVolumes;
using vlx::MoveProgress;
using vlx::test::folderEntries;
using vlx::test::partialCopiesIn;
using vlx::test::randomContent;
using vlx::test::readFile;
using vlx::test::writeFile;

using CrossVolumeMoveTest = vlx::test::CrossVolumeFolders;

// Picks the field that matches the order utimensat takes: access time is entry 0 of its array,
// modification time is entry 1.
timespec statTime(const struct stat& info, bool modification) {
    return modification ? info.st_mtim : info.st_atim;
}

TEST_F(CrossVolumeMoveTest, MovedFileKeepsContentModeAndTimes) {
    // The 5 extra bytes make the size odd, so with any power-of-two buffer the last transfer is a
    // short one.
    const QByteArray content = randomContent(3 * 1024 * 1024 + 5);
    const QString source = writeFile(from, QStringLiteral("Show S01E01.mkv"), content);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);
    // Both times are well in the past and differ from each other, so a swapped pair shows up. The
    // nanoseconds use all nine digits: a copy that kept only microseconds would give 123'456'000
    // and fail.
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {981'173'106, 987'654'321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    const QString target = QDir(to).filePath(QStringLiteral("Show - S01E01.mkv"));

    const auto result = moveAcrossVolumes(source, target, {}, {});

    ASSERT_EQ(result.outcome, CrossVolumeOutcome::Moved) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(source));
    // Read the times before the content: reading the copy moves its access time.
    struct stat info {};
    // lstat describes the entry itself, so a link left at the target would not pass for the moved
    // file.
    ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(readFile(target), content);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // The access time has to be the one from before the copy, although copying means reading the
    // source, which can itself move that time.
    for (const bool modification : {false, true}) {
        EXPECT_EQ(statTime(info, modification).tv_sec, times[modification ? 1 : 0].tv_sec);
        EXPECT_EQ(statTime(info, modification).tv_nsec, times[modification ? 1 : 0].tv_nsec);
    }
    EXPECT_TRUE(partialCopiesIn(to).isEmpty());
}

TEST_F(CrossVolumeMoveTest, LargeFileReportsProgressUpToItsSize) {
    const qint64 size = 20 * 1024 * 1024;
    const QByteArray content = randomContent(size);
    const QString source = writeFile(from, QStringLiteral("Film (2020).mkv"), content);
    const QString target = QDir(to).filePath(QStringLiteral("Film (2020).mkv"));
    std::vector<MoveProgress> reports;

    // The callback appends to a plain vector with no lock, so the test relies on reports arriving
    // one at a time and none coming after the call returns.
    const auto result =
        moveAcrossVolumes(source, target, [&](MoveProgress progress) { reports.push_back(progress); }, {});

    ASSERT_EQ(result.outcome, CrossVolumeOutcome::Moved) << result.message.toStdString();
    EXPECT_EQ(readFile(target), content);
    ASSERT_FALSE(reports.empty());
    EXPECT_LT(reports.front().done, size) << "progress is heard while the copy runs, not only at its end";
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].total, size);
        if (i > 0) {
            // Strict growth rules out repeated reports. Together with the last report being equal
            // to the size, it also means that no report goes past the size.
            EXPECT_GT(reports[i].done, reports[i - 1].done);
        }
    }
    EXPECT_EQ(reports.back().done, size);
}

TEST_F(CrossVolumeMoveTest, NameAlreadyTakenLeavesBothFilesAlone) {
    const QByteArray content = randomContent(4096);
    const QString source = writeFile(from, QStringLiteral("a.mkv"), content);
    // A regular file, and a dangling link: both hold the name.
    const QString occupied = writeFile(to, QStringLiteral("file.mkv"), "someone else's");
    // QFile::exists follows links and says false for this one, so a check made that way would take
    // the name for free.
    const QString dangling = QDir(to).filePath(QStringLiteral("link.mkv"));
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(dangling).constData()), 0);

    // Both rounds use the same source, which works only because a Taken outcome leaves it in
    // place.
    for (const QString& target : {occupied, dangling}) {
        const auto result = moveAcrossVolumes(source, target, {}, {});
        EXPECT_EQ(result.outcome, CrossVolumeOutcome::Taken);
        EXPECT_EQ(result.message, QStringLiteral("A file is already there: ") + target);
    }
    EXPECT_EQ(readFile(source), content);
    EXPECT_EQ(readFile(occupied), QByteArray("someone else's"));
    EXPECT_EQ(QFileInfo(dangling).symLinkTarget(), QStringLiteral("/nowhere/at/all"));
    EXPECT_TRUE(partialCopiesIn(to).isEmpty());
}

TEST_F(CrossVolumeMoveTest, TwoMovesToOneNameAtOnceNeverLoseAFile) {
    const QByteArray first = randomContent(4 * 1024 * 1024);
    // randomContent seeds its generator with the size, so two files of equal size would hold the
    // same bytes. The one extra byte makes the contents differ, and the checks below can tell
    // whose file won.
    const QByteArray second = randomContent(4 * 1024 * 1024 + 1);
    const QString sources[2] = {writeFile(from, QStringLiteral("one.mkv"), first),
                                writeFile(from, QStringLiteral("two.mkv"), second)};
    const QString target = QDir(to).filePath(QStringLiteral("Film (2020).mkv"));
    vlx::CrossVolumeResult results[2];

    {
        // Each thread writes its own slot of results, and both are joined at the end of this
        // block, before the slots are read.
        std::jthread one([&] { results[0] = moveAcrossVolumes(sources[0], target, {}, {}); });
        std::jthread two([&] { results[1] = moveAcrossVolumes(sources[1], target, {}, {}); });
    }

    // Either thread may win. If neither moved, winner is 1 and the assertion on it fails; if both
    // claim to have moved, winner is 0 and the loser's Taken check fails.
    const int winner = results[0].outcome == CrossVolumeOutcome::Moved ? 0 : 1;
    const int loser = 1 - winner;
    ASSERT_EQ(results[winner].outcome, CrossVolumeOutcome::Moved) << results[winner].message.toStdString();
    EXPECT_EQ(results[loser].outcome, CrossVolumeOutcome::Taken) << results[loser].message.toStdString();
    EXPECT_EQ(readFile(target), winner == 0 ? first : second);
    EXPECT_FALSE(QFileInfo::exists(sources[winner]));
    EXPECT_EQ(readFile(sources[loser]), loser == 0 ? first : second);
    EXPECT_TRUE(partialCopiesIn(to).isEmpty());
}

TEST_F(CrossVolumeMoveTest, OnlyRegularFilesThatExistAreMoved) {
    const QString missing = QDir(from).filePath(QStringLiteral("gone.mkv"));
    const QString real = writeFile(from, QStringLiteral("real.mkv"), "bytes");
    const QString link = QDir(from).filePath(QStringLiteral("link.mkv"));
    // The link leads to a regular file that could be moved, so a failure here has to come from
    // looking at the link itself.
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);

    const auto gone = moveAcrossVolumes(missing, QDir(to).filePath(QStringLiteral("gone.mkv")), {}, {});
    EXPECT_EQ(gone.outcome, CrossVolumeOutcome::Failed);
    EXPECT_EQ(gone.message, QStringLiteral("The file is no longer on disk: ") + missing);

    const auto linked = moveAcrossVolumes(link, QDir(to).filePath(QStringLiteral("link.mkv")), {}, {});
    EXPECT_EQ(linked.outcome, CrossVolumeOutcome::Failed);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), QByteArray("bytes"));
    EXPECT_TRUE(folderEntries(to).isEmpty());
}

TEST_F(CrossVolumeMoveTest, CancelDuringTheCopyRemovesTheCopyAndKeepsTheSource) {
    const QByteArray content = randomContent(6 * 1024 * 1024);
    const QString source = writeFile(from, QStringLiteral("a.mkv"), content);
    const QString target = QDir(to).filePath(QStringLiteral("a.mkv"));
    std::stop_source stop;
    bool partialSeen = false;

    const auto result = moveAcrossVolumes(
        source, target,
        [&](MoveProgress) {
            // Shows that a temporary copy was really there during the run. Without this, the check
            // for leftovers at the end would also pass if no copy had ever been started.
            partialSeen = partialSeen || !partialCopiesIn(to).isEmpty();
            // Asking from inside a progress report ties the stop to a point in the copy and not to
            // timing. Later reports may ask again, which has no further effect.
            stop.request_stop();
        },
        stop.get_token());

    EXPECT_EQ(result.outcome, CrossVolumeOutcome::Cancelled);
    EXPECT_TRUE(partialSeen);
    EXPECT_EQ(readFile(source), content);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(partialCopiesIn(to).isEmpty());
}

TEST_F(CrossVolumeMoveTest, SourceInAReadOnlyFolderStaysAndItsCopyIsTakenBack) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may remove files from a read-only folder";
    const QByteArray content = randomContent(8192);
    const QString source = writeFile(from, QStringLiteral("a.mkv"), content);
    const QString target = QDir(to).filePath(QStringLiteral("a.mkv"));
    // Without write permission on the folder its entries cannot be unlinked, but the file can
    // still be read, so the copy succeeds and only the removal of the source fails.
    ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), 0555), 0);

    // The folder's mode is restored straight after the call and before the checks, so that the
    // temporary directory can be cleaned up however they turn out.
    const auto result = moveAcrossVolumes(source, target, {}, {});
    ::chmod(QFile::encodeName(from).constData(), 0755);

    EXPECT_EQ(result.outcome, CrossVolumeOutcome::SourceKept);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("The original could not be removed (")));
    EXPECT_EQ(readFile(source), content);
    // The source stayed, so the finished copy has to go; otherwise the file would exist under both
    // names.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(partialCopiesIn(to).isEmpty());
}

}  // namespace
