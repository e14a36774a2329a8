/*
 * Tests how the first-screen gate behaves while an app lock is checked, engaged and opened. All
 * but the last test build the gate with a small lock made of lambdas: one answers whether a lock
 * is set, one counts ended unlock sessions, and one builds a lock screen with a single button. The
 * tests then drive the gate through lifecycle changes and clicks, and compare its lock screen, its
 * current screen and the screen that is visible. The last test uses the program's own lock with a
 * real PIN instead. The lock check answers through a future, so tests let the event loop run
 * before they expect its result.
 */
#include "app/core/settings_store.h"
#include "app/safety/lock/lock_triggers.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/ui/lock_screen.h"
#include "app/shell/ui/agreement_screen.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/first_screen_gate_wiring.h"
#include "app/shell/ui/onboarding_screen.h"
#include "app/ui_kit/notices.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFutureInterface>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using vlx::FirstScreen;
using namespace std::chrono_literals;

// A window that takes any drop it is offered.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    // Stays at 0 when a drag is stopped before it reaches this widget, which tells a blocked event
    // from one the widget saw.
    int entered = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        ++entered;
        event->acceptProposedAction();
    }
};

// Offers a file to `target` as a drag entering it; true when it was taken.
bool offerDrop(QWidget* target) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/film.mkv"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts as refused, so a true result can come only from a receiver that accepted the event.
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    return enter.isAccepted();
}

// Types a shortcut's key into the window that has the keyboard.
void pressShortcut(QWidget* window) {
    window->activateWindow();
    // Shortcuts need an active window. A failed ASSERT here returns from this helper alone, and
    // the calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
}

// Holds the state behind the lock's lambdas. They capture the fixture, so a test can change
// lockSet after the gate is built and the next check sees the new value.
class FirstScreenGateLockTest : public vlx::test::ShellUiFixture {
protected:
    // The lock's checks answer from `lockSet`, or hold the answer back while
    // `answers` is set until the test gives one.
    vlx::FirstScreenGate* makeGate() {
        vlx::GateLock lock;
        lock.checks.isLockEnabled = [this] {
            QFutureInterface<bool> promise;
            promise.reportStarted();
            if (holdAnswer) {
                // Copies of a QFutureInterface share one state, so a result reported later on
                // pending reaches the future returned here.
                pending = promise;
            } else {
                promise.reportResult(lockSet);
                promise.reportFinished();
            }
            return promise.future();
        };
        lock.checks.endUnlockSession = [this] { ++sessionsEnded; };
        // Builds a new lock screen on each call, without a parent, and hands it to the gate.
        // Clicking its button calls the gate's unlocked callback directly, with no PIN involved.
        lock.lockScreen = [](std::function<void()> unlocked) {
            auto* screen = new QWidget;
            auto* button = new QPushButton(QStringLiteral("Unlock"), screen);
            button->setObjectName(QStringLiteral("plainUnlock"));
            QObject::connect(button, &QPushButton::clicked, screen, [unlocked] { unlocked(); });
            return screen;
        };
        auto* gate = new vlx::FirstScreenGate(*shell, screens(), std::move(lock));
        showInWindow(gate);
        return gate;
    }

    void unlock(vlx::FirstScreenGate* gate) {
        ASSERT_NE(gate->lockScreen(), nullptr);
        auto* button = gate->lockScreen()->findChild<QPushButton*>(QStringLiteral("plainUnlock"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The user leaves the application and comes back at once.
    void goAwayAndReturn(vlx::FirstScreenGate* gate) {
        // Hidden followed by active is what makes the gate end the unlock session and ask again
        // whether a lock is set. With lockSet false the same round trip has no lock to show.
        gate->lockState().lifecycleChanged(Qt::ApplicationHidden);
        gate->lockState().lifecycleChanged(Qt::ApplicationActive);
    }

    bool lockSet = true;
    bool holdAnswer = false;
    QFutureInterface<bool> pending;
    int sessionsEnded = 0;
};

TEST_F(FirstScreenGateLockTest, ALockSetAtLaunchComesBeforeTheAgreementAndTheSetup) {
    // Has to be set before makeGate(), because the gate may ask for the lock state as soon as it
    // is built or shown.
    holdAnswer = true;
    vlx::FirstScreenGate* gate = makeGate();
    // Nothing but the progress ring until the check has answered.
    EXPECT_EQ(gate->lockScreen(), nullptr);
    EXPECT_EQ(gate->shownScreen(), std::nullopt);
    EXPECT_EQ(gate->currentScreen(), nullptr);

    pending.reportResult(true);
    pending.reportFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() != nullptr; }, 5000));
    EXPECT_EQ(gate->visibleScreen(), gate->lockScreen());
    // The agreement is not even made while locked.
    EXPECT_EQ(gate->currentScreen(), nullptr);

    unlock(gate);
    ASSERT_EQ(gate->shownScreen(), FirstScreen::Agreement);
    EXPECT_EQ(gate->lockScreen(), nullptr);
    auto* agreement = qobject_cast<vlx::AgreementScreen*>(gate->visibleScreen());
    ASSERT_NE(agreement, nullptr);
    QTest::mouseClick(agreement->agreeButton(), Qt::LeftButton);
    EXPECT_EQ(gate->shownScreen(), FirstScreen::Onboarding);
    EXPECT_NE(qobject_cast<vlx::OnboardingScreen*>(gate->visibleScreen()), nullptr);
}

TEST_F(FirstScreenGateLockTest, WithoutALockTheHomeShellFollowsTheCheck) {
    completeOnboarding();
    lockSet = false;
    vlx::FirstScreenGate* gate = makeGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 5000));
    EXPECT_EQ(gate->lockScreen(), nullptr);
    EXPECT_NE(qobject_cast<vlx::AppShell*>(gate->visibleScreen()), nullptr);
}

TEST_F(FirstScreenGateLockTest, LockingDuringSetupCoversItAndTheUnlockShowsTheSameSetup) {
    // With the agreement already stored as accepted, the gate goes straight to the setup.
    ASSERT_TRUE(settings->setBool(QStringLiteral("eula_accepted"), true));
    ASSERT_TRUE(settings->setInt(QStringLiteral("eula_accepted_version"), 1));
    lockSet = false;
    vlx::FirstScreenGate* gate = makeGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Onboarding; }, 5000));
    // A QPointer turns null if the widget is deleted, so the later checks can prove that locking
    // hides this very setup instead of rebuilding it and losing what was entered.
    QPointer<QWidget> setup = gate->currentScreen();

    lockSet = true;
    goAwayAndReturn(gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() != nullptr; }, 5000));
    // One trip away and back ends the session once, not once for each of the two lifecycle
    // changes.
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_EQ(gate->visibleScreen(), gate->lockScreen());
    ASSERT_FALSE(setup.isNull());
    EXPECT_FALSE(setup->isVisible());
    // Hiding is not enough: the covered setup is disabled as well, and the unlock has to enable it
    // again.
    EXPECT_FALSE(setup->isEnabled());

    unlock(gate);
    EXPECT_EQ(gate->visibleScreen(), setup.data());
    EXPECT_TRUE(setup->isEnabled());
}

TEST_F(FirstScreenGateLockTest, TheLockClosesAnOpenDialogHoldsNoticesAndRefusesDropsAndShortcuts) {
    completeOnboarding();
    lockSet = false;
    vlx::FirstScreenGate* gate = makeGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 5000));
    QPointer<QWidget> home = gate->currentScreen();

    vlx::NoticeHost* notices = vlx::NoticeHost::of(gate);
    // Without timed callbacks the 30-second notice cannot run out during the test, so a missing
    // notice can only be the lock's doing.
    notices->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    vlx::NoticeSpec spec;
    spec.title = QStringLiteral("1 entry removed");
    spec.content = new QPushButton(QStringLiteral("Undo"));
    QPointer<vlx::NoticeBar> undo = notices->show(spec, 30s);
    ASSERT_TRUE(notices->isVisible());

    // A top-level window of its own, outside the gate, which shows that the lock refuses drops
    // across the application and not just on the screen it covers.
    DropTarget elsewhere;
    elsewhere.show();
    int shortcutsRun = 0;
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), window.get());
    // With application-wide context the shortcut would normally fire whichever of the program's
    // windows is active, so hiding or disabling the covered screen would not by itself silence it.
    shortcut.setContext(Qt::ApplicationShortcut);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++shortcutsRun; });

    // A question open in a nested event loop when the user leaves and comes
    // back: the lock engages under it.
    QDialog question(gate);
    question.setWindowTitle(QStringLiteral("Delete 3 files?"));
    // A zero timer fires once exec() below is running its loop, so the lock engages while the
    // dialog is open.
    QTimer::singleShot(0, &question, [&] {
        lockSet = true;
        goAwayAndReturn(gate);
    });
    // A lock that leaves the question open lets it end as accepted.
    QTimer::singleShot(5000, &question, &QDialog::accept);
    // Rejected must come from the lock, since the fallback timer ends the dialog as accepted. A
    // question such as this one must never count as answered yes because the lock closed it.
    EXPECT_EQ(question.exec(), QDialog::Rejected);

    ASSERT_NE(gate->lockScreen(), nullptr);
    EXPECT_EQ(gate->visibleScreen(), gate->lockScreen());
    ASSERT_FALSE(home.isNull());
    EXPECT_FALSE(home->isEnabled());
    // The notice is hidden with its host but not deleted, so its button is still there after the
    // unlock.
    ASSERT_FALSE(undo.isNull());
    EXPECT_FALSE(notices->isVisible());
    EXPECT_FALSE(offerDrop(&elsewhere));
    EXPECT_EQ(elsewhere.entered, 0);
    pressShortcut(window.get());
    EXPECT_EQ(shortcutsRun, 0);
    // Work of the covered screen that asks while locked is refused too.
    QDialog late(home);
    // As above, the timer keeps a dialog that was let through from hanging the test, and its
    // Accepted result would fail the check.
    QTimer::singleShot(5000, &late, &QDialog::accept);
    EXPECT_EQ(late.exec(), QDialog::Rejected);

    unlock(gate);
    EXPECT_EQ(gate->visibleScreen(), home.data());
    EXPECT_TRUE(home->isEnabled());
    ASSERT_FALSE(undo.isNull());
    EXPECT_TRUE(notices->isVisible());
    // The same drop and the same shortcut now work, so the refusals above came from the lock and
    // not from a faulty setup of the test.
    EXPECT_TRUE(offerDrop(&elsewhere));
    pressShortcut(window.get());
    EXPECT_EQ(shortcutsRun, 1);
}

TEST_F(FirstScreenGateLockTest, TheProgramsLockAsksForThePinSetBeforeTheRestart) {
    completeOnboarding();
    // Stored before the gate exists, so the gate meets the PIN as it would at a fresh start of the
    // program.
    ASSERT_TRUE(providers->safety().pinService().setPin(QStringLiteral("2580")));
    auto* gate = new vlx::FirstScreenGate(*shell, screens(), vlx::applicationGateLock(*providers));
    showInWindow(gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() != nullptr; }, 5000));
    auto* lockScreen = qobject_cast<vlx::LockScreen*>(gate->lockScreen());
    ASSERT_NE(lockScreen, nullptr);
    // Even with onboarding complete, the home shell is not built before the PIN is entered.
    EXPECT_EQ(gate->currentScreen(), nullptr);

    const auto digit = [&](int value) {
        auto* key = lockScreen->findChild<QAbstractButton*>(QStringLiteral("lockScreenDigit%1").arg(value));
        EXPECT_NE(key, nullptr);
        return key;
    };
    auto* attempts = lockScreen->findChild<QLabel*>(QStringLiteral("lockScreenAttempts"));
    ASSERT_NE(attempts, nullptr);
    // The digit keys may start out disabled, and click() on a disabled button does nothing, so
    // early presses would be lost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return digit(1)->isEnabled(); }, 5000));
    // Enters 1111 against the stored 2580. No confirm key is pressed: the fourth digit alone
    // submits the entry, and the attempts label then appears.
    for (int i = 0; i < 4; ++i) digit(1)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts->isVisibleTo(lockScreen); }, 10000));
    EXPECT_EQ(gate->visibleScreen(), lockScreen);

    for (const int value : {2, 5, 8, 0}) digit(value)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 10000));
    EXPECT_EQ(gate->lockScreen(), nullptr);
    // The unlock opened the session that spares the next protected action a prompt.
    EXPECT_TRUE(providers->safety().unlockSession().isWithinUnlockSession());

    // Coming back after being away ends the session and locks again.
    goAwayAndReturn(gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() != nullptr; }, 5000));
    EXPECT_FALSE(providers->safety().unlockSession().isWithinUnlockSession());
}

}  // namespace
