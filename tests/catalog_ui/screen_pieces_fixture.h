#pragma once

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class QAbstractButton;

namespace vlx {
class NoticeBar;
}

namespace vlx::test {

// The library's screen pieces over real parts: settings in a temporary
// folder, a real encrypted library database (opened on first use), threads
// for the pieces' blocking work and a shown window whose notices stay until
// the test looks at them.
class ScreenPiecesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<LibraryDatabase> database();
    LibraryRoot addRoot(const QString& path);
    // Shows `piece` as the window's only content and waits until it is exposed.
    void show(QWidget* piece);
    // The notice bars of the window, oldest first.
    QList<NoticeBar*> notices() const;
    // Waits (at most 10 s) for a notice with this title.
    NoticeBar* waitForNotice(const QString& title);
    // The text of the notice's content label.
    static QString noticeText(NoticeBar* bar);
    // The button with this text among the children of `parent`.
    static QAbstractButton* buttonNamed(QWidget* parent, const QString& text);

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<SettingsStore> settings;
    BackgroundThreads background;
    std::unique_ptr<QWidget> window;

private:
    std::shared_ptr<LibraryDatabase> database_;
};

}  // namespace vlx::test
