// The Support screen, offscreen, over the real ticket client and a fake
// support webhook on 127.0.0.1: a new ticket from the form to its detail,
// the form while online mode is off, and a ticket's thread with its links,
// a failed reply and the Support button's count.
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/safety/support/support_service.h"
#include "app/safety/ui/support/support_button.h"
#include "app/safety/ui/support/support_screen.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <mutex>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// An upper limit, not a delay: a wait ends as soon as its condition holds.
constexpr int kWaitMs = 10'000;

// Gives the service a token source with nothing to offer. It caches nothing either, so discarding
// a token has no work to do.
class NoCredentials final : public BearerTokenSource {
public:
    std::optional<QString> token(const QString&) override { return std::nullopt; }
    void discardCachedToken(const QString&) override {}
};

// One case as the status webhook lists it. Category, status and both times are fixed, so tickets
// differ only in id, title, replies and issues.
Json ticketJson(const std::string& id, const std::string& title, const Json& responses, const Json& issues) {
    return Json{{"case_id", id}, {"title", title},        {"category", "bug"},   {"status", "open"},
                {"created_at", "2026-12-01T10:00:00Z"},   {"updated_at", "2026-12-01T11:00:00Z"},
                {"issues", issues},                       {"responses", responses}};
}

// The webhook handlers run on threads of the fake server, so the bodies and counts they record are
// read under the mutex. Status checks and intake posts go to separate paths, which lets a test
// tell reading tickets from sending them.
class SupportScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
        secrets = test::plainSecureStoreIn(folder.filePath(u"secrets"_s));
        httplib::Server& server = peer.create();
        server.Post("/webhook/vlx-support-intake", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            intakeBodies.push_back(Json::parse(request.body));
            // Status and answer are looked up at each request, so a test can change them midway
            // and make the next post fail on the same server.
            response.status = intakeStatus;
            response.set_content(intakeAnswer.dump(), "application/json");
        });
        server.Get("/webhook/vlx-support-status", [this](const httplib::Request&, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            ++statusChecks;
            response.set_content(Json{{"ok", true}, {"cases", cases}}.dump(), "application/json");
        });
        ASSERT_TRUE(peer.listen());
        // The address is written once the peer listens and before the service is built, so the
        // service has it from its first request on.
        settings->setString(QLatin1String(kMetadataServiceUrlKey), peer.baseUrl());
        service = std::make_unique<SupportService>(
            SupportServiceConfig{settings.get(), secrets.get(), std::make_shared<NoCredentials>(), {}, u"2.4.0"_s});
    }

    // The window owns the screen through its layout, so the returned pointer is valid only as long
    // as the window. Opening another screen replaces the window and the screen in it.
    SupportScreen* openScreen() {
        window = std::make_unique<QWidget>();
        installUiScope(window.get(), nullptr, nullptr);
        auto* column = new QVBoxLayout(window.get());
        SupportScreenServices services;
        services.tickets = service.get();
        services.settings = settings.get();
        services.runner = threads.runner();
        services.links.issueList = QUrl(u"https://tracker.example.net/issues"_s);
        services.links.allowedHosts = {u"tracker.example.net"_s};
        services.links.supportEmail = u"help@example.org"_s;
        // Opened links are recorded here and not handed to a browser, so a test can compare
        // exactly which ones got through.
        services.openLink = [this](const QUrl& address) { opened << address; };
        services.firstShown = [this] { ++coachTips; };
        auto* screen = new SupportScreen(std::move(services));
        column->addWidget(screen);
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        return screen;
    }

    // Rows drawn again are hidden at once and shown a turn later: only the
    // visible ones count.
    template <class T>
    QList<T*> shownAll(const QString& name) const {
        QList<T*> visible;
        for (T* widget : window->findChildren<T*>(name)) {
            if (widget->isVisible()) visible << widget;
        }
        return visible;
    }
    template <class T>
    T* shown(const QString& name) const {
        // Gives null when nothing of that name is visible, so tests use it both to wait for a
        // widget to appear and to assert that it is gone.
        const QList<T*> visible = shownAll<T>(name);
        return visible.isEmpty() ? nullptr : visible.first();
    }

    // Takes the mutex itself, which is not recursive: it must not be called from a block that
    // already holds the lock.
    int intakeCount() {
        const std::lock_guard lock(mutex);
        return static_cast<int>(intakeBodies.size());
    }

    // Members are destroyed from last to first, so this order carries meaning: the window goes
    // before the threads, these before the service, and the service before the settings and
    // secrets that it holds as plain pointers.
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<VlxSecureStorage> secrets;
    test::LoopbackHttpServer peer;
    std::mutex mutex;
    std::vector<Json> intakeBodies;
    // By default a post is accepted but the answer carries no case id; the new-ticket test
    // supplies one.
    int intakeStatus = 200;
    Json intakeAnswer = Json{{"ok", true}};
    Json cases = Json::array();
    int statusChecks = 0;
    std::unique_ptr<SupportService> service;
    // Goes first, waiting for the work that uses the service.
    test::BackgroundThreads threads;
    std::unique_ptr<QWidget> window;
    QList<QUrl> opened;
    int coachTips = 0;
};

TEST_F(SupportScreenTest, ANewTicketGoesFromTheFormToItsDetail) {
    // The id in the intake answer and the same id in the status list tie the two steps together:
    // the screen can open the detail of the new ticket because the list also holds C-7.
    intakeAnswer = Json{{"ok", true}, {"case_id", "C-7"}};
    cases = Json::array({ticketJson("C-7", "Player stops at 10 minutes",
                                    Json::array({{{"body", "It stops."}, {"author", "user"}}}), Json::array())});
    SupportScreen* screen = openScreen();
    EXPECT_EQ(screen->selectedTab(), SupportScreen::Tab::getHelp);
    // The hook may run a turn after the window appears, so the count is waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return coachTips == 1; }, kWaitMs));
    EXPECT_EQ(shown<QWidget>(u"support-ticket-form"_s), nullptr);
    QTest::mouseClick(window->findChild<QWidget*>(u"support-help-private"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<QWidget>(u"support-ticket-form"_s) != nullptr; }, kWaitMs));

    // A title of blanks counts as empty. It is refused on the form itself, which the intake count
    // of 0 confirms.
    screen->titleBox()->setText(u"   "_s);
    screen->submitButton()->click();
    EXPECT_EQ(shown<QLabel>(u"support-form-error"_s)->text(), u"Please enter a title."_s);
    EXPECT_EQ(intakeCount(), 0);

    screen->titleBox()->setText(u"  Player stops at 10 minutes "_s);
    screen->detailsBox()->setPlainText(u"It stops."_s);
    screen->submitButton()->click();
    // The button goes off at the press, before any answer, so a second press cannot send the
    // ticket twice.
    EXPECT_FALSE(screen->submitButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<QWidget>(u"support-ticket-detail"_s) != nullptr; }, kWaitMs));
    EXPECT_EQ(screen->selectedTab(), SupportScreen::Tab::myTickets);
    EXPECT_EQ(screen->selectedTicket(), u"C-7"_s);
    {
        // Held in a block of its own, so that a handler is not kept waiting once the checks are
        // done.
        const std::lock_guard lock(mutex);
        ASSERT_EQ(intakeBodies.size(), 1u);
        EXPECT_EQ(intakeBodies[0]["title"], "Player stops at 10 minutes");
        EXPECT_EQ(intakeBodies[0]["body"], "It stops.");
        // The test picked no category, so this is the one the form starts with.
        EXPECT_EQ(intakeBodies[0]["category"], "bug");
    }
    EXPECT_NE(shown<QWidget>(u"support-thread-mine"_s), nullptr);

    screen->selectTab(SupportScreen::Tab::getHelp);
    // Success empties both boxes, while a failed reply keeps its text, as the thread test below
    // shows.
    EXPECT_TRUE(screen->titleBox()->text().isEmpty());
    EXPECT_TRUE(screen->detailsBox()->toPlainText().isEmpty());
    auto* banner = shown<NoticeBar>(u"support-result-banner"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title(), u"Ticket submitted — track it under My tickets."_s);
    EXPECT_EQ(banner->severity(), NoticeSeverity::Success);
}

// Without the diagnostics section of the About page, its button is still
// shown on the form, disabled with the reason.
TEST_F(SupportScreenTest, WithoutItsSectionCollectDiagnosticsIsShownDisabled) {
    openScreen();
    // Searched with findChild() because the form has not been opened in this test; shown() finds
    // visible widgets only and would give null.
    auto* collect = window->findChild<QAbstractButton*>(u"support-collect-diagnostics"_s);
    ASSERT_NE(collect, nullptr);
    EXPECT_FALSE(collect->isEnabled());
    EXPECT_EQ(collect->toolTip(), u"Not part of this build yet"_s);
}

TEST_F(SupportScreenTest, OfflineTheFormWaitsUntilOnlineModeIsEnabled) {
    // Written before the screen opens, so that the form starts out offline.
    writeUseOnlineMode(*settings, false);
    SupportScreen* screen = openScreen();
    screen->chooseHelpKind(SupportScreen::HelpKind::privateTicket);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<QWidget>(u"support-offline-banner"_s) != nullptr; }, kWaitMs));
    EXPECT_FALSE(screen->submitButton()->isEnabled());
    // Offline, the tickets tab offers a button that leads back to the form, where online mode can
    // be enabled.
    screen->selectTab(SupportScreen::Tab::myTickets);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<QPushButton>(u"support-open-ticket"_s) != nullptr; }, kWaitMs));

    shown<QPushButton>(u"support-open-ticket"_s)->click();
    EXPECT_EQ(screen->selectedTab(), SupportScreen::Tab::getHelp);
    shown<QPushButton>(u"support-enable-online"_s)->click();
    // The open form must react to the change by itself: it is not opened again between the press
    // and this check.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->submitButton()->isEnabled(); }, kWaitMs));
    EXPECT_EQ(shown<QWidget>(u"support-offline-banner"_s), nullptr);
    EXPECT_TRUE(readUseOnlineMode(*settings));
    const std::lock_guard lock(mutex);
    // The tickets tab was opened while offline, and that must not have sent a status request.
    EXPECT_EQ(statusChecks, 0);
}

TEST_F(SupportScreenTest, ATicketsThreadLinksAndAFailedReply) {
    // The last entry decides what is unread. C-1 ends with one by "agent-3", not by the user, so
    // it counts as a new reply; C-2 has no entries and does not. The count is therefore 1.
    const Json responses = Json::array({{{"body", "It stops."}, {"author", "user"}, {"created_at", "2026-12-01T10:00:00Z"}},
                                        {{"body", "Which file?"}, {"author", "agent-3"},
                                         {"created_at", "2026-12-01T11:00:00Z"}}});
    const Json issues = Json::array(
        {{{"summary", "Tracked"}, {"status", "pointed-to-github"}, {"gh_issue_ref", "https://tracker.example.net/issues/4"}},
         {{"summary", "Plain http"}, {"status", "open"}, {"gh_issue_ref", "http://tracker.example.net/issues/5"}}});
    cases = Json::array({ticketJson("C-1", "Player stops", responses, issues),
                         ticketJson("C-2", "Second", Json::array(), Json::array())});
    // Runs in this thread and returns when the check is done, so the tickets are known before the
    // button counts them.
    ASSERT_TRUE(service->checkStatus().ok);
    SupportButton button(threads.runner(), [this](bool fetch) {
        service->refreshSupportUnread(fetch);
        return service->supportUnreadCount();
    });
    button.refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&button] { return button.unreadCount() == 1; }, kWaitMs));
    EXPECT_EQ(button.toolTip(), u"Support — 1 case(s) have a new reply"_s);
    EXPECT_EQ(button.badge()->text(), u"1"_s);

    SupportScreen* screen = openScreen();
    screen->selectTab(SupportScreen::Tab::myTickets);
    // The spy may be attached after the tab is chosen, because the reload ends in a later turn of
    // the event loop and its signal is still caught.
    QSignalSpy reloaded(screen, &SupportScreen::ticketsReloaded);
    // The signal alone is not enough: the rows become visible a turn after they are drawn, so both
    // are waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded.size() == 1 && shownAll<QWidget>(u"support-ticket-row"_s).size() == 2; },
                                kWaitMs));
    ASSERT_NE(shown<QLabel>(u"support-open-summary"_s), nullptr);
    EXPECT_TRUE(shown<QLabel>(u"support-open-summary"_s)->text().startsWith(u"2 open tickets — 1 waiting"_s));
    QTest::mouseClick(shownAll<QWidget>(u"support-ticket-row"_s).first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<QWidget>(u"support-ticket-detail"_s) != nullptr; }, kWaitMs));
    // Opening the detail marks the ticket as read in the settings, but the button keeps its 1
    // until it is told to refresh.
    ASSERT_TRUE(QTest::qWaitFor([this] { return unreadTicketCount(*settings) == 0; }, kWaitMs));
    EXPECT_EQ(button.unreadCount(), 1);

    ASSERT_TRUE(QTest::qWaitFor([this] { return shownAll<QToolButton>(u"support-issue-link"_s).size() == 2; }, kWaitMs));
    const QList<QToolButton*> links = shownAll<QToolButton>(u"support-issue-link"_s);
    ASSERT_EQ(links.size(), 2);
    for (QToolButton* link : links) link->click();
    // Both links name the allowed host and both are clicked, yet only the https one may be opened.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://tracker.example.net/issues/4"_s)});

    intakeStatus = 404;
    intakeAnswer = Json{{"error", "unknown_case"}};
    // Qt reports a focus widget only in an active window, so without this the keyboard check
    // further down could not succeed.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    QPlainTextEdit* typed = shown<QPlainTextEdit>(u"support-reply"_s);
    typed->setFocus();
    typed->setPlainText(u"  the file is a.mkv "_s);
    shown<QPushButton>(u"support-send-reply"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<NoticeBar>(u"support-result-banner"_s) != nullptr; }, kWaitMs));
    EXPECT_EQ(shown<NoticeBar>(u"support-result-banner"_s)->title(), u"Ticket not found"_s);
    // The thread was drawn again; the reply kept its text and the keyboard.
    QPlainTextEdit* again = shown<QPlainTextEdit>(u"support-reply"_s);
    // Only the address of the old box is compared, since the widget itself may be gone after the
    // redraw.
    EXPECT_NE(again, typed);
    EXPECT_EQ(again->toPlainText(), u"  the file is a.mkv "_s);
    EXPECT_EQ(QApplication::focusWidget(), again);
    {
        const std::lock_guard lock(mutex);
        ASSERT_EQ(intakeBodies.size(), 1u);
        EXPECT_EQ(intakeBodies[0]["case_id"], "C-1");
        // The blanks are trimmed from what is sent, while the box above still shows the text as
        // typed.
        EXPECT_EQ(intakeBodies[0]["body"], "the file is a.mkv");
    }

    button.refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&button] { return button.unreadCount() == 0; }, kWaitMs));
    // The button is never shown in this test, so isVisible() would be false whatever the badge
    // does. isVisibleTo() asks whether the badge would appear if the button did.
    EXPECT_FALSE(button.badge()->isVisibleTo(&button));
    EXPECT_EQ(button.toolTip(), u"Support & feature requests"_s);
}

}  // namespace
}  // namespace vlx::support
