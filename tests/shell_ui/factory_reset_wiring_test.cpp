#include "app/shell/ui/factory_reset_wiring.h"
#include "app/backups/ui/factory_reset_flow.h"
#include "app/shell/ui/general_settings_page.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/backups_ui/modal_answers.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FactoryResetWiringTest : public vlx::test::ShellUiFixture {};

// The settings' button reaches the program's own steps: with no lock set the
// explanation is the first question, and "Cancel" there leaves the library
// and the settings as they were.
TEST_F(FactoryResetWiringTest, TheSettingsButtonAsksThroughTheProgramsStepsAndCancelKeepsEverything) {
    completeOnboarding();
    auto* page = new vlx::GeneralSettingsPage(*shell);
    showInWindow(page);
    auto* button = page->findChild<QPushButton*>(QStringLiteral("factoryResetButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Factory reset (clear app data)"));
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), vlx::paletteOf(button).errorTextColor());

    bool asked = false;
    {
        const vlx::InstalledFactoryReset installed(*providers, nullptr);
        vlx::test::answerNextModal(QStringLiteral("factoryResetDialog"), [&](QWidget* modal) {
            asked = true;
            modal->findChild<QPushButton*>(QStringLiteral("factoryResetCancel"))->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), true);
    EXPECT_TRUE(providers->database().run([](vlx::DbSession&) -> vlx::DbResult<void> { return {}; }).has_value());

    // Without the program's steps the button asks nothing and resets nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
