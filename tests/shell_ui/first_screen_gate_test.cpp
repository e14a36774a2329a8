/*
 * Walks the first-screen gate through the agreement, the setup and the home shell, with no lock
 * passed to it. The tests click the real screens and then read what was left in the settings, the
 * database and the secret store. The stored settings decide which screen comes first, so tests
 * that start later in the path write those values before they build the gate. Finishing the setup,
 * testing a server and resetting the preferences complete through the event loop, which is why the
 * tests wait for a state instead of checking it right after the click.
 */
#include "app/shell/ui/first_screen_gate.h"
#include "app/core/core_provider.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/tables/server_connections.h"
#include "app/safety/safety_provider.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/first_run_setup.h"
#include "app/shell/first_screen_gate_state.h"
#include "app/shell/ui/agreement_screen.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/general_settings_page.h"
#include "app/shell/ui/onboarding_preferences.h"
#include "app/shell/ui/onboarding_screen.h"
#include "app/shell/ui/settings_shell.h"
#include "app/shell/ui/setup_server_step.h"
#include "app/shell/ui/setup_wizard.h"
#include "app/ui_kit/notices.h"
#include "tests/shell_ui/shell_ui_fixture.h"
#include "tests/support/fake_plex_server.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using vlx::FirstScreen;
using Json = vlx::test::FakePlexServer::Json;

// Builds the gate without a lock, so a test can read its first screen right after makeGate() with
// no wait for a lock check.
class FirstScreenGateTest : public vlx::test::ShellUiFixture {
protected:
    vlx::FirstScreenGate* makeGate() {
        auto* gate = new vlx::FirstScreenGate(*shell, screens());
        showInWindow(gate);
        return gate;
    }
};

TEST_F(FirstScreenGateTest, AgreementThenSetupThenHomeShell) {
    vlx::FirstScreenGate* gate = makeGate();
    ASSERT_EQ(gate->shownScreen(), FirstScreen::Agreement);
    auto* agreement = qobject_cast<vlx::AgreementScreen*>(gate->currentScreen());
    ASSERT_NE(agreement, nullptr);
    QTest::mouseClick(agreement->agreeButton(), Qt::LeftButton);
    ASSERT_EQ(gate->shownScreen(), FirstScreen::Onboarding);
    EXPECT_EQ(settings->getBool(QStringLiteral("eula_accepted")), true);

    auto* onboarding = qobject_cast<vlx::OnboardingScreen*>(gate->currentScreen());
    ASSERT_NE(onboarding, nullptr);
    // The setup sits on a diagonal gradient: lighter at the top left than at the bottom right.
    const QImage drawn = onboarding->grab().toImage();
    // Compares two opposite corners, each one pixel in from the edge, so the check depends on the
    // direction of the gradient and not on its exact colours.
    EXPECT_GT(drawn.pixelColor(1, 1).lightnessF(),
              drawn.pixelColor(drawn.width() - 2, drawn.height() - 2).lightnessF());
    QTest::mouseClick(onboarding->startButton(), Qt::LeftButton);
    EXPECT_EQ(onboarding->page(), vlx::OnboardingScreen::Preferences);
    // The first choice card of the lookup question answers "Online"; pick "Offline".
    onboarding->preferences()->lookupChoice()->select(QStringLiteral("offline"));
    // Both picks are checked again at the end: "offline" is stored as use_online_mode false, while
    // the installation choice is stored under its own name.
    onboarding->preferences()->installationChoice()->select(QStringLiteral("multi_machine_sync"));
    QTest::mouseClick(onboarding->continueButton(), Qt::LeftButton);
    ASSERT_EQ(onboarding->page(), vlx::OnboardingScreen::Wizard);

    // These answer the folder and kind questions behind the add button. They must be set before
    // the click, and the same pair is expected among the pending roots at the end.
    pickedFolders = {QStringLiteral("/media/Shows")};
    answeredKinds = {vlx::RootKind::Tv};
    vlx::SetupWizard* wizard = onboarding->wizard();
    QTest::mouseClick(qobject_cast<vlx::MediaLocationStep*>(wizard->stepBody(0))->addButton(), Qt::LeftButton);
    // The wizard has steps 0 to 3. Three clicks lead from step 0 to step 3, and the fourth presses
    // the same button as Finish.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 10000));
    EXPECT_NE(qobject_cast<vlx::AppShell*>(gate->currentScreen()), nullptr);
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), true);
    EXPECT_EQ(settings->getBool(QStringLiteral("use_online_mode")), false);
    EXPECT_EQ(settings->getString(QStringLiteral("installation_context")), QStringLiteral("multi_machine_sync"));
    // The folder is kept in the settings as a pending root, together with its kind, when the setup
    // ends.
    EXPECT_EQ(vlx::PendingLibraryRoots::read(*settings),
              (std::vector<vlx::SetupFolder>{{QStringLiteral("/media/Shows"), vlx::RootKind::Tv}}));
}

TEST_F(FirstScreenGateTest, SetupOffersNoCrashReportsThisBuildCannotSendAndKeepsAStoredChoice) {
    // Stores a yes to crash reports before the setup runs. The setup shows no box for it here, so
    // Finish must not overwrite the stored answer with an unasked no.
    ASSERT_TRUE(providers->safety().telemetry().setTelemetryPreferences(true, false));
    vlx::FirstScreenGate* gate = makeGate();
    QTest::mouseClick(qobject_cast<vlx::AgreementScreen*>(gate->currentScreen())->agreeButton(), Qt::LeftButton);
    auto* onboarding = qobject_cast<vlx::OnboardingScreen*>(gate->currentScreen());
    ASSERT_NE(onboarding, nullptr);
    QTest::mouseClick(onboarding->startButton(), Qt::LeftButton);
    vlx::OnboardingPreferences* preferences = onboarding->preferences();
    // Looks through the text of all the checkboxes instead of one object name, so a crash report
    // box under another name would be caught too.
    for (const QCheckBox* box : preferences->findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->text().contains(QStringLiteral("crash"), Qt::CaseInsensitive)) << box->text().toStdString();
    }
    auto* note = preferences->findChild<QLabel*>(QStringLiteral("onboarding-privacy-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("This build sends no crash reports")));
    QTest::mouseClick(onboarding->continueButton(), Qt::LeftButton);
    vlx::SetupWizard* wizard = onboarding->wizard();
    for (int i = 0; i < 4; ++i) QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 10000));
    // Still true after the whole setup, although the user was never shown the question.
    EXPECT_EQ(settings->getBool(QStringLiteral("crash_reporting_opt_in")), true);
}

TEST(OnboardingPreferences, OffersCrashReportsWhereTheyCanBeSentFromTheStoredChoice) {
    // With both flags of the offer true the box exists and starts checked. This needs no gate or
    // fixture, since the widget takes its starting values as arguments.
    vlx::OnboardingPreferences preferences(QStringLiteral("stable"), vlx::CrashReportOffer{true, true});
    auto* crash = preferences.findChild<QCheckBox*>(QStringLiteral("onboarding-crash-reports"));
    ASSERT_NE(crash, nullptr);
    EXPECT_TRUE(crash->isChecked());
    crash->click();
    // choices() follows the box: one click on the checked box turns the answer to false.
    EXPECT_FALSE(preferences.choices().crashReporting);
    auto* note = preferences.findChild<QLabel*>(QStringLiteral("onboarding-privacy-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->text().contains(QStringLiteral("no crash reports")));
}

TEST_F(FirstScreenGateTest, ASetupServerThatPassedItsTestIsSavedAtFinish) {
    // The fake server is given the same token that is typed into the form below.
    vlx::test::FakePlexServer lounge("plex-token");
    ASSERT_TRUE(lounge.start());
    // An empty list of sections is enough for the connection test to pass; the server needs no
    // libraries.
    lounge.setContainer("/library/sections", {{"Directory", Json::array()}});
    lounge.setContainer("/", {{"friendlyName", "Lounge"}, {"version", "1.40"}, {"myPlexSigninState", "ok"},
                              {"claimed", "1"}});
    vlx::FirstScreenGate* gate = makeGate();
    QTest::mouseClick(qobject_cast<vlx::AgreementScreen*>(gate->currentScreen())->agreeButton(), Qt::LeftButton);
    auto* onboarding = qobject_cast<vlx::OnboardingScreen*>(gate->currentScreen());
    ASSERT_NE(onboarding, nullptr);
    QTest::mouseClick(onboarding->startButton(), Qt::LeftButton);
    QTest::mouseClick(onboarding->continueButton(), Qt::LeftButton);
    vlx::SetupWizard* wizard = onboarding->wizard();
    // One click moves from step 0 to step 1, the media servers step read below.
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);

    auto* step = qobject_cast<vlx::MediaServersStep*>(wizard->stepBody(1));
    ASSERT_NE(step, nullptr);
    const int port = QUrl(lounge.baseUrl()).port();
    QTest::keyClicks(step->hostField(), QStringLiteral("127.0.0.1:%1").arg(port));
    QTest::keyClicks(step->tokenField(), QStringLiteral("plex-token"));
    QTest::mouseClick(step->testButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !step->testing(); }, 10000));
    // The name and the version come from the fake server's own answer, which proves that the test
    // really reached it.
    EXPECT_EQ(step->messageLabel()->text(), QStringLiteral("Connected to Lounge v1.40 — Admin"));
    // From step 1, two clicks reach step 3 and the third is Finish, which saves the tested server.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 10000));
    const auto rows = database->run([](vlx::DbSession& session) { return vlx::allServerConnections(session); });
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().name, QStringLiteral("Lounge"));
    EXPECT_EQ(rows->front().serverType, QStringLiteral("plex"));
    EXPECT_EQ(rows->front().url, QStringLiteral("http://127.0.0.1:%1").arg(port));
    // The row holds only the key under which the token is kept; the token itself has to be read
    // from the secret store.
    ASSERT_TRUE(rows->front().tokenKey.has_value());
    const auto token = secrets->readSecret(*rows->front().tokenKey);
    // Two layers are checked: the read must succeed, and it must have found a value. That is why
    // the next line dereferences twice.
    ASSERT_TRUE(token && *token);
    EXPECT_EQ(**token, QStringLiteral("plex-token"));
    // Adding a server also starts a refresh of the statistics in the background. The cache file
    // may appear after the home shell does, hence the separate wait.
    const QString statsCache = QDir(providers->core().appDataFolder()).filePath(QStringLiteral("stats_cache.json"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(statsCache); }, 10000))
        << "the statistics were not refreshed after the server was added";
}

// The quick connect card saves a server at once; a server refused later,
// at the card or at Finish, is said and logged, and Finish still ends the setup.
TEST_F(FirstScreenGateTest, TheQuickConnectCardSavesAtOnceAndARefusalNeverStopsFinish) {
    vlx::test::FakePlexServer lounge("plex-token");
    ASSERT_TRUE(lounge.start());
    lounge.setContainer("/library/sections", {{"Directory", Json::array()}});
    lounge.setContainer("/", {{"friendlyName", "Lounge"}, {"version", "1.40"}, {"myPlexSigninState", "ok"},
                              {"claimed", "1"}});
    const auto rows = [this] {
        auto stored = database->run([](vlx::DbSession& session) { return vlx::allServerConnections(session); });
        // A failed read gives an empty list, so it shows up as a wrong row count in the checks
        // below.
        return stored ? *stored : std::vector<vlx::ServerConnectionRow>{};
    };
    vlx::test::LogCapture log;
    vlx::FirstScreenGate* gate = makeGate();
    QTest::mouseClick(qobject_cast<vlx::AgreementScreen*>(gate->currentScreen())->agreeButton(), Qt::LeftButton);
    auto* onboarding = qobject_cast<vlx::OnboardingScreen*>(gate->currentScreen());
    ASSERT_NE(onboarding, nullptr);
    QTest::mouseClick(onboarding->startButton(), Qt::LeftButton);
    QTest::mouseClick(onboarding->continueButton(), Qt::LeftButton);
    vlx::SetupWizard* wizard = onboarding->wizard();
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    auto* step = qobject_cast<vlx::MediaServersStep*>(wizard->stepBody(1));
    ASSERT_NE(step, nullptr);
    vlx::servers::QuickConnectCard* card = step->quickConnectCard();
    ASSERT_NE(card, nullptr);

    // Fills in and submits the card, then waits until it is idle. True means that the attempt
    // ended, not that the server was saved, so the callers check the rows and the log.
    const auto connect = [&] {
        QTest::mouseClick(card->typeCards().front(), Qt::LeftButton);  // Plex
        QTest::keyClicks(card->urlField(), lounge.baseUrl());
        QTest::keyClicks(card->tokenField(), QStringLiteral("plex-token"));
        QTest::mouseClick(card->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !card->busy(); }, 10000);
    };
    ASSERT_TRUE(connect());
    ASSERT_EQ(rows().size(), 1u) << "saved before Finish";
    // The card names the server after its type, whereas the form tested at Finish uses the name
    // the server reports, "Lounge" in the test above.
    EXPECT_EQ(rows().front().name, QStringLiteral("Plex"));
    EXPECT_FALSE(card->form().chosenType().has_value()) << "back to the grid";

    // The second attempt uses the same URL, so it is refused as a duplicate: the row count stays
    // at 1 and the reason is logged.
    ASSERT_TRUE(connect());
    EXPECT_TRUE(log.contains(QStringLiteral("onboarding: server connect failed: A server with this URL is already")));
    EXPECT_TRUE(card->form().chosenType().has_value()) << "a refusal keeps what was typed";
    EXPECT_EQ(rows().size(), 1u);

    // The same server tested in the form below is refused at Finish, which goes on.
    const int port = QUrl(lounge.baseUrl()).port();
    // Typed as host and port, this is still the server saved through the card. Its connection test
    // can pass, and the duplicate comes to light when Finish tries to save it.
    QTest::keyClicks(step->hostField(), QStringLiteral("127.0.0.1:%1").arg(port));
    QTest::keyClicks(step->tokenField(), QStringLiteral("plex-token"));
    QTest::mouseClick(step->testButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !step->testing(); }, 10000));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Home; }, 10000));
    // The refused server added no second row, and the setup was still marked complete.
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), true);
}

TEST_F(FirstScreenGateTest, DecliningTheAgreementStoresNothing) {
    vlx::FirstScreenGate* gate = makeGate();
    auto* agreement = qobject_cast<vlx::AgreementScreen*>(gate->currentScreen());
    ASSERT_NE(agreement, nullptr);
    QTest::mouseClick(agreement->declineButton(), Qt::LeftButton);
    // The decline is reported once to the fixture's handler; the gate itself stays on the
    // agreement.
    EXPECT_EQ(declined, 1);
    EXPECT_FALSE(settings->contains(QStringLiteral("eula_accepted")));
    EXPECT_EQ(gate->shownScreen(), FirstScreen::Agreement);
}

TEST_F(FirstScreenGateTest, ResettingThePreferencesBringsSetupBack) {
    completeOnboarding();
    vlx::FirstScreenGate* gate = makeGate();
    ASSERT_EQ(gate->shownScreen(), FirstScreen::Home);

    vlx::GeneralSettingsPage page(*shell);
    // Answers the reset question with no, so the first click must change nothing.
    page.setResetQuestion([](QWidget*) { return false; });
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    // A reset runs on the shared pool and reports back through the event loop.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    // Waiting for the pool and then running the queued events gives a wrongly started reset time
    // to take effect. Without both, the check that nothing changed could pass too early.
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_EQ(gate->shownScreen(), FirstScreen::Home);
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), true);

    page.setResetQuestion([](QWidget*) { return true; });
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    // The gate switches back to the setup by itself once the reset is stored; it is not rebuilt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->shownScreen() == FirstScreen::Onboarding; }, 10000));
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), false);
    // The agreement stays accepted.
    EXPECT_FALSE(vlx::eulaAcceptanceNeeded(*settings));
}

TEST_F(FirstScreenGateTest, AfterAnEraseSetupSaysSoUntilTheNoticeIsClosed) {
    // With the agreement accepted and onboarding not complete, the gate opens on the setup, where
    // the notice belongs.
    ASSERT_TRUE(settings->setBool(QStringLiteral("eula_accepted"), true));
    ASSERT_TRUE(settings->setInt(QStringLiteral("eula_accepted_version"), 1));
    // The presence of this key is what makes the setup show the notice.
    ASSERT_TRUE(settings->setString(QString(vlx::kErasedAfterWrongAttemptsKey), QStringLiteral("2026-03-01T10:00:00")));
    vlx::FirstScreenGate* gate = makeGate();
    auto* onboarding = qobject_cast<vlx::OnboardingScreen*>(gate->currentScreen());
    ASSERT_NE(onboarding, nullptr);
    ASSERT_NE(onboarding->erasedNotice(), nullptr);
    QTest::mouseClick(onboarding->erasedNotice()->closeButton(), Qt::LeftButton);
    // Closing the notice removes the key as well as hiding the bar, so a later start does not find
    // it again.
    EXPECT_FALSE(settings->contains(QString(vlx::kErasedAfterWrongAttemptsKey)));
    EXPECT_FALSE(onboarding->erasedNotice()->isVisible());
}

}  // namespace
