// A converted file taking its original's place, killed (SIGKILL of a real
// child process) at each point of its file work: afterwards, and after the
// next start settled what the kill cut off, the original and the converted
// file are each at a name where they were or where they went, and a name that
// is not the original's own is one a Track Record entry names; undoing
// everything puts the original back byte for byte. Real files and a real
// encrypted library.
#include "tests/support/pluggable_drive.h"
#include "tests/support/rename_tree_fixture.h"
#include "tests/transcode_kill/kill_library_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kOriginal = "the original film, every byte of it";
const QByteArray kConverted = "the converted film";

class TranscodeKillTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = test::killTestAppData(dir, u"Films"_s, u"Movies"_s);
        ASSERT_FALSE(appData.isEmpty());
        original = test::writeFile(dir.filePath(u"Films/Heat"_s), u"heat.avi"_s, kOriginal);
        converted = test::writeFile(dir.filePath(u"Films/Heat"_s), u"heat.vlx-work.mkv"_s, kConverted);
        target = dir.filePath(u"Films/Heat/heat.mkv"_s);
    }

    test::DriverRun drive(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    // Every file below the library root and the other drive's tier holding `bytes`.
    QStringList filesHolding(const QByteArray& bytes) const {
        return test::filesHoldingBytes({dir.filePath(u"Films"_s), otherDrive.path()}, bytes);
    }
    // The program's own leftovers on the other drive: partial copies.
    QStringList tierLeftovers() const {
        return QDir(otherDrive.path()).entryList({u".vlx*"_s}, QDir::Files | QDir::Hidden);
    }
    QStringList recordedPlaces() const { return test::recordedPlaces(appData, "kept"); }
    int openSteps() const { return test::openJournalSteps(appData); }
    // Each of the two files is at its old name or at a recorded one, once;
    // only a deleted original may be gone.
    void expectAccountedFor(bool originalMayBeGone) const {
        const QStringList places = recordedPlaces();
        const QStringList originals = filesHolding(kOriginal);
        EXPECT_LE(originals.size(), 1) << originals.join(u", "_s).toStdString();
        if (originals.isEmpty()) {
            EXPECT_TRUE(originalMayBeGone) << "the original is lost";
        } else if (originals.front() != original) {
            EXPECT_TRUE(places.contains(originals.front())) << originals.front().toStdString() << " is not recorded";
        }
        const QStringList converteds = filesHolding(kConverted);
        ASSERT_EQ(converteds.size(), 1) << converteds.join(u", "_s).toStdString();
        EXPECT_TRUE(converteds.front() == converted || converteds.front() == target)
            << converteds.front().toStdString();
        if (converteds.front() == target) {
            EXPECT_TRUE(places.contains(target));
        }
    }

    QTemporaryDir dir;
    QTemporaryDir otherDrive{u"/dev/shm/vlx-tier-XXXXXX"_s};  // another file system than the temporary folder
    QString appData;
    QString original;
    QString converted;
    QString target;
};

TEST_P(TranscodeKillTest, BothFilesAreAccountedForAfterAKillAndUndoGivesTheOriginalBack) {
    QString handling = QString::fromLatin1(std::get<0>(GetParam()));
    const QString point = QString::fromLatin1(std::get<1>(GetParam()));
    if (handling == u"tier"_s) {
        if (!otherDrive.isValid()) GTEST_SKIP() << "no second file system at /dev/shm";
        handling = u"tier:"_s + otherDrive.path();
    }
    const bool deletes = handling == u"delete"_s;

    const test::DriverRun killed = drive({u"replace"_s, handling, original, converted, target}, point);
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openSteps(), 0);
    EXPECT_TRUE(tierLeftovers().isEmpty()) << tierLeftovers().join(u", "_s).toStdString();
    expectAccountedFor(deletes);
    // A deleted original has nothing to give back.
    if (filesHolding(kOriginal).isEmpty()) return;
    // In its place, the converted file is the conversion's, whichever start recorded it.
    const bool placed = QFileInfo::exists(target);

    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(filesHolding(kOriginal), QStringList{original});
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(openSteps(), 0);
    // Its undo takes the converted file away into the trash.
    if (placed) {
        const QStringList converteds = filesHolding(kConverted);
        ASSERT_EQ(converteds.size(), 1);
        EXPECT_TRUE(converteds.front().contains(u"/.vlx-trash/"_s)) << converteds.front().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, TranscodeKillTest,
    ::testing::Values(std::tuple{"keep", "change-after-intent:1"},
                      std::tuple{"keep", "transcode-after-original-moved:1"},
                      std::tuple{"keep", "change-after-intent:2"}, std::tuple{"keep", "transcode-after-swap:1"},
                      std::tuple{"keep", "change-in-record:1"}, std::tuple{"trash", "transcode-after-original-moved:1"},
                      std::tuple{"trash", "transcode-after-swap:1"}, std::tuple{"trash", "change-in-record:1"},
                      std::tuple{"trash", "transcode-after-record:1"}, std::tuple{"trash", "trash-after-move:1"},
                      std::tuple{"delete", "transcode-after-swap:1"}, std::tuple{"delete", "transcode-after-record:1"},
                      std::tuple{"delete", "delete-after-remove:1"}, std::tuple{"tier", "copy-mid:1"},
                      std::tuple{"tier", "copy-after:1"}, std::tuple{"tier", "copy-after-unlink:1"},
                      std::tuple{"tier", "transcode-after-swap:1"}));

// Killed once the swap was recorded, before the trash move or the delete of
// the set-aside original was written down, or once it was and before it was
// taken: the next start carries out the user's choice instead of leaving the
// original under its set-aside name.
class SetAsideDisposalKillTest : public TranscodeKillTest {};

TEST_P(SetAsideDisposalKillTest, TheNextStartCarriesOutTheTrashOrTheDelete) {
    const QString handling = QString::fromLatin1(std::get<0>(GetParam()));
    const test::DriverRun killed =
        drive({u"replace"_s, handling, original, converted, target}, QString::fromLatin1(std::get<1>(GetParam())));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    ASSERT_EQ(filesHolding(kOriginal), QStringList{original + u".vlx_replaced"_s});

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openSteps(), 0);
    EXPECT_EQ(test::readFile(target), kConverted);
    const QStringList originals = filesHolding(kOriginal);
    if (handling == u"delete"_s) {
        EXPECT_TRUE(originals.isEmpty()) << originals.join(u", "_s).toStdString();
        return;
    }
    ASSERT_EQ(originals.size(), 1);
    EXPECT_TRUE(originals.front().contains(u"/.vlx-trash/"_s)) << originals.front().toStdString();
    EXPECT_TRUE(recordedPlaces().contains(originals.front())) << originals.front().toStdString();

    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(filesHolding(kOriginal), QStringList{original});
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(openSteps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, SetAsideDisposalKillTest,
                         ::testing::Values(std::tuple{"trash", "change-after-intent:3"},
                                           std::tuple{"delete", "change-after-intent:3"},
                                           std::tuple{"trash", "transcode-after-record:1"},
                                           std::tuple{"delete", "transcode-after-record:1"}));

// The undo of a finished replacement, killed at each point of its file work
// (the converted file's trash step written down, taken, its note written, the
// original's step written down, taken, their record): after the next start
// either the undo is whole (the original at its name, the converted file in
// the trash, no entry active) or nothing of it is (the converted file at its
// name, the original where an active entry says it is kept), and the undo
// asked for again gives the original back byte for byte.
class ConversionUndoKillTest : public TranscodeKillTest {
protected:
    // `beforeStart` runs between the kill and the next start.
    void killUndoAndStartAgain(const std::function<void()>& beforeStart) {
        const QString handling = QString::fromLatin1(std::get<0>(GetParam()));
        const test::DriverRun replaced = drive({u"replace"_s, handling, original, converted, target});
        ASSERT_TRUE(replaced.finished) << replaced.output.toStdString();

        const test::DriverRun killed = drive({u"undo"_s}, QString::fromLatin1(std::get<1>(GetParam())));
        ASSERT_TRUE(killed.killed) << killed.output.toStdString();
        beforeStart();
        if (HasFatalFailure()) return;
        const test::DriverRun recovered = drive({u"recover"_s});
        ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
        EXPECT_EQ(openSteps(), 0);

        const QStringList originals = filesHolding(kOriginal);
        const QStringList converteds = filesHolding(kConverted);
        ASSERT_EQ(originals.size(), 1) << originals.join(u", "_s).toStdString();
        ASSERT_EQ(converteds.size(), 1) << converteds.join(u", "_s).toStdString();
        if (originals.front() == original) {
            EXPECT_TRUE(converteds.front().contains(u"/.vlx-trash/"_s)) << converteds.front().toStdString();
            EXPECT_TRUE(test::activeTrackRecordEntries(appData).empty());
        } else {
            EXPECT_EQ(converteds.front(), target);
            EXPECT_TRUE(recordedPlaces().contains(originals.front())) << originals.front().toStdString();
            EXPECT_TRUE(recordedPlaces().contains(target));
        }

        const test::DriverRun undone = drive({u"undo"_s});
        EXPECT_TRUE(undone.finished) << undone.output.toStdString();
        EXPECT_EQ(filesHolding(kOriginal), QStringList{original});
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(test::activeTrackRecordEntries(appData).empty());
        EXPECT_EQ(openSteps(), 0);
    }
};

TEST_P(ConversionUndoKillTest, AKilledUndoIsFinishedOrTakenBackAndTheNextUndoGivesTheOriginalBack) {
    killUndoAndStartAgain([] {});
}

// The same with the library on a drive that is unplugged after the kill and
// plugged back under another device number before the next start: the undo
// is settled as if the drive had kept its number.
class ConversionUndoReplugKillTest : public ConversionUndoKillTest {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (const auto refused = drive_.plugIn(dir.filePath(u"films.img"_s), dir.filePath(u"Films"_s)))
            GTEST_SKIP() << "No drive can be plugged in here (loop devices, mkfs.ext4 and mount are needed): "
                         << refused->toStdString();
        TranscodeKillTest::SetUp();
    }

protected:
    test::PluggableDrive drive_;
};

TEST_P(ConversionUndoReplugKillTest, AKilledUndoOnADrivePluggedBackElsewhereIsSettledAsOnItsOwn) {
    killUndoAndStartAgain([this] {
        ASSERT_TRUE(drive_.unplug());
        ASSERT_EQ(drive_.plugBack(test::Port::Another), std::nullopt);
    });
}

INSTANTIATE_TEST_SUITE_P(Points, ConversionUndoReplugKillTest,
                         ::testing::Values(std::tuple{"keep", "trash-after-move:1"},
                                           std::tuple{"keep", "conversion-undo-after-trash:1"},
                                           std::tuple{"keep", "conversion-undo-after-original:1"},
                                           std::tuple{"trash", "conversion-undo-after-trash:1"}));

INSTANTIATE_TEST_SUITE_P(
    Points, ConversionUndoKillTest,
    ::testing::Values(std::tuple{"keep", "change-after-intent:1"}, std::tuple{"keep", "trash-after-move:1"},
                      std::tuple{"keep", "conversion-undo-after-trash:1"}, std::tuple{"keep", "change-after-intent:2"},
                      std::tuple{"keep", "conversion-undo-after-original:1"}, std::tuple{"keep", "change-in-record:1"},
                      std::tuple{"trash", "change-after-intent:1"}, std::tuple{"trash", "trash-after-move:1"},
                      std::tuple{"trash", "conversion-undo-after-trash:1"},
                      std::tuple{"trash", "change-after-intent:2"},
                      std::tuple{"trash", "conversion-undo-after-original:1"},
                      std::tuple{"trash", "change-in-record:1"}));

// Cut off after the converted file went to the trash, and the original's
// name taken before the next start: that start puts the converted file back
// at its name and leaves the conversion to undo, the other file untouched.
TEST_F(TranscodeKillTest, ACutOffConversionUndoPutsTheConvertedFileBackWhenTheOriginalsNameIsTaken) {
    ASSERT_TRUE(drive({u"replace"_s, u"keep"_s, original, converted, target}).finished);
    const test::DriverRun killed = drive({u"undo"_s}, u"trash-after-move:1"_s);
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    ASSERT_FALSE(QFileInfo::exists(target));
    test::writeFile(QFileInfo(original).path(), QFileInfo(original).fileName(), "someone else's film");

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openSteps(), 0);
    EXPECT_EQ(test::readFile(target), kConverted);
    EXPECT_EQ(test::readFile(original), "someone else's film");
    EXPECT_EQ(filesHolding(kConverted), QStringList{target});
    const QStringList originals = filesHolding(kOriginal);
    ASSERT_EQ(originals.size(), 1);
    EXPECT_TRUE(recordedPlaces().contains(originals.front())) << originals.front().toStdString();
    EXPECT_TRUE(recordedPlaces().contains(target));
    // Nor is a note left in the trash for a file that is not there.
    QDirIterator inTrash(dir.filePath(u"Films/.vlx-trash"_s), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(inTrash.hasNext()) << inTrash.next().toStdString();
}

TEST(TranscodeKillDriverTest, AnUninterruptedReplacementKeepsTheOriginalAndUndoesWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appData = dir.filePath(u"appdata"_s);
    QDir().mkpath(appData);
    (void)closeLibraryDatabase(test::openTestDatabase(appData));
    const QString original = test::writeFile(dir.filePath(u"Heat"_s), u"heat.avi"_s, kOriginal);
    const QString converted = test::writeFile(dir.filePath(u"Heat"_s), u"heat.vlx-work.mkv"_s, kConverted);
    const QString target = dir.filePath(u"Heat/heat.mkv"_s);
    const QString driver = QStringLiteral(VLX_TRANSCODE_KILL_DRIVER);

    const test::DriverRun run =
        test::runRenameDriver(driver, {appData, u"replace"_s, u"keep"_s, original, converted, target});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(test::readFile(target), kConverted);
    EXPECT_EQ(test::readFile(dir.filePath(u"Heat/_originals/heat.avi"_s)), kOriginal);

    const test::DriverRun undone = test::runRenameDriver(driver, {appData, u"undo"_s});
    ASSERT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(original), kOriginal);
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace vlx
