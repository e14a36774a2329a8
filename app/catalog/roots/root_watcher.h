#pragma once

#include "app/catalog/records/one_shot_timer.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include "app/base/result.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class RootScanLauncher;

// The build-time release switch for watching library roots. Off in this
// release: no watcher is created and new files arrive through scans.
inline constexpr bool kAutomaticRootWatching = false;

// Whether a new entry under a root should lead to a scan: any folder, and
// video, image and audio files, unless the scanner always skips the path.
bool countsAsLibraryChange(const QString& path, bool isFolder);

// A watch of a folder and every folder below it (links are not followed),
// reporting entries that appear: created files and folders, and the names
// files and folders are renamed or moved to. Folders that appear are watched
// too, and their contents reported. Lists folders through `fileSystem`, so it
// belongs on a worker thread: move it there before open() runs.
class RecursiveFolderWatch : public QObject {
    Q_OBJECT
public:
    RecursiveFolderWatch(QString folder, const ScanFileSystem& fileSystem);

    // Lists the tree and starts watching it; announces `watching` or
    // `couldNotOpen`. Runs on the watch's own thread.
    void open();
    // Stops a listing under way at the next folder. Safe from any thread.
    void cancel();

Q_SIGNALS:
    void watching();
    void couldNotOpen(const QString& reason);
    void entryAppeared(const QString& path, bool isFolder);
    // A folder below could not be watched; the watch is no longer complete.
    void failed(const QString& error);
    // The watched folder itself is gone.
    void ended();

private:
    struct Listed {
        QSet<QString> names;
        QSet<QString> folders;  // of the names, those that are real folders (not links)
    };
    Result<Listed> list(const QString& folder) const;
    void folderChanged(const QString& folder);
    // Watches `folder` and everything below it; reports the entries found when `report` is set.
    std::optional<QString> watchTree(const QString& folder, bool report);

    QString folder_;
    const ScanFileSystem& fileSystem_;
    std::atomic<bool> cancelled_{false};
    QFileSystemWatcher* watcher_ = nullptr;  // made by open(), on the watch's thread
    QHash<QString, QSet<QString>> entries_;  // folder -> the names listed last
};

// Keeps the library current without a manual scan: watches every root that
// is not on a network location and scans a root once nothing new has appeared
// under it for the quiet time. Runs on the UI event loop; the folders are
// listed and watched on a thread of its own, so a large or slow tree never
// holds the UI thread.
class LibraryRootWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietTime{10000};

    using ScanAction = std::function<void(qint64 rootId)>;
    using TimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;

    // `timers` makes the per-root quiet timers (by default Qt timers on this
    // thread); `isNetwork` tells roots that are never watched; `fileSystem`
    // lists the folders (it must outlive the watcher).
    LibraryRootWatcher(ScanAction scan, TimerFactory timers = {}, QObject* parent = nullptr,
                       std::function<bool(const QString&)> isNetwork = {},
                       const ScanFileSystem& fileSystem = localFileSystem());
    // Cancels every pending timer and watch; waits for a listing under way to
    // stop at its next folder.
    ~LibraryRootWatcher() override;

    // Brings the watches in line with the roots: new roots are watched (once
    // their tree is listed), gone or moved ones forgotten.
    void reconcile(const std::vector<LibraryRoot>& roots);
    // Reconciles now and after every change of the roots table.
    void followRoots(const std::shared_ptr<LibraryDatabase>& database);

    // The roots whose trees are listed and watched.
    std::vector<qint64> watchedRootIds() const;
    bool hasPendingScan(qint64 rootId) const;

private:
    // Cancels a watch and deletes it on its own thread.
    struct WatchDeleter {
        void operator()(RecursiveFolderWatch* watch) const;
    };
    struct Watch {
        QString path;
        quint64 generation = 0;
        bool watching = false;
        std::unique_ptr<RecursiveFolderWatch, WatchDeleter> watch;
    };

    void startWatching(qint64 rootId, const QString& path);
    // The watch of the root when it is the one started as `generation`.
    Watch* current(qint64 rootId, quint64 generation);
    void forget(qint64 rootId);
    void entryAppeared(qint64 rootId, const QString& path, bool isFolder);
    void reloadRoots();

    ScanAction scan_;
    TimerFactory timers_;
    std::function<bool(const QString&)> isNetwork_;
    const ScanFileSystem& fileSystem_;
    std::shared_ptr<LibraryDatabase> database_;
    QThread watchThread_;
    quint64 generations_ = 0;
    std::map<qint64, Watch> watches_;
    std::map<qint64, std::unique_ptr<OneShotTimer>> pending_;
};

// The watcher's scan action: reads the roots, and scans the one with the id
// (when it is still there) through the launcher, without waiting.
LibraryRootWatcher::ScanAction scanRootByIdAction(std::shared_ptr<LibraryDatabase> database,
                                                  RootScanLauncher& launcher);

}  // namespace vlx
