#pragma once

#include "app/db/sqlite_connection.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace vlx {

// Copies the write-ahead log back into the database file on a thread and a
// connection of its own, so that the commits of the database worker never
// wait for a checkpoint: a checkpoint reads and writes every page it copies
// and syncs both files, which inside a commit stalled a large write for a
// quarter of a second.
//
// The worker's connection reports the log's length after each commit
// (`noteLogFrames`); once kLogBytesPerCopy of frames wait that this thread has
// not copied, it runs a passive checkpoint, which never blocks the writer. The
// log is restarted by the worker's next write after a complete copy; because
// back-to-back writes leave no moment for that, the worker's connection still
// runs a checkpoint itself past kLogBytesBeforeCopyInLine (`copyInLine`), which then finds almost everything copied.
// Only one checkpoint runs at a time, so that one first waits for a copy of this thread under way: given up instead, a
// loaded machine whose thread was always mid-copy at commit time let the log grow without end. The connection is opened
// (never creating the file) on the thread when the first copy is due; a failure to open it is logged once and leaves
// checkpoints to the worker's connection.
class WalCheckpointer {
public:
    // Lengths of the log's pages, without their frame headers.
    static constexpr qint64 kLogBytesPerCopy = 4LL * 1024 * 1024;
    static constexpr qint64 kLogBytesBeforeCopyInLine = 64LL * 1024 * 1024;
    // The thread's name as the system lists it (at most 15 bytes).
    static constexpr const char* kThreadName = "vlx-wal-copy";

    // `pages` is the page size of the connection that owns it.
    WalCheckpointer(QString path, QByteArray keyHex, CipherPageSize pages);
    // Interrupts a copy under way and waits for the thread, which closes its
    // connection: the worker's connection must close last, so that it removes
    // the log and shared-memory files.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    int framesBeforeCopyInLine() const { return framesBeforeCopyInLine_; }
    // After a commit: the log now holds `frames` frames.
    void noteLogFrames(int frames);
    // On the worker's connection past the in-line bound: waits for a copy of
    // this thread under way, keeps the thread from starting another, and
    // runs `copy`.
    template <class F>
    void copyInLine(F&& copy) {
        {
            std::unique_lock lock(mutex_);
            inLine_ = true;
            idle_.wait(lock, [&] { return !copying_; });
        }
        copy();
        std::lock_guard lock(mutex_);
        inLine_ = false;
    }

private:
    bool copyDueLocked() const;
    void copyUntilStopped(std::stop_token stop);
    bool openConnection();

    const QString path_;
    QByteArray keyHex_;  // wiped once the connection is open
    const CipherPageSize pages_;
    const int framesPerCopy_;
    const int framesBeforeCopyInLine_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;  // a copy of the thread has ended
    bool copying_ = false;
    bool inLine_ = false;
    int logFrames_ = 0;
    int copiedFrames_ = 0;
    bool unavailable_ = false;
    std::unique_ptr<SqliteConnection> connection_;  // the thread's; the destructor only interrupts it
    std::jthread thread_;                           // last: it starts once everything above is in place
};

}  // namespace vlx
