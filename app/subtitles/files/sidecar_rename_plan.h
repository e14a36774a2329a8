#pragma once

#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vlx {

// Which of the candidates follow a video renamed from `oldVideoPath` to
// `newVideoPath`, and their names beside it: a subtitle beside the old video
// named after it (its stem, by the sidecar name grammar, is the video's stem
// or continues it with a dot; letter case aside unless another video of the
// folder has that part exactly), not after a longer-named video of the folder;
// or one in a subtitle or language folder when the video is alone in its
// folder. Each takes `sidecarNameForStem` of its facts and the new stem
// (a language folder's name gives a language the name lacks); one without a
// language is never guessed, an .idx or .sub without its partner is useless,
// and a name another subtitle of the plan or another file already has is
// refused. Names compare case-exactly. Sorted by place (beside, subtitle
// folder, language folder, alone ones after), then path. Touches the disk
// only through `exists`.
std::vector<SidecarRenameOutcome> planSidecarRenames(const QStringList& candidates, const QString& newVideoPath,
                                                     const std::function<bool(const QString&)>& exists,
                                                     const QString& oldVideoPath);

// Installs `planSidecarRenames` as the plan every rename run follows.
void installSidecarRenamePlan();

}  // namespace vlx
