#include "app/shell/ui/factory_reset_wiring.h"
#include "app/backups/ui/factory_reset_flow.h"
#include "app/db/db_session.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/safety/lock/pin_service.h"
#include "app/shell/ui/general_settings_page.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/backups_ui/modal_answers.h"
#include "tests/safety_ui/gate_dialog_answerer.h"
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
    EXPECT_TRUE(providers->db().database().run([](vlx::DbSession&) -> vlx::DbResult<void> { return {}; }).has_value());

    // Without the program's steps the button asks nothing and resets nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With a PIN set the reset asks for it through the app lock's one gate; a
// wrong entry is counted and nothing further is asked or erased.
TEST_F(FactoryResetWiringTest, AWrongPinAtTheSettingsButtonResetsNothing) {
    completeOnboarding();
    ASSERT_TRUE(providers->safety().pinService().setPin(QStringLiteral("2468")).has_value());
    auto* page = new vlx::GeneralSettingsPage(*shell);
    showInWindow(page);
    const vlx::InstalledFactoryReset installed(*providers, nullptr);
    vlx::test::GateDialogAnswerer answerer;
    answerer.enter(QStringLiteral("1357"));

    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("factoryResetButton")), Qt::LeftButton);

    EXPECT_EQ(answerer.seen, QStringList{QStringLiteral("credential-prompt")});
    EXPECT_TRUE(answerer.unexpected.isEmpty());
    EXPECT_EQ(secrets->readSecret(QStringLiteral("pin_total_failures")).value(), QStringLiteral("1"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), true);
}

// The program's own erase steps work on the providers' library: the audit
// entry lands in it, then background work pauses and the library closes.
TEST_F(FactoryResetWiringTest, TheProgramsStepsAuditThenPauseTheBackgroundWorkAndCloseTheLibrary) {
    const vlx::FactoryResetSteps steps = vlx::programFactoryResetSteps(*providers);
    ASSERT_TRUE(steps.complete());

    steps.recordAudit(QStringLiteral("full"));
    const auto audited = providers->db().database().run([](vlx::DbSession& session) {
        return session.select<vlx::AuditLogEntries>("SELECT * FROM audit_log_entries WHERE operation = 'factory_reset'",
                                                    {});
    });
    ASSERT_TRUE(audited.has_value());
    ASSERT_EQ(audited->size(), 1u);
    EXPECT_EQ(audited->front().details, std::optional<QString>(QStringLiteral(R"({"kind":"full"})")));

    steps.closeDatabase();
    EXPECT_TRUE(gate.isPaused());
    const auto afterClose = providers->db().database().run([](vlx::DbSession&) -> vlx::DbResult<void> { return {}; });
    ASSERT_FALSE(afterClose.has_value());
    EXPECT_EQ(afterClose.error().kind, vlx::DbError::Kind::Closed);
}

}  // namespace
