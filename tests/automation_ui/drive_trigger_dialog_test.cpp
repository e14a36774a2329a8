// The drive-attached trigger dialog offscreen over a stand-in drive list:
// rows per partition, the folder kept or cleared with the selection, a drive
// refreshed away, a folder on another drive, a failed listing and Save.
#include "app/automation/ui/pipelines/drive_trigger_dialog.h"
#include "app/ui_kit/notices.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The name and size are the same for each drive made here. The 32,000,000,000 bytes appear in the
// dialog's texts as 32 GB, counted in units of 1000.
RemovableDrive partitionOf(const QString& serial, int partition, const QString& root, const QString& volume) {
    RemovableDrive made;
    made.serial = serial;
    made.name = u"USB DISK"_s;
    made.root = root;
    made.partition = partition;
    made.volume = volume;
    made.size = 32'000'000'000;
    return made;
}

class DriveTriggerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both partitions carry one serial, so just the partition number tells them apart. Row
        // names join the two, ending in -1 and -2.
        attached = {partitionOf(u"4C530001230917117524"_s, 1, u"/media/you/PHOTOS"_s, u"PHOTOS"_s),
                    partitionOf(u"4C530001230917117524"_s, 2, u"/media/you/TV"_s, u"TV"_s)};
        DriveTriggerDialog::Services services{threads.runner(),
                                              [this] {
                                                  // The listing is given a background runner, while
                                                  // the tests change attached and failing from their
                                                  // own thread, hence the lock around both.
                                                  std::lock_guard lock(mutex);
                                                  // This text comes back as the end of the error line
                                                  // that the failed listing test expects.
                                                  if (failing) throw std::runtime_error("lsblk did not answer");
                                                  return attached;
                                              },
                                              [this](QWidget*, const QString& title, const QString& start,
                                                     std::function<void(const QString&)> picked) {
                                                  pickerTitle = title;
                                                  pickerStart = start;
                                                  picked(nextPick);
                                              }};
        dialog = std::make_unique<DriveTriggerDialog>(std::move(services));
        dialog->show();
        // Tests start with the first listing already drawn, so they can tap a row without waiting.
        ASSERT_TRUE(waitFor(u"drive-trigger-row-4C530001230917117524-1"_s));
    }
    void TearDown() override {
        // The dialog's functions use the mutex, the drive list and the picker fields, so it goes
        // before the threads are closed and the members are destroyed.
        dialog.reset();
        threads.close();
    }
    QWidget* find(const QString& name) {
        // Handles pending deletions first, so a row or line that the dialog has already dropped is
        // not found again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog->findChild<QWidget*>(name);
    }
    bool waitFor(const QString& name) {
        return QTest::qWaitFor([&] { return find(name) != nullptr; }, 5000);
    }
    void click(const QString& name) {
        auto* button = qobject_cast<QAbstractButton*>(find(name));
        // A failed ASSERT leaves this helper but not the test that called it, which carries on
        // with its next line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    // The row is looked up as a plain widget without a click() of its own, so it gets a real press
    // and release, 4 pixels in from its top left corner.
    void tapRow(const QString& name) {
        QWidget* row = find(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, 4));
    }
    // A missing label gives an empty string instead of a failure, so this can be polled while the
    // dialog redraws.
    QString text(const QString& name) {
        auto* label = qobject_cast<QLabel*>(find(name));
        return label ? label->text() : QString();
    }
    bool saveEnabled() { return qobject_cast<QAbstractButton*>(find(u"drive-trigger-save"_s))->isEnabled(); }
    // Swaps the drive list and asks the dialog to read it again. The inner block ends the lock
    // before the click, because the listing takes the same mutex and would otherwise have to wait
    // for this thread.
    void refreshTo(std::vector<RemovableDrive> drives) {
        {
            std::lock_guard lock(mutex);
            attached = std::move(drives);
        }
        click(u"drive-trigger-refresh"_s);
        // Callers look at the new rows straight after this helper, so they rely on this wait to
        // cover the redraw.
        ASSERT_TRUE(waitFor(u"drive-trigger-refresh"_s));
    }

    test::BackgroundThreads threads;
    std::mutex mutex;
    std::vector<RemovableDrive> attached;
    bool failing = false;
    QString nextPick;
    QString pickerTitle;
    QString pickerStart;
    std::unique_ptr<DriveTriggerDialog> dialog;
};

TEST_F(DriveTriggerDialogTest, TheFolderFollowsTheSelectedPartitionAndSaveReturnsBoth) {
    EXPECT_FALSE(saveEnabled());
    // Before anything is saved, the dialog says that such a trigger starts nothing.
    ASSERT_TRUE(waitFor(u"drive-trigger-held-back"_s));
    EXPECT_EQ(text(u"drive-trigger-held-back"_s),
              u"Drive triggers do not run in this release: VLX keeps the trigger, but attaching the drive starts "
              "nothing. To run this pipeline on the drive's files, use a watch folder or a schedule trigger on its "
              "folder."_s);
    EXPECT_EQ(find(u"drive-trigger-generic-4C530001230917117524-1"_s), nullptr);
    tapRow(u"drive-trigger-row-4C530001230917117524-2"_s);
    ASSERT_TRUE(waitFor(u"drive-trigger-folder"_s));
    // A partition alone is enough to save. With no folder picked, the choice stands for the whole
    // drive.
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(find(u"drive-trigger-folder-text"_s))->text(), u"The whole drive"_s);

    nextPick = u"/media/you/TV/Shows/New"_s;
    click(u"drive-trigger-folder"_s);
    // The title is put together from the volume, the drive's name and its size, and the picker
    // starts at the root of the selected partition.
    EXPECT_EQ(pickerTitle, u"Pick the folder on TV on USB DISK (32 GB)"_s);
    EXPECT_EQ(pickerStart, u"/media/you/TV"_s);
    // The folder is shown relative to the partition: /media/you/TV/Shows/New without the root
    // /media/you/TV leaves Shows/New.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(u"drive-trigger-folder-text"_s) == u"Shows/New"_s; }, 5000));

    // A folder on the other partition is refused and the folder stays.
    nextPick = u"/media/you/PHOTOS/2024"_s;
    click(u"drive-trigger-folder"_s);
    ASSERT_TRUE(waitFor(u"drive-trigger-error"_s));
    EXPECT_EQ(text(u"drive-trigger-error"_s),
              u"That folder is not on TV on USB DISK (32 GB). Pick a folder inside /media/you/TV."_s);
    EXPECT_EQ(text(u"drive-trigger-folder-text"_s), u"Shows/New"_s);

    // Tapping the same row keeps the folder and clears the error.
    tapRow(u"drive-trigger-row-4C530001230917117524-2"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"drive-trigger-error"_s) == nullptr; }, 5000));
    EXPECT_EQ(text(u"drive-trigger-folder-text"_s), u"Shows/New"_s);

    click(u"drive-trigger-save"_s);
    ASSERT_TRUE(dialog->choice().has_value());
    // attached[1] is partition 2, the row that was tapped, and the folder is returned in its
    // relative form.
    EXPECT_EQ(dialog->choice()->drive, attached[1]);
    EXPECT_EQ(dialog->choice()->folder, u"Shows/New"_s);
}

TEST_F(DriveTriggerDialogTest, AnotherDriveOrOneRefreshedAwayClearsTheChoice) {
    tapRow(u"drive-trigger-row-4C530001230917117524-2"_s);
    ASSERT_TRUE(waitFor(u"drive-trigger-folder"_s));
    nextPick = u"/media/you/TV/Shows"_s;
    click(u"drive-trigger-folder"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(u"drive-trigger-folder-text"_s) == u"Shows"_s; }, 5000));
    // The mark selects a partition just as a tap on its row does. Moving from partition 2 to 1
    // drops the folder Shows, which belonged to the other one.
    click(u"drive-trigger-mark-4C530001230917117524-1"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(u"drive-trigger-folder-text"_s) == u"The whole drive"_s; }, 5000));

    // The selected partition is unplugged; a generic card comes in.
    refreshTo({partitionOf(u"4C530001230917117524"_s, 2, u"/media/you/TV"_s, u"TV"_s),
               partitionOf(u"AAAA-BBBB"_s, 1, u"/media/you/CARD"_s, {})});
    // Partition 2 with the same serial is still attached, yet the choice of partition 1 is gone: a
    // drive is matched by serial and partition together.
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(find(u"drive-trigger-folder"_s), nullptr);
    EXPECT_NE(find(u"drive-trigger-generic-AAAA-BBBB-1"_s), nullptr);

    refreshTo({});
    EXPECT_NE(find(u"drive-trigger-none"_s), nullptr);
}

TEST_F(DriveTriggerDialogTest, AFailedListingSaysWhyAndRefreshTriesAgain) {
    {
        // The lock ends with the block, before the click starts a listing that needs it.
        std::lock_guard lock(mutex);
        failing = true;
    }
    click(u"drive-trigger-refresh"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->findChild<ErrorDetailsRow*>() != nullptr; }, 5000));
    // The dialog's own opening words are followed by the text of the exception thrown in the
    // listing.
    EXPECT_EQ(dialog->findChild<ErrorDetailsRow*>()->errorText(),
              u"VLX could not list the attached drives: lsblk did not answer"_s);
    {
        std::lock_guard lock(mutex);
        failing = false;
    }
    click(u"drive-trigger-refresh"_s);
    // The rows return after a second click, so one failure does not keep the dialog from listing
    // again.
    EXPECT_TRUE(waitFor(u"drive-trigger-row-4C530001230917117524-2"_s));
}

}  // namespace
}  // namespace vlx
