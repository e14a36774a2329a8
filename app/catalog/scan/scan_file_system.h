#pragma once

#include <QDateTime>
#include <QString>

#include "app/base/result.h"

#include <optional>
#include <vector>

namespace vlx {

class Clock;

enum class FsEntryType { file, folder, link, other };

// One entry of a folder listing; symbolic links are reported as links, never
// as what they point to.
struct FsEntry {
    QString name;
    FsEntryType type = FsEntryType::other;
};

// Which file a path names: its device and inode in hexadecimal, joined by
// ":", and its number of hard links.
struct ScannedFileIdentity {
    QString identity;
    qint64 linkCount = 0;
};

// What the scan reads of one file. The times are in UTC.
struct FileFacts {
    qint64 size = 0;
    QDateTime modified;
    std::optional<QDateTime> created;  // when the file system keeps it
    std::optional<ScannedFileIdentity> identity;
};

// The stored size equals the file's, and the stored date (when there is one)
// lies less than 2 s from the file's (stored dates keep whole seconds): the
// file is as the library indexed it. Another size or time is a change,
// whatever else agrees.
bool isUnchangedSinceIndexed(const std::optional<qint64>& storedSize, const std::optional<QDateTime>& storedModified,
                             const FileFacts& facts);

// A new file's facts and its fingerprint (`computeFileHash`).
struct FactsAndFingerprint {
    FileFacts facts;
    QString fingerprint;
};

// The file-system calls of the scan, behind one layer so that tests can make a
// folder unreadable. Every call is safe from any thread and never follows a
// symbolic link in the last component.
class ScanFileSystem {
public:
    virtual ~ScanFileSystem() = default;
    // The entries of one folder (not recursive), or a sentence why it cannot be listed.
    virtual Result<std::vector<FsEntry>> listFolder(const QString& folder) const = 0;
    virtual std::optional<FileFacts> fileFacts(const QString& path) const = 0;
    // `fileFacts` and the fingerprint together; nothing when there are no facts.
    // The real file system reads both through one open of a regular file.
    virtual std::optional<FactsAndFingerprint> factsAndFingerprint(const QString& path, const Clock& clock) const;
    virtual bool isFolder(const QString& path) const = 0;
    virtual bool exists(const QString& path) const = 0;
};

// The real file system of this machine.
const ScanFileSystem& localFileSystem();

}  // namespace vlx
