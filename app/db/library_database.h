#pragma once

#include "app/db/database_worker.h"
#include "app/db/db_error.h"
#include "app/db/db_session.h"
#include "app/db/row_writes.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace vlx {

class TableDef;

// The schema version this program writes and reads.
inline constexpr int kSchemaVersion = 57;
// How long a blocking call waits for the database unless told otherwise.
inline constexpr std::chrono::milliseconds kDatabaseWaitLimit{30000};
// How long the close sequence waits for the database to close.
inline constexpr std::chrono::milliseconds kDatabaseCloseLimit{3000};

// One client of the database worker: its own way of sending work there. A
// lazy client starts the worker (through its opener) on its first job.
class DatabaseClient {
public:
    using WorkerStarter = std::function<std::shared_ptr<DatabaseWorker>()>;

    explicit DatabaseClient(std::shared_ptr<DatabaseWorker> worker);
    explicit DatabaseClient(WorkerStarter starter);

    void submit(DatabaseJob job);
    // No further job is accepted; jobs already queued still run.
    void close();
    bool isClosed() const;
    // The worker, once started.
    std::shared_ptr<DatabaseWorker> worker() const;
    // Whether this client started its worker (and so ends it on close) rather
    // than joining one that another client runs.
    bool ownsWorker() const { return static_cast<bool>(starter_); }
    // Calls `callback` with the worker: at once when it runs already, else on
    // the thread whose first job starts it. The callback runs while the client
    // holds its lock (so it must not call the client): once a call with an
    // empty callback has returned, an earlier one neither runs nor will run.
    void onWorkerStarted(std::function<void(const std::shared_ptr<DatabaseWorker>&)> callback);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<DatabaseWorker> worker_;
    WorkerStarter starter_;
    std::function<void(const std::shared_ptr<DatabaseWorker>&)> started_;
    bool closed_ = false;
};

// The table-change notices of one database instance. Whole-library lists and
// watched queries re-run when a table they follow is named.
class DatabaseChangeFeed final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Tables written by a finished unit of work (of any client of the worker),
    // expanded by the change rules, sorted.
    void tablesChanged(const QStringList& tables);
    // The same tables, told on the database worker's thread as the unit of
    // work ends, before the next one begins: a cache that answers from inside
    // work on the worker never hands out what a finished write replaced.
    void tablesWritten(const QStringList& tables);
    // The instance was closed; no further notices come.
    void closed();
};

// The one typed handle to the library database. Every statement runs on the
// database worker; an instance is one client of it. Work is a callable taking
// a DbSession& and returning a DbResult; `submit` hands back a future and
// `run` blocks with a time limit.
class LibraryDatabase {
public:
    explicit LibraryDatabase(std::shared_ptr<DatabaseClient> client);
    ~LibraryDatabase();
    LibraryDatabase(const LibraryDatabase&) = delete;
    LibraryDatabase& operator=(const LibraryDatabase&) = delete;

    // The tables of the schema in their fixed order.
    static const std::vector<const TableDef*>& tables();

    template <class F>
    auto submit(F work) -> QFuture<std::invoke_result_t<F&, DbSession&>>;

    // Waits at most `limit` for the work to begin. Work that has not begun by
    // then is withdrawn (it never runs) and the caller gets a TimedOut error;
    // work that has begun is waited for until it ends. Work that throws
    // gives a Failed error (here and in `submit`).
    // Called from inside work on the worker, it runs at once in that session.
    template <class F>
    auto run(F work, std::chrono::milliseconds limit = kDatabaseWaitLimit) -> std::invoke_result_t<F&, DbSession&>;

    DatabaseChangeFeed* changes() const { return feed_.get(); }
    // Whether `changes()` tells anything: an instance made on a thread without
    // an event loop sends no notices.
    bool tellsChanges() const { return tellsChanges_; }
    // Ends the change notices, then this instance's client; queued work still runs.
    void close();
    bool isClosed() const;
    const std::shared_ptr<DatabaseClient>& client() const { return client_; }

private:
    void connectFeed(const std::shared_ptr<DatabaseWorker>& worker);
    // Stops the notices; once it returns none is under way on the worker.
    void endChangeNotices();

    // How the worker's thread reaches the feed at once: a Qt direct
    // connection gives no such promise while its receiver goes on another
    // thread, so the feed is told under this lock, which ending the notices
    // takes before the feed may go.
    struct WrittenRelay {
        std::mutex mutex;
        DatabaseChangeFeed* feed = nullptr;
    };

    std::shared_ptr<DatabaseClient> client_;
    std::unique_ptr<DatabaseChangeFeed> feed_;
    std::shared_ptr<WrittenRelay> written_;
    // Set by the worker-started callback, which may run on another thread
    // under the client's lock; read after that callback has been cleared.
    QMetaObject::Connection feedConnection_;
    QMetaObject::Connection writtenConnection_;
    bool tellsChanges_ = false;
};

// Process-wide references; set and read by start-up and close on the UI thread.
std::shared_ptr<LibraryDatabase> currentDatabase();
void setCurrentDatabase(std::shared_ptr<LibraryDatabase> database);

// A new client of the running worker, with its own change feed.
std::shared_ptr<LibraryDatabase> connectToDatabaseWorker(const std::shared_ptr<DatabaseWorker>& handle);

// Closes `database`. When its client started the worker, the worker is shut
// down too (after the work already queued); this waits up to `limit` for the
// worker to end and reports a TimedOut error when it did not. A client that joined another's
// worker leaves it running.
DbResult<void> closeLibraryDatabase(const std::shared_ptr<LibraryDatabase>& database,
                                    std::chrono::milliseconds limit = kDatabaseCloseLimit);

// Runs `callback(LibraryDatabase&)` on a one-off thread with its own client of
// `database`'s worker, closed afterwards also when the callback fails, so only
// the result reaches the caller. Before that worker exists, or once `database`
// is closed, it runs at once on the calling thread with `database`.
template <class F>
auto runOnDatabaseWorker(F callback, const std::shared_ptr<LibraryDatabase>& database)
    -> QFuture<std::invoke_result_t<F&, LibraryDatabase&>>;

namespace detail {
void startOneOffThread(std::function<void()> body);

// The failure that work which threw gives its caller; the exception is logged
// and kept in the error journal, so nothing a job throws is lost or leaves a
// caller waiting.
DbError failedWork(const std::exception_ptr& error);

template <class R, class F>
R runGuarded(F& work, DbSession& session) {
    try {
        return work(session);
    } catch (...) {
        return R(tl::make_unexpected(failedWork(std::current_exception())));
    }
}
}  // namespace detail

template <class F>
auto LibraryDatabase::submit(F work) -> QFuture<std::invoke_result_t<F&, DbSession&>> {
    using R = std::invoke_result_t<F&, DbSession&>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    client_->submit([promise, work = std::move(work)](DbSession* session, const DbError* failure) mutable {
        promise->addResult(session ? detail::runGuarded<R>(work, *session)
                                   : R(tl::make_unexpected(*failure)));
        promise->finish();
    });
    return future;
}

template <class F>
auto LibraryDatabase::run(F work, std::chrono::milliseconds limit) -> std::invoke_result_t<F&, DbSession&> {
    using R = std::invoke_result_t<F&, DbSession&>;
    const auto worker = client_->worker();
    if (DbSession* session = DbSession::current(); session && worker && worker->isCurrentThread()) {
        if (client_->isClosed()) return tl::make_unexpected(databaseClosedError());
        return detail::runGuarded<R>(work, *session);
    }
    // The caller may give up waiting, but only while the work has not begun:
    // work often refers to the caller's locals, so once it runs the caller
    // waits for it to end, and work whose caller left is never run.
    struct Waiter {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<R> result;
        bool started = false;
        bool abandoned = false;
    };
    auto waiter = std::make_shared<Waiter>();
    client_->submit([waiter, work = std::move(work)](DbSession* session, const DbError* failure) mutable {
        {
            std::lock_guard lock(waiter->mutex);
            if (waiter->abandoned) return;
            waiter->started = true;
        }
        R result = session ? detail::runGuarded<R>(work, *session) : R(tl::make_unexpected(*failure));
        std::lock_guard lock(waiter->mutex);
        waiter->result = std::move(result);
        waiter->done.notify_all();
    });
    std::unique_lock lock(waiter->mutex);
    if (!waiter->done.wait_for(lock, limit, [&] { return waiter->result.has_value(); })) {
        if (waiter->started) {
            waiter->done.wait(lock, [&] { return waiter->result.has_value(); });
            return std::move(*waiter->result);
        }
        waiter->abandoned = true;
        return tl::make_unexpected(DbError::of(
            DbError::Kind::TimedOut,
            QStringLiteral("The database did not answer within %1 s.").arg(static_cast<double>(limit.count()) / 1000)));
    }
    return std::move(*waiter->result);
}

template <class F>
auto runOnDatabaseWorker(F callback, const std::shared_ptr<LibraryDatabase>& database)
    -> QFuture<std::invoke_result_t<F&, LibraryDatabase&>> {
    using R = std::invoke_result_t<F&, LibraryDatabase&>;
    // The library's own worker, never one another library started.
    const std::shared_ptr<DatabaseClient>& client = database->client();
    const std::shared_ptr<DatabaseWorker> handle = client->isClosed() ? nullptr : client->worker();
    if (!handle) return QtFuture::makeReadyFuture(callback(*database));
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    detail::startOneOffThread([promise, handle, callback = std::move(callback)]() mutable {
        const std::shared_ptr<LibraryDatabase> own = connectToDatabaseWorker(handle);
        try {
            promise->addResult(callback(*own));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        (void)closeLibraryDatabase(own);
        promise->finish();
    });
    return future;
}

}  // namespace vlx

namespace vlx {

// Saves `row` with `save` (a session-level save that writes the id into the
// row it is given) on the database worker, waiting at most the default limit,
// and writes the resulting id back into `row`. On a time-out nothing is
// written back, even if the save completes later.
template <class Row, class Save>
DbResult<SaveOutcome> saveOnWorker(LibraryDatabase& database, Row& row, Save save) {
    auto outcome = database.run([copy = row, save](DbSession& session) mutable { return save(session, copy); });
    if (outcome) row.id = outcome->id;
    return outcome;
}

}  // namespace vlx
