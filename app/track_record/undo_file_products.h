#pragma once

// Undo of the changes that made or rewrote files from a file: subtitle timing
// changes and replacements, rescued subtitles, conversions and photo
// conversions. Every file removed goes to the trash, every move goes through
// the safe file layer, and nothing is written over a file that changed since.
//
// What the writers of these entries record (`details` is a JSON object):
// - "subtitle_offset", "subtitle_replace": `targetPath` is the subtitle;
//   `backupPath` the copy of its bytes from before the change, `backupSize`
//   and `backupSha256` (lower-case hexadecimal SHA-256) of that copy, and
//   `resultSha256`, the SHA-256 of the subtitle right after the change. Undo
//   puts the backup's bytes back only while the subtitle still has the
//   `resultSha256` of its newest change not undone; without it, nothing is
//   written.
// - "subtitle_rescue": `targetPath` is the saved subtitle; `resultSha256` its
//   SHA-256 when it was saved. Undo moves it to the trash unless it changed.
// - "nfo_write", "nfo_replace": the same for a new NFO file beside a video
//   and for one rewritten (its `backupPath` the ".bak" or ".last.bak" that
//   holds the replaced bytes; a later write may have changed that backup, and
//   the undo then refuses).
// - "transcode-replace": `sourcePath` the original, `targetPath` the
//   converted file; `keptIn` ("archive", "trash" or "deleted") and `kept`
//   (where the original is kept), beside the entry that moved it there
//   ("transcode-archive-original" or "trash", from `sourcePath` to the kept
//   place, or "transcode-delete-original"), of the same `source`; or
//   `keptIn` "aside" with `kept` its set-aside name, with no other entry.
// - "metadata_embed": a video rewritten with new tags; `sourcePath` and
//   `targetPath` the video, `keptIn` "trash" and `kept` where its original is
//   in the trash, beside that "trash" entry of the same `source`. Undone as a
//   replacing conversion.
// - "transcode-create": `sourcePath` the original, `targetPath` the copy.
// - "photo_convert": `sourcePath` the original; `targetPath` the converted
//   copy, or the new folder holding the files listed in `files`.
// - "photo_shrink": `sourcePath` the original, `targetPath` the smaller copy;
//   `trashPath`, where the original went in the trash, and `itemId`, the
//   library media item.

#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/subtitle_link_hooks.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LaterChangesIndex;
class LibraryDatabase;

// Whether the entry's change saved a new file of the program's own (a
// generated, approved, rescued or extracted subtitle, a written NFO), which
// its undo takes to the trash unless it changed since.
bool isSavedFile(const QString& type);

// Whether undoing an entry of this type is one of the undos below.
bool undoesAFileProduct(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// The outcome of one such undo: the sentence when nothing was put back, and
// the ids of the entries put back (the entry itself, a conversion's partner,
// later changes of the same subtitle), which a run passes over afterwards.
struct FileProductUndo {
    std::optional<QString> refusal;
    std::vector<qint64> putBack;
    std::optional<QString> note = std::nullopt;  // what an undo that went through left alone, for the user
};
// Undoes one such entry, reading the entries afresh (earlier undos of the
// run count) and naming the trash's keeping time in a refusal when it is
// given; a saved subtitle taken to the trash is handed to `subtitleLinks.trashed`.
// Blocking.
FileProductUndo undoFileProductOf(LibraryDatabase& database, const LaterChangesIndex& laterChanges,
                                  TrackRecordEntry& entry, std::optional<int> trashRetentionDays,
                                  const SubtitleLinkHooks& subtitleLinks);

}  // namespace vlx
