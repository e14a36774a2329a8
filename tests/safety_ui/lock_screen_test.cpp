/*
 * Drives the lock screen with real key presses and clicks and checks what a person would see: the
 * dots, the status lines, which controls are enabled and where the keyboard sits. Each test builds
 * a ScreenFixture, sets a PIN or password before calling open(), and then acts on widgets found by
 * object name. Credential results arrive through the event loop, so tests wait for a line or for
 * the unlocked signal instead of checking at once. Lockout time comes from the fixture's manual
 * clock, while the waits themselves run on real time with a limit.
 */
#include "app/safety/ui/lock_screen.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_flow.h"
#include "app/safety/lock/unlock_session.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using vlx::LockScreen;

// The lock screen over a real secure store (kept as plain text; `keyringLocked`
// makes its key unavailable as a locked desktop keyring does), real settings
// and a hand-moved clock, shown and active as the window's only screen.
struct ScreenFixture {
    // Members are built in the order they are declared, and the later ones use the earlier ones:
    // the store and settings need this folder's path, the PIN service needs both of them and the
    // clock. Moving a declaration would hand a constructor something not yet built.
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    std::shared_ptr<std::atomic<bool>> keyringLocked = std::make_shared<std::atomic<bool>>(false);
    vlx::VlxSecureStorage store{dir.filePath(QStringLiteral("support")), transforms(keyringLocked)};
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    vlx::PinService pins{&store, settings, clock, {}};
    vlx::UnlockSession session{settings};
    vlx::test::BackgroundThreads threads;
    vlx::test::LogCapture log;
    std::unique_ptr<LockScreen> screen;
    QList<QWidget*> forgotCalls;

    // Static because it runs while the store member is being initialised, before the fixture is
    // complete. The flag comes in by value, so the lambda keeps it alive for as long as the store
    // holds the transforms.
    static vlx::SecureStoreTransforms transforms(std::shared_ptr<std::atomic<bool>> locked) {
        const auto passThrough = [locked](const QByteArray& bytes) -> vlx::Result<QByteArray, vlx::SecureStoreError> {
            if (locked->load())
                return tl::make_unexpected(vlx::SecureStoreError{
                    vlx::SecureStoreErrorKind::KeyUnavailable, QStringLiteral("the keyring is locked"), {}});
            return bytes;
        };
        return {passThrough, passThrough};
    }

    // The screen goes first so that it can hand no more work to the threads. They are then closed
    // while the PIN service, session and settings, which their work may use, still exist, because
    // members are destroyed only after this body.
    ~ScreenFixture() {
        screen.reset();
        threads.close();
    }

    // Opens the screen and waits until the input it starts in has the keyboard.
    void open(const QString& input = QStringLiteral("lockScreenPinEntry")) {
        auto* flow = new vlx::UnlockFlow(pins, session, settings, threads.runner(), clock);
        // The reset callback only records the widget it is given, so a test can press the link
        // without starting a reset.
        screen = std::make_unique<LockScreen>(flow, nullptr, [this](QWidget* parent) { forgotCalls.append(parent); });
        screen->resize(480, 720);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        // An active window is not enough, as the starting input may get the keyboard a little
        // later. The log line tells when that has happened, and the check below confirms that Qt
        // agrees.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return log.contains(QStringLiteral("LockScreen: \"%1\" has the keyboard").arg(input)); }, 5000));
        ASSERT_EQ(QApplication::focusWidget(), find<QWidget>(input));
    }

    template <class W>
    W* find(const QString& name) const {
        // A missing widget is reported with its name and null is returned, so the failure shows
        // which name was looked up.
        W* widget = screen->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QWidget* pinEntry() const { return find<QWidget>(QStringLiteral("lockScreenPinEntry")); }
    QAbstractButton* digitKey(int digit) const {
        return find<QAbstractButton>(QStringLiteral("lockScreenDigit%1").arg(digit));
    }
    // The line's text while it is shown, else nothing.
    std::optional<QString> line(const QString& name) const {
        const auto* label = find<QLabel>(name);
        // isVisibleTo() asks whether the label would show if the screen were shown, so the answer
        // rests on the label and its parents inside the screen, not on the window's own state.
        return label->isVisibleTo(screen.get()) ? std::optional(label->text()) : std::nullopt;
    }
    // A hidden line gives nullopt, which never equals the text, so this waits for the line to be
    // both shown and worded exactly so.
    [[nodiscard]] bool waitForLine(const QString& name, const QString& text) const {
        return QTest::qWaitFor([&] { return line(name) == text; }, 10000);
    }
    // The accessible name carries the digit count in words, so tests can follow the entry without
    // looking at pixels.
    QString dots() const { return pinEntry()->accessibleName(); }
};

// Sends one key press to the widget; true when the widget took it.
bool pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    // The event is sent straight to the widget, whatever has the focus. A key event starts out
    // accepted, and a widget that does not want it ignores it, which is what the return value
    // reports.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(widget, &press);
    return press.isAccepted();
}

// Covers typing, keypad digits, auto-repeat and deleting before a full entry. The count stays
// below four until the end, because the fourth digit of a four-digit PIN starts the check without
// Enter.
TEST(LockScreen, DigitsFromBothKeyboardsFillTheDotsAndTheRightPinUnlocks) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    fx.open();
    // The spy is attached before any digit is sent, so an early signal could not be missed.
    QSignalSpy unlocked(fx.screen.get(), &LockScreen::unlocked);
    QWidget* entry = fx.pinEntry();
    EXPECT_EQ(fx.find<QLabel>(QStringLiteral("lockScreenHeading"))->text(),
              QStringLiteral("Enter your PIN to continue"));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 0 digits entered"));

    EXPECT_TRUE(pressKey(entry, Qt::Key_7));
    EXPECT_TRUE(pressKey(entry, Qt::Key_8, Qt::KeypadModifier));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 2 digits entered"));
    EXPECT_TRUE(pressKey(entry, Qt::Key_9, Qt::NoModifier, true)) << "a held key is taken";
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 2 digits entered")) << "but enters nothing more";
    // Two digits are in, so Backspace and the first Delete empty the row, and the second Delete
    // finds nothing there.
    EXPECT_TRUE(pressKey(entry, Qt::Key_Backspace));
    EXPECT_TRUE(pressKey(entry, Qt::Key_Delete));
    EXPECT_TRUE(pressKey(entry, Qt::Key_Delete)) << "taken even with nothing to remove";
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 0 digits entered"));
    EXPECT_FALSE(pressKey(entry, Qt::Key_Return)) << "Enter means nothing on a pad of known length";
    EXPECT_FALSE(pressKey(entry, Qt::Key_A));

    fx.digitKey(2)->click();
    EXPECT_EQ(QApplication::focusWidget(), entry) << "a click on the pad leaves the keyboard on the PIN row";
    // With the clicked 2, these three complete 2580, so the pad and the keyboard fill one and the
    // same entry.
    for (const int key : {Qt::Key_5, Qt::Key_8, Qt::Key_0}) pressKey(entry, key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
}

// Nothing on the screen tells the PIN's length before a digit is typed: a
// four-digit and a six-digit PIN leave the same empty row.
TEST(LockScreen, TheEmptyPinRowLooksTheSameWhateverThePinsLength) {
    QImage rows[2];
    const QString pins[] = {QStringLiteral("2580"), QStringLiteral("135790")};
    for (int i = 0; i < 2; ++i) {
        // A new fixture for each round gives each PIN its own folder, settings and screen, so
        // nothing carries over from the first picture to the second.
        ScreenFixture fx;
        ASSERT_TRUE(fx.pins.setPin(pins[i]));
        fx.open();
        // Both rows are drawn without focus, so a focus mark cannot make the pictures differ.
        fx.pinEntry()->clearFocus();
        EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 0 digits entered"));
        rows[i] = fx.pinEntry()->grab().toImage();
    }
    EXPECT_EQ(rows[0], rows[1]);
}

TEST(LockScreen, AWrongPinTurnsTheDotsRedWithTheAttemptsLineUntilTheNextDigit) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    fx.open();
    // Four clicks make 1111, a full entry for a four-digit PIN, so it is checked and found wrong
    // with no further key.
    for (int i = 0; i < 4; ++i) fx.digitKey(1)->click();
    ASSERT_TRUE(
        fx.waitForLine(QStringLiteral("lockScreenAttempts"), QStringLiteral("Incorrect PIN. 4 attempts left.")));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 0 digits entered"));

    // The line must be gone as soon as the key press returns, hence no wait before the check.
    pressKey(fx.pinEntry(), Qt::Key_3);
    EXPECT_EQ(fx.line(QStringLiteral("lockScreenAttempts")), std::nullopt);
}

// Real clicks and keys, delivered where the application delivers them: a
// click on a pad key keeps the keyboard on the PIN row, a wrong PIN's red
// ends with the next digit, and the attempts line never moves the pad.
TEST(LockScreen, AfterClicksAndAWrongPinTypedDigitsStillFillThePadWhichStaysInPlace) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    fx.open();
    // With no widget given, QTest sends the key to wherever the keyboard focus is. If a click on
    // the pad had taken the focus away, these digits would show it.
    const auto typeDigit = [](int key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); };
    QAbstractButton* one = fx.digitKey(1);
    // The key's place is measured before any line appears, to compare with its place once the
    // attempts line is showing.
    const QPoint padAt = one->mapTo(fx.screen.get(), QPoint());

    QTest::mouseClick(one, Qt::LeftButton);
    typeDigit(Qt::Key_1);
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 2 digits entered"));
    QTest::mouseClick(one, Qt::LeftButton);
    typeDigit(Qt::Key_1);
    ASSERT_TRUE(
        fx.waitForLine(QStringLiteral("lockScreenAttempts"), QStringLiteral("Incorrect PIN. 4 attempts left.")));
    // A layout change caused by the new line may still be queued; running the pending events lets
    // it take effect before the key is measured again.
    QCoreApplication::processEvents();
    EXPECT_EQ(one->mapTo(fx.screen.get(), QPoint()), padAt);

    typeDigit(Qt::Key_2);
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 1 digit entered"));
    EXPECT_EQ(fx.line(QStringLiteral("lockScreenAttempts")), std::nullopt);
    // The picture is taken after the new digit, with one dot filled. The loops compare each pixel
    // with the palette's exact danger colour and stop at the first match.
    const QImage row = fx.pinEntry()->grab().toImage();
    const QColor error = vlx::paletteOf(fx.screen.get()).dangerTextColor();
    bool anyRed = false;
    for (int y = 0; y < row.height() && !anyRed; ++y) {
        for (int x = 0; x < row.width() && !anyRed; ++x) anyRed = QColor(row.pixel(x, y)) == error;
    }
    EXPECT_FALSE(anyRed) << "no dot keeps the wrong PIN's colour";
}

TEST(LockScreen, ALockoutDisablesThePadAndTheForgotLinkUntilItsCountdownEnds) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    // Four wrong entries are made directly on the PIN service before the screen opens. The fifth,
    // 1111 typed below, is the one that starts the lockout, so the screen is seen going into it.
    for (int i = 0; i < 4; ++i) ASSERT_FALSE(fx.pins.verifyPinAttempt(QStringLiteral("0000")).accepted());
    fx.open();
    auto* forgot = fx.find<QAbstractButton>(QStringLiteral("lockScreenForgot"));
    for (int i = 0; i < 4; ++i) pressKey(fx.pinEntry(), Qt::Key_1);
    ASSERT_TRUE(fx.waitForLine(QStringLiteral("lockScreenLockout"),
                               QStringLiteral("Too many attempts. Try again in 30 seconds.")));
    EXPECT_EQ(fx.line(QStringLiteral("lockScreenAttempts")), std::nullopt);
    EXPECT_FALSE(fx.digitKey(5)->isEnabled());
    EXPECT_FALSE(fx.find<QAbstractButton>(QStringLiteral("lockScreenDelete"))->isEnabled());
    EXPECT_FALSE(forgot->isEnabled());
    // The key counts as taken although the entry stays empty, so a locked pad swallows digits
    // instead of passing them on.
    EXPECT_TRUE(pressKey(fx.pinEntry(), Qt::Key_2));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 0 digits entered")) << "typed digits are ignored";

    // The lockout is 30 seconds, so after 29 the line must read "1 second" in the singular. One
    // more second brings the clock exactly to the end, where the controls must already come back.
    fx.clock.advance(std::chrono::seconds(29));
    ASSERT_TRUE(fx.waitForLine(QStringLiteral("lockScreenLockout"),
                               QStringLiteral("Too many attempts. Try again in 1 second.")));
    fx.clock.advance(std::chrono::seconds(1));
    // The manual clock stands still here; the wait only gives the screen real time to notice that
    // the lockout has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return forgot->isEnabled(); }, 10000));
    EXPECT_TRUE(fx.digitKey(5)->isEnabled());
    EXPECT_EQ(fx.line(QStringLiteral("lockScreenLockout")), std::nullopt);
    EXPECT_EQ(fx.line(QStringLiteral("lockScreenAttempts")), std::nullopt) << "the end of a lockout clears the mark";
}

TEST(LockScreen, ForgotHandsTheScreenToTheFactoryReset) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    fx.open();
    auto* forgot = fx.find<QAbstractButton>(QStringLiteral("lockScreenForgot"));
    EXPECT_EQ(forgot->text(), QStringLiteral("Forgot PIN / Locked out?"));
    forgot->click();
    ASSERT_EQ(fx.forgotCalls.size(), 1);
    // The callback gets the lock screen itself, the widget to use as parent for whatever the reset
    // opens.
    EXPECT_EQ(fx.forgotCalls.front(), fx.screen.get());
}

// After the way out was tried and given up, or Tab moved on, the keyboard
// sits on a link; digits still reach the pad.
TEST(LockScreen, InPinModeDigitsReachThePadWhereverTheFocusSits) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    fx.open();
    auto* forgot = fx.find<QAbstractButton>(QStringLiteral("lockScreenForgot"));
    // click() does not move the focus as a real mouse click can, so the focus is set by hand
    // first. The recording callback opens nothing, so it stays on the link.
    forgot->setFocus(Qt::MouseFocusReason);
    forgot->click();
    ASSERT_EQ(QApplication::focusWidget(), forgot);

    // The keys are sent to the link, not to the PIN row, and must still be taken and counted. Two
    // digits and one Backspace leave one digit.
    EXPECT_TRUE(pressKey(forgot, Qt::Key_2));
    EXPECT_TRUE(pressKey(forgot, Qt::Key_5, Qt::KeypadModifier));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 2 digits entered"));
    EXPECT_TRUE(pressKey(forgot, Qt::Key_Backspace));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 1 digit entered"));
    EXPECT_FALSE(pressKey(forgot, Qt::Key_A)) << "other keys go on to the window";
}

TEST(LockScreen, WithOnlyAPasswordTheBoxTakesTheKeyboardAndEnterChecksIt) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPassword(QStringLiteral("correct horse")));
    // With no PIN set the screen starts in the password box, so open() has to wait for that input
    // instead of its default.
    fx.open(QStringLiteral("lockScreenPassword"));
    auto* box = fx.find<QLineEdit>(QStringLiteral("lockScreenPassword"));
    auto* reveal = fx.find<QAbstractButton>(QStringLiteral("lockScreenReveal"));
    EXPECT_EQ(fx.find<QLabel>(QStringLiteral("lockScreenHeading"))->text(),
              QStringLiteral("Enter your password to continue"));
    // With a single credential there is no other mode to switch to, so the link stays hidden.
    EXPECT_FALSE(fx.find<QWidget>(QStringLiteral("lockScreenSwitchMode"))->isVisibleTo(fx.screen.get()));
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Password"));
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(reveal->toolTip(), QStringLiteral("Show password"));
    reveal->click();
    EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(reveal->toolTip(), QStringLiteral("Hide password"));

    // The text begins with digits on purpose: in PIN mode they would be caught for the pad
    // wherever the focus sits.
    QTest::keyClicks(box, QStringLiteral("12 wrong"));
    EXPECT_EQ(box->text(), QStringLiteral("12 wrong")) << "digits go into the box, not onto a pad";
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(
        fx.waitForLine(QStringLiteral("lockScreenAttempts"), QStringLiteral("Incorrect password. 4 attempts left.")));
    // The box has to be empty again, otherwise the right password typed next would be added to the
    // wrong one.
    EXPECT_TRUE(box->text().isEmpty());

    QSignalSpy unlocked(fx.screen.get(), &LockScreen::unlocked);
    QTest::keyClicks(box, QStringLiteral("correct horse"));
    // The wrong entry went in with Enter; the right one uses the button, so both ways of
    // submitting are covered.
    fx.find<QAbstractButton>(QStringLiteral("lockScreenUnlock"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
}

TEST(LockScreen, WithBothSecretsTheLinkSwitchesModeAndMovesTheKeyboard) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    ASSERT_TRUE(fx.pins.setPassword(QStringLiteral("correct horse")));
    fx.open();
    auto* link = fx.find<QAbstractButton>(QStringLiteral("lockScreenSwitchMode"));
    EXPECT_EQ(link->text(), QStringLiteral("Use password instead"));
    // One digit is left in the PIN row before switching, so the last check can tell a cleared
    // entry from one that was never begun.
    pressKey(fx.pinEntry(), Qt::Key_2);
    link->click();
    EXPECT_EQ(link->text(), QStringLiteral("Use PIN instead"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fx.log.contains(QStringLiteral("LockScreen: \"lockScreenPassword\" has the keyboard")); }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), fx.find<QWidget>(QStringLiteral("lockScreenPassword")));
    link->click();
    // The focus itself is watched here, because the log already holds the PIN row's line from
    // open() and waiting for it would succeed at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == fx.pinEntry(); }, 5000));
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 0 digits entered")) << "the switch drops what was typed";
}

TEST(LockScreen, ALockedKeyringIsSaidPlainlyAndNeverCountedAsAWrongPin) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    fx.open();
    // The keyring locks only now, since setPin() above needs a store that can be written.
    fx.keyringLocked->store(true);
    for (int i = 0; i < 4; ++i) pressKey(fx.pinEntry(), Qt::Key_1);
    ASSERT_TRUE(fx.waitForLine(
        QStringLiteral("lockScreenStoreProblem"),
        QStringLiteral("The secure store is not available right now; unlock your keyring and try again")));
    EXPECT_EQ(fx.line(QStringLiteral("lockScreenAttempts")), std::nullopt);
    // Unlike a wrong PIN, which empties the row, an entry that could not be checked is kept, so
    // the person can unlock the keyring and press Enter without typing again.
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 4 digits entered"));
    EXPECT_TRUE(pressKey(fx.pinEntry(), Qt::Key_Return)) << "Enter tries the same entry again";
}

TEST(LockScreen, AnUnusableBiometricSwitchShowsNoBiometricButton) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("2580")));
    // The setting is turned on before the screen opens, so the screen starts with biometrics
    // wanted but not available.
    fx.settings.setBool(QStringLiteral("biometric_lock_enabled"), true);
    fx.open();
    // The check for the button waits until deferred work has run, so a button shown late would be
    // caught too.
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_FALSE(fx.find<QWidget>(QStringLiteral("lockScreenBiometric"))->isVisibleTo(fx.screen.get()));
    EXPECT_TRUE(fx.log.contains(QStringLiteral("BiometricService: biometric unlock is not available on this system")));
}

TEST(LockScreen, APinOfUnknownLengthShowsTheEnterHintAndEnterChecksIt) {
    ScreenFixture fx;
    ASSERT_TRUE(fx.pins.setPin(QStringLiteral("135790")));
    // The length is removed after setPin(), leaving a valid six-digit PIN whose length the screen
    // cannot know. It therefore cannot tell which digit is the last.
    fx.settings.remove(QStringLiteral("pin_length"));
    fx.open();
    QSignalSpy unlocked(fx.screen.get(), &LockScreen::unlocked);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fx.line(QStringLiteral("lockScreenHint")) == QStringLiteral("Type your PIN, then press Enter."); },
        5000));
    for (const int key : {Qt::Key_1, Qt::Key_3, Qt::Key_5, Qt::Key_7, Qt::Key_9, Qt::Key_0})
        pressKey(fx.pinEntry(), key);
    // All six digits are still in the row, waiting for Enter.
    EXPECT_EQ(fx.dots(), QStringLiteral("PIN entry: 6 digits entered"));
    // This is the keypad's Enter, a different key code from the Key_Return used in the other
    // tests.
    EXPECT_TRUE(pressKey(fx.pinEntry(), Qt::Key_Enter, Qt::KeypadModifier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
}

}  // namespace
