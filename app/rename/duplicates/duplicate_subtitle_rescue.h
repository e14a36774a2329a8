#pragma once

#include "app/rename/duplicates/duplicate_delete_run.h"  // SubtitleRescue

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// Saves subtitle tracks of `source` as files beside `besideFile`, named
// "<its base name>.<language>.<extension>" ("und" without a language; " 2",
// " 3", ... before the language when that name is taken). FFmpeg writes each
// track to a hidden temporary name first, which is then renamed without ever
// replacing a file. Each saved file gets a "subtitle_rescue" Track Record
// entry (source "Duplicates") so that an undo can take it away; each rename
// is journalled, its entry written with its closing. Blocking.
std::vector<SubtitleRescueOutcome> rescueSubtitleTracks(LibraryDatabase& database, const QString& ffmpeg,
                                                        const QString& source, const QString& besideFile,
                                                        const TrackInventory& tracks);

// At start-up, records a rescued track whose rename a kill cut off once it
// holds its name, as the rescue would have. Nothing for a step of another
// kind. Blocking.
std::optional<DbResult<void>> recordRecoveredSubtitleRescue(LibraryDatabase& database, const FileOpJournalEntry& step);

// The rescue a delete run uses, with FFmpeg at `ffmpeg`.
SubtitleRescue subtitleRescueWith(LibraryDatabase& database, const QString& ffmpeg);

}  // namespace vlx
