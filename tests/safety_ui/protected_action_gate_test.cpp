// The protected-action gate and the PIN-gated deletes over the real lock:
// which actions ask, what a wrong, right, empty or cancelled entry does, the
// unlock session, lockouts and a secure store that cannot be reached.
#include "app/safety/ui/protected_action_gate.h"

#include "tests/safety_ui/gate_fixture.h"

#include <QLineEdit>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;
using std::chrono::minutes;
using std::chrono::seconds;

// The gate puts this phrase into its own sentence, "You are about to wipe the audit log.", so it
// starts in lower case and has no full stop. The text below becomes the title of the refusal
// notice.
const QString kWipe = u"wipe the audit log"_s;
const QString kNotWiped = u"The audit log was not wiped"_s;

// Adds the two steps these tests repeat: asking the gate for one administrative action, and moving
// the boot clock that the unlock session is measured by. The lockout clock is separate and does
// not move with it.
class ProtectedActionGateTest : public GateTest {
protected:
    bool wipe() { return gate->confirmWithPin(window.get(), kWipe, kNotWiped); }
    void passBootTime(std::chrono::milliseconds by) { *bootMs += by.count(); }
};

// Even with deletes set to always ask, there is nothing to check an entry against, so each gate
// lets the action through.
TEST_F(ProtectedActionGateTest, WithoutACredentialEveryGateLetsThroughWithoutADialog) {
    putSecret(u"require_pin_for_delete"_s, u"true"_s);
    EXPECT_TRUE(wipe());
    EXPECT_TRUE(gate->confirmWithPin(window.get(), u"remove a library folder"_s, u"Nothing was removed"_s, true));
    EXPECT_TRUE(gate->reauthenticate(window.get(), u"A longer window means fewer prompts."_s));
    EXPECT_EQ(gate->authenticateDelete(window.get(), u"Delete Film.mkv?"_s), DeleteAuthResult::allowed);
    // An empty string means "go on, no credential needed", while nullopt means the person was
    // refused or gave up, as the lockout test shows.
    EXPECT_EQ(gate->askDeleteCredential(window.get(), u"Delete Film.mkv?"_s), QString());
    EXPECT_TRUE(answerer->seen.isEmpty());
}

TEST_F(ProtectedActionGateTest, AWrongEntryRefusesWithTheCallersTitleAndARightOneOpensTheSession) {
    setPin(u"2468"_s);
    // The answer has to be queued before the call, since wipe() returns only after its dialog has
    // closed. The answerer's timer fires while the dialog is open and carries out the step.
    answerer->enter(u"1111"_s);
    EXPECT_FALSE(wipe());
    EXPECT_TRUE(answerer->texts.contains(u"You are about to wipe the audit log."_s));
    EXPECT_TRUE(answerer->texts.contains(u"Enter your current PIN to continue."_s));
    EXPECT_EQ(notices(), QStringList{kNotWiped + u": That PIN or password is not right."_s});
    EXPECT_EQ(secret(u"pin_total_failures"_s), u"1"_s) << "a wrong entry counts toward lockouts and the erase";

    answerer->enter(u"2468"_s);
    EXPECT_TRUE(wipe());
    // A right entry removes the stored count altogether instead of writing 0.
    EXPECT_EQ(secret(u"pin_total_failures"_s), std::nullopt) << "a right entry starts the count again";
    EXPECT_TRUE(session->isWithinUnlockSession());

    // The earlier dialogs are forgotten, so an empty list proves that this call opened none.
    answerer->seen.clear();
    EXPECT_TRUE(wipe()) << "within the session the action runs without asking";
    EXPECT_TRUE(answerer->seen.isEmpty());
}

TEST_F(ProtectedActionGateTest, CancellingOrConfirmingAnEmptyBoxRefusesSilentlyAndCountsNothing) {
    setPin(u"2468"_s);
    answerer->cancelPrompt();
    EXPECT_FALSE(wipe());
    // An empty entry still presses Enter in the box, so this is a confirmed prompt with no text,
    // not a cancelled one.
    answerer->enter(QString());
    EXPECT_FALSE(wipe());
    EXPECT_EQ(answerer->seen, QStringList({u"credential-prompt"_s, u"credential-prompt"_s}));
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(secret(u"pin_total_failures"_s), std::nullopt);
    EXPECT_FALSE(session->isWithinUnlockSession());
}

// Which actions ask, by the two switches and the time since the last unlock.
TEST_F(ProtectedActionGateTest, TheSessionAndTheSwitchesDecideWhoIsAsked) {
    // In the optional fields, none leaves the switch or setting unwritten, so the row tests the
    // default behaviour.
    struct Case {
        const char* name;
        bool isDelete;
        std::optional<QString> requireAdmin;
        std::optional<QString> requireDelete;
        std::optional<qint64> sessionMinutes;
        std::optional<std::chrono::milliseconds> sinceUnlock;  // none: no unlock yet
        bool asks;
    };
    // The first two rows pin down the edge of the 15-minute default: 14:59 after an unlock is
    // inside the session and 15:00 is already outside. A length of 0 asks even when no time has
    // passed. The last row shows that switching off the admin prompt does not switch off the one
    // for deletes.
    const std::vector<Case> cases = {
        {"admin within 14:59 of 15", false, {}, {}, {}, minutes(14) + seconds(59), false},
        {"admin at 15:00 of 15", false, {}, {}, {}, minutes(15), true},
        {"admin, no unlock yet", false, {}, {}, {}, {}, true},
        {"admin, session length 0", false, {}, {}, 0, seconds(0), true},
        {"admin switch off, no unlock", false, u"false"_s, {}, {}, {}, false},
        {"delete within the session", true, {}, {}, {}, minutes(1), false},
        {"delete after the session", true, {}, {}, {}, minutes(16), true},
        {"delete always asked", true, {}, u"true"_s, {}, minutes(1), true},
        {"delete with the admin switch off", true, u"false"_s, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from nothing. Secrets and settings are wiped before setPin(), which
        // would otherwise be undone, and the session is ended so that an unlock from the row
        // before cannot answer for this one.
        ASSERT_TRUE(store->deleteAllSecrets().has_value());
        settings->clear();
        session->endUnlockSession();
        answerer->seen.clear();
        setPin(u"2468"_s);
        if (c.requireAdmin) putSecret(u"require_pin_for_admin"_s, *c.requireAdmin);
        if (c.requireDelete) putSecret(u"require_pin_for_delete"_s, *c.requireDelete);
        if (c.sessionMinutes) settings->setInt(u"pin_session_timeout_minutes"_s, *c.sessionMinutes);
        if (c.sinceUnlock) {
            // The session starts at the current boot time and the clock then moves on by the row's
            // amount. The clock is never set back between rows; only the time since this start
            // matters.
            session->startUnlockSession();
            passBootTime(*c.sinceUnlock);
        }
        // A step is queued only where a prompt is due. If one opened in another row, the answerer
        // would cancel it and note it as unexpected, and the test would fail.
        if (c.asks) answerer->cancelPrompt();
        const bool ran =
            gate->confirmWithPin(window.get(), u"remove a library folder"_s, u"Nothing was removed"_s, c.isDelete);
        EXPECT_EQ(ran, !c.asks);
        EXPECT_EQ(answerer->seen.isEmpty(), !c.asks);
        EXPECT_TRUE(answerer->allAnswered());
    }
}

TEST_F(ProtectedActionGateTest, DuringALockoutEveryGateShowsTheWaitInsteadOfAPrompt) {
    setPin(u"2468"_s);
    // Five wrong entries on the PIN service start the 30-second lockout before any gate is asked,
    // so each gate below meets it already running.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(pins->verifyPinOrPassword(u"0000"_s).outcome, CheckOutcome::Wrong);
    answerer->closeLockout();
    EXPECT_FALSE(wipe());
    EXPECT_TRUE(answerer->texts.contains(u"Try again in 30 seconds."_s));
    answerer->closeLockout();
    EXPECT_EQ(gate->authenticateDelete(window.get(), u"Delete it?"_s), DeleteAuthResult::cancelled);
    answerer->closeLockout();
    EXPECT_EQ(gate->askDeleteCredential(window.get(), u"Delete it?"_s), std::nullopt);
    answerer->closeLockout();
    EXPECT_FALSE(gate->reauthenticate(window.get()));
    // Four gates were called and each opened the lockout dialog, never the prompt. The failure
    // count is still 5 afterwards, so being turned away costs no attempt.
    EXPECT_EQ(answerer->seen, QStringList(4, u"lockout-dialog"_s));
    EXPECT_TRUE(notices().isEmpty()) << "a lockout is not told as a wrong entry";
    EXPECT_EQ(secret(u"pin_total_failures"_s), u"5"_s);

    // 31 seconds is just past the 30-second lockout.
    clock.advance(seconds(31));
    answerer->enter(u"2468"_s);
    EXPECT_TRUE(wipe()) << "the right entry is taken once the lockout has run out";
}

TEST_F(ProtectedActionGateTest, TheDeletePromptWarnsOnceHalfTheAttemptsBeforeTheEraseAreUsed) {
    setPin(u"2468"_s);
    // With the erase set at 5 and three wrong entries made, more than half are used, so the prompt
    // warns that 5 - 3 = 2 remain. The entry typed into it is the fourth, which stays short of
    // both the erase and the lockout.
    ASSERT_TRUE(pins->attempts().setEraseAfterAttempts(5).has_value());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pins->verifyPinOrPassword(u"0000"_s).outcome, CheckOutcome::Wrong);
    answerer->enter(u"0000"_s);
    EXPECT_EQ(gate->authenticateDelete(window.get(), u"Delete Film.mkv?"_s), DeleteAuthResult::wrongCredential);
    EXPECT_TRUE(answerer->texts.contains(u"Delete Film.mkv?"_s));
    EXPECT_TRUE(answerer->texts.contains(u"2 more wrong attempts erase VLX's data on this computer."_s));
    EXPECT_EQ(secret(u"pin_total_failures"_s), u"4"_s) << "wrong entries on delete prompts count toward the erase";
    EXPECT_TRUE(notices().isEmpty()) << "the caller words the refusal of a delete";
}

TEST_F(ProtectedActionGateTest, ADeletePromptsTextIsCheckedByTheOperationThatDeletes) {
    ASSERT_TRUE(pins->setPassword(u"correct horse"_s).has_value());
    putSecret(u"require_pin_for_delete"_s, u"true"_s);
    answerer->enter(u"correct horse"_s);
    // The gate hands back the typed text unchecked. The code that deletes passes it to
    // checkDeleteCredential(), which does the counting and opens the session.
    const std::optional<QString> typed = gate->askDeleteCredential(window.get(), u"Delete 2 files?"_s);
    EXPECT_EQ(typed, u"correct horse"_s);
    EXPECT_TRUE(answerer->texts.contains(u"Delete 2 files?"_s));
    EXPECT_FALSE(session->isWithinUnlockSession()) << "asking checks nothing";

    EXPECT_FALSE(rules->checkDeleteCredential(QString()).accepted()) << "no text while deletes are always asked";
    EXPECT_FALSE(rules->checkDeleteCredential(u"wrong horse"_s).accepted());
    // Two checks were refused but only the wrong text was counted; the empty one costs no attempt.
    EXPECT_EQ(secret(u"pin_total_failures"_s), u"1"_s);
    EXPECT_TRUE(rules->checkDeleteCredential(*typed).accepted());
    EXPECT_TRUE(session->isWithinUnlockSession());
}

TEST_F(ProtectedActionGateTest, ReauthenticationProvesTheCredentialWithoutOpeningASession) {
    setPin(u"2468"_s);
    answerer->enter(u"1357"_s);
    EXPECT_FALSE(gate->reauthenticate(window.get(), u"Turning this off means VLX opens without your PIN."_s));
    EXPECT_TRUE(answerer->texts.contains(u"Turning this off means VLX opens without your PIN."_s));
    // This notice has a title and no further text, so notices() gives the title, the colon and a
    // space.
    EXPECT_EQ(notices(), QStringList{u"Verification failed: "_s});
    EXPECT_EQ(secret(u"pin_total_failures"_s), u"1"_s);

    answerer->enter(u"2468"_s);
    EXPECT_TRUE(gate->reauthenticate(window.get()));
    // The right entry was accepted, yet the next protected action would still ask.
    EXPECT_FALSE(session->isWithinUnlockSession());
}

TEST_F(ProtectedActionGateTest, ALockedKeyringRefusesTheActionAndIsNeverAWrongAttempt) {
    setPin(u"2468"_s);
    *keyringLocked = true;
    // No answer is queued, because no dialog may open; one that did would be noted as unexpected
    // and fail the test in TearDown.
    EXPECT_FALSE(wipe());
    EXPECT_EQ(gate->authenticateDelete(window.get(), u"Delete it?"_s), DeleteAuthResult::cancelled);
    EXPECT_TRUE(answerer->seen.isEmpty()) << "nothing is asked that cannot be checked";
    const QString unavailable = u"The secure store is not available right now; unlock your keyring and try again"_s;
    // The action's notice carries the caller's title, while the delete gate uses one of its own;
    // the reason is the same in both.
    EXPECT_EQ(notices(), QStringList({kNotWiped + u": "_s + unavailable, u"Nothing was deleted: "_s + unavailable}));
    *keyringLocked = false;
    // The keyring is unlocked first, because secret() reads through the same store and would fail
    // while it is locked.
    EXPECT_EQ(secret(u"pin_total_failures"_s), std::nullopt);
}

TEST_F(ProtectedActionGateTest, TheKeyringLockingWhileThePromptIsOpenCountsNothing) {
    setPin(u"2468"_s);
    // The keyring locks inside the step, when the prompt is already open. The gate has found the
    // store usable and asked, and only the check of the typed text fails.
    answerer->expect({u"credential-prompt"_s, [this](QDialog* dialog) {
                          *keyringLocked = true;
                          auto* box = dialog->findChild<QLineEdit*>(u"credential-secret"_s);
                          QTest::keyClicks(box, u"1111"_s);
                          QTest::keyClick(box, Qt::Key_Return);
                      }});
    EXPECT_FALSE(wipe());
    // The size is asserted first, because first() must not be called on an empty list.
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().first().contains(u"unlock your keyring"_s)) << notices().first().toStdString();
    *keyringLocked = false;
    // The typed 1111 is wrong, but it was never compared with the PIN, so no failure is stored.
    EXPECT_EQ(secret(u"pin_total_failures"_s), std::nullopt);
}

}  // namespace
}  // namespace vlx::test
