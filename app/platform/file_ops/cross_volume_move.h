#pragma once

#include "app/platform/file_ops/cross_volume_system_calls.h"
#include "app/platform/file_ops/file_identity.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <stop_token>

namespace vlx {

struct MoveProgress {
    qint64 done;
    qint64 total;
};

enum class CrossVolumeOutcome {
    Moved,       // the file is at the target and no longer at the source
    Taken,       // something already had the target's name; nothing was changed
    SourceKept,  // the source could not be removed, so the copy was taken back
    Failed,      // nothing was changed
    Cancelled    // stopped before the copy took the target's name; nothing was changed
};

struct CrossVolumeResult {
    CrossVolumeOutcome outcome;
    QString message;  // what the user is told; empty when the file moved
};

// Moves a regular file to a full target path on another file system, for a
// rename that failed with EXDEV. Blocking; call it from a worker thread.
//
// The source is copied into an exclusive temporary file in the target's
// folder (".vlx-partial-<random>", mode 0600), given the source's mode and
// times, synced and checked for size; then `copyMade` (when given) hears the
// copy's identity, and only after it agreed does the copy take the target's
// name, by link (or a rename that never replaces), and the folder is synced.
// The source is removed last. Whatever fails before that point removes only
// the temporary file this call created (checked by device and inode) and
// leaves the source as it was; an existing target is never touched. When the
// source cannot be removed (a read-only mount, no permission) the copy is
// taken back the same way and the source stays. `progress` (may be empty)
// hears of every copied chunk; a stop request before the copy takes the
// target's name removes the temporary file.
CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop);

// Hears the identity of the synced copy before it takes the target's name, so
// the caller can write it down durably first (after a crash only that identity
// tells the finished copy from another file at the target, whatever device
// numbers say); false stops the move, the copy is removed and nothing changed.
using CopyMadeHook = std::function<bool(const FileIdentity& copy)>;
CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                                    const CopyMadeHook& copyMade);
// The same through the given system calls (tests make them fail).
CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                                    CrossVolumeSystemCalls& calls);
CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                                    const CopyMadeHook& copyMade, CrossVolumeSystemCalls& calls);

}  // namespace vlx
