#pragma once

#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"

namespace vlx::test {

// The subtitles of a video moved from `oldVideo` to `newVideo`, planned and
// renamed as a rename run does.
inline Result<std::vector<SidecarRenameOutcome>> renameSubtitleSidecars(
    const QString& newVideo, const QString& oldVideo, const SidecarIntentHook& beforeRename = {},
    const FolderNames* oldFolder = nullptr, const SidecarCopyHook& copyMade = {},
    const SidecarWrittenAhead& writtenAhead = {}) {
    auto planned = planSubtitleSidecarRenames(newVideo, oldVideo, oldFolder);
    if (!planned) return tl::make_unexpected(planned.error());
    return renamePlannedSubtitleSidecars(std::move(planned->outcomes), beforeRename, copyMade, writtenAhead);
}

}  // namespace vlx::test
