#pragma once

// How the entries of one conversion belong together: the conversion itself
// ("transcode-replace", "transcode-create") and what became of the original
// it replaced (archived, moved to the trash, deleted). Pure reads of the
// entries; the undo of a conversion and the screen's wording rely on them.

#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What happened to the original a replacing conversion took the place of.
struct ConversionOriginalFate {
    QString kind;   // "archive", "trash", "deleted" or "aside" (still under its set-aside name)
    QString place;  // where the original is kept now (empty when deleted)
    std::optional<TrackRecordEntry> related;
};
std::optional<ConversionOriginalFate> conversionOriginalFate(const TrackRecordEntry& conversion,
                                                             const std::vector<TrackRecordEntry>& all);

// The replacing conversion, not undone, that moved the file of this "trash"
// entry to the trash.
std::optional<TrackRecordEntry> conversionTrashOwner(const TrackRecordEntry& trashEntry,
                                                     const std::vector<TrackRecordEntry>& all);

// The replacing conversion, not undone, whose original this entry recorded:
// its trash move, its move to the archive folder or its deletion.
std::optional<TrackRecordEntry> conversionOwnerOf(const TrackRecordEntry& partner,
                                                  const std::vector<TrackRecordEntry>& all);

// Whether the entry belongs to a conversion: a conversion type, or a trash
// move a conversion made when it replaced the file.
bool isConversionEntry(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// The "metadata_embed" entry of a video at `path` rewritten with new tags,
// whose original went to the trash; `details` names where ("keptIn", "kept").
TrackRecordEntry metadataEmbedEntry(const QString& path, const QString& source, const QDateTime& changedAt,
                                    const QString& details);

// What undoing a conversion's entry does: puts the original back, or removes
// the converted copy. None for a deleted original and for other entries.
enum class ConversionUndoKind { original, copy };
std::optional<ConversionUndoKind> conversionUndoKind(const TrackRecordEntry& entry,
                                                     const std::vector<TrackRecordEntry>& all);

}  // namespace vlx
