#include "app/db/wal_checkpointer.h"

#include "app/db/sqlite_connection.h"

#include <sqlcipher/sqlite3.h>

#include <QDebug>

#include <algorithm>

#include <pthread.h>

namespace vlx {

WalCheckpointer::WalCheckpointer(QString path, QByteArray keyHex, CipherPageSize pages)
    : path_(std::move(path)),
      keyHex_(std::move(keyHex)),
      pages_(pages),
      framesPerCopy_(static_cast<int>(kLogBytesPerCopy / static_cast<int>(pages))),
      framesBeforeCopyInLine_(static_cast<int>(kLogBytesBeforeCopyInLine / static_cast<int>(pages))),
      thread_([this](std::stop_token stop) { copyUntilStopped(std::move(stop)); }) {}

WalCheckpointer::~WalCheckpointer() {
    thread_.request_stop();
    {
        std::lock_guard lock(mutex_);
        if (connection_) connection_->interrupt();
    }
    thread_.join();
    keyHex_.fill('\0');
}

void WalCheckpointer::noteLogFrames(int frames) {
    std::lock_guard lock(mutex_);
    logFrames_ = frames;
    if (copyDueLocked()) wake_.notify_one();
}

bool WalCheckpointer::copyDueLocked() const {
    if (unavailable_ || inLine_ || logFrames_ < framesPerCopy_) return false;
    // A log shorter than what was copied has been restarted since.
    return logFrames_ < copiedFrames_ || logFrames_ - copiedFrames_ >= framesPerCopy_;
}

void WalCheckpointer::copyUntilStopped(std::stop_token stop) {
    // A name of its own: a thread takes its creator's name, and this one's
    // time would otherwise be counted as the database worker's.
    pthread_setname_np(pthread_self(), kThreadName);
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [&] { return copyDueLocked(); })) {
        copying_ = true;
        lock.unlock();
        if (!connection_ && !openConnection()) {
            lock.lock();
            unavailable_ = true;
            copying_ = false;
            idle_.notify_all();
            break;
        }
        const auto copied = connection_->copyLogBack();
        lock.lock();
        copying_ = false;
        idle_.notify_all();
        if (copied) {
            // Frames that a reader still holds back are tried again after
            // the next commit, not at once.
            copiedFrames_ = std::max(copied->copiedFrames, logFrames_ - framesPerCopy_ + 1);
        } else {
            // Busy while the worker's connection copies in line, or a passing
            // failure: the next commit that finds a copy due asks again.
            if (!stop.stop_requested() && copied.error().sqliteCode != SQLITE_BUSY) {
                qWarning().noquote() << QStringLiteral("WalCheckpointer: copying the log back failed: ") +
                                            copied.error().message;
            }
            copiedFrames_ = logFrames_;
        }
    }
    std::unique_ptr<SqliteConnection> closing = std::move(connection_);
    lock.unlock();
}

bool WalCheckpointer::openConnection() {
    auto opened = SqliteConnection::open(path_, SqliteConnection::FileCreation::existingOnly);
    const auto failed = [&](const QString& message) {
        qWarning().noquote() << QStringLiteral(
                                    "WalCheckpointer: no connection of its own (%1); the database "
                                    "worker copies the log back itself, past 64 MiB")
                                    .arg(message);
        return false;
    };
    if (!opened) return failed(opened.error().message);
    std::unique_ptr<SqliteConnection> connection = std::move(*opened);
    auto keyed = connection->applyKey(keyHex_, pages_);
    keyHex_.fill('\0');
    if (!keyed) return failed(keyed.error().message);
    // The first read proves the key and opens the log.
    if (auto read = connection->queryValue("SELECT count(*) FROM sqlite_master"); !read) {
        return failed(read.error().message);
    }
    std::lock_guard lock(mutex_);
    connection_ = std::move(connection);
    return true;
}

}  // namespace vlx
