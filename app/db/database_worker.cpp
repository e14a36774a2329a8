#include "app/db/database_worker.h"

#include <QDebug>

#include "app/db/table_changes.h"

namespace vlx {

DbError databaseClosedError() {
    return DbError::of(DbError::Kind::Closed, QStringLiteral("The database is closed."));
}

DatabaseWorker::DatabaseWorker(Opener opener) : opener_(std::move(opener)) {
    setObjectName(QStringLiteral("DatabaseWorker"));
}

DatabaseWorker::~DatabaseWorker() {
    shutdown();
    wait();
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
    return QThread::currentThread() == this;
}

std::optional<DatabaseJob> DatabaseWorker::nextJob() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return std::nullopt;
    DatabaseJob job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
}

void DatabaseWorker::run() {
    auto opened = opener_();
    if (!opened) {
        // Every job, queued now or later until shutdown, fails with the open's failure.
        while (auto job = nextJob()) (*job)(nullptr, &opened.error());
        return;
    }
    std::unique_ptr<SqliteConnection> connection = std::move(*opened);
    DbSession session(*connection);
    DbSession::Scope scope(session);
    while (auto job = nextJob()) {
        try {
            (*job)(&session, nullptr);
        } catch (const std::exception& error) {
            // A job that throws must not take the only connection down with it.
            qWarning().noquote() << QStringLiteral("DatabaseWorker: a job failed: ") + QString::fromUtf8(error.what());
        } catch (...) {
            qWarning().noquote() << QStringLiteral("DatabaseWorker: a job failed with an unknown error");
        }
        const std::vector<TableChange> changes = session.takeChanges();
        if (!changes.empty()) Q_EMIT tablesChanged(changedTableNames(expandTableChanges(changes)));
    }
}

}  // namespace vlx
