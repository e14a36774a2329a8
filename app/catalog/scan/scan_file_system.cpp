/*
 * Reads the local file system for the library scan through Linux calls: the entries of a folder
 * with their types, and the size, times and identity of a file. Callers reach one shared object
 * without state through localFileSystem and see only the ScanFileSystem interface. Paths are
 * encoded to the system's bytes just before each direct call. A folder that cannot be listed
 * yields a message, a file without facts an empty optional. isUnchangedSinceIndexed compares such
 * facts with the stored size and date.
 */
#include "app/catalog/scan/scan_file_system.h"

#include "app/core/file_hash.h"
#include "app/platform/regular_file_reader.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vlx {
namespace {

// In UTC: a local time would cost a look at the time zone for every file.
QDateTime fromTimestamp(const struct statx_timestamp& stamp) {
    // The nanoseconds count forward from the second, also before 1970, and are cut to whole
    // milliseconds: 1700000000 s and 987654321 ns give 1700000000987.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1'000'000,
                                          Qt::UTC);
}

FsEntryType typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FsEntryType::file;
    if (S_ISDIR(mode)) return FsEntryType::folder;
    if (S_ISLNK(mode)) return FsEntryType::link;
    return FsEntryType::other;
}

// A file system may leave out part of what is asked for here, so factsOf looks at stx_mask before
// it uses the birth time, the inode or the link count.
constexpr unsigned int kFactsMask = STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_INO | STATX_NLINK;

FileFacts factsOf(const struct statx& facts) {
    FileFacts result;
    result.size = static_cast<qint64>(facts.stx_size);
    result.modified = fromTimestamp(facts.stx_mtime);
    if (facts.stx_mask & STATX_BTIME) result.created = fromTimestamp(facts.stx_btime);
    // Both bits must be set, or the identity stays absent rather than holding a zero inode. Device
    // 8:1 with inode 255 gives "801:ff".
    if ((facts.stx_mask & (STATX_INO | STATX_NLINK)) == (STATX_INO | STATX_NLINK)) {
        // Put together without a pattern: every file of a scan is read here.
        result.identity = ScannedFileIdentity{
            QString::number(static_cast<qulonglong>(makedev(facts.stx_dev_major, facts.stx_dev_minor)), 16) +
                QLatin1Char(':') + QString::number(static_cast<qulonglong>(facts.stx_ino), 16),
            static_cast<qint64>(facts.stx_nlink)};
    }
    return result;
}

class LocalFileSystem final : public ScanFileSystem {
public:
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override {
        const QByteArray native = QFile::encodeName(folder);
        DIR* dir = ::opendir(native.constData());
        if (!dir)
            return tl::make_unexpected(
                QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        std::vector<FsEntry> entries;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            FsEntryType type = FsEntryType::other;
            switch (entry->d_type) {
                case DT_REG:
                    type = FsEntryType::file;
                    break;
                case DT_DIR:
                    type = FsEntryType::folder;
                    break;
                case DT_LNK:
                    type = FsEntryType::link;
                    break;
                // Some file systems do not give the type with the entry; only then is a second
                // call per entry paid for. It does not follow a link, so a link is still reported
                // as one.
                case DT_UNKNOWN: {
                    struct stat facts {};
                    if (::fstatat(::dirfd(dir), name, &facts, AT_SYMLINK_NOFOLLOW) == 0)
                        type = typeOfMode(facts.st_mode);
                    break;
                }
                default:
                    break;
            }
            entries.push_back({QFile::decodeName(name), type});
        }
        // Saved before closedir, which may set errno itself.
        const int failure = errno;
        ::closedir(dir);
        if (failure != 0) {
            return tl::make_unexpected(
                QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(failure))));
        }
        return entries;
    }

    std::optional<FileFacts> fileFacts(const QString& path) const override {
        struct statx facts {};
        const QByteArray native = QFile::encodeName(path);
        // For a link these are the facts of the link itself, not of its target.
        if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, kFactsMask, &facts) != 0) {
            return std::nullopt;
        }
        return factsOf(facts);
    }

    std::optional<FactsAndFingerprint> factsAndFingerprint(const QString& path, const Clock& clock) const override {
        // A regular file is opened once, described and read through the same
        // descriptor; anything else (a link, a file that cannot be opened)
        // takes the two calls, which tell each case apart as they always have.
        const platform::RegularFileReader file(path, platform::RegularFileReader::LastLink::refuse);
        struct statx facts {};
        // The qualified name calls the base version directly; a plain call would enter this
        // override again without end. The base version comes back to this class through the
        // virtual fileFacts.
        if (!file.describe(facts, kFactsMask)) return ScanFileSystem::factsAndFingerprint(path, clock);
        return FactsAndFingerprint{factsOf(facts), computeFileHash(file, path, clock)};
    }

    bool isFolder(const QString& path) const override {
        struct stat facts {};
        // stat follows links, so a link to a folder answers true here.
        return ::stat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISDIR(facts.st_mode);
    }

    bool exists(const QString& path) const override {
        struct stat facts {};
        // lstat looks at the link itself, so a link whose target is gone still exists.
        return ::lstat(QFile::encodeName(path).constData(), &facts) == 0;
    }
};

}  // namespace

std::optional<FactsAndFingerprint> ScanFileSystem::factsAndFingerprint(const QString& path, const Clock& clock) const {
    // Virtual: a subclass that replaces only fileFacts also changes what this yields, and without
    // facts the file's content is not hashed.
    std::optional<FileFacts> facts = fileFacts(path);
    if (!facts) return std::nullopt;
    return FactsAndFingerprint{std::move(*facts), computeFileHash(path, clock)};
}

bool isUnchangedSinceIndexed(const std::optional<qint64>& storedSize, const std::optional<QDateTime>& storedModified,
                             const FileFacts& facts) {
    if (!storedSize || *storedSize != facts.size) return false;
    // Without a stored date the equal size alone decides.
    if (!storedModified) return true;
    // The sign does not matter, and the limit is exclusive: a file at 10:00:05.900 against a
    // stored 10:00:05 is 900 ms off and unchanged, while exactly 2000 ms is a change.
    return std::llabs(storedModified->msecsTo(facts.modified)) < 2000;
}

const ScanFileSystem& localFileSystem() {
    static const LocalFileSystem fileSystem;
    return fileSystem;
}

}  // namespace vlx
