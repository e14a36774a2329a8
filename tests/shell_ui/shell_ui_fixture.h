#pragma once

#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/shell_registry.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QMainWindow>

#include <deque>

namespace vlx::test {

// The shell's screens over a real library and settings: the provider graph,
// the shell context, and scripted answers for the folder picker and the kind
// question. The release notes count as seen, so no dialog waits on a test.
class ShellUiFixture : public ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screens with the shell's own pages and the scripted questions.
    ShellScreens screens();
    // Shows `screen` as the window's content and waits until it is exposed.
    void showInWindow(QWidget* screen);
    void completeOnboarding();

    BackgroundWorkGate gate;
    ChildProcesses children;
    ManualClock clock;
    std::unique_ptr<AppProviders> providers;
    std::unique_ptr<ShellContext> shell;
    std::unique_ptr<QMainWindow> window;
    std::deque<std::optional<QString>> pickedFolders;
    std::deque<std::optional<vlx::RootKind>> answeredKinds;
    int declined = 0;
};

}  // namespace vlx::test
