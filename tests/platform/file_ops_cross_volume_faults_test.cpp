/*
 * Puts moveAcrossVolumes through failing calls and racing programs, and checks that the source
 * stays unless its full content has reached the target. Two fakes divide the work: one is passed
 * to the move and governs copying and syncing bytes, the other is installed for a scope and
 * governs links, renames and removals of names. A table covers the plain faults, with one shared
 * test body for all of them. The races have tests of their own, which change files from inside a
 * hook while the move is running.
 */
#include "app/platform/file_ops/cross_volume_move.h"
#include "tests/platform/file_ops_cross_volume_fixture.h"
#include "tests/platform/file_ops_fake_calls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <ostream>
#include <utility>

namespace {

using vlx::CrossVolumeOutcome;
using vlx::moveAcrossVolumes;
using vlx::ScopedFileSystemCalls;
using vlx::test::FaultyCrossVolumeCalls;
using vlx::test::partialCopiesIn;
using vlx::test::randomContent;
using vlx::test::readFile;
using vlx::test::ScriptedFileCalls;
using vlx::test::writeFile;
using FailOn = FaultyCrossVolumeCalls::FailOn;

// 5 MiB and 321 bytes, 5243201 in all. The odd tail means a copy done in whole megabytes still has
// a short last piece, and the faults below can strike well inside the file.
constexpr qint64 kSize = 5 * 1024 * 1024 + 321;

class CrossVolumeFaultTest : public vlx::test::CrossVolumeFolders {
protected:
    // Random bytes make a shifted, repeated or missing piece show up when the files are compared,
    // which uniform content would hide.
    QByteArray content = randomContent(kSize);
    QString source;
    QString target;
    FaultyCrossVolumeCalls calls;
    ScriptedFileCalls names;  // links, renames and removals of names
    void SetUp() override {
        // The base has to run first, as the two folders used below come from it.
        CrossVolumeFolders::SetUp();
        source = writeFile(from, QStringLiteral("Show S01E02.mkv"), content);
        target = QDir(to).filePath(QStringLiteral("Show - S01E02.mkv"));
    }
    // The source as it was, nothing at the target, no copy left behind.
    void expectNothingChanged() const {
        EXPECT_EQ(readFile(source), content);
        EXPECT_FALSE(QFileInfo::exists(target));
        // Looks for leftover copies separately, since a partial copy has a name of its own and the
        // check of the target would miss it.
        EXPECT_TRUE(partialCopiesIn(to).isEmpty()) << partialCopiesIn(to).join(u' ').toStdString();
    }
};

struct FaultCase {
    const char* name;
    // Gets both fakes, so a case can break the bytes, the names or both. The byte fields take
    // negative error numbers such as -EIO, while the name hooks return positive ones such as EIO.
    std::function<void(FaultyCrossVolumeCalls&, ScriptedFileCalls&, const QString& source)> arrange;
    CrossVolumeOutcome outcome;
    const char* message;  // the start of the message when the file did not move
    // GoogleTest finds this by argument lookup and prints the case's name in reports instead of
    // the raw bytes of the struct.
    friend void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }
};

class CrossVolumeFaultCaseTest : public CrossVolumeFaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CrossVolumeFaultCaseTest, EndsAsExpectedAndNeverHalfMoves) {
    // Runs before the move and before the name calls are installed, so the whole move sees the
    // fault.
    GetParam().arrange(calls, names, source);
    const ScopedFileSystemCalls installed(names);

    const auto result = moveAcrossVolumes(source, target, {}, {}, calls);

    EXPECT_EQ(result.outcome, GetParam().outcome) << result.message.toStdString();
    if (GetParam().outcome == CrossVolumeOutcome::Moved) {
        EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
        EXPECT_EQ(readFile(target), content);
        EXPECT_FALSE(QFileInfo::exists(source));
        EXPECT_TRUE(partialCopiesIn(to).isEmpty());
    } else {
        // Only the start is compared, so a case may leave out the rest of a longer message.
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8(GetParam().message))) << result.message.toStdString();
        expectNothingChanged();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrossVolumeFaultCaseTest,
    ::testing::Values(
        FaultCase{"DiskFullMidWrite",
                  [](FaultyCrossVolumeCalls& c, ScriptedFileCalls&, const QString&) {
                      // Turns the kernel's copy call away, so the bytes go through plain reads and
                      // writes. Without this the write fault below would not be reached.
                      c.copyRangeError = -EXDEV;
                      c.failOn = FailOn::write;
                      // Byte 3145745, past three full megabytes, so a good part of the copy exists
                      // and has to be cleared away.
                      c.failAtByte = 3 * 1024 * 1024 + 17;
                      c.byteError = -ENOSPC;
                  },
                  CrossVolumeOutcome::Failed, "Could not move the file: No space left on device"},
        FaultCase{"ReadErrorMidRead",
                  [](FaultyCrossVolumeCalls& c, ScriptedFileCalls&, const QString&) {
                      c.copyRangeError = -ENOSYS;
                      c.failOn = FailOn::read;
                      c.failAtByte = 1024 * 1024 + 3;
                  },
                  CrossVolumeOutcome::Failed, "Could not move the file: Input/output error"},
        FaultCase{"KernelCopyFailsMidWay",
                  [](FaultyCrossVolumeCalls& c, ScriptedFileCalls&, const QString&) {
                      c.failOn = FailOn::copyRange;
                      c.failAtByte = 2 * 1024 * 1024;
                      c.byteError = -ENOSPC;
                  },
                  CrossVolumeOutcome::Failed, "Could not move the file: No space left on device"},
        FaultCase{"CopyEndsEarly",
                  [](FaultyCrossVolumeCalls& c, ScriptedFileCalls&, const QString&) {
                      // Zero is not an error number, so no call reports a failure. The copy just
                      // stops at 2 × 1048576 = 2097152 bytes, and comparing that with the 5243201
                      // of the source is what reveals it.
                      c.failOn = FailOn::copyRange;
                      c.failAtByte = 2 * 1024 * 1024;
                      c.byteError = 0;  // an end of file that comes too soon
                  },
                  CrossVolumeOutcome::Failed,
                  "The copy came out a different size (2097152 of 5243201 bytes); the original was left in place."},
        FaultCase{"CopyCannotBeSynced",
                  [](FaultyCrossVolumeCalls& c, ScriptedFileCalls&, const QString&) { c.syncError = -EIO; },
                  CrossVolumeOutcome::Failed, "Could not move the file: Input/output error"},
        FaultCase{"PlacingTheCopyFails",
                  [](FaultyCrossVolumeCalls&, ScriptedFileCalls& n, const QString&) {
                      // EIO is a real failure and ends the move. EINVAL and ENOSYS, in the cases
                      // further down, mean the call is not supported and lead to another way of
                      // taking the name.
                      n.onRenameNoReplace = [](const QByteArray&, const QByteArray&) { return EIO; };
                  },
                  CrossVolumeOutcome::Failed, "Could not move the file: Input/output error"},
        FaultCase{"SourceOnReadOnlyFileSystem",
                  [](FaultyCrossVolumeCalls&, ScriptedFileCalls& n, const QString& source) {
                      // Only the source refuses to go; other removals get nullopt and go ahead, so
                      // the finished copy can still be deleted. The hook holds its own encoded
                      // copy of the name, as it is called after arrange has returned.
                      n.onUnlink = [from = QFile::encodeName(source)](const QByteArray& path) {
                          return path == from ? std::optional<int>(EROFS) : std::nullopt;
                      };
                  },
                  CrossVolumeOutcome::SourceKept,
                  "The original could not be removed (Read-only file system), so the copy was deleted"},
        FaultCase{"KernelCannotCopyBetweenTheseFileSystems",
                  [](FaultyCrossVolumeCalls& c, ScriptedFileCalls&, const QString&) { c.copyRangeError = -EXDEV; },
                  CrossVolumeOutcome::Moved, ""},
        FaultCase{"NoRenameWithoutReplace",
                  [](FaultyCrossVolumeCalls&, ScriptedFileCalls& n, const QString&) {
                      n.onRenameNoReplace = [](const QByteArray&, const QByteArray&) { return EINVAL; };
                  },
                  CrossVolumeOutcome::Moved, ""},
        FaultCase{"NeitherRenameWithoutReplaceNorHardLinks",
                  [](FaultyCrossVolumeCalls&, ScriptedFileCalls& n, const QString&) {
                      // With both atomic ways refused, what is left is to check that the name is
                      // free and then rename plainly.
                      n.onRenameNoReplace = [](const QByteArray&, const QByteArray&) { return ENOSYS; };
                      n.onLink = [](const QByteArray&, const QByteArray&) { return EPERM; };
                  },
                  CrossVolumeOutcome::Moved, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program creates the target while the copy runs: whichever way the
// copy would take the name, that file is never touched and the move stops.
TEST_F(CrossVolumeFaultTest, TargetThatAppearsDuringTheCopyIsNeverTouched) {
    const ScopedFileSystemCalls installed(names);
    // No refusal: renameat2; EINVAL: link; and then EPERM: check and rename.
    for (const auto& [noReplaceError, linkError] : {std::pair{0, 0}, std::pair{EINVAL, 0}, std::pair{EINVAL, EPERM}}) {
        // The error is copied into the hook under a new name, because C++17 does not let a lambda
        // capture a structured binding directly. Zero stands for no refusal and becomes nullopt,
        // which lets the real call run.
        names.onRenameNoReplace = [error = noReplaceError](const QByteArray&, const QByteArray&) {
            return error != 0 ? std::optional<int>(error) : std::nullopt;
        };
        names.onLink = [error = linkError](const QByteArray&, const QByteArray&) {
            return error != 0 ? std::optional<int>(error) : std::nullopt;
        };
        FaultyCrossVolumeCalls racing;
        racing.afterChunk = [&](qint64) {
            // The hook may run after several chunks; the check makes the other program's file
            // appear once and stay unchanged from then on.
            if (!QFileInfo::exists(target)) writeFile(to, QFileInfo(target).fileName(), "their file");
        };

        const auto result = moveAcrossVolumes(source, target, {}, {}, racing);

        EXPECT_EQ(result.outcome, CrossVolumeOutcome::Taken) << noReplaceError << ' ' << linkError;
        EXPECT_EQ(result.message, QStringLiteral("A file is already there: ") + target);
        EXPECT_EQ(readFile(target), QByteArray("their file"));
        EXPECT_EQ(readFile(source), content);
        EXPECT_TRUE(partialCopiesIn(to).isEmpty());
        // Frees the name for the next pass. Otherwise the target would be there before the copy
        // starts, and the race would not be tested.
        ASSERT_TRUE(QFile::remove(target));
    }
}

// Someone puts a file of their own under the temporary name while the copy
// runs: the move gives up, and that file is not removed.
TEST_F(CrossVolumeFaultTest, StrangerUnderTheTemporaryNameIsLeftAlone) {
    // Without the fault the swap has to be noticed once the copy is complete. With it, the copy
    // breaks off at 4 MiB and it is the clean-up that must spare the stranger's file.
    for (const bool diskFills : {false, true}) {
        FaultyCrossVolumeCalls swapped;
        if (diskFills) {
            swapped.failOn = FailOn::copyRange;
            swapped.failAtByte = 4 * 1024 * 1024;
            swapped.byteError = -ENOSPC;
        }
        QString partial;
        swapped.afterChunk = [&](qint64) {
            if (!partial.isEmpty()) return;
            partial = QDir(to).filePath(partialCopiesIn(to).value(0));
            const QString stranger = writeFile(to, QStringLiteral("stranger"), "not yours");
            // A plain rename replaces what is there, so the temporary name now belongs to another
            // file. A failed ASSERT leaves just this lambda, not the test around it.
            ASSERT_EQ(std::rename(QFile::encodeName(stranger).constData(), QFile::encodeName(partial).constData()), 0);
        };

        const auto result = moveAcrossVolumes(source, target, {}, {}, swapped);

        EXPECT_EQ(result.outcome, CrossVolumeOutcome::Failed) << diskFills;
        EXPECT_EQ(readFile(partial), QByteArray("not yours"));
        EXPECT_EQ(readFile(source), content);
        EXPECT_FALSE(QFileInfo::exists(target));
        ASSERT_TRUE(QFile::remove(partial));
    }
}

// The same swap at the last moment, between the check of the temporary file
// and its rename: the stranger's file gets the target's name, so the source
// must stay and that file is not removed.
TEST_F(CrossVolumeFaultTest, StrangerSwappedInJustBeforeTheRenameKeepsTheSource) {
    // Runs after the move has made its checks and just before the real rename, which then carries
    // the stranger's file to the target. The parameter from is the temporary path and hides the
    // fixture's folder of that name.
    names.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        const QString stranger = writeFile(to, QStringLiteral("stranger"), "not yours");
        if (std::rename(QFile::encodeName(stranger).constData(), from.constData()) != 0) return errno;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(names);

    const auto result = moveAcrossVolumes(source, target, {}, {}, calls);

    EXPECT_EQ(result.outcome, CrossVolumeOutcome::Failed);
    EXPECT_EQ(result.message,
              QStringLiteral("Could not move the file: its temporary copy was replaced by another file."));
    // The new name is in place but holds the wrong bytes, so removing the source on the strength
    // of a successful rename would lose the episode.
    EXPECT_EQ(readFile(target), QByteArray("not yours"));
    EXPECT_EQ(readFile(source), content);
}

// The source is rewritten while it is copied: the copy would be of neither
// version, so the move stops and the rewritten source stays.
TEST_F(CrossVolumeFaultTest, SourceChangedDuringTheCopyIsKept) {
    // One byte longer than the first version, so the change shows in the size and does not depend
    // on how finely the file system records times.
    const QByteArray rewritten = randomContent(kSize + 1);
    bool changed = false;
    calls.afterChunk = [&](qint64) {
        // Written after the first chunk only, when some of the old bytes have already been copied.
        if (!changed) writeFile(from, QFileInfo(source).fileName(), rewritten);
        changed = true;
    };

    const auto result = moveAcrossVolumes(source, target, {}, {}, calls);

    EXPECT_EQ(result.outcome, CrossVolumeOutcome::Failed);
    EXPECT_EQ(result.message,
              QStringLiteral("The file changed while it was being copied; the original was left in place."));
    EXPECT_EQ(readFile(source), rewritten);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(partialCopiesIn(to).isEmpty());
}

}  // namespace
