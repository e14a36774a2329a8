#include "app/shell/ui/application_startup.h"

#include "app/backups/factory_reset_service.h"
#include "app/catalog/scan/allowed_roots_refresh.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/app_paths.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/core/error_journal.h"
#include "app/core/guarded_continuation.h"
#include "app/core/log.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/process_hooks.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/core/ui_stall_watchdog.h"
#include "app/db/database_location.h"
#include "app/db/database_opener.h"
#include "app/db/database_preflight.h"
#include "app/db/database_recovery.h"
#include "app/db/library_database.h"
#include "app/db/library_folder_lock.h"
#include "app/db/secure_store_key_store.h"
#include "app/db/ui/database_recovery_window.h"
#include "app/db/ui/library_preparing_view.h"
#include "app/identify/post_index_jobs.h"
#include "app/media/photos/photos_provider.h"
#include "app/media/photos/ui/photo_screen_hooks.h"
#include "app/media/playback_library.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/naming/settings/naming_settings.h"
#include "app/platform/activation_channel.h"
#include "app/platform/owner_only.h"
#include "app/platform/termination_signals.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/wrong_attempt_erase.h"
#include "app/safety/safety_provider.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/file_operation_guard.h"
#include "app/shell/notification_wiring.h"
#include "app/shell/startup_notices.h"
#include "app/shell/ui/app_root.h"
#include "app/shell/ui/application_screen.h"
#include "app/shell/ui/factory_reset_wiring.h"
#include "app/shell/ui/playlist_screens.h"
#include "app/shell/window_geometry.h"
#include "app/subtitles/backend_probe.h"
#include "app/subtitles/files/related_subtitle_naming.h"
#include "app/subtitles/files/sidecar_rename_plan.h"
#include "app/subtitles/speech/backend_guard.h"
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/sync/batch/subtitle_sync_job.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/ui_kit/app_theme.h"
#include "app/ui_kit/database_carried_forward_notice.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/folder_names/folder_name_check.h"
#include "app/yard/ui/file_parameter_pixel_size.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <cstring>

#include <unistd.h>

namespace vlx {
namespace {

QString supportFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// The support folder is made private like the application-data folder (the
// folder lock makes that one); the config and cache folders, made when first
// needed, are tightened here when an earlier build left them open to others.
void keepOwnFoldersPrivate(const QString& support) {
    if (auto made = platform::makePrivateFolder(support); !made) {
        qWarning().noquote() << "[Startup] the support folder could not be created:" << made.error();
    }
    for (const QString& folder : {configFolder(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation)}) {
        if (auto restricted = platform::restrictToOwner(folder); !restricted) {
            qWarning().noquote() << "[Startup] a folder stays open to other accounts:" << restricted.error();
        }
    }
}

// How long a second launch waits for the running copy to answer.
constexpr std::chrono::seconds kActivationAnswerLimit{5};
// How long the close waits for the background threads' work to stop; the
// forced exit follows it within seconds, so it stays short.
constexpr std::chrono::seconds kBackgroundStopLimit{3};

// A second launch: it asks the running copy to bring its window forward and
// ends without touching anything.
int announceRunningCopy(const QString& appDataFolder) {
    if (platform::requestActivation(appDataFolder, kActivationAnswerLimit)) {
        qInfo().noquote() << "[Startup] Velmora is already running; its window was brought forward.";
        return 0;
    }
    qWarning().noquote() << "[Startup] Velmora is already running, but its window did not answer.";
    QMessageBox::information(nullptr, QStringLiteral("Velmora is already running"),
                             QStringLiteral("Velmora is already running for this user. Switch to its window, or "
                                            "close it before you start Velmora again."));
    return 1;
}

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
    // the services themselves. Runs while the window is still whole. The
    // folder lock goes last, after the database has closed, and only after
    // the channel that answers a second launch.
    processHooks().postIndexHook.remove();
    processHooks().eraseHook = {};
    removeNotifications();
    delete window_.takeCentralWidget();
    qDeleteAll(children());
    photoScreens_.reset();
    photos_.reset();
    providers_.reset();
    activation_.reset();
    preflight_.reset();
    folderLock_.reset();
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

    // One running copy per user: the lock comes before anything is read or
    // written, so a second launch leaves every file as it found it.
    const QString support = supportFolder();
    const QString lockedFolder = appDataFolderFor(support);
    auto lock = LibraryFolderLock::acquire(lockedFolder);
    if (!lock) {
        if (lock.error().failure == platform::FileLock::Failure::TimedOut) return announceRunningCopy(lockedFolder);
        const QString problem =
            QStringLiteral("The folder %1 could not be locked for Velmora: %2").arg(lockedFolder, lock.error().message);
        qCritical().noquote() << QStringLiteral("[Startup] ") + problem;
        QMessageBox::critical(nullptr, QStringLiteral("Velmora cannot start"), problem);
        return 1;
    }
    folderLock_ = std::move(*lock);
    if (auto listener = platform::ActivationListener::listen(lockedFolder); listener) {
        activation_ = std::move(*listener);
        connect(activation_.get(), &platform::ActivationListener::activationRequested, this,
                &ApplicationStartup::bringWindowForward);
    } else {
        qWarning().noquote() << "[Startup] a second launch cannot bring this window forward:" << listener.error();
    }
    if (auto handlers = platform::TerminationSignals::install(); handlers) {
        termination_ = std::move(*handlers);
        connect(termination_.get(), &platform::TerminationSignals::terminationRequested, this,
                &ApplicationStartup::closeInOrder);
    } else {
        qWarning().noquote() << "[Startup] termination signals end the program at once:" << handlers.error();
    }

    keepOwnFoldersPrivate(support);
    SettingsStore::installShared(
        std::make_unique<SettingsStore>(QDir(support).filePath(QStringLiteral("settings.json"))));
    VlxSecureStorage::installShared(VlxSecureStorage::createForCurrentUser(
        support, configFolder(), [](const QString& message, const QString& source, const QString& code) {
            recordError(message, source, code);
        }));
    // The secure store's known file trouble (another process holding it, a
    // file it cannot decrypt) is answered where it happens; it is no crash.
    setDroppedErrorTest([store = VlxSecureStorage::shared()->storeFilePath()](const QString& text) {
        return isSecureStoreFileError(text, store);
    });
    const QString appData = appDataDirectory();
    // A factory reset that a crash or a held file cut short is finished before
    // anything reads the library; only then may too many wrong PINs erase.
    finishPendingReset();
    processHooks().eraseHook = [this] {
        eraseAppDataAfterWrongAttempts(WrongAttemptEraseSteps{
            .openDatabase = [this] { return providers_ ? providers_->db().databaseHandle() : nullptr; },
            // The program's own sweep and end of the process.
            .resetAppData = {},
            .endProcess = {},
        });
    };

    preflight_ = std::make_unique<PreflightContext>();
    preflight_->folders = DatabaseFolders::withSystemDocuments(appData);
    preflight_->keyStore = std::make_shared<SecureStoreDatabaseKeys>(VlxSecureStorage::shared());
    preflight_->clock = &SystemClock::instance();
    preflight_->folderLock = folderLock_;

    // Before any service that changes files exists: each such change asks the
    // path access guard, which allows the program's own folders from here on
    // and the user's once the database is open and read.
    guardFileOperations(appData);
    providers_ = std::make_unique<AppProviders>(AppProviders::Services{
        SettingsStore::shared(), VlxSecureStorage::shared().get(), BackgroundWorkGate::instance(),
        ChildProcesses::instance(), SystemClock::instance(), appData});
    theme_ = std::make_unique<ThemeState>(SettingsStore::shared());
    theme_->load();
    scale_ = std::make_unique<UiScaleState>();
    scale_->load(SettingsStore::shared());
    themeApplier_ = new AppThemeApplier(*theme_, this);
    installUiScope(&window_, theme_.get(), scale_.get());

    // The key store may wait for the keyring and an old file may be
    // converted: the window says so at once while that runs on a worker.
    showPreparingWindow();
    continueOnThreadOf(
        this, QtConcurrent::run([context = *preflight_] { return preflightDatabase(context); }),
        [this](const Result<CheckedDatabase, DatabaseStartupFailure>& checked) { onPreflightFinished(checked); });
    return std::nullopt;
}

void ApplicationStartup::showPreparingWindow() {
    window_.setCentralWidget(new LibraryPreparingView(theme_->currentPalette().textMutedColor(), &window_));
    applyWindowOptions(true);
    qInfo().noquote() << "[Startup] preparing the library";
}

void ApplicationStartup::onPreflightFinished(const Result<CheckedDatabase, DatabaseStartupFailure>& checked) {
    if (closeRequested_) return;
    if (!checked) {
        const QString failure = failureText(checked.error());
        qWarning().noquote() << "=== DB pre-flight failed — showing recovery surface ===";
        qWarning().noquote() << failure;
        recovery_ = new DatabaseRecoveryService(
            checked.error(),
            DatabaseRecoveryService::actionsFor(
                *preflight_, [this](const CheckedDatabase& passed) { return continueStartup(passed); }),
            this);
        showRecoveryWindow(failure);
        return;
    }
    if (auto continued = continueStartup(*checked); !continued) {
        showRecoveryWindow(continued.error());
    }
}

void ApplicationStartup::bringWindowForward() {
    qInfo().noquote() << "[Startup] another launch asked for this window; bringing it forward";
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
}

void ApplicationStartup::closeInOrder(int signalNumber) {
    if (closeRequested_) return;
    closeRequested_ = true;
    qInfo().noquote() << QStringLiteral("[Startup] %1 (signal %2); closing in order")
                             .arg(QString::fromLocal8Bit(::strsignal(signalNumber)))
                             .arg(signalNumber);
    // The root view's close saves the window's place and asks nothing.
    if (processHooks().quitHook) {
        processHooks().quitHook();
        return;
    }
    (new Shutdown(shutdownSteps(), std::chrono::seconds(8), this))->run();
}

ShutdownSteps ApplicationStartup::shutdownSteps() {
    return ShutdownSteps{
        .closeBackgroundWorkGate = [] { BackgroundWorkGate::instance().close(); },
        .stopChildProcesses = [] { return ChildProcesses::instance().stopChildProcesses(); },
        .hideWindow = [this] { window_.hide(); },
        // The dashboard's runs and the other work of the background threads read the
        // database: they end before it closes.
        .stopBackgroundWork =
            [this] {
                providers_->pipelines().aboutToShutdown();
                // A speech model still loading is ended by the close, not by a crash.
                recordInterruptedLoads();
                // The maintenance jobs and the pass after a scan read the database
                // too: they are asked to end, and waited for, before it closes.
                BackgroundMaintenanceScheduler& scheduler = providers_->shell().maintenanceScheduler();
                scheduler.requestStop();
                if (postIndexJobs_) postIndexJobs_->requestStop();
                const QDeadlineTimer deadline(kBackgroundStopLimit);
                const auto left = [&deadline] {
                    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
                };
                const bool coreStopped = providers_->core().stopBackgroundWork(left());
                const bool jobsStopped = scheduler.waitForIdle(left());
                const bool passStopped = !postIndexJobs_ || postIndexJobs_->waitForIdle(left());
                return coreStopped && jobsStopped && passStopped;
            },
        .closeDatabase = [this]() -> QString {
            const std::shared_ptr<LibraryDatabase>& database = providers_->db().databaseHandle();
            if (!database) return {};
            auto closed = closeLibraryDatabase(database, kDatabaseCloseLimit);
            return closed ? QString() : closed.error().message;
        },
        .exitApplication =
            [] {
                // Settings are written behind: what the user set reaches the disk first.
                SettingsStore::shared().flush(std::chrono::seconds(3));
                QCoreApplication::exit(0);
            },
        .forceExit = [] { ::_exit(0); },
    };
}

void ApplicationStartup::showRecoveryWindow(const QString& failure) {
    if (!recovery_) {
        recovery_ = new DatabaseRecoveryService(
            DatabaseStartupFailure(failure),
            DatabaseRecoveryService::actionsFor(
                *preflight_, [this](const CheckedDatabase& passed) { return continueStartup(passed); }),
            this);
    }
    const AppPalette& palette = theme_->currentPalette();
    auto* view = new DatabaseRecoveryWindow(
        *recovery_, {palette.dangerTextColor(), palette.warningBackgroundColor(), palette.textMutedColor()}, &window_);
    window_.setCentralWidget(view);
    applyWindowOptions(true);
}

Result<void> ApplicationStartup::continueStartup(const CheckedDatabase& checked) {
    DatabaseOpenConfig config;
    config.folders = preflight_->folders;
    config.checkedKey = checked.key;
    config.keyStore = preflight_->keyStore;
    auto database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
    setCurrentDatabase(database);
    providers_->db().bindDatabase(database);
    SettingsStore::shared().reload();
    providers_->db().recordSchemaHistory(QCoreApplication::applicationVersion());
    providers_->safety().telemetry();
    // The speech screens and the generation queue read the catalogue; a
    // catalogue that cannot be read leaves them empty, and start-up goes on.
    if (auto catalogue = CuratedModels::ensureLoaded(); !catalogue) {
        qWarning().noquote() << QStringLiteral("[startup] CuratedModels.ensureLoaded failed: ") + catalogue.error();
    }
    // Before any scan or storage check can raise an event.
    installNotifications(*providers_);
    // Before any rename run: subtitles follow their videos by the naming grammar.
    installSidecarRenamePlan();
    installRelatedSubtitleNaming();

    // The guard's folders follow every change of the tables they come from.
    AppProviders* providers = providers_.get();
    new AllowedRootsRefresh(
        database, SettingsStore::shared(), ownFoldersWith(providers_->core().appDataFolder()),
        pathAccessGuardInstance(), [providers](auto work) { providers->core().runInBackground(std::move(work)); },
        this);

    // File changes that a crash cut off are finished or undone before any
    // screen shows the files, inside the folders the guard allows; the window
    // still says the library is being prepared meanwhile.
    const bool subtitlesFollow = naming_settings::renameSubtitlesWithVideo(SettingsStore::shared());
    continueOnThreadOf(
        this, QtConcurrent::run([database, subtitlesFollow, appData = providers_->core().appDataFolder()] {
            (void)collectAllowedRoots(pathAccessGuardInstance(), *database, SettingsStore::shared(), appData);
            return recoverUnfinishedFileOps(*database, subtitlesFollow);
        }),
        [this](const FileOpRecoveryReport& report) { showRootView(report); });
    return {};
}

void ApplicationStartup::showRootView(const FileOpRecoveryReport& recovered) {
    providers_->shell().setThemeApplier([this](const ThemeSelection& selection) {
        // The controller may run on a worker: the theme changes on the UI thread.
        callOnThreadOf(this, [this, selection] {
            theme_->setThemeMode(selection.themeMode == QLatin1String("light") ? ThemeMode::Light : ThemeMode::Dark);
            theme_->setAccentScheme(selection.accentScheme);
            if (selection.customAccent) theme_->setCustomAccent(static_cast<quint32>(*selection.customAccent));
            theme_->setAccessibilityPalette(selection.accessibilityPalette);
            theme_->setColorPalette(selection.colorPalette);
        });
    });
    providers_->rename().setPicturePixelSizeReader(picturePixelSizeReader());
    new InstalledFactoryReset(*providers_, this);
    startPlaylistAutoSync(*providers_, this);

    watchdog_ = new UiStallWatchdog(QDir(providers_->core().appDataFolder()).filePath(QStringLiteral("ui_stalls.log")),
                                    SystemClock::instance(), BackgroundWorkGate::instance(), this);
    watchdog_->startStallWatchdog();

    photos_ = std::make_unique<PhotosProvider>(PhotosProvider::Services{
        providers_->db().database(), providers_->core().processingCenter(), providers_->core().settings(),
        providers_->core().gate(), providers_->core().appDataFolder()});
    photoScreens_ = std::make_unique<PhotoScreenHooks>(*photos_, &providers_->transcode().analysis());
    AppRoot::Options options{.shutdown = shutdownSteps(), .askAboutRunningWork = {}};
    ShellScreens screens;
    registerShellPages(screens);
    // The marker of a database carried forward is read once; the notice keeps it for the run.
    auto* screen = new DatabaseCarriedForwardNotice(readLegacyMigrationMarker(providers_->core().appDataFolder()),
                                                    createApplicationScreen(*providers_, *scale_, std::move(screens)));
    window_.setCentralWidget(new AppRoot(*providers_, window_, screen, std::move(options)));
    // The window is already up (the library was being prepared): it takes its
    // saved place once the root view watches it, which then keeps that place.
    applyWindowOptions(false);
    TranscodeAnalysisController& transcodeAnalysis = providers_->transcode().analysis();
    FolderSuggestionNotifier& folderSuggestions = providers_->rename().folderSuggestions();
    PostIndexJobBodies postIndexBodies{
        .compliance = [this](PostIndexJobRun&) { providers_->rename().namingCompliance().checkAndPublish(); },
        .photoDates = [photos = photos_.get()](PostIndexJobRun& run) { photos->runPhotoDates(run.stopToken()); },
        .folderNames =
            [&folderSuggestions](PostIndexJobRun&) { folderSuggestions.scanFolderNames().waitForFinished(); },
        .folderNamesStored = [&folderSuggestions] { return folderSuggestions.hasCheckedResult(); },
        .fileData = fileDataJobBody(providers_->library().fileEnrichment()),
        .transcodeAnalysis =
            [&transcodeAnalysis](PostIndexJobRun& run) { transcodeAnalysis.scanAndWaitFromWorker(run.stopToken()); },
        .subtitleSync = subtitleSyncJobBody(providers_->shell().subtitleSyncBatch()),
        .findPosters = identifyLibraryJobBody(providers_->shell().libraryIdentify()),
    };
    postIndexJobs_ = new PostIndexJobs({providers_->core().processingCenter(), providers_->core().settings(),
                                        providers_->core().gate(), &providers_->shell().maintenanceScheduler()},
                                       std::move(postIndexBodies), this);
    processHooks().postIndexHook.install(postIndexHookFor(*postIndexJobs_));
    if (!recovered.unresolved.isEmpty()) {
        TextNoticeOptions options;
        options.error = recovered.unresolved.join(QLatin1Char('\n'));
        options.duration = std::chrono::minutes(5);
        options.next = QStringLiteral("Nothing else was changed. Look for these files by hand.");
        showTextNotice(&window_,
                       recovered.unresolved.size() == 1
                           ? QStringLiteral("A file change stopped by a crash could not be finished")
                           : QStringLiteral("%1 file changes stopped by a crash could not be finished")
                                 .arg(recovered.unresolved.size()),
                       options);
    }
    if (!recovered.foundElsewhere.isEmpty()) {
        TextNoticeOptions options;
        options.error = recovered.foundElsewhere.join(QLatin1Char('\n'));
        options.duration = std::chrono::minutes(5);
        showTextNotice(&window_,
                       recovered.foundElsewhere.size() == 1
                           ? QStringLiteral("A file change stopped by a crash was settled where its file is now")
                           : QStringLiteral("%1 file changes stopped by a crash were settled where their files are now")
                                 .arg(recovered.foundElsewhere.size()),
                       options);
    }
    if (!recovered.waiting.isEmpty()) {
        TextNoticeOptions options;
        options.error = recovered.waiting.join(QLatin1Char('\n'));
        options.duration = std::chrono::minutes(5);
        options.next = QStringLiteral(
            "These files were left as they are. Connect the drive and start the program "
            "again: the changes are finished then. If the drive will not come back, stop waiting: "
            "the changes are then reported as not found.");
        const NoticeAction giveUp{
            QStringLiteral("Stop waiting"),
            [this, steps = recovered.waitingSteps, database = providers_->db().databaseHandle()] {
                continueOnThreadOf(
                    this, QtConcurrent::run([database, steps] { return giveUpWaitingFileOps(*database, steps); }),
                    [this](const DbResult<int>& given) {
                        TextNoticeOptions done;
                        if (!given) {
                            done.error = given.error().message;
                            showTextNotice(&window_, QStringLiteral("The waiting file changes could not be given up"),
                                           done);
                            return;
                        }
                        showClosableNotice(
                            &window_,
                            *given == 1 ? QStringLiteral("A file change no longer waits for its drive")
                                        : QStringLiteral("%1 file changes no longer wait for their drive").arg(*given),
                            QStringLiteral("They are reported as not found; nothing on the disk was changed."),
                            NoticeSeverity::Info);
                    });
            }};
        showTextNotice(&window_,
                       recovered.waiting.size() == 1
                           ? QStringLiteral("File changes stopped by a crash wait for a folder that cannot be found")
                           : QStringLiteral("File changes stopped by a crash wait for %1 folders that cannot be found")
                                 .arg(recovered.waiting.size()),
                       options, giveUp);
    }
    if (const auto settingsNotice = settingsSetAsideNotice(SettingsStore::shared().setAsideFiles())) {
        TextNoticeOptions options;
        options.error = settingsNotice->details;
        options.duration = std::chrono::minutes(5);
        options.next = settingsNotice->next;
        showTextNotice(&window_, settingsNotice->title, options);
    }
}

void ApplicationStartup::applyWindowOptions(bool recovery) {
    const SavedWindowGeometry saved =
        recovery ? SavedWindowGeometry{} : readSavedWindowGeometry(SettingsStore::shared());
    // The screen the window opens on: the one under the saved corner, else
    // the one the window system gave it.
    const QScreen* screen = nullptr;
    if (saved.x && saved.y) screen = QGuiApplication::screenAt(QPointF(*saved.x, *saved.y).toPoint());
    if (screen == nullptr) screen = window_.screen();
    const QRectF available = screen != nullptr ? QRectF(screen->availableGeometry()) : QRectF();
    const WindowStartOptions options =
        recovery ? recoveryWindowStartOptions(available) : mainWindowStartOptions(saved, available);
    window_.setWindowState(window_.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    window_.setMinimumSize(options.minimumSize.toSize());
    window_.resize(options.size.toSize());
    window_.setWindowTitle(options.title);
    if (options.position) window_.move(options.position->toPoint());
    if (window_.isVisible()) window_.showNormal();
}

}  // namespace vlx
