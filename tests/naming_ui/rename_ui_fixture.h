#pragma once

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace vlx::test {

// A shown window whose notices stay until the test has read them, real
// settings in a temporary folder and, when asked for, a real library database.
class RenameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        freshWindow();
    }

    // An empty window in place of the one before, for a second view in one test.
    void freshWindow() {
        window = std::make_unique<QWidget>();
        window->resize(900, 900);
        installUiScope(window.get(), nullptr, nullptr);
        new QVBoxLayout(window.get());
        NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    }

    void TearDown() override {
        window.reset();
        if (database_) (void)closeLibraryDatabase(database_);
    }

    std::shared_ptr<LibraryDatabase> database() {
        if (!database_) {
            QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
            database_ = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        }
        return database_;
    }

    void show(QWidget* piece) {
        window->layout()->addWidget(piece);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }

    QStringList noticeTitles() const {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) titles << bar->title();
        return titles;
    }

    bool waitForNotice(const QString& title) {
        return QTest::qWaitFor([&] { return noticeTitles().contains(title); }, 5000);
    }

    template <class T>
    T* find(const QString& objectName) const {
        T* found = window->findChild<T*>(objectName);
        EXPECT_NE(found, nullptr) << objectName.toStdString();
        return found;
    }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<QWidget> window;

private:
    std::shared_ptr<LibraryDatabase> database_;
};

}  // namespace vlx::test
