#pragma once

#include "app/rename/sidecars/sidecar_moves.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What became of one subtitle sidecar: `to` when it now has its new name, or
// none with `reason` saying why it kept its old one.
struct SidecarRenameOutcome {
    QString from;
    std::optional<QString> to;
    std::optional<QString> reason;
    bool operator==(const SidecarRenameOutcome&) const = default;
};

// Renames the subtitle sidecars of the video that moved from `oldVideoPath` to
// `newVideoPath` (whose folder exists): the subtitle files of the old folder
// named `<old stem>.<rest>` (letter case kept, not the files of a second video
// whose stem extends the old one) become `<new stem><rest>` in the new folder,
// so language and forced tags survive. One outcome per subtitle whose name
// changes, in name order. Nothing is ever replaced: a taken name, a lone half
// of an .idx/.sub pair, a refused `beforeRename` or a failing file system each
// leave the subtitle where it is, with the reason. Failures are logged
// "SubtitleSidecarRenameService: <from> → <to>: <error>". `oldFolder`, when
// given, holds the names of the old folder as they are now (read before and
// kept current by the caller), in place of reading it again. `copyMade` hears
// the identity of a copy made across volumes before it takes its name; false
// leaves that subtitle where it is. `writtenAhead` names the steps the
// caller wrote down before (see `SidecarWrittenAhead`). Blocking: call it
// from a worker thread.
std::vector<SidecarRenameOutcome> renameSubtitleSidecars(const QString& newVideoPath, const QString& oldVideoPath,
                                                         const SidecarIntentHook& beforeRename = {},
                                                         const FolderNames* oldFolder = nullptr,
                                                         const SidecarCopyHook& copyMade = {},
                                                         const SidecarWrittenAhead& writtenAhead = {});

}  // namespace vlx
