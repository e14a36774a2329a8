/*
 * Drives the lock screen from loading to unlock, keeping what it shows in one `UnlockScreenState`.
 * Input methods change that state on the UI thread and pass a finished entry to `check`, which
 * runs the counted check on the runner and brings the result back to `takeAnswer`. The `checking`
 * flag, tested through `takesInput`, keeps PIN, password and biometric checks from overlapping. A
 * right answer ends in `finishUnlock`; a lockout starts a countdown whose `tick` opens input again
 * at zero.
 */
#include "app/safety/lock/unlock_flow.h"
#include "app/core/ascii_digits.h"

#include "app/core/clock.h"
#include "app/safety/lock/biometric_service.h"
#include "app/safety/lock/lockout_rules.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"

#include <QDebug>

#include <algorithm>

namespace vlx {

// The count is clamped first, so -2 reads "0 attempts left"; only exactly 1 takes the singular.
QString attemptsLeftText(int attemptsLeft, bool passwordMode) {
    const int left = std::max(attemptsLeft, 0);
    return QStringLiteral("Incorrect %1. %2 %3 left.")
        .arg(passwordMode ? QStringLiteral("password") : QStringLiteral("PIN"))
        .arg(left)
        .arg(left == 1 ? QStringLiteral("attempt") : QStringLiteral("attempts"));
}

QString lockoutText(int secondsLeft) {
    return QStringLiteral("Too many attempts. Try again in %1.").arg(formatWaitTime(secondsLeft));
}

bool UnlockScreenState::enterChecksPin() const {
    // A full pad takes no further digit, so after a store problem no keystroke would start the
    // check again; Enter does. With a six-digit pad it works at six digits and a problem showing,
    // not at five.
    if (pad.submitWhenFull) return storeProblem.has_value() && enteredDigits.size() == pad.maxDigits;
    return pad.mayCheckOnEnter(int(enteredDigits.size()));
}

namespace {

// The lock's state as the screen loads it when it opens.
struct LoadedLockState {
    std::optional<SecureStoreError> storeError;
    qint64 failuresInARow = 0;
    int lockoutSeconds = 0;
    std::optional<QString> eraseWarning;
    PinPadLength pad;
    bool pinSet = true;
    bool passwordSet = false;
    bool biometricUsable = false;
};

// Keeps the first error of several reads, so one sentence explains them all.
template <class T>
T valueOr(const SecretResult<T>& read, T fallback, std::optional<SecureStoreError>& firstError) {
    if (read) return *read;
    if (!firstError) firstError = read.error();
    return fallback;
}

// Runs on the runner, since the store blocks. A failed read falls back to zero or no warning, so
// the screen may show no lockout while one runs; `countedCheck` still tests it before judging an
// entry.
LoadedLockState loadLockState(PinService& pins, SettingsStore& settings) {
    LoadedLockState loaded;
    WrongAttemptCounters& attempts = pins.attempts();
    loaded.failuresInARow = valueOr(attempts.wrongAttemptsInARow(), qint64(0), loaded.storeError);
    loaded.lockoutSeconds = valueOr(attempts.lockoutRemainingSeconds(), 0, loaded.storeError);
    loaded.pad = pinPadLength(settings);
    loaded.eraseWarning = valueOr(attempts.eraseWarningText(), std::optional<QString>(), loaded.storeError);
    loaded.passwordSet = pins.isPasswordLockSet();
    loaded.pinSet = pins.isPinLockSet();
    loaded.biometricUsable = BiometricService(settings).isUsable();
    return loaded;
}

}  // namespace

// What a check came to, with the counters as they are after it.
struct UnlockFlow::CheckAnswer {
    CheckOutcome outcome = CheckOutcome::Wrong;
    std::optional<SecureStoreError> storeError;
    // Empty when the counter was not read or the read failed; the screen then keeps the number it
    // has.
    std::optional<qint64> failuresInARow;
    // Two levels with different meanings: an empty outer value means the warning was not read, so
    // the shown one stays, while an empty inner value means there is no warning now and removes
    // it.
    std::optional<std::optional<QString>> eraseWarning;
    int lockoutSeconds = 0;
};

UnlockFlow::UnlockFlow(PinService& pins, UnlockSession& session, SettingsStore& settings, BackgroundRunner runner,
                       const Clock& clock, QObject* parent)
    : QObject(parent),
      pins_(pins),
      session_(session),
      settings_(settings),
      clock_(clock),
      calls_(this, std::move(runner)) {
    countdown_.setInterval(std::chrono::seconds(1));
    connect(&countdown_, &QTimer::timeout, this, &UnlockFlow::tick);
}

void UnlockFlow::start() {
    // The background part captures the services and not `this`, because the flow may be gone while
    // it runs. `pins_` and `settings_` must therefore outlive the work.
    calls_.run<LoadedLockState>(
        [&pins = pins_, &settings = settings_](std::stop_token) { return loadLockState(pins, settings); },
        [this](const LoadedLockState& loaded) {
            state_.loaded = true;
            state_.failuresInARow = int(loaded.failuresInARow);
            state_.eraseWarning = loaded.eraseWarning;
            state_.pad = loaded.pad;
            state_.pinSet = loaded.pinSet;
            state_.passwordSet = loaded.passwordSet;
            // Password mode is the start only when the password is the sole secret; with both set
            // the screen opens on the PIN pad.
            state_.passwordMode = loaded.passwordSet && !loaded.pinSet;
            state_.biometricUsable = loaded.biometricUsable;
            if (loaded.storeError) state_.storeProblem = secureStoreProblemText(*loaded.storeError);
            if (loaded.lockoutSeconds > 0) runLockoutCountdown(loaded.lockoutSeconds);
            Q_EMIT changed();
            // Comes after the countdown has been set up: during a lockout `takesInput` is false,
            // so no biometric prompt appears.
            if (state_.biometricUsable) tryBiometricUnlock();
        });
}

void UnlockFlow::enterDigit(QChar digit) {
    if (!state_.takesInput() || !isAsciiDigit(digit)) return;
    // Matters for a pad that waits for Enter, and for a full entry kept after a store problem:
    // further digits are dropped.
    if (state_.enteredDigits.size() >= state_.pad.maxDigits) return;
    state_.enteredDigits.append(digit);
    state_.wrong = false;
    state_.storeProblem.reset();
    Q_EMIT changed();
    // With a pad of six, the sixth digit starts the check. With an unknown length the pad takes up
    // to eight digits, and even the eighth waits for Enter.
    if (state_.pad.submitWhenFull && state_.enteredDigits.size() == state_.pad.maxDigits)
        check(state_.enteredDigits, false);
}

void UnlockFlow::removeDigit() {
    if (!state_.takesInput() || state_.enteredDigits.isEmpty()) return;
    state_.enteredDigits.chop(1);
    state_.wrong = false;
    Q_EMIT changed();
}

void UnlockFlow::submitEnteredPin() {
    if (!state_.takesInput() || !state_.enterChecksPin()) return;
    check(state_.enteredDigits, false);
}

void UnlockFlow::setPasswordText(const QString& text) {
    state_.passwordText = text;
}

void UnlockFlow::submitPassword() {
    // An empty field is never sent, so pressing Enter on it costs no attempt.
    if (!state_.takesInput() || state_.passwordText.isEmpty()) return;
    check(state_.passwordText, true);
}

void UnlockFlow::switchMode() {
    // Switching stays possible during a lockout but not during a check, because `takeAnswer` marks
    // and logs a wrong entry under the mode that is current when the answer arrives.
    if (!state_.bothSecretsSet() || state_.checking) return;
    state_.passwordMode = !state_.passwordMode;
    state_.wrong = false;
    state_.enteredDigits.clear();
    state_.passwordText.clear();
    state_.storeProblem.reset();
    Q_EMIT changed();
}

void UnlockFlow::tryBiometricUnlock() {
    if (!state_.biometricUsable || !state_.takesInput()) return;
    // Uses the same flag as the PIN and password checks, so no entry can be submitted while the
    // system's prompt is open.
    state_.checking = true;
    Q_EMIT changed();
    calls_.run<bool>(
        [&pins = pins_, &settings = settings_](std::stop_token) {
            // A refused or cancelled prompt returns before the counters are touched. After a
            // success, the unlock still depends on the counters being cleared.
            if (!BiometricService(settings).authenticate(QStringLiteral("Unlock Velmora"))) return false;
            // A biometric unlock is a right entry: the wrong-attempt count starts again.
            return pins.attempts().clearAttemptCounters().has_value();
        },
        [this](bool ok) {
            if (ok) return finishUnlock();
            state_.checking = false;
            Q_EMIT changed();
        });
}

void UnlockFlow::check(const QString& secret, bool password) {
    state_.checking = true;
    state_.storeProblem.reset();
    Q_EMIT changed();
    // `secret` refers to a field of `state_`, which can change while the check runs, so the lambda
    // takes its own copy.
    calls_.run<CheckAnswer>(
        [&pins = pins_, secret, password](std::stop_token) {
            const CredentialCheck check = password ? pins.verifyPasswordAttempt(secret) : pins.verifyPinAttempt(secret);
            CheckAnswer answer{check.outcome, check.storeError, {}, {}, 0};
            // After a right entry the screen closes, and after a store problem the entry was not
            // counted, so the counters are read only for the other two outcomes. These reads
            // follow the check as separate steps.
            if (check.outcome == CheckOutcome::Wrong || check.outcome == CheckOutcome::LockedOut) {
                WrongAttemptCounters& attempts = pins.attempts();
                answer.lockoutSeconds = attempts.lockoutRemainingSeconds().value_or(0);
                if (const auto failures = attempts.wrongAttemptsInARow()) answer.failuresInARow = *failures;
                if (const auto warning = attempts.eraseWarningText()) answer.eraseWarning = *warning;
            }
            return answer;
        },
        [this](const CheckAnswer& answer) { takeAnswer(answer); });
}

void UnlockFlow::takeAnswer(const CheckAnswer& answer) {
    // `checking` stays true on this path, so `takesInput` refuses entries that arrive after the
    // unlock and `unlocked` is not emitted a second time.
    if (answer.outcome == CheckOutcome::Right) return finishUnlock();
    state_.checking = false;
    if (answer.outcome == CheckOutcome::StoreUnavailable) {
        // Not judged and not counted: the entry stays so the user can try again.
        state_.storeProblem = secureStoreProblemText(answer.storeError.value_or(SecureStoreError{}));
        Q_EMIT changed();
        return;
    }
    if (answer.failuresInARow) state_.failuresInARow = int(*answer.failuresInARow);
    if (answer.eraseWarning) state_.eraseWarning = *answer.eraseWarning;
    state_.enteredDigits.clear();
    state_.passwordText.clear();
    // A lockout refuses the entry unseen: it was not wrong, the screen only
    // shows the lockout again.
    if (answer.outcome == CheckOutcome::Wrong) {
        state_.wrong = true;
        // When this entry started a lockout, `runLockoutCountdown` logs that instead.
        if (answer.lockoutSeconds == 0)
            qInfo().noquote() << QStringLiteral("UnlockFlow: wrong %1, %2 in a row")
                                     .arg(state_.passwordMode ? QStringLiteral("password") : QStringLiteral("PIN"))
                                     .arg(state_.failuresInARow);
    }
    if (answer.lockoutSeconds > 0) runLockoutCountdown(answer.lockoutSeconds);
    Q_EMIT changed();
}

void UnlockFlow::finishUnlock() {
    countdown_.stop();
    qInfo().noquote() << "UnlockFlow: unlocked";
    session_.startUnlockSession();
    Q_EMIT unlocked();
}

void UnlockFlow::runLockoutCountdown(int seconds) {
    // Counted against the clock rather than by ticks, so a busy event loop or
    // a late timer never stretches what the screen shows; the lockout itself
    // ends when `PinService` says so.
    qInfo().noquote() << QStringLiteral("UnlockFlow: locked out for %1 s").arg(seconds);
    // Both ends are fixed once from the same number of seconds, and `tick` only compares against
    // them. A second call moves both ends and restarts the timer.
    lockoutEnd_ = clock_.steadyNow() + std::chrono::seconds(seconds);
    lockoutWallEndMs_ = clock_.now().toMSecsSinceEpoch() + qint64(seconds) * 1000;
    // Set at once, because the first tick comes a second later; this also closes input through
    // `lockedOut`.
    state_.lockoutSecondsLeft = seconds;
    countdown_.start();
}

void UnlockFlow::tick() {
    using namespace std::chrono;
    // The earlier of the two ends: the monotonic clock stands still while the
    // computer sleeps, so after a night it alone would keep the pad and the
    // way out shut long after the lockout ended (which is wall time); the
    // wall clock alone would stretch the countdown when it is set back.
    const qint64 leftMs = std::min<qint64>(duration_cast<milliseconds>(lockoutEnd_ - clock_.steadyNow()).count(),
                                           lockoutWallEndMs_ - clock_.now().toMSecsSinceEpoch());
    // Rounds up, so 0 appears only when the time is really over: 2,500 ms left shows 3, 1 ms shows
    // 1. A negative rest, after a late tick or a sleep, becomes 0.
    state_.lockoutSecondsLeft = leftMs <= 0 ? 0 : int((leftMs + 999) / 1000);
    // Reaching 0 is what lets `takesInput` accept entries again, so the pad is emptied before
    // `changed` tells the screen.
    if (state_.lockoutSecondsLeft == 0) {
        countdown_.stop();
        state_.enteredDigits.clear();
        state_.wrong = false;
        qInfo().noquote() << "UnlockFlow: the lockout is over";
    }
    Q_EMIT changed();
}

}  // namespace vlx
