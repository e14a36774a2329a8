#include "app/rename/sidecars/subtitle_sidecar_rename.h"

#include "app/library/scan/other_video_entry.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/rename/sidecars/sidecar_moves.h"
#include "app/rename/sidecars/sidecar_names.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace vlx {
namespace {

QString takenReason(const QString& target) {
    return QStringLiteral("a file called %1 already exists").arg(QFileInfo(target).fileName());
}

// Whether something other than `path` itself already has the name `target`.
bool takenByAnotherFile(const QString& path, const QString& target) {
    const auto there = fileIdentity(target);
    return there && there != fileIdentity(path);
}

// An .idx holds the index and its .sub the pictures: one without the other
// shows nothing, so a lone half is left alone, and a half whose partner stayed
// or finds its new name taken stays too, for that reason, rather than being
// renamed apart from it.
std::optional<QString> pairReason(const QString& name, const QStringList& folderNames,
                                  const std::vector<SidecarRenameOutcome>& handled,
                                  const std::function<QString(const QString&)>& pathOf,
                                  const std::function<QString(const QString&)>& targetOf) {
    const QString extension = lowerExtension(name);
    const bool isIndex = extension == QLatin1String("idx");
    if (!isIndex && extension != QLatin1String("sub")) return std::nullopt;
    const QString base = name.left(name.size() - extension.size());
    const QString partnerExtension = isIndex ? QStringLiteral("sub") : QStringLiteral("idx");
    const auto partner = std::find_if(folderNames.cbegin(), folderNames.cend(), [&](const QString& other) {
        return other.size() == name.size() && other.startsWith(base, Qt::CaseSensitive) &&
               other.endsWith(partnerExtension, Qt::CaseInsensitive);
    });
    if (partner == folderNames.cend()) {
        return isIndex ? QStringLiteral("its .sub partner is missing, and an .idx alone is unusable")
                       : QStringLiteral("its .idx partner is missing, and a .sub alone is unusable");
    }
    const QString partnerPath = pathOf(*partner);
    const auto partnerOutcome =
        std::find_if(handled.cbegin(), handled.cend(),
                     [&](const SidecarRenameOutcome& outcome) { return outcome.from == partnerPath; });
    if (partnerOutcome != handled.cend()) return partnerOutcome->to ? std::nullopt : partnerOutcome->reason;
    const QString partnerTarget = targetOf(*partner);
    if (takenByAnotherFile(partnerPath, partnerTarget)) return takenReason(partnerTarget);
    return std::nullopt;
}

// The disk step: a change of letter case only lets the file system decide,
// anything else never replaces, and only a move to another volume copies.
RenameResult renameOnDisk(const QString& from, const QString& to, const SidecarCopyHook& copyMade) {
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (source.absolutePath() == target.absolutePath() &&
        source.fileName().compare(target.fileName(), Qt::CaseInsensitive) == 0) {
        return renameCaseSafe(from, to);
    }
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
    if (targetNeedsLookFirst(from, to, writtenAhead) && takenByAnotherFile(from, to)) {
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

}  // namespace

std::vector<SidecarRenameOutcome> renameSubtitleSidecars(const QString& newVideoPath, const QString& oldVideoPath,
                                                         const SidecarIntentHook& beforeRename,
                                                         const FolderNames* oldFolder,
                                                         const SidecarCopyHook& copyMade,
                                                         const SidecarWrittenAhead& writtenAhead) {
    const VideoName oldPlace = videoNameOf(oldVideoPath);
    const VideoName newPlace = videoNameOf(newVideoPath);
    std::vector<SidecarRenameOutcome> outcomes;
    const QDir folder(oldPlace.folder);
    // Names read without an error come from a folder: one gone since has
    // none of them left to list.
    if ((!oldFolder || oldFolder->error != 0) && !folder.exists()) return outcomes;
    // Regular files only (links are nobody's subtitles), listed once and in
    // name order, so a subtitle renamed here is never met a second time.
    const QStringList names = oldFolder
                                  ? regularFilesNamedAfter(oldPlace.folder, oldPlace.stem, *oldFolder).regularFiles
                                  : regularFilesNamedAfter(oldPlace.folder, oldPlace.stem).regularFiles;

    // Files named after a second video whose stem extends the old one stay
    // with it, and so do the files already named after the new video when it
    // took a longer name in the same folder.
    QStringList otherStems;
    for (const QString& name : names) {
        const QString stem = QFileInfo(name).completeBaseName();
        if (startsWithStem(stem, oldPlace.stem) && isImportableVideoPath(folder.filePath(name))) otherStems << stem;
    }
    if (newPlace.folder == oldPlace.folder && startsWithStem(newPlace.stem, oldPlace.stem)) {
        otherStems << newPlace.stem;
    }

    const auto pathOf = [&](const QString& name) -> QString { return folder.filePath(name); };
    const auto targetOf = [&](const QString& name) -> QString {
        return newPlace.folder + QLatin1Char('/') + newPlace.stem + name.mid(oldPlace.stem.size());
    };
    for (const QString& name : names) {
        if (!startsWithStem(name, oldPlace.stem) || !isSubtitleSidecarName(name)) continue;
        const bool ofOtherVideo = std::any_of(otherStems.cbegin(), otherStems.cend(),
                                              [&](const QString& stem) { return startsWithStem(name, stem); });
        if (ofOtherVideo) continue;
        const QString from = pathOf(name);
        const QString to = targetOf(name);
        if (from == to) continue;
        if (auto reason = pairReason(name, names, outcomes, pathOf, targetOf)) {
            outcomes.push_back({from, std::nullopt, reason});
            continue;
        }
        outcomes.push_back(renameOneSubtitle(from, to, beforeRename, copyMade, writtenAhead));
    }
    return outcomes;
}

}  // namespace vlx
