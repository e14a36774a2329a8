#pragma once

#include <QString>

struct statx;

namespace vlx::platform {

// A regular file opened by its path for reading, with its size from the same
// open descriptor. Links are followed, as an open does, unless refused. A folder, a pipe, a
// device or a socket is never read: it is `notAFile` (a pipe is opened without
// waiting for a writer, so asking never blocks). Its access time stays as it
// was where the file's owner reads it. Closed when destroyed.
class RegularFileReader {
public:
    enum class State { opened, notAFile, unreadable };
    // Whether a link in the last part of the path is followed or is no file.
    enum class LastLink { follow, refuse };

    explicit RegularFileReader(const QString& path, LastLink lastLink = LastLink::follow);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    State state() const { return state_; }
    // The size when opened (0 unless `opened`).
    qint64 size() const { return size_; }
    // Reads up to `length` bytes at `offset`, retrying when interrupted: the
    // count read (0 at the end of the file) or -1 on a read error.
    qint64 readAt(char* into, qint64 length, qint64 offset) const;
    // The open file's facts (statx with `mask`), so that they are of the file
    // read and cost no second look-up of its path; false unless `opened`.
    bool describe(struct statx& facts, unsigned int mask) const;

private:
    int fd_ = -1;
    State state_ = State::notAFile;
    qint64 size_ = 0;
};

// Whether anything stands at `path` (a broken link counts as nothing).
bool pathExists(const QString& path);

}  // namespace vlx::platform
