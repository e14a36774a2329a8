#pragma once

// The undos behind undoFileProductOf, one family to a file.

#include "app/track_record/undo_file_products.h"

namespace vlx {

// What every undo of a file product works with.
struct FileProductUndoContext {
    LibraryDatabase& database;
    const LaterChangesIndex& laterChanges;
    const std::vector<TrackRecordEntry>& entries;  // read at the start of this undo
    std::optional<int> trashRetentionDays;
    const SubtitleLinkHooks& subtitleLinks;  // may be empty
};

// "subtitle_offset", "subtitle_replace" and "nfo_replace".
FileProductUndo undoSubtitleChange(const FileProductUndoContext& context, const TrackRecordEntry& entry);
// "subtitle_rescue" and "nfo_write".
FileProductUndo undoSubtitleRescue(const FileProductUndoContext& context, const TrackRecordEntry& entry);
// The conversion types, and a trash move of a conversion's original.
FileProductUndo undoConversionEntry(const FileProductUndoContext& context, const TrackRecordEntry& entry);
// "photo_convert" and "photo_shrink".
FileProductUndo undoPhotoChange(const FileProductUndoContext& context, const TrackRecordEntry& entry);

// The undo of `entry` refused, with nothing put back: "<original file name>: <reason>".
FileProductUndo refusedUndo(const TrackRecordEntry& entry, const QString& reason);
// Marks `ids` undone and answers them as put back; when the mark cannot be
// written, the undo of `entry` is refused for that reason.
FileProductUndo markProductUndone(const FileProductUndoContext& context, const TrackRecordEntry& entry,
                                  std::vector<qint64> ids);

// "The original is no longer in the trash. The trash keeps files for <n> days"
// (without the days when they are not known).
QString originalGoneFromTrash(const FileProductUndoContext& context);

}  // namespace vlx
