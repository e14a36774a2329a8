/*
 * Stacks the providers, a shell context and a 1280 by 720 window on the base fixture, and unwinds
 * them in reverse. Screens obtained here take folder answers from queues the test fills beforehand
 * and count declined agreements in the fixture.
 */
#include "tests/shell_ui/shell_ui_fixture.h"

#include "app/core/settings_store.h"
#include "app/shell/ui/application_screen.h"
#include "app/shell/whats_new.h"

#include <QTest>

namespace vlx::test {

void ShellUiFixture::SetUp() {
    ShellFixture::SetUp();
    providers = std::make_unique<AppProviders>(
        AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers->db().bindDatabase(database);
    shell = std::make_unique<ShellContext>(*providers);
    window = std::make_unique<QMainWindow>();
    installAppLockGate(*providers, window.get());
    window->resize(1280, 720);
    ASSERT_TRUE(settings->setString(QStringLiteral("whats_new_last_seen_version"), lookupAppVersion()));
}

void ShellUiFixture::TearDown() {
    // The context was built from a reference to the providers, so they must go after it.
    window.reset();
    shell.reset();
    providers.reset();
    ShellFixture::TearDown();
}

ShellScreens ShellUiFixture::screens() {
    ShellScreens result;
    registerShellPages(result);
    // Answers leave in the order queued: with A and B queued, the third call yields nullopt. The
    // lambdas capture this, so they must not outlive the fixture.
    result.folderQuestions.pickFolder = [this](QWidget*, const QString&) -> std::optional<QString> {
        if (pickedFolders.empty()) return std::nullopt;
        auto next = pickedFolders.front();
        pickedFolders.pop_front();
        return next;
    };
    result.folderQuestions.askKind = [this](QWidget*, const QString&) -> std::optional<vlx::RootKind> {
        if (answeredKinds.empty()) return std::nullopt;
        auto next = answeredKinds.front();
        answeredKinds.pop_front();
        return next;
    };
    result.declineAgreement = [this] { ++declined; };
    return result;
}

void ShellUiFixture::showInWindow(QWidget* screen) {
    // The window takes ownership of the screen and deletes any earlier central widget.
    window->setCentralWidget(screen);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
}

void ShellUiFixture::completeOnboarding() {
    // A failed assertion returns only from this helper, leaving later settings unwritten.
    ASSERT_TRUE(settings->setBool(QStringLiteral("eula_accepted"), true));
    ASSERT_TRUE(settings->setInt(QStringLiteral("eula_accepted_version"), 1));
    ASSERT_TRUE(settings->setBool(QStringLiteral("onboarding_completed"), true));
}

}  // namespace vlx::test
