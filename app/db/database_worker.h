#pragma once

#include "app/db/db_error.h"
#include "app/db/db_session.h"
#include "app/db/sqlite_connection.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vlx {

// A piece of work for the database worker. It receives the session, or, when
// the database could not be opened or is shutting down, the failure instead.
using DatabaseJob = std::function<void(DbSession* session, const DbError* failure)>;

// The thread that owns the one connection to the library database. It opens
// the file as its first step, then runs jobs one at a time in the order they
// arrive. After each job that wrote, it reports the tables the job touched,
// expanded by the change rules. The jobs run on a thread of their own that
// `run` joins, so that once `wait` returns that thread has ended entirely,
// its exit-time clean-up included (see `run`).
class DatabaseWorker final : public QThread {
    Q_OBJECT

public:
    using Opener = std::function<DbResult<std::unique_ptr<SqliteConnection>>()>;

    // The opener runs on the worker thread before the first job.
    explicit DatabaseWorker(Opener opener);
    // Shuts down and waits for the thread to end.
    ~DatabaseWorker() override;

    // Queues a job behind every job queued before it. After shutdown the job
    // receives the "closed" failure at once, on the caller's thread.
    void enqueue(DatabaseJob job);
    // Lets the queued jobs finish, then closes the database file and ends.
    void shutdown();
    // Whether the caller runs on this worker's thread (inside one of its jobs).
    bool isCurrentThread() const;

Q_SIGNALS:
    // The tables that a finished job wrote, sorted.
    void tablesChanged(const QStringList& tables);

protected:
    void run() override;

private:
    // The open and the jobs, on the thread `run` joins.
    void serve();
    std::optional<DatabaseJob> nextJob();
    // The opener's result; an opener that throws is a failed open.
    DbResult<std::unique_ptr<SqliteConnection>> open();
    static void runJob(DatabaseJob& job, DbSession* session, const DbError* failure);

    Opener opener_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DatabaseJob> jobs_;
    bool stopping_ = false;
    std::atomic<std::thread::id> jobsThread_{};
};

DbError databaseClosedError();

}  // namespace vlx
