/*
 * Runs subtitle checks for library rows and publishes their progress and results as immutable
 * snapshots. start() marks the state running and sends runBatch to a worker, which measures item
 * by item through measureItem; syncLibraryItem takes the same path for one row. measureItem looks
 * up the row's paths, waits for a measurement slot and lets the verdict store answer or a new
 * measurement run. The mutex guards the state pointer, and changes go through publish() or
 * start(), which swap in a modified copy and signal after unlocking. queueUnsyncedSubtitles builds
 * a batch from rows lacking a kept verdict and waits for it.
 */
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"

#include "app/catalog/scan/library_queries.h"
#include "app/core/background_work_gate.h"
#include "app/core/notification_hook.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/subtitles/sync/subtitle_audio_sync.h"

#include <QDebug>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent>

namespace vlx {

namespace {

const QString kBatchJobLabel = QStringLiteral("Subtitle audio sync");

// The video and subtitle of a library row that has a subtitle.
struct SyncPair {
    QString videoPath;
    QString subtitlePath;
};

template <typename Table>
DbResult<std::optional<SyncPair>> syncPairOfRow(DbSession& session, const QByteArray& sql, qint64 id) {
    auto rows = session.select<Table>(sql, {SqlValue(id)});
    if (!rows) return tl::make_unexpected(rows.error());
    // A missing row and a row without a subtitle path both give a successful but empty answer,
    // which callers must tell apart from a database error.
    if (rows->empty() || !rows->front().subtitlePath) return std::optional<SyncPair>{};
    return std::optional<SyncPair>{SyncPair{rows->front().filePath, *rows->front().subtitlePath}};
}

int countNeedingSync(const QHash<QString, SharedAudioSyncResult>& results) {
    int count = 0;
    // A null entry counts as not needing sync.
    for (const SharedAudioSyncResult& result : results) count += result && result->needsSync() ? 1 : 0;
    return count;
}

}  // namespace

QString syncBatchKindName(SyncBatchKind kind) {
    return kind == SyncBatchKind::episode ? QStringLiteral("episode") : QStringLiteral("movie");
}

// The kind is part of the key because the ids come from two tables: episode 3 and movie 3 would
// otherwise share one result.
QString syncBatchItemKey(SyncBatchKind kind, qint64 id) {
    return syncBatchKindName(kind) + QLatin1Char(':') + QString::number(id);
}

QString SyncBatchItem::key() const { return syncBatchItemKey(kind, id); }

QString nothingToAnalyzeDetail() { return QStringLiteral("nothing to analyze"); }

// Copies the offset and the timing correction alike and does not test needsSync(), so a caller
// that wants only worthwhile changes has to check that first.
SubtitleOffsetRequest offsetRequestFromSyncResult(const AudioSyncResult& result, SubtitleOffsetSource source) {
    SubtitleOffsetRequest request;
    request.videoPath = result.videoPath;
    request.subtitlePath = result.subtitlePath;
    request.offsetSeconds = result.suggestedOffset;
    request.correction = result.timingCorrection;
    request.confidence = result.confidence;
    request.matchedPairs = result.matchedPairs;
    request.totalCues = result.totalCues;
    request.source = source;
    return request;
}

// store_ is built from services_.verdictFolder, so services_ must stay declared before it. state_
// starts as an empty snapshot rather than null, because publish() and start() dereference it
// without a check.
SubtitleSyncBatch::SubtitleSyncBatch(SubtitleSyncBatchServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      store_(services_.verdictFolder),
      state_(std::make_shared<const SubtitleSyncBatchState>()) {
    if (!services_.notify) services_.notify = raiseNotificationFromMap;
}

SubtitleSyncBatch::~SubtitleSyncBatch() {
    // The stop request has to come before the wait, or the destructor would sit through all the
    // remaining items. The worker uses this object, so it must have ended before the members go.
    stop_.request_stop();
    running_.waitForFinished();
}

SharedSyncBatchState SubtitleSyncBatch::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

// Copies the current snapshot, lets the callback edit the copy and swaps it in, so a reader
// holding the old pointer is undisturbed. The callback runs under the mutex, which is not
// recursive: it must not call state(), cancel() or publish().
void SubtitleSyncBatch::publish(const std::function<void(SubtitleSyncBatchState&)>& change) {
    {
        const std::lock_guard lock(mutex_);
        auto next = std::make_shared<SubtitleSyncBatchState>(*state_);
        change(*next);
        state_ = std::move(next);
    }
    // Emitted after the lock is released, since a directly connected slot that calls state() would
    // otherwise deadlock.
    Q_EMIT stateChanged();
}

SubtitleSyncBatch::Run SubtitleSyncBatch::start(std::vector<SyncBatchItem> items, bool fresh) {
    {
        const std::lock_guard lock(mutex_);
        // The running test and the swap to a running state share one lock, so of two simultaneous
        // callers just one starts a batch.
        if (state_->running || items.empty()) return {false, QtFuture::makeReadyFuture()};
        // A batch started after a cancel gets a token of its own.
        if (stop_.stop_requested()) stop_ = std::stop_source();
        auto next = std::make_shared<SubtitleSyncBatchState>(*state_);
        next->running = true;
        next->done = 0;
        next->total = static_cast<int>(items.size());
        next->currentLabel.clear();
        next->inFlightKeys.clear();
        // Without fresh, the results of earlier batches and single checks stay until an item
        // replaces or removes its own.
        if (fresh) next->results.clear();
        next->startedAt = QDateTime::currentDateTimeUtc();
        next->finishedAt.reset();
        next->cancelled = false;
        state_ = std::move(next);
    }
    Q_EMIT stateChanged();
    const std::stop_token stop = stop_.get_token();
    running_ = QtConcurrent::run([this, items = std::move(items), fresh, stop]() mutable {
        runBatch(std::move(items), fresh, stop);
    });
    return {true, running_};
}

void SubtitleSyncBatch::cancel() {
    const std::lock_guard lock(mutex_);
    // With no batch running this does nothing. Otherwise the worker sees the request before its
    // next item, or while it waits at the gate.
    if (state_->running) stop_.request_stop();
}

void SubtitleSyncBatch::runBatch(std::vector<SyncBatchItem> items, bool fresh, std::stop_token stop) {
    // The loop is a lambda so that the same code can run as a gated background job or directly
    // when there is no gate.
    const auto body = [&] {
        for (const SyncBatchItem& item : items) {
            if (stop.stop_requested()) break;
            const QString key = item.key();
            publish([&](SubtitleSyncBatchState& s) {
                s.currentLabel = item.label;
                s.inFlightKeys.insert(key);
            });
            // Measured outside publish(), so the state stays readable during a long run.
            const auto measured = measureItem(item.kind, item.id, fresh);
            // A failed item is logged and the batch goes on. It still counts as done, and an
            // earlier result under its key is left alone.
            if (!measured) {
                qWarning().noquote() << QStringLiteral("SubtitleSyncBatch: %1 failed \u2014 %2").arg(item.label, measured.error());
            }
            publish([&](SubtitleSyncBatchState& s) {
                // The outer test excludes an error, the inner one a row that is gone or has no
                // subtitle path.
                if (measured && *measured) {
                    // This verdict means the subtitle has disappeared, so an older result for the
                    // item is dropped instead of being replaced.
                    if ((*measured)->note == QLatin1String(kSyncNoSubtitle)) {
                        s.results.remove(key);
                    } else {
                        s.results.insert(key, std::make_shared<const AudioSyncResult>(std::move(**measured)));
                    }
                }
                ++s.done;
                s.inFlightKeys.remove(key);
            });
            // Between items the batch gives way to a pause or a playing video.
            if (services_.gate && !services_.gate->waitIfPaused(stop)) break;
        }
    };
    // An exception is held back until the final publish has run. Otherwise running would stay true
    // and start() would refuse every later batch.
    std::exception_ptr failure;
    try {
        if (services_.gate) {
            services_.gate->runBackgroundJob(body, kBatchJobLabel, stop);
        } else {
            body();
        }
    } catch (const BackgroundJobCancelled&) {
        // Stopped while waiting for a run slot: nothing was measured.
    } catch (...) {
        failure = std::current_exception();
    }
    // Both counts are taken inside the publish callback, so the notification matches the snapshot
    // that was published.
    int done = 0;
    int needing = 0;
    publish([&](SubtitleSyncBatchState& s) {
        s.running = false;
        s.currentLabel.clear();
        s.inFlightKeys.clear();
        s.finishedAt = QDateTime::currentDateTimeUtc();
        s.cancelled = stop.stop_requested();
        done = s.done;
        needing = countNeedingSync(s.results);
    });
    // A batch that ended before finishing an item raises no notification.
    if (done > 0) {
        QVariantMap details;
        details.insert(QStringLiteral("title"), QStringLiteral("Subtitle audio sync finished"));
        details.insert(QStringLiteral("summary"),
                       needing > 0 ? QStringLiteral("%1 analyzed, %2 need a sync adjustment").arg(done).arg(needing)
                                   : QStringLiteral("%1 files analyzed, all in sync").arg(done));
        services_.notify(QStringLiteral("backgroundJobFinished"), details);
    }
    // Rethrown on the worker, so the future returned by start() carries the failure to whoever
    // waits on it.
    if (failure) std::rethrow_exception(failure);
}

// Has three outcomes: an error, an empty optional for a row that is gone or has no subtitle path,
// or a result. The row is read before a slot is requested, so a row with nothing to measure never
// waits in line for one.
Result<std::optional<AudioSyncResult>> SubtitleSyncBatch::measureItem(SyncBatchKind kind, qint64 id, bool force) {
    const auto pair = services_.database().run([kind, id](DbSession& session) {
        return kind == SyncBatchKind::episode
                   ? syncPairOfRow<LibraryEpisodes>(session, "SELECT * FROM library_episodes WHERE id = ?", id)
                   : syncPairOfRow<LibraryMovies>(session, "SELECT * FROM library_movies WHERE id = ?", id);
    });
    if (!pair) return tl::make_unexpected(pair.error().message);
    if (!*pair) return std::optional<AudioSyncResult>{};
    // Blocks until one of the two shared slots is free. With force false the kept verdict may
    // answer.
    auto result = slots_.withSyncSlot(
        [&] { return syncWithCache(store_, force, (*pair)->subtitlePath, (*pair)->videoPath, services_.tools); });
    if (!result) return tl::make_unexpected(result.error());
    if (result->note == QLatin1String(kSyncNoSubtitle)) {
        // The library row is cleared as part of the check, and a failure to do so turns the whole
        // check into an error.
        if (const auto forgotten = forgetMissingSubtitle(result->videoPath); !forgotten) {
            return tl::make_unexpected(forgotten.error());
        }
    }
    return std::optional<AudioSyncResult>{std::move(*result)};
}

Result<std::optional<SharedAudioSyncResult>> SubtitleSyncBatch::syncLibraryItem(SyncBatchKind kind, qint64 id,
                                                                                 bool force) {
    const QString key = syncBatchItemKey(kind, id);
    // Only the in-flight set and the item's result change here; running, done and total belong to
    // the batch.
    publish([&](SubtitleSyncBatchState& s) { s.inFlightKeys.insert(key); });
    auto measured = measureItem(kind, id, force);
    SharedAudioSyncResult shared;
    if (measured && *measured) shared = std::make_shared<const AudioSyncResult>(std::move(**measured));
    publish([&](SubtitleSyncBatchState& s) {
        // The key is removed ahead of the early return, so a failed or empty check does not leave
        // the item shown as in flight.
        s.inFlightKeys.remove(key);
        if (!shared) return;
        if (shared->note == QLatin1String(kSyncNoSubtitle)) {
            s.results.remove(key);
        } else {
            s.results.insert(key, shared);
        }
    });
    if (!measured) return tl::make_unexpected(measured.error());
    if (!shared) return std::optional<SharedAudioSyncResult>{};
    return std::optional<SharedAudioSyncResult>{shared};
}

QFuture<Result<std::optional<SharedAudioSyncResult>>> SubtitleSyncBatch::syncLibraryItemLater(SyncBatchKind kind,
                                                                                                qint64 id, bool force) {
    // Runs on singles_ rather than the global pool: that pool is destroyed before the other
    // members and waits for its tasks, so capturing this is sound.
    return QtConcurrent::run(&singles_, [this, kind, id, force] { return syncLibraryItem(kind, id, force); });
}

Result<void> SubtitleSyncBatch::forgetMissingSubtitle(const QString& videoPath) {
    // With the video gone too the row is the scan's to mark missing.
    if (!QFileInfo::exists(videoPath)) return {};
    const auto cleared = services_.database().run([&videoPath](DbSession& session) -> DbResult<void> {
        auto episodes =
            session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE file_path = ?", {SqlValue(videoPath)});
        if (!episodes) return tl::make_unexpected(episodes.error());
        // An episode match settles the matter, and movies are searched only when no episode has
        // this path.
        if (!episodes->empty()) {
            LibraryEpisode row = episodes->front();
            // The flag, language and path are cleared together so that the row does not contradict
            // itself.
            row.hasSubtitle = false;
            row.subtitleLanguage.reset();
            row.subtitlePath.reset();
            auto saved = saveLibraryEpisode(session, row);
            if (!saved) return tl::make_unexpected(saved.error());
            return {};
        }
        auto movies =
            session.select<LibraryMovies>("SELECT * FROM library_movies WHERE file_path = ?", {SqlValue(videoPath)});
        if (!movies) return tl::make_unexpected(movies.error());
        // No row with this video leaves nothing to forget, which counts as success.
        if (movies->empty()) return {};
        LibraryMovie row = movies->front();
        row.hasSubtitle = false;
        row.subtitleLanguage.reset();
        row.subtitlePath.reset();
        auto saved = saveLibraryMovie(session, row);
        if (!saved) return tl::make_unexpected(saved.error());
        return {};
    });
    if (!cleared) return tl::make_unexpected(cleared.error().message);
    return {};
}

// Prunes old verdicts, lists the rows with subtitles, filters out those already judged, then
// starts a batch and blocks until it ends. The early running test merely saves work; start() makes
// the binding decision.
int SubtitleSyncBatch::queueUnsyncedSubtitles(std::stop_token stop) {
    if (state()->running) return 0;
    // After a scan is when videos have gone for good: their verdicts go too.
    store_.pruneSyncResultsOfMissingVideos();
    struct Candidate {
        SyncBatchItem item;
        SyncPair pair;
    };
    const auto rows = services_.database().run([](DbSession& session) -> DbResult<std::vector<Candidate>> {
        std::vector<Candidate> all;
        auto episodes = episodesWithSubtitles(session);
        if (!episodes) return tl::make_unexpected(episodes.error());
        for (const LibraryEpisode& row : *episodes) {
            all.push_back({{SyncBatchKind::episode, row.id, QFileInfo(row.filePath).fileName()},
                           {row.filePath, row.subtitlePath.value_or(QString())}});
        }
        auto movies = moviesWithSubtitles(session);
        if (!movies) return tl::make_unexpected(movies.error());
        for (const LibraryMovie& row : *movies) {
            all.push_back({{SyncBatchKind::movie, row.id, QFileInfo(row.filePath).fileName()},
                           {row.filePath, row.subtitlePath.value_or(QString())}});
        }
        return all;
    });
    // The int return has no room for an error, so a database failure leaves as an exception and is
    // not mistaken for 0 items.
    if (!rows) throw std::runtime_error(rows.error().message.toStdString());
    std::vector<SyncBatchItem> items;
    for (const Candidate& candidate : *rows) {
        if (stop.stop_requested()) return 0;
        const auto kept = store_.loadCachedSyncResult(candidate.pair.subtitlePath, candidate.pair.videoPath);
        // Only a verdict that was actually loaded skips the row; a failed load queues it for
        // checking like a missing one.
        if (kept && *kept) continue;
        items.push_back(candidate.item);
    }
    if (items.empty()) return 0;
    // Counted before the list is moved into start().
    const int queued = static_cast<int>(items.size());
    Run batch = start(std::move(items), false);
    // A batch the user started stays theirs: it is neither counted nor stopped here.
    if (!batch.started) return 0;
    // Forwards a stop from the caller's token to the batch, at once if the stop has already been
    // requested. It is unregistered on return, so a later stop on that token cannot cancel
    // somebody else's batch.
    const std::stop_callback cancelling(stop, [this] { cancel(); });
    batch.finished.waitForFinished();
    return queued;
}

// The returned function holds a plain pointer to this batch and must not be called after the batch
// is destroyed.
ForgetSyncVerdict SubtitleSyncBatch::forgetVerdictHook() {
    return [this](const QString& subtitlePath, const QString& videoPath) -> Result<void> {
        publish([&](SubtitleSyncBatchState& s) {
            // Results are keyed by kind and id, which the hook is not given, so all entries are
            // compared by subtitle path. erase() returns the next iterator, which keeps the walk
            // valid.
            for (auto it = s.results.begin(); it != s.results.end();) {
                it = it.value() && it.value()->subtitlePath == subtitlePath ? s.results.erase(it) : std::next(it);
            }
        });
        return store_.forgetSyncResult(videoPath, subtitlePath);
    };
}

}  // namespace vlx
