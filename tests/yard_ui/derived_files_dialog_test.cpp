/*
 * Drives the dialog that asks which derived files to rename along with their source, then the
 * calls that tie a cascade's notices to a panel. Each dialog test opens it over a shown window,
 * acts on its widgets by object name and reads the answer from a future. The answer is the set of
 * ids still ticked, or nothing when the dialog is closed without renaming. Large cascades add a
 * typed confirmation and ignore clicks outside.
 */
#include "app/yard/ui/relations/derived_files_dialog.h"
#include "app/ui_kit/notices.h"
#include "app/yard/ui/relations/pipeline_cascade_calls.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

// Ids run from 1 to count and reappear both in the checkbox names, such as "derived-file-2", and
// in the answer, so a test can match a tick to its id.
std::vector<CascadeCandidate> candidates(int count) {
    std::vector<CascadeCandidate> made;
    for (int index = 1; index <= count; ++index) {
        made.push_back(CascadeCandidate{
            index, 100 + index,
            DerivedNamePlan{QStringLiteral("/media/Old.%1.srt").arg(index), QStringLiteral("Show.%1.srt").arg(index),
                            QString::fromLatin1(kSubtitleOf), QStringLiteral("forced")}});
    }
    return made;
}

class DerivedFilesDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
    std::optional<std::optional<QSet<qint64>>> answer_;
    QFuture<std::optional<QSet<qint64>>> pending_;

    // The dialog must exist as soon as the chooser returns, since it is looked up without running
    // the event loop. The check here is a non-fatal one because a fatal assertion cannot be used
    // in a function that returns a value, so each test asserts the pointer again.
    DerivedFilesDialog* open(int count) {
        // Larger than the dialog's limit of 560 by 480, which leaves room in the window for a
        // click that misses the dialog.
        window_->resize(800, 600);
        window_->show();
        pending_ = chooseDerivedFiles(window_.get())(candidates(count), QStringLiteral("Show"), isLargeCascade(count));
        auto* dialog = window_->findChild<DerivedFilesDialog*>(QStringLiteral("derived-files-dialog"));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static QPushButton* renameButton(DerivedFilesDialog* dialog) {
        return dialog->findChild<QPushButton*>(QStringLiteral("derived-files-rename"));
    }
    // Runs the event loop for up to five seconds until the future finishes. Nothing comes back
    // both for a dismissed dialog and for a timeout, but a timeout also fails the expectation. The
    // result count is checked first because a future can finish without holding a result.
    std::optional<QSet<qint64>> closedWith() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending_.isFinished(); }, 5000));
        return pending_.isFinished() && pending_.resultCount() > 0 ? pending_.result() : std::nullopt;
    }
};

TEST_F(DerivedFilesDialogTest, OneFileSpeaksInTheSingular) {
    DerivedFilesDialog* dialog = open(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename related files?"));
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("derived-files-intro"))
                    ->text()
                    .startsWith(QStringLiteral("1 derived file can be renamed alongside \"Show\".")));
    EXPECT_EQ(renameButton(dialog)->text(), QStringLiteral("Rename 1 file"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("derived-file-kind"))->text(),
              QStringLiteral("Subtitle · forced"));
    EXPECT_EQ(dialog->findChild<QFrame*>(QStringLiteral("derived-files-large")), nullptr);
    EXPECT_LE(dialog->maximumWidth(), 560);
    EXPECT_LE(dialog->maximumHeight(), 480);
}

TEST_F(DerivedFilesDialogTest, TheButtonCountsTheTickedFilesAndAnswersWithThem) {
    DerivedFilesDialog* dialog = open(3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(renameButton(dialog)->text(), QStringLiteral("Rename 3 files"));
    // Files start ticked, so a click takes one out: 3 becomes 2, and the answer keeps ids 1 and 3.
    dialog->findChild<QCheckBox*>(QStringLiteral("derived-file-2"))->click();
    EXPECT_EQ(renameButton(dialog)->text(), QStringLiteral("Rename 2 files"));

    renameButton(dialog)->click();

    EXPECT_EQ(closedWith(), (QSet<qint64>{1, 3}));
}

TEST_F(DerivedFilesDialogTest, UntickingEveryFileLeavesOnlyCancel) {
    DerivedFilesDialog* dialog = open(2);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>(QStringLiteral("derived-file-1"))->click();
    dialog->findChild<QCheckBox*>(QStringLiteral("derived-file-2"))->click();
    EXPECT_FALSE(renameButton(dialog)->isEnabled());

    dialog->findChild<QPushButton*>(QStringLiteral("derived-files-cancel"))->click();

    // Cancelling answers with no set at all, which is different from an empty set.
    EXPECT_EQ(closedWith(), std::nullopt);
}

TEST_F(DerivedFilesDialogTest, ALargeCascadeWaitsForTheNameTypedInItsOwnCase) {
    // 21 is the smallest large cascade; the test with 20 files below covers the other side of the
    // limit.
    DerivedFilesDialog* dialog = open(21);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("derived-files-large-title"))->text(),
              QStringLiteral("Large cascade (21 files)."));
    auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("derived-files-confirm"));
    ASSERT_NE(typed, nullptr);
    EXPECT_FALSE(renameButton(dialog)->isEnabled());
    // Only the case differs from "Show", and that is enough to keep the button disabled.
    QTest::keyClicks(typed, QStringLiteral("show"));
    EXPECT_FALSE(renameButton(dialog)->isEnabled());

    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog->isVisible());

    // Typed keys are added to what is there, so without clearing the field would hold "showShow ".
    typed->clear();
    // The trailing space is on purpose: surrounding blanks are forgiven although letter case is
    // not.
    QTest::keyClicks(typed, QStringLiteral("Show "));
    EXPECT_TRUE(renameButton(dialog)->isEnabled());
    renameButton(dialog)->click();
    EXPECT_EQ(closedWith()->size(), 21);
}

TEST_F(DerivedFilesDialogTest, ClickingOutsideASmallCascadeClosesItWithNothing) {
    DerivedFilesDialog* dialog = open(20);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QFrame*>(QStringLiteral("derived-files-large")), nullptr);

    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, QPoint(5, 5));

    EXPECT_EQ(closedWith(), std::nullopt);
}

TEST_F(DerivedFilesDialogTest, EscapeClosesEvenALargeCascade) {
    DerivedFilesDialog* dialog = open(21);
    ASSERT_NE(dialog, nullptr);
    // Escape is a deliberate way out, so it works where a click outside is ignored, and without
    // typing the name.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(closedWith(), std::nullopt);
}

TEST(PipelineCascadeCalls, TellThePanelsNoticesOnlyWhileThePanelIsShown) {
    QWidget window;
    // Created before the window is shown, because Qt shows only the children that exist at that
    // moment. It is a plain pointer since the test deletes the panel before the window goes.
    auto* panel = new QWidget(&window);
    window.resize(800, 600);
    window.show();
    const CascadeAfterRunCalls calls = pipelineCascadeCalls(panel);
    EXPECT_TRUE(calls.isPanelShown());

    calls.showNotice(CascadeNotice{QStringLiteral("A related file could not be renamed to match"),
                                   QStringLiteral("a.srt: Target file already exists"), QStringLiteral("Next")});
    // Searched from the window, as the notice need not be a child of the panel itself.
    const QList<NoticeBar*> bars = window.findChildren<NoticeBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0]->title(), QStringLiteral("A related file could not be renamed to match"));

    panel->hide();
    EXPECT_FALSE(calls.isPanelShown());
    // The calls outlive the panel here, as they can when a run ends after its panel was closed.
    // They have to report it as not shown instead of touching the deleted widget.
    delete panel;
    EXPECT_FALSE(calls.isPanelShown());
}

}  // namespace
}  // namespace vlx
