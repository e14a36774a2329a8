#pragma once

#include <QByteArray>

#include <sys/stat.h>

namespace vlx {

// The few system calls that rename and inspect files. Each is the system's
// own; they are virtual so that tests can make one of them fail the way real
// file systems do (a name appearing between a check and a rename, no
// RENAME_NOREPLACE, no hard links, another volume) and leave the others to the
// system. Paths are the file system's bytes (QFile::encodeName). Every call
// returns 0 on success or the errno value; none of them touches errno's
// meaning for the caller.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    // renameat2 with RENAME_NOREPLACE: never replaces an existing name.
    virtual int renameNoReplace(const QByteArray& from, const QByteArray& to);
    virtual int link(const QByteArray& from, const QByteArray& to);
    virtual int unlink(const QByteArray& path);
    // rename(2), which replaces an existing name: for a user's file only ever
    // called right after lstat found the target absent, on file systems that
    // offer nothing safer; the program's own files (replaceOwnFile, its tool
    // binaries) take it to put a finished file in place of the old one.
    virtual int replacingRename(const QByteArray& from, const QByteArray& to);
    // lstat: a link is described, not followed.
    virtual int lstat(const QByteArray& path, struct stat& info);
    virtual int syncFolder(const QByteArray& folder);
    // unlinkat: removes `name` below the open folder `folder` (AT_REMOVEDIR in
    // `flags` for an empty folder); a link is removed, never followed.
    virtual int unlinkAt(int folder, const QByteArray& name, int flags);
    // renameat2 with RENAME_EXCHANGE: the two names swap their files in one
    // step, so neither is ever missing or lost.
    virtual int exchange(const QByteArray& first, const QByteArray& second);
};

// The calls in use: the system's own unless a test installed others.
FileSystemCalls& fileSystemCalls();

// Installs `calls` for the lifetime of this object (tests). Install before
// starting the threads that use them.
class ScopedFileSystemCalls {
public:
    explicit ScopedFileSystemCalls(FileSystemCalls& calls);
    ~ScopedFileSystemCalls();
    ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
    ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

private:
    FileSystemCalls* previous_;
};

}  // namespace vlx
