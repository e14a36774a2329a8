#include "app/backups/ui/factory_reset_flow.h"
#include "app/db/db_session.h"
#include "tests/backups/factory_reset_fixture.h"
#include "tests/backups_ui/modal_answers.h"
#include "tests/catalog/test_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>

namespace {

using vlx::test::answerNextModal;

class FactoryResetEndToEndTest : public vlx::test::FactoryResetFixture {};

// The whole road as a user takes it from the settings: both questions in the
// real dialogs, then the real sweep of a real library.
TEST_F(FactoryResetEndToEndTest, TypingResetInTheRealDialogsWipesTheLibraryAndEndsTheProcess) {
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(appData());
    ASSERT_TRUE(database->run([](vlx::DbSession&) -> vlx::DbResult<void> { return {}; }));
    ASSERT_TRUE(present(inAppData(QStringLiteral("velmora.sqlite"))));
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("key")));
    settings->setBool(QStringLiteral("onboarding_completed"), true);

    std::atomic<int> exitCode = -1;
    vlx::FactoryResetSteps steps;
    steps.confirmCredential = [](QWidget*, const QString&, const QString&) { return true; };
    steps.closeTopPage = [](QWidget*) {};
    steps.recordAudit = [&](const QString& kind) { vlx::recordFactoryResetAudit(database.get(), kind); };
    steps.closeDatabase = [&] { ASSERT_TRUE(vlx::closeLibraryDatabase(database).has_value()); };
    steps.resetAppData = [this](vlx::FactoryResetReason reason) { return service().resetAppData(reason); };
    steps.endProcess = [&](int code) { exitCode = code; };

    answerNextModal(QStringLiteral("factoryResetDialog"), [](QWidget* modal) {
        modal->findChild<QPushButton*>(QStringLiteral("factoryResetContinue"))->click();
    });
    answerNextModal(QStringLiteral("confirmFactoryResetDialog"), [](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("factoryResetConfirmationBox")),
                         QStringLiteral("reset "));
        modal->findChild<QPushButton*>(QStringLiteral("factoryResetConfirmButton"))->click();
    });
    QWidget screen;
    screen.show();

    EXPECT_TRUE(vlx::factoryReset(&screen, steps));

    ASSERT_TRUE(QTest::qWaitFor([&] { return exitCode != -1; }, 10000));
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(present(inAppData(QStringLiteral("velmora.sqlite"))));
    EXPECT_TRUE(QString::fromUtf8(vlx::test::readFile(marker())).endsWith(QStringLiteral("\nkind: factory\n")));
    EXPECT_TRUE(secrets->readAllSecrets().value().isEmpty());
    EXPECT_TRUE(settings->keys().isEmpty());
}

}  // namespace
