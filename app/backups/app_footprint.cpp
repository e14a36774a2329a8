#include "app/backups/app_footprint.h"

#include "app/identify/metadata/poster_art_cache.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/system_error_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <functional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

struct KindPaths {
    FootprintKind kind;
    QStringList paths;
};

// The kinds that own paths, in the order a path is matched against them.
const std::vector<KindPaths>& kindPaths() {
    static const std::vector<KindPaths> paths = {
        {FootprintKind::models, {QStringLiteral("ai/models")}},
        {FootprintKind::artworkCache, {QStringLiteral("cache/poster_art")}},
        {FootprintKind::debugReports, {QStringLiteral("debug"), QStringLiteral("dev_screenshots")}},
        {FootprintKind::database,
         {QStringLiteral("velmora.sqlite"), QStringLiteral("velmora.sqlite-wal"),
          QStringLiteral("velmora.sqlite-shm")}},
    };
    return paths;
}

QStringList pathsOf(FootprintKind kind) {
    for (const KindPaths& owned : kindPaths()) {
        if (owned.kind == kind) return owned.paths;
    }
    return {};
}

// One regular file found by a walk: its path relative to the walked folder
// and its length.
using FileVisitor = std::function<void(const QString& relativePath, qint64 length)>;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }
    // Hands the descriptor to fdopendir, which closes it from then on.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The names in the open folder `fd` (taking the descriptor over).
Result<std::vector<QByteArray>> namesIn(int fd) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return tl::make_unexpected(systemErrorText(error));
    }
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return tl::make_unexpected(systemErrorText(error));
    return names;
}

// Walks the folder open as `fd` below `prefix`. Each folder is opened relative
// to its parent and refused when it is a link, so a folder swapped for a link
// during the walk cannot lead it out.
Result<void> walkOpenFolder(int fd, const QString& prefix, const FileVisitor& visit) {
    Descriptor folder(fd);
    const int listing = ::dup(folder.fd());
    if (listing < 0) return tl::make_unexpected(lastSystemErrorText());
    auto names = namesIn(listing);
    if (!names) return tl::make_unexpected(prefix + QStringLiteral(": ") + names.error());
    for (const QByteArray& name : *names) {
        const QString relative = prefix.isEmpty() ? QFile::decodeName(name) : prefix + u'/' + QFile::decodeName(name);
        struct stat info {};
        // A length that cannot be read leaves the file out.
        if (::fstatat(folder.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode)) {
            visit(relative, static_cast<qint64>(info.st_size));
        } else if (S_ISDIR(info.st_mode)) {
            const int child = ::openat(folder.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) return tl::make_unexpected(relative + QStringLiteral(": ") + lastSystemErrorText());
            if (auto walked = walkOpenFolder(child, relative, visit); !walked) return walked;
        }
    }
    return {};
}

// Every regular file below `folder`, links not followed. A folder that is not
// there has no files.
Result<void> walkFiles(const QString& folder, const FileVisitor& visit) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return tl::make_unexpected(lastSystemErrorText());
    }
    return walkOpenFolder(fd, QString(), visit);
}

qint64 artworkCacheBytes(const QString& appDataFolder) {
    qint64 bytes = 0;
    for (const QString& path : pathsOf(FootprintKind::artworkCache)) {
        // Unreadable parts are left out of the count; the difference stays honest.
        (void)walkFiles(QDir(appDataFolder).filePath(path), [&](const QString&, qint64 length) { bytes += length; });
    }
    return bytes;
}

}  // namespace

QString footprintKindName(FootprintKind kind) {
    switch (kind) {
        case FootprintKind::models:
            return QStringLiteral("models");
        case FootprintKind::artworkCache:
            return QStringLiteral("artworkCache");
        case FootprintKind::debugReports:
            return QStringLiteral("debugReports");
        case FootprintKind::database:
            return QStringLiteral("database");
        case FootprintKind::other:
            break;
    }
    return QStringLiteral("other");
}

QString footprintKindLabel(FootprintKind kind) {
    switch (kind) {
        case FootprintKind::models:
            return QStringLiteral("Speech and translation models");
        case FootprintKind::artworkCache:
            return QStringLiteral("Artwork cache");
        case FootprintKind::debugReports:
            return QStringLiteral("Debug reports and screenshots");
        case FootprintKind::database:
            return QStringLiteral("Library database");
        case FootprintKind::other:
            break;
    }
    return QStringLiteral("Everything else");
}

std::optional<QString> footprintKindNote(FootprintKind kind) {
    switch (kind) {
        case FootprintKind::models:
            return QStringLiteral("Remove individual models in Settings \u2192 AI Models.");
        case FootprintKind::database:
            return QStringLiteral("Your library. Back it up under Backup schedule.");
        case FootprintKind::other:
            return QStringLiteral("Preferences, history and small state files.");
        case FootprintKind::artworkCache:
        case FootprintKind::debugReports:
            break;
    }
    return std::nullopt;
}

bool isClearableFootprintKind(FootprintKind kind) {
    return kind == FootprintKind::artworkCache || kind == FootprintKind::debugReports;
}

FootprintKind footprintKindOf(const QString& relativePath) {
    QString path = relativePath;
    path.replace(u'\\', u'/');
    for (const KindPaths& owned : kindPaths()) {
        for (const QString& owns : owned.paths) {
            if (path == owns || path.startsWith(owns + u'/')) return owned.kind;
        }
    }
    return FootprintKind::other;
}

AppFootprint::AppFootprint(QString appDataFolder) : folder_(std::move(appDataFolder)) {}

FootprintReport AppFootprint::measureAppFootprint() const {
    std::array<FootprintEntry, std::size(kFootprintKinds)> entries;
    const auto walked = walkFiles(folder_, [&](const QString& relative, qint64 length) {
        FootprintEntry& entry = entries[static_cast<size_t>(footprintKindOf(relative))];
        entry.bytes += length;
        ++entry.fileCount;
    });
    if (!walked) {
        qWarning().noquote()
            << QStringLiteral("AppFootprint: could not finish walking %1 (%2)").arg(folder_, walked.error());
    }
    FootprintReport report;
    report.folder = folder_;
    for (FootprintKind kind : kFootprintKinds) {
        FootprintEntry entry = entries[static_cast<size_t>(kind)];
        entry.kind = kind;
        entry.label = footprintKindLabel(kind);
        entry.clearable = isClearableFootprintKind(kind);
        entry.note = footprintKindNote(kind);
        report.totalBytes += entry.bytes;
        report.entries.push_back(entry);
    }
    return report;
}

Result<qint64> AppFootprint::clearFootprintKind(FootprintKind kind) const {
    switch (kind) {
        case FootprintKind::artworkCache:
            return clearArtworkCache();
        case FootprintKind::debugReports:
            return clearDebugReports();
        case FootprintKind::models:
        case FootprintKind::database:
        case FootprintKind::other:
            break;
    }
    return tl::make_unexpected(footprintKindName(kind) + QStringLiteral(" is not clearable from here"));
}

qint64 AppFootprint::clearArtworkCache() const {
    const qint64 before = artworkCacheBytes(folder_);
    PosterArtCache::Options options;
    options.baseFolder = folder_;
    PosterArtCache cache(options);
    if (const std::optional<QString> artFolder = cache.posterArtDirectory()) {
        // The cache keeps its pictures flat; anything below a sub-folder is not its own.
        const QDir art(*artFolder);
        for (const QString& name : art.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // A file in use stays; it goes with the next clearing or the age limit.
            (void)removeFile(art.filePath(name));
        }
    }
    return before - artworkCacheBytes(folder_);
}

qint64 AppFootprint::clearDebugReports() const {
    qint64 freed = 0;
    for (const QString& path : pathsOf(FootprintKind::debugReports)) {
        const QString folder = QDir(folder_).filePath(path);
        if (!isRealFolder(folder)) continue;
        const auto walked = walkFiles(folder, [&](const QString& relative, qint64 length) {
            const RemovalResult removed = removeFile(QDir(folder).filePath(relative));
            if (removed.outcome == RemovalOutcome::Removed) freed += length;
        });
        QString problem = walked ? QString() : walked.error();
        // What the walk could not reach goes with the folder, or stays and is logged.
        const FolderRemovalResult removed = removeFolderTree(folder);
        if (problem.isEmpty() && !removed.complete) problem = removed.message;
        if (!problem.isEmpty()) {
            qWarning().noquote() << QStringLiteral("AppFootprint: clearing %1 stopped early (%2)").arg(folder, problem);
        }
    }
    return freed;
}

}  // namespace vlx
