#pragma once

#include "app/core/away_clock.h"

#include <QFuture>
#include <QObject>

#include <functional>

namespace vlx {

class Clock;
class SettingsStore;

// When coming back locks the application again: "lock_on_minimize" (on when
// absent) and "lock_on_minimize_delay_seconds" (0 when absent).
struct ReturnLockPreferences {
    bool lockOnReturn = true;
    qint64 delaySeconds = 0;
};

ReturnLockPreferences readReturnLockPreferences(const SettingsStore& settings);

// Whether a return after `away` locks again. Hidden, suspended and minimised
// count at once; a mere loss of focus counts only when a delay above zero is
// set and it lasted that long, so switching to another window or answering a
// file dialog of the desktop does not lock with the default delay of 0.
bool locksAgainAfter(const TimeAway& away, const ReturnLockPreferences& preferences);

// What the lock state asks of the credentials.
struct LockChecks {
    // Whether a PIN or password is set. Runs off the UI thread; a check that
    // fails answers true, so a lock that cannot be read stays locked.
    std::function<QFuture<bool>()> isLockEnabled;
    // Ends the unlock session, so protected actions ask again.
    std::function<void()> endUnlockSession;
};

// The lock state of the window's root screen: `lockChecked` once the first
// check has answered, `locked` while the lock screen covers everything. Locked
// at launch when a PIN or password is set; locked again when the user comes
// back after being away for the chosen time. Without checks nothing is ever
// locked. Lives on the UI thread.
class AppLockState : public QObject {
    Q_OBJECT
public:
    AppLockState(SettingsStore& settings, const Clock& clock, LockChecks checks, QObject* parent = nullptr);

    bool lockChecked() const { return lockChecked_; }
    bool locked() const { return locked_; }

    // Reads whether a lock is set and locks accordingly; `engaged` follows
    // when a running, unlocked application locks again.
    void checkPin();
    // The lock screen's unlocked callback.
    void unlock();

    // The application's lifecycle and the window's minimise and restore; a
    // return while unlocked runs the resume check.
    void lifecycleChanged(Qt::ApplicationState state);
    void windowMinimized();
    void windowRestored();

public Q_SLOTS:
    // The machine goes to sleep (true) or wakes (false). A window left in
    // front over a night's sleep sees no other change.
    void systemSleepChanged(bool sleeping);

Q_SIGNALS:
    void changed();
    // The lock engaged over a running application: what was open must go.
    void engaged();

private:
    void resumeLockCheck(const TimeAway& away);
    void applyLockEnabled(bool enabled);

    SettingsStore& settings_;
    LockChecks checks_;
    AwayClock away_;
    bool lockChecked_ = false;
    bool locked_ = false;
};

// Tells `state` when the machine goes to sleep and wakes (logind's
// PrepareForSleep on the system bus); nothing where there is no such bus.
void followSystemSleep(AppLockState& state);

}  // namespace vlx
