#include "tests/safety_ui/gate_fixture.h"

#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace vlx::test {

void GateTest::SetUp() {
    ASSERT_TRUE(lock.dir.isValid());
    session = std::make_unique<UnlockSession>(*lock.settings,
                                              [boot = bootMs] { return std::chrono::milliseconds(boot->load()); });
    rules = std::make_shared<ActionAuthorization>(*pins, *session, lock.store.get());
    gate = std::make_unique<ProtectedActionGate>(rules);
    window = std::make_unique<QWidget>();
    window->resize(700, 500);
    installUiScope(window.get(), nullptr, nullptr);
    new QVBoxLayout(window.get());
    NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    answerer = std::make_unique<GateDialogAnswerer>();
}

void GateTest::TearDown() {
    EXPECT_TRUE(answerer->unexpected.isEmpty()) << answerer->unexpected.join(u", ").toStdString();
    EXPECT_TRUE(answerer->allAnswered()) << "a dialog the test expected never opened";
    answerer.reset();
    window.reset();
}

void GateTest::setPin(const QString& pin) {
    ASSERT_TRUE(pins->setPin(pin).has_value());
}

QStringList GateTest::notices() const {
    QStringList shown;
    for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
        const QLabel* next =
            bar->content() ? bar->content()->findChild<QLabel*>(QStringLiteral("vlxNoticeNext")) : nullptr;
        shown << bar->title() + QStringLiteral(": ") + (next ? next->text() : QString());
    }
    return shown;
}

}  // namespace vlx::test
