#pragma once

// Whether a chosen name would make two items of the library share one folder,
// and which stored chosen name belongs to an item. The rule itself lives with
// the chosen names of the library (app/identify/chosen_names), so that setting
// a name and putting one back refuse the same names.

#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/identify/chosen_names/chosen_name_journal.h"
#include "app/identify/chosen_names/name_clash.h"
#include "app/identify/chosen_names/title_override_service.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The stored chosen name of an item, held back or not: by its TheTVDB id
// first, then by its TMDB id unless that row names another TheTVDB id.
std::optional<TitleOverrideRow> lookupChosenName(const std::vector<TitleOverrideRow>& rows, const QString& kind,
                                                 std::optional<qint64> tvdbId, std::optional<qint64> tmdbId);

}  // namespace vlx
