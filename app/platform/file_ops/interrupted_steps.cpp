/*
 * Settles leftovers of cut-off steps by what is on disk now rather than by what a record claims.
 * The removing functions ask the path access check first, then examine the entries themselves, and
 * share one helper that unlinks and syncs the folder. The searching functions change nothing: they
 * look for a file by its identity, or climb from a folder to the nearest one that exists. The only
 * state kept is the inode table of FilesBelowFolder, filled once in its constructor and read by
 * its lookup.
 */
#include "app/platform/file_ops/interrupted_steps.h"

#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace vlx {

namespace {

// Uses lstat, so a symbolic link to a regular file does not count as one.
bool isRegularFile(const QString& path) {
    struct stat info {};
    return fileSystemCalls().lstat(QFile::encodeName(path), info) == 0 && S_ISREG(info.st_mode);
}

bool sameBytes(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)) return false;
    if (first.size() != second.size()) return false;
    // Reads 1 MiB at a time, so large files are never held in memory whole. Two empty files skip
    // the loop and count as equal.
    constexpr qint64 kChunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray left = first.read(kChunk);
        // An empty read before the end is a read error and counts as a difference, so a file that
        // can't be read never justifies a removal.
        if (left.isEmpty() || left != second.read(kChunk)) return false;
    }
    return second.atEnd();
}

bool unlinkAndSync(const QString& path) {
    if (fileSystemCalls().unlink(QFile::encodeName(path)) != 0) return false;
    // A failed sync is only logged, so true means the name was unlinked, not that the removal is
    // sure to survive a power loss.
    syncFolderOf(path);
    return true;
}

}  // namespace

bool removeExtraName(const QString& extraName, const QString& keptName, qint64 linksBefore) {
    if (!checkFileOperationAccess(extraName)) return false;
    const auto extra = fileIdentity(extraName);
    // Nothing has the extra name, so there is nothing left to undo; repeating the call after a
    // success is harmless.
    if (!extra) return true;
    struct stat info {};
    if (extra != fileIdentity(keptName) || fileSystemCalls().lstat(QFile::encodeName(extraName), info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    // The step's link adds one name; any other count means the names are not
    // (only) the step's doing. On a folder that ignores letter case two
    // spellings can name one entry: removing one would remove the file, so
    // both must be listed entries too.
    const QFileInfo extraInfo(extraName);
    const QFileInfo keptInfo(keptName);
    // With linksBefore 1 the count must be 2. If the file already had two names and the step never
    // linked, the count is still 2 where 3 is needed, and both names stay.
    if (static_cast<qint64>(info.st_nlink) != linksBefore + 1) return false;
    if (extraInfo.absolutePath() == keptInfo.absolutePath()) {
        const QString folder = extraInfo.absolutePath();
        if (!folderListsExactly(folder, extraInfo.fileName()) || !folderListsExactly(folder, keptInfo.fileName())) {
            return false;
        }
    }
    return unlinkAndSync(extraName);
}

bool removeSourceOfFinishedCopy(const QString& source, const FileRecordFacts& original, const QString& copy,
                                const FileIdentity& copyIdentity) {
    if (!checkFileOperationAccess(source)) return false;
    const auto atSource = fileRecordFacts(source);
    if (!atSource) return true;
    if (atSource->identity != original.identity || atSource->size != original.size) return false;
    // The two identities must differ: if both were one file, the byte comparison would succeed
    // trivially and prove no second copy.
    if (lastingFileIdentity(copy) != copyIdentity || copyIdentity == original.identity) return false;
    // The full comparison comes last because it reads both files; the cheaper checks above settle
    // most mismatches without it.
    if (!isRegularFile(source) || !isRegularFile(copy) || !sameBytes(source, copy)) return false;
    return unlinkAndSync(source);
}

int removeLeftoverPartialCopies(const QString& folder, const QSet<QString>& stillNeeded) {
    if (!checkFileOperationAccess(folder)) return 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".vlx-partial-*")},
                                                     QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int removed = 0;
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        // Compares the path as spelled, so the entries must use the same folder spelling, joined
        // with a single slash.
        if (stillNeeded.contains(path)) continue;
        if (isRegularFile(path) && unlinkAndSync(path)) ++removed;
    }
    return removed;
}

std::optional<QString> findCaseChangeTemporary(const QString& target, const FileIdentity& identity) {
    const QFileInfo info(target);
    // For "Song.mp3" this matches "Song.mp3.vlxcase….tmp". The other form, ".vlxcase-….tmp",
    // carries no target name, so only the identity check below ties it to this file.
    const QString longPrefix = info.fileName() + QStringLiteral(".vlxcase");
    // Names are matched by hand: a file name may hold wildcard characters.
    const QStringList names =
        QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const bool temporary = name.endsWith(QLatin1String(".tmp")) &&
                               (name.startsWith(longPrefix) || name.startsWith(QLatin1String(".vlxcase-")));
        if (!temporary) continue;
        const QString path = info.absolutePath() + QLatin1Char('/') + name;
        if (lastingFileIdentity(path) == identity) return path;
    }
    return std::nullopt;
}

FolderLook lookAtFolder(const QString& folder, const std::optional<FileIdentity>& onFileSystemOf) {
    // Looked at through links, with the file system of what they lead to.
    const auto lookUp = [](const QString& path) -> std::optional<FileIdentity> {
        struct stat info {};
        const QByteArray encoded = QFile::encodeName(path);
        if (::stat(encoded.constData(), &info) != 0) return std::nullopt;
        if (!S_ISDIR(info.st_mode)) return FileIdentity{info.st_dev, info.st_ino, 0};
        return FileIdentity{info.st_dev, info.st_ino, fileSystemIdentifier(path + QStringLiteral("/."))};
    };
    const auto onStepsFileSystem = [&](const FileIdentity& there) {
        return onFileSystemOf && FileIdentity::onSameFileSystem(there, *onFileSystemOf);
    };
    QString missing = QDir::cleanPath(folder);
    if (const auto there = lookUp(missing)) {
        // Without a noted file system there is nothing to compare, so a folder that exists is
        // simply there.
        if (!onFileSystemOf || onStepsFileSystem(*there)) return {FolderReach::There, {}, {}};
        const bool empty = QDir(missing).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return empty ? FolderLook{FolderReach::Away, missing, {}} : FolderLook{FolderReach::There, {}, {}};
    }
    // Reads the errno left by the stat in lookUp, so no call that may change it can go in between.
    // Errors other than a missing entry, such as denied permission, don't prove the folder absent.
    if (errno != ENOENT) return {FolderReach::There, {}, {}};
    // Climbs until a parent exists. For "/media/usb/music" with only "/media" present, missing
    // ends as "/media/usb": Gone if "/media" is on the step's file system, otherwise Away.
    for (;;) {
        const QString parent = QFileInfo(missing).path();
        // The root is its own parent, which ends the climb.
        if (parent == missing) return {FolderReach::Away, missing, {}};
        if (const auto there = lookUp(parent)) {
            if (onStepsFileSystem(*there)) return {FolderReach::Gone, missing, parent};
            return {FolderReach::Away, missing, {}};
        }
        missing = parent;
    }
}

FilesBelowFolder::FilesBelowFolder(const QString& folder, int limit) {
    struct stat top {};
    if (::stat(QFile::encodeName(folder).constData(), &top) != 0 || !S_ISDIR(top.st_mode)) return;
    device_ = top.st_dev;
    fileSystem_ = fileSystemIdentifier(folder + QStringLiteral("/."));
    // Breadth first: a renamed folder lies beside where it was.
    QStringList folders{QDir::cleanPath(folder)};
    int looked = 0;
    // Walks by index because the list grows inside the loop. Folders count towards the limit as
    // well as files.
    for (qsizetype next = 0; next < folders.size() && looked < limit; ++next) {
        const QString current = folders.at(next);
        const QStringList names =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            if (++looked > limit) break;
            const QString path = current + QLatin1Char('/') + name;
            struct stat info {};
            // Skipping entries of another device also keeps mount points out of the queue, so
            // inode numbers in the table stay unique to one file system.
            if (fileSystemCalls().lstat(QFile::encodeName(path), info) != 0 || info.st_dev != device_) continue;
            if (S_ISDIR(info.st_mode)) {
                // A file with several hard links keeps the first path found, the one nearest the
                // top.
                folders << path;
            } else if (S_ISREG(info.st_mode) && !pathOfInode_.contains(info.st_ino)) {
                pathOfInode_.insert(info.st_ino, path);
            }
        }
    }
}

std::optional<QString> FilesBelowFolder::find(const FileIdentity& identity) const {
    const auto found = pathOfInode_.constFind(identity.inode);
    // An inode number means something only within its file system, so the device and file system
    // must match too. If the constructor could not look at the folder, the table is empty and
    // nothing is found.
    if (found == pathOfInode_.cend() || !(FileIdentity{device_, identity.inode, fileSystem_} == identity))
        return std::nullopt;
    return *found;
}

}  // namespace vlx
