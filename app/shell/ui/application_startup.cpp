#include "app/shell/ui/application_startup.h"

#include "app/core/app_paths.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/core/error_journal.h"
#include "app/core/log.h"
#include "app/core/process_hooks.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/core/ui_stall_watchdog.h"
#include "app/db/database_location.h"
#include "app/db/database_opener.h"
#include "app/db/database_preflight.h"
#include "app/db/database_recovery.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "app/db/ui/database_recovery_window.h"
#include "app/library/roots/post_index_jobs.h"
#include "app/media/playback_library.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/ui/app_root.h"
#include "app/shell/ui/application_screen.h"
#include "app/shell/window_geometry.h"
#include "app/subtitles/backend_probe.h"
#include "app/ui_kit/app_theme.h"
#include "app/ui_kit/database_carried_forward_notice.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include <unistd.h>

namespace vlx {
namespace {

QString supportFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
QString configFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }

}  // namespace

VelmoraApplication::VelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportUncaughtError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportUncaughtError(QStringLiteral("an unknown error escaped an event handler"));
    }
    return false;
}

ApplicationStartup::ApplicationStartup(QMainWindow& window) : QObject(&window), window_(window) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ApplicationStartup::tearDown);
}

ApplicationStartup::~ApplicationStartup() = default;

void ApplicationStartup::tearDown() {
    // Everything that holds on to the services goes before the services do:
    // the post-index hook, the screens, this object's own helpers, and last
    // the services themselves. Runs while the window is still whole.
    processHooks().postIndexHook = {};
    delete window_.takeCentralWidget();
    qDeleteAll(children());
    providers_.reset();
}

std::optional<int> ApplicationStartup::run(const QStringList& arguments) {
    if (const auto probe = probeRequestFrom(arguments)) {
        return runBackendProbeChild(probe->backend, probe->modelPath);
    }
    log::installSink();
    installErrorHandlers();

    if (auto playback = initializeMediaPlayback(); !playback) {
        qCritical().noquote() << QStringLiteral("[Startup] ") + playback.error();
        recordError(playback.error(), QStringLiteral("async"));
        QMessageBox::critical(nullptr, QStringLiteral("Velmora cannot start"),
                              playback.error() + QStringLiteral("\n\nReinstall Velmora or its media libraries, then "
                                                                "start it again."));
        return 1;
    }

    const QString support = supportFolder();
    QDir().mkpath(support);
    SettingsStore::installShared(std::make_unique<SettingsStore>(QDir(support).filePath(QStringLiteral("settings.json"))));
    VlxSecureStorage::installShared(VlxSecureStorage::createForCurrentUser(
        support, configFolder(), [](const QString& message, const QString& source, const QString& code) {
            recordError(message, source, code);
        }));
    const QString appData = appDataDirectory();

    keyStore_ = std::make_unique<SecureStoreDatabaseKeys>(VlxSecureStorage::shared());
    preflight_ = std::make_unique<PreflightContext>();
    preflight_->folders = DatabaseFolders::withSystemDocuments(appData);
    preflight_->keyStore = keyStore_.get();
    preflight_->clock = &SystemClock::instance();

    providers_ = std::make_unique<AppProviders>(AppProviders::Services{
        SettingsStore::shared(), &VlxSecureStorage::shared(), BackgroundWorkGate::instance(),
        ChildProcesses::instance(), SystemClock::instance(), appData});
    theme_ = std::make_unique<ThemeState>(SettingsStore::shared());
    theme_->load();
    scale_ = std::make_unique<UiScaleState>();
    scale_->load(SettingsStore::shared());
    themeApplier_ = new AppThemeApplier(*theme_, this);
    installUiScope(&window_, theme_.get(), scale_.get());

    auto checked = preflightDatabase(*preflight_);
    if (!checked) {
        const QString failure = failureText(checked.error());
        qWarning().noquote() << "=== DB pre-flight failed — showing recovery surface ===";
        qWarning().noquote() << failure;
        recovery_ = new DatabaseRecoveryService(
            checked.error(), DatabaseRecoveryService::actionsFor(*preflight_, [this] { return continueStartup(); }),
            this);
        showRecoveryWindow(failure);
        return std::nullopt;
    }
    if (auto continued = continueStartup(); !continued) {
        showRecoveryWindow(continued.error());
    }
    return std::nullopt;
}

void ApplicationStartup::showRecoveryWindow(const QString& failure) {
    if (!recovery_) {
        recovery_ = new DatabaseRecoveryService(
            DatabaseStartupFailure(failure),
            DatabaseRecoveryService::actionsFor(*preflight_, [this] { return continueStartup(); }), this);
    }
    const AppPalette& palette = theme_->currentPalette();
    auto* view = new DatabaseRecoveryWindow(
        *recovery_, {palette.dangerTextColor(), palette.warningBackgroundColor(), palette.textMutedColor()}, &window_);
    window_.setCentralWidget(view);
    applyWindowOptions(true);
}

tl::expected<void, QString> ApplicationStartup::continueStartup() {
    DatabaseOpenConfig config;
    config.folders = preflight_->folders;
    config.keyStore = std::make_shared<SecureStoreDatabaseKeys>(VlxSecureStorage::shared());
    auto database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
    setCurrentDatabase(database);
    providers_->bindDatabase(database);
    SettingsStore::shared().reload();
    providers_->recordSchemaHistory(QCoreApplication::applicationVersion());
    providers_->telemetry();

    AppControllerHooks hooks;
    hooks.applyTheme = [this](const ThemeSelection& selection) {
        // The controller may run on a worker: the theme changes on the UI thread.
        QMetaObject::invokeMethod(this, [this, selection] {
            theme_->setThemeMode(selection.themeMode == QLatin1String("light") ? ThemeMode::Light : ThemeMode::Dark);
            theme_->setAccentScheme(selection.accentScheme);
            if (selection.customAccent) theme_->setCustomAccent(static_cast<quint32>(*selection.customAccent));
            theme_->setAccessibilityPalette(selection.accessibilityPalette);
            theme_->setColorPalette(selection.colorPalette);
        });
    };
    providers_->setAppControllerHooks(hooks);

    applyWindowOptions(false);
    watchdog_ = new UiStallWatchdog(QDir(providers_->appDataFolder()).filePath(QStringLiteral("ui_stalls.log")),
                                    SystemClock::instance(), BackgroundWorkGate::instance(), this);
    watchdog_->startStallWatchdog();

    AppRoot::Options options;
    options.shutdown.pauseBackgroundWork = [] { BackgroundWorkGate::instance().setPaused(true); };
    options.shutdown.stopChildProcesses = [] { return ChildProcesses::instance().stopChildProcesses(); };
    options.shutdown.hideWindow = [this] { window_.hide(); };
    options.shutdown.closeDatabase = [this]() -> QString {
        auto closed = closeLibraryDatabase(providers_->databaseHandle(), kDatabaseCloseLimit);
        return closed ? QString() : closed.error().message;
    };
    options.shutdown.exitApplication = [] { QCoreApplication::exit(0); };
    options.shutdown.forceExit = [] { ::_exit(0); };
    ShellScreens screens;
    registerShellPages(screens);
    // The marker of a database carried forward is read once; the notice keeps it for the run.
    auto* screen = new DatabaseCarriedForwardNotice(readLegacyMigrationMarker(providers_->appDataFolder()),
                                                    createApplicationScreen(*providers_, *scale_, std::move(screens)));
    window_.setCentralWidget(new AppRoot(*providers_, window_, screen, std::move(options)));
    processHooks().postIndexHook = postIndexHookFor(*new PostIndexJobs(
        {providers_->processingCenter(), providers_->settings(), providers_->gate(),
         &providers_->maintenanceScheduler(), {}},
        {}, this));
    return {};
}

void ApplicationStartup::applyWindowOptions(bool recovery) {
    const WindowStartOptions options = recovery ? recoveryWindowStartOptions()
                                                : mainWindowStartOptions(readSavedWindowGeometry(SettingsStore::shared()));
    window_.setWindowState(window_.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    window_.resize(options.size.toSize());
    window_.setMinimumSize(options.minimumSize.toSize());
    window_.setWindowTitle(options.title);
    if (options.position) {
        window_.move(options.position->toPoint());
    } else if (const QScreen* screen = window_.screen()) {
        const QRect area = screen->availableGeometry();
        window_.move(area.center() - QPoint(window_.width() / 2, window_.height() / 2));
    }
    if (window_.isVisible()) window_.showNormal();
}

}  // namespace vlx
