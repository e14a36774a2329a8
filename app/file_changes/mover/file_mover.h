#pragma once

#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/platform/file_ops/cross_volume_move.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <functional>
#include <stop_token>

namespace vlx {

// Why a move did not happen; the source is still in place and nothing was
// overwritten. `message` is what the user is told.
struct FileMoveError {
    QString message;
};

// A move that happened. Once the file itself is at its target the move is a
// success: files that should have followed it and stayed are in `left`.
struct FileMoveResult {
    QString source;
    QString target;
    QList<SidecarMove> companions;  // sidecars and folder artwork that followed, (old, new) in the order moved
    bool crossVolume = false;       // copied to another file system and the source removed
    QList<SidecarLeft> left;        // sidecars and companions that stayed, each with what the user is told
    QStringList madeFolders;        // the folders made for the target, outermost first
};

// The files that moved beside a film and those that stayed.
struct CompanionMoves {
    QList<SidecarMove> moved;
    QList<SidecarLeft> left;
};

// Called before each file is moved on disk (the file itself, each sidecar,
// each companion), with its path and its target, so the caller can record the
// step first; false leaves that file where it is.
using FileMoveStepHook = SidecarIntentHook;

// Called when a step that crosses volumes has made its synced copy, with the
// step's path, its target and the copy's identity, before the copy takes the
// target's name, so the caller can write the identity into the step's record
// first; false stops that step and leaves the file where it is.
using FileCopyHook = SidecarCopyHook;

// What a caller may add to a move: the record hooks, and for a copy of the
// file itself to another file system, progress and a way to stop it.
struct FileMoveControls {
    FileMoveStepHook beforeMove;
    std::function<void(MoveProgress)> progress;
    std::stop_token stop;
    FileCopyHook copyMade;
};

// Moves people's media files to a full target path, on the same file system or
// onto another one, never replacing anything, and takes the files that belong
// to them along. The one way the organise runs, pipeline moves and the undo of
// moves put a file somewhere else. Holds no state: one const instance serves
// every caller. Every move reserves its target path in the process-wide
// registry from before its first look at the target until its last companion
// has moved, so a rename or another move can never write to the same name.
class FileMover {
public:
    // Blocking (call it from a worker thread). Fails when the source is gone,
    // the target is the source itself, another operation is moving something
    // to the same name, something is at the target, the target's folder cannot
    // be made, the caller's hook refuses, or the move itself fails; then the
    // source is where it was. Missing folders are made (`makeFolders`, synced,
    // never through a link) before the hook is asked, and removed again when
    // the move does not happen. With `moveSidecars`
    // the video's sidecars follow under the target's name, and with
    // `moveCompanions` too the artwork and NFO of a folder that holds no other
    // video.
    Result<FileMoveResult, FileMoveError> moveFileInto(const QString& source, const QString& target,
                                                             bool moveSidecars = true, bool moveCompanions = false,
                                                             const FileMoveControls& controls = {}) const;
    // The same on the mover's own worker threads.
    QFuture<Result<FileMoveResult, FileMoveError>> moveFileIntoInBackground(const QString& source,
                                                                                  const QString& target,
                                                                                  bool moveSidecars = true,
                                                                                  bool moveCompanions = false,
                                                                                  FileMoveControls controls = {}) const;

    // Gives `file` the name `target` (whose folder exists) without replacing
    // anything: a rename on one file system (false), a checked copy and removal
    // of the source only when the rename says the target is on another one
    // (true). No other failure leads to a copy; `copyMade` hears the copy's
    // identity before it takes the target's name. Blocking; takes no
    // reservation (the caller holds it).
    Result<bool, FileMoveError> moveFileSafely(const QString& file, const QString& target,
                                                     const std::function<void(MoveProgress)>& progress = {},
                                                     std::stop_token stop = {},
                                                     const CopyMadeHook& copyMade = {}) const;

    // After the film at `source` moved to `target`: the artwork and NFO files
    // of the source's folder take names after the target beside it, each in
    // its own reservation. Nothing moves when that folder holds another video.
    // A companion whose new name is taken or in use, or whose move fails or is
    // refused by `beforeMove` (asked after every check that can refuse) or by
    // `copyMade`, stays and is listed in `left`. The files in `triedAsSidecars`
    // (a "movie.nfo" beside "movie.mkv" is both) had their one try already and
    // are left alone. Blocking.
    CompanionMoves moveFolderCompanions(const QString& source, const QString& target,
                                        const FileMoveStepHook& beforeMove = {}, const FileCopyHook& copyMade = {},
                                        const QSet<QString>& triedAsSidecars = {}) const;
};

// "Could not record the move, so the file was left where it was."
QString moveNotRecordedMessage();

}  // namespace vlx
