// First-run setup's server step against a fake Jellyfin on 127.0.0.1.
#include "app/shell/ui/setup_server_step.h"

#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"
#include "app/ui_kit/basic_controls.h"
#include "tests/catalog/test_database.h"
#include "tests/shell_ui/shell_ui_fixture.h"
#include "tests/support/fake_media_browser_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vlx::servers::DiscoveredServer;
using vlx::test::FakeMediaBrowserServer;

class SetupServerStep : public vlx::test::ShellUiFixture {};

// Gives the first button whose raw text equals the given one, or null, so callers check the result
// before clicking.
QPushButton* buttonNamed(QWidget* step, const QString& text) {
    for (QPushButton* button : step->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

TEST_F(SetupServerStep, ATestedServerIsReadyForFinishAndAnEditTakesTheTestBack) {
    FakeMediaBrowserServer den(FakeMediaBrowserServer::Flavour::jellyfin, "jf-key");
    ASSERT_TRUE(den.start());
    // These answers supply each part of the message expected below: server "Den", version
    // "10.9.0", user "kim" and the administrator flag.
    den.setDocument("/System/Info", {{"ServerName", "Den"}, {"Version", "10.9.0"}});
    den.setDocument("/Users/Me", {{"Name", "kim"}, {"Policy", {{"IsAdministrator", true}}}});
    // The step writes into this form rather than into a copy, which is why the checks can read
    // form.verified directly.
    vlx::servers::SetupServerForm form;
    form.chooseType(QStringLiteral("jellyfin"));
    auto* step = new vlx::MediaServersStep(form, {});
    showInWindow(step);
    // The caption holds an ampersand, which Qt reads as a shortcut mark in button text, so the
    // comparison goes through shownText().
    EXPECT_EQ(vlx::shownText(step->testButton()->text()), QStringLiteral("Test connection & check admin"));

    const QUrl address(den.baseUrl());
    // Emptied first, so that the port found later can come from nowhere but the typed address.
    step->portField()->clear();
    QTest::keyClicks(step->hostField(), QStringLiteral("http://127.0.0.1:%1/web/index.html").arg(address.port()));
    QTest::keyClicks(step->tokenField(), QStringLiteral("jf-key"));
    QTest::mouseClick(step->testButton(), Qt::LeftButton);

    // Read right after the click with no wait: the connection test has to be finished when the
    // click returns.
    EXPECT_TRUE(form.verified);
    EXPECT_EQ(step->hostField()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(step->portField()->text(), QString::number(address.port()));
    EXPECT_EQ(step->messageLabel()->text(), QStringLiteral("Connected to Den v10.9.0 (kim) — Admin"));
    EXPECT_EQ(step->nameField()->text(), QStringLiteral("Den"));
    const auto draft = vlx::servers::setupServerDraft(form);
    ASSERT_TRUE(draft.has_value());
    // Scheme, host and port are kept, while the typed path /web/index.html is dropped.
    EXPECT_EQ(draft->url, QStringLiteral("http://127.0.0.1:%1").arg(address.port()));
    EXPECT_EQ(draft->name, QStringLiteral("Den"));

    // A name plays no part in reaching the server, so the test result survives it. The token does:
    // "jf-keyx" is not the key that was tested, and without a passed test there is no draft.
    QTest::keyClicks(step->nameField(), QStringLiteral(" 2"));
    EXPECT_TRUE(form.verified) << "a new name took the test back";
    QTest::keyClicks(step->tokenField(), QStringLiteral("x"));
    EXPECT_FALSE(form.verified);
    EXPECT_FALSE(vlx::servers::setupServerDraft(form).has_value());
}

TEST_F(SetupServerStep, DiscoveryListsWhatAnsweredAndAPickFillsTheForm) {
    vlx::servers::SetupServerForm form;
    vlx::SetupServerStepServices services;
    std::vector<DiscoveredServer> answer;
    vlx::MediaServersStep* step = nullptr;
    // Starts as true so that a discovery which never runs fails the check; it turns false when the
    // button has no icon and is disabled during the search.
    bool searchMarkWhileRunning = true;
    // The services go into the step's constructor, so this function is made while step is still
    // null. Capturing by reference lets it see the step, and the current answer, when a click
    // calls it.
    services.discover = [&](const std::function<void(int, int)>& onProgress) {
        searchMarkWhileRunning = !step->discoverButton()->icon().isNull() || step->discoverButton()->isEnabled();
        onProgress(762, 762);
        return answer;
    };
    step = new vlx::MediaServersStep(form, services);
    showInWindow(step);

    EXPECT_FALSE(step->discoverButton()->icon().isNull()) << "the search mark of a button that can run";
    QTest::mouseClick(step->discoverButton(), Qt::LeftButton);
    EXPECT_FALSE(searchMarkWhileRunning) << "a running discovery shows its ring instead";
    EXPECT_FALSE(step->discoverButton()->icon().isNull());
    EXPECT_EQ(step->discoveryStatusLabel()->text(), QStringLiteral("No servers found on the local network."));

    answer = {{QStringLiteral("192.168.1.9"), 8920, QStringLiteral("emby"), QStringLiteral("https://192.168.1.9:8920")}};
    QTest::mouseClick(step->discoverButton(), Qt::LeftButton);
    EXPECT_EQ(step->discoveryStatusLabel()->text(), QStringLiteral("Found 1 server(s):"));
    // The line's caption is built from the answer: the type in capitals, then the address. Its
    // text is the handle by which the test finds it.
    QPushButton* line = buttonNamed(step, QStringLiteral("EMBY — https://192.168.1.9:8920"));
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(step->hostField()->text(), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(step->portField()->text(), QStringLiteral("8920"));
    EXPECT_EQ(form.serverType, QStringLiteral("emby"));
    // SSL follows from the https address of the picked server; the form was not told of it
    // separately.
    EXPECT_TRUE(form.useSsl);
    EXPECT_EQ(step->tokenField()->placeholderText(), QStringLiteral("API key"));
    bool embyHelpShown = false;
    for (QLabel* label : step->findChildren<QLabel*>())
        embyHelpShown |= label->text() == QStringLiteral("How to get your Emby API key") && label->isVisibleTo(step);
    EXPECT_TRUE(embyHelpShown);
}

// Servers saved before are listed over the form; the box follows the table.
TEST_F(SetupServerStep, ServersSavedBeforeAreListedOverTheForm) {
    // This database is the test's own and hides the fixture's member of the same name, so the list
    // starts from one known row.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(folder.path());
    vlx::ServerConnectionRow den;
    den.serverType = QStringLiteral("jellyfin");
    den.name = QStringLiteral("Den");
    den.url = QStringLiteral("http://127.0.0.1:8096");
    ASSERT_TRUE(vlx::writeServerConnectionRow(*database, den));
    vlx::servers::SetupServerForm form;
    vlx::SetupServerStepServices services;
    services.database = database;
    auto* step = new vlx::MediaServersStep(form, services);
    showInWindow(step);
    // Rows released with deleteLater() remain children until their deferred deletion is handled.
    // Handling it first keeps findChildren() from returning old labels next to the new ones.
    const auto boxTexts = [step] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        for (const QLabel* label : step->savedServersBox()->findChildren<QLabel*>()) texts << label->text();
        return texts;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return step->savedServersBox()->isVisibleTo(step); }, 20000));
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("You already have 1 server configured"),
                                       QStringLiteral("Skip this step to keep using them, or add another connection "
                                                      "below."),
                                       QStringLiteral("JELLYFIN — Den")}));

    // The copy's id is cleared so that it is written as a second row and does not stand for the
    // first one again.
    vlx::ServerConnectionRow attic = den;
    attic.id = {};
    attic.serverType = QStringLiteral("plex");
    attic.name = QStringLiteral("Attic");
    attic.url = QStringLiteral("http://127.0.0.1:32400");
    ASSERT_TRUE(vlx::writeServerConnectionRow(*database, attic));
    // Two labels of heading and advice plus one per server: 3 before, 4 now. Nothing tells the
    // step about the new row; it has to notice the change in the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxTexts().size() == 4; }, 20000));
    EXPECT_EQ(boxTexts().front(), QStringLiteral("You already have 2 servers configured"));
    EXPECT_EQ(boxTexts().mid(2), (QStringList{QStringLiteral("JELLYFIN — Den"), QStringLiteral("PLEX — Attic")}));
    // The step was given the database, so it goes before the database is closed.
    delete step;
    (void)vlx::closeLibraryDatabase(database);
}

}  // namespace
