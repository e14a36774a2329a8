#include "app/automation/pipelines/run_queue_sink.h"

#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"

#include "app/platform/file_ops/target_path_registry.h"

#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vlx {

namespace {

std::optional<PipelineRunStatus> endedAs(RunQueueStatus status) {
    switch (status) {
        case RunQueueStatus::Pending:
        case RunQueueStatus::Running:
            return std::nullopt;
        case RunQueueStatus::Done: return PipelineRunStatus::succeeded;
        case RunQueueStatus::Handled: return PipelineRunStatus::handled;
        case RunQueueStatus::Review: return PipelineRunStatus::review;
        case RunQueueStatus::Failed: return PipelineRunStatus::failed;
        case RunQueueStatus::Cancelled: return PipelineRunStatus::cancelled;
    }
    return PipelineRunStatus::failed;
}

// The newest item of the queue for this file, as the queue keys it.
const RunQueueItem* newestItemFor(const RunQueueSnapshot& snapshot, const QString& key) {
    const RunQueueItem* newest = nullptr;
    for (const RunQueueItem& item : snapshot.items) {
        if (item.pathKey == key && (!newest || item.id > newest->id)) newest = &item;
    }
    return newest;
}

}  // namespace

RunQueueSink::RunQueueSink(PipelineRunQueue& queue, PipelineTemplateStore& templates)
    : queue_(queue), templates_(templates) {}

std::optional<PipelineTemplateRef> RunQueueSink::findTemplate(qint64 templateId) {
    const auto found = templates_.getPipelineTemplate(templateId);
    if (!found || !*found) return std::nullopt;
    return PipelineTemplateRef{templateId, (*found)->name};
}

PipelineRunStatus RunQueueSink::runTemplateOnFile(qint64 templateId, const QString& path, const QString& startedBy,
                                                  std::stop_token stop) {
    // Listened to before the file is queued, so no change is missed. The
    // queue may still call a listener it copied after `unlisten`, so what the
    // listener touches is shared with it.
    struct Changes {
        std::mutex mutex;
        std::condition_variable_any changed;
        int version = 0;
    };
    const auto changes = std::make_shared<Changes>();
    const int listener = queue_.listen([changes] {
        const std::lock_guard lock(changes->mutex);
        ++changes->version;
        changes->changed.notify_all();
    });
    const auto stopListening = qScopeGuard([&] { queue_.unlisten(listener); });
    if (!queue_.enqueueRun(templateId, path, startedBy)) {
        throw std::runtime_error("the file is being run already, or the pipeline queue is full");
    }
    // A clean success leaves the queue's list; every other end stays listed
    // with its status. The item is the newest for the file, listed at once.
    const QString key = TargetPathRegistry::keyOf(path);
    const RunQueueSnapshot queued = queue_.snapshot();
    const RunQueueItem* listed = newestItemFor(queued, key);
    if (!listed) return PipelineRunStatus::succeeded;
    const qint64 itemId = listed->id;
    std::unique_lock lock(changes->mutex);
    while (!stop.stop_requested()) {
        const int seen = changes->version;
        lock.unlock();
        const RunQueueSnapshot snapshot = queue_.snapshot();
        lock.lock();
        const auto item = std::find_if(snapshot.items.begin(), snapshot.items.end(),
                                       [itemId](const RunQueueItem& each) { return each.id == itemId; });
        if (item == snapshot.items.end()) return PipelineRunStatus::succeeded;
        if (const std::optional<PipelineRunStatus> ended = endedAs(item->status)) return *ended;
        changes->changed.wait(lock, stop, [&] { return changes->version != seen; });
    }
    queue_.cancelRun(itemId);
    return PipelineRunStatus::cancelled;
}

}  // namespace vlx
