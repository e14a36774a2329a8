#pragma once

#include <QString>

#include <chrono>

#include "app/base/result.h"

namespace vlx::platform {

// An exclusive advisory lock on a whole file (flock), shared by every process
// that opens the same lock file. Released when the object is destroyed.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Opens (creating when missing) the lock file and tries to take the lock
    // every `retryEvery` until `timeout` has passed. Yields the held lock, or an
    // error text: "timeout" when another holder kept it, otherwise the OS error.
    enum class Failure { TimedOut, SystemError };
    struct Error {
        Failure failure;
        QString message;
    };
    static Result<FileLock, Error> acquire(const QString& lockFilePath, std::chrono::milliseconds timeout,
                                                 std::chrono::milliseconds retryEvery = std::chrono::milliseconds(50));

    bool held() const { return fd_ >= 0; }
    void release();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace vlx::platform
