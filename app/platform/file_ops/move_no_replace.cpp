/*
 * Tries the plain rename first and falls back to a copy across volumes only when the rename
 * reports CrossVolume, folding both kinds of result into one.
 */
#include "app/platform/file_ops/move_no_replace.h"

#include <stop_token>

namespace vlx {

RenameResult moveNoReplace(const QString& source, const QString& target, const CopyMadeHook& copyMade) {
    const RenameResult renamed = renameNoReplace(source, target);
    if (renamed.outcome != RenameOutcome::CrossVolume) return renamed;
    const CrossVolumeResult moved = moveAcrossVolumes(source, target, {}, std::stop_token{}, copyMade);
    switch (moved.outcome) {
        case CrossVolumeOutcome::Moved:
            return {RenameOutcome::Done, 0, {}};
        case CrossVolumeOutcome::Taken:
            // Error is 0 on the copy path even without success, so callers must judge by the
            // outcome.
            return {RenameOutcome::Taken, 0, moved.message};
        case CrossVolumeOutcome::SourceKept:
        case CrossVolumeOutcome::Failed:
        case CrossVolumeOutcome::Cancelled:
            break;
    }
    return {RenameOutcome::Failed, 0, moved.message};
}

}  // namespace vlx
