#include "app/automation/triggers/watchfolder_service.h"

#include "app/automation/triggers/watchfolder_watches.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QPromise>

namespace vlx {
namespace {

// Longer than a database call may take, so a file being handled finishes.
constexpr auto kThreadEndLimit = std::chrono::seconds(40);

// Runs `work` on the watches' thread and gives its result as a future.
template <typename T>
QFuture<T> onWatchesThread(WatchfolderWatches* watches, std::function<T()> work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    const bool posted = QMetaObject::invokeMethod(
        watches,
        [promise, work = std::move(work)] {
            promise->addResult(work());
            promise->finish();
        },
        Qt::QueuedConnection);
    if (!posted) {
        promise->addResult(T(tl::unexpect, QStringLiteral("The watch folders have stopped.")));
        promise->finish();
    }
    return future;
}

}  // namespace

WatchfolderService::WatchfolderService(WatchfolderServiceParts parts, QObject* parent) : QObject(parent) {
    qRegisterMetaType<vlx::WatchfolderOutcome>();
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("vlx-watchfolders"));
    watches_ = new WatchfolderWatches(*this, std::move(parts), stop_.get_token());
    watches_->moveToThread(thread_.get());
    thread_->start();
}

WatchfolderService::~WatchfolderService() {
    stop_.request_stop();
    // The watches, their timers and their folder watches end on their own
    // thread; a file being handled finishes first.
    QMetaObject::invokeMethod(
        watches_,
        [watches = watches_] {
            delete watches;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (!thread_->wait(QDeadlineTimer(kThreadEndLimit))) {
        // Its file's disk or database step is stuck; the stop token keeps it
        // from reporting to this object, and the thread is left to end alone.
        qCritical().noquote() << QStringLiteral("WatchfolderService: the watch thread did not end in time");
        (void)thread_.release();
    }
}

void WatchfolderService::startWatchers() {
    QMetaObject::invokeMethod(watches_, [watches = watches_] { watches->startWatchers(); }, Qt::QueuedConnection);
}

QFuture<Result<WatchfolderConfig>> WatchfolderService::addWatchfolder(const QString& sourcePath,
                                                                      const QString& destinationRoot,
                                                                      bool autoRename,
                                                                      std::optional<qint64> pipelineTemplateId) {
    return onWatchesThread<Result<WatchfolderConfig>>(watches_, [=, watches = watches_] {
        return watches->addWatchfolder(sourcePath, destinationRoot, autoRename, pipelineTemplateId);
    });
}

QFuture<Result<void>> WatchfolderService::setWatchfolderEnabled(qint64 id, bool enabled) {
    return onWatchesThread<Result<void>>(watches_,
                                         [=, watches = watches_] { return watches->setWatchfolderEnabled(id, enabled); });
}

QFuture<Result<void>> WatchfolderService::deleteWatchfolder(qint64 id) {
    return onWatchesThread<Result<void>>(watches_, [=, watches = watches_] { return watches->deleteWatchfolder(id); });
}

QFuture<Result<std::vector<WatchfolderConfig>>> WatchfolderService::allWatchFolderConfigs() {
    return onWatchesThread<Result<std::vector<WatchfolderConfig>>>(watches_, [watches = watches_] {
        return watches->allWatchFolderConfigs();
    });
}

std::vector<qint64> WatchfolderService::watchedFolderIds() const {
    std::lock_guard lock(mutex_);
    return watchedIds_;
}

void WatchfolderService::setWatchedIds(std::vector<qint64> ids) {
    std::lock_guard lock(mutex_);
    watchedIds_ = std::move(ids);
}

}  // namespace vlx
