/*
 * Builds a working lock around a real window for each test and takes it apart again afterwards.
 * SetUp wires the store, settings, PIN service, session, rules and gate in dependency order, then
 * shows the window and starts the dialog answerer last. The helpers write and read secrets through
 * the same store the gate uses, and turn the window's notices into plain strings. TearDown first
 * checks that the dialogs that opened were exactly those the test queued.
 */
#include "tests/safety_ui/gate_fixture.h"

#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace vlx::test {

void GateTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    const auto locked = keyringLocked;
    // Serves as both transforms of the store. It holds the shared flag itself, so a test that
    // flips keyringLocked changes the very next read or write.
    const auto passThrough = [locked](const QByteArray& bytes) -> tl::expected<QByteArray, SecureStoreError> {
        if (locked->load()) {
            return tl::make_unexpected(
                SecureStoreError{SecureStoreErrorKind::KeyUnavailable, QStringLiteral("the keyring is locked"), {}});
        }
        return bytes;
    };
    store = std::make_unique<VlxSecureStorage>(dir.filePath(QStringLiteral("support")),
                                               SecureStoreTransforms{passThrough, passThrough});
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    pins = std::make_unique<PinService>(store.get(), *settings, clock, WrongAttemptCounters::EraseAction{});
    session =
        std::make_unique<UnlockSession>(*settings, [boot = bootMs] { return std::chrono::milliseconds(boot->load()); });
    rules = std::make_shared<ActionAuthorization>(*pins, *session, store.get());
    gate = std::make_unique<ProtectedActionGate>(rules);
    window = std::make_unique<QWidget>();
    window->resize(700, 500);
    installUiScope(window.get(), nullptr, nullptr);
    new QVBoxLayout(window.get());
    // The scheduler drops the callback it is given, so no timed dismissal runs and notices() can
    // read the bars later.
    NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    answerer = std::make_unique<GateDialogAnswerer>();
}

void GateTest::TearDown() {
    EXPECT_TRUE(answerer->unexpected.isEmpty()) << answerer->unexpected.join(u", ").toStdString();
    EXPECT_TRUE(answerer->allAnswered()) << "a dialog the test expected never opened";
    // The answerer goes before the window, so its poll timer has stopped by the time the window is
    // destroyed.
    answerer.reset();
    window.reset();
}

// This returns void because ASSERT_TRUE can only be used in a void function.
void GateTest::setPin(const QString& pin) {
    ASSERT_TRUE(pins->setPin(pin).has_value());
}

void GateTest::putSecret(const QString& key, const QString& value) {
    ASSERT_TRUE(store->writeSecret(key, value).has_value());
}

std::optional<QString> GateTest::secret(const QString& key) const {
    const auto value = store->readSecret(key);
    EXPECT_TRUE(value.has_value()) << "the test's store could not be read";
    // A failed read and an absent secret both come back as nullopt; only the failed read also
    // fails the test, through the check above.
    return value ? *value : std::nullopt;
}

QStringList GateTest::notices() const {
    QStringList shown;
    for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
        // A bar without content or without that label still gives an entry, "title: " with nothing
        // after it.
        const QLabel* next =
            bar->content() ? bar->content()->findChild<QLabel*>(QStringLiteral("vlxNoticeNext")) : nullptr;
        shown << bar->title() + QStringLiteral(": ") + (next ? next->text() : QString());
    }
    return shown;
}

}  // namespace vlx::test
