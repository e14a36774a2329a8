#pragma once

#include "app/subtitles/generation/generation_request_run.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

struct SubtitleGenerationQueueState;

// A queue row's place in its run; the last three are finished, and a
// finished row never changes again.
enum class SubtitleGenJobStatus { queued, starting, downloading, running, completed, failed, cancelled };
bool isFinishedRowStatus(SubtitleGenJobStatus status);

// One request as the queue shows it.
struct SubtitleGenQueueRow {
    QString key;  // "r" and a number, never repeated while the program runs
    SubtitleGenRequest request;
    SubtitleGenJobStatus status = SubtitleGenJobStatus::queued;
    bool cancelRequested = false;
    std::optional<qint64> jobId;
    int totalChunks = 0;
    int chunksDone = 0;
    std::optional<int> currentChunk;
    // The model download's bytes while the row waits for its model; the
    // total is 0 while unknown.
    qint64 bytesReceived = 0;
    qint64 bytesTotal = 0;
    std::optional<QString> detailText;
    std::optional<QString> phaseText;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;  // when a completed row ended
    std::optional<QString> savedPath;
};

// The application's one queue of subtitle generations: a row per request,
// run through the generation road by pools of workers (one per sequential
// call, up to the defaults' files at once for a parallel one; pools of
// different calls run side by side), cancellable one by one or all at once.
// Rows live in memory; the jobs they run are stored, and
// `resumeSubtitleJobs` turns the unfinished ones back into rows. Every call
// returns at once: the store, the road and the saving run on the queue's own
// threads. Lives on the UI thread; `rowsChanged` arrives there after every
// change.
class SubtitleGenerationQueue : public QObject {
    Q_OBJECT
public:
    explicit SubtitleGenerationQueue(GenerationContext context, QObject* parent = nullptr);
    // Cancels nothing that is stored: running roads stop and their jobs stay
    // to be resumed. Waits for its threads 10 s at most.
    ~SubtitleGenerationQueue() override;

    // The rows in request order.
    std::vector<SubtitleGenQueueRow> rows() const;

    // One row per request; each continues the file's unfinished job of the
    // same model, language and translate choice that nothing else runs, else
    // gets a new one. The number of rows queued.
    int enqueueSubtitleGeneration(const std::vector<SubtitleGenRequest>& requests, bool parallel);
    // The given stored jobs, or every unfinished one, oldest first, as rows
    // that run one at a time; jobs already held by a row or a road are left
    // alone, and a job whose file is gone fails with "The file is no longer at
    // <path>". Returns at once.
    void resumeSubtitleJobs(std::optional<std::vector<SubtitleGenJob>> jobs = std::nullopt);

    void cancelQueuedRow(const QString& key);
    void cancelAllRows();
    void clearFinishedRows();

    // The jobs held by unfinished rows and by every road of the service.
    QSet<qint64> activeJobIds() const;
    // The road the rows run on, with its job store (blocking: use it off
    // the UI thread).
    std::shared_ptr<SubtitleGenService> service() const;

Q_SIGNALS:
    void rowsChanged();

private:
    friend struct SubtitleGenerationQueueState;
    // Everything the queue's threads touch; they keep it alive, so a thread
    // that outlives the queue never reaches a destroyed object.
    std::shared_ptr<SubtitleGenerationQueueState> state_;
};

}  // namespace vlx
