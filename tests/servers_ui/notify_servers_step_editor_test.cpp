// The "notify_servers" step editor offscreen over a real library's saved servers.

#include "app/servers/ui/notify_servers_step_editor.h"
#include "tests/servers/saved_servers_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vlx::test {
namespace {

// Runs the editor against real saved rows and checks what its result holds after Save. Rows go in
// through addRow before an editor is built, since the editor reads the saved servers on the worker
// threads and shows its choices only once that read is back. Each test therefore waits on loaded
// before it touches a check box or a choice.
class NotifyServersStepEditorTest : public SavedServersTest {
protected:
    servers::ServerIntegrationsServices services() { return {database, nullptr, nullptr, threads.runner()}; }
    qint64 addRow(const QString& name) {
        ServerConnectionRow row;
        row.serverType = QStringLiteral("jellyfin");
        row.name = name;
        row.url = QStringLiteral("http://%1:8096").arg(name);
        EXPECT_TRUE(writeServerConnectionRow(*database, row).has_value());
        return row.id;
    }
    static bool loaded(const servers::NotifyServersStepEditor& editor) {
        return QTest::qWaitFor([&] { return editor.everyServerChoice() != nullptr; }, 20000);
    }
    void TearDown() override {
        // The worker threads stop before the base fixture is torn down, so a read begun by an
        // editor cannot run on into that teardown.
        threads.close();
        SavedServersTest::TearDown();
    }
    BackgroundThreads threads;
};

TEST_F(NotifyServersStepEditorTest, KeepsTheChosenServersThroughTheEveryServerChoice) {
    const qint64 first = addRow(QStringLiteral("den"));
    const qint64 second = addRow(QStringLiteral("loft"));
    const qint64 third = addRow(QStringLiteral("attic"));
    // The stored ids are given out of row order on purpose, to be compared with the order of the
    // saved result below.
    servers::NotifyServersStepEditor editor({{QStringLiteral("serverIds"), QVariantList{third, first}}}, services());
    editor.show();
    ASSERT_TRUE(loaded(editor));
    EXPECT_TRUE(editor.selectedServersChoice()->isChecked());
    ASSERT_EQ(editor.serverChecks().size(), 3u);
    EXPECT_TRUE(editor.serverChecks().at(first)->isChecked());
    EXPECT_FALSE(editor.serverChecks().at(second)->isChecked());
    EXPECT_TRUE(editor.serverChecks().at(third)->isChecked());

    // Ticks second as well, so the selection to be remembered differs from the one the editor was
    // opened with.
    editor.serverChecks().at(second)->click();
    editor.everyServerChoice()->click();
    for (const auto& [id, check] : editor.serverChecks()) {
        EXPECT_FALSE(check->isChecked());
        EXPECT_FALSE(check->isEnabled());
    }
    editor.selectedServersChoice()->click();
    EXPECT_TRUE(editor.serverChecks().at(second)->isChecked());
    EXPECT_TRUE(editor.serverChecks().at(second)->isEnabled());

    editor.serverChecks().at(first)->click();
    for (auto* button : editor.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Save")) button->click();
    }
    ASSERT_TRUE(editor.result().has_value());
    // The list compares in order: third and first were stored, second was added and first taken
    // away, and the result is in row order, not in order of choosing.
    EXPECT_EQ(*editor.result(), (QVariantMap{{QStringLiteral("serverIds"), QVariantList{second, third}}}));
}

TEST_F(NotifyServersStepEditorTest, WithNoSavedServerItSaysSoAndEitherChoiceMeansEveryServer) {
    servers::NotifyServersStepEditor editor({}, services());
    ASSERT_TRUE(loaded(editor));
    ASSERT_NE(editor.emptyNote(), nullptr);
    EXPECT_TRUE(editor.everyServerChoice()->isChecked());
    editor.selectedServersChoice()->click();
    for (auto* button : editor.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Save")) button->click();
    }
    // An empty optional never equals a value, so this also proves that Save gave a result, and
    // that it has no serverIds key.
    EXPECT_EQ(editor.result(), QVariantMap{});
}

}  // namespace
}  // namespace vlx::test
