#include "app/shell/ui/first_screen_gate.h"

#include "app/core/settings_store.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/agreement_screen.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/shell/ui/onboarding_screen.h"
#include "app/shell/ui/originals_screens.h"
#include "app/shell/ui/whats_new_dialog.h"
#include "app/ui_kit/notices.h"

#include <QCoreApplication>
#include <QStackedLayout>
#include <QTimer>

namespace vlx {

FirstScreenGate::FirstScreenGate(ShellContext& shell, ShellScreens screens, QWidget* parent)
    : QWidget(parent), shell_(shell), screens_(std::move(screens)), stack_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("FirstScreenGate"));
    if (!screens_.declineAgreement) screens_.declineAgreement = [] { QCoreApplication::exit(0); };
    tips_ = new CoachTipHost(shell_.coachTipController(), this);
    connect(&shell_.gate(), &FirstScreenGateState::changed, this, &FirstScreenGate::showScreen);
    showScreen();
}

FirstScreenGate* FirstScreenGate::of(QWidget* context) {
    QWidget* window = context ? context->window() : nullptr;
    // Dialogs sit over the main window: climb to it.
    while (window && window->parentWidget()) window = window->parentWidget()->window();
    if (!window) return nullptr;
    if (auto* gate = qobject_cast<FirstScreenGate*>(window)) return gate;
    return window->findChild<FirstScreenGate*>();
}

void FirstScreenGate::showScreen() {
    const FirstScreen wanted = shell_.gate().screen();
    if (shown_ == wanted) return;
    shown_ = wanted;
    QWidget* next = nullptr;
    switch (wanted) {
        case FirstScreen::Agreement:
            next = new AgreementScreen(
                [this] {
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
    stack_->addWidget(next);
    stack_->setCurrentWidget(next);
    if (current_) {
        stack_->removeWidget(current_);
        current_->deleteLater();
    }
    current_ = next;
    tips_->setAllowed(wanted == FirstScreen::Home);
    tips_->raise();
    if (wanted == FirstScreen::Home) {
        scheduleStartupTasks();
        askPendingRetentionQuestions(shell_, next);
    }
}

void FirstScreenGate::scheduleStartupTasks() {
    if (!shell_.gate().takeStartupTasks()) return;
    // Each runs after the home shell's first frame, and neither waits for the
    // other: the launch tip may come while the release notes are open.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) showWhatsNewIfNew(this, shell_.providers().settings());
    });
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) shell_.coachTipController().recordCoachMilestone(CoachMilestone::AppLaunch);
    });
}

}  // namespace vlx
