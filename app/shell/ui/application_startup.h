#pragma once

#include "app/core/startup_arguments.h"
#include "app/db/database_preflight.h"
#include "app/shell/close_sequence.h"

#include <QApplication>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QMainWindow;

namespace vlx {

class PhotoScreenHooks;
class PhotosProvider;

struct FileOpRecoveryReport;

namespace platform {
class ActivationListener;
class TerminationSignals;
}  // namespace platform

class AppProviders;
class AppThemeApplier;
class DatabaseRecoveryService;
class LibraryFolderLock;
class PostIndexJobs;
class ThemeState;
class UiScaleState;
class UiStallWatchdog;

// The application object: an exception that escapes an event handler is
// logged and journaled, and the program goes on.
class VelmoraApplication : public QApplication {
public:
    VelmoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Everything the program does between the host window's creation and its
// first frame: the folder lock that keeps this the only running copy, the
// process-wide services, the database pre-flight on a worker behind a window
// that says the library is being prepared, the recovery window when it fails,
// and then the root view with its services. SIGTERM, SIGINT and SIGHUP run
// the orderly close. Lives as long as the window.
class ApplicationStartup : public QObject {
    Q_OBJECT
public:
    explicit ApplicationStartup(QMainWindow& window);
    ~ApplicationStartup() override;

    // Yields an exit code when the program must end at once (another copy is
    // running, say).
    std::optional<int> run(const QStringList& arguments);

private:
    // Takes the program apart in order when the event loop ends.
    void tearDown();
    void showPreparingWindow();
    void onPreflightFinished(const Result<CheckedDatabase, DatabaseStartupFailure>& checked);
    // Opens the database with the key the pre-flight proved and shows the
    // root view. Called after a passing pre-flight, and by the recovery window
    // after an attempt that passed.
    Result<void> continueStartup(const CheckedDatabase& checked);
    // The root view and its services, once interrupted file changes are
    // settled; tells the user of any that could not be.
    void showRootView(const FileOpRecoveryReport& recovered);
    void showRecoveryWindow(const QString& failure);
    void applyWindowOptions(bool recovery);
    // What a second launch asks for.
    void bringWindowForward();
    // The close sequence without its question, for a termination signal.
    void closeInOrder(int signalNumber);
    ShutdownSteps shutdownSteps();

    QMainWindow& window_;
    std::shared_ptr<const LibraryFolderLock> folderLock_;
    std::unique_ptr<platform::ActivationListener> activation_;
    std::unique_ptr<platform::TerminationSignals> termination_;
    std::unique_ptr<PreflightContext> preflight_;
    std::unique_ptr<AppProviders> providers_;
    std::unique_ptr<ThemeState> theme_;
    std::unique_ptr<UiScaleState> scale_;
    // The photos area and the hooks through which earlier areas' screens
    // reach it; they go before the providers they use.
    std::unique_ptr<PhotosProvider> photos_;
    std::unique_ptr<PhotoScreenHooks> photoScreens_;
    AppThemeApplier* themeApplier_ = nullptr;
    UiStallWatchdog* watchdog_ = nullptr;
    // A child of this object, stopped by the close before the database goes.
    PostIndexJobs* postIndexJobs_ = nullptr;
    DatabaseRecoveryService* recovery_ = nullptr;
    bool closeRequested_ = false;
};

}  // namespace vlx
