#pragma once

#include "app/db/file_op_journal.h"
#include "app/db/tables/media_items.h"
#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/yard/batch/rename_run_context.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace vlx {

// The details of the files that follow a video renamed to `newVideoPath`.
FollowerDetails followerDetailsOf(const QString& newVideoPath);

// The journal steps of renaming the video of item `itemId` from `oldPath` to
// `newPath` (first) and of the sidecars that would follow it (its subtitles
// too when the settings say so), for writing down before the video is
// renamed; `oldFolder` holds the names of the video's folder, read just
// before. The sources' facts are those the look at the folder's files found;
// the followers' steps carry `details`. Blocking.
QList<FileOpIntent> plannedRenameSteps(const RenameRunContext& run, qint64 itemId, const QString& oldPath,
                                       const QString& newPath, const FolderNames& oldFolder,
                                       const FollowerDetails& details);

// Notes in `folder` (the chunk's names of the folder at `folderPath`) what
// the plan found of the sources of `steps` that lie in it.
void noteLookedAtSources(FolderNames& folder, const QString& folderPath, const QList<FileOpIntent>& steps);

// The chunk's folder names, and the facts noted with them, follow a rename
// the run made from `from` to `to`.
void followRenameInChunkFolders(RenameRunContext& run, const QString& from, const QString& to);

// What the plan of a video renamed from `oldPath` to `newPath` found of the
// files that follow it (see `PlannedFollowers`), from `folder` (the names of
// its folder, with the facts the plan's look just noted) and `steps` (its
// planned steps, the video first); none where its rename must work them out
// again: a move to another folder, a new name that begins with the old one
// (letter case aside), files in subtitle folders, another video named after
// the old one, or a follower the plan has no identity for. Blocking.
std::optional<PlannedFollowers> plannedFollowersOf(const RenameRunContext& run, const QString& oldPath,
                                                   const QString& newPath, const FolderNames& folder,
                                                   const QList<FileOpIntent>& steps);

// `followers` while no rename of the chunk so far added or removed a name in
// `folder` that begins with their old or new stem (letter case aside) or is
// a subtitle folder's; otherwise none, and the rename works them out again.
const PlannedFollowers* followersStillPlanned(const RenameRunContext& run, const QString& folder,
                                              const std::optional<PlannedFollowers>& followers);

// What follows on the disk the rename of one item's file (the first step of
// `group.change`): its subtitles (when the settings say so) and its other
// sidecars follow it through the same change, each step's intent durable
// first (taken from the run's planned steps, or written then); the subtitles
// that moved are listed in the group for their audit entries. `planned`,
// the video's planned followers, are used when every source is still the
// file the plan found; otherwise they are worked out again from the chunk's
// folder names. Logs its failures; nothing here undoes the rename. Blocking.
void moveFollowersOf(RenameRunContext& run, const MediaItem& item, RenamedGroup& group,
                     const PlannedFollowers* planned);

// Records the groups' changes together (the library rows follow, the Track
// Record entries are written: the video first, subtitles {"subtitleOf": ...},
// other sidecars {"sidecarOf": ...}, all with the run's batch id, and the
// steps close), removes the items from the Yard and writes the audit entries
// (the video's and each subtitle's), all in the caller's transaction, which
// `followRecordedGroups` then hears of. Touches nothing of the run, so it may
// run on the database's thread while the run goes on.
DbResult<void> recordRenamedGroupsIn(RenameRunContext& run, DbSession& session, std::span<RenamedGroup> groups);

// What follows the groups' record transaction, whose outcome is
// `recordedTogether`; the changes of a committed record are told so. When it failed each group is recorded on its own;
// a group that still fails keeps its files renamed: its new name is listed as unrecorded, its journal steps stay open
// for the start-up recovery, and the library rows and the item's removal are tried on their own. Then, for each group,
// its target is released and the review decision moves, the usage count, the embedded metadata and the NFO file follow.
// The audit entries of a group left unrecorded are added to `audits`; the others were written with their record. Every
// step catches and logs its own failure. Blocking.
void followRecordedGroups(RenameRunContext& run, std::vector<RenamedGroup>& groups,
                          const DbResult<void>& recordedTogether, std::vector<AuditLog::Request>& audits);

}  // namespace vlx
