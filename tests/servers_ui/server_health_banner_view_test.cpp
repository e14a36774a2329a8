// The health banner and the page's problem lines over a real library, a real
// health check against one fake Jellyfin peer and one address nothing answers,
// and "Check setup" editing the unreachable server until it answers.
#include "app/core/settings_store.h"
#include "app/servers/media_server_health.h"
#include "app/servers/ui/corvanta_server_section.h"
#include "app/servers/ui/connected_servers_section.h"
#include "app/servers/ui/server_health_banner_view.h"
#include "app/servers/ui/server_integrations_page.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/servers/saved_servers_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Sets up one server that answers (Den) and one at a closed port (Attic), runs a real health check
// over both, and follows the outcome into the banner and the settings page. The check is finished
// in SetUp, so the views start from a recorded failure. The questions stand in for the dialogs:
// the PIN is always accepted, and the edit answers with the address and key of the loft peer,
// which turns the unreachable server into a working one.
class ServerHealthBannerViewTest : public SavedServersTest {
protected:
    void SetUp() override {
        SavedServersTest::SetUp();
        peer = jellyfin("key");
        loft = jellyfin("loft-key");
        // Listening and then closing yields a local port that was free a moment ago, so a
        // connection to it is refused at once instead of waiting for a timeout.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        nobody = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
        closed.close();
        savedRow(u"jellyfin"_s, u"Den"_s, peer->baseUrl(), u"key"_s);
        savedRow(u"jellyfin"_s, u"Attic"_s, nobody, u"key"_s);
        health = std::make_unique<servers::MediaServerHealth>(database, connections, clock);
        // Runs after both rows are saved, because the check can only record servers that are
        // already stored.
        health->refresh();
    }
    void TearDown() override {
        // The widgets go first, as they hold plain pointers to the fixture's servers, connections
        // and health. The threads follow, and the library underneath comes last.
        window.reset();
        page.reset();
        threads.close();
        SavedServersTest::TearDown();
    }

    servers::ServerIntegrationsServices services() {
        // The fixture keeps ownership, so these shared pointers have deleters that do nothing. A
        // normal deleter would free the objects a second time.
        return {database, std::shared_ptr<servers::SavedServers>(servers.get(), [](servers::SavedServers*) {}),
                std::shared_ptr<servers::SavedServerConnections>(connections.get(),
                                                                 [](servers::SavedServerConnections*) {}),
                threads.runner(), health.get()};
    }
    servers::ServerIntegrationsQuestions questions() {
        servers::ServerIntegrationsQuestions asked;
        asked.confirmWithPin = [](QWidget*, const QString&, const QString&) { return true; };
        asked.askEdit = [this](QWidget*, const ServerConnectionRow& row,
                               const std::optional<servers::ServerFailure>& problem, servers::EditServerTest) {
            // Records "(none)" when no problem is passed, so an empty string can only mean that
            // the edit was never asked.
            editedWithProblem = problem ? problem->message : u"(none)"_s;
            servers::EditServerResult result;
            // Only the type is carried over from the row; name, address and token all change.
            result.serverType = row.serverType;
            result.name = u"Loft"_s;
            result.url = loft->baseUrl();
            result.token = u"loft-key"_s;
            return std::optional<servers::EditServerResult>(result);
        };
        return asked;
    }

    std::unique_ptr<FakeMediaBrowserServer> peer;
    std::unique_ptr<FakeMediaBrowserServer> loft;  // where the unreachable server really is
    QString nobody;
    std::unique_ptr<servers::MediaServerHealth> health;
    BackgroundThreads threads;
    std::unique_ptr<QWidget> window;  // holds the banner
    servers::ServerHealthBannerView* banner = nullptr;
    std::unique_ptr<servers::ServerIntegrationsPage> page;
    QString editedWithProblem;
    int rechecks = 0;
};

TEST_F(ServerHealthBannerViewTest, TheUnreachableServerIsNamedOnThePageAndInTheBannerUntilItsSetupIsFixed) {
    const std::optional<servers::ServerFailure> failure = [&]() -> std::optional<servers::ServerFailure> {
        // One copy serves both find and end, since iterators of two different copies must not be
        // compared.
        const auto state = health->state();
        const auto found = state.failures.find(u"Attic"_s);
        return found == state.failures.end() ? std::nullopt : std::optional(found->second);
    }();
    ASSERT_TRUE(failure) << "the check did not record why the closed address failed";
    EXPECT_FALSE(health->state().failures.contains(u"Den"_s));

    page = std::make_unique<servers::ServerIntegrationsPage>(services(), questions());
    page->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->serversSection() && page->serversSection()->serverRows().size() == 2; }, 20000));
    QStringList problems;
    for (const servers::ConnectedServerRow* row : page->serversSection()->serverRows()) {
        // A row without a problem is written as "-", so one list comparison covers the order, the
        // names and the presence of each problem line.
        problems << row->nameLabel()->text() + u'=' + (row->problemLabel() ? row->problemLabel()->text() : u"-"_s);
    }
    EXPECT_EQ(problems, (QStringList{u"Den=-"_s, u"Attic="_s + failure->message}));

    window = std::make_unique<QWidget>();
    // Owned by the window, so TearDown removes it with window.reset() and the plain banner pointer
    // must not be used after that.
    banner = new servers::ServerHealthBannerView(services(), questions(), [this] { ++rechecks; }, window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 20000));
    QStringList texts;
    for (const QLabel* label : banner->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"Can't reach your media server"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Attic — "_s + failure->message)) << texts.join(u'|').toStdString();
    banner->recheckButton()->click();
    EXPECT_EQ(rechecks, 1);

    // The button is enabled once the saved rows are read.
    QPushButton* checkSetup = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A widget handed to deleteLater stays a child until this event is delivered. Without
            // the flush, findChild could return a button that is about to disappear.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            checkSetup = banner->findChild<QPushButton*>(u"server-health-check-setup-Attic"_s);
            return checkSetup && checkSetup->isEnabled();
        },
        20000));
    checkSetup->click();
    // The edit is given the same failure that the banner shows, so the user sees why the server
    // needs attention.
    EXPECT_EQ(editedWithProblem, failure->message);
    // Saved: both names count as reachable, so the banner goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 20000));
    EXPECT_TRUE(health->state().reachable.at(u"Attic"_s));
    EXPECT_TRUE(health->state().reachable.at(u"Loft"_s));
    // Still two rows, with the last one renamed: the edit changed Attic in place and did not add a
    // server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 2 && rows().back().name == u"Loft"_s; }, 20000));
}

// Every edit and removal of a saved server is behind the app lock: without
// its check, each is shown disabled with the reason and never done.
TEST_F(ServerHealthBannerViewTest, WithoutThePinCheckNoEditOrRemovalIsOfferedOrDone) {
    servers::ServerIntegrationsQuestions withoutPin = questions();
    // An empty callback means there is no PIN check at all, which differs from one that answers
    // false.
    withoutPin.confirmWithPin = nullptr;
    const QString reason = notInThisBuildReason();
    // A null button counts as a failure too, so a control that is missing altogether does not
    // pass. With a tooltip of "Remove this server" the expected text is that, a dash and the
    // reason; with an empty one it is the reason alone.
    const auto unavailable = [&](const QAbstractButton* button, const QString& tooltip) {
        return button && !button->isEnabled() && OfferedAction::shownUnavailable(*button) &&
               button->toolTip() == (tooltip.isEmpty() ? reason : tooltip + u" — "_s + reason);
    };

    page = std::make_unique<servers::ServerIntegrationsPage>(services(), withoutPin);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->serversSection() && page->serversSection()->serverRows().size() == 2; }, 20000));
    for (const servers::ConnectedServerRow* row : page->serversSection()->serverRows()) {
        SCOPED_TRACE(row->nameLabel()->text().toStdString());
        EXPECT_TRUE(unavailable(row->editButton(), u"Edit this server's settings"_s));
        EXPECT_TRUE(unavailable(row->removeButton(), u"Remove this server"_s));
        // A rescan changes no saved settings, so it stays available without the PIN check.
        EXPECT_TRUE(row->rescanButton()->isEnabled());
    }

    const ServerConnectionRow attic = rows().back();
    // Called directly, past the disabled button, to show that the function itself refuses when the
    // check is absent.
    servers::editServerFromSettings(page.get(), page->state(), withoutPin, attic, std::nullopt);
    EXPECT_TRUE(editedWithProblem.isEmpty()) << "the edit dialog opened without the app lock's check";

    window = std::make_unique<QWidget>();
    banner = new servers::ServerHealthBannerView(services(), withoutPin, [] {}, window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unavailable(banner->findChild<QPushButton*>(u"server-health-check-setup-Attic"_s), QString()));

    servers::CorvantaServerQuestions corvantaWithoutPin;
    // Removal would be confirmed if it were asked about, which leaves the unset PIN check as the
    // only reason for the disabled buttons.
    corvantaWithoutPin.confirmRemoval = [](QWidget*, const ServerConnectionRow&) { return true; };
    servers::CorvantaServerSection section(services(), corvantaWithoutPin);
    section.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return section.savedRows().size() == 2; }, 20000));
    for (const servers::SavedConnectionRow* row : section.savedRows())
        EXPECT_TRUE(unavailable(row->removeButton(), u"Remove connection"_s));
    EXPECT_EQ(rows().size(), 2u);
}

// The banner and the page's problem line, side by side in one themed window.
TEST_F(ServerHealthBannerViewTest, TheProblemTextsKeepTheWarningColoursOfEitherTheme) {
    // The theme keeps its settings in a file of the test's own directory, and the store is
    // declared first because the theme is built on it.
    SettingsStore store(dir.filePath(u"look.json"_s));
    ThemeState theme(store);
    window = std::make_unique<QWidget>();
    // Installed on the window before the banner and page are made inside it, so both find the
    // theme when they are built.
    installUiScope(window.get(), &theme, nullptr);
    banner = new servers::ServerHealthBannerView(services(), questions(), [] {}, window.get());
    // A child of the window here, unlike in the other tests, so the page member stays null.
    auto* settingsPage = new servers::ServerIntegrationsPage(services(), questions(), window.get());
    auto* column = new QVBoxLayout(window.get());
    column->addWidget(banner);
    column->addWidget(settingsPage);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 20000));
    const auto problemOnPage = [&]() -> const QLabel* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!settingsPage->serversSection()) return nullptr;
        // Den has no problem label, so the first one found belongs to Attic.
        for (const servers::ConnectedServerRow* row : settingsPage->serversSection()->serverRows())
            if (row->problemLabel()) return row->problemLabel();
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return problemOnPage() && problemOnPage()->isVisible(); }, 20000));
    // Looked up by object name each time and not kept, since a label held from before a theme
    // change might have been replaced.
    const auto lineOf = [&](const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return banner->findChild<QLabel*>(u"server-health-line-"_s + name);
    };
    // Whichever mode the theme starts in, at least one of these two steps is a real change, so the
    // colours are also checked after a live switch.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const AppPalette& palette = mode == ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        EXPECT_EQ(banner->fill(), palette.warningBackgroundColor());
        const QLabel* line = lineOf(u"Attic"_s);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->palette().color(QPalette::WindowText), palette.warningTextColor());
        // The title is found by its text, and the null check below catches a changed wording
        // before the colour is read.
        const QLabel* title = nullptr;
        for (const QLabel* label : banner->findChildren<QLabel*>())
            if (label->text() == u"Can't reach your media server"_s) title = label;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), palette.warningTextColor());
        const QLabel* problem = problemOnPage();
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(problem->palette().color(QPalette::WindowText), palette.warningTextColor());
    }
}

}  // namespace
}  // namespace vlx::test
