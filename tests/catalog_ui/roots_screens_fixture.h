#pragma once

#include "app/catalog/roots/library_root_service.h"
#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/roots/root_operation_queue.h"
#include "app/catalog/roots/root_scan_launcher.h"
#include "app/catalog/scan/library_rescan.h"
#include "app/catalog/ui/library_questions.h"
#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/ui_kit/notices.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace vlx::test {

// A notice bar as a test reads it.
struct ShownNotice {
    QString title;
    NoticeSeverity severity = NoticeSeverity::Info;
    std::chrono::milliseconds duration{0};
    QString text;  // every label of the bar, joined by line breaks
};

// The roots screens over a real library: an encrypted database in a temporary
// folder, the application's scanner (ffprobe included), the root service,
// and a pool for the screens' blocking work. The user's answers are
// scripted; notices stay up until the test reads them.
class RootsScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString library() const { return dir.filePath(QStringLiteral("library")); }
    // Writes a small file under the library folder; yields its path.
    QString put(const QString& relativePath);
    // Adds a root the way a screen does and waits for its first scan.
    LibraryRoot addScannedRoot(const QString& relativePath, const QString& kind);
    LibraryRootsServices services();
    LibraryRootQuestions questions();
    // Shows `screen` in the test's window and waits until it is exposed.
    void show(QWidget* screen);
    // The notices shown so far, oldest first.
    std::vector<ShownNotice> notices() const;
    bool waitForNotice(const QString& title, int ms = 20000) const;
    qint64 count(const QByteArray& sql) const;

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<LibraryDatabase> database;
    BackgroundWorkGate gate;
    ManualClock clock;
    std::unique_ptr<ApplicationLibraryScanner> scanner;
    RootOperationQueue queue;
    std::unique_ptr<RootScanLauncher> launcher;
    std::unique_ptr<LibraryRootService> service;
    BackgroundThreads background;
    std::unique_ptr<QWidget> window;

    QStringList networkFolders;
    std::deque<std::optional<QString>> pickedFolders;
    std::deque<std::optional<RootKind>> answeredKinds;
    std::deque<std::optional<RemovalAnswer>> removalAnswers;
    // The app lock's answer before a removal, and how often it was asked.
    bool lockAllows = true;
    int lockQuestions = 0;
    // How often the screens asked for the library's derived states again.
    int providerRefreshes = 0;
    std::deque<bool> confirmations;
    QStringList pickerTitles;
    QStringList kindQuestions;  // the paths asked about
    std::vector<RootQuestionText> askedQuestions;

private:
    std::shared_ptr<std::vector<ShownNotice>> shown_ = std::make_shared<std::vector<ShownNotice>>();
};

}  // namespace vlx::test
