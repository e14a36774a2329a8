// The credential prompts and the lockout dialog as a person sees them:
// offscreen, answered with the keyboard and the buttons.
#include "app/safety/ui/credential_prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The tests build the prompt and lockout dialogs directly, drive them with key events and button
// clicks, and read the outcome from result(), secret() or the submitted signal. Child widgets are
// found by object name, so those names are part of what is tested. Cases that type first show the
// dialog and wait until its window is active, because keyboard focus depends on that.
QString labelText(const QDialog& dialog, const QString& name) {
    const auto* label = dialog.findChild<QLabel*>(name);
    // A missing label reads as an empty string, so a comparison with the expected sentence fails
    // instead of dereferencing null.
    return label ? label->text() : QString();
}

// One row serves both kinds of prompt: confirmIdentity spells the request out in the instruction
// label and leaves the box without a hint, while authenticateDelete has no such label and hints
// inside the box.
struct Facts {
    bool pin;
    bool password;
    QString instruction;
    QString placeholder;
};

TEST(CredentialPrompt, AsksForTheCredentialsThatAreSet) {
    const std::vector<Facts> cases = {
        {true, false, u"Enter your current PIN to continue."_s, u"PIN"_s},
        {false, true, u"Enter your current password to continue."_s, u"Password"_s},
        {true, true, u"Enter your current PIN or password to continue."_s, u"PIN or password"_s},
    };
    for (const Facts& c : cases) {
        // The placeholder differs in each row, so it identifies the failing one.
        SCOPED_TRACE(c.placeholder.toStdString());
        CredentialPromptDialog confirm(CredentialPromptKind::confirmIdentity, u"You are about to wipe the audit log."_s,
                                       {c.pin, c.password, std::nullopt});
        EXPECT_EQ(confirm.windowTitle(), u"Confirm it is you"_s);
        EXPECT_EQ(labelText(confirm, u"credential-lead"_s), u"You are about to wipe the audit log."_s);
        EXPECT_EQ(labelText(confirm, u"credential-instruction"_s), c.instruction);
        EXPECT_TRUE(confirm.secretBox()->placeholderText().isEmpty());

        CredentialPromptDialog remove(CredentialPromptKind::authenticateDelete, u"Delete Film.mkv?"_s,
                                      {c.pin, c.password, std::nullopt});
        EXPECT_EQ(remove.windowTitle(), u"Authentication required"_s);
        EXPECT_EQ(remove.findChild<QLabel*>(u"credential-instruction"_s), nullptr);
        EXPECT_EQ(remove.secretBox()->placeholderText(), c.placeholder);
    }
}

TEST(CredentialPrompt, ShowsTheEraseWarningInBoldOnlyWhenThereIsOne) {
    const QString warning = u"2 more wrong attempts erase VLX's data on this computer."_s;
    CredentialPromptDialog warned(CredentialPromptKind::authenticateDelete, u"Delete it?"_s, {true, false, warning});
    const auto* shown = warned.findChild<QLabel*>(u"credential-erase-warning"_s);
    // Fatal on purpose, since the next lines dereference the label.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), warning);
    EXPECT_GE(shown->font().weight(), QFont::Bold);

    CredentialPromptDialog calm(CredentialPromptKind::confirmIdentity, std::nullopt, {true, false, std::nullopt});
    // findChild also finds hidden children, so null means that the label was never created, not
    // merely hidden.
    EXPECT_EQ(calm.findChild<QLabel*>(u"credential-erase-warning"_s), nullptr);
    EXPECT_EQ(calm.findChild<QLabel*>(u"credential-lead"_s), nullptr) << "no reason, no lead paragraph";
}

TEST(CredentialPrompt, TheBoxHidesWhatIsTypedAndEnterAnswersLikeTheRightButton) {
    CredentialPromptDialog dialog(CredentialPromptKind::authenticateDelete, u"Delete it?"_s, {true, true, {}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
    EXPECT_TRUE(dialog.secretBox()->hasFocus()) << "the box takes the keyboard when the prompt opens";
    EXPECT_EQ(dialog.secretBox()->echoMode(), QLineEdit::Password);
    // 32767 is QLineEdit's own default, so this fails as soon as the prompt sets a shorter limit.
    EXPECT_EQ(dialog.secretBox()->maxLength(), 32767) << "no length limit";
    QTest::keyClicks(dialog.secretBox(), u"hunter22"_s);
    QTest::keyClick(dialog.secretBox(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The entry must still be readable after the dialog has been accepted.
    EXPECT_EQ(dialog.secret(), u"hunter22"_s);
}

TEST(CredentialPrompt, CancelEscapeAndClosingGiveNoAnswer) {
    for (const char* way : {"Cancel", "Escape", "close"}) {
        SCOPED_TRACE(way);
        CredentialPromptDialog dialog(CredentialPromptKind::confirmIdentity, std::nullopt, {true, false, {}});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
        QTest::keyClicks(dialog.secretBox(), u"1234"_s);
        // Wrapping the pointer in QByteArray compares the characters, not the addresses.
        if (QByteArray(way) == "Cancel") {
            dialog.findChild<QPushButton*>(u"credential-cancel"_s)->click();
        } else if (QByteArray(way) == "Escape") {
            QTest::keyClick(dialog.secretBox(), Qt::Key_Escape);
        } else {
            dialog.close();
        }
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // A new QDialog already reports Rejected, so it is the hidden window that shows the prompt
        // really closed.
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(CredentialPrompt, WhileAnEntryIsCheckedTheDialogTakesNoSecondAnswer) {
    CredentialPromptDialog dialog(CredentialPromptKind::confirmIdentity, std::nullopt, {true, false, {}});
    // In this mode Return emits submitted and leaves the dialog open. The slot below only records
    // the entry and never reports an outcome, so the check stays pending for the rest of the test.
    dialog.setChecksBeforeClosing(true);
    QStringList submitted;
    QObject::connect(&dialog, &CredentialPromptDialog::submitted, [&](const QString& entry) { submitted << entry; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
    QTest::keyClicks(dialog.secretBox(), u"1234"_s);
    QTest::keyClick(dialog.secretBox(), Qt::Key_Return);
    QTest::keyClick(dialog.secretBox(), Qt::Key_Return);
    dialog.findChild<QPushButton*>(u"credential-confirm"_s)->click();
    QTest::keyClick(dialog.secretBox(), Qt::Key_Escape);
    // Escape and a direct reject() are both refused while the check is pending, so code that calls
    // reject() cannot close the prompt early either.
    dialog.reject();
    EXPECT_EQ(submitted, QStringList{u"1234"_s}) << "one entry, checked once";
    EXPECT_TRUE(dialog.isVisible()) << "the check's outcome decides how the prompt closes";
    EXPECT_FALSE(dialog.findChild<QPushButton*>(u"credential-confirm"_s)->isEnabled());
}

TEST(LockoutDialog, SaysHowLongTheLockoutStillRuns) {
    // Minutes round up: 61 seconds reads as 2 minutes, so the text never promises too short a
    // wait. Below 60 the seconds are shown as they are, and both units have a singular at 1.
    const std::vector<std::pair<int, QString>> cases = {
        {61, u"Try again in 2 minutes."_s},
        {60, u"Try again in 1 minute."_s},
        {59, u"Try again in 59 seconds."_s},
        {1, u"Try again in 1 second."_s},
    };
    for (const auto& [seconds, text] : cases) {
        LockoutDialog dialog(seconds);
        EXPECT_EQ(dialog.windowTitle(), u"Too many attempts"_s);
        EXPECT_EQ(labelText(dialog, u"lockout-text"_s), text);
        EXPECT_LE(dialog.maximumWidth(), 368);
        EXPECT_LE(dialog.maximumHeight(), 756);
    }
    LockoutDialog dialog(30);
    dialog.show();
    dialog.findChild<QPushButton*>(u"lockout-close"_s)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vlx
