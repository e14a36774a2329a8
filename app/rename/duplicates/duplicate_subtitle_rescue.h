#pragma once

#include "app/rename/duplicates/duplicate_delete_run.h"  // SubtitleRescue

#include <QString>

#include <vector>

namespace vlx {

class LibraryDatabase;

// Saves subtitle tracks of `source` as files beside `besideFile`, named
// "<its base name>.<language>.<extension>" ("und" without a language; " 2",
// " 3", ... before the language when that name is taken). FFmpeg writes each
// track to a hidden temporary name first, which is then renamed without ever
// replacing a file. Each saved file gets a "subtitle_rescue" Track Record
// entry (source "Duplicates") so that an undo can take it away. Blocking.
std::vector<SubtitleRescueOutcome> rescueSubtitleTracks(LibraryDatabase& database, const QString& ffmpeg,
                                                        const QString& source, const QString& besideFile,
                                                        const TrackInventory& tracks);

// The rescue a delete run uses, with FFmpeg at `ffmpeg`.
SubtitleRescue subtitleRescueWith(LibraryDatabase& database, const QString& ffmpeg);

}  // namespace vlx
