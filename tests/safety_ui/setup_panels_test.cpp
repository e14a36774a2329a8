/*
 * Drives the PIN and password set-up panels as a user would, by filling boxes and pressing
 * buttons, and compares what they show with what the credential store then holds. The fixture
 * hands a panel callbacks that reach the one shared store and run work on background threads, and
 * two more that count saves and removals. Storing ends later on another thread, so a test waits
 * for the panel to go idle, for a counter to move or for the threads to finish before it reads the
 * store. Panels are deleted between the cases of a loop while the store lives on, so a case starts
 * from what earlier ones left.
 */
#include "app/safety/ui/password_editor.h"
#include "app/safety/ui/pin_editor.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/safety_ui/security_page_fixture.h"

#include <QLabel>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace vlx;
using namespace vlx::test;

class SetupPanelsTest : public SecurityPageTest {
protected:
    // The lambdas hold the fixture, not the panel. That is why a store still running when its
    // panel is deleted can finish: it works on pins, which outlives the panel.
    CredentialStoreCalls pinCalls() {
        CredentialStoreCalls calls;
        calls.isSet = [this] { return pins->isPinLockSet(); };
        calls.store = [this](const QString& pin) { return pins->setPin(pin); };
        calls.clear = [this] { return pins->clearPin(); };
        calls.runInBackground = threads.runner();
        return calls;
    }
    // Reaches the password half of the same store. The two locks are independent: either can be
    // set while the other is not.
    CredentialStoreCalls passwordCalls() {
        CredentialStoreCalls calls;
        calls.isSet = [this] { return pins->isPasswordLockSet(); };
        calls.store = [this](const QString& password) { return pins->setPassword(password); };
        calls.clear = [this] { return pins->clearPassword(); };
        calls.runInBackground = threads.runner();
        return calls;
    }

    // The editor type picks the boxes and checks, the calls pick the credential that is written.
    // Nothing ties the two together, so callers must pair PinEditor with pinCalls() and
    // PasswordEditor with passwordCalls().
    template <class Editor>
    Editor* open(CredentialStoreCalls calls) {
        auto* editor = new Editor(
            std::move(calls), [this] { ++saved; }, [this] { ++removed; });
        show(editor);
        return editor;
    }

    // Types both boxes and presses the set button; waits until the panel is idle again.
    void submit(CredentialEditor* editor, const QString& entry, const QString& confirmation) {
        // Setting the text skips the key-by-key input filter of the box, so an entry such as
        // "12a4" gets as far as the check behind the button.
        editor->newBox()->setText(entry);
        editor->confirmBox()->setText(confirmation);
        editor->setButton()->click();
        // Refused and stored entries both end idle, so one wait serves both. Waiting runs the
        // event loop, which the result from the background thread needs to arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isBusy(); }, 5000));
    }

    // Raised by the callbacks given in open(). All panels of a test share them, so the loops set
    // them back to zero before opening the next panel.
    int saved = 0;
    int removed = 0;
};

// The error text decides three expectations at once: the message shown, whether the lock is set
// afterwards, and whether saved is 1 or 0.
struct EntryCase {
    const char* name;
    QString entry;
    QString confirmation;
    QString error;  // empty: accepted
};

TEST_F(SetupPanelsTest, APinIsCheckedInOrderAndStoredTrimmedOnlyWhenAccepted) {
    // The rules apply in the order length, digits, confirmation: "123" against "999" breaks the
    // first and the last and must report the length. Being a digit in Unicode is not enough, only
    // 0 to 9 pass. The accepted case stays last, because the checks after the loop read the PIN it
    // leaves behind.
    const std::vector<EntryCase> cases = {
        {"short even when the confirmation differs", QStringLiteral("123"), QStringLiteral("999"),
         QStringLiteral("PIN must be at least 4 digits.")},
        {"a letter among the digits", QStringLiteral("12a4"), QStringLiteral("12a4"),
         QStringLiteral("PIN must contain digits only.")},
        {"digits of another script", QStringLiteral("١٢٣٤"), QStringLiteral("١٢٣٤"),
         QStringLiteral("PIN must contain digits only.")},
        {"a confirmation that differs", QStringLiteral("1234"), QStringLiteral("1243"),
         QStringLiteral("PINs do not match.")},
        {"blanks around it, confirmed without them", QStringLiteral(" 1234 "), QStringLiteral("1234"), QString()},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A lock left by an earlier accepted case would make a later refusal look as if it had
        // stored something.
        if (pins->isPinLockSet()) {
            ASSERT_TRUE(pins->clearPin());
        }
        saved = 0;
        auto* editor = open<PinEditor>(pinCalls());
        submit(editor, c.entry, c.confirmation);
        EXPECT_EQ(editor->errorText(), c.error);
        EXPECT_EQ(pins->isPinLockSet(), c.error.isEmpty());
        EXPECT_EQ(saved, c.error.isEmpty() ? 1 : 0);
        delete editor;
    }
    // The entry was " 1234 ", six characters. That "1234" is accepted and the recorded length is 4
    // shows the blanks were dropped before both were written.
    EXPECT_TRUE(pins->verifyPinAttempt(QStringLiteral("1234")).accepted());
    EXPECT_EQ(settings->getInt(QStringLiteral("pin_length")), 4);
}

TEST_F(SetupPanelsTest, ThePinBoxesTakeNoNinthDigitAndAnEightDigitPinIsStored) {
    auto* editor = open<PinEditor>(pinCalls());
    // Real key events are needed here, since the limit under test acts while typing. Both boxes
    // drop the ninth digit, so they still match when the button is pressed.
    QTest::keyClicks(editor->newBox(), QStringLiteral("123456789"));
    QTest::keyClicks(editor->confirmBox(), QStringLiteral("123456789"));
    EXPECT_EQ(editor->newBox()->text(), QStringLiteral("12345678"));
    EXPECT_EQ(editor->confirmBox()->text(), QStringLiteral("12345678"));
    editor->setButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 1; }, 5000));
    EXPECT_TRUE(pins->verifyPinAttempt(QStringLiteral("12345678")).accepted());
    EXPECT_EQ(settings->getInt(QStringLiteral("pin_length")), 8);
}

TEST_F(SetupPanelsTest, TypingAfterARefusalKeepsTheErrorUntilTheNextPress) {
    auto* editor = open<PinEditor>(pinCalls());
    submit(editor, QStringLiteral("12"), QStringLiteral("12"));
    // The box now holds "1234", which is long enough, yet the old message must stay because
    // nothing checks the entry until the button is pressed.
    QTest::keyClicks(editor->newBox(), QStringLiteral("34"));
    EXPECT_EQ(editor->errorText(), QStringLiteral("PIN must be at least 4 digits."));
    const auto* error = editor->findChild<QLabel*>(QStringLiteral("pin-editor-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->palette().color(QPalette::WindowText), paletteOf(error).errorTextColor());
    // "1234" against "1235" passes the length and digit rules, so the next press replaces the old
    // message with the one for the confirmation.
    editor->confirmBox()->setText(QStringLiteral("1235"));
    editor->setButton()->click();
    EXPECT_EQ(editor->errorText(), QStringLiteral("PINs do not match."));
}

TEST_F(SetupPanelsTest, APasswordIsTakenExactlyAsTyped) {
    // Unlike a PIN, a password is not trimmed: "secret" and "secret " differ, and "ab de " reaches
    // the six characters only through its trailing blank.
    const std::vector<EntryCase> cases = {
        {"five characters", QStringLiteral("abcde"), QStringLiteral("abcde"),
         QStringLiteral("Password must be at least 6 characters.")},
        {"a confirmation with a trailing blank", QStringLiteral("secret"), QStringLiteral("secret "),
         QStringLiteral("Passwords do not match.")},
        {"six characters with a blank", QStringLiteral("ab de "), QStringLiteral("ab de "), QString()},
    };
    // Nothing clears the lock between cases, so the accepted one has to stay last; placed earlier,
    // it would make the following refusals fail their lock check.
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        saved = 0;
        auto* editor = open<PasswordEditor>(passwordCalls());
        submit(editor, c.entry, c.confirmation);
        EXPECT_EQ(editor->errorText(), c.error);
        EXPECT_EQ(pins->isPasswordLockSet(), c.error.isEmpty());
        EXPECT_EQ(saved, c.error.isEmpty() ? 1 : 0);
        delete editor;
    }
    EXPECT_TRUE(pins->verifyPasswordAttempt(QStringLiteral("ab de ")).accepted());
    EXPECT_FALSE(pins->verifyPasswordAttempt(QStringLiteral("ab de")).accepted());
}

TEST_F(SetupPanelsTest, TheEyeShowsAndHidesBothPasswordBoxes) {
    auto* editor = open<PasswordEditor>(passwordCalls());
    // The tooltip names what the next press does, not the present state. One button switches both
    // boxes together.
    EXPECT_EQ(editor->eyeButton()->toolTip(), QStringLiteral("Show password"));
    for (QLineEdit* box : {editor->newBox(), editor->confirmBox()}) EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    editor->eyeButton()->click();
    EXPECT_EQ(editor->eyeButton()->toolTip(), QStringLiteral("Hide password"));
    for (QLineEdit* box : {editor->newBox(), editor->confirmBox()}) EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
    editor->eyeButton()->click();
    for (QLineEdit* box : {editor->newBox(), editor->confirmBox()}) EXPECT_EQ(box->echoMode(), QLineEdit::Password);
}

TEST_F(SetupPanelsTest, TheDisableButtonShowsOnlyWhileACredentialIsSet) {
    auto* without = open<PinEditor>(pinCalls());
    // Whether a PIN is set is asked in the background. Without waiting for the threads and then
    // delivering their events, the button could be hidden merely because the answer had not come
    // yet.
    ASSERT_TRUE(threads.waitForDone());
    QCoreApplication::processEvents();
    EXPECT_TRUE(without->disableButton()->isHidden());
    delete without;

    storeCredentials(QStringLiteral("4321"));
    auto* with = open<PinEditor>(pinCalls());
    EXPECT_TRUE(QTest::qWaitFor([&] { return with->disableButton()->isVisible(); }, 5000));
}

TEST_F(SetupPanelsTest, RemovingTheLastCredentialAlsoTurnsTheEraseOff) {
    struct Case {
        const char* name;
        bool passwordToo;
        // No value means that erasing is off. With the PIN as the only credential the limit of 12
        // goes with it; while a password remains, the 12 must stay.
        std::optional<int> limitAfter;
    };
    for (const Case& c : {Case{"only a PIN", false, std::nullopt}, Case{"a password stays", true, 12}}) {
        SCOPED_TRACE(c.name);
        storeCredentials(QStringLiteral("4321"),
                         c.passwordToo ? std::optional(QStringLiteral("letmein")) : std::nullopt);
        ASSERT_TRUE(pins->attempts().setEraseAfterAttempts(12));
        removed = 0;
        auto* editor = open<PinEditor>(pinCalls());
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->disableButton()->isVisible(); }, 5000));
        editor->disableButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return removed == 1; }, 5000));
        EXPECT_FALSE(pins->isPinLockSet());
        // The stored limit is itself optional inside the result, and value_or(std::nullopt)
        // flattens the two levels into one that can be compared with limitAfter.
        EXPECT_EQ(pins->attempts().eraseAfterAttempts().value_or(std::nullopt), c.limitAfter);
        delete editor;
        // A password left here would still count as a remaining credential in a case added after
        // this one.
        if (c.passwordToo) {
            ASSERT_TRUE(pins->clearPassword());
        }
    }
}

TEST_F(SetupPanelsTest, APanelClosedWhileStoringTellsNobodyButTheStoreCompletes) {
    auto* editor = open<PinEditor>(pinCalls());
    editor->newBox()->setText(QStringLiteral("5555"));
    editor->confirmBox()->setText(QStringLiteral("5555"));
    editor->setButton()->click();
    EXPECT_TRUE(editor->isBusy());
    EXPECT_FALSE(editor->setButton()->isEnabled());
    delete editor;
    ASSERT_TRUE(threads.waitForDone());
    // Delivers whatever the finished work queued for the panel. Only after this does a count of
    // zero mean that the callback was dropped and not just still on its way.
    QCoreApplication::processEvents();
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(pins->verifyPinAttempt(QStringLiteral("5555")).accepted());
}

}  // namespace
