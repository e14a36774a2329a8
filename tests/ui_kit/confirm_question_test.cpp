/*
 * Answers confirmation and message boxes the way a user would, by clicking their buttons or
 * sending them keys, and checks what the caller gets back. The calls that wait for an answer block
 * the test, so each answer is queued beforehand with onNextQuestion() and runs while the box is
 * up. The calls that do not wait return with the box already open; the test finds it under the
 * page by object name, clicks it and then runs the pending deletions. Several tests remove the
 * page while its box is still open.
 */
#include "app/ui_kit/confirm_question.h"

#include "app/ui_kit/list_rows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using vlx::askToConfirm;

// Acts on the question that opens next, once it is shown.
void onNextQuestion(std::function<void(QMessageBox&)> act) {
    // The zero timer fires once an event loop runs, which is the one the box starts while it
    // waits. So this must be called before the blocking call, and the action is moved into the
    // timer because it runs after this function has returned.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // On failure this leaves only the lambda: the failure is recorded and the action is not
        // run.
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

// Finds the button by its visible text, and clicks nothing if no label matches. The loop goes on
// after a click, so the buttons must outlive it; the tests of open questions run deferred
// deletions only after this returns.
void clickButton(QMessageBox& box, const QString& label) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == label) button->click();
}

TEST(ConfirmQuestion, OnlyTheAcceptButtonConfirms) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool confirmed;
    };
    const Case cases[] = {
        {"accept", [](QMessageBox& box) { clickButton(box, QStringLiteral("Rename")); }, true},
        {"cancel", [](QMessageBox& box) { clickButton(box, QStringLiteral("Keep")); }, false},
        {"escape",
         [](QMessageBox& box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // Sent straight to the box and handled before the call returns, so the result does
             // not depend on which widget has the keyboard.
             QApplication::sendEvent(&box, &escape);
         },
         false},
    };
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        // The text is copied out here, while the box is known to exist, and compared after the
        // question has returned.
        onNextQuestion([&c, &text](QMessageBox& box) {
            text = box.text();
            // With no default named by the caller, the cancelling button is the default one, so a
            // stray Return does not confirm.
            EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Keep"));
            c.answer(box);
        });
        EXPECT_EQ(askToConfirm(&parent, QStringLiteral("Rename file"), QStringLiteral("a.mkv → b.mkv"),
                               QStringLiteral("Keep"), QStringLiteral("Rename")),
                  c.confirmed);
        EXPECT_EQ(text, QStringLiteral("a.mkv → b.mkv"));
    }
}

TEST(ConfirmQuestion, APageClosedWhileItAsksGetsNoAnswerAndNoCrash) {
    auto* page = new QWidget;
    // Deletes the page from inside the box's own event loop, while askToConfirm() is still waiting
    // further up the stack. The call must then return false. The page is freed here, so the test
    // does not delete it again.
    onNextQuestion([page](QMessageBox&) { delete page; });
    EXPECT_FALSE(askToConfirm(page, QStringLiteral("Fix match on server"), QStringLiteral("Fix it?"),
                              QStringLiteral("Cancel"), QStringLiteral("Fix on server")));
}

TEST(ConfirmQuestion, RichTextIsShownAsMarkup) {
    QWidget parent;
    // Starts as the opposite of what is expected, so the final check also proves that the callback
    // ran.
    Qt::TextFormat shown = Qt::PlainText;
    onNextQuestion([&shown](QMessageBox& box) {
        shown = box.textFormat();
        clickButton(box, QStringLiteral("Cancel"));
    });
    EXPECT_FALSE(askToConfirm(&parent, QStringLiteral("Rename file"), QStringLiteral("<b>New: b.mkv</b>"),
                              QStringLiteral("Cancel"), QStringLiteral("Rename"), Qt::RichText));
    EXPECT_EQ(shown, Qt::RichText);
}

TEST(ConfirmQuestion, ReturnGivesTheAnswerTheQuestionNamesAndTheBoxCarriesItsLook) {
    struct Case {
        const char* name;
        // Which answer Return gives. The rest of the question is the same in both rows, so the
        // differing result can come only from this.
        vlx::QuestionDefault returnAnswers;
        bool confirmed;
    };
    const Case cases[] = {
        {"return cancels", vlx::QuestionDefault::cancel, false},
        {"return accepts", vlx::QuestionDefault::accept, true},
    };
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vlx::ConfirmQuestion question;
        question.title = QStringLiteral("Remove destination?");
        question.text = QStringLiteral("Remove \"Office NAS\"?");
        // The cancel label is left unset, so the cancel button is looked up by its object name and
        // not by its text.
        question.accept = QStringLiteral("Remove");
        question.tone = vlx::QuestionTone::warning;
        question.returnAnswers = c.returnAnswers;
        question.destructive = true;
        question.boxName = QStringLiteral("removeQuestion");
        question.cancelName = QStringLiteral("removeCancel");
        question.acceptName = QStringLiteral("removeAccept");
        onNextQuestion([](QMessageBox& box) {
            EXPECT_EQ(box.objectName(), QStringLiteral("removeQuestion"));
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            auto* accept = box.findChild<QPushButton*>(QStringLiteral("removeAccept"));
            ASSERT_NE(accept, nullptr);
            // The destructive flag must show in both the button's role and its class.
            EXPECT_EQ(box.buttonRole(accept), QMessageBox::DestructiveRole);
            EXPECT_NE(qobject_cast<vlx::DangerButton*>(accept), nullptr);
            ASSERT_NE(box.findChild<QPushButton*>(QStringLiteral("removeCancel")), nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // The key goes to the box and not to a button, so the box itself has to turn Return
            // into a press of its default button.
            QApplication::sendEvent(&box, &enter);
        });
        EXPECT_EQ(askToConfirm(&parent, question), c.confirmed);
    }
}

// "Send 3 files?", its box named `boxName`.
vlx::ConfirmQuestion sendQuestion(const char* boxName) {
    vlx::ConfirmQuestion question;
    question.title = QStringLiteral("Send to Switching Yard");
    question.text = QStringLiteral("Send 3 files?");
    question.cancel = QStringLiteral("Stay here");
    question.accept = QStringLiteral("Send");
    question.boxName = QString::fromLatin1(boxName);
    return question;
}

// The question that does not wait: the answer arrives later, once, and only
// to a page that is still there.
TEST(ConfirmQuestion, AnOpenQuestionRunsItsActionOnlyWhenAcceptedOverALivingPage) {
    struct Case {
        const char* name;
        const char* button;
        bool closePageFirst;
        // A count and not a flag, so an action that runs twice fails as well.
        int runs;
    };
    const Case cases[] = {
        {"accepted", "Send", false, 1},
        {"cancelled", "Stay here", false, 0},
        {"page closed, then accepted", "Send", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<QWidget>();
        page->show();
        int runs = 0;
        vlx::openConfirmQuestion(page.get(), sendQuestion("openQuestion"), [&runs] { ++runs; });
        // The call above has already returned, and the box is there as a child of the page. The
        // QPointer turns null when the box is deleted, which the last check relies on.
        QPointer<QMessageBox> box = page->findChild<QMessageBox*>(QStringLiteral("openQuestion"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        if (c.closePageFirst) {
            // A widget deletes its children, so the box is detached first to outlive the page.
            // Without this there would be no button left to click, and the case of accepting after
            // the page has gone could not be tried.
            box->setParent(nullptr);
            page.reset();
        }
        clickButton(*box, QString::fromUtf8(c.button));
        // No event loop runs in the test body, so a box that deletes itself later would stay
        // alive. This runs the pending deletions before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(box.isNull());
    }
}

// The form that hears "cancel" too: one answer, and none to a page gone.
TEST(ConfirmQuestion, AnOpenQuestionThatHearsCancelAnswersOnceOverALivingPage) {
    struct Case {
        const char* name;
        const char* button;
        bool closePageFirst;
        // Every answer in the order received, so {true} tells one acceptance from none and from
        // two. A page that is gone expects an empty list, not a false.
        std::vector<bool> answers;
    };
    const Case cases[] = {
        {"accepted", "Send", false, {true}},
        {"cancelled", "Stay here", false, {false}},
        {"page closed, then accepted", "Send", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<QWidget>();
        page->show();
        std::vector<bool> answers;
        vlx::openConfirmAnswer(page.get(), sendQuestion("answeredQuestion"),
                               [&answers](bool accepted) { answers.push_back(accepted); });
        QPointer<QMessageBox> box = page->findChild<QMessageBox*>(QStringLiteral("answeredQuestion"));
        ASSERT_NE(box, nullptr);
        if (c.closePageFirst) {
            // Detached before the page is destroyed, so that the box is still there to be
            // accepted.
            box->setParent(nullptr);
            page.reset();
        }
        clickButton(*box, QString::fromUtf8(c.button));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers, c.answers);
        EXPECT_TRUE(box.isNull());
    }
}

TEST(ConfirmQuestion, ACheckBoxAnswersItsStateOnlyWithTheAcceptButton) {
    struct Case {
        const char* name;
        bool untick;
        const char* button;
        // Three outcomes: true or false is the box's tick after accepting, and no value means the
        // question was cancelled. "Unticked" and "cancelled" must not be confused, since only the
        // first goes ahead.
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"kept ticked", false, "Move", true},
        {"unticked", true, "Move", false},
        {"cancelled", false, "Cancel", std::nullopt},
    };
    vlx::ConfirmQuestion question;
    question.title = QStringLiteral("Apply recommendations?");
    question.text = QStringLiteral("Two copies go.");
    question.accept = QStringLiteral("Move");
    // The label, the starting tick and the object name by which the test finds the check box.
    question.checkBox = vlx::QuestionCheckBox{QStringLiteral("First save the subtitles"), true, QStringLiteral("save")};
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool startedTicked = false;
        onNextQuestion([&c, &startedTicked](QMessageBox& box) {
            auto* save = box.findChild<QCheckBox*>(QStringLiteral("save"));
            ASSERT_NE(save, nullptr);
            // Read before any change. The cancelled row comes after the unticked one and uses the
            // same question, so it also shows that an earlier untick does not carry over.
            startedTicked = save->isChecked();
            if (c.untick) save->setChecked(false);
            clickButton(box, QString::fromUtf8(c.button));
        });
        EXPECT_EQ(vlx::askToConfirmWithCheck(&parent, question), c.answer);
        EXPECT_TRUE(startedTicked);
    }
}

TEST(ConfirmQuestion, AMessageShowsItsPlainTextWithOneButtonAndSurvivesItsPageGoing) {
    QWidget parent;
    QStringList buttons;
    // Starts as rich text, so reading plain text afterwards proves that the callback saw the box.
    Qt::TextFormat format = Qt::RichText;
    QString name;
    onNextQuestion([&](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        format = box.textFormat();
        name = box.objectName();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    });
    vlx::MessageToRead message;
    message.title = QStringLiteral("Could not save");
    // Holds markup on purpose: as plain text the tags are shown as typed, so a file name with such
    // characters is not changed by formatting.
    message.text = QStringLiteral("<b>a.srt</b> is read-only");
    message.boxName = QStringLiteral("save-problem");
    vlx::showMessage(&parent, message);
    // Comparing the whole list checks both the label and that there is no second button.
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(name, QStringLiteral("save-problem"));

    // There is no answer to compare here: the check is that showMessage() returns after its page
    // was deleted under it.
    auto* page = new QWidget;
    onNextQuestion([page](QMessageBox&) { delete page; });
    vlx::showMessage(page, message);
}

}  // namespace
