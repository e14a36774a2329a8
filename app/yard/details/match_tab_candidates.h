#pragma once

#include "app/db/tables/media_items.h"
#include "app/core/json_fields.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A candidate's name as shown: its "name", else its "title", trimmed; empty
// when it has neither.
QString candidateDisplayName(const Json& candidate);
// The candidate's id as a whole number, text or number alike.
std::optional<qint64> candidateId(const Json& candidate);
// Whether the candidate is a show known by its TheTVDB id ("_tvdbOnly").
bool isTvdbOnlyCandidate(const Json& candidate);

// The item's stored candidates, each with "_titleScore" (how alike its name is
// to the file name, 0 to 100), best first. An item whose TheTVDB id none of
// them carries gets an entry for that id in front, scored -1.
std::vector<Json> matchCandidatesForTab(const MediaItem& item);

// How a candidate reads in the version list: its name, its year in
// parentheses when it has a date, and "★ " in front of a close title match.
QString candidateChoiceLabel(const Json& candidate);

// Whether the candidate is the show or film the item is matched to now.
bool isCurrentCandidate(const MediaItem& item, const Json& candidate);

// One line that sums up how the match was reached.
QString matchLogSummary(const QString& log);

// Why the episode search cannot run, or nothing when it can.
std::optional<QString> findEpisodeUnavailableNote(bool onlineMode, bool tvdbLookups);

}  // namespace vlx
