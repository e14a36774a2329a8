#include "app/file_changes/mover/file_mover.h"

#include "app/catalog/scan/other_video_entry.h"
#include "app/core/file_name_split.h"
#include "app/file_changes/mover/companion_file_name.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>

#include <sys/stat.h>

namespace vlx {
namespace {

using MoveOutcome = Result<FileMoveResult, FileMoveError>;

QString systemText(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

tl::unexpected<FileMoveError> failure(const QString& message) {
    return tl::unexpected(FileMoveError{message});
}

QString alreadyThereMessage(const QString& target) {
    return QStringLiteral("A file is already there: ") + target;
}

QString absoluteCleanPath(const QString& path) {
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
}

// The target names the source itself in another letter case, in its own
// folder: only a folder that ignores case gives both spellings one identity.
bool isCaseChangeOfItself(const QString& source, const QString& target) {
    const QFileInfo from(absoluteCleanPath(source));
    const QFileInfo to(absoluteCleanPath(target));
    return from.path() == to.path() && from.fileName() != to.fileName() &&
           from.fileName().compare(to.fileName(), Qt::CaseInsensitive) == 0;
}

Result<void, FileMoveError> changeLetterCase(const QString& source, const QString& target) {
    const RenameResult renamed = renameCaseSafe(source, target);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            return {};
        case RenameOutcome::Taken:
            return failure(alreadyThereMessage(target));
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    // The layer's own text: it names the temporary file when the file could
    // not be put back.
    return failure(renamed.message);
}

// The sidecars and, when asked, the companions of a file that has already
// moved. Nothing here may turn the move into a failure: whatever goes wrong
// is told in `result.left`.
void moveFilesThatFollow(const FileMover& mover, bool moveCompanions, const FileMoveControls& controls,
                         FileMoveResult& result) {
    try {
        const SidecarResult sidecars =
            moveSidecarsWithVideo(result.source, result.target, true, controls.beforeMove, nullptr, controls.copyMade);
        result.companions << sidecars.moved;
        result.left << sidecars.left;
        if (moveCompanions) {
            // A sidecar that stayed is told once, with the reason of its own
            // try: a second try under another role would journal a second
            // step for the same file.
            QSet<QString> stayed;
            for (const SidecarLeft& left : sidecars.left) stayed.insert(left.path);
            const CompanionMoves companions = mover.moveFolderCompanions(result.source, result.target,
                                                                         controls.beforeMove, controls.copyMade, stayed);
            result.companions << companions.moved;
            result.left << companions.left;
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "FileMover: the files beside" << result.target
                             << "stopped following it:" << error.what();
        result.left << SidecarLeft{
            QFileInfo(result.source).path(), QFileInfo(result.target).path(), SidecarLeftReason::Refused,
            QStringLiteral("The files beside it could not follow: ") + QString::fromLocal8Bit(error.what())};
    }
}

CopyMadeHook copyHookFor(const FileCopyHook& copyMade, const QString& from, const QString& to) {
    if (!copyMade) return {};
    return [&copyMade, from, to](const FileIdentity& copy) { return copyMade(from, to, copy); };
}

CopyMadeHook copyHookFor(const FileMoveControls& controls, const QString& from, const QString& to) {
    return copyHookFor(controls.copyMade, from, to);
}

QThreadPool& moverThreads() {
    static QThreadPool threads;
    return threads;
}

}  // namespace

QString moveNotRecordedMessage() {
    return QStringLiteral("Could not record the move, so the file was left where it was.");
}

Result<FileMoveResult, FileMoveError> FileMover::moveFileInto(const QString& source, const QString& target,
                                                                    bool moveSidecars, bool moveCompanions,
                                                                    const FileMoveControls& controls) const {
    // Asked before anything happens, so a refused move leaves no journal step
    // and makes no folder outside the allowed ones.
    if (const auto access = checkFileOperationAccess(source, target); !access) return failure(access.error());
    const auto sourceIdentity = fileIdentity(source);
    if (!sourceIdentity) return failure(QStringLiteral("The file is no longer on disk: ") + source);

    // Same path as Linux compares paths (letter case counts), or another name
    // of the very same file (a hard link, another spelling on a folder that
    // ignores case). Only the last is a move: a change of letter case.
    const bool samePath = absoluteCleanPath(source) == absoluteCleanPath(target);
    const bool sameFile = fileIdentity(target) == sourceIdentity;
    const bool caseChange = !samePath && sameFile && isCaseChangeOfItself(source, target);
    if (samePath || (sameFile && !caseChange)) return failure(QStringLiteral("The file is already there."));

    auto reservation = reserveTargetPath(target);
    if (!reservation) return failure(concurrentRenameMessage(target, QStringLiteral("moved")));

    FileMoveResult result{source, target, {}, false, {}, {}};
    if (caseChange) {
        if (controls.beforeMove && !controls.beforeMove(source, target)) return failure(moveNotRecordedMessage());
        if (auto changed = changeLetterCase(source, target); !changed) return tl::unexpected(changed.error());
    } else {
        if (fileIdentity(target)) return failure(alreadyThereMessage(target));
        // Every check that can refuse comes before the hook, so a journalled
        // step is one the disk step was really tried for.
        const auto made = makeFolders(QFileInfo(absoluteCleanPath(target)).path());
        if (!made) return failure(made.error().message);
        if (controls.beforeMove && !controls.beforeMove(source, target)) {
            removeMadeFolders(*made);
            return failure(moveNotRecordedMessage());
        }
        const auto moved =
            moveFileSafely(source, target, controls.progress, controls.stop, copyHookFor(controls, source, target));
        if (!moved) {
            removeMadeFolders(*made);
            return tl::unexpected(moved.error());
        }
        result.crossVolume = *moved;
        result.madeFolders = *made;
    }
    if (moveSidecars) moveFilesThatFollow(*this, moveCompanions, controls, result);
    return result;
}

QFuture<Result<FileMoveResult, FileMoveError>> FileMover::moveFileIntoInBackground(
    const QString& source, const QString& target, bool moveSidecars, bool moveCompanions,
    FileMoveControls controls) const {
    return QtConcurrent::run(
        &moverThreads(), [source, target, moveSidecars, moveCompanions, controls = std::move(controls)] {
            return FileMover{}.moveFileInto(source, target, moveSidecars, moveCompanions, controls);
        });
}

Result<bool, FileMoveError> FileMover::moveFileSafely(const QString& file, const QString& target,
                                                            const std::function<void(MoveProgress)>& progress,
                                                            std::stop_token stop, const CopyMadeHook& copyMade) const {
    const RenameResult renamed = renameNoReplace(file, target);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            return false;
        case RenameOutcome::Taken:
            return failure(alreadyThereMessage(target));
        case RenameOutcome::Failed:
            // Only another file system is a reason to copy: after any other
            // refusal a copy could land where the rename was not allowed to.
            return failure(QStringLiteral("Could not move the file: ") + systemText(renamed.error));
        case RenameOutcome::CrossVolume:
            break;
    }
    const CrossVolumeResult copied = moveAcrossVolumes(file, target, progress, std::move(stop), copyMade);
    switch (copied.outcome) {
        case CrossVolumeOutcome::Moved:
            return true;
        case CrossVolumeOutcome::Taken:
            return failure(alreadyThereMessage(target));
        case CrossVolumeOutcome::SourceKept:
        case CrossVolumeOutcome::Failed:
        case CrossVolumeOutcome::Cancelled:
            break;
    }
    return failure(copied.message);
}

CompanionMoves FileMover::moveFolderCompanions(const QString& source, const QString& target,
                                               const FileMoveStepHook& beforeMove, const FileCopyHook& copyMade,
                                               const QSet<QString>& triedAsSidecars) const {
    CompanionMoves result;
    const QString sourceFolder = QFileInfo(absoluteCleanPath(source)).path();
    const QFileInfo targetInfo(absoluteCleanPath(target));
    const QStringList names = QDir(sourceFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);

    // The video is at its target now; any other video here may own the artwork.
    const bool otherVideoHere = std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return isOtherVideoInFolder(targetInfo.filePath(), sourceFolder + QLatin1Char('/') + name);
    });
    if (otherVideoHere) return result;

    for (const QString& name : names) {
        const auto newName = companionFileName(name.toLower(), fileStemOf(targetInfo.fileName()));
        if (!newName) continue;
        const QString path = sourceFolder + QLatin1Char('/') + name;
        if (triedAsSidecars.contains(path) || QFileInfo(path).isSymLink()) continue;
        const QString newPath = targetInfo.path() + QLatin1Char('/') + *newName;
        if (newPath == path) continue;
        auto reservation = reserveTargetPath(newPath);
        if (!reservation) {
            result.left << SidecarLeft{path, newPath, SidecarLeftReason::TargetInUse,
                                       concurrentRenameMessage(newPath, QStringLiteral("moved"))};
            continue;
        }
        if (fileIdentity(newPath)) {
            result.left << SidecarLeft{path, newPath, SidecarLeftReason::TargetTaken, alreadyThereMessage(newPath)};
            continue;
        }
        if (beforeMove && !beforeMove(path, newPath)) {
            result.left << SidecarLeft{path, newPath, SidecarLeftReason::Refused, moveNotRecordedMessage()};
            continue;
        }
        if (const auto moved = moveFileSafely(path, newPath, {}, {}, copyHookFor(copyMade, path, newPath)); moved) {
            result.moved << SidecarMove{path, newPath};
        } else {
            result.left << SidecarLeft{path, newPath, SidecarLeftReason::Refused, moved.error().message};
        }
    }
    return result;
}

}  // namespace vlx
