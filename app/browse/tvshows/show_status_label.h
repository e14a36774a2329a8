#pragma once

#include "app/core/match_attention.h"
#include "app/db/tables/library_episodes.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What a show needs of the user, from the match states of its episodes, the
// strongest first: not a show when any episode is "Suspect", a match to check
// when any is "Mismatch", a match when any is "Unmatched" or "Unidentified",
// verification when the lowest confidence of its automatic matches is below
// 60; none when nothing needs a decision.
struct ShowStatus {
    MatchAttention attention;
    qint64 lowestConfidence = 0;  // for `needsVerification`
};
std::optional<ShowStatus> showStatusOf(const std::vector<const LibraryEpisode*>& episodes);

// The status as the show's badge says it: "Not a show?", "Check match",
// "Needs match", "Needs verification · <n>%".
QString showStatusText(const ShowStatus& status);
// The badge text of the episodes' status; none without a status.
std::optional<QString> showStatusLabel(const std::vector<const LibraryEpisode*>& episodes);

}  // namespace vlx
