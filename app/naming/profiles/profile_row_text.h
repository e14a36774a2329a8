#pragma once

#include "app/db/tables/rename_profiles.h"

#include <QString>

namespace vlx {

// The line under a profile's name in lists: "1 rule" or "<n> rules" (the
// rules that decode; none when the stored rules cannot be read), then
// " · " and the description when there is one.
QString profileRuleSummary(const RenameProfile& profile);

}  // namespace vlx
