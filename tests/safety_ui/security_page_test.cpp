/*
 * Drives the security settings screen and the privacy section that opens it with key presses,
 * clicks and picked choices, then checks stored settings, secrets, audit entries and notices. Most
 * tests go through open(), which swaps the real credential dialog for a scripted one, so an answer
 * has to be set with answerPrompts() before the action that asks for it. Stored results arrive
 * from background work, so a test calls settle() or waits on a condition before it reads them. The
 * tests at the end call the rule functions directly and need no widget.
 */
#include "app/safety/ui/security_page.h"
#include "app/platform/data_protection.h"
#include "app/safety/security_page_rules.h"
#include "app/safety/ui/credential_editor.h"
#include "app/safety/ui/protected_action_gate.h"
#include "app/safety/ui/security_page_attempt_cards.h"
#include "app/safety/ui/security_page_section.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/platform/fake_keyring.h"
#include "tests/safety_ui/gate_dialog_answerer.h"
#include "tests/safety_ui/security_page_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace vlx;
using namespace vlx::test;
using namespace Qt::StringLiterals;

// Adds a scripted, counted prompt to the base fixture, which supplies the services, the stores and
// the window. The counters are never reset within a test, so they add up over all the screens it
// opens.
class SecuritySettingsScreenTest : public SecurityPageTest {
protected:
    // The user's answer to the next prompts: the entry, or a cancel when none.
    // It is checked as the gate checks it, counted, through the PIN service.
    void answerPrompts(std::optional<QString> entry) { promptAnswer = std::move(entry); }

    // Shows a new screen and returns once it reports that it is loaded. A load that takes over
    // five seconds is recorded as a failure, but the screen is still returned and the test runs
    // on.
    SecuritySettingsScreen* open() {
        SecurityPageServices made = services();
        made.pinSetUp = [this] { ++pinSetUps; };
        made.reauthenticate = [this](QWidget*, const std::optional<QString>& reason) {
            // Without a PIN or password there is nothing to check an answer against, so the
            // request passes and is not counted. A promptsShown of 0 therefore means either that
            // the page did not ask or that no credential was set.
            if (!pins->isPinLockSet() && !pins->isPasswordLockSet()) return true;
            ++promptsShown;
            reasons << reason.value_or(QString());
            // A cancel gives false before the PIN service is called; a wrong entry does reach it
            // and goes through its real check.
            return promptAnswer && pins->verifyPinOrPassword(*promptAnswer).accepted();
        };
        // Read once, while the services are put together, so storeInUse has to be set before
        // open() is called.
        if (storeInUse) made.secrets = storeInUse;
        auto* screen = new SecuritySettingsScreen(std::move(made));
        show(screen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded(); }, 5000));
        return screen;
    }

    // Adds the "security-" prefix, so "pin-switch" finds "security-pin-switch". Boxes named with
    // "attempts-" or "privacy-" are looked up by their full name instead.
    QCheckBox* toggle(const char* name) {
        return find<QCheckBox>(QStringLiteral("security-%1").arg(QLatin1String(name)));
    }
    QString text(const char* name) {
        return find<QLabel>(QStringLiteral("security-%1").arg(QLatin1String(name)))->text();
    }
    // Picks a choice as the user does (the drop-down acts on "activated").
    void choose(const QString& objectName, const QString& value) {
        // Looks the entry up by its stored value and not by its label, so "5" means the data of
        // the item, whatever text it shows.
        auto* box = find<AppComboBox>(objectName);
        const int index = box->findData(value, Qt::UserRole);
        // A failed assertion leaves only this helper; the calling test carries on with the old
        // choice still in place.
        ASSERT_GE(index, 0) << value.toStdString();
        // Setting the index from code does not emit activated(), which Qt keeps for picks made by
        // the user, so the signal is sent by hand on the next line.
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Waits until the page's writes and their audit entries are done.
    void settle() {
        // The first wait lets the running jobs finish, processEvents() then delivers what they
        // posted to this thread, and the second wait covers jobs started by those handlers. With
        // one wait alone, an audit entry that follows a write could still be on its way when the
        // test reads the list.
        ASSERT_TRUE(threads.waitForDone());
        QCoreApplication::processEvents();
        ASSERT_TRUE(threads.waitForDone());
    }

    // Not owned. The test that sets it must keep the store alive until the screen and its
    // background work are done, and then put null back.
    VlxSecureStorage* storeInUse = nullptr;  // instead of the fixture's store
    int pinSetUps = 0;
    int promptsShown = 0;
    // One entry for each counted prompt, in order, with an empty string where the page gave no
    // reason; reasons.value(0) therefore belongs to the first prompt.
    QStringList reasons;
    // Stays in force for every later prompt until answerPrompts() replaces it; it is not used up
    // by one answer.
    std::optional<QString> promptAnswer;
};

// Builds the audit text that a change is expected to leave. The value goes in as raw JSON, so
// change("pin_erase_after", "12") gives {"setting":"pin_erase_after","value":12}. The result is
// compared as a string, so key order and the absence of spaces matter.
QString change(const char* setting, const char* value) {
    return QStringLiteral(R"({"setting":"%1","value":%2})").arg(QLatin1String(setting), QLatin1String(value));
}

TEST_F(SecuritySettingsScreenTest, APinIsSetFromTheKeyboardAlone) {
    open();
    QCheckBox* pinSwitch = toggle("pin-switch");
    EXPECT_EQ(pinSwitch->text(), QStringLiteral("Numeric PIN — OFF"));
    pinSwitch->setFocus();
    QTest::keyClick(pinSwitch, Qt::Key_Space);
    auto* newBox = find<QLineEdit>(QStringLiteral("pin-editor-new"));
    // The panel has to take the focus by itself, because the key presses that follow go to its
    // first box without a click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return newBox->isVisible() && newBox->hasFocus(); }, 5000));
    EXPECT_EQ(promptsShown, 0);
    EXPECT_FALSE(pinSwitch->isChecked());  // still the stored state while the panel is open
    QTest::keyClicks(newBox, QStringLiteral("2468"));
    QTest::keyClick(newBox, Qt::Key_Tab);
    // From here the keys go to whichever widget has the focus, so a wrong tab order would send the
    // digits elsewhere and the PIN would not be confirmed.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2468"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("pin-editor-set"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    // The label changes only after the new PIN is stored, so this wait also covers the background
    // write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pinSwitch->text() == QStringLiteral("Numeric PIN — ON"); }, 5000));
    EXPECT_TRUE(pins->verifyPinAttempt(QStringLiteral("2468")).accepted());
    EXPECT_EQ(window->findChild<CredentialEditor*>(), nullptr);
    // The editor that held the focus is gone by now; the focus must return to the switch, or a
    // keyboard user would lose their place.
    EXPECT_TRUE(pinSwitch->hasFocus());
    EXPECT_TRUE(noticeTitles().contains(QStringLiteral("Success")));
    EXPECT_EQ(pinSetUps, 1);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("security-backup-warning"))->isVisible());
    EXPECT_EQ(text("methods-text"),
              QStringLiteral("Only 1 unlock method configured. Add a second method (PIN or password) so you have a "
                             "recovery path."));
}

TEST_F(SecuritySettingsScreenTest, WithoutAKeyringThePageSaysTheLibraryOpensWithoutThePin) {
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "a keyring holds the master key" : "no keyring service");
        // Each round has a folder of its own, so a key file or store left by the first round
        // cannot serve the second.
        const QString folder = lock.dir.filePath(keyring ? u"with-keyring"_s : u"without-keyring"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        FakeKeyring ring;
        if (!keyring) ring.setStatus(platform::KeyringStatus::Unavailable);
        auto protection = std::make_shared<platform::UserDataProtection>(
            ring, QDir(folder).filePath(u"vlx_master.key"_s), QDir(folder).filePath(u"store.keysource"_s));
        VlxSecureStorage store(folder, userProtectionTransforms(protection));
        // Puts a secret in the store first, so the page opens one that already holds data under
        // the protection being tested.
        ASSERT_TRUE(store.writeSecret(u"require_pin_for_delete"_s, u"false"_s));
        storeInUse = &store;

        SecuritySettingsScreen* screen = open();
        auto* warning = find<QWidget>(u"security-key-file-warning"_s);
        // isVisibleTo() asks about the widget relative to the screen, so the result does not
        // depend on whether the window itself is showing.
        EXPECT_EQ(warning->isVisibleTo(screen), !keyring);
        // The text is the same in both rounds; only its visibility tells whether the warning
        // applies.
        EXPECT_EQ(text("key-file-warning-text"),
                  u"This computer has no keyring, so the key that unlocks VLX's library is kept in a file in your "
                  u"home folder. Anyone who can read your files can open the library without your PIN or "
                  u"password: the lock only stops someone using VLX on this computer."_s);
        // The order matters: the screen goes first, settle() then ends background work that may
        // still use the store, and only then is the pointer cleared. The store itself is destroyed
        // at the end of the round.
        delete screen;
        settle();
        storeInUse = nullptr;
    }
}

TEST_F(SecuritySettingsScreenTest, TurningAProtectionOffAsksAndOnlyTheRightAnswerTurnsItOff) {
    storeCredentials(QStringLiteral("1357"));
    open();
    QCheckBox* admin = toggle("require-admin");
    // Nothing has been stored for this rule, yet it is on: with a credential set, a missing value
    // counts as "ask".
    ASSERT_TRUE(admin->isChecked());

    struct Attempt {
        const char* name;
        std::optional<QString> answer;
        bool offAfter;
    };
    // The attempts share one screen and build on each other: the first two must leave the box
    // checked, or the third click would turn the protection on instead of off.
    for (const Attempt& attempt :
         {Attempt{"cancelled", std::nullopt, false}, Attempt{"wrong", QStringLiteral("0000"), false},
          Attempt{"right", QStringLiteral("1357"), true}}) {
        SCOPED_TRACE(attempt.name);
        const int before = promptsShown;
        answerPrompts(attempt.answer);
        admin->click();
        settle();
        // Exactly one more prompt per click, so a refused answer is not followed by a second
        // request.
        EXPECT_EQ(promptsShown, before + 1);
        EXPECT_EQ(admin->isChecked(), !attempt.offAfter);
        // After a cancel or a wrong answer the secret must still be absent; a stored "true" would
        // fail here too.
        EXPECT_EQ(secret(QStringLiteral("require_pin_for_admin")),
                  attempt.offAfter ? std::optional(QStringLiteral("false")) : std::nullopt);
    }
    EXPECT_EQ(reasons.value(0), weakeningReason(ProtectionSetting::RequireForAdmin));
    // Three clicks leave one audit entry, since the two refused ones changed nothing.
    EXPECT_EQ(pinChanges(), QStringList{change("require_pin_for_admin", "false")});
}

TEST_F(SecuritySettingsScreenTest, OnlyALongerSessionWindowAsks) {
    storeCredentials(QStringLiteral("1357"));
    open();
    // The answer is a cancel for the whole test, so a change that gets stored cannot have passed
    // through a prompt.
    answerPrompts(std::nullopt);
    choose(QStringLiteral("security-session-timeout"), QStringLiteral("5"));
    settle();
    EXPECT_EQ(promptsShown, 0);
    EXPECT_EQ(settings->getInt(QStringLiteral("pin_session_timeout_minutes")), 5);

    // Going from 5 to 30 minutes lengthens the window and asks. The cancel must leave 5 in the
    // settings and also set the drop-down back to 5, or the page would show a value that is not in
    // force.
    choose(QStringLiteral("security-session-timeout"), QStringLiteral("30"));
    settle();
    EXPECT_EQ(promptsShown, 1);
    EXPECT_EQ(settings->getInt(QStringLiteral("pin_session_timeout_minutes")), 5);
    EXPECT_EQ(find<AppComboBox>(QStringLiteral("security-session-timeout"))->currentData().toString(),
              QStringLiteral("5"));
    EXPECT_EQ(pinChanges(), QStringList{change("pin_session_timeout_minutes", "5")});
}

TEST_F(SecuritySettingsScreenTest, WithoutACredentialChangesSaveAtOnceAndTheRulesStayOff) {
    // 90 minutes and a delete rule that is on are planted here to show what the page makes of
    // them: once a change has been saved, they are stored as 60 and "false".
    settings->setInt(QStringLiteral("pin_session_timeout_minutes"), 90);
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("require_pin_for_delete"), QStringLiteral("true")));
    open();
    EXPECT_FALSE(toggle("require-delete")->isEnabled());
    // The stored value is "true", but with no credential to ask for the rule cannot apply, so the
    // box shows off and is disabled.
    EXPECT_FALSE(toggle("require-delete")->isChecked());
    EXPECT_FALSE(toggle("require-admin")->isChecked());
    const QLabel* noCredential = find<QLabel>(QStringLiteral("security-require-no-credential"));
    EXPECT_TRUE(noCredential->isVisible());
    EXPECT_EQ(noCredential->palette().color(QPalette::WindowText), paletteOf(noCredential).warningTextColor());
    const QLabel* attemptsNoCredential = find<QLabel>(QStringLiteral("attempts-no-credential"));
    EXPECT_EQ(attemptsNoCredential->palette().color(QPalette::WindowText),
              paletteOf(attemptsNoCredential).warningTextColor());
    EXPECT_EQ(text("methods-text"), QStringLiteral("No unlock methods configured. Enable a PIN or password to protect "
                                                   "the app."));

    // A cancel is set up so that a prompt shown by mistake would block the save as well as raise
    // the count.
    answerPrompts(std::nullopt);
    toggle("lock-on-minimize")->click();
    settle();
    EXPECT_EQ(promptsShown, 0);
    EXPECT_EQ(settings->getBool(QStringLiteral("lock_on_minimize")), false);
    EXPECT_EQ(settings->getInt(QStringLiteral("pin_session_timeout_minutes")), 60);
    EXPECT_EQ(secret(QStringLiteral("require_pin_for_delete")), QStringLiteral("false"));
    // The admin rule was never stored and must stay so. That absence is what lets it come up
    // checked once a PIN exists, while the delete rule, now stored as "false", stays off.
    EXPECT_EQ(secret(QStringLiteral("require_pin_for_admin")), std::nullopt);
    EXPECT_EQ(text("minimize-line"), QStringLiteral("Minimizing never brings the lock screen back."));
    // Only the user's own click is recorded; the adjusted timeout and delete rule leave no audit
    // entry.
    EXPECT_EQ(pinChanges(), QStringList{change("lock_on_minimize", "false")});

    // A PIN set afterwards starts from what was stored: admin actions asked for, deletions not.
    toggle("pin-switch")->click();
    auto* newBox = find<QLineEdit>(QStringLiteral("pin-editor-new"));
    newBox->setText(QStringLiteral("8642"));
    find<QLineEdit>(QStringLiteral("pin-editor-confirm"))->setText(QStringLiteral("8642"));
    find<QPushButton>(QStringLiteral("pin-editor-set"))->click();
    // The rules become usable only after the PIN has been stored in the background, so their state
    // is read after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle("require-admin")->isEnabled(); }, 5000));
    EXPECT_TRUE(toggle("require-admin")->isChecked());
    EXPECT_FALSE(toggle("require-delete")->isChecked());
}

TEST_F(SecuritySettingsScreenTest, AddingAPasswordBesideAPinAsksForThePinFirst) {
    storeCredentials(QStringLiteral("1357"));
    open();
    answerPrompts(std::nullopt);
    toggle("password-switch")->click();
    settle();
    EXPECT_EQ(promptsShown, 1);
    // A refused prompt must stop the panel from being created at all, not merely hide it.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("password-editor-new")), nullptr);

    // The second credential is guarded by the first: with the correct PIN the same click now opens
    // the panel.
    answerPrompts(QStringLiteral("1357"));
    toggle("password-switch")->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->findChild<QLineEdit*>(QStringLiteral("password-editor-new")) != nullptr; }, 5000));
    EXPECT_EQ(promptsShown, 2);
}

TEST_F(SecuritySettingsScreenTest, ABiometricSwitchRestoredWhereItIsUnavailableIsNotCounted) {
    // Stands for settings carried over from a computer that had biometric unlock. The flag alone
    // must not count as a way in, so the PIN gives 1 here.
    settings->setBool(QStringLiteral("biometric_lock_enabled"), true);
    storeCredentials(QStringLiteral("1357"));
    SecuritySettingsScreen* first = open();
    EXPECT_FALSE(toggle("biometric-switch")->isVisible());
    EXPECT_EQ(text("methods-text"),
              QStringLiteral("Only 1 unlock method configured. Add a second method (PIN or password) so you have a "
                             "recovery path."));

    // Widgets are looked up by object name in the window, so the first screen has to go before the
    // second opens, or its labels could be found instead.
    delete first;
    // The missing first argument leaves the stored PIN as it is. PIN and password make 2; the
    // biometric flag is still on and would wrongly make it 3.
    storeCredentials(std::nullopt, QStringLiteral("letmein"));
    open();
    EXPECT_EQ(text("methods-text"),
              QStringLiteral("You have 2 unlock methods configured — good! You can always recover if one stops "
                             "working."));
}

TEST_F(SecuritySettingsScreenTest, TurningThePinOffEndsTheSessionButThePanelsOwnRemovalDoesNot) {
    storeCredentials(QStringLiteral("1357"), QStringLiteral("letmein"));
    SecuritySettingsScreen* first = open();
    // The password is accepted for removing the PIN too, because the prompt checks the entry
    // against either credential.
    answerPrompts(QStringLiteral("letmein"));

    session->startUnlockSession();
    find<QPushButton>(QStringLiteral("security-change-pin"))->click();
    auto* disable = find<QPushButton>(QStringLiteral("pin-editor-disable"));
    // The panel opens only after the prompt has been answered, so its button is waited for before
    // it is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return disable->isVisible(); }, 5000));
    disable->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return toggle("pin-switch")->text() == QStringLiteral("Numeric PIN — OFF"); }, 5000));
    // Removing the PIN from inside the panel keeps the running session. This also shows that there
    // is still a session for the second half to end.
    EXPECT_TRUE(session->isWithinUnlockSession());

    delete first;
    storeCredentials(QStringLiteral("1357"));
    open();
    // The same removal through the switch: the password set as the answer above still applies, and
    // no new session is started in between.
    toggle("pin-switch")->click();
    settle();
    EXPECT_FALSE(pins->isPinLockSet());
    EXPECT_FALSE(session->isWithinUnlockSession());
}

TEST_F(SecuritySettingsScreenTest, TheWrongAttemptCardsAskAndRecordTheirChanges) {
    storeCredentials(QStringLiteral("1357"));
    open();
    auto* card = window->findChild<WrongAttemptSettingsCard*>();
    ASSERT_NE(card, nullptr);
    // Replaces the question about the number of attempts with a fixed answer of 12, so no dialog
    // waits for input.
    card->setEraseQuestion([](QWidget*) { return std::optional<int>(12); });
    answerPrompts(QStringLiteral("1357"));

    choose(QStringLiteral("attempts-lockout-base"), QStringLiteral("900"));
    // Finishing the lockout change before the erase box is clicked fixes the order of the notices
    // and audit entries compared below.
    settle();
    find<QCheckBox>(QStringLiteral("attempts-erase"))->click();
    settle();
    // Each stored change is the heading of its own notice.
    EXPECT_EQ(noticeTitles(), (QStringList{lockoutChangedText(900), eraseChangedText(12)}));
    EXPECT_EQ(promptsShown, 2);
    EXPECT_EQ(pins->attempts().lockoutBaseSeconds().value_or(0), 900);
    // The result is an optional inside another: the outer one is empty when the value cannot be
    // read, the inner one when erasing is off. Both come out as nullopt here and fail against 12.
    EXPECT_EQ(pins->attempts().eraseAfterAttempts().value_or(std::nullopt), 12);
    EXPECT_EQ(find<QLabel>(QStringLiteral("attempts-erase-line"))->text(),
              QStringLiteral("After 12 wrong attempts in a row VLX erases its data on this computer. Your media files "
                             "stay where they are."));
    EXPECT_EQ(pinChanges(), (QStringList{change("pin_lockout_seconds", "900"), change("pin_erase_after", "12")}));
}

TEST_F(SecuritySettingsScreenTest, TheGatesPromptGuardsAWeakeningChangeAndASecondCredential) {
    storeCredentials(QStringLiteral("1357"));
    // Uses the real gate with its own dialog, so open() is not called: it would put the scripted
    // prompt back in its place.
    const ProtectedActionGate realGate(*pins, *session, secrets);
    SecurityPageServices made = services();
    made.reauthenticate = [&realGate](QWidget* context, const std::optional<QString>& reason) {
        return realGate.reauthenticate(context, reason);
    };
    auto* screen = new SecuritySettingsScreen(std::move(made));
    show(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded(); }, 5000));
    GateDialogAnswerer answerer;

    // The page gets its answer as the return value of the call, so the dialog must be answered
    // while that call is running. The entry is therefore lined up before the click.
    answerer.enter(QStringLiteral("0000"));
    toggle("require-admin")->click();
    settle();
    EXPECT_TRUE(toggle("require-admin")->isChecked());
    EXPECT_TRUE(answerer.texts.contains(weakeningReason(ProtectionSetting::RequireForAdmin)));
    EXPECT_TRUE(noticeTitles().contains(QStringLiteral("Verification failed")));
    EXPECT_EQ(secret(QStringLiteral("require_pin_for_admin")), std::nullopt);

    answerer.enter(QStringLiteral("1357"));
    toggle("password-switch")->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->findChild<QLineEdit*>(QStringLiteral("password-editor-new")) != nullptr; }, 5000));
    // Each entry lined up was asked for, and no other dialog appeared.
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(answerer.unexpected.isEmpty());
    // One change was refused and the password panel was only opened, so nothing has been stored
    // and nothing recorded.
    EXPECT_TRUE(pinChanges().isEmpty());
}

TEST_F(SecuritySettingsScreenTest, RulesThatCannotBeReadCannotBeChanged) {
    SecurityPageServices made = services();
    // With no secret store the protection rules cannot be read. open() would not do here, since it
    // waits for a load that never completes.
    made.secrets = nullptr;
    auto* screen = new SecuritySettingsScreen(std::move(made));
    show(screen);
    auto* error = find<QLabel>(QStringLiteral("security-load-error"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 5000));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), paletteOf(error).errorTextColor());
    EXPECT_FALSE(screen->isLoaded());
    // This switch lives in the ordinary settings, which can still be read, but it is locked along
    // with the rest: without the rules the page cannot tell what a change would weaken.
    EXPECT_FALSE(toggle("lock-on-minimize")->isEnabled());
    EXPECT_FALSE(toggle("pin-switch")->isEnabled());
    // The failed load must not write default values either.
    EXPECT_FALSE(settings->contains(QStringLiteral("lock_on_minimize")));
}

TEST_F(SecuritySettingsScreenTest, TheHubSchedulesSaveAtOnceWithoutAskingOrRecording) {
    storeCredentials(QStringLiteral("1357"));
    open();
    answerPrompts(std::nullopt);
    EXPECT_FALSE(find<AppComboBox>(QStringLiteral("security-purge-interval"))->isVisible());
    toggle("auto-purge")->click();
    // The interval appears straight after the click, without waiting for the save.
    EXPECT_TRUE(find<AppComboBox>(QStringLiteral("security-purge-interval"))->isVisible());
    choose(QStringLiteral("security-purge-interval"), QStringLiteral("60"));
    toggle("auto-snapshot")->click();
    choose(QStringLiteral("security-scan-schedule"), QStringLiteral("weekly"));
    settle();
    EXPECT_EQ(promptsShown, 0);
    EXPECT_EQ(settings->getBool(QStringLiteral("cvn_auto_purge_enabled")), true);
    EXPECT_EQ(settings->getInt(QStringLiteral("cvn_auto_purge_days")), 60);
    // One click leaves this off, so snapshots are on when nothing has been stored.
    EXPECT_EQ(settings->getBool(QStringLiteral("cvn_auto_snapshot_enabled")), false);
    EXPECT_EQ(settings->getString(QStringLiteral("cvn_integrity_scan_schedule")), QStringLiteral("weekly"));
    // These schedules are not protection settings, so even turning one off leaves no audit entry.
    EXPECT_TRUE(pinChanges().isEmpty());
}

TEST_F(SecuritySettingsScreenTest, TheSectionKeepsTheOptInsAndOpensThePage) {
    auto* section = new SecurityPrivacySection(services());
    show(section);
    find<QCheckBox>(QStringLiteral("privacy-usage-stats"))->click();
    // The fallback is the opposite of the expected value here and on the next line, so a missing
    // entry fails as well. The crash choice must really be stored as false, although only the
    // usage box was clicked.
    EXPECT_TRUE(settings->getBool(QStringLiteral("telemetry_opt_in")).value_or(false));
    EXPECT_FALSE(settings->getBool(QStringLiteral("crash_reporting_opt_in")).value_or(true));

    section->openButton()->setFocus();
    QTest::keyClick(section->openButton(), Qt::Key_Space);
    ASSERT_NE(section->securityScreen(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->securityScreen()->isLoaded(); }, 5000));
    auto* back = find<QToolButton>(QStringLiteral("security-back"));
    // The back button takes the focus when the page opens, and one Tab leads to the first switch,
    // so the page can be used from the top by keyboard.
    EXPECT_TRUE(back->hasFocus());
    QTest::keyClick(back, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find<QCheckBox>(QStringLiteral("security-pin-switch")));
    back->click();
    // Going back drops the screen instead of hiding it, so the next opening starts with a fresh
    // load.
    EXPECT_EQ(section->securityScreen(), nullptr);
    EXPECT_TRUE(section->openButton()->isVisible());
}

TEST_F(SecuritySettingsScreenTest, CrashReportsAreOfferedOnlyWhereTheyCanBeSentAndAStoredChoiceStays) {
    settings->setBool(QStringLiteral("crash_reporting_opt_in"), true);
    // Built without an address for crash reports, so the section has to show a line of text in
    // place of the checkbox.
    telemetry = std::make_unique<TelemetryService>(*settings);
    telemetry->initialize();
    auto* section = new SecurityPrivacySection(services());
    show(section);
    EXPECT_EQ(window->findChild<QCheckBox*>(QStringLiteral("privacy-crash-reports")), nullptr);
    auto* none = find<QLabel>(QStringLiteral("privacy-no-crash-reports"));
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), QStringLiteral("This build sends no crash reports."));
    find<QCheckBox>(QStringLiteral("privacy-usage-stats"))->click();
    EXPECT_EQ(settings->getBool(QStringLiteral("telemetry_opt_in")), true);
    // Saving the other choice must not overwrite the crash choice, which has no checkbox to be
    // read from in this state.
    EXPECT_EQ(settings->getBool(QStringLiteral("crash_reporting_opt_in")), true);
    // The first section must be gone before the next one is shown, or its "no crash reports" label
    // would still be found below.
    delete section;

    telemetry = std::make_unique<TelemetryService>(*settings, QUrl(QStringLiteral("https://crash.example.test/r")));
    telemetry->initialize();
    show(new SecurityPrivacySection(services()));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("privacy-no-crash-reports")), nullptr);
    auto* crash = find<QCheckBox>(QStringLiteral("privacy-crash-reports"));
    // The choice stored at the start shows again as soon as reports have an address to go to.
    EXPECT_TRUE(crash->isChecked());
    crash->click();
    EXPECT_EQ(settings->getBool(QStringLiteral("crash_reporting_opt_in")), false);
}

TEST(SecurityPageRules, TheMinimizeLineNamesTheWait) {
    // Each text is searched for inside the whole line. The space after "1 minute" rules out a
    // plural "1 minutes"; 90 seconds must also start from one minute and not be rounded up to two.
    const std::vector<std::pair<int, QString>> cases = {
        {0, QStringLiteral("The PIN lock screen comes back every time you restore the window, however briefly it was "
                           "minimized.")},
        {30, QStringLiteral("30 seconds")},
        {60, QStringLiteral("1 minute ")},
        {90, QStringLiteral("1 minute ")},
        {300, QStringLiteral("5 minutes")},
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_TRUE(minimizeLockLine(true, seconds).contains(expected)) << seconds;
    }
}

TEST(SecurityPageRules, WeakeningIsALongerWaitOrASwitchTurnedOff) {
    // Fields not set here keep their defaults, and the cases depend on them: the default minimize
    // delay must be shorter than 300 seconds, and locking on minimize must start on.
    SecurityPageSettings before;
    before.sessionMinutes = 15;
    before.requireForDelete = true;
    struct Case {
        ProtectionSetting setting;
        std::function<void(SecurityPageSettings&)> change;
        bool weakens;
    };
    const std::vector<Case> cases = {
        {ProtectionSetting::SessionTimeout, [](auto& v) { v.sessionMinutes = 5; }, false},
        {ProtectionSetting::SessionTimeout, [](auto& v) { v.sessionMinutes = 30; }, true},
        {ProtectionSetting::MinimizeDelay, [](auto& v) { v.minimizeDelaySeconds = 300; }, true},
        {ProtectionSetting::LockOnMinimize, [](auto& v) { v.lockOnMinimize = false; }, true},
        {ProtectionSetting::RequireForDelete, [](auto& v) { v.requireForDelete = false; }, true},
        {ProtectionSetting::RequireForAdmin, [](auto& v) { v.requireForAdmin = true; }, false},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so the changes do not add up. From 15 minutes, 30
        // weakens the protection and 5 does not.
        SecurityPageSettings after = before;
        c.change(after);
        EXPECT_EQ(weakensProtection(c.setting, before, after), c.weakens)
            << protectionSettingKey(c.setting).toStdString();
    }
}

// Biometric unlock is suggested only where this computer has it.
TEST(SecurityPageRules, TheMethodsLineOffersOnlyTheWaysInThisComputerHas) {
    // Only 0 and 1 are tried because these lines suggest adding a method; with two methods the
    // line suggests none.
    for (const int count : {0, 1}) {
        EXPECT_FALSE(unlockMethodsText(count, false).contains(QStringLiteral("biometric"))) << count;
        EXPECT_TRUE(unlockMethodsText(count, false).contains(QStringLiteral("PIN or password"))) << count;
        EXPECT_TRUE(unlockMethodsText(count, true).contains(QStringLiteral("PIN, password, or biometric"))) << count;
    }
    EXPECT_EQ(unlockMethodCount(true, false, false), 1);
    EXPECT_EQ(unlockMethodCount(true, true, true), 3);
}

}  // namespace
