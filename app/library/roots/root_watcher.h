#pragma once

#include "app/db/tables/library_roots_ignored_files.h"
#include "app/library/metadata/one_shot_timer.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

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
// too, and their contents reported. Lives on the thread of its event loop.
class RecursiveFolderWatch : public QObject {
    Q_OBJECT
public:
    explicit RecursiveFolderWatch(QString folder, QObject* parent = nullptr);

    // Starts watching; the reason when the folder cannot be watched.
    std::optional<QString> open();

Q_SIGNALS:
    void entryAppeared(const QString& path, bool isFolder);
    // A folder below could not be watched; the watch is no longer complete.
    void failed(const QString& error);
    // The watched folder itself is gone.
    void ended();

private:
    void folderChanged(const QString& folder);
    // Watches `folder` and everything below it; reports the entries found when `report` is set.
    std::optional<QString> watchTree(const QString& folder, bool report);

    QString folder_;
    QFileSystemWatcher watcher_;
    QHash<QString, QSet<QString>> entries_;  // folder -> the names listed last
};

// Keeps the library current without a manual scan: watches every root that
// is not on a network location and scans a root once nothing new has appeared
// under it for the quiet time. Runs on the UI event loop.
class LibraryRootWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietTime{10000};

    using ScanAction = std::function<void(qint64 rootId)>;
    using TimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;

    // `timers` makes the per-root quiet timers (by default Qt timers on this
    // thread); `isNetwork` tells roots that are never watched.
    LibraryRootWatcher(ScanAction scan, TimerFactory timers = {}, QObject* parent = nullptr,
                       std::function<bool(const QString&)> isNetwork = {});
    // Cancels every pending timer and watch.
    ~LibraryRootWatcher() override;

    // Brings the watches in line with the roots: new roots are watched, gone
    // or moved ones forgotten.
    void reconcile(const std::vector<LibraryRoot>& roots);
    // Reconciles now and after every change of the roots table.
    void followRoots(const std::shared_ptr<LibraryDatabase>& database);

    std::vector<qint64> watchedRootIds() const;
    bool hasPendingScan(qint64 rootId) const;

private:
    void startWatching(qint64 rootId, const QString& path);
    void forget(qint64 rootId);
    void entryAppeared(qint64 rootId, const QString& path, bool isFolder);
    void reloadRoots();

    ScanAction scan_;
    TimerFactory timers_;
    std::function<bool(const QString&)> isNetwork_;
    std::shared_ptr<LibraryDatabase> database_;
    std::map<qint64, QString> paths_;
    std::map<qint64, std::unique_ptr<RecursiveFolderWatch>> watches_;
    std::map<qint64, std::unique_ptr<OneShotTimer>> pending_;
};

// The watcher's scan action: reads the roots, and scans the one with the id
// (when it is still there) through the launcher, without waiting.
LibraryRootWatcher::ScanAction scanRootByIdAction(std::shared_ptr<LibraryDatabase> database,
                                                  RootScanLauncher& launcher);

}  // namespace vlx
