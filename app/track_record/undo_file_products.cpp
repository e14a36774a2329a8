/*
 * Sorts an entry by its change type and hands it to the undo that fits: rewritten subtitles and
 * NFO files, newly saved files, photo copies, and conversions for whatever is left.
 * undoFileProductOf therefore expects an entry that undoesAFileProduct accepted, since its last
 * branch checks nothing more. An outcome is either a refusal without ids or the ids of the entries
 * put back, and the run that called it passes over those ids afterwards.
 */
#include "app/track_record/undo_file_products.h"

#include "app/db/library_database.h"
#include "app/track_record/conversion_entries.h"
#include "app/track_record/file_product_steps.h"
#include "app/track_record/file_product_undos.h"
#include "app/track_record/track_record_store.h"

#include <algorithm>

namespace vlx {
namespace {

bool isSubtitleChange(const QString& type) {
    return type == u"subtitle_offset" || type == u"subtitle_replace" || type == u"nfo_replace";
}

bool isPhotoChange(const QString& type) {
    return type == u"photo_shrink" || type == u"photo_convert";
}

}  // namespace

bool isSavedFile(const QString& type) {
    return type == u"subtitle_rescue" || type == u"nfo_write" || type == u"transcode-extract-subtitle" ||
           type == u"subtitle_generate";
}

FileProductUndo refusedUndo(const TrackRecordEntry& entry, const QString& reason) {
    return {QStringLiteral("%1: %2").arg(entry.originalFileName, reason), {}};
}

FileProductUndo markProductUndone(const FileProductUndoContext& context, const TrackRecordEntry& entry,
                                  std::vector<qint64> ids) {
    // Comes after the files are back. If the marking fails, the outcome is a refusal without ids,
    // so the run does not count the entry.
    if (auto marked = markEntriesUndone(context.database, ids); !marked) {
        return refusedUndo(
            entry,
            QStringLiteral("the change was put back, but could not be marked undone: %1").arg(marked.error().message));
    }
    return {std::nullopt, std::move(ids)};
}

QString originalGoneFromTrash(const FileProductUndoContext& context) {
    if (!context.trashRetentionDays) return QStringLiteral("The original is no longer in the trash");
    return QStringLiteral("The original is no longer in the trash. The trash keeps files for %1 days")
        .arg(*context.trashRetentionDays);
}

bool undoesAFileProduct(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all) {
    const QString& type = entry.changeType;
    // The type alone settles the first three kinds. A conversion is looked up against the whole
    // record, because it can span two entries of the same source.
    return isSubtitleChange(type) || isSavedFile(type) || isPhotoChange(type) || isConversionEntry(entry, all);
}

FileProductUndo undoFileProductOf(LibraryDatabase& database, const LaterChangesIndex& laterChanges,
                                  TrackRecordEntry& entry, std::optional<int> trashRetentionDays,
                                  const SubtitleLinkHooks& subtitleLinks) {
    const auto entries = loadTrackRecordEntries(database);
    if (!entries) {
        return {QStringLiteral("%1: the Track Record could not be read: %2")
                    .arg(entry.originalFileName, entries.error().message),
                {}};
    }
    const FileProductUndoContext context{database, laterChanges, *entries, trashRetentionDays, subtitleLinks};
    FileProductUndo undone;
    const QString& type = entry.changeType;
    if (isSubtitleChange(type)) {
        undone = undoSubtitleChange(context, entry);
    } else if (isSavedFile(type)) {
        undone = undoSubtitleRescue(context, entry);
    } else if (isPhotoChange(type)) {
        undone = undoPhotoChange(context, entry);
    } else {
        undone = undoConversionEntry(context, entry);
    }
    // The caller's entry is stamped only when its own id was put back. Partners are reported by id
    // alone, for the caller to pass over.
    if (!undone.refusal &&
        std::find(undone.putBack.cbegin(), undone.putBack.cend(), entry.id) != undone.putBack.cend()) {
        entry.revertedAt = QDateTime::currentDateTimeUtc();
    }
    return undone;
}

}  // namespace vlx
