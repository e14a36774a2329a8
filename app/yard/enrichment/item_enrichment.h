#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/naming_presets.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QString>

#include "app/base/result.h"

namespace vlx {

// The reason an item whose file is gone gets.
QString missingFileReason(const QString& originalPath);

// Whether a candidate of the list is marked as known only to TheTVDB.
bool hasTvdbOnlyCandidate(const std::optional<QString>& candidatesJson);

// Saves the item (blocking); the database's message when that fails.
Result<void> saveEnrichedItem(LibraryDatabase& database, MediaItem& item);

// The naming settings an enrichment names with: the current ones, with the
// preset's format and platform when one is given (a pipeline step's preset).
NamingSettingsSnapshot enrichmentNamingSettings(const EnrichmentParts& parts,
                                                const std::optional<NamingPreset>& preset = std::nullopt);

// Decides one item and saves it (blocking, worker thread), by the first case
// that fits: its file is gone ("Error" with the reason); it is a photo, audio
// or other file (named from the file, no look-up); it needs a look-up
// (`apiPass`, no proposal, or no identifier: duplicate check, analysis,
// chosen names); or it already has a proposal, which settles a "Pending"
// item without a look-up. Names under `preset` when given. Fails with the
// reason when a step fails; the item then holds what was done before the
// failure.
Result<void> enrichItemCore(const EnrichmentParts& parts, MediaItem& item, bool apiPass,
                            const std::optional<NamingPreset>& preset = std::nullopt);

// enrichItemCore with the item's progress entry around it. A failure puts the
// item in "Error" with the reason appended to its error log, saves it, lists
// the reason in the progress errors and tells the user; nothing escapes.
// The item holds its final state afterwards.
void enrichSingleItem(const EnrichmentParts& parts, MediaItem& item, bool apiPass = false);

}  // namespace vlx
