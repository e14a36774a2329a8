#include "app/db/library_database.h"
#include "app/yard/batch/batch_rename_run.h"
#include "tests/catalog/test_database.h"
#include "tests/support/pluggable_drive.h"
#include "tests/support/rename_tree_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <iostream>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// What the driver is asked to do to the tree.
enum class Work { Rename, Undo, Organise, Trash, Restore, Duplicates };

struct KillCase {
    const char* name;
    Work work;
    // "<point>:<n>" kills at the n-th pass of the point; empty: the work runs
    // to its end.
    const char* point;
    int extraEpisodes = 0;      // more items, so the batch runs in more than one chunk
    bool needsVolumes = false;  // the point is only reached across file systems
    // The tree's drive is unplugged for a start between the kill and the
    // recovering start.
    bool startWithDriveAway = false;
    // Where the drive is plugged back then: another device number is the
    // same drive.
    Port driveBack = Port::Same;
    // The tree's drive comes back read-only for a start between the kill and
    // the recovering start, which finds it writable again.
    bool startReadOnly = false;
};

void PrintTo(const KillCase& kill, std::ostream* out) {
    *out << kill.name << " (" << (*kill.point != '\0' ? kill.point : "not killed") << ')';
}

// One piece of work killed at a point, then the program started again: the
// start-up recovery leaves nothing of the user's lost or doubled and the
// records matching the disk, the work asked for again finishes, and undoing
// everything the Track Record holds gives the tree back byte for byte.
class RenameKillTest : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QString root = dir.filePath(QStringLiteral("tree"));
        RenameTreeOptions options;
        options.extraEpisodes = GetParam().extraEpisodes;
        const RenameTreeVolumes volumes{root + QStringLiteral("/Other Drive"), root + QStringLiteral("/Shelf")};
        if (GetParam().startWithDriveAway || GetParam().startReadOnly) {
            // The whole tree lies on the drive, with no mount below it.
            if (const auto refused =
                    treeDrive.plugIn(dir.filePath(QStringLiteral("drive.img")), dir.filePath(QStringLiteral("drive"))))
                GTEST_SKIP() << "No drive can be plugged in here (loop devices, mkfs.ext4 and mount are needed): "
                             << refused->toStdString();
            root = dir.filePath(QStringLiteral("drive/tree"));
        } else if (const std::optional<QString> refused =
                       mounts.mount(volumes, dir.filePath(QStringLiteral("shelf")))) {
            if (GetParam().needsVolumes) GTEST_SKIP() << "No second file system here: " << refused->toStdString();
            std::cout << "[ NOTE     ] the tree stays on one file system: " << refused->toStdString() << '\n';
        } else {
            options.volumes = volumes;
        }
        // The library is closed before the driver starts: one program at a
        // time works in the folder.
        withTestLibrary(appData, [&](LibraryDatabase& database) {
            tree = generateRenameTree(database, root, appData, 5, options);
        });
        before = readTreeContents(tree.root);
    }

    DriverRun drive(Work work, const QString& crashPoint = {}) {
        QStringList arguments{appData};
        switch (work) {
            case Work::Rename:
                arguments << QStringLiteral("rename");
                for (qint64 id : tree.ids()) arguments << QString::number(id);
                break;
            case Work::Undo:
                arguments << QStringLiteral("undo");
                break;
            case Work::Organise:
                arguments << QStringLiteral("organise") << tree.root;
                for (const RenameTreeMove& move : tree.moves) arguments << move.kind << move.source << move.proposed;
                break;
            case Work::Trash:
                arguments << QStringLiteral("trash") << tree.trashed;
                break;
            case Work::Restore:
                arguments << QStringLiteral("restore");
                break;
            case Work::Duplicates:
                arguments << QStringLiteral("duplicates");
                for (const RenameTreeDuplicate& copy : tree.duplicates) {
                    arguments << QString::number(copy.rowId) << copy.copy << copy.reference;
                }
                break;
        }
        return runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), arguments, crashPoint);
    }
    DriverRun recover() {
        return runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), {appData, QStringLiteral("recover")});
    }
    // What a run that came before the work leaves: the batch an undo undoes,
    // the files a restore brings back.
    void prepare(Work work) {
        if (work == Work::Undo) {
            ASSERT_TRUE(drive(Work::Rename).finished);
        } else if (work == Work::Restore) {
            ASSERT_TRUE(drive(Work::Trash).finished);
        }
    }

    std::string problems() {
        QStringList found;
        withTestLibrary(
            appData, [&](LibraryDatabase& database) { found = renameTreeProblems(database, tree, before, appData); });
        return found.join(QLatin1Char('\n')).toStdString();
    }
    std::string unfinished(Work work) {
        QStringList found;
        switch (work) {
            case Work::Rename:
                withTestLibrary(appData,
                                [&](LibraryDatabase& database) { found = unfinishedRenames(database, tree, before); });
                break;
            case Work::Organise:
                found = unfinishedMoves(tree, before);
                break;
            case Work::Trash:
                found = untrashed(tree.trashed);
                break;
            case Work::Duplicates:
                for (const RenameTreeDuplicate& copy : tree.duplicates) found << untrashed({copy.copy});
                // The removed copy's subtitle follows the copy that stays.
                if (QFileInfo::exists(tree.root + QStringLiteral("/Dupes/Copies/Heat.en.srt")) ||
                    !QFileInfo::exists(tree.root + QStringLiteral("/Dupes/Heat.en.srt")))
                    found << QStringLiteral("Dupes/Copies/Heat.en.srt is not at Dupes/Heat.en.srt");
                break;
            case Work::Undo:
            case Work::Restore:
                // Both put the tree back, which the undo at the end checks.
                break;
        }
        return found.join(QLatin1Char('\n')).toStdString();
    }
    std::string undone() {
        std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData);
        const QStringList found = undoneTreeProblems(database, tree, before, appData);
        EXPECT_TRUE(closeLibraryDatabase(database, std::chrono::seconds(20)).has_value());
        return found.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir dir;
    QString appData = dir.filePath(QStringLiteral("appdata"));
    PluggableDrive treeDrive;
    ScratchMounts mounts;
    RenameTree tree;
    TreeContents before;
};

TEST_P(RenameKillTest, RecoveryLeavesASoundTreeTheWorkFinishesAndUndoPutsItBack) {
    const KillCase& kill = GetParam();
    prepare(kill.work);
    if (HasFatalFailure()) return;
    if (*kill.point != '\0') {
        const DriverRun killed = drive(kill.work, QString::fromLatin1(kill.point));
        ASSERT_TRUE(killed.killed) << "not killed at " << kill.point << ":\n" << killed.output.toStdString();
        if (kill.startWithDriveAway) {
            // Nothing of the cut-off run is settled while its drive is away:
            // it waits, and says so, start after start.
            ASSERT_TRUE(treeDrive.unplug());
            for (int start = 0; start < 2; ++start) {
                const DriverRun away = recover();
                ASSERT_TRUE(away.finished) << away.output.toStdString();
                EXPECT_TRUE(away.output.contains(QStringLiteral("waiting: \"%1\"").arg(tree.root)))
                    << away.output.toStdString();
            }
            ASSERT_EQ(treeDrive.plugBack(kill.driveBack), std::nullopt);
        }
        if (kill.startReadOnly) {
            // The sidecars that could not follow their video then are not
            // given up: the step waits for a start that can write there.
            ASSERT_EQ(treeDrive.remount(true), std::nullopt);
            const DriverRun readOnly = recover();
            ASSERT_TRUE(readOnly.finished) << readOnly.output.toStdString();
            EXPECT_TRUE(readOnly.output.contains(QStringLiteral("is read-only, so the files that follow it wait")))
                << readOnly.output.toStdString();
            ASSERT_EQ(treeDrive.remount(false), std::nullopt);
        }
        const DriverRun recovered = recover();
        ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
        EXPECT_EQ(problems(), "") << recovered.output.toStdString();
    }
    const DriverRun again = drive(kill.work);
    ASSERT_TRUE(again.finished) << again.output.toStdString();
    EXPECT_EQ(problems(), "") << again.output.toStdString();
    EXPECT_EQ(unfinished(kill.work), "") << again.output.toStdString();
    EXPECT_EQ(undone(), "");
}

// The batch's first item is an episode with seven sidecars; the copy points
// and the one between the two steps of a case change are only reached across
// volumes and on folders that ignore case, which a batch rename never meets:
// the organise rows reach them. An undo is killed right after a step's intent
// is durable, before the file moves back, and after the move, before the
// records follow it.
// Enough more items that a batch runs into its second chunk of records.
constexpr int kSecondChunk = static_cast<int>(kRenameChunkItems) + 20;
static_assert(renameChunkEnd(0, kSecondChunk) < 525 && renameChunkEnd(0, kSecondChunk) >= 128,
              "the second chunk's kill points count on the 525th item being in the second chunk");

INSTANTIATE_TEST_SUITE_P(
    Runs, RenameKillTest,
    ::testing::Values(
        KillCase{"Rename", Work::Rename, ""}, KillCase{"RenameInChunks", Work::Rename, "", kSecondChunk},
        KillCase{"RenameBeforeIntent", Work::Rename, "run-before-intent:4"},
        KillCase{"RenameAfterIntent", Work::Rename, "change-after-intent:1"},
        KillCase{"RenameAfterRename", Work::Rename, "run-after-rename:1"},
        KillCase{"RenameAfterSidecar", Work::Rename, "change-after-sidecar:3"},
        KillCase{"RenameSidecarAfterMove", Work::Rename, "sidecar-after-move:2"},
        KillCase{"RenameInRecordTransaction", Work::Rename, "change-in-record:1"},
        KillCase{"RenameInLibraryFollow", Work::Rename, "change-in-library-follow:2"},
        KillCase{"RenameAfterRecord", Work::Rename, "run-after-record:6"},
        KillCase{"RenameAfterRenameIntent", Work::Rename, "change-after-rename-intent:7"},
        KillCase{"RenameAfterRenameDriveAway", Work::Rename, "run-after-rename:1", 0, false, true},
        KillCase{"RenameAfterSidecarDriveAway", Work::Rename, "change-after-sidecar:3", 0, false, true},
        KillCase{"RenameAfterRenameReadOnly", Work::Rename, "run-after-rename:1", 0, false, false, Port::Same, true},
        KillCase{"RenameAfterSidecarReadOnly", Work::Rename, "change-after-sidecar:3", 0, false, false, Port::Same,
                 true},
        KillCase{"RenameAfterRenameDriveBackElsewhere", Work::Rename, "run-after-rename:1", 0, false, true,
                 Port::Another},
        KillCase{"RenameAfterSidecarDriveBackElsewhere", Work::Rename, "change-after-sidecar:3", 0, false, true,
                 Port::Another},
        KillCase{"RenameInRecordDriveBackElsewhere", Work::Rename, "change-in-record:1", 0, false, true, Port::Another},
        KillCase{"RenameAfterSidecarIntent", Work::Rename, "change-after-sidecar-intent:2"},
        KillCase{"RenameAfterLaterSidecarIntent", Work::Rename, "change-after-sidecar-intent:9"},
        KillCase{"RenameSecondChunkAfterRename", Work::Rename, "run-after-rename:525", kSecondChunk},
        KillCase{"RenameSecondChunkInRecord", Work::Rename, "change-in-record:2", kSecondChunk},
        KillCase{"UndoAfterIntent", Work::Undo, "undo-after-intent:1"},
        KillCase{"UndoAfterLaterIntent", Work::Undo, "undo-after-intent:9"},
        KillCase{"UndoAfterMove", Work::Undo, "undo-after-move:1"},
        KillCase{"UndoAfterLaterMove", Work::Undo, "undo-after-move:12"},
        KillCase{"UndoAfterMoveDriveBackElsewhere", Work::Undo, "undo-after-move:1", 0, false, true, Port::Another},
        KillCase{"Organise", Work::Organise, ""},
        KillCase{"OrganiseAfterIntent", Work::Organise, "change-after-intent:1"},
        KillCase{"OrganiseAfterSidecarIntent", Work::Organise, "change-after-intent:2"},
        KillCase{"OrganiseSidecarAfterMove", Work::Organise, "sidecar-after-move:1"},
        KillCase{"OrganiseAfterMove", Work::Organise, "organise-after-move:1"},
        KillCase{"OrganiseAfterSameVolumeMove", Work::Organise, "organise-after-move:4"},
        KillCase{"OrganiseCopyMid", Work::Organise, "copy-mid:1", 0, true},
        KillCase{"OrganiseCopyAfter", Work::Organise, "copy-after:1", 0, true},
        KillCase{"OrganiseCopyAfterUnlink", Work::Organise, "copy-after-unlink:1", 0, true},
        KillCase{"OrganiseBoundCopyAfter", Work::Organise, "copy-after:3", 0, true}, KillCase{"Trash", Work::Trash, ""},
        KillCase{"TrashAfterMove", Work::Trash, "trash-after-move:1"},
        KillCase{"TrashBeforeRecord", Work::Trash, "trash-after-note:2"},
        KillCase{"TrashAfterMoveDriveBackElsewhere", Work::Trash, "trash-after-move:1", 0, false, true, Port::Another},
        KillCase{"Restore", Work::Restore, ""},
        KillCase{"RestoreAfterMove", Work::Restore, "trash-restore-after-move:1"},
        KillCase{"Duplicates", Work::Duplicates, ""},
        KillCase{"DuplicatesAfterTrashMove", Work::Duplicates, "trash-after-move:1"},
        KillCase{"DuplicatesBeforeRecord", Work::Duplicates, "trash-after-note:2"},
        KillCase{"DuplicatesAfterTrash", Work::Duplicates, "delete-after-trash:1"},
        KillCase{"DuplicatesAfterSidecarIntent", Work::Duplicates, "change-after-sidecar-intent:1"},
        KillCase{"DuplicatesAfterSidecar", Work::Duplicates, "change-after-sidecar:1"}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// The tree's folder renamed or removed by the user between the kill and the
// next start: that start settles the cut-off steps once (the files found in
// the renamed folder, or reported as not found) and waits for nothing; the
// start after it has nothing left to settle.
enum class FolderAfterKill { Renamed, Removed };
class RenameKillFolderGoneTest : public RenameKillTest {};

TEST_P(RenameKillFolderGoneTest, AFolderTheUserRenamedOrRemovedIsSettledAtTheNextStartOnce) {
    const KillCase& kill = GetParam();
    prepare(kill.work);
    if (HasFatalFailure()) return;
    const DriverRun killed = drive(kill.work, QString::fromLatin1(kill.point));
    ASSERT_TRUE(killed.killed) << "not killed at " << kill.point << ":\n" << killed.output.toStdString();
    const FolderAfterKill folder = QString::fromLatin1(kill.name).endsWith(QLatin1String("Renamed"))
                                       ? FolderAfterKill::Renamed
                                       : FolderAfterKill::Removed;
    const QString renamed = tree.root + QStringLiteral(" (old)");
    if (folder == FolderAfterKill::Renamed) {
        ASSERT_TRUE(QDir().rename(tree.root, renamed));
    } else {
        // The folder of the first video, the one the kill cut off (the tree's
        // own folder holds the other drives' mount points).
        const QString first = QFileInfo(tree.items.front().source).path();
        ASSERT_NE(first, tree.root);
        ASSERT_TRUE(QDir(first).removeRecursively());
    }

    const DriverRun first = recover();

    ASSERT_FALSE(first.killed || first.timedOut) << first.output.toStdString();
    EXPECT_FALSE(first.output.contains(QStringLiteral("waiting: "))) << first.output.toStdString();
    if (folder == FolderAfterKill::Renamed) {
        EXPECT_TRUE(first.output.contains(QStringLiteral("found: "))) << first.output.toStdString();
        EXPECT_TRUE(first.output.contains(renamed)) << first.output.toStdString();
    } else {
        EXPECT_TRUE(first.output.contains(QStringLiteral("was not found"))) << first.output.toStdString();
    }
    const DriverRun second = recover();
    EXPECT_TRUE(second.finished) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("recovered: 0 completed, 0 rolled back")))
        << second.output.toStdString();
    for (const char* line : {"waiting: ", "found: ", "unresolved: "})
        EXPECT_FALSE(second.output.contains(QLatin1String(line))) << second.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RenameKillFolderGoneTest,
    ::testing::Values(KillCase{"RenameAfterRenameFolderRenamed", Work::Rename, "run-after-rename:1"},
                      KillCase{"RenameAfterRenameFolderRemoved", Work::Rename, "run-after-rename:1"},
                      KillCase{"UndoAfterMoveFolderRenamed", Work::Undo, "undo-after-move:1"}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx::test
