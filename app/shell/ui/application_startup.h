#pragma once

#include "app/core/startup_arguments.h"

#include <QApplication>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QMainWindow;

namespace vlx {

class AppProviders;
class AppThemeApplier;
class DatabaseRecoveryService;
class ThemeState;
class UiScaleState;
class UiStallWatchdog;
struct PreflightContext;

// The application object: an exception that escapes an event handler is
// logged and journaled, and the program goes on.
class VelmoraApplication : public QApplication {
public:
    VelmoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Everything the program does between the host window's creation and its
// first frame: the process-wide services, the database pre-flight with the
// recovery window when it fails, and then the root view with its services.
// Lives as long as the window.
class ApplicationStartup : public QObject {
    Q_OBJECT
public:
    explicit ApplicationStartup(QMainWindow& window);
    ~ApplicationStartup() override;

    // Yields an exit code when the program must end at once.
    std::optional<int> run(const QStringList& arguments);

private:
    // Takes the program apart in order when the event loop ends.
    void tearDown();
    // Opens the database and shows the root view. Called after a passing
    // pre-flight, and by the recovery window after a retry that passed.
    tl::expected<void, QString> continueStartup();
    void showRecoveryWindow(const QString& failure);
    void applyWindowOptions(bool recovery);

    QMainWindow& window_;
    std::unique_ptr<PreflightContext> preflight_;
    std::unique_ptr<class DatabaseKeyStore> keyStore_;
    std::unique_ptr<AppProviders> providers_;
    std::unique_ptr<ThemeState> theme_;
    std::unique_ptr<UiScaleState> scale_;
    AppThemeApplier* themeApplier_ = nullptr;
    UiStallWatchdog* watchdog_ = nullptr;
    DatabaseRecoveryService* recovery_ = nullptr;
};

}  // namespace vlx
