#pragma once

// The undos behind undoFileProduct, one family to a file.

#include "app/rename/track_record/undo_file_products.h"

namespace vlx {

// What every undo of a file product works with.
struct FileProductUndoContext {
    LibraryDatabase& database;
    const LaterChangesIndex& laterChanges;
    const std::vector<TrackRecordEntry>& entries;  // read at the start of this undo
    std::optional<int> trashRetentionDays;
};

// "subtitle_offset" and "subtitle_replace".
FileProductUndo undoSubtitleChange(const FileProductUndoContext& context, const TrackRecordEntry& entry);
// "subtitle_rescue".
FileProductUndo undoSubtitleRescue(const FileProductUndoContext& context, const TrackRecordEntry& entry);
// The conversion types, and a trash move of a conversion's original.
FileProductUndo undoConversionEntry(const FileProductUndoContext& context, const TrackRecordEntry& entry);
// "photo_convert" and "photo_shrink".
FileProductUndo undoPhotoChange(const FileProductUndoContext& context, const TrackRecordEntry& entry);

// "The original is no longer in the trash. The trash keeps files for <n> days"
// (without the days when they are not known).
QString originalGoneFromTrash(const FileProductUndoContext& context);

}  // namespace vlx
