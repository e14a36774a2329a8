/*
 * Builds the surroundings a widget test runs in and takes them down again: settings in a temporary
 * folder, a window with the UI scope installed, and a library database that the first call of
 * database() opens. A test hands its widget to show(), acts on it and reads the outcome through
 * notices(), waitForNotice() and noticeText(). TearDown() destroys the window first, then closes
 * the background threads and last the database, so the widgets are gone before what they work
 * with.
 */
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace vlx::test {
void ScreenPiecesTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")), &clock);
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    installUiScope(window.get(), nullptr, nullptr);
    // The window owns this layout. show() adds to it through window->layout(), which would be null
    // without it.
    new QVBoxLayout(window.get());
    // Notices stay until the test has read them.
    NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
}

void ScreenPiecesTest::TearDown() {
    window.reset();
    background.close();
    if (database_) (void)closeLibraryDatabase(database_);
}

std::shared_ptr<LibraryDatabase> ScreenPiecesTest::database() {
    if (!database_) {
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database_ = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    }
    return database_;
}

LibraryRoot ScreenPiecesTest::addRoot(const QString& path) {
    LibraryRoot root;
    root.path = path;
    root.type = StoredRootKind::fromText(QStringLiteral("TV"));
    EXPECT_TRUE(saveLibraryRoot(*database(), root).has_value());
    return root;
}

void ScreenPiecesTest::show(QWidget* piece) {
    window->layout()->addWidget(piece);
    window->show();
    // A failed assertion here leaves show() but not the calling test, which runs on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
}

QList<NoticeBar*> ScreenPiecesTest::notices() const {
    return NoticeHost::of(window.get())->bars();
}

NoticeBar* ScreenPiecesTest::waitForNotice(const QString& title) {
    // Stays null when the time runs out, so callers check the result. If several bars share the
    // title, the last one in the list wins.
    NoticeBar* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (NoticeBar* bar : notices()) {
                if (bar->title() == title) found = bar;
            }
            return found != nullptr;
        },
        10000);
    return found;
}

QString ScreenPiecesTest::noticeText(NoticeBar* bar) {
    const auto* label = qobject_cast<QLabel*>(bar->content());
    return label ? label->text() : QString();
}

QAbstractButton* ScreenPiecesTest::buttonNamed(QWidget* parent, const QString& text) {
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace vlx::test
