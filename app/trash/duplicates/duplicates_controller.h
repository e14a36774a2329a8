#pragma once

#include "app/trash/duplicates/duplicate_delete_run.h"
#include "app/trash/duplicates/duplicate_group_hiding.h"
#include "app/trash/duplicates/duplicate_subtitle_picks.h"
#include "app/trash/duplicates/duplicates_state.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class AuditLog;
class DuplicateScanCache;
class LibraryDatabase;
class ProcessingCenter;
class ScanStorageHealth;
class SettingsStore;

// What the controller works with. The scan pass and the delete runs block,
// so they run on `pool`, never on the UI thread.
struct DuplicatesControllerServices {
    LibraryDatabase& database;
    SettingsStore& settings;
    ProcessingCenter& processing;
    DuplicateScanCache& cache;
    QThreadPool& pool;
    // One duplicate scan into the cache, at the background-work gate; the
    // error's text when it failed (a throw counts the same).
    std::function<std::optional<QString>()> scanPass;
    // Whether the answer of the PIN or password prompt lets a delete go on;
    // may throw when the answer cannot be checked. Required: unset, no
    // delete is offered and a request is refused as one that could not be
    // checked.
    std::function<bool(const QString& credential)> credentialAccepted;
    AuditLog& audit;
    ScanStorageHealth& storage;
    // Saves subtitle tracks beside the kept copy; unset, copies with tracks
    // to save stay.
    SubtitleRescue rescueSubtitles;
    // Called after a run that removed a file; may be unset.
    std::function<void()> refreshStatistics;
};

// The one object behind the Duplicates page: it publishes a DuplicatesState
// (the last scan's groups and recommendations, scan flags, delete progress),
// runs duplicate scans one pass at a time, marks groups as intentional and
// takes delete requests, which run one after another in the order asked.
// Lives on the UI thread; stateChanged follows every published change. On
// destruction a running delete stops before its next copy and is waited for.
class DuplicatesController : public QObject {
    Q_OBJECT
public:
    explicit DuplicatesController(DuplicatesControllerServices services, QObject* parent = nullptr);
    ~DuplicatesController() override;

    const DuplicatesState& state() const { return state_; }
    // Whether deletes can run: the credential check is there.
    bool deletesAvailable() const { return static_cast<bool>(services_.credentialAccepted); }

    // Scans; a scan asked for while one runs makes at most one more pass,
    // and every caller's future ends with that pass. A failure ends up in the
    // state's scan error, not in the future.
    QFuture<void> scan();

    // Deletes the copies after the credential check, which runs off the UI
    // thread, dropping copies that a running or waiting run already holds
    // (and repeats within the request). The future has the result when the
    // run that carries them has finished, or after the check for a refusal.
    QFuture<DuplicateDeleteResult> requestDelete(const std::vector<DuplicateDeleteJob>& jobs,
                                                 const QString& credential);

    // Remembers the group as reviewed and takes it out of the last scan;
    // false, with nothing hidden, when the setting could not be stored.
    bool markIntentional(const DuplicateGroup& group);
    // Forgets the review and puts a hidden group back where it was; false,
    // with nothing restored, when the setting could not be stored.
    bool unmarkIntentional(const QString& groupKey);

    // Takes the cache into the state unless a scan pass of this controller runs.
    void refreshFromCache();

    // The subtitle languages beside each kept copy of the pairs, read on the
    // pool, for `pickTracksToRescue` before the page asks to delete.
    QFuture<std::map<QString, QStringList>> sidecarLanguagesBesideKeepers(const std::vector<CopyAndReference>& pairs);

Q_SIGNALS:
    void stateChanged();

private:
    struct Run {
        int number = 0;
        std::vector<DuplicateDeleteJob> jobs;
        std::vector<DuplicateDeleteJob> remaining;
        std::shared_ptr<QPromise<DuplicateDeleteResult>> promise;
    };

    // Loads the saved scan when nothing is in memory yet, with `loading` set.
    void restoreCacheIntoState();
    void publish(DuplicatesState next);
    void publishCachedScan(DuplicatesState next);
    void startScanPass();
    void endScanPass(const std::optional<QString>& error);
    // Queues the copies of a request whose credential was accepted.
    void queueDelete(const std::vector<DuplicateDeleteJob>& jobs,
                     const std::shared_ptr<QPromise<DuplicateDeleteResult>>& answer);
    void drainDeleteQueue();
    void finishRun(const DuplicateDeleteResult& result);
    void publishDeleteProgress();
    void jobFinished(const DuplicateDeleteJob& job);
    void persistCache();
    DuplicateDeleteServices deleteServices() const;
    // Work on the pool that the destructor waits for.
    void keepUntilDone(QFuture<void> work);

    DuplicatesControllerServices services_;
    DuplicatesState state_;
    std::shared_ptr<QPromise<void>> scanInFlight_;
    bool rescan_ = false;
    QList<Run> queue_;
    std::optional<Run> currentRun_;
    int runCounter_ = 0;
    std::optional<QString> currentGroupKey_;
    QString currentStepText_;
    std::map<QString, HiddenDuplicateGroup> hiddenGroups_;
    std::stop_source stop_;
    QList<QFuture<void>> workInFlight_;
    // One credential check at a time, apart from the delete runs' pool.
    QThreadPool credentialChecks_;
};

}  // namespace vlx
