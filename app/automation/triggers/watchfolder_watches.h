#pragma once

#include "app/automation/triggers/watchfolder_arrivals.h"
#include "app/automation/triggers/watchfolder_service.h"
#include "app/platform/file_ops/file_identity.h"

#include <QObject>
#include <QSet>

#include <map>
#include <memory>
#include <set>
#include <tuple>

class QTimer;

namespace vlx {

class RecursiveFolderWatch;

// The working half of `WatchfolderService`, on the service's thread: the
// folder watches, the settle timers and the handling of each settled file.
// Everything here runs on that thread.
class WatchfolderWatches : public QObject {
public:
    WatchfolderWatches(WatchfolderService& service, WatchfolderServiceParts parts, std::stop_token stop);
    ~WatchfolderWatches() override;

    void startWatchers();
    Result<WatchfolderConfig> addWatchfolder(const QString& sourcePath, const QString& destinationRoot, bool autoRename,
                                             std::optional<qint64> pipelineTemplateId);
    Result<void> setWatchfolderEnabled(qint64 id, bool enabled);
    Result<void> deleteWatchfolder(qint64 id);
    Result<std::vector<WatchfolderConfig>> allWatchFolderConfigs();

private:
    struct Settling {
        QTimer* timer = nullptr;
        WatchfolderConfig folder;
        std::optional<SettleMark> mark;
    };

    bool startWatcher(const WatchfolderConfig& folder);
    void stopWatcher(qint64 id);
    void publishWatchedIds();
    void onEntryAppeared(const WatchfolderConfig& folder, const QString& path, bool isFolder);
    void settleTimeout(const QString& path);
    void processSettledFile(const QString& path, const WatchfolderConfig& seen);
    void handOver(const QString& arrived, const QString& path, const WatchfolderConfig& folder);
    // False when the pipeline could not be started.
    bool kickOffPipeline(const QString& path, const WatchfolderConfig& folder, qint64 templateId);
    void report(const QString& path, WatchfolderOutcome outcome, const QString& handedPath = {});
    void refreshAllowedFolders();
    // Tells the user once that the folder is not watched now, and why.
    void reportPaused(const WatchfolderConfig& folder, const QString& reason);

    WatchfolderService& service_;
    WatchfolderServiceParts parts_;
    std::stop_token stop_;
    std::map<qint64, std::unique_ptr<RecursiveFolderWatch>> watches_;
    std::map<QString, Settling> settling_;
    // The files already handed on, by identity and modification time, so a
    // file moved within the watched tree or listed again is never taken twice.
    std::set<std::tuple<dev_t, ino_t, qint64>> handedOver_;
    QSet<qint64> missingTemplatesReported_;
    // Folders whose stopped watch the user was told of; a watch that starts
    // again takes its folder off.
    QSet<qint64> pausedReported_;
};

}  // namespace vlx
