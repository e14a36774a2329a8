#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/lock/pin_pad_length.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace vlx {

class Clock;
class PinService;
class SettingsStore;
class UnlockSession;

// "Incorrect PIN. 4 attempts left." (or "password"); never below 0 attempts.
QString attemptsLeftText(int attemptsLeft, bool passwordMode);
// "Too many attempts. Try again in 3 minutes."
QString lockoutText(int secondsLeft);

// What the lock screen shows, as the unlock flow keeps it.
struct UnlockScreenState {
    // The lock's state has been read. Until then no entry is taken: a PIN
    // typed against the default length could be checked at the wrong digit.
    bool loaded = false;
    bool passwordMode = false;
    QString enteredDigits;
    QString passwordText;
    // The last entry was wrong: the dots and the attempts line turn red.
    bool wrong = false;
    int failuresInARow = 0;
    std::optional<QString> eraseWarning;
    int lockoutSecondsLeft = 0;
    bool pinSet = true;
    bool passwordSet = false;
    bool biometricUsable = false;
    PinPadLength pad{4, true};
    // A check runs: nothing more is checked until it has answered.
    bool checking = false;
    // Why the last check could not be made; the entry was not counted and stays.
    std::optional<QString> storeProblem;

    bool lockedOut() const { return lockoutSecondsLeft > 0; }
    // Entries are taken: loaded, no lockout, no check under way.
    bool takesInput() const { return loaded && !lockedOut() && !checking; }
    bool bothSecretsSet() const { return pinSet && passwordSet; }
    // Enter checks the typed digits: while the length is not known, and to
    // try again an entry the secure store could not check.
    bool enterChecksPin() const;
};

// What happens behind the lock screen: it loads the lock's state when the
// screen opens, checks each PIN or password entry as a counted check of
// `PinService`, one at a time, and counts a lockout down on the screen. The
// checks block, so they run on the runner and answer on the UI thread; a
// flow that is gone by then ignores the answer. Emits `changed` after every
// change of `state()` and `unlocked` once, after a right entry (the unlock
// session has started by then).
class UnlockFlow : public QObject {
    Q_OBJECT
public:
    UnlockFlow(PinService& pins, UnlockSession& session, SettingsStore& settings, BackgroundRunner runner,
               const Clock& clock, QObject* parent = nullptr);

    const UnlockScreenState& state() const { return state_; }

    // Loads the counters, the lockout, the PIN length, the erase warning and
    // which secrets are set; starts the countdown when a lockout runs.
    void start();

    void enterDigit(QChar digit);
    void removeDigit();
    // Enter on the PIN pad; see `UnlockScreenState::enterChecksPin`.
    void submitEnteredPin();
    void setPasswordText(const QString& text);
    void submitPassword();
    void switchMode();
    // One attempt with the system's biometric unlock; a failure counts nothing.
    void tryBiometricUnlock();

Q_SIGNALS:
    void changed();
    void unlocked();

private:
    struct CheckAnswer;

    void check(const QString& secret, bool password);
    void takeAnswer(const CheckAnswer& answer);
    void runLockoutCountdown(int seconds);
    void tick();
    void finishUnlock();

    PinService& pins_;
    UnlockSession& session_;
    SettingsStore& settings_;
    const Clock& clock_;
    BackgroundCalls calls_;
    UnlockScreenState state_;
    QTimer countdown_;
    // Where the shown lockout ends on each of the clock's two times.
    std::chrono::steady_clock::time_point lockoutEnd_;
    qint64 lockoutWallEndMs_ = 0;
};

}  // namespace vlx
