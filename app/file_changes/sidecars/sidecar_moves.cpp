#include "app/file_changes/sidecars/sidecar_moves.h"

#include "app/catalog/scan/other_video_entry.h"
#include "app/core/file_name_split.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/platform/crash_points.h"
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>

namespace vlx {
namespace {

const QStringList& subtitleExtensions() {
    static const QStringList kinds{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                   QStringLiteral("sub"), QStringLiteral("idx"), QStringLiteral("vtt"),
                                   QStringLiteral("mks")};
    return kinds;
}

bool isNfoName(const QString& fileName) {
    return lowerExtension(fileName) == QLatin1String("nfo");
}

// The parts of a video path the sidecars are matched and named by.
std::optional<SidecarLeft> leftFor(const QString& path, const QString& target, const RenameResult& result) {
    switch (result.outcome) {
        case RenameOutcome::Done:
            return std::nullopt;
        case RenameOutcome::Taken:
            return SidecarLeft{path, target, SidecarLeftReason::TargetTaken, result.message};
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    return SidecarLeft{path, target, SidecarLeftReason::Refused, result.message};
}

// How one sidecar gets its new name; none when it did.
using SidecarStep = std::optional<SidecarLeft> (*)(const QString& path, const QString& target,
                                                   const SidecarCopyHook& copyMade);

std::optional<SidecarLeft> moveOneSidecar(const QString& path, const QString& target, const SidecarCopyHook& copyMade) {
    // Only paths that differ in letter case alone can be a case change: the
    // look at their parts is spared for every other sidecar.
    const auto caseChange = [&] {
        const QFileInfo from(path);
        const QFileInfo to(target);
        return from.absolutePath() == to.absolutePath() && from.fileName() != to.fileName() &&
               from.fileName().compare(to.fileName(), Qt::CaseInsensitive) == 0;
    };
    const bool caseOnly = path.compare(target, Qt::CaseInsensitive) == 0 && caseChange();
    // The file system decides whether a case change names another file; a
    // different file under the new spelling is Taken, never replaced.
    if (caseOnly) return leftFor(path, target, renameCaseSafe(path, target));
    CopyMadeHook announce;
    if (copyMade) announce = [&](const FileIdentity& copy) { return copyMade(path, target, copy); };
    return leftFor(path, target, moveNoReplace(path, target, announce));
}

std::optional<SidecarLeft> renameOneSidecar(const QString& path, const QString& target, const SidecarCopyHook&) {
    const RenameResult renamed = renameNoReplace(path, target);
    // On a folder that ignores letter case the new spelling names the sidecar
    // itself: it keeps its old name, and no other file is said to be in the way.
    if (renamed.outcome == RenameOutcome::Taken && fileIdentity(target) == fileIdentity(path)) {
        return SidecarLeft{path, target, SidecarLeftReason::Refused,
                           QStringLiteral("\"%1\" keeps its name: this folder does not tell \"%2\" apart from it.")
                               .arg(QFileInfo(path).fileName(), QFileInfo(target).fileName())};
    }
    return leftFor(path, target, renamed);
}

// Gives `file` its target name inside a reservation of that name and notes
// the outcome in `result`.
void handleSidecar(const QString& path, const QString& target, SidecarStep step, const SidecarIntentHook& beforeMove,
                   const SidecarCopyHook& copyMade, SidecarResult& result, const SidecarWrittenAhead& writtenAhead = {}) {
    auto reservation = reserveTargetPath(target);
    if (!reservation) {
        result.left << SidecarLeft{path, target, SidecarLeftReason::TargetInUse,
                                   concurrentRenameMessage(target, QStringLiteral("moved"))};
        return;
    }
    // A name another file holds refuses the step before anything is written
    // down: a journalled step left open beside an identical file could be
    // taken for a finished copy. The sidecar itself under another spelling
    // is for the step to judge.
    if (const auto there = targetNeedsLookFirst(path, target, writtenAhead) ? fileIdentity(target) : std::nullopt;
        there && there != fileIdentity(path)) {
        result.left << SidecarLeft{path, target, SidecarLeftReason::TargetTaken,
                                   nameTakenMessage(QFileInfo(target).fileName())};
        return;
    }
    // A move the caller could not write down first is not made: it could not
    // be finished or undone after a crash.
    if (beforeMove && !beforeMove(path, target)) {
        result.left << SidecarLeft{path, target, SidecarLeftReason::Refused,
                                   QStringLiteral("\"%1\" was left as it is: the move could not be recorded first.")
                                       .arg(QFileInfo(path).fileName())};
        return;
    }
    if (auto left = step(path, target, copyMade)) {
        result.left << *left;
    } else {
        result.moved << SidecarMove{path, target};
        crashPoint("sidecar-after-move");
    }
    releaseTargetPath(*reservation);
}

// The files of the old folder named after the old stem that follow the old
// video, each with its facts as the listing found them.
struct Followers {
    std::optional<FileRecordFacts> video;
    std::vector<std::pair<QString, FileRecordFacts>> files;
};

// The old and the new video as the plans take them apart, once per video.
struct VideoMove {
    VideoName oldName;
    VideoName newName;
    QString oldFileName;
    QString newFileName;
};

VideoMove videoMoveOf(const QString& oldVideoPath, const QString& newVideoPath) {
    return {videoNameOf(oldVideoPath), videoNameOf(newVideoPath), fileNameOf(oldVideoPath), fileNameOf(newVideoPath)};
}

// `read`, when given, holds the old folder's names the listing came from.
Followers followersAmong(const VideoMove& video, const QString& newVideoPath, bool includeSubtitles,
                         const StemListing& listing, const FolderNames* read = nullptr) {
    const VideoName& oldName = video.oldName;
    const VideoName& newName = video.newName;
    Followers plan;
    if (listing.error != 0) {
        qWarning().noquote() << "moveSidecarsWithVideo: could not list" << oldName.folder << ":"
                             << QString::fromLocal8Bit(std::strerror(listing.error));
        return plan;
    }

    // "Itself" by identity: the video under either name, whichever is here.
    // The old video's name is among those listed unless it is gone.
    const QString& oldVideoName = video.oldFileName;
    const qsizetype listedVideo = listing.regularFiles.indexOf(oldVideoName);
    if (listedVideo >= 0) plan.video = listing.facts[static_cast<std::size_t>(listedVideo)];
    const std::optional<FileIdentity> oldVideo =
        plan.video ? std::optional(plan.video->identity) : entryIdentity(oldName.folder, oldVideoName, read);
    const auto newVideo = newName.folder == oldName.folder
                              ? entryIdentity(newName.folder, video.newFileName, read)
                              : fileIdentity(newVideoPath);
    QStringList names;
    std::vector<FileRecordFacts> facts;
    QStringList siblingStems;
    for (qsizetype i = 0; i < listing.regularFiles.size(); ++i) {
        const QString& name = listing.regularFiles[i];
        const FileRecordFacts& listed = listing.facts[static_cast<std::size_t>(i)];
        if (listed.identity == oldVideo || listed.identity == newVideo) continue;
        names << name;
        facts.push_back(listed);
        const QString stem = fileStemOf(name);
        if (startsWithStem(stem, oldName.stem) && isImportableVideoPath(oldName.folder + QLatin1Char('/') + name)) {
            siblingStems << stem;
        }
    }

    // The new video beside the old name (Show.mkv renamed to Show.Part1.mkv)
    // owns the files already named after it.
    if (newName.folder == oldName.folder && newName.stem != oldName.stem && startsWithStem(newName.stem, oldName.stem))
        siblingStems << newName.stem;

    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (!startsWithStem(name, oldName.stem)) continue;
        const bool ofSibling = std::any_of(siblingStems.cbegin(), siblingStems.cend(),
                                           [&](const QString& stem) { return startsWithStem(name, stem); });
        if (ofSibling || !isFollowingSidecarName(name)) continue;
        if (!includeSubtitles && isSubtitleSidecarName(name)) continue;
        plan.files.emplace_back(name, facts[static_cast<std::size_t>(i)]);
    }
    return plan;
}

// The moves among the files of the old folder named after the old stem, each
// source's facts as the listing found them.
SidecarPlan movesAmong(const VideoMove& video, const QString& newVideoPath, bool includeSubtitles,
                       const StemListing& listing, const FolderNames* read = nullptr) {
    const VideoName& oldName = video.oldName;
    const VideoName& newName = video.newName;
    Followers followers = followersAmong(video, newVideoPath, includeSubtitles, listing, read);
    SidecarPlan plan;
    plan.video = followers.video;
    for (auto& [name, facts] : followers.files) {
        const QString path = oldName.folder + QLatin1Char('/') + name;
        const QString target = newName.folder + QLatin1Char('/') + newName.stem + name.mid(oldName.stem.size());
        if (path == target) continue;
        plan.sidecars.push_back({SidecarMove{path, target}, std::move(facts)});
    }
    return plan;
}

QList<SidecarMove> movesOf(const SidecarPlan& plan) {
    QList<SidecarMove> moves;
    moves.reserve(static_cast<qsizetype>(plan.sidecars.size()));
    for (const PlannedSidecar& sidecar : plan.sidecars) moves << sidecar.move;
    return moves;
}

}  // namespace

QList<SidecarMove> sidecarMovesWithTooLongNames(const QList<SidecarMove>& planned) {
    // The kernel's limit counts the bytes of the encoded name, not characters.
    constexpr qsizetype kMaxNameBytes = 255;
    QList<SidecarMove> tooLong;
    for (const SidecarMove& move : planned) {
        if (QFile::encodeName(QFileInfo(move.to).fileName()).size() > kMaxNameBytes) tooLong << move;
    }
    return tooLong;
}

QString sidecarNameTooLongMessage(const SidecarMove& move) {
    return QStringLiteral(
               "\"%1\" belongs with the video, and under the new name it would get a name longer than "
               "the file system allows, so nothing was renamed. Choose a shorter name.")
        .arg(QFileInfo(move.from).fileName());
}

bool targetNeedsLookFirst(const QString& from, const QString& to, const SidecarWrittenAhead& writtenAhead) {
    if (!writtenAhead || !writtenAhead(from, to)) return true;
    // Across folders a move may copy, and a copy must never start beside a
    // file already at its name; a change of letter case is for the case-safe
    // rename to judge.
    return videoFolderOf(from) != videoFolderOf(to) || from.compare(to, Qt::CaseInsensitive) == 0;
}

bool isSubtitleSidecarName(const QString& fileName) {
    return subtitleExtensions().contains(lowerExtension(fileName));
}

bool isFollowingSidecarName(const QString& fileName) {
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("png")};
    const QString extension = lowerExtension(fileName);
    return isSubtitleSidecarName(fileName) || isNfoName(fileName) || pictures.contains(extension) ||
           fileName.toLower().endsWith(QLatin1String(".vlx-speech.json"));
}

QList<SidecarMove> plannedSidecarMoves(const QString& oldVideoPath, const QString& newVideoPath,
                                       bool includeSubtitles) {
    const VideoMove video = videoMoveOf(oldVideoPath, newVideoPath);
    if (!QFileInfo(video.oldName.folder).isDir()) return {};
    return movesOf(movesAmong(video, newVideoPath, includeSubtitles,
                              regularFilesNamedAfter(video.oldName.folder, video.oldName.stem)));
}

QList<SidecarMove> plannedSidecarMoves(const QString& oldVideoPath, const QString& newVideoPath, bool includeSubtitles,
                                       const FolderNames& oldFolder) {
    return movesOf(planSidecarMoves(oldVideoPath, newVideoPath, includeSubtitles, oldFolder));
}

QStringList sidecarsOfVideo(const QString& videoPath) {
    const VideoMove video = videoMoveOf(videoPath, videoPath);
    const QString& folder = video.oldName.folder;
    if (!QFileInfo(folder).isDir()) return {};
    QStringList paths;
    for (const auto& [name, facts] :
         followersAmong(video, videoPath, true, regularFilesNamedAfter(folder, video.oldName.stem)).files) {
        paths << folder + QLatin1Char('/') + name;
    }
    return paths;
}

SidecarPlan planSidecarMoves(const QString& oldVideoPath, const QString& newVideoPath, bool includeSubtitles,
                             const FolderNames& oldFolder) {
    const VideoMove video = videoMoveOf(oldVideoPath, newVideoPath);
    // Names read without an error come from a folder: one gone since has
    // none of them left to list.
    if (oldFolder.error != 0 && !QFileInfo(video.oldName.folder).isDir()) return {};
    return movesAmong(video, newVideoPath, includeSubtitles,
                      regularFilesNamedAfter(video.oldName.folder, video.oldName.stem, oldFolder), &oldFolder);
}

SidecarResult moveSidecarsWithVideo(const QString& oldVideoPath, const QString& newVideoPath, bool includeSubtitles,
                                    const SidecarIntentHook& beforeMove, const FolderNames* oldFolder,
                                    const SidecarCopyHook& copyMade, const SidecarWrittenAhead& writtenAhead) {
    const QList<SidecarMove> moves = oldFolder
                                         ? plannedSidecarMoves(oldVideoPath, newVideoPath, includeSubtitles, *oldFolder)
                                         : plannedSidecarMoves(oldVideoPath, newVideoPath, includeSubtitles);
    return movePlannedSidecars(moves, beforeMove, copyMade, writtenAhead);
}

SidecarResult movePlannedSidecars(const QList<SidecarMove>& moves, const SidecarIntentHook& beforeMove,
                                  const SidecarCopyHook& copyMade, const SidecarWrittenAhead& writtenAhead) {
    SidecarResult result;
    for (const SidecarMove& move : moves) {
        handleSidecar(move.from, move.to, moveOneSidecar, beforeMove, copyMade, result, writtenAhead);
    }
    return result;
}

SidecarResult renameSidecars(const QString& oldVideoPath, const QString& newVideoPath,
                             const SidecarIntentHook& beforeMove) {
    const VideoName oldName = videoNameOf(oldVideoPath);
    const VideoName newName = videoNameOf(newVideoPath);
    SidecarResult result;
    if (oldName.stem == newName.stem) return result;
    if (!QFileInfo(oldName.folder).isDir()) return result;
    // The names present now: a sidecar renamed here is never handled again,
    // even when its new name again begins with the old stem.
    const StemListing listing = regularFilesNamedAfter(oldName.folder, oldName.stem);
    if (listing.error != 0) {
        qWarning().noquote() << QStringLiteral("renameSidecars: listing %1 stopped: %2")
                                    .arg(oldName.folder, QString::fromLocal8Bit(std::strerror(listing.error)));
        return result;
    }
    for (const QString& name : listing.regularFiles) {
        if (!startsWithStem(name, oldName.stem)) continue;
        if (!isSubtitleSidecarName(name) && !isNfoName(name)) continue;
        const QString path = oldName.folder + QLatin1Char('/') + name;
        const QString target = newName.folder + QLatin1Char('/') + newName.stem + name.mid(oldName.stem.size());
        handleSidecar(path, target, renameOneSidecar, beforeMove, {}, result);
    }
    return result;
}

}  // namespace vlx
