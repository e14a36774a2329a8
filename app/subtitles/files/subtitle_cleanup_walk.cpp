/*
 * Walks the library's files and decides whether a subtitle still has a video. LibraryWalk recurses
 * through the roots, recognising folders by device and inode rather than by path, and passes each
 * file to the visitor. The orphan check works on a single subtitle path and asks a VideoStemCache
 * for the videos near it. Where a folder can't be listed, the check keeps the subtitle.
 */
#include "app/subtitles/files/subtitle_cleanup_walk.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/file_name_split.h"
#include "app/subtitles/files/sidecar_name_grammar.h"
#include "app/trash/trash_service.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>

namespace vlx {
namespace {

// A folder such as "/" already ends in a slash, so "a.srt" becomes "/a.srt" and not "//a.srt".
QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

// Whatever the library itself indexes as a video, so a subtitle beside a
// .m2ts or .vob is never taken for an orphan.
bool isVideoName(const QString& name) {
    return classifyFileByExtension(fileExtension(name).toLower()) == QLatin1String("video");
}

// An inode number is unique only within one device, so both are needed to identify a folder
// reached by different paths.
struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey&) const = default;
};

size_t qHash(const FolderKey& key, size_t seed = 0) {
    // The shift keeps equal numbers from cancelling out: device 5 with inode 5 would hash as 0
    // without it, but gives 5 ^ 10 = 15. The global qHash is named explicitly because this
    // overload hides it.
    return ::qHash(qulonglong(key.device) ^ (qulonglong(key.inode) << 1), seed);
}

// stat follows links, so a link to a folder yields the key of its target.
std::optional<FolderKey> folderKeyOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return FolderKey{info.st_dev, info.st_ino};
}

class LibraryWalk {
public:
    LibraryWalk(const QStringList& roots, const std::function<void(const QString&)>& visit) : visit_(visit) {
        // All roots are resolved before the walk starts, so a link in the first root may lead into
        // a later one. A missing root resolves to an empty path and is left out.
        for (const QString& root : roots) {
            const QString real = QFileInfo(root).canonicalFilePath();
            if (!real.isEmpty()) realRoots_ << real;
        }
    }

    Result<void> walkRoot(const QString& root) {
        const auto key = folderKeyOf(root);
        if (!key) return {};
        return walkFolder(root, *key);
    }

private:
    bool insideLibrary(const QString& realPath) const {
        // The equality test admits a link that points at a root itself.
        return std::any_of(realRoots_.cbegin(), realRoots_.cend(),
                           [&](const QString& root) { return realPath == root || isInsideFolder(realPath, root); });
    }

    Result<void> walkFolder(const QString& folder, const FolderKey& key) {
        if (walked_.contains(key)) return {};
        // Marked before its entries are visited, so a link below that leads back here ends the
        // recursion. The set spans all roots: with "/media" and then "/media/tv", the second root
        // finds its folder already walked.
        walked_.insert(key);
        auto listed = localFileSystem().listFolder(folder);
        if (!listed) return tl::make_unexpected(listed.error());
        std::sort(listed->begin(), listed->end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
        for (const FsEntry& entry : *listed) {
            const QString path = joined(folder, entry.name);
            if (entry.type == FsEntryType::file) {
                visit_(path);
            } else if (entry.type == FsEntryType::folder && entry.name != kTrashFolderName) {
                // A folder that vanished after the listing has no key and is skipped without an
                // error.
                if (const auto inner = folderKeyOf(path)) {
                    if (auto walked = walkFolder(path, *inner); !walked) return walked;
                }
            } else if (entry.type == FsEntryType::link && entry.name != kTrashFolderName) {
                if (auto walked = followLink(path); !walked) return walked;
            }
        }
        return {};
    }

    // The real path decides whether the target is in the library, but the walk continues under the
    // link's own path, so files are reported as they were reached. A link to a file has no folder
    // key and is passed over.
    Result<void> followLink(const QString& path) {
        const QString real = QFileInfo(path).canonicalFilePath();
        const auto key = real.isEmpty() ? std::nullopt : folderKeyOf(real);
        if (!key || !insideLibrary(real)) return {};
        return walkFolder(path, *key);
    }

    const std::function<void(const QString&)>& visit_;
    QStringList realRoots_;
    QSet<FolderKey> walked_;
};

}  // namespace

Result<void> walkLibraryFiles(const QStringList& rootPaths, const std::function<void(const QString& path)>& visit) {
    LibraryWalk walk(rootPaths, visit);
    for (const QString& root : rootPaths) {
        if (auto walked = walk.walkRoot(QDir::cleanPath(root)); !walked) return walked;
    }
    return {};
}

// The reference points into the hash, and a later call that adds a folder may invalidate it. Use
// it up before asking for the next folder, as isOrphanSubtitle does. Failed listings are
// remembered too and not retried by this cache.
const std::optional<QStringList>& VideoStemCache::stemsIn(const QString& folder) {
    auto known = folders_.constFind(folder);
    if (known != folders_.cend()) return known.value();
    std::optional<QStringList> stems;
    if (auto listed = localFileSystem().listFolder(folder)) {
        stems.emplace();
        for (const FsEntry& entry : *listed) {
            if (entry.type != FsEntryType::file || !isVideoName(entry.name)) continue;
            *stems << fileStemOf(entry.name);
        }
    }
    return folders_.insert(folder, stems).value();
}

// "/m/a.srt" gives "/m", "/a.srt" gives "/", and a bare "a.srt" gives an empty string.
QString cleanupFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString cleanupNameOf(const QString& path) {
    // Without a slash lastIndexOf returns -1, so the cut starts at 0 and keeps the whole name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isCleanupSubtitleName(const QString& name) {
    static const QSet<QString> extensions{QStringLiteral(".srt"), QStringLiteral(".ass"), QStringLiteral(".ssa"),
                                          QStringLiteral(".vtt"), QStringLiteral(".sub")};
    return extensions.contains(fileExtension(name).toLower());
}

std::optional<QString> matchingVideoStem(const QString& subtitleName, const QStringList& stems) {
    std::optional<QString> best;
    for (const QString& stem : stems) {
        if (!continuesStem(subtitleName, stem)) continue;
        // For "Show.S01.en.srt" with the stems "Show" and "Show.S01", the longer one wins. The
        // strict comparison keeps the first of equal length.
        if (!best || stem.size() > best->size()) best = stem;
    }
    return best;
}

bool isOrphanSubtitle(VideoStemCache& cache, const QString& subtitlePath) {
    const QString folder = cleanupFolderOf(subtitlePath);
    const auto& stems = cache.stemsIn(folder);
    if (!stems || matchingVideoStem(cleanupNameOf(subtitlePath), *stems)) return false;
    QString level = folder;
    // Looks at two levels at most. For "/lib/Film/Subs/English/a.srt", "English" is no Subs name,
    // "Subs" is, so the videos of "/lib/Film" decide. Any video there keeps the subtitle, whatever
    // its name.
    for (int up = 0; up < 2 && !level.isEmpty() && level != QLatin1String("/"); ++up) {
        if (isSubtitleFolderName(cleanupNameOf(level))) {
            // A folder above that cannot be read may hold the video: keep the subtitle.
            const auto& above = cache.stemsIn(cleanupFolderOf(level));
            const bool kept = !above || !above->isEmpty();
            return !kept;
        }
        level = cleanupFolderOf(level);
    }
    return true;
}

}  // namespace vlx
