#pragma once

#include "app/db/tables/watchfolder_configs.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThread>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;
class PathAccessGuard;
class PipelineRunSink;
class WatchfolderWatches;

// What the watch folders need of the rest of the program.
struct WatchfolderServiceParts {
    std::shared_ptr<LibraryDatabase> database;
    PathAccessGuard* guard = nullptr;
    const Clock* clock = nullptr;
    // The Switching Yard takes a ready file in (the path it is at now and its
    // folder's row). Called on the service's own thread.
    std::function<void(const QString& path, const WatchfolderConfig& folder)> onReady;
    // Where a folder that names a pipeline hands its files; without one such
    // files stay where they are, logged.
    PipelineRunSink* pipelines = nullptr;
    // Runs a pipeline kickoff apart from the watch; the token fires when the
    // program closes.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
    // Gathers the folders the path guard allows again (blocking), after a
    // watch folder came or went.
    std::function<void()> refreshAllowedFolders;
};

// What became of a file that settled in a watch folder.
enum class WatchfolderOutcome {
    leftInPlace,         // the folder was paused or removed, an undo put the file there, or it
                         // became a link out of the folder while it settled
    handedToYard,        // at its path, or moved into the destination first
    handedToPipeline,    // the same, then its pipeline was started
    pipelineNotStarted,  // moved like the others, but its pipeline is gone or not running
    notMoved,            // the move into the destination failed; nothing was done with it
};

// Watches the user's watch folders for files that arrive, waits until each
// has settled, checks it, moves it into the folder's destination (recorded
// in the Track Record) and hands it to the Switching Yard or the folder's
// pipeline, each file once. A file has settled when its size and
// modification time stayed the same over the folder's quiet period, so a
// copy or download that takes longer is never taken half written. The
// watches, settle timers and moves run on a thread of the service's own;
// the calls below return at once.
class WatchfolderService : public QObject {
    Q_OBJECT
public:
    explicit WatchfolderService(WatchfolderServiceParts parts, QObject* parent = nullptr);
    // Stops every timer and watch and ends the service's thread (waiting at
    // most for its current file). Kickoffs under way end with the program,
    // through the token `runInBackground` gave them.
    ~WatchfolderService() override;

    // Starts the watch of every switched-on folder; `watchersStarted` tells
    // how many run.
    void startWatchers();
    // A new switched-on folder with a quiet period of 5 s, watched at once.
    QFuture<Result<WatchfolderConfig>> addWatchfolder(const QString& sourcePath, const QString& destinationRoot,
                                                      bool autoRename, std::optional<qint64> pipelineTemplateId);
    QFuture<Result<void>> setWatchfolderEnabled(qint64 id, bool enabled);
    QFuture<Result<void>> deleteWatchfolder(qint64 id);
    // Every watch folder row, in the table's order.
    QFuture<Result<std::vector<WatchfolderConfig>>> allWatchFolderConfigs();

    // The folders watched now, by id.
    std::vector<qint64> watchedFolderIds() const;

Q_SIGNALS:
    void watchersStarted(int running);
    void watchesChanged();
    // A file was taken in and waits for its quiet period.
    void arrivalNoticed(const QString& path);
    // `path` is where the file arrived; `handedPath` where it was handed on
    // (empty when it was not).
    void arrivalHandled(const QString& path, vlx::WatchfolderOutcome outcome, const QString& handedPath);

private:
    friend class WatchfolderWatches;
    void setWatchedIds(std::vector<qint64> ids);

    std::unique_ptr<QThread> thread_;
    WatchfolderWatches* watches_;
    std::stop_source stop_;
    mutable std::mutex mutex_;
    std::vector<qint64> watchedIds_;
};

}  // namespace vlx
