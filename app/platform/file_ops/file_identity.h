#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

namespace vlx {

// What makes a file itself on this machine: two paths name one file exactly
// when they have one identity (hard links, a case-insensitive folder reached
// through two spellings).
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of whatever is at `path` (a link itself, not what it points
// to); none when nothing is there or it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const QString& path);

// What the journal keeps of a file before a step: its identity, its size and
// how many names it has, so that recovery can tell the step's own half-done
// work from a file the user arranged that way.
struct FileRecordFacts {
    FileIdentity identity;
    qint64 size;
    qint64 links;
};
std::optional<FileRecordFacts> fileRecordFacts(const QString& path);

// What tells a file again later, also where its identity cannot follow it
// (a copy to another volume keeps neither device nor inode, but its size and
// modification time): identity, size and modification time (nanoseconds
// since the epoch), of whatever is at `path` (a link itself).
struct FileStamp {
    FileIdentity identity;
    qint64 size;
    qint64 modifiedNs;
};
std::optional<FileStamp> fileStamp(const QString& path);

}  // namespace vlx
