#pragma once

#include "app/base/result.h"
#include "app/core/area_hook.h"
#include "app/file_changes/sidecars/sidecar_moves.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// What became of one subtitle sidecar: `to` when it now has its new name, or
// none with `reason` saying why it kept its old one. Exactly one is set.
struct SidecarRenameOutcome {
    QString from;
    std::optional<QString> to;
    std::optional<QString> reason;
    bool operator==(const SidecarRenameOutcome&) const = default;
};

// "SidecarRenameOutcome(rename <from> → <to>)" or "SidecarRenameOutcome(skip <from>: <reason>)".
QString textForm(const SidecarRenameOutcome& outcome);

// Where a subtitle lies from the old video's folder: beside it, in a subtitle
// folder ("subs", "subtitles", "sub") directly in it, in a folder directly
// inside such a subtitle folder, or elsewhere.
enum class SidecarPlace { beside, subtitleFolder, languageFolder, elsewhere };
SidecarPlace sidecarPlace(const QString& sidecarPath, const QString& oldVideoFolder);

// Whether a folder name is a subtitle folder's, letter case and blanks aside.
bool isSubtitleFolderSegment(const QString& name);

// The files to look at for a video that left `oldVideoPath`: the regular files
// of its old folder whose name begins with the old stem, letter case aside,
// that are subtitles or videos by their names;
// when it has subtitle folders, every regular file of those and of the
// folders directly inside them, and enough of the folder's other videos to
// tell whether the video is alone. Links are neither files nor folders here. Empty when the
// folder is gone; a listing error is the error. `oldFolder`, when given,
// holds the old folder's names as read before. `beforeVideoRenamed`: the
// video is still at its old name, about to leave it, and the caller has just
// looked at the files `oldFolder` notes: the video is left out as if gone,
// and a noted file counts as the regular file the look found. Blocking.
[[nodiscard]] Result<QStringList> collectSidecarCandidates(const QString& oldVideoPath,
                                                           const FolderNames* oldFolder = nullptr,
                                                           bool beforeVideoRenamed = false);

// Decides from the candidates which subtitles follow the video and their new
// paths, touching the disk only through `exists`: one outcome per subtitle
// looked at, in plan order. The subtitles area provides it (it reads names by
// the sidecar name grammar).
// The planner, which start-up fills; while it is empty no subtitle follows a
// video.
AreaHook<std::vector<SidecarRenameOutcome>(const QStringList& candidates, const QString& newVideoPath,
                                           const std::function<bool(const QString&)>& exists,
                                           const QString& oldVideoPath)>&
subtitleRenamePlannerHook();

// What the rename of a video's subtitle sidecars starts from, nothing renamed: the files it
// looked at (`collectSidecarCandidates`) and an outcome for each subtitle the
// plan took, with its new path or the reason it keeps its name.
// `beforeVideoRenamed` as for `collectSidecarCandidates`: a plan made before
// the video's own rename gives the outcomes the rename would. Blocking.
struct SubtitleRenamePlan {
    QStringList candidates;
    std::vector<SidecarRenameOutcome> outcomes;
};
[[nodiscard]] Result<SubtitleRenamePlan> planSubtitleSidecarRenames(
    const QString& newVideoPath, const QString& oldVideoPath, const FolderNames* oldFolder = nullptr,
    bool beforeVideoRenamed = false);

// Renames the subtitle sidecars of the video that moved by such a plan's
// outcomes: each planned rename is checked again just before it (another file
// under the new name is "a file called <name> already exists"), told to
// `beforeRename` and done without ever replacing anything: a change of letter
// case through the case-safe rename, anything else through a move that copies
// only across volumes. A half of an .idx/.sub pair whose partner could not
// follow is put back. A failure is logged "SubtitleSidecarRenameService:
// <from> → <to>: <error>" and becomes "the file could not be renamed:
// <error>"; the others go on. `copyMade` hears a copy's identity across
// volumes before it takes its name; `writtenAhead` names the steps the caller
// wrote down before (see `SidecarWrittenAhead`). The outcomes as they ended.
// Blocking.
std::vector<SidecarRenameOutcome> renamePlannedSubtitleSidecars(std::vector<SidecarRenameOutcome> outcomes,
                                                                const SidecarIntentHook& beforeRename = {},
                                                                const SidecarCopyHook& copyMade = {},
                                                                const SidecarWrittenAhead& writtenAhead = {});

}  // namespace vlx
