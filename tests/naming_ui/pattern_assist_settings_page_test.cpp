#include "app/naming/ui/assist/pattern_assist_settings_page.h"
#include "app/core/secure_storage.h"
#include "app/naming/assist/llm/agent_ai_settings.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fake_chat_endpoint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> vlx::Result<QByteArray, SecureStoreError> { return bytes; };
}

// The page over real settings, a real secure store in the test's folder and a
// local chat endpoint; its work runs on threads of its own as in the program.
class PatternAssistSettingsPageTest : public vlx::test::RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        secrets = std::make_unique<VlxSecureStorage>(dir.filePath(QStringLiteral("secrets")),
                                                     SecureStoreTransforms{passThrough(), passThrough()});
        ASSERT_TRUE(peer.start());
        peer.answerContent(QStringLiteral("ok"));
    }

    void TearDown() override {
        RenameUiTest::TearDown();
        for (std::thread& worker : workers) worker.join();
    }

    PatternAssistSettingsPage* open() {
        PatternAssistSettingsServices services;
        services.settings = settings.get();
        services.secrets = secrets.get();
        services.enableOnlineMode = [this] { settings->setBool(QStringLiteral("use_online_mode"), true); };
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            workers.emplace_back([work = std::move(work)] { work({}); });
        };
        services.testLimits = HttpTimeLimits{1s, 1s, 1s};
        auto* page = new PatternAssistSettingsPage(std::move(services));
        show(page);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return find<QWidget>(QStringLiteral("pattern-assist-loading"))->isHidden(); }, 5000));
        return page;
    }

    QLineEdit* box(const char* name) {
        return find<QLineEdit>(QStringLiteral("pattern-assist-%1").arg(QLatin1String(name)));
    }
    void press(const char* name) {
        find<QPushButton>(QStringLiteral("pattern-assist-%1").arg(QLatin1String(name)))->click();
    }
    void type(const char* name, const QString& text) {
        box(name)->clear();
        QTest::keyClicks(box(name), text);
    }

    AgentAiSettings stored() {
        auto read = readAgentAiSettings(*settings, *secrets);
        EXPECT_TRUE(read);
        return read.value_or(AgentAiSettings{});
    }

    std::unique_ptr<VlxSecureStorage> secrets;
    vlx::test::FakeChatEndpoint peer;
    std::vector<std::thread> workers;
};

TEST_F(PatternAssistSettingsPageTest, ShowsTheStoredSettingsWithTheKeyMasked) {
    ASSERT_TRUE(saveAgentAiSettings(*settings, *secrets,
                                    {QStringLiteral("Keep the year"), QStringLiteral("https://llm.example/v1"),
                                     QStringLiteral("sk-stored"), QStringLiteral("mistral")}));
    open();
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("pattern-assist-instructions"))->toPlainText(),
              QStringLiteral("Keep the year"));
    EXPECT_EQ(box("endpoint")->text(), QStringLiteral("https://llm.example/v1"));
    EXPECT_EQ(box("model")->text(), QStringLiteral("mistral"));
    EXPECT_EQ(box("api-key")->text(), QStringLiteral("sk-stored"));
    EXPECT_EQ(box("api-key")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(box("api-key")->displayText().contains(QStringLiteral("sk-stored")));
}

TEST_F(PatternAssistSettingsPageTest, SaveNeedsAPassedTestForTheEndpointInTheBox) {
    open();
    type("endpoint", peer.url());
    type("api-key", QStringLiteral(" sk-new "));
    press("save");
    ASSERT_TRUE(waitForNotice(QStringLiteral(
        "Test the connection first - Save is only enabled for an endpoint that has passed Test connection.")));
    EXPECT_EQ(stored().endpoint, std::nullopt);

    press("test");
    ASSERT_TRUE(waitForNotice(QStringLiteral("Connection successful")));
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].headers.at("authorization"), "Bearer sk-new");
    press("save");
    ASSERT_TRUE(waitForNotice(QStringLiteral("Pattern Assist settings saved")));
    EXPECT_EQ(stored(), (AgentAiSettings{QString(), peer.url(), QStringLiteral("sk-new"), {}}));

    type("endpoint", QStringLiteral("https://other.example/v1"));
    press("save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().size() == 4; }, 5000));
    EXPECT_EQ(stored().endpoint, peer.url());
}

TEST_F(PatternAssistSettingsPageTest, AFailedTestShowsItsMessage) {
    peer.answer({401, "{}"});
    open();
    type("endpoint", peer.url());
    press("test");
    ASSERT_TRUE(waitForNotice(QStringLiteral("Connection failed")));
    auto* status = find<QLabel>(QStringLiteral("pattern-assist-status"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Authentication failed — check API key"));

    type("endpoint", QString());
    press("test");
    ASSERT_TRUE(waitForNotice(QStringLiteral("Set an endpoint URL first")));
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(PatternAssistSettingsPageTest, ATestThatEndsAfterThePageWasLeftSaysNothing) {
    PatternAssistSettingsPage* page = open();
    type("endpoint", peer.url());
    press("test");
    page->hide();
    auto* test = find<QPushButton>(QStringLiteral("pattern-assist-test"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test->isEnabled(); }, 5000));
    EXPECT_EQ(peer.requests().size(), 1u);
    EXPECT_TRUE(noticeTitles().isEmpty()) << noticeTitles().join(u'|').toStdString();
}

TEST_F(PatternAssistSettingsPageTest, PresetsFillTheBoxesWithoutSaving) {
    open();
    type("api-key", QStringLiteral("typed"));
    press("preset-2");
    EXPECT_TRUE(box("endpoint")->text().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(box("api-key")->text(), QStringLiteral("typed"));
    EXPECT_EQ(box("model")->text(), QStringLiteral("gpt-4o-mini"));
    press("preset-0");
    EXPECT_EQ(box("endpoint")->text(), QStringLiteral("http://localhost:11434/v1/chat/completions"));
    EXPECT_TRUE(box("api-key")->text().isEmpty());
    EXPECT_EQ(box("model")->text(), QStringLiteral("llama3.2"));
    EXPECT_EQ(stored(), AgentAiSettings{});
}

TEST_F(PatternAssistSettingsPageTest, OfflineModeDisablesTheSectionsUntilTurnedOn) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    open();
    auto* warning = find<QWidget>(QStringLiteral("pattern-assist-offline-warning"));
    EXPECT_TRUE(warning->isVisible());
    EXPECT_FALSE(box("endpoint")->isEnabled());
    press("enable-online");
    EXPECT_TRUE(settings->getBool(QStringLiteral("use_online_mode")).value_or(false));
    EXPECT_FALSE(warning->isVisible());
    EXPECT_TRUE(box("endpoint")->isEnabled());
}

// The online flag is read at once, beside the settings load rather than after
// it; a page closed while the settings are still being read is not touched by
// their late answer.
TEST_F(PatternAssistSettingsPageTest, OnlineModeShowsBeforeTheSettingsAndALateAnswerFindsNoPage) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    ASSERT_TRUE(saveAgentAiSettings(*settings, *secrets,
                                    {QStringLiteral("Keep the year"), {}, {}, {}}));
    std::vector<std::function<void(std::stop_token)>> held;
    PatternAssistSettingsServices services;
    services.settings = settings.get();
    services.secrets = secrets.get();
    services.runInBackground = [&held](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); };
    auto* page = new PatternAssistSettingsPage(std::move(services));
    show(page);
    ASSERT_EQ(held.size(), 1U);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("pattern-assist-loading"))->isVisible());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("pattern-assist-offline-warning"))->isVisible());
    EXPECT_FALSE(box("endpoint")->isEnabled());

    // The answer posted after the close must be dropped, not delivered to freed memory.
    delete page;
    workers.emplace_back([work = std::move(held.front())] { work({}); });
    workers.back().join();
    workers.pop_back();
    QCoreApplication::processEvents();
}

}  // namespace
