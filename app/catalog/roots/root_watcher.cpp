#include "app/catalog/roots/root_watcher.h"

#include "app/catalog/roots/root_scan_launcher.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

namespace vlx {

namespace {

// A quiet timer on the thread of the watcher's event loop.
class QtQuietTimer final : public OneShotTimer {
public:
    QtQuietTimer() { timer_.setSingleShot(true); }

    void start(std::chrono::microseconds delay, std::function<void()> task) override {
        timer_.stop();
        QObject::disconnect(connection_);
        connection_ = QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(task));
        timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
    }
    void cancel() override { timer_.stop(); }
    void stop() override {
        timer_.stop();
        QObject::disconnect(connection_);
    }

private:
    QTimer timer_;
    QMetaObject::Connection connection_;
};

}  // namespace

bool countsAsLibraryChange(const QString& path, bool isFolder) {
    if (isScannerSkippedPath(path)) return false;
    if (isFolder) return true;
    const QString extension = fileExtension(path).toLower();
    if (extension.isEmpty() || isBlockedExtension(extension)) return false;
    const QString kind = classifyFileByExtension(extension);
    return kind == QLatin1String("video") || kind == QLatin1String("image") || kind == QLatin1String("audio");
}

RecursiveFolderWatch::RecursiveFolderWatch(QString folder, const ScanFileSystem& fileSystem)
    : folder_(QDir::cleanPath(std::move(folder))), fileSystem_(fileSystem) {}

void RecursiveFolderWatch::open() {
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &RecursiveFolderWatch::folderChanged);
    std::optional<QString> error;
    if (!fileSystem_.isFolder(folder_)) {
        error = QStringLiteral("it is not a folder");
    } else {
        error = watchTree(folder_, false);
    }
    if (error) {
        Q_EMIT couldNotOpen(*error);
    } else {
        Q_EMIT watching();
    }
}

void RecursiveFolderWatch::cancel() {
    cancelled_ = true;
}

Result<RecursiveFolderWatch::Listed> RecursiveFolderWatch::list(const QString& folder) const {
    auto entries = fileSystem_.listFolder(folder);
    if (!entries) return tl::make_unexpected(entries.error());
    Listed listed;
    for (const FsEntry& entry : *entries) {
        listed.names.insert(entry.name);
        if (entry.type == FsEntryType::folder) listed.folders.insert(entry.name);
    }
    return listed;
}

std::optional<QString> RecursiveFolderWatch::watchTree(const QString& folder, bool report) {
    if (cancelled_) return QStringLiteral("the watch was given up");
    // Watched before it is listed, so that an entry made in between is not
    // lost: it is in the listing, or its notice arrives after it.
    if (!watcher_->addPath(folder)) return QStringLiteral("%1 cannot be watched").arg(folder);
    const auto listed = list(folder);
    if (!listed) return QStringLiteral("%1 cannot be listed: %2").arg(folder, listed.error());
    entries_.insert(folder, listed->names);
    for (const QString& name : listed->names) {
        const QString path = folder + QLatin1Char('/') + name;
        const bool isFolder = listed->folders.contains(name);
        if (report) Q_EMIT entryAppeared(path, isFolder);
        if (!isFolder) continue;
        if (auto error = watchTree(path, report)) return error;
    }
    return std::nullopt;
}

void RecursiveFolderWatch::folderChanged(const QString& folder) {
    const auto listed = list(folder);
    if (!listed) {
        entries_.remove(folder);
        watcher_->removePath(folder);
        if (folder == folder_) Q_EMIT ended();
        return;
    }
    const QSet<QString> before = entries_.value(folder);
    entries_.insert(folder, listed->names);
    for (const QString& name : listed->names) {
        if (before.contains(name)) continue;
        const QString path = folder + QLatin1Char('/') + name;
        const bool isFolder = listed->folders.contains(name);
        Q_EMIT entryAppeared(path, isFolder);
        if (!isFolder) continue;
        if (auto error = watchTree(path, true)) {
            Q_EMIT failed(*error);
            return;
        }
    }
}

void LibraryRootWatcher::WatchDeleter::operator()(RecursiveFolderWatch* watch) const {
    watch->cancel();
    watch->deleteLater();
}

LibraryRootWatcher::LibraryRootWatcher(ScanAction scan, TimerFactory timers, QObject* parent,
                                       std::function<bool(const QString&)> isNetwork, const ScanFileSystem& fileSystem)
    : QObject(parent),
      scan_(std::move(scan)),
      timers_(std::move(timers)),
      isNetwork_(std::move(isNetwork)),
      fileSystem_(fileSystem) {
    if (!timers_) timers_ = [] { return std::make_unique<QtQuietTimer>(); };
    if (!isNetwork_) isNetwork_ = &isNetworkLocation;
    watchThread_.setObjectName(QStringLiteral("LibraryRootWatcher"));
    watchThread_.start();
}

LibraryRootWatcher::~LibraryRootWatcher() {
    for (auto& [id, timer] : pending_) timer->stop();
    pending_.clear();
    // The watches are deleted by the watch thread as it finishes.
    watches_.clear();
    watchThread_.quit();
    watchThread_.wait();
}

void LibraryRootWatcher::reconcile(const std::vector<LibraryRoot>& roots) {
    std::map<qint64, QString> wanted;
    for (const LibraryRoot& root : roots) {
        if (!isNetwork_(root.path)) wanted.emplace(root.id, root.path);
    }
    std::vector<qint64> gone;
    for (const auto& [id, watch] : watches_) {
        const auto kept = wanted.find(id);
        if (kept == wanted.end() || kept->second != watch.path) gone.push_back(id);
    }
    for (qint64 id : gone) forget(id);
    for (const auto& [id, path] : wanted) {
        if (!watches_.count(id)) startWatching(id, path);
    }
}

void LibraryRootWatcher::startWatching(qint64 rootId, const QString& path) {
    const quint64 generation = ++generations_;
    auto* watch = new RecursiveFolderWatch(path, fileSystem_);
    watch->moveToThread(&watchThread_);
    connect(watch, &RecursiveFolderWatch::watching, this, [this, rootId, generation] {
        if (Watch* started = current(rootId, generation)) started->watching = true;
    });
    connect(watch, &RecursiveFolderWatch::couldNotOpen, this, [this, rootId, generation, path](const QString& error) {
        if (!current(rootId, generation)) return;
        qWarning().noquote() << QStringLiteral("LibraryRootWatcher: cannot watch %1: %2").arg(path, error);
        forget(rootId);
    });
    connect(watch, &RecursiveFolderWatch::entryAppeared, this,
            [this, rootId, generation](const QString& entry, bool isFolder) {
                if (current(rootId, generation)) entryAppeared(rootId, entry, isFolder);
            });
    connect(watch, &RecursiveFolderWatch::failed, this, [this, rootId, generation, path](const QString& error) {
        if (!current(rootId, generation)) return;
        qWarning().noquote() << QStringLiteral("LibraryRootWatcher: watch on %1 ended: %2").arg(path, error);
        forget(rootId);
    });
    connect(watch, &RecursiveFolderWatch::ended, this, [this, rootId, generation] {
        if (current(rootId, generation)) forget(rootId);
    });
    watches_[rootId] = Watch{path, generation, false, std::unique_ptr<RecursiveFolderWatch, WatchDeleter>(watch)};
    QMetaObject::invokeMethod(watch, &RecursiveFolderWatch::open, Qt::QueuedConnection);
}

LibraryRootWatcher::Watch* LibraryRootWatcher::current(qint64 rootId, quint64 generation) {
    const auto found = watches_.find(rootId);
    return found != watches_.end() && found->second.generation == generation ? &found->second : nullptr;
}

void LibraryRootWatcher::forget(qint64 rootId) {
    if (auto timer = pending_.find(rootId); timer != pending_.end()) {
        timer->second->stop();
        pending_.erase(timer);
    }
    watches_.erase(rootId);
}

void LibraryRootWatcher::entryAppeared(qint64 rootId, const QString& path, bool isFolder) {
    if (!countsAsLibraryChange(path, isFolder)) return;
    auto& timer = pending_[rootId];
    if (!timer) timer = timers_();
    timer->start(kQuietTime, [this, rootId] {
        if (auto fired = pending_.find(rootId); fired != pending_.end()) {
            // The timer is dropped after its task has returned, not inside it.
            QMetaObject::invokeMethod(
                this, [this, rootId] { pending_.erase(rootId); }, Qt::QueuedConnection);
        }
        scan_(rootId);
    });
}

std::vector<qint64> LibraryRootWatcher::watchedRootIds() const {
    std::vector<qint64> ids;
    for (const auto& [id, watch] : watches_) {
        if (watch.watching) ids.push_back(id);
    }
    return ids;
}

bool LibraryRootWatcher::hasPendingScan(qint64 rootId) const {
    return pending_.count(rootId) > 0;
}

void LibraryRootWatcher::followRoots(const std::shared_ptr<LibraryDatabase>& database) {
    database_ = database;
    connect(database->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(QStringLiteral("library_roots"))) reloadRoots();
    });
    reloadRoots();
}

void LibraryRootWatcher::reloadRoots() {
    continueOnThreadOf(this, database_->submit([](DbSession& session) { return loadLibraryRoots(session); }),
                       [this](const DbResult<std::vector<LibraryRoot>>& roots) {
                           if (roots) reconcile(*roots);
                       });
}

LibraryRootWatcher::ScanAction scanRootByIdAction(std::shared_ptr<LibraryDatabase> database,
                                                  RootScanLauncher& launcher) {
    return [database = std::move(database), &launcher](qint64 rootId) {
        database->submit([](DbSession& session) { return loadLibraryRoots(session); })
            .then([&launcher, rootId](const DbResult<std::vector<LibraryRoot>>& roots) {
                if (!roots) {
                    qWarning().noquote() << QStringLiteral("LibraryRootWatcher: scan of root %1 failed: %2")
                                                .arg(rootId)
                                                .arg(roots.error().message);
                    return;
                }
                for (const LibraryRoot& root : *roots) {
                    if (root.id != rootId) continue;
                    launcher.startScan(root).onFailed([rootId](const std::exception& error) {
                        qWarning().noquote() << QStringLiteral("LibraryRootWatcher: scan of root %1 failed: %2")
                                                    .arg(rootId)
                                                    .arg(QString::fromUtf8(error.what()));
                        return scanStopResult(std::nullopt, 0);
                    });
                    return;
                }
            });
    };
}

}  // namespace vlx
