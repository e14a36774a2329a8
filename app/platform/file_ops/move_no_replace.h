#pragma once

#include "app/platform/file_ops/cross_volume_move.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QString>

namespace vlx {

// Gives `source` the name `target` without ever replacing a file there: a
// rename without replace on one volume and, only when the target is on
// another volume, the checked copy of `moveAcrossVolumes` (`copyMade` hears
// its synced copy before it takes the name). Done, Taken, or Failed with the
// reason; never CrossVolume. Blocking.
RenameResult moveNoReplace(const QString& source, const QString& target, const CopyMadeHook& copyMade = {});

}  // namespace vlx
