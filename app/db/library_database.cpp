#include "app/db/library_database.h"

#include "app/core/error_handlers.h"
#include "app/core/error_journal.h"
#include "app/db/schema.h"

#include <QAbstractEventDispatcher>
#include <QDebug>

#include <thread>

namespace vlx {

namespace {

std::mutex processWideMutex;
std::shared_ptr<LibraryDatabase> currentInstance;

}  // namespace

DatabaseClient::DatabaseClient(std::shared_ptr<DatabaseWorker> worker) : worker_(std::move(worker)) {}

DatabaseClient::DatabaseClient(WorkerStarter starter) : starter_(std::move(starter)) {}

void DatabaseClient::submit(DatabaseJob job) {
    std::shared_ptr<DatabaseWorker> worker;
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            if (!worker_ && starter_) {
                worker_ = starter_();
                // Before the first job, so that its notices already reach the listener.
                if (worker_ && started_) std::exchange(started_, {})(worker_);
            }
            worker = worker_;
        }
    }
    if (!worker) {
        const DbError closed = databaseClosedError();
        job(nullptr, &closed);
        return;
    }
    worker->enqueue(std::move(job));
}

void DatabaseClient::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

bool DatabaseClient::isClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::shared_ptr<DatabaseWorker> DatabaseClient::worker() const {
    std::lock_guard lock(mutex_);
    return worker_;
}

void DatabaseClient::onWorkerStarted(std::function<void(const std::shared_ptr<DatabaseWorker>&)> callback) {
    std::lock_guard lock(mutex_);
    if (worker_ && callback) {
        callback(worker_);
        return;
    }
    started_ = std::move(callback);
}

LibraryDatabase::LibraryDatabase(std::shared_ptr<DatabaseClient> client)
    : client_(std::move(client)),
      feed_(std::make_unique<DatabaseChangeFeed>()),
      written_(std::make_shared<WrittenRelay>()) {
    written_->feed = feed_.get();
    // Notices are delivered to the thread that created the instance; a thread
    // without an event loop (a one-off worker thread) would only pile them up.
    if (!QAbstractEventDispatcher::instance()) return;
    tellsChanges_ = true;
    client_->onWorkerStarted([this](const std::shared_ptr<DatabaseWorker>& started) { connectFeed(started); });
}

LibraryDatabase::~LibraryDatabase() {
    endChangeNotices();
}

const std::vector<const TableDef*>& LibraryDatabase::tables() {
    return schemaTables();
}

void LibraryDatabase::connectFeed(const std::shared_ptr<DatabaseWorker>& worker) {
    feedConnection_ = QObject::connect(worker.get(), &DatabaseWorker::tablesChanged, feed_.get(),
                                       &DatabaseChangeFeed::tablesChanged, Qt::QueuedConnection);
    writtenConnection_ =
        QObject::connect(worker.get(), &DatabaseWorker::tablesChanged, [relay = written_](const QStringList& tables) {
            const std::lock_guard lock(relay->mutex);
            if (relay->feed) Q_EMIT relay->feed->tablesWritten(tables);
        });
}

void LibraryDatabase::endChangeNotices() {
    client_->onWorkerStarted({});
    QObject::disconnect(feedConnection_);
    QObject::disconnect(writtenConnection_);
    const std::lock_guard lock(written_->mutex);
    written_->feed = nullptr;
}

void LibraryDatabase::close() {
    if (client_->isClosed()) return;
    endChangeNotices();
    Q_EMIT feed_->closed();
    client_->close();
}

bool LibraryDatabase::isClosed() const {
    return client_->isClosed();
}

std::shared_ptr<LibraryDatabase> currentDatabase() {
    std::lock_guard lock(processWideMutex);
    return currentInstance;
}

void setCurrentDatabase(std::shared_ptr<LibraryDatabase> database) {
    std::lock_guard lock(processWideMutex);
    currentInstance = std::move(database);
}

std::shared_ptr<LibraryDatabase> connectToDatabaseWorker(const std::shared_ptr<DatabaseWorker>& handle) {
    return std::make_shared<LibraryDatabase>(std::make_shared<DatabaseClient>(handle));
}

DbResult<void> closeLibraryDatabase(const std::shared_ptr<LibraryDatabase>& database, std::chrono::milliseconds limit) {
    database->close();
    // A worker left running would outlive the program's statics and could
    // still run queued work while they are torn down.
    const std::shared_ptr<DatabaseWorker> worker = database->client()->worker();
    if (!worker || !database->client()->ownsWorker()) return {};
    worker->shutdown();
    if (!worker->wait(QDeadlineTimer(limit))) {
        return dbFailure(
            DbError::Kind::TimedOut,
            QStringLiteral("The database did not close within %1 s.").arg(static_cast<double>(limit.count()) / 1000));
    }
    return {};
}

namespace detail {

void startOneOffThread(std::function<void()> body) {
    std::thread(std::move(body)).detach();
}

DbError failedWork(const std::exception_ptr& error) {
    const QString message = QStringLiteral("The database work failed: %1").arg(exceptionText(error));
    qWarning().noquote() << QStringLiteral("LibraryDatabase: ") + message;
    recordError(message, QStringLiteral("database"));
    return DbError::of(DbError::Kind::Failed, message);
}

}  // namespace detail

}  // namespace vlx
