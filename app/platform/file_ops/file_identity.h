#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

namespace vlx {

// What makes a file itself on this machine: two paths name one file exactly
// when they have one identity (hard links, a case-insensitive folder reached
// through two spellings), and a file noted before its drive was unplugged is
// that file again once the drive is back.
//
// A drive plugged back (into another port, or once other drives took its
// number) gets another device number, while its file system keeps its own
// identifier (drawn from the volume's UUID on the usual file systems of
// drives) and every file keeps its inode. So two identities are one file when
// their inodes agree and they lie on one file system: told by the file
// systems' own identifiers where both have one, else by the device numbers.
// A device number alone never makes two files one: another drive may have
// taken it. `fileSystem` is 0 where it is not known (an identity read from
// a plain `stat`, or noted by an older build).
struct FileIdentity {
    dev_t device;
    ino_t inode;
    quint64 fileSystem = 0;
    bool operator==(const FileIdentity& other) const { return inode == other.inode && onSameFileSystem(*this, other); }
    // The file system half of the rule above.
    static bool onSameFileSystem(const FileIdentity& a, const FileIdentity& b) {
        if (a.fileSystem != 0 && b.fileSystem != 0) return a.fileSystem == b.fileSystem;
        return a.device == b.device;
    }
};

// The identity of whatever is at `path` (a link itself, not what it points
// to), as the machine sees it now (no file system identifier: what it is
// compared with is looked at now too); none when nothing is there or it
// cannot be looked at.
std::optional<FileIdentity> fileIdentity(const QString& path);

// The same with its file system's own identifier: what is written down to
// tell the file again later, and what a file written down earlier is
// compared with (a look more at the disk, so only there).
std::optional<FileIdentity> lastingFileIdentity(const QString& path);

// The own identifier of the file system that holds `path` (the folder of a
// link), as the system gives it (statfs's f_fsid); 0 when it gives none.
quint64 fileSystemIdentifier(const QString& path);

// What the journal keeps of a file before a step: its lasting identity, its
// size and how many names it has, so that recovery can tell the step's own half-done
// work from a file the user arranged that way.
struct FileRecordFacts {
    FileIdentity identity;
    qint64 size;
    qint64 links;
};
std::optional<FileRecordFacts> fileRecordFacts(const QString& path);

// What tells a file again later, also where its identity cannot follow it
// (a copy to another volume keeps neither device nor inode, but its size and
// modification time): lasting identity, size and modification time
// (nanoseconds since the epoch), of whatever is at `path` (a link itself).
struct FileStamp {
    FileIdentity identity;
    qint64 size;
    qint64 modifiedNs;
};
std::optional<FileStamp> fileStamp(const QString& path);

// `fileStamp` for the many files of one pass (a run's record): at any one
// moment a device number names one file system, so its identifier is asked
// once per device number the pass meets. For one pass only: a drive plugged
// in later may take a number the pass met.
class FileStampPass {
public:
    std::optional<FileStamp> stampOf(const QString& path);

private:
    QHash<dev_t, quint64> fileSystems_;
};

}  // namespace vlx
