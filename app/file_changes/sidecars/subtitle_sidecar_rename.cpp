#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/file_name_split.h"
#include "app/file_changes/name_taken.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vlx {
namespace {

QString joinedPath(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// What lstat finds at `path`, through the file layer: a link is never followed.
FsEntryType entryType(const QString& path) {
    struct stat info {};
    if (fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return FsEntryType::other;
    if (S_ISREG(info.st_mode)) return FsEntryType::file;
    if (S_ISDIR(info.st_mode)) return FsEntryType::folder;
    return S_ISLNK(info.st_mode) ? FsEntryType::link : FsEntryType::other;
}

// The regular files and real folders of a folder small enough to look at
// whole; links are never followed.
Result<void> listSubtitleFolder(const QString& folder, int levelsBelow, QStringList& files) {
    auto listed = localFileSystem().listFolder(folder);
    if (!listed) return tl::make_unexpected(listed.error());
    std::vector<FsEntry> entries = std::move(*listed);
    std::sort(entries.begin(), entries.end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
    QStringList folders;
    for (const FsEntry& entry : entries) {
        const QString path = joinedPath(folder, entry.name);
        if (entry.type == FsEntryType::file) files << path;
        if (entry.type == FsEntryType::folder) folders << path;
    }
    if (levelsBelow > 0) {
        for (const QString& inner : folders) {
            if (auto inside = listSubtitleFolder(inner, levelsBelow - 1, files); !inside) return inside;
        }
    }
    return {};
}

QString takenReason(const QString& target) {
    return QStringLiteral("a file called %1 already exists").arg(QFileInfo(target).fileName());
}

bool onlyCaseDiffers(const QString& from, const QString& to) {
    // Paths that differ in more than letter case are told apart before
    // either is taken apart, as almost every subtitle's are.
    if (from.compare(to, Qt::CaseInsensitive) != 0) return false;
    const QFileInfo source(from);
    const QFileInfo target(to);
    return source.absolutePath() == target.absolutePath() &&
           source.fileName().compare(target.fileName(), Qt::CaseInsensitive) == 0;
}

// The disk step: a change of letter case only lets the file system decide,
// anything else never replaces, and only a move to another volume copies.
RenameResult renameOnDisk(const QString& from, const QString& to, const SidecarCopyHook& copyMade) {
    if (onlyCaseDiffers(from, to)) return renameCaseSafe(from, to);
    const CopyMadeHook announce = [&](const FileIdentity& copy) { return !copyMade || copyMade(from, to, copy); };
    return moveNoReplace(from, to, announce);
}

SidecarRenameOutcome failedOutcome(const QString& from, const QString& to, const QString& error) {
    qWarning().noquote() << QStringLiteral("SubtitleSidecarRenameService: %1 → %2: %3").arg(from, to, error);
    return {from, std::nullopt, QStringLiteral("the file could not be renamed: ") + error};
}

SidecarRenameOutcome renameOneSubtitle(const QString& from, const QString& to, const SidecarIntentHook& beforeRename,
                                       const SidecarCopyHook& copyMade, const SidecarWrittenAhead& writtenAhead) {
    auto reservation = reserveTargetPath(to);
    if (!reservation) return failedOutcome(from, to, concurrentRenameMessage(to));
    // Another file under the new name is told before anything is written down;
    // the file itself there (a case-insensitive folder) is not in the way.
    if (targetNeedsLookFirst(from, to, writtenAhead) && isNameTakenByOtherFile(from, to)) {
        return {from, std::nullopt, takenReason(to)};
    }
    if (beforeRename && !beforeRename(from, to)) return failedOutcome(from, to, QStringLiteral("not recorded"));
    const RenameResult renamed = renameOnDisk(from, to, copyMade);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            return {from, to, std::nullopt};
        case RenameOutcome::Taken:
            return {from, std::nullopt, takenReason(to)};
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    return failedOutcome(from, to, renamed.message);
}

bool isPictureHalf(const QString& path) {
    const QString extension = lowerExtension(QFileInfo(path).fileName());
    return extension == QLatin1String("sub") || extension == QLatin1String("idx");
}

// The other half of an .idx/.sub pair among the outcomes: same folder, same
// name but for the extension.
std::optional<std::size_t> partnerOf(const std::vector<SidecarRenameOutcome>& outcomes, std::size_t index) {
    const QString from = outcomes[index].from;
    if (!isPictureHalf(from)) return std::nullopt;
    const QString base = pathWithoutExtension(from);
    for (std::size_t other = 0; other < outcomes.size(); ++other) {
        const QString candidate = outcomes[other].from;
        if (other != index && isPictureHalf(candidate) &&
            pathWithoutExtension(candidate) == base &&
            lowerExtension(candidate) != lowerExtension(from)) {
            return other;
        }
    }
    return std::nullopt;
}

// An .idx shows nothing without its .sub: a half that followed while its
// partner could not goes back beside it.
void putBackLonelyHalves(std::vector<SidecarRenameOutcome>& outcomes) {
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].to) continue;
        const auto partner = partnerOf(outcomes, i);
        if (!partner || !outcomes[*partner].to) continue;
        SidecarRenameOutcome& moved = outcomes[*partner];
        const RenameResult back = onlyCaseDiffers(*moved.to, moved.from) ? renameCaseSafe(*moved.to, moved.from)
                                                                         : renameNoReplace(*moved.to, moved.from);
        if (back.outcome != RenameOutcome::Done) {
            qWarning().noquote()
                << QStringLiteral("SubtitleSidecarRenameService: %1 → %2: %3").arg(*moved.to, moved.from, back.message);
            continue;
        }
        moved.to.reset();
        moved.reason = QStringLiteral("its partner %1 could not be renamed, so it stayed with it")
                           .arg(QFileInfo(outcomes[i].from).fileName());
    }
}

}  // namespace

QString textForm(const SidecarRenameOutcome& outcome) {
    if (outcome.to) return QStringLiteral("SidecarRenameOutcome(rename %1 → %2)").arg(outcome.from, *outcome.to);
    return QStringLiteral("SidecarRenameOutcome(skip %1: %2)").arg(outcome.from, outcome.reason.value_or(QString()));
}

bool isSubtitleFolderSegment(const QString& name) {
    // Asked for every name of a folder for each of its videos: names that
    // begin with another letter, then names of another length, are turned
    // away before anything is copied.
    if (name.isEmpty()) return false;
    const QChar first = name.front();
    if (first != QLatin1Char('s') && first != QLatin1Char('S') && !first.isSpace()) return false;
    const qsizetype length = QStringView(name).trimmed().size();
    if (length != 3 && length != 4 && length != 9) return false;
    const QString lower = name.trimmed().toLower();
    return lower == QLatin1String("subs") || lower == QLatin1String("subtitles") || lower == QLatin1String("sub");
}

SidecarPlace sidecarPlace(const QString& sidecarPath, const QString& oldVideoFolder) {
    const QString video = QDir::cleanPath(QDir(oldVideoFolder).absolutePath());
    const QString folder = QFileInfo(sidecarPath).absolutePath();
    if (folder == video) return SidecarPlace::beside;
    const QFileInfo folderInfo(folder);
    if (folderInfo.absolutePath() == video && isSubtitleFolderSegment(folderInfo.fileName())) {
        return SidecarPlace::subtitleFolder;
    }
    const QFileInfo parentInfo(folderInfo.absolutePath());
    if (parentInfo.absolutePath() == video && isSubtitleFolderSegment(parentInfo.fileName())) {
        return SidecarPlace::languageFolder;
    }
    return SidecarPlace::elsewhere;
}

Result<QStringList> collectSidecarCandidates(const QString& oldVideoPath, const FolderNames* oldFolder,
                                             bool beforeVideoRenamed) {
    const VideoName video = videoNameOf(oldVideoPath);
    const FolderNames read = oldFolder && oldFolder->error == 0 ? *oldFolder : folderEntryNames(video.folder);
    if (read.error == ENOENT || read.error == ENOTDIR) return QStringList();
    if (read.error != 0) {
        return tl::make_unexpected(
            QStringLiteral("%1: %2").arg(video.folder, QString::fromLocal8Bit(std::strerror(read.error))));
    }
    // A batch asks this for every video of a folder of thousands: only names
    // that begin with the stem are looked at on the disk, and other videos
    // are counted (by name) only when a subtitle folder makes it matter
    // whether the video is alone.
    const QString lowerStem = video.stem.toLower();
    QStringList candidates;
    QStringList subtitleFolders;
    // Only subtitles and videos count for the plan: an NFO or a picture named
    // after the video is not looked at. A subtitle folder's name has no
    // extension, so no name is both.
    const QString videoFileName = beforeVideoRenamed ? fileNameOf(oldVideoPath) : QString();
    for (const QString& name : read.startingWith(lowerStem)) {
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        if (beforeVideoRenamed && name == videoFileName) continue;
        if (!isSubtitleSidecarName(name) && !isSafeVideoPath(name)) continue;
        const QString path = joinedPath(video.folder, name);
        // Before the rename the caller's look has just found a regular file
        // under each name it noted.
        const bool lookedAt = beforeVideoRenamed && read.files.contains(name);
        if (lookedAt || entryType(path) == FsEntryType::file) candidates << path;
    }
    for (const QString& name : read.names) {
        if (!isSubtitleFolderSegment(name)) continue;
        const QString path = joinedPath(video.folder, name);
        if (entryType(path) == FsEntryType::folder) subtitleFolders << path;
    }
    if (!subtitleFolders.isEmpty()) {
        int videos = int(std::count_if(candidates.cbegin(), candidates.cend(), [](const QString& path) {
            return isSafeVideoPath(QFileInfo(path).fileName());
        }));
        for (const QString& name : read.names) {
            if (videos >= 2) break;
            if (name.startsWith(lowerStem, Qt::CaseInsensitive) || !isSafeVideoPath(name)) continue;
            candidates << joinedPath(video.folder, name);
            ++videos;
        }
    }
    candidates.sort();
    subtitleFolders.sort();
    for (const QString& folder : subtitleFolders) {
        if (auto listed = listSubtitleFolder(folder, 1, candidates); !listed)
            return tl::make_unexpected(listed.error());
    }
    return candidates;
}

AreaHook<std::vector<SidecarRenameOutcome>(const QStringList& candidates, const QString& newVideoPath,
                                           const std::function<bool(const QString&)>& exists,
                                           const QString& oldVideoPath)>&
subtitleRenamePlannerHook() {
    static AreaHook<std::vector<SidecarRenameOutcome>(const QStringList&, const QString&,
                                                      const std::function<bool(const QString&)>&, const QString&)>
        hook;
    return hook;
}

Result<SubtitleRenamePlan> planSubtitleSidecarRenames(const QString& newVideoPath, const QString& oldVideoPath,
                                                      const FolderNames* oldFolder, bool beforeVideoRenamed) {
    auto candidates = collectSidecarCandidates(oldVideoPath, oldFolder, beforeVideoRenamed);
    if (!candidates) return tl::make_unexpected(candidates.error());
    // A target beside the old name is told by the names the caller keeps.
    const QString oldFolderPath = videoFolderOf(oldVideoPath);
    const auto exists = [&](const QString& path) {
        const VideoName target = videoNameOf(path);
        if (target.folder == oldFolderPath) return hasEntry(target.folder, fileNameOf(path), oldFolder);
        return fileIdentity(path).has_value();
    };
    std::vector<SidecarRenameOutcome> outcomes =
        subtitleRenamePlannerHook()(*candidates, newVideoPath, exists, oldVideoPath);
    return SubtitleRenamePlan{std::move(*candidates), std::move(outcomes)};
}

std::vector<SidecarRenameOutcome> renamePlannedSubtitleSidecars(std::vector<SidecarRenameOutcome> outcomes,
                                                                const SidecarIntentHook& beforeRename,
                                                                const SidecarCopyHook& copyMade,
                                                                const SidecarWrittenAhead& writtenAhead) {
    for (SidecarRenameOutcome& outcome : outcomes) {
        if (outcome.to) outcome = renameOneSubtitle(outcome.from, *outcome.to, beforeRename, copyMade, writtenAhead);
    }
    putBackLonelyHalves(outcomes);
    return outcomes;
}

}  // namespace vlx
