#pragma once

#include "app/media/transcode/originals/converted_rows.h"
#include "app/media/transcode/originals/original_outcome.h"
#include "app/media/transcode/queue/transcode_job.h"

#include "app/base/result.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The files of a finished replacing conversion, as the run hands them over.
struct ReplacementFiles {
    QString converted;  // the checked output under its work name, beside the target
    QString original;   // the original as it is on disk (letter case found there)
    QString target;     // the final path; the run holds its write reservation
};

// What a replacement came to once the converted file took its place.
struct ReplacementResult {
    // Where the original went; none when the trash said the set-aside
    // original was no longer there.
    std::optional<OriginalOutcome> outcome;
    std::optional<qint64> replaceEntryId;  // the "transcode-replace" entry; none when its write failed
    ConvertedRow row;                      // the library row as the swap's transaction wrote it
};

// Puts the converted file in the original's place and does with the
// original what `job.originalHandling` asks. Every disk step is one step of
// the journalled file operation, and the swap's steps are recorded together
// with the "transcode-replace" entry (and the archive entry and register row
// of an archived original) and the library row's move to the converted file,
// in one transaction. A kill at any moment leaves each file at its old or its
// new name with a record or an open step the next start settles.
//
// Delete and trash set the original aside as "<original>.vlx_replaced" first
// (so the target is free even when it is the original's own path), then the
// converted file takes the target, and only then is the set-aside original
// deleted or trashed. Every other choice archives the original first (its
// "_originals" folder, a storage tier, a remote storage or a chosen folder;
// across drives through a verified copy), then the converted file takes the
// target. When the converted file cannot take the target, the original is
// put back and the job fails with a sentence that says where the original
// is. Never replaces a file. Blocking: call it on a worker.
Result<ReplacementResult, TranscodeUserError> replaceOriginalWithConverted(LibraryDatabase& database,
                                                                           const SettingsStore& settings,
                                                                           const TranscodeJob& job,
                                                                           const ReplacementFiles& files);

// The failure sentences of a replacement.
QString convertedCopyNotPlacedSentence();                       // the original is back where it was
QString originalNotMovedBackSentence(const QString& archived);  // the original is safe at `archived`
QString originalWhereTrackRecordSaysSentence();                 // the original is neither back nor archived
QString originalNotArchivedSentence(const QString& folder);     // the archive move failed; nothing moved

}  // namespace vlx
