// The Server Integrations page offscreen on a real library and secure store,
// with a fake Jellyfin peer on 127.0.0.1; the PIN check and the two dialogs
// answer as the test says.

#include "app/servers/ui/server_integrations_page.h"
#include "app/servers/ui/add_server_form.h"
#include "app/servers/ui/connected_servers_section.h"
#include "app/servers/ui/edit_server_dialog.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/servers/saved_servers_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

// Drives the whole page through its own controls and compares what it shows with the stored rows.
// The PIN and removal questions answer from two flags that a test flips between clicks, and each
// PIN question is logged. Saving and listing run on worker threads, so results are awaited with
// waitFor, and SetUp itself waits until the server list exists. The edit dialog is tested apart
// from the page, with a callback in place of the connection test.
class ServerIntegrationsPageTest : public SavedServersTest {
protected:
    void SetUp() override {
        SavedServersTest::SetUp();
        servers::ServerIntegrationsQuestions questions;
        questions.confirmWithPin = [this](QWidget*, const QString& action, const QString&) {
            // Logged before the answer is given, so refused attempts are counted as well.
            pinActions << action;
            return pinAnswer;
        };
        questions.confirmRemoval = [this](QWidget*, const ServerConnectionRow&) { return removalAnswer; };
        questions.askEdit = [](QWidget*, const ServerConnectionRow&, const std::optional<servers::ServerFailure>&,
                               servers::EditServerTest) { return std::optional<servers::EditServerResult>{}; };
        page = std::make_unique<servers::ServerIntegrationsPage>(
            servers::ServerIntegrationsServices{
                database, std::shared_ptr<servers::SavedServers>(servers.get(), [](servers::SavedServers*) {}),
                std::shared_ptr<servers::SavedServerConnections>(connections.get(),
                                                                 [](servers::SavedServerConnections*) {}),
                threads.runner()},
            std::move(questions));
        page->resize(800, 900);
        page->show();
        ASSERT_TRUE(waitFor([this] { return page->serversSection() != nullptr; }));
    }
    void TearDown() override {
        // The page holds pointers to objects that the fixture owns, so it goes before the threads
        // and the base fixture.
        page.reset();
        threads.close();
        SavedServersTest::TearDown();
    }

    // The condition is tried before any event is processed, so one that already holds returns at
    // once. Otherwise events run in slices of up to 20 ms until 20 seconds have passed.
    template <class Condition>
    static bool waitFor(Condition condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    std::size_t shownRows() const {
        // Counts no rows while the section does not exist, so a wait may call this at any moment.
        return page->serversSection() ? static_cast<std::size_t>(page->serversSection()->serverRows().size()) : 0;
    }

    BackgroundThreads threads;
    std::unique_ptr<servers::ServerIntegrationsPage> page;
    QStringList pinActions;
    bool pinAnswer = true;
    bool removalAnswer = true;
};

TEST_F(ServerIntegrationsPageTest, ANewUserAddsAServerSeesItListedAndRemovesIt) {
    EXPECT_EQ(page->serversSection()->titleLabel()->text(), QStringLiteral("Connected servers"));
    // With no server there is nothing to rescan, so the button is absent and not merely disabled.
    EXPECT_EQ(page->serversSection()->rescanAllButton(), nullptr);

    auto peer = jellyfin("key");
    servers::AddServerForm* form = page->addForm();
    EXPECT_TRUE(form->metadataSwitch()->isChecked());
    EXPECT_FALSE(form->localSwitch()->isChecked());
    EXPECT_FALSE(form->selfSignedSwitch()->isChecked());
    form->typeChoice()->setCurrentIndex(form->typeChoice()->findData(QStringLiteral("jellyfin")));
    // A combo box emits activated only for a user's choice and not for setCurrentIndex, so the
    // test sends it by hand.
    Q_EMIT form->typeChoice()->activated(form->typeChoice()->currentIndex());
    QTest::keyClicks(form->urlField(), peer->baseUrl());
    QTest::keyClicks(form->tokenField(), QStringLiteral("key"));
    form->localSwitch()->click();
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    // The list follows the stored rows and may show the new one before the
    // save's own answer has come back and emptied the form; the button
    // takes its text again with that answer.
    ASSERT_TRUE(waitFor([this, form] { return shownRows() == 1 && form->addButton()->isEnabled(); }));

    EXPECT_EQ(page->serversSection()->titleLabel()->text(), QStringLiteral("Connected servers (1)"));
    // The settings card with a trailing action: a 14-unit title and "Rescan all" beside it.
    EXPECT_EQ(page->serversSection()->titleLabel()->font().pixelSize(), 14);
    ASSERT_NE(page->serversSection()->rescanAllButton(), nullptr);
    servers::ConnectedServerRow* row = page->serversSection()->serverRows().front();
    const ServerConnectionRow stored = rows().front();
    // No name was typed, so the row carries one made from the type.
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("JELLYFIN Server"));
    EXPECT_EQ(row->badge()->text(), QStringLiteral("JELLYFIN"));
    ASSERT_NE(row->localMark(), nullptr);
    EXPECT_EQ(row->localMark()->toolTip(), QStringLiteral("Local network only"));
    EXPECT_EQ(row->removeButton()->objectName(), QStringLiteral("server-remove-%1").arg(stored.id));
    EXPECT_TRUE(form->urlField()->text().isEmpty());
    EXPECT_TRUE(form->tokenField()->text().isEmpty());
    // Only the address and token are emptied; the switch clicked on above keeps its state for the
    // next server.
    EXPECT_TRUE(form->localSwitch()->isChecked());

    // A refused PIN, then a "Keep", remove nothing.
    pinAnswer = false;
    // removalAnswer is still true here, so the refused PIN alone is what keeps the row.
    page->serversSection()->serverRows().front()->removeButton()->click();
    pinAnswer = true;
    removalAnswer = false;
    page->serversSection()->serverRows().front()->removeButton()->click();
    // Lets anything the two clicks may have queued run before the rows are counted.
    QApplication::processEvents();
    EXPECT_EQ(rows().size(), 1u);

    removalAnswer = true;
    page->serversSection()->serverRows().front()->removeButton()->click();
    ASSERT_TRUE(waitFor([this] { return shownRows() == 0; }));
    EXPECT_TRUE(rows().empty());
    // Three clicks gave three PIN questions: one refused, one followed by "Keep", and one carried
    // out.
    EXPECT_EQ(pinActions, QStringList(3, QStringLiteral("remove the media server \"JELLYFIN Server\"")));
}

TEST_F(ServerIntegrationsPageTest, AChangedCertificateIsAskedAboutUntilTrusted) {
    auto peer = jellyfin("key");
    auto id = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("key")));
    ASSERT_TRUE(id.has_value());
    // As long as a SHA-256 written in hex, which is 64 digits.
    const QString offered(64, QLatin1Char('c'));
    // Written straight to the library, as if a connection had met the new certificate. The page is
    // not told and has to notice the change itself.
    ASSERT_TRUE(database->run([&](DbSession& session) { return setPendingCertFingerprint(session, *id, offered); }));
    const auto trustButton = [this]() -> QPushButton* {
        for (auto* button : page->findChildren<QPushButton*>()) {
            // Buttons that are hidden do not count, so a null result means the question is no
            // longer on show.
            if (button->text() == QStringLiteral("Trust the new certificate") && button->isVisible()) return button;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return trustButton() != nullptr; }));
    trustButton()->click();
    ASSERT_TRUE(waitFor([&] { return trustButton() == nullptr && shownRows() == 1; }));
    // Trusting moves the offered fingerprint to the pinned one and clears the pending one, so it
    // is not asked about again.
    EXPECT_EQ(row(*id).pinnedCertSha256, offered);
    EXPECT_FALSE(row(*id).pendingCertSha256.has_value());
}

// Holds the dialog's test callback open, so the state during a test and after its answer can be
// checked in turn.
TEST(EditServerDialog, SaveChangesFollowsThePassingTestOfTheShownSettings) {
    ServerConnectionRow row;
    row.id = 2;
    row.serverType = QStringLiteral("emby");
    row.name = QStringLiteral("Den");
    row.url = QStringLiteral("http://den:8096");
    std::vector<servers::ServerConnectionDraft> sent;
    std::function<void(const std::optional<servers::ServerFailure>&)> answer;
    servers::EditServerDialog dialog(
        row, servers::ServerFailure{servers::ServerFailureKind::authRejected, QStringLiteral("Key refused")},
        [&](const servers::ServerConnectionDraft& draft, auto answered) {
            sent.push_back(draft);
            answer = std::move(answered);
        });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Den"));
    // An index of -1 is a combo box with nothing selected. The row's own type still goes out with
    // the draft, as checked below.
    EXPECT_EQ(dialog.typeChoice()->currentIndex(), -1) << "emby is not one of the offered choices";
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_EQ(dialog.saveReason()->text(), QStringLiteral("Test the connection to save."));

    QTest::mouseClick(dialog.testButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.testButton()->text(), QStringLiteral("Testing…"));
    EXPECT_FALSE(dialog.testButton()->isEnabled());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().serverType, QStringLiteral("emby"));
    // No token was typed, so the draft carries an empty one and not a made-up value.
    EXPECT_TRUE(sent.front().token.isEmpty());
    // No failure means that the test passed, which is what unlocks saving.
    answer(std::nullopt);
    EXPECT_TRUE(dialog.saveButton()->isEnabled());

    // The name plays no part in reaching the server, so the passed test still counts.
    QTest::keyClicks(dialog.nameField(), QStringLiteral(" 2"));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    // One more character makes it another address, so the earlier pass no longer covers what is
    // shown and saving is locked again.
    QTest::keyClicks(dialog.urlField(), QStringLiteral("1"));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_EQ(dialog.saveReason()->text(), QStringLiteral("Test the connection to save."));
    EXPECT_EQ(dialog.draft().serverType(), QStringLiteral("emby"));
}

}  // namespace
}  // namespace vlx::test
