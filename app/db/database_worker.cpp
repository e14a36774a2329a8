#include "app/db/database_worker.h"

#include <QDebug>

#include "app/db/table_changes.h"

#include <thread>

namespace vlx {

DbError databaseClosedError() {
    return DbError::of(DbError::Kind::Closed, QStringLiteral("The database is closed."));
}

DatabaseWorker::DatabaseWorker(Opener opener) : opener_(std::move(opener)) {
    setObjectName(QStringLiteral("DatabaseWorker"));
}

DatabaseWorker::~DatabaseWorker() {
    shutdown();
    // Never from a job: the thread that runs the jobs cannot wait for itself.
    if (!isCurrentThread()) wait();
}

void DatabaseWorker::enqueue(DatabaseJob job) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    const DbError closed = databaseClosedError();
    job(nullptr, &closed);
}

void DatabaseWorker::shutdown() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
}

bool DatabaseWorker::isCurrentThread() const {
    return std::this_thread::get_id() == jobsThread_.load();
}

std::optional<DatabaseJob> DatabaseWorker::nextJob() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return std::nullopt;
    DatabaseJob job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
}

// A job that throws must not take the only connection, or the thread, down
// with it. Jobs of LibraryDatabase report their work's failure themselves;
// this is the barrier for any other job.
void DatabaseWorker::runJob(DatabaseJob& job, DbSession* session, const DbError* failure) {
    try {
        job(session, failure);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("DatabaseWorker: a job failed: ") + QString::fromUtf8(error.what());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("DatabaseWorker: a job failed with an unknown error");
    }
}

DbResult<std::unique_ptr<SqliteConnection>> DatabaseWorker::open() {
    QString what = QStringLiteral("an unknown error");
    try {
        return opener_();
    } catch (const std::exception& error) {
        what = QString::fromUtf8(error.what());
    } catch (...) {
    }
    qWarning().noquote() << QStringLiteral("DatabaseWorker: opening the database failed: ") + what;
    return dbFailure(DbError::Kind::Failed, QStringLiteral("The database could not be opened: %1").arg(what));
}

// QThread reports its thread finished (and `wait` returns) before that thread
// has run its exit-time clean-up, where the libraries the connection used
// free their per-thread state: OpenSSL, under SQLCipher, frees its random
// generators there. A program that closed the library and returned from main
// meanwhile ran OpenSSL's exit handler beside that clean-up, and the two
// corrupted the heap. The thread that used them is joined here instead.
void DatabaseWorker::run() {
    std::thread jobs([this] { serve(); });
    jobs.join();
    // An ended thread's id may be given to a new one.
    jobsThread_.store({});
}

void DatabaseWorker::serve() {
    jobsThread_.store(std::this_thread::get_id());
    auto opened = open();
    if (!opened) {
        // Every job, queued now or later until shutdown, fails with the open's failure.
        while (auto job = nextJob()) runJob(*job, nullptr, &opened.error());
        return;
    }
    std::unique_ptr<SqliteConnection> connection = std::move(*opened);
    DbSession session(*connection);
    DbSession::Scope scope(session);
    while (auto job = nextJob()) {
        runJob(*job, &session, nullptr);
        const std::vector<TableChange> changes = session.takeChanges();
        if (!changes.empty()) Q_EMIT tablesChanged(changedTableNames(expandTableChanges(changes)));
    }
}

}  // namespace vlx
