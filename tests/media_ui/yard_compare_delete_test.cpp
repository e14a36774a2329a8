// Two Switching Yard items compared in the real Compare files dialog, with
// libmpv drawing both clips, and the second one deleted from there.
#include "app/core/process_runner.h"
#include "app/media/ui/player/compare_files_dialog.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/yard/ui/actions/yard_compare_dialogs.h"
#include "tests/yard_ui/yard_actions_fixture.h"

#include <QDirIterator>
#include <QMessageBox>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Walks one delete from end to end: two generated clips become yard items, the second is picked
// for comparison with the first, and the dialog's B button leads through a question box to the
// trash. Each window is opened by the step before it, so the waits have to keep this order. SetUp
// swaps in a credential gate that allows deletes without asking, and TearDown puts an empty one
// back.
class YardCompareDeleteTest : public YardActionsTest {
protected:
    void SetUp() override {
        YardActionsTest::SetUp();
        CredentialGate gate;
        gate.authenticateDelete = [](QWidget*, const QString&) { return DeleteAuthResult::allowed; };
        installCredentialGate(gate);
        // Set before the actions are built from these services, so that they find the real
        // comparison dialog behind this hook.
        services->compareFiles = &openCompareFiles;
        actions = new YardScreenActions(*services, page);
    }

    void TearDown() override {
        installCredentialGate({});
        YardActionsTest::TearDown();
    }

    qint64 clipItem(const QString& relative) {
        const qint64 id = item(relative, u"Ready"_s, u"Film.mkv"_s);
        const ProcessRequest request(
            u"/usr/bin/ffmpeg"_s,
            {u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=d=4:size=320x240:rate=25"_s,
             u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=d=4"_s, u"-shortest"_s, path(relative)},
            60s);
        // EXPECT is needed here: ASSERT returns without a value, which does not compile in a
        // function that returns an id.
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return id;
    }
};

TEST_F(YardCompareDeleteTest, DeleteBInTheComparisonTrashesTheSecondItemsFileOnly) {
    const qint64 first = clipItem(u"in/a.mkv"_s);
    const qint64 second = clipItem(u"in/b.mkv"_s);
    followTable();
    actions->showRelatedFiles(first);
    ASSERT_NE(waitFor<YardFileChooser>(u"yard-file-chooser"_s), nullptr);
    // The button's name ends in the item's id, so this picks b.mkv to be compared with a.mkv.
    find<QPushButton>(u"compare-file-%1"_s.arg(second))->click();

    CompareFilesDialog* dialog = waitFor<CompareFilesDialog>(u"compareFilesDialog"_s);
    ASSERT_NE(dialog, nullptr);
    // Both sides must have shown a frame first, so the delete is tried while both clips are open
    // in the player.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return dialog->surface()->tracker(0).firstFrameShown() && dialog->surface()->tracker(1).firstFrameShown();
        },
        20000));
    auto* deleteA = dialog->findChild<QPushButton*>(u"compareDeleteA"_s);
    auto* deleteB = dialog->findChild<QPushButton*>(u"compareDeleteB"_s);
    ASSERT_TRUE(deleteA && deleteB);
    EXPECT_TRUE(deleteA->isEnabled() && deleteB->isEnabled());
    deleteB->click();

    QMessageBox* question = waitFor<QMessageBox>(u"yard-delete-question"_s);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), u"Move file to the trash?"_s);
    find<QPushButton>(u"yard-delete-confirm"_s)->click();
    ASSERT_TRUE(waitForNotice(u"Moved b.mkv to the trash"_s));

    EXPECT_FALSE(QFileInfo::exists(path(u"in/b.mkv"_s)));
    // Subfolders are searched too, so the test does not depend on how the trash is laid out below
    // its top folder.
    QDirIterator trash(path(u"in/.vlx-trash"_s), {u"b.mkv"_s}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(trash.hasNext());
    EXPECT_TRUE(QFileInfo::exists(path(u"in/a.mkv"_s)));
    EXPECT_FALSE(row(second).has_value());
    EXPECT_TRUE(row(first).has_value());
}

}  // namespace
}  // namespace vlx::test
