/*
 * Runs the integrity check again on chosen files and stores the new stamps, either as a batch or
 * for a single file. Both ways go through checkAndWrite on a worker, which checks the file,
 * refuses a result that judged nothing and then updates the row found by path. The batch worker
 * never changes the job's state itself: it posts each step to the UI thread, where setState
 * replaces the state and signals. The completion handlers also run there, calling the stamp
 * callback where it applies and then finishing the promise.
 */
#include "app/catalog/integrity/unreadable_recheck.h"

#include "app/core/error_handlers.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/row_writes.h"

#include <QDateTime>
#include <QDebug>
#include <QPromise>

#include <exception>
#include <memory>

namespace vlx {

namespace {

template <class Table, class Row>
DbResult<bool> writeStamp(DbSession& session, const std::optional<Row>& row, const IntegrityResult& result) {
    // The lookup succeeded but found no row, which is reported as false and not as an error.
    if (!row) return false;
    typename Table::Companion stamp;
    // The fingerprint is set only if the preferred value differs from the stored one, whereas
    // status, detail and check time are assigned on every write.
    if (const auto hash = preferredIntegrityHash(result.hash, row->integrityHash); hash != row->integrityHash) {
        stamp.integrityHash = hash;
    }
    stamp.integrityStatus = storedStatusText(result.status);
    stamp.integrityDetail = result.detail;
    stamp.integrityCheckedAt = result.checkedAt;
    auto written = updateRowById(session, Table::definition(), Table::cells(stamp), row->id);
    if (!written) return tl::make_unexpected(written.error());
    return true;
}

// Gives "Re-checking 1 unreadable file" but "Re-checking 3 unreadable files".
QString batchTitle(int count) {
    return QStringLiteral("Re-checking %1 unreadable file%2")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Checks one file and writes what it found; the error says why it could not.
Result<IntegrityResult> checkAndWrite(LibraryDatabase& database, const IntegrityChecker& checker,
                                                     const RecheckItem& item, std::stop_token stop) {
    // A hindrance, a database error and an exception all end up as one error text, so a file that
    // throws costs the batch only that file and the loop goes on.
    try {
        const IntegrityResult result = checker(item.path, std::nullopt, std::move(stop));
        // Leaves before the database is touched, so the row keeps its earlier stamp.
        if (!result.judged()) return tl::make_unexpected(hindranceReason(result));
        const auto written = database.run(
            [&](DbSession& session) { return applyRecheckResult(session, item.path, item.isEpisode, result); });
        if (!written) return tl::make_unexpected(written.error().message);
        return result;
    } catch (...) {
        return tl::make_unexpected(exceptionText(std::current_exception()));
    }
}

}  // namespace

IntegrityChecker standardIntegrityChecker() {
    // Shared ownership lets the checker be copied into each background call while the copies use
    // the same runner and service, which live until the last copy is gone.
    auto runner = std::make_shared<const ProcessRunner>();
    auto service = std::make_shared<const IntegrityService>();
    return [runner, service](const QString& path, const std::optional<QString>& expectedHash, std::stop_token stop) {
        return service->checkNow(*runner, path, expectedHash, std::move(stop));
    };
}

DbResult<bool> applyRecheckResult(DbSession& session, const QString& path, bool isEpisode,
                                  const IntegrityResult& result) {
    // Repeats the test made in checkAndWrite because this function can also be called directly;
    // false here means nothing was written.
    if (!result.judged()) return false;
    if (isEpisode) {
        auto row = libraryEpisodeByPath(session, path);
        if (!row) return tl::make_unexpected(row.error());
        // The dereference only unwraps the database result; what is passed on may still be an
        // empty optional, which writeStamp handles.
        return writeStamp<LibraryEpisodes>(session, *row, result);
    }
    auto row = libraryMovieByPath(session, path);
    if (!row) return tl::make_unexpected(row.error());
    return writeStamp<LibraryMovies>(session, *row, result);
}

QString hindranceReason(const IntegrityResult& result) {
    switch (result.hindrance) {
        case CheckHindrance::none:
            return {};
        case CheckHindrance::blockedType:
            return QStringLiteral("files of this type are never opened");
        case CheckHindrance::cannotRead:
            return QStringLiteral("the file could not be read from its drive");
        case CheckHindrance::probeTimedOut:
            return QStringLiteral("the media probe ran out of time");
        case CheckHindrance::probeNotRun:
            return QStringLiteral("the media probe could not be started");
    }
    return {};
}

// The database and processing center are kept as references, so both must outlive the job and its
// background calls.
UnreadableRecheckJob::UnreadableRecheckJob(LibraryDatabase& database, ProcessingCenter& processing,
                                           IntegrityChecker checker, BackgroundRunner runner,
                                           std::function<void()> stampsWritten, QObject* parent)
    : QObject(parent),
      database_(database),
      processing_(processing),
      checker_(std::move(checker)),
      stampsWritten_(std::move(stampsWritten)),
      calls_(this, std::move(runner)) {}

// The new state is in place before the signal goes out, so a slot that reads state() sees the
// change it was told about.
void UnreadableRecheckJob::setState(RecheckState state) {
    state_ = std::move(state);
    Q_EMIT stateChanged();
}

QFuture<std::optional<RecheckOutcome>> UnreadableRecheckJob::recheckUnreadable(std::vector<RecheckItem> items) {
    auto promise = std::make_shared<QPromise<std::optional<RecheckOutcome>>>();
    promise->start();
    QFuture<std::optional<RecheckOutcome>> future = promise->future();
    // The caller gets a future that is already finished and holds no outcome; the running batch is
    // not disturbed.
    if (state_.running() || items.empty()) {
        promise->addResult(std::nullopt);
        promise->finish();
        return future;
    }
    // Taken now because the items are moved into the worker below.
    const int n = static_cast<int>(items.size());
    RecheckState running;
    // The set holds a path once even if two items share it, while the total counts both.
    for (const RecheckItem& item : items) running.pendingPaths.insert(item.path);
    running.total = n;
    // Carried over so that screens can keep showing the previous outcome while the new batch runs.
    running.lastOutcome = state_.lastOutcome;
    // Set before the work is handed over, so a second call made right after this one is already
    // refused.
    setState(running);

    const QString jobId =
        QStringLiteral("recheck-unreadable-%1").arg(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000);
    processing_.startProcessingJob(jobId, batchTitle(n));
    // The worker gets its own checker copy and the items themselves, so it reads no members of the
    // job; `this` is used only inside the lambda it posts to the UI thread.
    calls_.run<std::optional<RecheckOutcome>>(
        [&database = database_, &processing = processing_, checker = checker_, items = std::move(items), jobId, n,
         post = calls_.poster(), this](std::stop_token stop) {
            RecheckOutcome outcome;
            bool stopped = false;
            for (int i = 0; i < n; ++i) {
                const RecheckItem& item = items[static_cast<size_t>(i)];
                // The text names the file being checked while the number tells how many are
                // finished: the first of 4 shows "1 of 4" with progress 0.
                processing.updateProcessingJob(jobId, QStringLiteral("%1 of %2").arg(i + 1).arg(n), i, n);
                const auto checked = checkAndWrite(database, checker, item, stop);
                if (!checked) {
                    qWarning().noquote() << QStringLiteral("UnreadableRecheckJob: ") + item.path + u": " +
                                                checked.error();
                    // A file that could not be checked is noted by name and counted in neither of
                    // the two totals below.
                    outcome.failures << item.fileName + u": " + checked.error();
                } else if (checked->status == IntegrityStatus::ok) {
                    ++outcome.readFine;
                } else {
                    ++outcome.stillUnreadable;
                }
                // Tested after the file has been checked and counted, so a stamp already written
                // stays. A stop noticed after the last file still makes the batch end without an
                // outcome.
                if (stop.stop_requested()) {
                    stopped = true;
                    break;
                }
                // Path and count are copied because the worker moves on before this runs. The
                // state is read and changed on the UI thread, so no lock is needed.
                post([this, path = item.path, done = i + 1] {
                    RecheckState next = state_;
                    next.pendingPaths.remove(path);
                    next.done = done;
                    setState(next);
                });
            }
            const QString failed =
                QStringLiteral("%1 of %2 files could not be checked").arg(outcome.failures.size()).arg(n);
            // The loop breaks rather than returns, so a stopped batch closes its job too. With 3
            // files, 1 failed and 2 fine, the job ends with "1 of 3 files could not be checked"
            // and "2 of 3 read fine now".
            processing.finishProcessingJob(jobId, outcome.failures.isEmpty() ? std::nullopt : std::optional(failed),
                                           false,
                                           QStringLiteral("%1 of %2 read fine now").arg(outcome.readFine).arg(n));
            return stopped ? std::nullopt : std::optional(outcome);
        },
        [this, promise](const std::optional<RecheckOutcome>& outcome) {
            RecheckState idle;
            // A stopped batch has no outcome, so the previous one stays.
            idle.lastOutcome = outcome ? outcome : state_.lastOutcome;
            // Goes idle before the promise finishes, so whoever waits on the future can start the
            // next batch at once.
            setState(idle);
            // Files that failed wrote nothing, so a batch made up only of failures does not call
            // back; one that is still unreadable did get a new stamp and counts.
            if (outcome && outcome->readFine + outcome->stillUnreadable > 0 && stampsWritten_) stampsWritten_();
            promise->addResult(outcome);
            promise->finish();
        });
    return future;
}

// Leaves the batch state and the Processing Center alone, which is what lets it run beside a
// batch.
QFuture<Result<IntegrityResult>> UnreadableRecheckJob::recheckOne(const RecheckItem& item) {
    auto promise = std::make_shared<QPromise<Result<IntegrityResult>>>();
    promise->start();
    QFuture<Result<IntegrityResult>> future = promise->future();
    calls_.run<Result<IntegrityResult>>(
        [&database = database_, checker = checker_, item](std::stop_token stop) {
            return checkAndWrite(database, checker, item, stop);
        },
        [this, promise](const Result<IntegrityResult>& result) {
            // Called before the promise finishes, so the callback has run by the time the result
            // arrives; an error skips it.
            if (result && stampsWritten_) stampsWritten_();
            promise->addResult(result);
            promise->finish();
        });
    return future;
}

}  // namespace vlx
