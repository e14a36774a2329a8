#pragma once

#include "app/shell/first_screen_gate_state.h"
#include "app/shell/ui/shell_registry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace vlx {

class CoachTipHost;
class ShellContext;

// The window's screen: the licence agreement until it is accepted, then
// first-run setup until it is finished, then the home shell. It follows the
// gate's state, so finishing setup or resetting the preferences switches the
// screen at once. The first time the home shell shows, it offers the release
// notes of a new version and reports `appLaunch` to the coach tips.
class FirstScreenGate : public QWidget {
    Q_OBJECT
public:
    FirstScreenGate(ShellContext& shell, ShellScreens screens, QWidget* parent = nullptr);

    // The gate of the context's main window (through any dialogs over it).
    static FirstScreenGate* of(QWidget* context);

    ShellContext& shell() const { return shell_; }
    const ShellScreens& screens() const { return screens_; }
    std::optional<FirstScreen> shownScreen() const { return shown_; }
    QWidget* currentScreen() const { return current_; }
    CoachTipHost* coachTipHost() const { return tips_; }

private:
    void showScreen();
    void scheduleStartupTasks();

    ShellContext& shell_;
    ShellScreens screens_;
    QStackedLayout* stack_;
    QPointer<QWidget> current_;
    std::optional<FirstScreen> shown_;
    CoachTipHost* tips_ = nullptr;
};

}  // namespace vlx
