/*
 * Decides which screen the main window shows and swaps it in a stacked layout. Changes of the
 * start-up state and of the lock state both lead to showScreen(), which tests for an unanswered
 * lock check, then for a lock, and otherwise brings up the start screen. The start screen survives
 * a lock, hidden and disabled, and is replaced when a different one is wanted. Coach tips are
 * allowed while the home shell is in front and held back on the other screens.
 */
#include "app/shell/ui/first_screen_gate.h"

#include "app/core/settings_store.h"
#include "app/safety/safety_provider.h"
#include "app/safety/ui/updates/ready_update_prompt.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/agreement_screen.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/shell/ui/first_screen_gate_lock.h"
#include "app/shell/ui/onboarding_screen.h"
#include "app/shell/ui/originals_screens.h"
#include "app/shell/ui/whats_new_dialog.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace vlx {

namespace {

// A lock without a lock screen could never be unlocked: it never locks.
GateLock usable(GateLock lock) {
    if (!lock.lockScreen) lock.checks = {};
    return lock;
}

}  // namespace

// Members are initialised in the order the class declares them, and gateLock_ has to come before
// lock_, which takes its checks from it after usable() may have emptied them.
FirstScreenGate::FirstScreenGate(ShellContext& shell, ShellScreens screens, GateLock lock, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      screens_(std::move(screens)),
      gateLock_(usable(std::move(lock))),
      stack_(new QStackedLayout(this)),
      lock_(new AppLockState(shell.providers().core().settings(), shell.providers().core().clock(), gateLock_.checks,
                             this)),
      cover_(new LockCover(this)) {
    setObjectName(QStringLiteral("FirstScreenGate"));
    if (!screens_.declineAgreement) screens_.declineAgreement = [] { QCoreApplication::exit(0); };
    tips_ = new CoachTipHost(shell_.coachTipController(), this);
    connect(&shell_.gate(), &FirstScreenGateState::changed, this, &FirstScreenGate::showScreen);
    connect(lock_, &AppLockState::changed, this, &FirstScreenGate::showScreen);
    connect(lock_, &AppLockState::engaged, cover_, &LockCover::closeOpenWindowsSoon);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, lock_, &AppLockState::lifecycleChanged);
    // Also skipped when usable() has cleared the checks, as there is then nothing to lock on
    // sleep.
    if (gateLock_.checks.isLockEnabled) followSystemSleep(*lock_);
    // Started after the signals are connected, so its answer reaches showScreen(). The direct call
    // that follows shows the ring, or the right screen if the answer is already there.
    lock_->checkPin();
    showScreen();
}

FirstScreenGate::~FirstScreenGate() {
    if (window_) window_->removeEventFilter(this);
}

// Returns null for a null context or a window without a gate.
FirstScreenGate* FirstScreenGate::of(QWidget* context) {
    QWidget* window = context ? context->window() : nullptr;
    // Dialogs sit over the main window: climb to it.
    while (window && window->parentWidget()) window = window->parentWidget()->window();
    if (!window) return nullptr;
    // findChild() searches descendants and not the window itself, so a gate that is its own
    // top-level window is tested first.
    if (auto* gate = qobject_cast<FirstScreenGate*>(window)) return gate;
    return window->findChild<FirstScreenGate*>();
}

QWidget* FirstScreenGate::visibleScreen() const {
    return stack_->currentWidget();
}

void FirstScreenGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is known once the gate is placed in it: its minimise and
    // restore feed the time away.
    if (window_ == window()) return;
    // A gate moved to another window stops watching the old one, so that one window at a time
    // feeds the lock.
    if (window_) window_->removeEventFilter(this);
    window_ = window();
    window_->installEventFilter(this);
}

bool FirstScreenGate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        // This event also comes for other changes, so old and new state are compared: going from
        // normal to maximised gives false for both and reports nothing.
        const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
        const bool minimized = window_->windowState() & Qt::WindowMinimized;
        if (minimized && !wasMinimized) lock_->windowMinimized();
        if (!minimized && wasMinimized) lock_->windowRestored();
    }
    return QWidget::eventFilter(watched, event);
}

void FirstScreenGate::showScreen() {
    if (!lock_->lockChecked()) {
        showChecking();
        return;
    }
    if (checking_) {
        stack_->removeWidget(checking_);
        checking_->deleteLater();
    }
    if (lock_->locked()) {
        showLock();
        return;
    }
    removeLock();
    showStartScreen();
}

void FirstScreenGate::showChecking() {
    // Further changes may arrive before the lock check answers; the ring already shown is kept.
    if (checking_) return;
    checking_ = new QWidget;
    auto* column = new QVBoxLayout(checking_);
    column->addWidget(new ProgressRing(32, 3), 0, Qt::AlignCenter);
    stack_->addWidget(checking_);
    stack_->setCurrentWidget(checking_);
    tips_->setAllowed(false);
}

void FirstScreenGate::showLock() {
    // The lock screen is made once per lock. A repeated change signal while locked reuses it, so
    // what the user has entered is not thrown away.
    if (!lockScreen_) {
        lockScreen_ = gateLock_.lockScreen([this] { lock_->unlock(); });
        stack_->addWidget(lockScreen_);
        qInfo().noquote() << "AppLock: the lock screen is shown";
    }
    // The screen underneath stays, hidden and out of reach, until the unlock.
    if (current_) current_->setEnabled(false);
    stack_->setCurrentWidget(lockScreen_);
    tips_->setAllowed(false);
    // current_ is null when the application starts locked, since no start screen has been built
    // yet.
    cover_->engage(lockScreen_, current_);
}

void FirstScreenGate::removeLock() {
    // Runs on each pass through showScreen() that finds the application unlocked, even when no
    // lock screen was up.
    cover_->release();
    if (!lockScreen_) return;
    stack_->removeWidget(lockScreen_);
    // This can be reached from the lock screen's own unlock callback, so the widget is deleted
    // later, once its code has returned.
    lockScreen_->deleteLater();
    lockScreen_ = nullptr;
    if (current_) current_->setEnabled(true);
}

void FirstScreenGate::showStartScreen() {
    const FirstScreen wanted = shell_.gate().screen();
    // The wanted screen is already built, as after an unlock: it is brought to the front with its
    // state intact, and the home steps at the end are not repeated.
    if (shown_ == wanted && current_) {
        stack_->setCurrentWidget(current_);
        tips_->setAllowed(wanted == FirstScreen::Home);
        return;
    }
    shown_ = wanted;
    QWidget* next = nullptr;
    switch (wanted) {
        case FirstScreen::Agreement:
            next = new AgreementScreen(
                [this] {
                    // Success switches nothing here; the next screen follows from the gate state's
                    // changed signal. On failure the agreement stays and a notice is given 8000
                    // ms.
                    if (auto accepted = shell_.gate().acceptAgreement(); !accepted) {
                        showTextNotice(this, QStringLiteral("Your agreement could not be saved"),
                                       {accepted.error(), std::chrono::milliseconds(8000), std::nullopt});
                    }
                },
                [this] { screens_.declineAgreement(); });
            break;
        case FirstScreen::Onboarding:
            next = new OnboardingScreen(shell_, screens_.folderQuestions);
            break;
        case FirstScreen::Home:
            next = new AppShell(shell_, screens_.pages);
            break;
    }
    // The new screen is in front before the old one is taken out, so the stack is not left empty
    // in between.
    stack_->addWidget(next);
    stack_->setCurrentWidget(next);
    if (current_) {
        stack_->removeWidget(current_);
        // The old screen may be the one whose button led here, so its deletion waits for the event
        // loop.
        current_->deleteLater();
    }
    current_ = next;
    tips_->setAllowed(wanted == FirstScreen::Home);
    // A newly added screen lies above its older siblings, so the tip host has to be lifted over it
    // again.
    tips_->raise();
    if (wanted == FirstScreen::Home) {
        scheduleStartupTasks();
        askPendingRetentionQuestions(shell_, next);
    }
}

void FirstScreenGate::scheduleStartupTasks() {
    // The home shell can be built more than once, for example after a reset of the preferences; a
    // false answer keeps these tasks from running again.
    if (!shell_.gate().takeStartupTasks()) return;
    // Each runs after the home shell's first frame, and none waits for another:
    // the launch tip or the skipped-version notice may come while the release
    // notes are open.
    QTimer::singleShot(0, this, [this] {
        // Visibility is tested when the timer fires, because the gate may have been hidden since
        // it was set.
        if (isVisible()) showWhatsNewIfNew(this, shell_.providers().core().settings());
    });
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) shell_.coachTipController().recordCoachMilestone(CoachMilestone::AppLaunch);
    });
    QTimer::singleShot(0, this, [this] {
        updates::showSkipNotice(shell_.providers().safety().updates(), shell_.providers().core().settings(), this);
    });
}

}  // namespace vlx
