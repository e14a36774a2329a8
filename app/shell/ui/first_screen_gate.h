#pragma once

#include "app/safety/lock/lock_triggers.h"
#include "app/shell/first_screen_gate_state.h"
#include "app/shell/ui/shell_registry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace vlx {

class AppLockState;
class CoachTipHost;
class LockCover;
class ShellContext;

// The app lock the gate follows: whether a lock is set, and the lock screen
// it shows while locked. Without checks or without a lock screen nothing is
// ever locked.
struct GateLock {
    LockChecks checks;
    // Makes the lock screen; it calls `unlocked` once the user has unlocked.
    std::function<QWidget*(std::function<void()> unlocked)> lockScreen;
};

// The window's screen, in a fixed order: a progress ring until the first lock
// check has answered, the lock screen while the application is locked, the
// licence agreement until it is accepted, first-run setup until it is
// finished, then the home shell. It follows the gate's state, so finishing
// setup or resetting the preferences switches the screen at once. The first
// time the home shell shows, it offers the release notes of a new version and
// reports `appLaunch` to the coach tips.
//
// A lock that engages over a running application covers the screen that was
// showing without deleting it (a dialog's exec() may be running inside it) and
// closes what was open over it; after the unlock that screen shows again.
class FirstScreenGate : public QWidget {
    Q_OBJECT
public:
    FirstScreenGate(ShellContext& shell, ShellScreens screens, GateLock lock = {}, QWidget* parent = nullptr);
    ~FirstScreenGate() override;

    // The gate of the context's main window (through any dialogs over it).
    static FirstScreenGate* of(QWidget* context);

    ShellContext& shell() const { return shell_; }
    const ShellScreens& screens() const { return screens_; }
    // The start screen under the lock, if one has been shown.
    std::optional<FirstScreen> shownScreen() const { return shown_; }
    QWidget* currentScreen() const { return current_; }
    CoachTipHost* coachTipHost() const { return tips_; }
    AppLockState& lockState() const { return *lock_; }
    // What the window shows now: the progress ring, the lock screen or the
    // current start screen.
    QWidget* visibleScreen() const;
    QWidget* lockScreen() const { return lockScreen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showScreen();
    void showChecking();
    void showLock();
    void removeLock();
    void showStartScreen();
    void scheduleStartupTasks();

    ShellContext& shell_;
    ShellScreens screens_;
    GateLock gateLock_;
    QStackedLayout* stack_;
    AppLockState* lock_;
    LockCover* cover_;
    QPointer<QWidget> window_;
    QPointer<QWidget> checking_;
    QPointer<QWidget> lockScreen_;
    QPointer<QWidget> current_;
    std::optional<FirstScreen> shown_;
    CoachTipHost* tips_ = nullptr;
};

}  // namespace vlx
