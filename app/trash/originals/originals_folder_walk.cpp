/*
 * Finds "_originals" folders with a depth-first walk and lists the video files directly inside a
 * given folder. The walk keeps its own stack of paths instead of recursing, and remembers the
 * device and inode of folders it enters in a set that outlives the call, so one finder used for
 * several roots skips what an earlier root covered. Folders are listed through the ScanFileSystem
 * handed in, while file times are read by lstat.
 */
#include "app/trash/originals/originals_folder_walk.h"

#include "app/catalog/scan/scan_file_system.h"
#include "app/core/file_name_split.h"
#include "app/file_changes/path_parts.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_system_calls.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace vlx {
namespace {

bool hasVideoExtension(const QString& name) {
    static const QSet<QString> extensions{QStringLiteral("mkv"),  QStringLiteral("mp4"),  QStringLiteral("avi"),
                                          QStringLiteral("mov"),  QStringLiteral("wmv"),  QStringLiteral("flv"),
                                          QStringLiteral("webm"), QStringLiteral("m4v"),  QStringLiteral("ts"),
                                          QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("3gp"),
                                          QStringLiteral("ogv"),  QStringLiteral("vob"),  QStringLiteral("divx")};
    return extensions.contains(fileExtensionOf(name).toLower());
}

// 5 s and 250,000,000 ns give 5250; anything below a millisecond is dropped.
qint64 millisecondsOf(const timespec& time) {
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

}  // namespace

Result<void> OriginalsFolderFinder::walk(
    const QString& root, const std::function<void(const QString& folder)>& visit,
    const std::function<void(const QString& folder, const QString& error)>& skipped, std::stop_token stop) {
    std::vector<QString> pending{root};
    while (!pending.empty() && !stop.stop_requested()) {
        const QString folder = std::move(pending.back());
        pending.pop_back();
        const bool isRoot = folder == root;
        // A folder whose identity cannot be read is still tried: the listing below decides whether
        // it can be entered.
        if (const auto identity = fileIdentity(folder)) {
            if (!entered_.insert({identity->device, identity->inode}).second) continue;
        }
        const auto entries = disk_.listFolder(folder);
        if (!entries) {
            if (isRoot) return tl::make_unexpected(entries.error());
            skipped(folder, entries.error());
            continue;
        }
        for (const FsEntry& entry : *entries) {
            if (entry.type != FsEntryType::folder) continue;
            const QString path = childPath(folder, entry.name);
            // Reported while its parent is listed and still walked afterwards, so an "_originals"
            // nested inside it is found too. A root of that name is not reported itself.
            if (entry.name == QStringLiteral("_originals")) visit(path);
            pending.push_back(path);
        }
    }
    // A stopped walk ends here as well, so success does not prove that the whole tree was seen.
    return {};
}

Result<std::vector<OriginalsFolderFile>> videoFilesIn(const ScanFileSystem& disk,
                                                                     const QString& folder) {
    const auto entries = disk.listFolder(folder);
    if (!entries) return tl::make_unexpected(entries.error());
    std::vector<OriginalsFolderFile> files;
    for (const FsEntry& entry : *entries) {
        if (entry.type != FsEntryType::file || !hasVideoExtension(entry.name)) continue;
        const QString path = childPath(folder, entry.name);
        struct stat info {};
        if (fileSystemCalls().lstat(QFile::encodeName(path), info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A rename can keep the last-modified time and move only the status-change time on, so an
        // old film put here lately can still count as lately changed.
        const qint64 changed = std::max(millisecondsOf(info.st_mtim), millisecondsOf(info.st_ctim));
        files.push_back({path, QDateTime::fromMSecsSinceEpoch(changed)});
    }
    return files;
}

}  // namespace vlx
