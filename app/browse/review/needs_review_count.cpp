/*
 * Keeps a live count by subscribing to a throttled stream over the episode and film tables. Each
 * load reads both tables on a database worker, builds the review queue from them and returns its
 * length; the stream's callback stores that number and signals a change. A new decision replaces
 * the whole stream, which starts a fresh count.
 */
#include "app/browse/review/needs_review_count.h"

#include "app/browse/review/review_queue.h"
#include "app/db/queries/library_finders.h"

#include <QDebug>

namespace vlx {

NeedsReviewCount::NeedsReviewCount(LibraryStreamContext context, std::function<QSet<QString>()> decidedPaths,
                                   QObject* parent)
    : QObject(parent), context_(std::move(context)), decidedPaths_(std::move(decidedPaths)) {
    follow();
}

void NeedsReviewCount::decisionsChanged() {
    // Deleted first because follow() overwrites the pointer. The last count stays in place until
    // the new stream delivers one.
    delete stream_;
    follow();
}

void NeedsReviewCount::follow() {
    TableStreamOptions options;
    options.tables = {QStringLiteral("library_episodes"), QStringLiteral("library_movies")};
    options.changes = context_.database->changes();
    options.fastInterval = kIdleInterval;
    options.slowInterval = kBusyInterval;
    options.clock = context_.clock;
    options.gate = context_.gate;
    options.scanRunning = context_.scanRunning;
    options.scanStateChanges = context_.scanStateChanges;
    if (context_.makeTimer) options.timer = context_.makeTimer();
    // Captures copies of the members instead of `this`, so the work on the worker does not reach
    // into this object.
    auto load = [database = context_.database, decidedPaths = decidedPaths_] {
        return runOnDatabaseWorker(
            [decidedPaths](LibraryDatabase& worker) -> DbResult<int> {
                auto episodes = worker.run(&allLibraryEpisodes);
                if (!episodes) return tl::make_unexpected(episodes.error());
                auto films = worker.run(&allLibraryMovies);
                if (!films) return tl::make_unexpected(films.error());
                // An empty library has nothing to review, so the disk read of the decisions is
                // spared.
                if (episodes->empty() && films->empty()) return 0;
                const QSet<QString> decided = decidedPaths ? decidedPaths() : QSet<QString>{};
                return static_cast<int>(buildReviewQueue(*episodes, *films, decided, false).items->size());
            },
            database);
    };
    stream_ =
        throttledTableStream<int>(this, std::move(options), std::move(load), [this](const DbResult<int>& counted) {
            // A failed count is logged and the previous number kept, so an error does not look
            // like an empty queue.
            if (!counted) {
                qWarning().noquote() << "NeedsReviewCount: counting failed:" << counted.error().message;
                return;
            }
            // Since the count starts at 0, a first result of 0 sends no signal either.
            if (*counted == count_) return;
            count_ = *counted;
            Q_EMIT countChanged(count_);
        });
}

}  // namespace vlx
