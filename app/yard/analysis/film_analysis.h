#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/db/tables/media_items.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/analysis/analysis_progress.h"

namespace vlx {

class VlxProxy;

// Finds a Switching Yard film in the metadata service and proposes its name:
// the film the user matched is looked up again by its id (and stays marked as
// the user's), otherwise the title is searched in its variants, with the
// file's year when the plain search finds another year's film. Without a
// usable match the name comes from the file name and the item waits for
// review. A failed look-up marks the item "Error". The log replaces
// `match_debug_log`; `confidence` is left alone. In memory only; blocking.
void analyzeFilmItem(MediaItem& item, const NamingSettingsSnapshot& settings, const AnalysisProgress& progress,
                     VlxProxy* client);

// The name, folder and "Review" status a film gets from its file name alone
// (`parse` is its film reading); ids and candidates are left as they are.
void filmFallbackName(MediaItem& item, const ParsedContext& parse, const NamingSettingsSnapshot& settings);

}  // namespace vlx
