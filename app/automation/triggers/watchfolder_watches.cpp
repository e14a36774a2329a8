/*
 * Runs the watch folders: notices new files, waits until each stops changing, then moves it and
 * passes it on. A file goes from onEntryAppeared through a timer to settleTimeout and
 * processSettledFile, which relocates it and ends in the Switching Yard or a pipeline kickoff.
 * Open watches are kept by folder id, waiting files by path, and files already dealt with by their
 * identity on disk. These maps have no lock, because the service posts its calls to this object's
 * thread and the timers fire there too. Once the stop token fires, nothing more is reported to the
 * service.
 */
#include "app/automation/triggers/watchfolder_watches.h"

#include "app/automation/triggers/pipeline_run_sink.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/automation/triggers/watchfolder_relocation.h"
#include "app/catalog/roots/root_watcher.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/notification_hook.h"
#include "app/db/library_database.h"
#include "app/track_record/recently_restored_paths.h"

#include <QDebug>
#include <QFileInfo>
#include <QTimer>

#include <exception>

namespace vlx {
namespace {

// A folder without a value gets the default; 0 or a negative number becomes 1, so a file is always
// looked at twice with a pause between.
int quietSecondsOf(const WatchfolderConfig& folder) {
    return std::max(1, static_cast<int>(folder.quietPeriodSeconds.value_or(kDefaultQuietPeriodSeconds)));
}

void raiseWatchfolderEvent(const char* event, const QString& path, const WatchfolderConfig& folder) {
    raiseNotification(QString::fromLatin1(event),
                      Json{{"file", path.toStdString()}, {"watchfolder", folder.sourcePath.toStdString()}});
}

// Identifies a file by device, inode and modification time instead of by name. A rename on the
// same disk keeps all three, so a moved file is known again under its new path, while new content
// with a new time counts as a new file. None when the file cannot be read.
std::optional<std::tuple<dev_t, ino_t, qint64>> handOverKey(const QString& path) {
    const auto identity = fileIdentity(path);
    const auto mark = settleMarkOf(path);
    if (!identity || !mark) return std::nullopt;
    return std::tuple{identity->device, identity->inode, mark->modifiedNs};
}

const QString kPutBackLine = QStringLiteral("WatchfolderService: left %1 where it is: put back by VLX");

}  // namespace

WatchfolderWatches::WatchfolderWatches(WatchfolderService& service, WatchfolderServiceParts parts, std::stop_token stop)
    : service_(service), parts_(std::move(parts)), stop_(std::move(stop)) {
    // Later code uses the clock without a null test and relies on this fallback. The database and
    // the guard have none and must be supplied.
    if (!parts_.clock) parts_.clock = &SystemClock::instance();
}

WatchfolderWatches::~WatchfolderWatches() {
    for (auto& [path, settling] : settling_) settling.timer->stop();
    for (auto& [id, watch] : watches_) watch->cancel();
}

// startWatcher and stopWatcher leave the service's id list alone, so their callers publish once
// after their changes. The ids are stored before the signal goes out, so a listener that asks for
// them gets the new list.
void WatchfolderWatches::publishWatchedIds() {
    if (stop_.stop_requested()) return;
    std::vector<qint64> ids;
    for (const auto& [id, watch] : watches_) ids.push_back(id);
    service_.setWatchedIds(std::move(ids));
    Q_EMIT service_.watchesChanged();
}

void WatchfolderWatches::startWatchers() {
    auto folders = parts_.database->run([](DbSession& session) { return allWatchfolderConfigs(session); });
    if (!folders) {
        qWarning().noquote() << QStringLiteral("WatchfolderService: could not read the watch folders: ") +
                                    folders.error().message;
        // The signal is sent on failure too, with 0, so whoever waits for the start gets an
        // answer.
        if (!stop_.stop_requested()) Q_EMIT service_.watchersStarted(0);
        return;
    }
    for (const WatchfolderConfig& folder : *folders) {
        if (folder.enabled) startWatcher(folder);
    }
    qInfo().noquote() << QStringLiteral("WatchfolderService: started %1 watchers").arg(watches_.size());
    publishWatchedIds();
    if (!stop_.stop_requested()) Q_EMIT service_.watchersStarted(static_cast<int>(watches_.size()));
}

// Replaces the watch of this folder if there is one. True means a watch was set up; a failure to
// open it is told through the couldNotOpen signal.
bool WatchfolderWatches::startWatcher(const WatchfolderConfig& folder) {
    if (!QFileInfo(folder.sourcePath).isDir()) {
        qWarning().noquote() << QStringLiteral("WatchfolderService: source path does not exist: ") + folder.sourcePath;
        reportPaused(folder, QStringLiteral("the folder is not there"));
        return false;
    }
    stopWatcher(folder.id);
    auto watch = std::make_unique<RecursiveFolderWatch>(folder.sourcePath, localFileSystem());
    // The handlers hold a copy of the folder's row as it is now. Later changes to the row reach a
    // file through the fresh read in processSettledFile.
    connect(watch.get(), &RecursiveFolderWatch::entryAppeared, this,
            [this, folder](const QString& path, bool isFolder) { onEntryAppeared(folder, path, isFolder); });
    const auto failed = [this, folder](const QString& error) {
        qWarning().noquote()
            << QStringLiteral("WatchfolderService: watcher error for %1: %2").arg(folder.sourcePath, error);
    };
    connect(watch.get(), &RecursiveFolderWatch::failed, this, failed);
    connect(watch.get(), &RecursiveFolderWatch::couldNotOpen, this, [this, folder, failed](const QString& reason) {
        failed(reason);
        reportPaused(folder, reason);
    });
    connect(watch.get(), &RecursiveFolderWatch::ended, this, [this, folder] {
        qWarning().noquote() << QStringLiteral("WatchfolderService: the watched folder is gone: ") + folder.sourcePath;
        reportPaused(folder, QStringLiteral("the folder is gone"));
    });
    // A watch that works again clears the mark, so the next interruption of this folder is
    // announced anew.
    connect(watch.get(), &RecursiveFolderWatch::watching, this, [this, id = folder.id] { pausedReported_.remove(id); });
    RecursiveFolderWatch* opening = watch.get();
    // The watch is connected and stored before it is opened, so signals raised while opening find
    // everything in place. The plain pointer is needed because the map now owns the watch.
    watches_[folder.id] = std::move(watch);
    opening->open();
    return true;
}

// Files already settling keep their timers; processSettledFile leaves them in place when it finds
// the folder paused or removed.
void WatchfolderWatches::stopWatcher(qint64 id) {
    const auto found = watches_.find(id);
    if (found == watches_.end()) return;
    found->second->cancel();
    watches_.erase(found);
}

// Filters an arrival, then starts or restarts its quiet period. Nothing is moved or handed on
// here.
void WatchfolderWatches::onEntryAppeared(const WatchfolderConfig& folder, const QString& path, bool isFolder) {
    if (isFolder || stop_.stop_requested()) return;
    // Without this test, a file that an undo has just put back would be taken in and moved away
    // again.
    if (wasRecentlyRestored(path, *parts_.clock)) {
        qInfo().noquote() << kPutBackLine.arg(path);
        return;
    }
    if (const Result<void> checked = checkWatchfolderArrival(path, folder.sourcePath, *parts_.guard); !checked) {
        qWarning().noquote() << checked.error();
        return;
    }
    if (!isWatchfolderFileAccepted(path, folder.pipelineTemplateId.has_value())) return;
    // Stops a second round for a file already dealt with, for example one moved into a destination
    // that lies inside the watch folder.
    if (const auto key = handOverKey(path); key && handedOver_.contains(*key)) return;

    // Creates an entry for a new path or finds the waiting one. A path reported several times
    // keeps one timer, whose period starts over each time, so the file is processed once.
    Settling& settling = settling_[path];
    if (!settling.timer) {
        settling.timer = new QTimer(this);
        settling.timer->setSingleShot(true);
        connect(settling.timer, &QTimer::timeout, this, [this, path] { settleTimeout(path); });
    }
    settling.folder = folder;
    settling.mark = settleMarkOf(path);
    settling.timer->start(std::chrono::seconds(quietSecondsOf(folder)));
    if (!stop_.stop_requested()) Q_EMIT service_.arrivalNoticed(path);
}

// Compares the file with its last mark. With a period of 5 s, a copy that grows from 10 MB to 30
// MB between two looks waits another 5 s, and this repeats until two looks agree.
void WatchfolderWatches::settleTimeout(const QString& path) {
    const auto found = settling_.find(path);
    if (found == settling_.end()) return;
    const std::optional<SettleMark> now = settleMarkOf(path);
    // An arrival that could not be read has no mark, so the first readable look counts as a change
    // and the file waits one more period.
    if (now && now != found->second.mark) {
        // Still being written: wait one more quiet period from this look.
        found->second.mark = now;
        found->second.timer->start();
        return;
    }
    // The folder is copied out because erasing the entry destroys it. The timer goes through
    // deleteLater since this code runs inside its own timeout signal.
    const WatchfolderConfig folder = found->second.folder;
    found->second.timer->deleteLater();
    settling_.erase(found);
    // A file that vanished while it settled is dropped without a report.
    if (now) processSettledFile(path, folder);
}

// Takes one settled file to its end and reports one outcome for it. The checks come first, then
// the relocation, and the hand-over last, as it needs the path the relocation returns.
void WatchfolderWatches::processSettledFile(const QString& path, const WatchfolderConfig& seen) {
    // Reads the row again because the user may have paused, removed or changed the folder during
    // the quiet period. From here on the new row counts, including its destination and pipeline.
    auto reread = parts_.database->run([&](DbSession& session) { return watchfolderConfigById(session, seen.id); });
    if (!reread) {
        qWarning().noquote()
            << QStringLiteral("WatchfolderService: left %1 where it is: %2").arg(path, reread.error().message);
        return report(path, WatchfolderOutcome::leftInPlace);
    }
    if (!*reread || !(*reread)->enabled) {
        qInfo().noquote() << QStringLiteral("WatchfolderService: left %1 where it is: the watch folder was %2")
                                 .arg(path, *reread ? QStringLiteral("paused") : QStringLiteral("removed"));
        return report(path, WatchfolderOutcome::leftInPlace);
    }
    const WatchfolderConfig folder = **reread;
    // Asked a second time, as an undo may have put the file back after it was first noticed.
    if (wasRecentlyRestored(path, *parts_.clock)) {
        qInfo().noquote() << kPutBackLine.arg(path);
        return report(path, WatchfolderOutcome::leftInPlace);
    }
    // Checked again now: the name may have become a link out of the folder
    // while the file settled.
    if (const Result<void> checked = checkWatchfolderArrival(path, folder.sourcePath, *parts_.guard); !checked) {
        qWarning().noquote() << checked.error();
        return report(path, WatchfolderOutcome::leftInPlace);
    }

    qInfo().noquote() << QStringLiteral("WatchfolderService: processing ") + path;
    raiseWatchfolderEvent("watchfolderStarted", path, folder);
    const QDateTime now = parts_.clock->now();
    // A failed count is only logged; the file is still processed.
    if (auto marked = parts_.database->run([&](DbSession& s) { return recordWatchfolderFile(s, folder.id, now); });
        !marked) {
        qWarning().noquote()
            << QStringLiteral("WatchfolderService: could not count %1: %2").arg(path, marked.error().message);
    }

    const WatchfolderRelocation relocation =
        relocateWatchfolderFile(*parts_.database, *parts_.guard, *parts_.clock, path, folder);
    if (relocation.needsLook) raiseWatchfolderNeedsLook(relocation.path, *relocation.needsLook);
    // The key is taken after the move, at the new path, as a move to another disk changes device
    // and inode. It is kept for a failed move too, so that file is not tried again until its
    // modification time changes.
    if (const auto key = handOverKey(relocation.path)) handedOver_.insert(*key);
    switch (relocation.next) {
        case WatchfolderRelocation::Next::stop:
            return report(path, WatchfolderOutcome::notMoved);
        // Goes to the Switching Yard even when the folder names a pipeline, and does not pass
        // through handOver.
        case WatchfolderRelocation::Next::yardOnly:
            if (parts_.onReady) parts_.onReady(relocation.path, folder);
            return report(path, WatchfolderOutcome::handedToYard, relocation.path);
        case WatchfolderRelocation::Next::handOver:
            return handOver(path, relocation.path, folder);
    }
}

// `arrived` is the path listeners know the file by, and `path` is where it lies now. A report
// names the first and carries the second as the place of the hand-over.
void WatchfolderWatches::handOver(const QString& arrived, const QString& path, const WatchfolderConfig& folder) {
    raiseWatchfolderEvent("watchfolderComplete", path, folder);
    if (folder.pipelineTemplateId) {
        if (!kickOffPipeline(path, folder, *folder.pipelineTemplateId))
            return report(arrived, WatchfolderOutcome::pipelineNotStarted);
        return report(arrived, WatchfolderOutcome::handedToPipeline, path);
    }
    if (parts_.onReady) parts_.onReady(path, folder);
    report(arrived, WatchfolderOutcome::handedToYard, path);
}

// True means the run was passed to the background, not that it succeeded; its result is dropped
// there. False means there is no sink or the template is gone, and the file stays at `path`.
bool WatchfolderWatches::kickOffPipeline(const QString& path, const WatchfolderConfig& folder, qint64 templateId) {
    const QString folderName = triggerFolderName(folder.sourcePath);
    PipelineRunSink* sink = parts_.pipelines;
    if (!sink) {
        qWarning().noquote()
            << QStringLiteral("WatchfolderService: left %1 where it is: pipelines are not running").arg(path);
        return false;
    }
    const std::optional<PipelineTemplateRef> found = sink->findTemplate(templateId);
    if (!found) {
        qWarning().noquote() << QStringLiteral("[AppController] pipeline kickoff aborted: template %1 not found for %2")
                                    .arg(templateId)
                                    .arg(path);
        // The log line above is written for each file, the notification once per template, so a
        // folder full of files does not flood the user.
        if (!missingTemplatesReported_.contains(templateId)) {
            missingTemplatesReported_.insert(templateId);
            const std::string text =
                QStringLiteral(
                    "The pipeline the watch folder %1 uses no longer exists, so %2 was left where it is, "
                    "and so will the next files. Choose another pipeline in Settings → Library → "
                    "Watchfolders.")
                    .arg(folderName, QFileInfo(path).fileName())
                    .toStdString();
            raiseNotification(
                QStringLiteral("backgroundJobFinished"),
                Json{{"title", "Watch folder could not run its pipeline"}, {"summary", text}, {"error", text}});
        }
        return false;
    }
    const QString startedBy = watchfolderDescription(folder.sourcePath);
    // The work can outlast this call, so the values are copied in. The sink is captured as a plain
    // pointer and has to live until the run ends. Exceptions are caught here because there is no
    // caller left to receive them.
    parts_.runInBackground([sink, templateId, path, startedBy](std::stop_token stop) {
        try {
            (void)sink->runTemplateOnFile(templateId, path, startedBy, stop);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[AppController] pipeline kickoff error for %1: %2")
                                        .arg(path, QString::fromUtf8(error.what()));
        }
    });
    return true;
}

void WatchfolderWatches::report(const QString& path, WatchfolderOutcome outcome, const QString& handedPath) {
    if (stop_.stop_requested()) return;
    Q_EMIT service_.arrivalHandled(path, outcome, handedPath);
}

// Tells the user once per folder. The id stays marked until the watch reports that it is running,
// so repeated errors of one folder raise one notification.
void WatchfolderWatches::reportPaused(const WatchfolderConfig& folder, const QString& reason) {
    if (stop_.stop_requested() || pausedReported_.contains(folder.id)) return;
    pausedReported_.insert(folder.id);
    const std::string text =
        QStringLiteral(
            "VLX is not watching the folder %1 (%2), so files put there are not taken in. Once the "
            "folder can be read again, switch it off and on in Settings → Library → Watchfolders, or start "
            "VLX again.")
            .arg(triggerFolderName(folder.sourcePath), reason)
            .toStdString();
    raiseNotification(QStringLiteral("backgroundJobFinished"),
                      Json{{"title", "Watch folders are paused"}, {"summary", text}, {"error", text}});
}

void WatchfolderWatches::refreshAllowedFolders() {
    if (parts_.refreshAllowedFolders) parts_.refreshAllowedFolders();
}

Result<WatchfolderConfig> WatchfolderWatches::addWatchfolder(const QString& sourcePath, const QString& destinationRoot,
                                                             bool autoRename,
                                                             std::optional<qint64> pipelineTemplateId) {
    // Only folders a user may hand the program: absolute, not a system folder.
    if (const Result<void> checked = checkConfiguredFolder(sourcePath); !checked) {
        return tl::make_unexpected(checked.error());
    }
    if (!destinationRoot.isEmpty()) {
        // Both folders are checked before anything is saved, so a refusal leaves no row behind. An
        // empty destination skips the check and is stored as none, which means files stay where
        // they arrive.
        if (const Result<void> checked = checkConfiguredFolder(destinationRoot); !checked) {
            return tl::make_unexpected(checked.error());
        }
    }
    WatchfolderConfig folder;
    folder.sourcePath = sourcePath;
    if (!destinationRoot.isEmpty()) folder.destinationRootPath = destinationRoot;
    folder.autoRenameOnMatch = autoRename;
    folder.quietPeriodSeconds = kDefaultQuietPeriodSeconds;
    folder.enabled = true;
    folder.pipelineTemplateId = pipelineTemplateId;
    auto saved = parts_.database->run([&](DbSession& session) { return saveWatchfolderConfig(session, folder); });
    if (!saved) return tl::make_unexpected(saved.error().message);
    // Comes before the watch starts, because the guard refuses files in folders it does not yet
    // allow.
    refreshAllowedFolders();
    // The result is not looked at: a folder that cannot be watched now stays saved and the call
    // succeeds, while reportPaused informs the user.
    startWatcher(folder);
    publishWatchedIds();
    return folder;
}

Result<void> WatchfolderWatches::setWatchfolderEnabled(qint64 id, bool enabled) {
    // The vlx:: prefix is needed because this method hides the database function of the same name.
    auto saved =
        parts_.database->run([&](DbSession& session) { return vlx::setWatchfolderEnabled(session, id, enabled); });
    if (!saved) return tl::make_unexpected(saved.error().message);
    // The row is saved first, so a failed save leaves the running watch as it was.
    if (!enabled) {
        stopWatcher(id);
    } else {
        auto folder = parts_.database->run([&](DbSession& session) { return watchfolderConfigById(session, id); });
        if (!folder) return tl::make_unexpected(folder.error().message);
        // A folder deleted in the meantime has no row; no watch is started and the call still
        // succeeds.
        if (*folder) startWatcher(**folder);
    }
    publishWatchedIds();
    return {};
}

Result<std::vector<WatchfolderConfig>> WatchfolderWatches::allWatchFolderConfigs() {
    auto folders = parts_.database->run([](DbSession& session) { return vlx::allWatchfolderConfigs(session); });
    if (!folders) return tl::make_unexpected(folders.error().message);
    return std::move(*folders);
}

Result<void> WatchfolderWatches::deleteWatchfolder(qint64 id) {
    // The watch stops before the row goes, so no new arrivals are taken in during the delete.
    // Files still settling find no row afterwards and are left in place.
    stopWatcher(id);
    publishWatchedIds();
    auto deleted = parts_.database->run([&](DbSession& session) { return deleteWatchfolderConfig(session, id); });
    if (!deleted) return tl::make_unexpected(deleted.error().message);
    // Runs after the delete, so the folders gathered again no longer include this row.
    refreshAllowedFolders();
    return {};
}

}  // namespace vlx
