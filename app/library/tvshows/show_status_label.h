#pragma once

#include "app/db/tables/library_episodes.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What a show needs of the user, from the match states of its episodes, the
// strongest first: "Not a show?" when any episode is "Suspect", "Check match"
// when any is "Mismatch", "Needs match" when any is "Unmatched" or
// "Unidentified", "Needs verification · <n>%" when the lowest confidence of
// its automatic matches is below 60; none when nothing needs a decision.
std::optional<QString> showStatusLabel(const std::vector<const LibraryEpisode*>& episodes);

}  // namespace vlx
