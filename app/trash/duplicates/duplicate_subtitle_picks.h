#pragma once

// Which subtitle tracks of a copy about to be deleted must first be saved
// beside the copy that stays: those in a language the kept copy has neither
// as a track nor as a subtitle file beside it.

#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/trash/duplicates/duplicate_group.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// A track's language as files and messages name it: trimmed, its letter case
// kept; "und" when empty or missing.
QString subtitleLanguageName(const std::optional<QString>& language);
// `subtitleLanguageName` in lower case, for comparing languages.
QString subtitleLanguageKey(const std::optional<QString>& language);

// The copy's subtitle tracks whose language the reference lacks, at most one
// per language (a full track preferred over a forced one), in the order the
// languages first appear. What the reference has: its own subtitle tracks and
// the languages of the subtitle files beside it.
TrackInventory pickTracksToRescue(const QStringList& languagesBesideReference,
                                  const std::optional<TrackInventory>& copyTracks,
                                  const std::optional<TrackInventory>& referenceTracks);

// For each (copy, reference) pair whose two copies both have a stored track
// list, the reference's path mapped to the language tags of the subtitle files
// beside it that hold anything (at least one byte, or a size that cannot be
// read; files without a tag are left out); a folder that cannot be listed
// leaves its path out. Blocking: reads one folder per path.
using CopyAndReference = std::pair<DuplicateGroupMember, DuplicateGroupMember>;
std::map<QString, QStringList> sidecarLanguagesBesideKeepers(const std::vector<CopyAndReference>& pairs,
                                                             const ScanFileSystem& files = localFileSystem());

}  // namespace vlx
