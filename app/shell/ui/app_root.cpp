/*
 * Starts the application's services after the window first shows, and takes it through an orderly
 * close. The first show event queues startServices(), which runs its list once and then signals
 * that it is done. An event filter on the main window feeds moves and resizes to a save timer, and
 * turns a close event into onCloseRequested(). From there decideClose() either runs the shutdown
 * or asks about running jobs first. The process-wide hooks set in the constructor capture this
 * object, so the destructor takes them back.
 */
#include "app/shell/ui/app_root.h"

#include "app/automation/triggers/watchfolder_service.h"
#include "app/catalog/roots/root_watcher.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/process_hooks.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/safety/safety_provider.h"
#include "app/safety/ui/updates/ready_update_prompt.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/library_root_intake.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/running_work_dialog.h"
#include "app/shell/window_geometry.h"
#include "app/subtitles/files/file_track_inventory.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/ui/subtitle_tracks_panel.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/ui/details/item_details_tabs.h"

#include <QCloseEvent>
#include <QDebug>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

// exec() spins its own event loop, so further close requests can arrive while the question is
// open; closing_ in onCloseRequested() turns those away.
bool askWithDialog(const RunningWorkQuestion& question, QWidget* parent) {
    RunningWorkDialog dialog(question, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

AppRoot::AppRoot(AppProviders& providers, QMainWindow& window, QWidget* screen, Options options)
    : providers_(providers), window_(window), options_(std::move(options)) {
    if (!options_.askAboutRunningWork) options_.askAboutRunningWork = &askWithDialog;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // All text the application shows can be selected and copied.
    if (screen) layout->addWidget(new SelectionOverlayHost(screen));
    shutdown_ = new Shutdown(options_.shutdown, std::chrono::seconds(8), this);
    geometrySave_ = new QTimer(this);
    geometrySave_->setSingleShot(true);
    geometrySave_->setInterval(300);
    connect(geometrySave_, &QTimer::timeout, this, &AppRoot::saveWindowGeometry);
    window_.installEventFilter(this);
    // Quitting this way skips the question about running work: the geometry is saved, the close
    // counts as confirmed and the shutdown runs at once.
    processHooks().quitHook = [this] {
        saveWindowGeometry();
        confirmedClose_ = true;
        shutdown_->run();
    };
    // The Switching Yard's tracks tab lists what a file carries; its reads
    // run on the graph's background threads.
    tracksPanelHook().fill([this](const QString& path, QWidget* parent) -> QWidget* {
        // The loader uses providers_ through this, both when called and later on the background
        // runner.
        const TrackInventoryLoader loader = [this](const QString& file) {
            return resultOnRunner<std::optional<TrackInventory>>(
                backgroundRunner(providers_), [this, file](std::stop_token stop) {
                    return loadFileTrackInventory(providers_.db().database(), providers_.library().scannerProbe(), file,
                                                  stop);
                });
        };
        return new SubtitleTracksPanel(loader, path, parent);
    });
}

AppRoot::~AppRoot() {
    // Both hooks live outside this object and their lambdas hold this, so leaving them filled
    // would let a later call reach a destroyed root.
    tracksPanelHook().clear();
    window_.removeEventFilter(this);
    processHooks().quitHook = {};
}

void AppRoot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events repeat, for instance after the window is minimised, and the flag keeps a second
    // one from queuing the start list again.
    if (startScheduled_) return;
    startScheduled_ = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, &AppRoot::startServices);
}

void AppRoot::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), surfaceGradient(palette.backgroundColor(), palette.isDark()));
}

void AppRoot::startServices() {
    if (servicesStarted_) return;
    providers_.safety().startLatencyStatistics();
    // The controller's start-up reads and writes the database: off the UI thread.
    providers_.shell().appController().startInBackground();
    providers_.core().processingCenter();
    providers_.shell().maintenanceScheduler();
    providers_.db().seedBuiltInRules();
    providers_.rename().seedReadyMadeProfiles();
    providers_.library().resumeIncompleteScans();
    providers_.transcode().startTranscodeQueue();
    providers_.pipelines().startRunQueue();
    providers_.rename().sweepSmartRenameQueue();
    providers_.shell().watchfolders().startWatchers();
    providers_.rename().registerOriginalsFoldersOnce();
    // The Track Record takes in an older build's file and clears entries past
    // the kept days when it is made: at start, not when its screen first opens.
    providers_.rename().trackRecord();
    providers_.library().scheduleDelayedStartWork();
    // Generations an earlier run left unfinished go on once the window has
    // settled, unless the user has closed it meanwhile.
    QTimer::singleShot(options_.resumeGenerationsAfter, this, [this] {
        // Passing this as the timer's context drops the call if the root is destroyed first; the
        // test covers a root that still exists but is hidden or already shutting down.
        if (!isVisible() || shutdown_->started()) return;
        providers_.shell().subtitleGeneration().resumeSubtitleJobs();
    });
    if constexpr (kAutomaticRootWatching) providers_.library().libraryRootWatcher();
    providers_.safety().startReleaseChecks();
    providers_.safety().startBugReports([this] { return providers_.db().databaseHandle(); });
    new updates::ReadyUpdatePrompt(providers_.safety().updates(), &window_);
    // Folders chosen at first-run setup by a build that could not add them yet.
    providers_.core().runInBackground(
        [this](std::stop_token) { LibraryServiceRootIntake(providers_).adoptPendingRoots(); });
    // Set before the signal, so that a slot asking servicesStarted() gets true.
    servicesStarted_ = true;
    Q_EMIT servicesStartedChanged();
}

bool AppRoot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Close:
            // Until the shutdown has started, the close event is ignored and kept from the window,
            // and the decision is queued to run outside the event handler. Once it has started,
            // close events pass through, so the window can really close.
            if (!shutdown_->started()) {
                event->ignore();
                QTimer::singleShot(0, this, &AppRoot::onCloseRequested);
                return true;
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // start() on a running timer begins the 300 ms again, so a drag ends in one save
            // rather than one for each step.
            geometrySave_->start();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppRoot::saveWindowGeometry() {
    // geometry() leaves out the window frame, despite the variable's name, so whatever restores
    // these numbers must treat them as the inner area.
    const QRect frame = window_.geometry();
    // The vlx:: prefix is needed because the member function of the same name hides the free one.
    vlx::saveWindowGeometry(providers_.core().settings(), frame.x(), frame.y(), frame.width(), frame.height());
}

void AppRoot::onCloseRequested() {
    // The pending save is dropped because the geometry is written right here, before a shutdown
    // could begin.
    geometrySave_->stop();
    saveWindowGeometry();
    if (closing_) return;
    closing_ = true;
    decideClose();
    closing_ = false;
}

// Closes at once when the close was confirmed earlier, when no job is running or when the root is
// hidden. Otherwise the answer decides, and a "no" leaves confirmedClose_ false, so the next
// attempt looks at the jobs again and asks anew.
void AppRoot::decideClose() {
    if (confirmedClose_) {
        shutdown_->run();
        return;
    }
    const auto running = runningJobs(providers_.core().processingCenter().jobs());
    if (running.empty() || !isVisible()) {
        confirmedClose_ = true;
        shutdown_->run();
        return;
    }
    bool closeAnyway = false;
    try {
        closeAnyway = options_.askAboutRunningWork(runningWorkQuestion(running), this);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("onWindowClose: could not ask about running work — ") +
                                    QString::fromUtf8(error.what());
        // A question that cannot be shown must not trap the user in the application, so an
        // exception counts as "close anyway".
        closeAnyway = true;
    }
    if (closeAnyway) {
        confirmedClose_ = true;
        shutdown_->run();
    }
}

}  // namespace vlx
