#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/batch/rename_run_context.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace vlx {

enum class ItemRenameOutcome { Renamed, Conflict, Error, NoAction };

// "A file with this name is already in the folder, so this one was not renamed. Nothing was overwritten."
QString nameTakenInFolderMessage();

// The name refresh just before a rename, in memory: a TV item is named again
// from its file name's season and episode, a film from its chosen name. An item
// the user named, or matched or numbered by hand, keeps its stored proposal.
void refreshProposalBeforeRename(MediaItem& item, const RenameRunContext& run);

// What the run is to do with one item, decided before any file of its chunk
// is touched: rename `source` to `target`, or leave the item with `status`
// and `message`.
struct ItemPlan {
    std::optional<YardStatus> status;  // set when the item is left
    std::optional<QString> message;
    bool forgetName = false;  // the proposed name goes too (the file is gone)
    qint64 itemId = 0;
    QString source;
    QString target;
    // The piece of the chunk's journal write that holds its steps.
    std::size_t piece = 0;
    // Of the files that follow the video, for their steps and records.
    FollowerDetails details = {};
    // What the plan found of those files, when the rename may use it.
    std::optional<PlannedFollowers> followers = std::nullopt;
};

// Decides an item's plan from the disk as it is now, with its name refreshed
// in memory; nothing is saved or touched. Whether the item's file is there is
// told by the chunk's reading of its folder (`RenameRunContext::chunkFolders`,
// read here the first time), which its plan then takes.
ItemPlan planItemRename(RenameRunContext& run, MediaItem& item, bool clashes);

// Writes down the disk steps of a chunk's planned renames (each video and the
// sidecars that would follow it) before any of them is taken, in two
// durable journal writes: the first `kFirstPlannedItemsWrite` videos as soon
// as they are planned, so that write goes on while the rest are planned and
// the chunk's renames can start, then the rest of the chunk in one (each
// synced write waits for the disk, on this kind of machine about as long as
// a hundred renames, and holds up the records queued behind it). Every folder is
// read and every item planned before this returns, so the whole chunk is
// planned from the disk as it was before any of its renames. A video one of
// whose sidecars could not take its new name (longer than a file name may
// be) is left with an "Error" that says so. The steps' ids wait in the run's
// planned steps; a step the writes miss is journalled on its own when it
// comes.
inline constexpr std::size_t kFirstPlannedItemsWrite = 128;
void journalPlannedRenames(RenameRunContext& run, std::vector<ItemPlan>& plans);

// Carries out one item's plan: renames its file and moves its sidecars (the
// item's group then waits in the run for its records), or leaves the item
// with the status and message that say why not ("Conflict", "Error", "No
// Action"), saved. A target is reserved from its free-name check until its
// record is written, the rename never replaces a file, and its journal step
// is durable before the disk is touched. A failure to save the item's row is
// thrown. Blocking.
ItemRenameOutcome renamePlannedItem(RenameRunContext& run, MediaItem& item, const ItemPlan& plan);

}  // namespace vlx
