/*
 * Checks the two dialogs that ask about library roots by pressing their buttons and reading the
 * answer back from the dialog object. They are never run with exec(), so the tests need no nested
 * event loop and can inspect a dialog after it has been answered.
 */
#include "app/catalog/ui/root_kind_dialog.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "tests/catalog/qt_printing.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// The starting kind comes from the folder's name: "Stuff" gives no hint and starts as Mixed, while
// "TV Shows" starts as Tv. Only the last path component appears in the title.
TEST(RootKindDialog, StartsWithTheGuessAndAnswersTheChosenKind) {
    RootKindDialog mixed(QStringLiteral("/media/Stuff"));
    EXPECT_EQ(mixed.windowTitle(), QStringLiteral("What is in \"Stuff\"?"));
    EXPECT_EQ(mixed.selectedKind(), RootKind::Mixed);
    EXPECT_TRUE(mixed.choiceFor(RootKind::Mixed)->isChecked());
    QTest::mouseClick(mixed.addButton(), Qt::LeftButton);
    EXPECT_EQ(mixed.result(), QDialog::Accepted);
    EXPECT_EQ(mixed.selectedKind(), RootKind::Mixed);

    RootKindDialog shows(QStringLiteral("/media/TV Shows"));
    EXPECT_EQ(shows.selectedKind(), RootKind::Tv);
    shows.choiceFor(RootKind::Home)->click();
    EXPECT_EQ(shows.selectedKind(), RootKind::Home);
    EXPECT_FALSE(shows.choiceFor(RootKind::Tv)->isChecked());
    QTest::mouseClick(shows.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(shows.result(), QDialog::Rejected);
}

TEST(RootQuestionDialog, AnswersByTheButtonPressedAndNothingOtherwise) {
    RootQuestionText question;
    question.title = QStringLiteral("Remove library folder?");
    question.text = QStringLiteral("Remove it?");
    question.secondLabel = QStringLiteral("Keep items");
    question.primaryLabel = QStringLiteral("Remove items");
    // The number is an index into the buttons array below: 0 is cancel, 1 the second button, 2 the
    // primary one.
    const std::pair<int, RootQuestionAnswer> cases[] = {
        {0, RootQuestionAnswer::none}, {1, RootQuestionAnswer::second}, {2, RootQuestionAnswer::primary}};
    for (const auto& [button, answer] : cases) {
        // A new dialog for each case, so an answer cannot carry over from the one before.
        RootQuestionDialog dialog(question);
        QPushButton* buttons[] = {dialog.cancelButton(), dialog.secondButton(), dialog.primaryButton()};
        EXPECT_EQ(buttons[1]->text(), QStringLiteral("Keep items"));
        QTest::mouseClick(buttons[button], Qt::LeftButton);
        EXPECT_EQ(dialog.answer(), answer) << button;
    }
    RootQuestionDialog closed(question);
    // Closes the dialog without any button, which has to count as no answer.
    closed.reject();
    EXPECT_EQ(closed.answer(), RootQuestionAnswer::none);
    // Without a second label there is no second button, so code that reads secondButton() must
    // allow for null.
    question.secondLabel.reset();
    RootQuestionDialog twoButtons(question);
    EXPECT_EQ(twoButtons.secondButton(), nullptr);
}

}  // namespace
}  // namespace vlx::test
