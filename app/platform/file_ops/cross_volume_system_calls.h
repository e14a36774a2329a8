#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace vlx {

// The few system calls a move across file systems makes, behind one small
// interface so that tests can make any of them fail (a full disk at byte N, a
// file that appears at the target, a link the file system refuses). Every
// call returns its result, or -errno when it fails; EINTR is retried inside.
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
    virtual int linkName(const QByteArray& existing, const QByteArray& newName);
    // renameat2 with RENAME_NOREPLACE.
    virtual int renameNoReplace(const QByteArray& from, const QByteArray& to);
    // Plain rename(2), which silently replaces an existing `to`: only for file
    // systems that offer neither link nor a rename that never replaces.
    virtual int renameReplacing(const QByteArray& from, const QByteArray& to);
    virtual int unlinkName(const QByteArray& path);
    // lstat: a link is reported as itself, never followed.
    virtual int statName(const QByteArray& path, struct stat* info);
    virtual int statOpen(int fd, struct stat* info);
};

// The instance that calls the kernel.
CrossVolumeSystemCalls& kernelCrossVolumeSystemCalls();

}  // namespace vlx
