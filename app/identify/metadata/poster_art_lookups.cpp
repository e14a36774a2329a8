/*
 * Runs picture look-ups on a private thread pool and hands back futures. File look-ups go through
 * remembered, where pending_ lets equal requests share one future and found_ keeps the paths of
 * successful ones; both maps are guarded by mutex_. A worker clears its pending_ entry before its
 * future finishes, so a finished look-up is not taken for a running one.
 */
#include "app/identify/metadata/poster_art_lookups.h"

#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

namespace vlx {
namespace {

template <class T>
QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

template <class T>
QFuture<T> runOn(QThreadPool& threads, std::function<T()> work, std::function<void(const T&)> done = {}) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    threads.start([promise, work = std::move(work), done = std::move(done)] {
        try {
            T result = work();
            // Runs before the result is published, so whoever continues on the future finds the
            // maps already up to date.
            if (done) done(result);
            promise->addResult(std::move(result));
        } catch (...) {
            // An exception counts as "nothing found" for the bookkeeping; without this call the
            // key would stay pending and each later request would get the failed future.
            if (done) done(T{});
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

}  // namespace

PosterArtLookups::PosterArtLookups(std::shared_ptr<PosterArtService> service)
    : service_(std::move(service)), threads_(std::make_unique<QThreadPool>()) {
    threads_->setMaxThreadCount(kThreads);
}

PosterArtLookups::~PosterArtLookups() {
    // The order matters: running fetches are told to give up, queued work is dropped, and only
    // then is the rest waited for. The wait is needed because the workers' last step uses this
    // object's mutex and maps.
    service_->stopFetching();
    threads_->clear();
    threads_->waitForDone();
}

QFuture<std::optional<QString>> PosterArtLookups::posterFileFor(const QString& address) {
    const QString trimmed = address.trimmed();
    if (!LocalArtFiles::pathOfFileAddress(trimmed) && !isHttpUrl(trimmed))
        return readyFuture<std::optional<QString>>({});
    return remembered(u"movie|" + trimmed,
                      [service = service_, trimmed] { return service->resolveArtFile({trimmed}); });
}

QFuture<std::optional<QString>> PosterArtLookups::showPosterImage(const QString& showName,
                                                                      std::optional<qint64> tmdbId,
                                                                      std::optional<qint64> tvdbId) {
    // TheTVDB id comes first here and in seriesPosterFile, but second in this method's own
    // parameters; both have the same type, so the compiler would not notice a swap. The show
    // "Dark" with TMDB id 12 and TheTVDB id 34 gives "tv|34|12|dark".
    const QString key =
        QStringLiteral("tv|%1|%2|%3").arg(tvdbId.value_or(0)).arg(tmdbId.value_or(0)).arg(showName.toLower());
    return remembered(key, [service = service_, showName, tmdbId, tvdbId] {
        return service->seriesPosterFile(showName, tvdbId, tmdbId);
    });
}

QFuture<std::optional<QByteArray>> PosterArtLookups::artBytesFor(const QString& address) {
    // Does not go through remembered: two equal requests each do their own work.
    return runOn<std::optional<QByteArray>>(
        *threads_, [service = service_, trimmed = address.trimmed()] { return service->artBytes(trimmed); });
}

QFuture<std::optional<QString>> PosterArtLookups::remembered(const QString& key,
                                                             std::function<std::optional<QString>()> work) {
    std::lock_guard lock(mutex_);
    const auto pending = pending_.constFind(key);
    if (pending != pending_.constEnd()) return *pending;
    const auto found = found_.constFind(key);
    if (found != found_.constEnd()) {
        // The cache may have let the file go since; then it is looked up
        // again. The check touches the disk, so it runs on a worker too.
        work = [file = *found, lookUp = std::move(work)]() -> std::optional<QString> {
            if (QFileInfo(file).isFile()) return file;
            return lookUp();
        };
    }
    // The lock is still held while the work starts. A quick worker must wait for it in its last
    // step, so it cannot remove the pending_ entry before the entry is inserted below.
    QFuture<std::optional<QString>> future =
        runOn<std::optional<QString>>(*threads_, std::move(work), [this, key](const std::optional<QString>& file) {
            std::lock_guard lock(mutex_);
            pending_.remove(key);
            if (file) {
                found_.insert(key, *file);
            } else {
                // A miss is not remembered, so the next request looks again.
                found_.remove(key);
            }
        });
    pending_.insert(key, future);
    return future;
}

}  // namespace vlx
