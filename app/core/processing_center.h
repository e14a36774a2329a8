#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

class Clock;

enum class ProcessingState { Queued, Running, Done, Failed, Cancelled };

QString processingStateName(ProcessingState state);
std::optional<ProcessingState> processingStateFromName(const QString& name);

// One background job as the Processing Center shows it. Immutable by use: a
// change makes a copy.
struct ProcessingJob {
    QString id;
    QString title;
    QString step;
    qint64 done = 0;
    std::optional<qint64> total;
    ProcessingState state = ProcessingState::Queued;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    std::optional<QString> error;
    // When on, `done` is a percentage and `total` is 100.
    bool percent = false;

    bool isActive() const { return state == ProcessingState::Queued || state == ProcessingState::Running; }
    bool operator==(const ProcessingJob&) const = default;
};

// The fields a copy may replace; absent ones are kept.
struct ProcessingJobChanges {
    std::optional<QString> step;
    std::optional<qint64> done;
    std::optional<std::optional<qint64>> total;
    std::optional<ProcessingState> state;
    std::optional<std::optional<QDateTime>> startedAt;
    std::optional<std::optional<QDateTime>> finishedAt;
    std::optional<std::optional<QString>> error;
};

ProcessingJob copyProcessingJob(const ProcessingJob& job, const ProcessingJobChanges& changes);

// The registry of background jobs: services register a long task by id,
// report its progress and finish it. Finished jobs stay as recent history (the
// 40 latest), kept across restarts in "processing_history.json". Nothing here
// starts or stops work. Safe to call from any thread; `changed` is emitted
// after every change.
class ProcessingCenter : public QObject {
    Q_OBJECT
public:
    // `historyFile` may be empty (no history is read or written).
    explicit ProcessingCenter(QString historyFile, const Clock* clock = nullptr, QObject* parent = nullptr);
    ~ProcessingCenter() override;

    void startProcessingJob(const QString& id, const QString& title, const QString& step = {});
    void queueProcessingJob(const QString& id, const QString& title);
    void updateProcessingJob(const QString& id, const QString& step, std::optional<qint64> done = std::nullopt,
                             std::optional<qint64> total = std::nullopt);
    void finishProcessingJob(const QString& id, const std::optional<QString>& error = std::nullopt,
                             bool cancelled = false, const std::optional<QString>& step = std::nullopt);
    std::optional<ProcessingJob> findProcessingJob(const QString& id) const;

    void putProcessingJob(const ProcessingJob& job);

    std::vector<ProcessingJob> jobs() const;

    // Reads the history file once; the finished jobs it holds join the list.
    // Until it has run no history is written. Runs synchronously.
    void loadProcessingHistory();
    bool historyLoaded() const;
    // Blocks until pending history writes have finished (for shutdown and tests).
    bool waitForHistoryWrites(int timeoutMs) const;

    static bool idStartsWith(const QString& id, const QString& prefix) { return id.startsWith(prefix); }
    // The close confirmation counts jobs other than scans and transcodes apart.
    static bool isOtherThanIndexOrTranscode(const QString& id);

Q_SIGNALS:
    void changed();

private:
    // Applies `change` to the job with `id` under the lock; false when there
    // is no such job or the change declines.
    bool modifyJob(const QString& id, const std::function<std::optional<ProcessingJob>(const ProcessingJob&)>& change);
    void saveProcessingHistory();
    void writeHistory(const std::vector<ProcessingJob>& finished);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where a live entry of the merged list comes from: a service that reports the
// work it is doing right now as jobs built fresh from its state.
using LiveJobSource = std::function<std::vector<ProcessingJob>()>;

// The merged list: live entries first (a live entry hides a registry job of
// the same id), then the registry's other jobs, sorted running, queued, then
// finished newest first.
std::vector<ProcessingJob> mergeProcessingJobs(const std::vector<ProcessingJob>& liveEntries,
                                               const std::vector<ProcessingJob>& registryJobs);

}  // namespace vlx
