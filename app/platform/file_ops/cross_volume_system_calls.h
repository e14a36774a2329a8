#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace vlx {

// The calls that copy a file's content and attributes during a move across
// file systems, behind one small interface so that tests can make any of them
// fail (a full disk or a read error at byte N, a sync that fails). Names are
// linked, renamed and removed through FileSystemCalls. Every call returns its
// result, or -errno when it fails; EINTR is retried inside.
// The default implementation calls the kernel and keeps no state, so one
// instance serves any number of threads.
class CrossVolumeSystemCalls {
public:
    virtual ~CrossVolumeSystemCalls() = default;

    virtual int openFile(const QByteArray& path, int flags, mode_t mode);
    virtual int closeFile(int fd);
    // copy_file_range between the current offsets of both descriptors.
    virtual qint64 copyRange(int from, int to, qint64 length);
    virtual qint64 readSome(int fd, char* buffer, qint64 length);
    virtual qint64 writeSome(int fd, const char* data, qint64 length);
    virtual int syncFile(int fd);
    virtual int setMode(int fd, mode_t mode);
    // Access and modification times, as futimens takes them.
    virtual int setTimes(int fd, const timespec times[2]);
    virtual int statOpen(int fd, struct stat* info);
};

// The instance that calls the kernel.
CrossVolumeSystemCalls& kernelCrossVolumeSystemCalls();

}  // namespace vlx
